#pragma once
// 充值记录 (Form12) and 礼品兑换查询 (Form13): the read-only lists of the top-up log and the
// gift-redemption log, by month, date range or card number, with printing. One window built
// from each of the two designs of records/activity_log.h.
#include <QWidget>

#include "platform/db/connection_lease.h"
#include "platform/ui/list_window.h"

class QDateEdit;
class QLineEdit;

namespace platform::ui {
class ListView;
}

namespace tillora {

class Module1;
struct ActivityLogDesign;

class ActivityLogWindow : public QWidget {
    Q_OBJECT
public:
    ~ActivityLogWindow() override;

    const ActivityLogDesign &design() const { return design_; }

    void ListDateRange();                  // 查询 of the date range (Command1)
    void ListCardNumber();                 // 查询 of the card number (Command2)
    void ButtonClick(const QString &key);  // Toolbar1: "打印", "退出"

protected:
    // Runs the load step: dates, topmost, toolbar, columns, connection, the month's rows.
    ActivityLogWindow(const ActivityLogDesign &design, Module1 &state);
    void closeEvent(QCloseEvent *event) override;

private:
    void showLines(const QList<QStringList> &lines);

    const ActivityLogDesign &design_;
    Module1 &state_;
    platform::db::ConnectionLease lease_;

    platform::ui::KeyedToolbar toolbar_;
    QDateEdit *DTPicker2_, *DTPicker3_;
    QLineEdit *Text6_;
    platform::ui::ListView *ListView1_;
};

class Form12 : public ActivityLogWindow {
    Q_OBJECT
public:
    // The main window stays usable while it is open.
    Form12(Module1 &state, QWidget *mainWindow);
};

class Form13 : public ActivityLogWindow {
    Q_OBJECT
public:
    Form13(Module1 &state, QWidget *mainWindow);
};

} // namespace tillora
