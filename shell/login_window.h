#pragma once
// 系统登陆 (Form3): staff number and password. Shown by the start-up on the connection it
// opened; loading it closes the stale stock-in note lines. A successful login opens the main
// window, restricted for a front-desk clerk.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tillora {

class Module1;

class Form3 : public QDialog {
    Q_OBJECT
public:
    // Runs the load step on the open SharedConnection and takes over its lease; throws the
    // database's error when the load step fails.
    explicit Form3(Module1 &state, QWidget *parent = nullptr);
    ~Form3() override;

    void lookup();  // Text1 loses the focus
    void login();   // Command1, Enter
    void cancel();  // Command2

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void releaseConnection();

    Module1 &state_;
    QLineEdit *Text1_;
    QLineEdit *Text2_;
    QLineEdit *Text3_;
    QPushButton *Command1_;
    QPushButton *Command2_;
    bool holdsConnection_ = false;
};

} // namespace tillora
