#pragma once
// 会员卡充值 (Form2): puts money on the card that lies on the reader when the window opens and logs
// each top-up in hyjl. Topmost; the member records window stays disabled while it is on screen.
#include <QWidget>

#include "platform/db/connection_lease.h"

#include "members/window_support.h"

class QLineEdit;
class QPushButton;

namespace mebrin {

class LibraryState;

class Form2 : public QWidget {
    Q_OBJECT
public:
    // Loads the window: reads the card and shows its member, or says the card could not be read.
    explicit Form2(LibraryState &state);
    ~Form2() override;

    double TopUpBalance() const { return topUpBalance_; }
    bool memberLoaded() const { return memberLoaded_; }

    void ConfirmTopUp();  // 确定

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void readCard();

    LibraryState &state_;
    platform::db::ConnectionLease lease_;
    double topUpBalance_ = 0;
    bool memberLoaded_ = false;

    MemberBoxes boxes_;
    QLineEdit *Text7_;
    QPushButton *Command1_, *Command2_;
};

} // namespace mebrin
