#pragma once
// 密码验证 (Form3): asks for the own password of the member whose card lies on the reader, then
// opens the top-up window or shows the member in the points window, as PasswordPurpose says.
// Modeless and topmost; 取消 only hides it.
#include <QWidget>

#include "platform/db/connection_lease.h"

class QLineEdit;
class QPushButton;

namespace mebrin {

class LibraryState;

class Form3 : public QWidget {
    Q_OBJECT
public:
    explicit Form3(LibraryState &state);
    ~Form3() override;

    void ConfirmPassword();  // 确定
    void CancelPassword();   // 取消

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void hideDialog();
    platform::db::ConnectionLease &askingSession();

    LibraryState &state_;
    platform::db::ConnectionLease lease_;
    QLineEdit *Text1_;
    QPushButton *Command1_, *Command2_;
};

} // namespace mebrin
