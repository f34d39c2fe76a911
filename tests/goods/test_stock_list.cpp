// The stock list window on a real database, on both engines.
#include <QTest>

#include "common/config_settings.h"
#include "common/program_state.h"
#include "goods/stock_list_window.h"
#include "platform/db/connection.h"
#include "platform/printer/recording_surface.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"
#include "print/grid_print.h"
#include "print/print_job.h"
#include "tests/goods/test_ledger_support.h"
#include "tests/support/db_fixture.h"

using namespace tillora;

// Opens the stock list window over kc rows that the test inserts itself and compares what the list
// shows, then prints from the window into a recorded page. Each test writes the configuration
// before it creates Module1 on the fixture's folder, and Module1 before the window, which holds a
// lease on the shared connection while it is open. Both tests end by checking that the lease count
// is back at 0, once after 退出 and once after a plain close. The listing takes its engine from data
// rows, the printing runs on SQLite alone.
class TestStockList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsEveryStockRow_data() { testsupport::addEngineRows(); }
    void listsEveryStockRow()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        auto &c = db.connection();
        // 类别 is inserted before 商品编码, while the list shows the code before the category, so the
        // expected lines below have these two the other way round.
        c.execute(QStringLiteral("INSERT INTO kc (名称, 类别, 商品编码, 规格, 品牌, 单位, 单价, 数量, 金额) VALUES "
                                 "('可乐', '饮料', '001', '500ml', '无', '瓶', 2.5, 12.5, 31.25)"));
        c.execute(QStringLiteral("INSERT INTO kc (名称, 类别, 商品编码, 规格, 品牌, 单位, 单价, 数量, 金额) VALUES "
                                 "('饼干', '零食', '002', '0', '无', '包', 3, 10, 30)"));
        // A row with missing values still shows.
        c.execute(QStringLiteral("INSERT INTO kc (名称, 单价, 数量, 金额) VALUES ('散货', NULL, -2, NULL)"));

        Module1 state(db.folder().path());
        Form10 window(state, nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("库存信息"));
        QVERIFY(platform::ui::isTopmost(&window));
        QCOMPARE(state.SharedConnection.leaseCount(), 1);
        auto *list = window.findChild<platform::ui::ListView *>(QStringLiteral("ListView1"));
        QVERIFY(list);
        QCOMPARE(list->columnHeaderCount(), 10);
        QCOMPARE(list->columnHeaderText(9), QStringLiteral("库存金额"));
        QCOMPARE(list->columnHeaderAlignment(0), int(platform::ui::ListView::lvwColumnLeft));
        QCOMPARE(list->columnHeaderAlignment(1), int(platform::ui::ListView::lvwColumnCenter));
        QVERIFY(list->columnHeaderWidth(1) > 1000);  // a share of the laid-out list
        QCOMPARE(list->listItemCount(), 3);
        // In the order stored, numbered from 1, numbers as stored.
        QCOMPARE(testsupport::listLine(list, 0), (QStringList{"1", "可乐", "001", "饮料", "500ml", "无", "瓶", "2.5", "12.5", "31.25"}));
        QCOMPARE(testsupport::listLine(list, 1), (QStringList{"2", "饼干", "002", "零食", "0", "无", "包", "3", "10", "30"}));
        // NULL texts and figures become empty cells rather than 0, and the negative quantity keeps
        // its sign.
        QCOMPARE(testsupport::listLine(list, 2), (QStringList{"3", "散货", "", "", "", "", "", "", "-2", ""}));

        window.StockListToolbarClick(QStringLiteral("退出"));
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    void printsUnderTheBusinessName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("headline");
        QTest::addRow("named") << "好邻居" << "好邻居库存明细账";
        QTest::addRow("no name") << "" << "库存明细账";
    }
    void printsUnderTheBusinessName()
    {
        QFETCH(QString, name);
        QFETCH(QString, headline);
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        // For the empty name the setting is not written at all, so that row covers a missing 单位名称:
        // the headline is then 库存明细账 with nothing in front.
        if (!name.isEmpty())
            common::writeSetting(QStringLiteral("qjbzl"), QStringLiteral("单位名称"), name);
        Module1 state(db.folder().path());
        Form10 window(state, nullptr);
        QCOMPARE(window.findChild<platform::ui::ListView *>(QStringLiteral("ListView1"))->listItemCount(), 0);

        platform::printer::RecordingSurface page;
        bool previewed = false;
        // Takes the place of the preview: the page is drawn into the recording surface, so its
        // text can be searched for the headline. The lambda refers to locals of this test.
        printJob().PreviewLauncher = [&](PrintJob &job) {
            previewed = true;
            PreviewPage fields;
            ShowPreviewPage(job, page, fields, 1, 1.0);
        };
        window.StockListToolbarClick(QStringLiteral("打印"));
        // Reset before the next check, because a failing QVERIFY returns at once and would leave
        // the shared print job with a launcher that refers to dead locals.
        printJob().PreviewLauncher = nullptr;
        QVERIFY(previewed);  // an empty list still previews
        QCOMPARE(printJob().PrintHeadline, headline);
        QVERIFY(page.lines().join(QLatin1Char('\n')).contains(headline));
        // Printing takes the window out of the topmost state in which it opened.
        QVERIFY(!platform::ui::isTopmost(&window));
        window.close();
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }
};

QTEST_MAIN(TestStockList)
#include "test_stock_list.moc"
