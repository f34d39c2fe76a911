#pragma once
// What the library's three report windows share: a date range with its 查询, a number box with
// its 查询, the list, and a toolbar with 打印 and 退出. Each window lists its table for a default
// period when it loads; it is topmost until its first print.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/period_listing.h"
#include "platform/db/connection_lease.h"
#include "platform/ui/list_view.h"
#include "platform/ui/list_window.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class ListView;
}

namespace tilvex {

class LibraryState;

enum class CellFormat { Text, Date, Amount };

// A stored amount in "0.00"; NULL shows as an empty cell.
QString amountText(const QVariant &value);
// A stored number; NULL and texts that hold none count 0.
double storedNumber(const QVariant &value);

struct ReportColumn {
    QString header;
    double widthDivisor = 1;  // the column is the list's width divided by it
    QString field;            // empty: the row number
    CellFormat format = CellFormat::Text;
};

struct ReportDesign {
    QString name;           // Form5, Form6, Form7
    QString caption;
    QString table;
    QString dateCaption;    // Label15
    QString numberCaption;  // Label17
    QString numberColumn;   // what Command2 looks up
    bool monthAtLoad = false;  // the current month; otherwise today
    QString headline;       // of the printed list
    QStringList toolbarKeys;
    QList<ReportColumn> columns;
};

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    // Command1: the rows dated from DTPicker2 through DTPicker3.
    void ListDateRange();
    // Command2: the rows whose number is the one in Text6; nothing at all when Text6 is empty.
    void ListNumber();
    // Toolbar1, by the button's key.
    void ToolbarButtonClick(const QString &key);
    // 打印: no longer topmost, then the list's print preview (modal).
    void PrintList();
    // The session the window loaded on.
    platform::db::Connection &connection() { return lease_.connection(); }

protected:
    enum class Listing { Load, Query };

    ReportWindow(LibraryState &state, ReportDesign design, QWidget *parent);

    // The load step: topmost, toolbar texture, columns, a lease of the library's connection
    // and the default period listed. A failure is thrown; the lease goes with the window.
    void load();
    // Empties the list and lists the default period (this month or today), as the load does.
    void listDefaultPeriod();
    // A listing has one line per row, numbered from 1; a window may add lines after them. It
    // sees each line's values as listed: the number, then one value per field in column order.
    virtual void startListing() {}
    virtual void lineListed(const QVariantList &line) {}
    virtual QList<QStringList> linesAfterRows(Listing listing) { return {}; }
    // A toolbar key of the window's own.
    virtual void otherButton(const QString &key) {}
    void closeEvent(QCloseEvent *event) override;

    LibraryState &state_;
    const ReportDesign design_;
    platform::ui::ListView *ListView1_ = nullptr;

private:
    using RowsRead = std::function<void(const common::RowHandler &row)>;
    // The list replaced by the rows read; on a failure the list stays as it was.
    void showRows(const RowsRead &read, Listing listing);
    QStringList fields() const;

    const std::shared_ptr<const QList<platform::ui::CellText>> cellTexts_;

    platform::db::ConnectionLease lease_;
    QDateEdit *DTPicker2_ = nullptr;
    QDateEdit *DTPicker3_ = nullptr;
    QLineEdit *Text6_ = nullptr;
    QPushButton *Command1_ = nullptr;
    QPushButton *Command2_ = nullptr;
    platform::ui::KeyedToolbar toolbar_;
};

} // namespace tilvex
