#pragma once
// 系统登陆 (Form3): staff number and password. Shown by the start-up on the connection it
// opened; loading it closes the stale stock-in note lines. A successful login opens the main
// window, restricted for a front-desk clerk.
#include <QDialog>

#include "platform/db/connection_lease.h"

class QLineEdit;
class QPushButton;

namespace tillora {

class Module1;

class Form3 : public QDialog {
    Q_OBJECT
public:
    // Takes over the start-up's lease and runs the load step on its session; throws the
    // database's error when the load step fails (the lease is given back then).
    Form3(Module1 &state, platform::db::ConnectionLease lease, QWidget *parent = nullptr);

    void lookup();  // Text1 loses the focus
    void login();   // Command1, Enter
    void cancel();  // Command2

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Module1 &state_;
    platform::db::ConnectionLease lease_;
    QLineEdit *Text1_;
    QLineEdit *Text2_;
    QLineEdit *Text3_;
    QPushButton *Command1_;
    QPushButton *Command2_;
};

} // namespace tillora
