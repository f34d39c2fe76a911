#pragma once
// 密码验证 (Form4): the password of the member whose card the checkout read, for a member with a
// password of their own. Modeless; the checkout stays usable meanwhile.
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tilvex {

class Form1;

class Form4 : public QWidget {
    Q_OBJECT
public:
    explicit Form4(Form1 *checkout);

    // 确定: the typed password against the member of the checkout's card block. Right: the card
    // is accepted and the dialog closes. Wrong: the card is not accepted, "密码错误，请重新输入！",
    // and the dialog stays open with what was typed.
    void CheckPassword();

private:
    QPointer<Form1> checkout_;
    QLineEdit *Text1_;
    QPushButton *Command1_, *Command2_;
};

} // namespace tilvex
