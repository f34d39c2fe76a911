#include "shell/server_settings_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/config_settings.h"
#include "common/program_state.h"
#include "platform/profile/profile_file.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"
#include "shell/dialog_layout.h"
#include "shell/startup.h"

namespace tillora {

namespace {
const QString kSection = QStringLiteral("config");
const QString kServer = QStringLiteral("服务器");
const QString kLogin = QStringLiteral("用户名");
const QString kPassword = QStringLiteral("密码");
const QString kDatabase = QStringLiteral("数据库名称");
} // namespace

Form1::Form1(Module1 &state, QWidget *parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("服务器配置"));

    txtSQL_ = makeTextBox(this, "txtSQL");
    txtUser_ = makeTextBox(this, "txtUser");
    txtPW_ = makeTextBox(this, "txtPW");
    platform::ui::maskWithStars(txtPW_);
    Text2_ = makeTextBox(this, "Text2");
    cmdLogin_ = makePushButton(this, "cmdLogin", "确定");
    Command1_ = makePushButton(this, "Command1", "取消");
    // Enter in a box closes the window without saving.
    platform::ui::setDefaultButtons(this, Command1_, Command1_);
    platform::ui::centreOverMainWindow(this);
    connect(txtPW_, &QLineEdit::textEdited, this, [this] { passwordEdited_ = true; });
    connect(cmdLogin_, &QPushButton::clicked, this, &Form1::save);
    connect(Command1_, &QPushButton::clicked, this, &QDialog::close);
    layOutDialog(this, {{"服务器:", txtSQL_}, {"登录名:", txtUser_}, {"密码:", txtPW_}, {"数据库名:", Text2_}},
                 {cmdLogin_, Command1_});
    // The stored password is never shown, so it is cleared by this box rather than by emptying
    // the password box.
    chkClearPW_ = new QCheckBox(QStringLiteral("清除已保存的密码"), this);
    chkClearPW_->setObjectName(QStringLiteral("chkClearPW"));
    static_cast<QBoxLayout *>(layout())->insertWidget(1, chkClearPW_);
    setFixedSize(sizeHint());
    connect(chkClearPW_, &QCheckBox::toggled, this, [this](bool clear) {
        txtPW_->clear();
        txtPW_->setEnabled(!clear);
        passwordEdited_ = clear;
    });

    load();
}

void Form1::load()
{
    txtSQL_->setText(common::readSetting(kSection, kServer));
    txtUser_->setText(common::readSetting(kSection, kLogin));
    Text2_->setText(common::readSetting(kSection, kDatabase));
    // The stored password stays in config.ini: the box starts empty, and only a password typed
    // into it replaces the stored one.
    txtPW_->clear();
    passwordEdited_ = false;
    const bool stored = !common::readSetting(kSection, kPassword).isEmpty();
    if (stored)
        txtPW_->setPlaceholderText(QStringLiteral("（已保存，不显示）"));
    chkClearPW_->setChecked(false);
    chkClearPW_->setEnabled(stored);
}

void Form1::save()
{
    // Checked before anything is written, so a refused value leaves all four as they were.
    const std::pair<QLineEdit *, QString> boxes[] = {
        {txtSQL_, QStringLiteral("服务器")}, {txtUser_, QStringLiteral("登录名")}, {txtPW_, QStringLiteral("密码")},
        {Text2_, QStringLiteral("数据库名")}};
    for (const auto &[box, label] : boxes)
        if (!platform::profile::isGbkText(box->text())) {
            platform::ui::messageBox(QStringLiteral("无法保存服务器配置：“") + label
                                         + QStringLiteral("”中有 config.ini 不能保存的字符，请改正后再保存。"),
                                     platform::ui::Critical, QStringLiteral("Tillora"), this);
            box->setFocus();
            return;
        }
    // One write: a full disk leaves all four as they were, never some of them changed.
    QList<platform::profile::Entry> values = {{kSection, kServer, txtSQL_->text()}, {kSection, kLogin, txtUser_->text()}};
    if (passwordEdited_)
        values.append({kSection, kPassword, txtPW_->text()});
    values.append({kSection, kDatabase, Text2_->text()});
    if (!common::writeSettings(values)) {
        platform::ui::messageBox(QStringLiteral("无法保存服务器配置：config.ini 写入失败。"), platform::ui::Critical,
                                 QStringLiteral("Tillora"), this);
        return;
    }

    if (state_.StartupStage == 1) {
        state_.StartupStage = 2;
        if (!Form2(state_).run())
            return; // the start-up reported its failure; the settings can be corrected again
    }
    close();
}

} // namespace tillora
