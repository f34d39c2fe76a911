#pragma once
// 积分管理 (Form4): reads a member card and shows the member's points, trades points for a gift of
// the list, corrects points by hand, and opens the gift list window (hiding itself meanwhile).
#include <QString>
#include <QWidget>

#include "platform/db/connection_lease.h"

#include "members/window_support.h"

class QLabel;
class QToolBar;

namespace platform::db {
class Recordset;
}
namespace platform::ui {
class ListView;
}

namespace mebrin {

class LibraryState;

class Form4 : public QWidget {
    Q_OBJECT
public:
    // Loads the window: reader marked closed, operator read, connection leased, gifts listed.
    explicit Form4(LibraryState &state);
    ~Form4() override;

    // The ButtonClick of the toolbar, by key.
    void ButtonClick(const QString &key);
    // Shows a member whose card was read: the card box takes the block, the others the row.
    void ShowMember(const QString &cardText, const platform::db::Recordset &member);
    bool pointsEditing() const;
    // The session the window took when it loaded; the password dialog checks its members there.
    platform::db::ConnectionLease &lease() { return lease_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Shown again after the gift list window: the gifts as that window left them.
    void showEvent(QShowEvent *event) override;

private:
    void readCard();
    void exchangePoints();
    void startEditPoints();
    void savePoints();
    void openGiftList();

    LibraryState &state_;
    platform::db::ConnectionLease lease_;
    QString memberPasswordRead_;
    bool giftListShown_ = false;  // hidden by 礼品管理 since the list was filled

    QToolBar *Toolbar1_;
    QLabel *Picture1_;
    MemberBoxes boxes_;
    platform::ui::ListView *ListView1_;
};

} // namespace mebrin
