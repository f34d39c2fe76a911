/*
 * Holds the out-of-line parts of the shared library state, creating the receipt printer on demand.
 */
#include "frontdesk/library_state.h"

#include <QPrinter>

#include "common/config_settings.h"
#include "common/library_instance.h"
#include "platform/printer/qprinter_surface.h"
#include "print/print_job.h"

namespace tilvex {

LibraryState::LibraryState() = default;
// Defined here because unique_ptr needs the complete QPrinter type to delete it.
LibraryState::~LibraryState() = default;

LibraryState &LibraryState::instance() { return common::libraryInstance<LibraryState>(); }

tillora::PrintJob &LibraryState::printJob()
{
    return tillora::printJob();
}

QStringList LibraryState::printerNames() const
{
    return PrinterList ? PrinterList() : platform::printer::printerNames();
}

QPrinter &LibraryState::CurrentPrinter()
{
    // Later calls return this same object, so settings made on it persist.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

} // namespace tilvex
