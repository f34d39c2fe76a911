#pragma once
// Which reader the process drives, chosen from the text of a reader setting:
//   simulated (or empty)  the built-in simulated reader over a card file
//   pcsc                  the first PC/SC reader present
//   pcsc:<name>           the PC/SC reader of that name, or the first whose name starts with it
// The kinds are read in any case; any other text is a reader that is not there, so every card
// action fails. The choice is the process's, like the reader it names: it is made here, in the
// shared library, so the program and every plugin see the one choice whichever of them makes it.
#include <QString>

#include "platform/rf/rf_export.h"

namespace platform::rf {

struct ReaderChoice {
    QString setting;            // as the installation wrote it
    QString simulatedCardFile;  // the card file of the simulated reader
    bool layNewCard = false;    // a missing card file gets a factory-new card first
};

// Installs the reader the choice names as the process's backend.
TL_RF_EXPORT void chooseReader(const ReaderChoice &choice);

} // namespace platform::rf
