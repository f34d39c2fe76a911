#pragma once
// 会员管理 (Form1): the members list with add, change, delete and lost report, each carried out by
// 保存, and the card commands: issue, initialise, and the top-up of the card on the reader.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include "platform/db/connection_lease.h"

class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidgetItem;

namespace platform::ui {
class ListView;
}

namespace mebrin {

class LibraryState;

class Form1 : public QWidget {
    Q_OBJECT
public:
    enum Mode : qint16 { Resting = 0, Adding = 1, Modifying = 2, Deleting = 3, ReportingLost = 6 };

    // Loads the window: reader marked closed, operator read, connection leased, list filled.
    explicit Form1(LibraryState &state);
    ~Form1() override;

    qint16 EditMode() const { return editMode_; }
    int SelectedRow() const { return selectedRow_; }
    QString MemberPasswordRead() const { return memberPasswordRead_; }
    // The session the window took when it loaded; the password dialog checks its members there.
    platform::db::ConnectionLease &lease() { return lease_; }

    // The ItemClick of the list and the ButtonClick of the toolbar, by key.
    void SelectMemberLine(QTreeWidgetItem *line);
    void ButtonClick(const QString &key);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillList();
    void setBoxesEnabled(bool enabled);
    void startAdd();
    void startModify();
    void startDelete();
    void startReportLost();
    void save();
    // The writes of 保存; false when the window stays as it is.
    bool saveAdd();
    bool saveModify();
    bool saveDelete();
    bool saveReportLost();
    void issueCard();
    void initialiseCard();
    void startTopUp();

    LibraryState &state_;
    platform::db::ConnectionLease lease_;
    qint16 editMode_ = Resting;
    int selectedRow_ = 0;  // 序号 of the line picked last; the list may hold more than 32767 lines
    bool passwordTyped_ = false;
    QString memberPasswordRead_;
    QByteArray issueReadBuffer_;

    QToolBar *Toolbar1_;
    QLabel *Picture1_;
    QLineEdit *Text1_, *Text2_, *Text3_, *Text4_, *Text5_, *Text6_;
    platform::ui::ListView *ListView1_;
};

} // namespace mebrin
