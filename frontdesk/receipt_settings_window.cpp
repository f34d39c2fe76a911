// 前台设置: the receipt printer and the receipt greeting.
#include "frontdesk/receipt_settings_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "frontdesk/checkout_controls.h"
#include "frontdesk/checkout_messages.h"
#include "frontdesk/checkout_window.h"
#include "frontdesk/library_state.h"
#include "frontdesk/receipt_printing.h"
#include "platform/profile/profile_file.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace tilvex {

namespace {
const QString kPrinterSection = QStringLiteral("dyj");
const QString kGreetingSection = QStringLiteral("why");

// Both keys in one write of config.ini; a failure is told.
bool writeBoth(const QString &printerIndex, const QString &greeting, QWidget *parent)
{
    if (common::writeSettings({{kPrinterSection, kPrinterSection, printerIndex}, {kGreetingSection, kGreetingSection, greeting}}))
        return true;
    tell(QStringLiteral("无法保存前台设置：config.ini 写入失败。"), parent, platform::ui::Exclamation);
    return false;
}
} // namespace

ctsz::ctsz(LibraryState &state, QWidget *parent) : QWidget(parent, Qt::Window), state_(state)
{
    setObjectName(QStringLiteral("ctsz"));
    setWindowTitle(QStringLiteral("前台设置"));
    platform::ui::centreOverMainWindow(this);
    auto *layout = new QVBoxLayout(this);
    QGroupBox *Frame1 = namedFrame("Frame1", this, QStringLiteral("前台收银打印机设置"));
    Combo1_ = new QComboBox(Frame1);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setEditable(true);
    // Typing picks nothing new: the list holds the printers there are.
    Combo1_->setInsertPolicy(QComboBox::NoInsert);
    (new QVBoxLayout(Frame1))->addWidget(Combo1_);
    layout->addWidget(Frame1);
    QGroupBox *Frame2 = namedFrame("Frame2", this, QStringLiteral("小票问候语设置"));
    Text2_ = namedBox("Text2", Frame2);
    (new QVBoxLayout(Frame2))->addWidget(Text2_);
    layout->addWidget(Frame2);
    Text1_ = namedBox("Text1", this);
    Text1_->hide();
    addOkCancelRow(layout, this, Command1_, Command2_);
    connect(Command1_, &QPushButton::clicked, this, &ctsz::SaveSettings);
    connect(Command2_, &QPushButton::clicked, this, &QWidget::close);

    // Load step.
    const QStringList printers = state_.printerNames();
    for (int n = 0; n < printers.size(); ++n)
        Combo1_->addItem(QString::number(n + 1) + QStringLiteral(". ") + printers[n]);
    Combo1_->setCurrentIndex(-1);
    Combo1_->setEditText(QStringLiteral("请选择收银打印机"));
    printerIndex_ = common::readSetting(kPrinterSection, kPrinterSection, common::kConfigValueBytes);
    greeting_ = common::readSetting(kGreetingSection, kGreetingSection, common::kConfigValueBytes);
    Text1_->setText(printerIndex_);
    Text2_->setText(greeting_);
    const auto index = receiptPrinterIndex(printerIndex_);
    if (!printers.isEmpty() && index && *index >= -1 && *index < printers.size()) {
        if (*index >= 0)
            Combo1_->setCurrentIndex(*index);
        return;
    }
    // A printer index of no use resets both settings; the greeting box keeps the one read, so
    // 确定 right away writes it back.
    printerIndex_ = QStringLiteral("0");
    greeting_ = kDefaultGreeting;
    writeBoth(printerIndex_, greeting_, this);
    if (state_.CheckoutWindow)
        state_.CheckoutWindow->setReceiptPrinterIndex(printerIndex_);
}

void ctsz::SaveSettings()
{
    // The position of the printer the box names; a typed text that names none is no printer.
    printerIndex_ = QString::number(Combo1_->findText(Combo1_->currentText(), Qt::MatchExactly));
    greeting_ = Text2_->text();
    if (!platform::profile::isGbkText(greeting_)) {
        tell(QStringLiteral("小票问候语中有 config.ini 不能保存的字符，请改正后再保存。"), this, platform::ui::Exclamation);
        Text2_->setFocus();
        return;
    }
    if (!writeBoth(printerIndex_, greeting_, this))
        return;  // nothing was saved: the checkout keeps its printer, and the window stays for another try
    if (state_.CheckoutWindow)
        state_.CheckoutWindow->setReceiptPrinterIndex(printerIndex_);
    close();
}

} // namespace tilvex
