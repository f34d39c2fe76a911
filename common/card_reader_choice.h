#pragma once
// Which reader the process drives, from [card] reader of config.ini:
//   simulated (or no value)  the built-in simulated reader; its card is the card file named by
//                            TILLORA_RF_CARD_FILE, else simulated_card.txt of the program folder,
//                            where a factory-new card is laid when the file is missing
//   pcsc                     the first PC/SC reader present
//   pcsc:<name>              the PC/SC reader of that name, or the first whose name starts with it
// Any other value is a reader that is not there: every card action fails.
#include <QString>

namespace common {

QString cardReaderSetting();
QString simulatedCardPath();
// Installs the reader the setting names as the process's backend (platform/rf/reader_choice.h).
void chooseCardReader();
// The same, unless the process has chosen its reader already. The choice is kept by the shared
// card-reader library, so the first library to use a reader chooses it for all of them.
void ensureCardReader();

} // namespace common
