// 会员卡初始设置: shows and changes the installation's card identifier.
#include "shell/card_identifier_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/database_error.h"
#include "common/program_state.h"
#include "platform/db/error.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace tillora {

namespace ui = platform::ui;

namespace {

const QString kTitle = QStringLiteral("QuenloTillora");

// Decides what save() may store: "0a" and "FF" pass, while "5", "G1" and an empty text fail.
bool isCardIdentifier(const QString &text)
{
    static const QRegularExpression twoHexDigits(QStringLiteral("^[0-9A-Fa-f]{2}$"));
    return twoHexDigits.match(text).hasMatch();
}

} // namespace

// The lease is opened in the initialiser list, before any control exists, so a database that
// cannot be reached throws before the window is built. If loadIdentifier() at the end throws, the
// members already built are destroyed again, the lease among them.
Form11::Form11(Module1 &state, QWidget *parent)
    : QWidget(parent), state_(state),
      lease_(state.SharedConnection, common::connectionTarget(common::readServerSettings()))
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("会员卡初始设置"));
    setWindowFlag(Qt::Window);

    auto *label1 = new QLabel(QStringLiteral("设置会员卡标识符"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto *label2 = new QLabel(QStringLiteral("请输入2位16进制数字"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Text1_ = new QLineEdit(this);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setMaxLength(2);
    Command1_ = new QPushButton(QStringLiteral("确定"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command2_ = new QPushButton(QStringLiteral("取消"), this);
    Command2_->setObjectName(QStringLiteral("Command2"));
    platform::ui::setDefaultButtons(this, Command1_, Command2_);
    platform::ui::centreOverMainWindow(this);
    connect(Command1_, &QPushButton::clicked, this, &Form11::save);
    connect(Command2_, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1_);
    buttons->addWidget(Command2_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(label2);
    layout->addWidget(Text1_);
    layout->addLayout(buttons);

    loadIdentifier();  // the rest of the load step
}

Form11::~Form11() = default;

// Gives the lease back on closing, so a window that is closed but not yet destroyed does not keep
// it.
void Form11::closeEvent(QCloseEvent *event)
{
    lease_.release();
    event->accept();
}

// Fills the box and remembers which row it came from, since save() updates by rowId_. Should bz
// hold several rows, the one with the lowest ID counts; with none, hasRow_ is false and the box is
// emptied.
void Form11::loadIdentifier()
{
    platform::db::Recordset rs = lease_.query(QStringLiteral("SELECT ID, 标识 FROM bz ORDER BY ID"));
    hasRow_ = !rs.eof();
    rowId_ = hasRow_ ? rs.value(QStringLiteral("ID")).toLongLong() : 0;
    Text1_->setText(hasRow_ ? rs.value(QStringLiteral("标识")).toString() : QString());
}

void Form11::save()
{
    // The card key takes the identifier as one byte: nothing else may be stored.
    const QString identifier = Text1_->text().trimmed();
    // The box limits the length to two, but trimming can shorten the text: "A " becomes "A" and is
    // refused here.
    if (!isCardIdentifier(identifier)) {
        ui::messageBox(QStringLiteral("会员卡标识符必须是2位16进制数字！"), ui::Exclamation, kTitle, this);
        Text1_->setFocus();
        return;
    }
    try {
        // Rows changed so far. It is still 0 after the UPDATE step if there was no row to update
        // or the row shown has since been deleted; both cases go on to the INSERT.
        qint64 written = 0;
        if (hasRow_)
            written = lease_.execute(QStringLiteral("UPDATE bz SET 标识 = ? WHERE ID = ?"),
                                                      {identifier, rowId_});
        if (written == 0) {
            // bz is empty after a clear-all: the one row is made again, unless another
            // counter made it first.
            written = lease_.execute(
                QStringLiteral("INSERT INTO bz (ID, 标识) SELECT 1, CAST(? AS TEXT) WHERE NOT EXISTS (SELECT 1 FROM bz)"),
                {identifier});
            if (written > 0) {
                // The new row has ID 1, so a second save in this window updates it instead of
                // trying to insert again.
                hasRow_ = true;
                rowId_ = 1;
            }
        }
        // Neither statement changed a row: bz now holds a row other than the one this window knew.
        // Reloading adopts that row and replaces the typed text, so the next save updates what is
        // then shown.
        if (written == 0) {
            loadIdentifier();
            ui::messageBox(QStringLiteral("会员卡标识已被其他用户更改，请确认后重新保存。"), ui::Information, kTitle, this);
            return;
        }
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
        return;
    }
    ui::messageBox(QStringLiteral("标识修改成功！"), ui::Information, kTitle, this);
}

} // namespace tillora
