#include "frontdesk/library_state.h"

#include <QPrinter>

#include "common/config_settings.h"
#include "platform/printer/qprinter_surface.h"
#include "print/print_job.h"

namespace tilvex {

LibraryState::LibraryState() = default;
LibraryState::~LibraryState() = default;

LibraryState &LibraryState::instance()
{
    static LibraryState state;
    return state;
}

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
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

QString readOperatorName()
{
    return common::readSetting(QStringLiteral("dqcz"), QStringLiteral("操作员"), common::kConfigValueBytes);
}

} // namespace tilvex
