// 关于: the About window.
#include "shell/about_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "platform/ui/window_utilities.h"

namespace tillora {

namespace {
constexpr int kDarkBlue = 1;
constexpr int kDarkRed = 4;
constexpr int kGrey = 8;
} // namespace

// The numbers are fixed when the program is built. Each arg() fills the lowest marker left, so the
// calls must stay in this order: 2, 0 and 5 give "版本 2.0.5".
QString versionLine()
{
    return QStringLiteral("版本 %1.%2.%3").arg(TILLORA_VERSION_MAJOR).arg(TILLORA_VERSION_MINOR).arg(TILLORA_VERSION_PATCH);
}

// Seven entries joined by six line breaks, where the empty ones make the blank lines, including
// one at the top. With empty settings the two captions still appear, with nothing after them.
QString supportLines(const QString &phone, const QString &email)
{
    return QStringList{QString(),
                       QStringLiteral("感谢你对本软件的支持与厚爱，你如果对本软件有任何意见和建议请来信告诉我，谢谢！"),
                       QString(),
                       QString(),
                       QStringLiteral("客服电话：") + phone,
                       QString(),
                       QStringLiteral(" E-MAIL： ") + email}
        .join(QStringLiteral("\r\n"));
}

qngy::qngy(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("qngy"));
    setWindowTitle(QStringLiteral("关于"));
    platform::ui::centreOverMainWindow(this);
    // A QWidget with a parent would otherwise be drawn inside it; the flag makes it a window of
    // its own while the parent still owns it.
    setWindowFlag(Qt::Window);

    lblTitle_ = new QLabel(QStringLiteral("QuenloTillora"), this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle_->font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    lblTitle_->setFont(titleFont);
    lblVersion_ = new QLabel(this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    ggl_ = new QLabel(this);
    ggl_->setObjectName(QStringLiteral("ggl"));
    // The thanks sentence is one long line, so it must wrap to fit the narrow window.
    ggl_->setWordWrap(true);
    cmdOK_ = new QPushButton(QStringLiteral("返回"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK_, &QPushButton::clicked, this, &QWidget::close);
    platform::ui::setDefaultButtons(this, cmdOK_, cmdOK_);  // its one button: Enter and Esc both close

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle_, 0, Qt::AlignHCenter);
    layout->addWidget(lblVersion_, 0, Qt::AlignHCenter);
    layout->addWidget(ggl_);
    layout->addWidget(cmdOK_, 0, Qt::AlignRight);

    // Load step.
    lblVersion_->setText(versionLine());
    // Both settings are trimmed, so stray blanks in the configuration do not show after the
    // captions.
    const QString section = QStringLiteral("about");
    ggl_->setText(supportLines(common::readSetting(section, QStringLiteral("support_phone")).trimmed(),
                               common::readSetting(section, QStringLiteral("support_email")).trimmed()));

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    // A little over three colour steps a second. The timer belongs to the window and stops when
    // the window is destroyed.
    Timer1_->setInterval(300);
    connect(Timer1_, &QTimer::timeout, this,
            [this] { platform::ui::cycleColour(lblTitle_, kDarkBlue, kDarkRed, kGrey); });
    Timer1_->start();
    resize(420, 300);
}

} // namespace tillora
