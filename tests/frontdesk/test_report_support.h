#pragma once
// Rows of the sales tables and a look at the report windows' lists, for the report and return
// tests.
#include <QDate>
#include <QStringList>
#include <QWidget>

#include "common/date_labels.h"
#include "platform/db/connection.h"
#include "platform/ui/list_view.h"
#include "tests/support/find_control.h"

namespace reporttest {

using testsupport::child;

inline platform::ui::ListView *list(QWidget *window) { return child<platform::ui::ListView>(window, "ListView1"); }

// Every line of the list, each as its cells.
inline QList<QStringList> lines(const platform::ui::ListView *view)
{
    QList<QStringList> all;
    for (int row = 0; row < view->listItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < view->columnHeaderCount(); ++column)
            cells.append(view->cellText(row, column));
        all.append(cells);
    }
    return all;
}

inline QString iso(const QDate &day) { return common::isoDate(day); }

struct SaleLineRow {
    QDate day;
    QString saleNo;
    QString name;
    double price = 1;
    double quantity = 1;
    double amount = 1;
    QString payment = QStringLiteral("现金");
    QString card;  // member-card lines only
    int points = 0;
    double rate = 1;
    QString flag = QStringLiteral("否");
};

// A sold line as the checkout writes it (打折 0, unit 个).
inline void addSaleLine(platform::db::Connection &db, const SaleLineRow &r)
{
    db.execute(QStringLiteral("INSERT INTO yyrbbmx (日期, 单号, 品名, 单位, 单价, 数量, 折扣率, 金额, 打折, 支付方式, 卡号, 积分, 操作员, 标志) "
                              "VALUES (?, ?, ?, '个', ?, ?, ?, ?, 0, ?, ?, ?, '张三', ?)"),
               {iso(r.day), r.saleNo, r.name, r.price, r.quantity, r.rate, r.amount, r.payment, r.card, r.points, r.flag});
}

inline qint64 count(platform::db::Connection &db, const QString &sql, const QVariantList &params = {})
{
    return db.query(sql, params).value(0).toLongLong();
}

} // namespace reporttest
