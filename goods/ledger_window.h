#pragma once
// 出入库明细账 (Form9): the in/out ledger of one product and one month. Loading it carries the
// finished years over first.
#include <QWidget>

#include "platform/db/connection_lease.h"
#include "platform/ui/list_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ui {
class ListView;
}

namespace tillora {

class Module1;

class Form9 : public QWidget {
    Q_OBJECT
public:
    enum NodeImage { YearNode = 1, MonthNode = 2 };

    // LoadLedgerWindow: texture and topmost, connection, year tree, carry-over, columns. A
    // failure releases the connection and is thrown on.
    Form9(Module1 &state, QWidget *mainWindow);
    ~Form9() override;

    QString LedgerYearLabel() const { return yearLabel_; }
    QString LedgerMonthLabel() const { return monthLabel_; }

    void LedgerTreeClick(QTreeWidgetItem *node);
    // The ledger of Combo1's current entry in the month chosen last.
    void ShowProductLedger();
    void LedgerToolbarClick(const QString &key);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillYearTree();

    Module1 &state_;
    platform::db::ConnectionLease lease_;
    QString yearLabel_;
    QString monthLabel_;

    platform::ui::KeyedToolbar toolbar_;
    QComboBox *Combo1_;
    QLineEdit *Text5_, *Text6_, *Text7_;
    QTreeWidget *TreeView1_;
    platform::ui::ListView *ListView1_;
};

} // namespace tillora
