// Stock-in saves, the yearly movement tables and the stock table on a real database, on both
// engines.
#include <QHash>
#include <QTest>
#include <QThread>
#include <thread>

#include "common/movement_tables.h"
#include "common/schema.h"
#include "common/stock_table.h"
#include "goods/stock_in_note.h"
#include "platform/db/dialect.h"
#include "tests/support/db_fixture.h"
#include "tests/support/stock_in_notes.h"

using namespace tillora;
using platform::db::Connection;

namespace {

// Passed to the save functions as the year being worked in. It selects the movement table and is
// independent of the date on the note.
const QString k2014 = QStringLiteral("2014年");

// The default date gives the month 2014年03月. The amount follows from price and quantity, so 2 and
// 5 are stored as 10.
StockInNote note(const QString &number, const QString &product, double price, double quantity,
                 QDate date = QDate(2014, 3, 5))
{
    return testsupport::bottledNote(number, product, price, quantity, date);
}

qint64 count(Connection &db, const QString &sql, const QVariantList &params = {})
{
    return db.query(sql, params).value(0).toLongLong();
}

// 数量 and 金额 of a product's stock row.
QPair<double, double> stock(Connection &db, const QString &name)
{
    // A product without a stock row comes back as -999, which keeps it apart from a row that has
    // been emptied to 0 and 0 but still exists.
    auto row = db.query(QStringLiteral("SELECT 数量, 金额 FROM kc WHERE 名称 = ?"), {name});
    if (row.eof())
        return {-999, -999};
    return {row.value(0).toDouble(), row.value(1).toDouble()};
}

// Where several notes share a number, the newest one wins. A test that needs the id of an earlier
// note has to read it before saving the next.
qint64 rkidOf(Connection &db, const QString &number)
{
    return db.query(QStringLiteral("SELECT rkid FROM sprk WHERE 单号 = ? ORDER BY rkid DESC"), {number}).value(0).toLongLong();
}

// Every query on a yearly table takes its name from here, so that it is written the way the engine
// in use wants it.
QString yearTable(Connection &db, const QString &label) { return db.dialect().tableName(label); }

// The tests pick values by position: 0 and 1 are date and month, 2 and 3 category and name, 4 to 6
// price, quantity in and amount in, 9 the code. Changing the column order means changing those
// indexes. With several rows of one number the one with the lowest ID is returned, with none an
// empty list.
QVariantList movementRow(Connection &db, const QString &label, const QString &number)
{
    auto row = db.query(QStringLiteral("SELECT 日期, 月份, 类别, 名称, 单价, 入库数量, 入库金额, 出库数量, 出库金额, 商品编码, 标志 FROM ")
                            + yearTable(db, label) + QStringLiteral(" WHERE 单号 = ? ORDER BY ID"),
                        {number});
    if (row.eof())
        return {};
    QVariantList values = row.row();
    // Whole numbers that arrive as 64-bit integers become doubles, so the expected lists can state
    // each figure as a double on either engine.
    for (QVariant &v : values)
        if (v.typeId() == QMetaType::LongLong)
            v = v.toDouble();
    return values;
}

} // namespace

// A note lives in three places: its line in sprk, its row in the year's movement table and its
// share in the product's kc row. The database cases check that saving, changing and deleting keep
// the three in step, or touch none of them on failure. The exception is a note from an earlier
// year, whose movement row stays as it was.
class TestStockInNote : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noteChangeRights_data()
    {
        // The flag is the note's 标志: 0 open, 1 closed, 2 from a previous year. Of the rights, 1 is
        // the administrator and 2 a clerk. A 2 in the flag outranks even the administrator, and
        // rights 0 are treated like a clerk's on a closed note.
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("rights");
        QTest::addColumn<int>("expected");
        QTest::newRow("open note, clerk") << 0 << 2 << int(NoteChange::Allowed);
        QTest::newRow("closed note, clerk") << 1 << 2 << int(NoteChange::AdministratorOnly);
        QTest::newRow("closed note, administrator") << 1 << 1 << int(NoteChange::Allowed);
        QTest::newRow("previous year, administrator") << 2 << 1 << int(NoteChange::PreviousYear);
        QTest::newRow("no rights yet") << 1 << 0 << int(NoteChange::AdministratorOnly);
    }
    void noteChangeRights()
    {
        QFETCH(int, flag);
        QFETCH(int, rights);
        QFETCH(int, expected);
        QCOMPARE(int(noteChangeAllowed(qint16(flag), qint16(rights))), expected);
    }

    void completeness_data()
    {
        // "field" names the one thing to spoil in an otherwise complete note; an empty name spoils
        // nothing and proves that the starting note is complete. A quantity of 0 would move no
        // stock and is refused, while a negative one is a valid way to lower it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("complete");
        QTest::newRow("all given") << "" << true;
        QTest::newRow("no supplier") << "supplier" << false;
        QTest::newRow("no product") << "product" << false;
        QTest::newRow("no category") << "category" << false;
        QTest::newRow("no handler") << "handler" << false;
        QTest::newRow("quantity 0") << "zero" << false;
        QTest::newRow("negative quantity") << "negative" << true;
    }
    void completeness()
    {
        QFETCH(QString, field);
        QFETCH(bool, complete);
        StockInNote n = note(QStringLiteral("1"), QStringLiteral("可乐"), 2, 5);
        if (field == QLatin1String("supplier")) n.supplier.clear();
        if (field == QLatin1String("product")) n.productName.clear();
        if (field == QLatin1String("category")) n.category.clear();
        if (field == QLatin1String("handler")) n.handler.clear();
        if (field == QLatin1String("zero")) n.quantity = 0;
        if (field == QLatin1String("negative")) n.quantity = -3;
        QCOMPARE(isComplete(n), complete);
    }

    // A field's figure within what its columns hold, or the error the window reports: a type
    // mismatch for no number, otherwise what the figure tells.
    void noteNumbers_data()
    {
        // "number" matters just for rows without an error; in the others its 0.0 is a filler that
        // is never compared.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("error");  // empty: taken
        const QString twenty = QStringLiteral("12345678901234567890");
        const QString mismatch = QStringLiteral("类型不匹配");
        // These bounds are part of the message text, so changing a figure's limits changes the
        // expected strings as well.
        const QHash<QString, QString> range{
            {QStringLiteral("price"), QStringLiteral("单价必须是 0 到 9999999.99 之间的数字，请重新输入！")},
            {QStringLiteral("quantity"), QStringLiteral("数量必须是 -999999.999 到 999999.999 之间的数字，请重新输入！")},
            {QStringLiteral("amount"),
             QStringLiteral("金额必须是 -9999999999999.99 到 9999999999999.99 之间的数字，请重新输入！")}};
        for (const char *field : {"price", "quantity", "amount"}) {
            const QString outside = range.value(QString::fromLatin1(field));
            QTest::addRow("%s empty", field) << field << "" << 0.0 << mismatch;
            QTest::addRow("%s abc", field) << field << "abc" << 0.0 << mismatch;
            QTest::addRow("%s 1e308", field) << field << "1e308" << 0.0 << outside;
            QTest::addRow("%s 1e16", field) << field << "1e16" << 0.0 << outside;
            QTest::addRow("%s 20 digits", field) << field << twenty << 0.0 << outside;
            QTest::addRow("%s 12.50", field) << field << "12.50" << 12.5 << "";
        }
        // The same 0.005 is refused as a price, which has two decimals, and taken as a quantity,
        // which has three.
        QTest::newRow("price 0.005") << "price" << "0.005" << 0.0 << "单价最多只能有两位小数，请重新输入！";
        QTest::newRow("quantity 0.005") << "quantity" << "0.005" << 0.005 << "";
        // A quantity is rounded to three decimals, so 1.0004 is taken as 1.0. For 0.0004 the
        // rounding would leave 0, a note without effect, and so it is refused with a message that
        // quotes the typed value.
        QTest::newRow("quantity 1.0004") << "quantity" << "1.0004" << 1.0 << "";
        QTest::newRow("quantity 0.0004") << "quantity" << "0.0004" << 0.0 << "数量只保留三位小数，0.0004 会记为 0，请重新输入！";
        QTest::newRow("amount 0.0004") << "amount" << "0.0004" << 0.0004 << "";  // recomputed by every click
        QTest::newRow("price -5") << "price" << "-5" << 0.0 << range.value(QStringLiteral("price"));
        QTest::newRow("quantity -5") << "quantity" << "-5" << -5.0 << "";  // lowers the stock
        QTest::newRow("amount -5") << "amount" << "-5" << -5.0 << "";
        // The next whole number above the limit 999999.999.
        QTest::newRow("quantity above the bound") << "quantity" << "1000000" << 0.0 << range.value(QStringLiteral("quantity"));
    }
    void noteNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, number);
        QFETCH(QString, error);
        // Whatever is neither price nor quantity falls through to the amount figure, so a new
        // field name would be tested as an amount unless it is added here.
        const common::Figure &figure = field == u"price" ? common::kPriceFigure
            : field == u"quantity"                       ? common::kQuantityFigure
                                                         : common::kAmountFigure;
        // Both outcomes are pinned down. A value taken although an error was expected fails on the
        // QVERIFY, and an unexpected error fails on the comparison with the empty text. All
        // refusals share the number 13, so it is the text that tells them apart.
        try {
            QCOMPARE(noteNumber(typed, figure), number);
            QVERIFY(error.isEmpty());
        } catch (const platform::db::Error &e) {
            QCOMPARE(e.number(), 13);
            QCOMPARE(e.text(), error);
        }
    }

    void addStartsTheYearAndRaisesStock_data() { testsupport::addEngineRows(); }
    void addStartsTheYearAndRaisesStock()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        // The seeded amount 99 does not match 9 * 10 on purpose of the check below: it makes
        // visible whether the old amount is kept or worked out afresh.
        c.execute(QStringLiteral("INSERT INTO kc (名称, 单价, 数量, 金额) VALUES ('可乐', 9, 10, 99)"));
        testsupport::addBottledProduct(c, QStringLiteral("可乐"), QStringLiteral("001"));
        testsupport::addBottledProduct(c, QStringLiteral("牛奶"), QStringLiteral("002"));

        // Dated in the old year, saved in the new one: the row goes into the new year's table.
        addStockInNote(c, note(QStringLiteral("201412"), QStringLiteral("可乐"), 2, 5, QDate(2013, 12, 30)), k2014);
        // The first save of a year also enters that year in crkn, marked '0'.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn WHERE 日期 = ? AND 标志 = '0'"), {k2014}), 1);
        QVERIFY(common::yearTableExists(c, k2014));
        // The table is the one for 2014, yet 月份 says 2013年12月, because the month is taken from the
        // note's own date.
        QCOMPARE(movementRow(c, k2014, QStringLiteral("201412")),
                 (QVariantList{QStringLiteral("2013-12-30"), QStringLiteral("2013年12月"), QStringLiteral("饮料"),
                               QStringLiteral("可乐"), 2.0, 5.0, 10.0, 0.0, 0.0, QStringLiteral("001"), QStringLiteral("0")}));
        // 年 in sprk follows the note's date too, so it reads 2013年 although the movement row lies
        // in the 2014 table.
        auto line = c.query(QStringLiteral("SELECT 日期, 年, 标志, 金额 FROM sprk WHERE 单号 = '201412'"));
        QCOMPARE(line.row(), (QVariantList{QStringLiteral("2013-12-30"), QStringLiteral("2013年"), QStringLiteral("0"), 10.0}));
        // The quantity is added up and the whole stock valued at the latest price: (10 + 5) * 2 =
        // 30. Adding amounts would have given 99 + 10 = 109.
        QCOMPARE(stock(c, QStringLiteral("可乐")), qMakePair(15.0, 30.0));

        // The year's second note only adds rows; a product never stocked gets its row.
        addStockInNote(c, note(QStringLiteral("201413"), QStringLiteral("牛奶"), 3.5, 2), k2014);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn")), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM ") + yearTable(c, k2014)), 2);
        // A stock row created by the save is filled with the describing columns as well, not just
        // with the figures: 2 pieces at 3.5 give 7.
        auto milk = c.query(QStringLiteral("SELECT 类别, 商品编码, 规格, 品牌, 单位, 单价, 数量, 金额 FROM kc WHERE 名称 = '牛奶'"));
        QCOMPARE(milk.row(), (QVariantList{QStringLiteral("饮料"), QStringLiteral("002"), QStringLiteral("500ml"),
                                           QStringLiteral("无"), QStringLiteral("瓶"), 3.5, 2.0, 7.0}));
    }

    // The year's table may be there without its crkn row or the other way round.
    void startingAYearTakesWhatIsThere_data() { testsupport::addEngineRows(); }
    void startingAYearTakesWhatIsThere()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        // Only the table exists at this point. ensureYearTable reports false because it created no
        // table, but it still supplies the missing crkn row.
        common::schema::createYearTable(c, k2014);
        QVERIFY(!common::ensureYearTable(c, k2014));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn WHERE 日期 = ?"), {k2014}), 1);

        // Now the reverse: the crkn row is there and the table is not. The result is true, and the
        // existing row is not doubled, which leaves one per year, 2 in all.
        c.execute(QStringLiteral("INSERT INTO crkn (日期) VALUES ('2015年')"));
        QVERIFY(common::ensureYearTable(c, QStringLiteral("2015年")));
        QVERIFY(common::yearTableExists(c, QStringLiteral("2015年")));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn")), 2);

        // The label ends up as a table name, so anything but a year label must be refused. kc is a
        // telling example, since a table of that name exists and could otherwise pass for a year's
        // table.
        try {
            common::ensureYearTable(c, QStringLiteral("kc"));
            QFAIL("a name that is no year label was taken");
        } catch (const platform::db::Error &e) {
            QCOMPARE(e.number(), int(platform::db::Error::InvalidName));
        }
    }

    void modifyAndDeleteReverseTheStoredNote_data() { testsupport::addEngineRows(); }
    void modifyAndDeleteReverseTheStoredNote()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        testsupport::addBottledProduct(c, QStringLiteral("可乐"), QStringLiteral("001"));
        testsupport::addBottledProduct(c, QStringLiteral("牛奶"), QStringLiteral("002"), QStringLiteral("乳品"));
        // The starting point for all the changes below: 10 pieces at 2. Each later step works on
        // the result of the one before, so their order matters.
        addStockInNote(c, note(QStringLiteral("A"), QStringLiteral("可乐"), 2, 10), k2014);
        const qint64 id = rkidOf(c, QStringLiteral("A"));

        // 10 → 4 at a new price: the stock goes down by 6 and is valued at the new price.
        StockInNote changed = note(QStringLiteral("A"), QStringLiteral("可乐"), 2.5, 4, QDate(2014, 4, 1));
        changed.productCode = QStringLiteral("999");  // a stale pick
        QCOMPARE(modifyStockInNote(c, id, changed, k2014, 2), NoteChange::Allowed);
        // 10 - 10 + 4 leaves 4 pieces, and 4 * 2.5 = 10 is their new value.
        QCOMPARE(stock(c, QStringLiteral("可乐")), qMakePair(4.0, 10.0));
        auto line = c.query(QStringLiteral("SELECT 数量, 单价, 日期, 商品编码, 年 FROM sprk WHERE rkid = ?"), {id});
        // The code is 001 although the changed note said 999: the code is looked up by the
        // product's name.
        QCOMPARE(line.row(), (QVariantList{4.0, 2.5, QStringLiteral("2014-04-01"), QStringLiteral("001"), QStringLiteral("2014年")}));
        const QVariantList row = movementRow(c, k2014, QStringLiteral("A"));
        QCOMPARE(row.mid(0, 2), (QVariantList{QStringLiteral("2014-04-01"), QStringLiteral("2014年04月")}));
        // Positions 4 to 6 are price, quantity in and amount in; the movement row is rewritten
        // along with the note.
        QCOMPARE(row.mid(4, 3), (QVariantList{2.5, 4.0, 10.0}));
        QCOMPARE(row.at(9), QVariant(QStringLiteral("001")));  // the product's code, not the pick

        // Another product: the old one gives its quantity back, the new one takes it, and the
        // note and its row name the new one by its code and category.
        QCOMPARE(modifyStockInNote(c, id, note(QStringLiteral("A"), QStringLiteral("牛奶"), 3, 4), k2014, 2),
                 NoteChange::Allowed);
        // The old product gives back the 4 that were stored, not the 10 of the first save. Its row
        // stays in kc with 0 and 0 and is not removed.
        QCOMPARE(stock(c, QStringLiteral("可乐")), qMakePair(0.0, 0.0));
        QCOMPARE(stock(c, QStringLiteral("牛奶")), qMakePair(4.0, 12.0));
        const QVariantList moved = movementRow(c, k2014, QStringLiteral("A"));
        QCOMPARE((QVariantList{moved.at(2), moved.at(3), moved.at(9)}),
                 (QVariantList{QStringLiteral("乳品"), QStringLiteral("牛奶"), QStringLiteral("002")}));
        QCOMPARE(c.query(QStringLiteral("SELECT 类别, 商品编码 FROM sprk WHERE rkid = ?"), {id}).row(),
                 (QVariantList{QStringLiteral("乳品"), QStringLiteral("002")}));
        // 牛奶 had no stock row before, so the change created it, and it must carry the category and
        // code of the catalogue as well.
        QCOMPARE(c.query(QStringLiteral("SELECT 类别, 商品编码 FROM kc WHERE 名称 = ?"), {QStringLiteral("牛奶")}).row(),
                 (QVariantList{QStringLiteral("乳品"), QStringLiteral("002")}));

        // A name that no product has: no code, whatever the note was given.
        QCOMPARE(modifyStockInNote(c, id, note(QStringLiteral("A"), QStringLiteral("散装糖"), 3, 4), k2014, 2),
                 NoteChange::Allowed);
        QCOMPARE(movementRow(c, k2014, QStringLiteral("A")).at(9), QVariant(QStringLiteral("")));
        QCOMPARE(c.query(QStringLiteral("SELECT 商品编码 FROM sprk WHERE rkid = ?"), {id}).value(0).toString(), QString());

        // The note by now names 散装糖 with 4 pieces, so these are taken back. The stock row remains
        // at 0, while the note and its movement row are gone.
        QCOMPARE(deleteStockInNote(c, id, k2014, 2), NoteChange::Allowed);
        QCOMPARE(stock(c, QStringLiteral("散装糖")), qMakePair(0.0, 0.0));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM sprk")), 0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM ") + yearTable(c, k2014)), 0);
    }

    // Two notes that share a number each keep their own movement row.
    void sharedNumberReachesOneRow_data() { testsupport::addEngineRows(); }
    void sharedNumberReachesOneRow()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        addStockInNote(c, note(QStringLiteral("N"), QStringLiteral("可乐"), 2, 10), k2014);
        // 0.1235 has one decimal more than the three a quantity keeps. The change below has to
        // find this note's movement row even though the typed and the stored figure may differ.
        addStockInNote(c, note(QStringLiteral("N"), QStringLiteral("可乐"), 2, 0.1235), k2014);
        const qint64 second = rkidOf(c, QStringLiteral("N"));
        QCOMPARE(modifyStockInNote(c, second, note(QStringLiteral("N"), QStringLiteral("可乐"), 2, 3), k2014, 1),
                 NoteChange::Allowed);
        QCOMPARE(deleteStockInNote(c, second, k2014, 1), NoteChange::Allowed);
        // The first note's row must be the one left, with its 10 untouched. The second went to 3
        // and was then taken back in full, so the stock is 10 pieces worth 20.
        auto rows = c.query(QStringLiteral("SELECT 入库数量 FROM ") + yearTable(c, k2014) + QStringLiteral(" ORDER BY ID"));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.value(0).toDouble(), 10.0);
        QCOMPARE(stock(c, QStringLiteral("可乐")), qMakePair(10.0, 20.0));
    }

    // Two notes of one number, product and quantity that differ in price or date: changing or
    // deleting one reaches its own row, so the movement rows always say what sprk says.
    void twinNotesKeepTheirOwnRows_data()
    {
        // The second note differs from the first in one respect at a time, price 1.5 against 1 or
        // a date one day later, so each of them alone must be enough to tell the two movement rows
        // apart.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("secondPrice");
        QTest::addColumn<QDate>("secondDate");
        QTest::addColumn<int>("changed");  // 0 the first note, 1 the second
        QTest::addColumn<bool>("deleted");  // deleted, otherwise its quantity changed to 4
        const QDate day(2014, 3, 5);
        for (const QString &engine : testsupport::engineNames()) {
            const auto row = [&](const char *name) { return qPrintable(QString::fromLatin1(name) + u'/' + engine); };
            QTest::newRow(row("other price, second deleted")) << engine << 1.5 << day << 1 << true;
            QTest::newRow(row("other price, first deleted")) << engine << 1.5 << day << 0 << true;
            QTest::newRow(row("other price, second changed")) << engine << 1.5 << day << 1 << false;
            QTest::newRow(row("other date, second deleted")) << engine << 1.0 << day.addDays(1) << 1 << true;
        }
    }
    void twinNotesKeepTheirOwnRows()
    {
        QFETCH(double, secondPrice);
        QFETCH(QDate, secondDate);
        QFETCH(int, changed);
        QFETCH(bool, deleted);
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        addStockInNote(c, note(QStringLiteral("N"), QStringLiteral("可乐"), 1, 10), k2014);
        // Has to be read before the second note is saved, because rkidOf returns the newest note
        // of a number.
        const qint64 first = rkidOf(c, QStringLiteral("N"));
        addStockInNote(c, note(QStringLiteral("N"), QStringLiteral("可乐"), secondPrice, 10, secondDate), k2014);
        const qint64 id = changed == 0 ? first : rkidOf(c, QStringLiteral("N"));
        // The state of the note about to be changed. Its price and date are passed on unaltered,
        // so that the quantity going from 10 to 4 is the only difference.
        const StockInNote before = changed == 0 ? note(QStringLiteral("N"), QStringLiteral("可乐"), 1, 10)
                                                : note(QStringLiteral("N"), QStringLiteral("可乐"), secondPrice, 10, secondDate);
        if (deleted)
            QCOMPARE(deleteStockInNote(c, id, k2014, 1), NoteChange::Allowed);
        else
            QCOMPARE(modifyStockInNote(c, id, note(QStringLiteral("N"), QStringLiteral("可乐"), before.unitPrice, 4, before.date),
                                       k2014, 1),
                     NoteChange::Allowed);

        // Turns each row into a line of date, price, quantity and amount. Sorting makes the result
        // independent of the order in which the two tables return their rows, and reading the
        // figures as doubles gives both the same notation.
        const auto lines = [&](const QString &sql) {
            QStringList out;
            for (auto rows = c.query(sql); !rows.eof(); rows.moveNext())
                out.append(QStringLiteral("%1 %2 %3 %4").arg(rows.value(0).toString()).arg(rows.value(1).toDouble())
                               .arg(rows.value(2).toDouble()).arg(rows.value(3).toDouble()));
            out.sort();
            return out;
        };
        const QStringList notes = lines(QStringLiteral("SELECT 日期, 单价, 数量, 金额 FROM sprk"));
        // Without this check two empty tables would count as agreeing.
        QCOMPARE(notes.size(), deleted ? 1 : 2);
        // If the wrong twin's row had been touched, the lists would differ. With the second note
        // changed, for instance, sprk holds 10 at 1 and 4 at 1.5, and the movement table must hold
        // the same pair.
        QCOMPARE(lines(QStringLiteral("SELECT 日期, 单价, 入库数量, 入库金额 FROM ") + yearTable(c, k2014)), notes);
    }

    // A note saved in an earlier year has its row there; the current year may have no table yet.
    void noteOfAnEarlierYearChangesWithoutItsRow_data() { testsupport::addEngineRows(); }
    void noteOfAnEarlierYearChangesWithoutItsRow()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        // The year label decides the table, so the row lands in 2013 although the note is dated
        // March 2014.
        addStockInNote(c, note(QStringLiteral("A"), QStringLiteral("可乐"), 2, 10), QStringLiteral("2013年"));
        const qint64 id = rkidOf(c, QStringLiteral("A"));
        // The note and the stock change, but there is no movement row to rewrite in the current
        // year. That is no error, and it must not create the year's table either.
        QCOMPARE(modifyStockInNote(c, id, note(QStringLiteral("A"), QStringLiteral("可乐"), 2, 7), k2014, 1),
                 NoteChange::Allowed);
        QVERIFY(!common::yearTableExists(c, k2014));
        // Position 5 is the quantity in: the row of the earlier year keeps its 10 although the
        // note now says 7.
        QCOMPARE(movementRow(c, QStringLiteral("2013年"), QStringLiteral("A")).at(5), QVariant(10.0));
        QCOMPARE(deleteStockInNote(c, id, k2014, 1), NoteChange::Allowed);
        // The stock went from 10 to 7 and then to 0, because the deletion takes back what sprk
        // holds. Taking back the 10 of the movement row would have ended at -3.
        QCOMPARE(stock(c, QStringLiteral("可乐")), qMakePair(0.0, 0.0));
    }

    // A save is whole or nothing: a failure part-way leaves the tables as they were.
    void failedSaveWritesNothing_data() { testsupport::addEngineRows(); }
    void failedSaveWritesNothing()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        // The movement table's 名称 holds 50 characters; sprk's holds any.
        const QString longName(60, QLatin1Char('x'));
        // The 60 characters fit sprk but not the year's table, so the failure comes from within
        // the save. The note, the stock row and the year's entry in crkn must all be undone with
        // it.
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, addStockInNote(c, note(QStringLiteral("L"), longName, 2, 1), k2014));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM sprk")), 0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM kc")), 0);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn")), 0);

        // The stock row is gone: modify and delete fail before anything stays written.
        addStockInNote(c, note(QStringLiteral("A"), QStringLiteral("可乐"), 2, 10), k2014);
        const qint64 id = rkidOf(c, QStringLiteral("A"));
        // Unlike a new note, a change or deletion needs the product's stock row to be there, so
        // that the stored quantity can be taken back from it.
        c.execute(QStringLiteral("DELETE FROM kc"));
        QVERIFY_THROWS_EXCEPTION(platform::db::Error,
                                 modifyStockInNote(c, id, note(QStringLiteral("A"), QStringLiteral("可乐"), 2, 4), k2014, 1));
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, deleteStockInNote(c, id, k2014, 1));
        // Still 10: neither the new quantity 4 nor the deletion has left a trace in sprk or in the
        // movement row.
        QCOMPARE(c.query(QStringLiteral("SELECT 数量 FROM sprk WHERE rkid = ?"), {id}).value(0).toDouble(), 10.0);
        QCOMPARE(movementRow(c, k2014, QStringLiteral("A")).at(5), QVariant(10.0));
        // The failed attempts must not have put a new stock row in place of the missing one.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM kc")), 0);

        // A note deleted meanwhile on another counter.
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, deleteStockInNote(c, id + 100, k2014, 1));
    }

    // The stored 标志 decides, not the one the window read when the note was picked.
    void noteClosedMeanwhileIsRefused_data() { testsupport::addEngineRows(); }
    void noteClosedMeanwhileIsRefused()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        addStockInNote(c, note(QStringLiteral("A"), QStringLiteral("可乐"), 2, 10), k2014);
        const qint64 id = rkidOf(c, QStringLiteral("A"));
        // Closes the note directly in the table, as if it had happened elsewhere after the id was
        // read. Both calls below receive nothing but the id, so they have to read the flag again.
        c.execute(QStringLiteral("UPDATE sprk SET 标志 = '1'"));
        // A refusal is a return value and not an exception, so a caller that ignores the result
        // would not notice that nothing was saved.
        QCOMPARE(modifyStockInNote(c, id, note(QStringLiteral("A"), QStringLiteral("可乐"), 2, 4), k2014, 2),
                 NoteChange::AdministratorOnly);
        QCOMPARE(deleteStockInNote(c, id, k2014, 2), NoteChange::AdministratorOnly);
        // With flag 2 even rights 1, the administrator's, are turned down.
        c.execute(QStringLiteral("UPDATE sprk SET 标志 = '2'"));
        QCOMPARE(deleteStockInNote(c, id, k2014, 1), NoteChange::PreviousYear);
        // None of the refused calls may have moved anything: 10 pieces at 2, worth 20, and the
        // note still at 10.
        QCOMPARE(stock(c, QStringLiteral("可乐")), qMakePair(10.0, 20.0));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM sprk WHERE 数量 = 10")), 1);
    }

    // Two counters saving a note of the same new product at the same moment: one stock row
    // holding both quantities, and for the year's first notes one crkn row and one table.
    void racingCountersCountOnce_data() { testsupport::addEngineRows(); }
    void racingCountersCountOnce()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        // First the year and the product start together, then only the product (the year's
        // crkn row no longer makes the second counter wait).
        for (const QString &product : {QStringLiteral("可乐"), QStringLiteral("牛奶")}) {
            QString otherFailure;
            // The outer transaction keeps the first counter's rows uncommitted after
            // addStockInNote returns, so the save has to work inside a transaction that is already
            // open.
            platform::db::Transaction first(c);
            addStockInNote(c, note(QStringLiteral("A"), product, 2, 10), k2014);
            // The second counter uses a connection of its own, opened in its own thread. Its error
            // is carried out as text, because an exception that leaves a thread's function ends
            // the whole program.
            std::thread other([&] {
                try {
                    Connection second;
                    second.open(db.target());
                    addStockInNote(second, note(QStringLiteral("B"), product, 2, 5), k2014);
                } catch (const platform::db::Error &e) {
                    otherFailure = e.text();
                }
            });
            QThread::msleep(300);  // the other counter is waiting on our rows by now
            // The commit must come before the join. The other save may be waiting for rows this
            // transaction holds, and joining first would leave each side waiting for the other.
            first.commit();
            other.join();
            // Checked only after the join: a failing check returns from the test, and destroying a
            // thread that has not been joined ends the program.
            QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
            // Both saves count: (10 + 5) * 2 = 30. If the second had worked from a stock read
            // before the first was committed, one of the quantities would be missing.
            QCOMPARE(stock(c, product), qMakePair(15.0, 30.0));
        }
        // Totals over both rounds: one year, two notes for each of two products, and one stock row
        // per product.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn")), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM ") + yearTable(c, k2014)), 4);
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM kc")), 2);
    }

    // The checkout's side: a sale lowers the stock (below zero for a product never stocked)
    // and writes a stock-out row, into the year it started when no stock-in had.
    void saleLinesLowerStockAndWriteStockOutRows_data() { testsupport::addEngineRows(); }
    void saleLinesLowerStockAndWriteStockOutRows()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        // There is no stock row yet, so changeStock creates one and lets it go negative: -3 pieces
        // at 2.5 are worth -7.5.
        common::changeStock(c, {QStringLiteral("可乐"), QStringLiteral("饮料"), QStringLiteral("001"), {}, {}, QStringLiteral("瓶")},
                            -3, 2.5);
        QCOMPARE(stock(c, QStringLiteral("可乐")), qMakePair(-3.0, -7.5));
        // The counterpart, changeExistingStock, creates nothing. For a product without a stock row
        // it returns false, and the count stays at 1.
        QVERIFY(!common::changeExistingStock(c, QStringLiteral("雪碧"), -1, 2));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM kc")), 1);

        // True means the table was created by this call. It has to come before insertStockOutRow,
        // which is given the label of a table to write into.
        QVERIFY(common::ensureYearTable(c, k2014));
        common::insertStockOutRow(c, k2014,
                                  {QDate(2014, 9, 16), QStringLiteral("2014916090503"), QStringLiteral("饮料"),
                                   QStringLiteral("001"), QStringLiteral("可乐"), QStringLiteral("瓶"), 2.5, 3, 7.5});
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM crkn WHERE 日期 = ?"), {k2014}), 1);
        // A stock-out row uses the same columns as a stock-in: the quantity and amount in are 0,
        // those out are 3 and 7.5, and the month is derived from the sale's date.
        QCOMPARE(movementRow(c, k2014, QStringLiteral("2014916090503")),
                 (QVariantList{QStringLiteral("2014-09-16"), QStringLiteral("2014年09月"), QStringLiteral("饮料"),
                               QStringLiteral("可乐"), 2.5, 0.0, 0.0, 3.0, 7.5, QStringLiteral("001"), QStringLiteral("0")}));
    }
};

// Only the database is involved and no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestStockInNote)
#include "test_stock_in_note.moc"
