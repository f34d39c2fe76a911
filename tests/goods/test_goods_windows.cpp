// The category and product windows on a real database, on both engines.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "common/program_state.h"
#include "goods/categories_window.h"
#include "goods/products_window.h"
#include "goods/stock_in_window.h"
#include "goods/stock_list_window.h"
#include "platform/db/error.h"
#include "platform/printer/recording_surface.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_show.h"
#include "platform/ui/window_utilities.h"
#include "print/grid_print.h"
#include "print/print_job.h"
#include "shell/main_window.h"
#include "tests/support/db_fixture.h"
#include "tests/support/find_control.h"
#include "tests/support/message_recorder.h"
#include "tests/support/tab_focus.h"

using namespace tillora;
using testsupport::MessageRecorder;

namespace {

using testsupport::child;

// Tree labels read blank, code, three blanks, name, as in " 001   饮料". Matching on the three
// blanks plus the name ignores the code and keeps a name from matching the tail of a longer one.
// The first match wins, and a missing name gives null.
QTreeWidgetItem *nodeNamed(QTreeWidget *tree, const QString &name)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0).endsWith(QStringLiteral("   ") + name))
            return tree->topLevelItem(i);
    return nullptr;
}

// Writes straight to the table, past the checks of the category window. A window fills its tree
// while it is constructed, so tests call this before they build one.
void addCategory(platform::db::Connection &db, const QString &name, const QString &code)
{
    db.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES (?, ?)"), {name, code});
}

// A product refers to its category by name, not by id, so the category text must equal a name
// given to addCategory for the product to be listed under it. The other columns get fixed filler,
// among them price 3 and discount 1.
void addProduct(platform::db::Connection &db, const QString &category, const QString &name, const QString &code)
{
    db.execute(QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率) "
                              "VALUES (?, ?, ?, 'jm', '0', '0', '无', '个', 3, 1)"),
               {category, name, code});
}

// Reads the first column of the first row. That suits count(*), which yields one row even when
// nothing matches.
qint64 count(platform::db::Connection &db, const QString &sql, const QVariantList &params = {})
{
    return db.query(sql, params).value(0).toLongLong();
}

} // namespace

// Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data,
// whose rows repeat it. Each test builds its own database, state and windows, so none depends on
// what another left behind.
class TestGoodsWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void categoriesAddModifyDelete_data() { testsupport::addEngineRows(); }
    void categoriesAddModifyDelete()
    {
        TILLORA_DB_FIXTURE(db);
        // The settings must be on disk before a window is built, because a window picks its
        // database from them when it loads.
        db.writeConfig();
        addCategory(db.connection(), QStringLiteral("饮料"), QStringLiteral("001"));
        addProduct(db.connection(), QStringLiteral("饮料"), QStringLiteral("可乐"), QStringLiteral("001"));
        Module1 state(db.folder().path());
        QWidget mainWindow;
        // Yes is the standing answer to message boxes, so the delete confirmation further down
        // goes through without a prompt.
        MessageRecorder boxes(platform::ui::Yes);
        {
            // The window lives in an inner block so that it is closed and destroyed before the
            // final checks on the main window and the lease count.
            Form6 window(state, &mainWindow);
            QVERIFY(!mainWindow.isEnabled());
            auto *tree = child<QTreeWidget>(&window, "TreeView1");
            auto *name = child<QLineEdit>(&window, "Text1");
            auto *code = child<QLineEdit>(&window, "Text2");
            QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral(" 001   饮料"));

            // Nothing selected yet: modify and delete only say so.
            window.StartModifyCategory();
            QCOMPARE(boxes.last().text, QStringLiteral("请选择要修改的商品分类！"));
            window.StartDeleteCategory();
            QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
            QCOMPARE(window.mode(), Form6::Mode::None);

            // Add: the proposal follows the last code; a blank-padded duplicate is refused.
            window.StartAddCategory();
            // The last stored code is 001; one more, padded to three digits, gives 002.
            QCOMPARE(code->text(), QStringLiteral("002"));
            QCOMPARE(window.focusWidget(), name);  // typing starts at once
            // With the blanks trimmed this equals the stored 饮料, so the save must be refused.
            name->setText(QStringLiteral(" 饮料 "));
            window.SaveCategory();
            QCOMPARE(boxes.last().text, QStringLiteral("商品类别和商品编码不能重复，请重新输入"));
            // A duplicate leaves the window in Add mode with the entry still open, which is why
            // the next attempt changes the name without calling StartAddCategory again.
            QCOMPARE(window.mode(), Form6::Mode::Add);
            name->setText(QStringLiteral("  "));
            window.SaveCategory();
            QCOMPARE(boxes.last().text, QStringLiteral("商品类别和商品编码不能为空！"));
            // An empty name, unlike a duplicate, ends the add. The next attempt therefore has to
            // start over.
            QCOMPARE(window.mode(), Form6::Mode::None);
            window.StartAddCategory();
            name->setText(QStringLiteral(" 零食 "));
            window.SaveCategory();
            QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
            QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
            // The lookup uses the name without its blanks, so it finds the row only if saving
            // trimmed it. The code is still 002: the two refused attempts used up no number.
            QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM spfl WHERE flmc = ? AND flbm = '002'"), {QStringLiteral("零食")}), 1);

            // Modify keeps its own name and code.
            window.SelectCategoryNode(nodeNamed(tree, QStringLiteral("零食")));
            // The code box is left at 002, which the table already holds for this very row. The
            // save succeeds only if the duplicate check leaves out the row being modified.
            window.StartModifyCategory();
            QCOMPARE(window.focusWidget(), name);
            name->setText(QStringLiteral("小吃"));
            window.SaveCategory();
            QCOMPARE(boxes.last().text, QStringLiteral("修改成功"));
            QVERIFY(nodeNamed(tree, QStringLiteral("小吃")));

            // A category that still holds products cannot be deleted.
            tree->setCurrentItem(nodeNamed(tree, QStringLiteral("饮料")));
            window.SelectCategoryNode(tree->currentItem());
            window.StartDeleteCategory();
            QCOMPARE(boxes.last().text, QStringLiteral("本分类下还有子商品，请先删除分类下的子商品！"));
            // The standing answer is Yes, so the mode shows that the refusal comes before any
            // confirmation: a later save would have nothing to delete.
            QCOMPARE(window.mode(), Form6::Mode::None);

            // The confirmed category is deleted, whatever is clicked before 保存.
            tree->setCurrentItem(nodeNamed(tree, QStringLiteral("小吃")));
            window.SelectCategoryNode(tree->currentItem());
            window.StartDeleteCategory();
            // The style is compared as a whole number, so an added icon flag or a different
            // default button fails the test.
            QCOMPARE(boxes.last().style, int(platform::ui::YesNo | platform::ui::DefaultButton2)); // no icon; 否 is the default
            QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
            QCOMPARE(window.mode(), Form6::Mode::Delete);
            // Moves the selection away between confirmation and save. If SaveCategory went by the
            // current selection it would aim at 饮料, and 小吃 would still be counted below.
            window.SelectCategoryNode(nodeNamed(tree, QStringLiteral("饮料")));
            window.SaveCategory();
            QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM spfl WHERE flmc = ?"), {QStringLiteral("小吃")}), 0);
            QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM spfl")), 1);
            // The deletion also clears the selection: the id is 0 although 饮料 was the last node
            // selected.
            QCOMPARE(window.selectedId(), 0);
            window.close();
        }
        QVERIFY(mainWindow.isEnabled());
        // Each open window holds a lease on the shared connection; a count above zero here would
        // mean that closing the window did not return its own.
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    // 服务器配置 named another database while 商品分类 was open, and the stock list then
    // loaded on that one: 商品分类 saves where it loaded.
    void openWindowKeepsItsDatabase_data() { testsupport::addEngineRows(); }
    void openWindowKeepsItsDatabase()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        platform::db::Connection other;
        // The two databases differ on purpose: the fixture's own has no categories, while this one
        // holds 饮料 with code 001. Each check below can therefore tell which one was used.
        const platform::db::Target otherTarget = db.newDatabase(QStringLiteral("b"), other);
        addCategory(other, QStringLiteral("饮料"), QStringLiteral("001"));
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        Form6 window(state, nullptr);
        // The order matters. Form6 has already loaded from the first database; Form10, built after
        // this line, reads the new settings.
        db.writeConfig(otherTarget);
        Form10 stockList(state, nullptr);
        // Both windows hold a lease at the same time, although they loaded from different
        // databases.
        QCOMPARE(state.SharedConnection.leaseCount(), 2);

        window.StartAddCategory();
        // The empty first table gives 001. Had the window moved to the other database, where 001
        // is taken, the proposal would be 002.
        QCOMPARE(child<QLineEdit>(&window, "Text2")->text(), QStringLiteral("001"));  // its own last code
        child<QLineEdit>(&window, "Text1")->setText(QStringLiteral("零食"));
        window.SaveCategory();
        QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM spfl WHERE flmc = ?"), {QStringLiteral("零食")}), 1);
        // Still just the row added at the start, so the save did not reach this database.
        QCOMPARE(count(other, QStringLiteral("SELECT count(*) FROM spfl")), 1);
    }

    void productCodeProposal_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("proposed");
        for (const QString &engine : testsupport::engineNames()) {
            // The proposal follows the last row stored, not the highest code: after 001, 010, 005
            // it is 006, where the highest code would give 011.
            QTest::addRow("in stored order/%s", qPrintable(engine)) << engine << QStringList{"001", "010", "005"} << "006";
            // Three digits is a minimum width, not a limit: 999 goes on to 1000 instead of
            // wrapping or being cut.
            QTest::addRow("after 999/%s", qPrintable(engine)) << engine << QStringList{"999"} << "1000";
            QTest::addRow("empty table/%s", qPrintable(engine)) << engine << QStringList{} << "001";
        }
    }
    void productCodeProposal()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QStringList, stored);
        QFETCH(QString, proposed);
        db.writeConfig();
        addCategory(db.connection(), QStringLiteral("饮料"), QStringLiteral("001"));
        // Insertion order is what the test is about, so the codes go in exactly as listed. The
        // names p001, p010 and so on keep the products distinct.
        for (const QString &code : stored)
            addProduct(db.connection(), QStringLiteral("饮料"), QStringLiteral("p") + code, code);
        Module1 state(db.folder().path());
        Form7 window(state, nullptr);
        window.StartAddProduct();
        QCOMPARE(child<QLineEdit>(&window, "Text2")->text(), proposed);
        QCOMPARE(window.focusWidget(), child<QLineEdit>(&window, "Text1"));  // typing starts at the name
        // The product window offers the category without a selection in the tree; 饮料 is the one
        // category stored.
        QCOMPARE(child<QComboBox>(&window, "Combo1")->currentText(), QStringLiteral("饮料"));
    }

    void productsAddModifyDelete_data() { testsupport::addEngineRows(); }
    void productsAddModifyDelete()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        addCategory(db.connection(), QStringLiteral("饮料"), QStringLiteral("001"));
        addProduct(db.connection(), QStringLiteral("饮料"), QStringLiteral("可乐"), QStringLiteral("001"));
        Module1 state(db.folder().path());
        MessageRecorder boxes(platform::ui::Yes);
        Form7 window(state, nullptr);
        auto *list = child<platform::ui::ListView>(&window, "ListView1");
        auto *tree = child<QTreeWidget>(&window, "TreeView1");
        // Ten slots for nine boxes, so that text[i] is the box named Text followed by i. Slot 0
        // stays null and is not used.
        QLineEdit *text[10] = {};
        for (int i = 1; i <= 9; ++i)
            text[i] = child<QLineEdit>(&window, QStringLiteral("Text%1").arg(i).toLatin1().constData());
        QCOMPARE(list->columnHeaderCount(), 11);
        // Building the window loads the categories but lists no products; that takes a category,
        // as the next step shows.
        QCOMPARE(list->listItemCount(), 0);
        // The columns are shares of the list as the window lays it out, not of an unplaced widget.
        QVERIFY(list->widthTwips() > 6000);
        QCOMPARE(list->columnHeaderWidth(0), list->widthTwips() / 20);

        window.ShowCategoryProducts(tree->topLevelItem(0));
        QCOMPARE(list->listItemCount(), 1);

        // Duplicates by trimmed name; a case difference passes.
        window.StartAddProduct();
        text[1]->setText(QStringLiteral(" 可乐"));
        window.SaveProduct();
        QCOMPARE(boxes.last().text, QStringLiteral("商品名称和商品编码不能重复，请重新输入"));
        // The refused duplicate keeps the add open, so the following lines go on editing the same
        // entry.
        QCOMPARE(window.mode(), Form7::Mode::Add);

        // A required box holding only blanks counts as empty; nothing is written.
        text[1]->setText(QStringLiteral("Cola"));
        text[3]->setText(QStringLiteral(" "));
        text[7]->setText(QStringLiteral("瓶"));
        window.SaveProduct();
        QCOMPARE(boxes.last().text, QStringLiteral("带星号的为必填项目，请填写完成后按保存键。"));
        // A missing required field ends the add, unlike a duplicate, so the next product begins
        // with a new StartAddProduct.
        QCOMPARE(window.mode(), Form7::Mode::None);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM spzl")), 1);

        window.StartAddProduct();
        text[1]->setText(QStringLiteral("cola"));
        text[3]->setText(QStringLiteral("kl"));
        text[8]->setText(QStringLiteral("12.5"));
        window.SaveProduct();
        QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        QCOMPARE(list->listItemCount(), 2);
        QCOMPARE(list->cellText(1, 2), QStringLiteral("cola"));
        // The code box was not touched; 002 is the proposal that follows the stored 001.
        QCOMPARE(list->cellText(1, 3), QStringLiteral("002"));
        // The list shows prices with two decimals, so a typed 12.5 appears as 12.50.
        QCOMPARE(list->cellText(1, 9), QStringLiteral("12.50"));

        // Modify keeps its own code; the price keeps its decimals.
        window.SelectProductLine(list->topLevelItem(1));
        window.StartModifyProduct();
        QCOMPARE(window.focusWidget(), text[1]);
        text[8]->setText(QStringLiteral("7.25"));
        window.SaveProduct();
        QCOMPARE(boxes.last().text, QStringLiteral("修改成功"));
        QCOMPARE(list->cellText(1, 9), QStringLiteral("7.25"));

        // The confirmed product is deleted, whatever line is clicked before 保存.
        list->setCurrentItem(list->topLevelItem(1));
        window.SelectProductLine(list->topLevelItem(1));
        window.StartDeleteProduct();
        QCOMPARE(boxes.last().style, int(platform::ui::YesNo | platform::ui::DefaultButton2)); // no icon; 否 is the default
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        QCOMPARE(window.mode(), Form7::Mode::Delete);
        // Selects 可乐 after cola has been confirmed for deletion. The counts below expect 可乐 to
        // survive as the single row left.
        window.SelectProductLine(list->topLevelItem(0));
        window.SaveProduct();
        QCOMPARE(boxes.last().text, QStringLiteral("删除成功"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM spzl WHERE 品名 = ?"), {QStringLiteral("可乐")}), 1);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM spzl")), 1);

        // The last product deleted on another counter: 修改 and 删除 say so instead of a success.
        window.SelectProductLine(list->topLevelItem(0));
        window.StartModifyProduct();
        // The fixture's connection plays the other counter: the row disappears after the window
        // has loaded it for editing and before it is saved.
        db.connection().execute(QStringLiteral("DELETE FROM spzl"));
        window.SaveProduct();
        QCOMPARE(boxes.last().text, QStringLiteral("这条记录已被其他用户删除，修改没有保存。"));
        // The failed modify must not put the product back, and the list must drop the stale line
        // too.
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM spzl")), 0);
        QCOMPARE(list->listItemCount(), 0);
        db.connection().execute(QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 单价, 折扣率) VALUES ('饮料', '雪碧', '009', 3, 1)"));
        // The row was inserted behind the window's back, so the category has to be listed again
        // before the product can be selected.
        window.ShowCategoryProducts(child<QTreeWidget>(&window, "TreeView1")->topLevelItem(0));
        window.SelectProductLine(list->topLevelItem(0));
        boxes.answerNext(platform::ui::Yes);
        window.StartDeleteProduct();
        // The row must vanish after the confirmation and before the save. StartDeleteProduct still
        // has a product to confirm, and SaveProduct is the step that finds nothing to delete.
        db.connection().execute(QStringLiteral("DELETE FROM spzl"));
        window.SaveProduct();
        QCOMPARE(boxes.last().text, QStringLiteral("这条记录已被其他用户删除。"));
    }

    // The category tree by keyboard: Space lists the category the focus stands on, an arrow the
    // one it moves to.
    void categoryTreeByKeys_data() { testsupport::addEngineRows(); }
    void categoryTreeByKeys()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        addCategory(db.connection(), QStringLiteral("饮料"), QStringLiteral("001"));
        addCategory(db.connection(), QStringLiteral("零食"), QStringLiteral("002"));
        addProduct(db.connection(), QStringLiteral("饮料"), QStringLiteral("可乐"), QStringLiteral("001"));
        addProduct(db.connection(), QStringLiteral("零食"), QStringLiteral("薯片"), QStringLiteral("002"));
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        Form7 window(state, nullptr);
        auto *list = child<platform::ui::ListView>(&window, "ListView1");
        auto *tree = child<QTreeWidget>(&window, "TreeView1");
        window.show();
        // Key events follow the focus, and a widget gets keyboard focus only in an active window,
        // so the test waits here before tabbing.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(testsupport::tabTo(tree, 20));
        // Reaching the tree with Tab must not list anything by itself; the Space key below does.
        QCOMPARE(list->listItemCount(), 0);
        // Derives the expected product from the node's label, so the test need not assume which
        // category comes first in the tree or holds the focus.
        const auto productOf = [](const QString &node) {
            return node.contains(QStringLiteral("饮料")) ? QStringLiteral("可乐") : QStringLiteral("薯片");
        };
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(list->listItemCount(), 1);
        QCOMPARE(list->cellText(0, 2), productOf(tree->currentItem()->text(0)));
        QTreeWidgetItem *first = tree->currentItem();
        // With two nodes, Down from the first or Up from the second is sure to land on the other
        // one.
        QTest::keyClick(tree, first == tree->topLevelItem(0) ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(tree->currentItem() != first);
        // One line, not two: the new category's products replace the earlier ones.
        QCOMPARE(list->listItemCount(), 1);
        QCOMPARE(list->cellText(0, 2), productOf(tree->currentItem()->text(0)));
        QCOMPARE(boxes.count(), 0);
    }

    // 保存 checks the figures itself: a text put into a box without leaving it is checked too.
    void productFiguresWithinWhatTheColumnsHold_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("box");  // 8 price, 9 discount (as stored: a multiplier)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("refusal");  // empty: stored
        const QString twenty = QStringLiteral("12345678901234567890");
        const QString number = QStringLiteral("只能输入数字！");
        const QString range = QStringLiteral("单价必须是 0 到 9999999.99 之间的数字，请重新输入！");
        for (const QString &engine : testsupport::engineNames()) {
            const QByteArray e = engine.toLatin1();
            for (int box : {8, 9}) {
                const char *name = box == 8 ? "price" : "discount";
                // A price outside its range gets a message naming the range. The discount has no
                // such message and reports every refused figure as not a number.
                const QString outside = box == 8 ? range : number;
                QTest::addRow("%s abc/%s", name, e.data()) << engine << box << "abc" << 0.0 << number;
                QTest::addRow("%s -5/%s", name, e.data()) << engine << box << "-5" << 0.0 << outside;
                QTest::addRow("%s 1e308/%s", name, e.data()) << engine << box << "1e308" << 0.0 << outside;
                QTest::addRow("%s 1e16/%s", name, e.data()) << engine << box << "1e16" << 0.0 << outside;
                QTest::addRow("%s 20 digits/%s", name, e.data()) << engine << box << twenty << 0.0 << outside;
            }
            // 0.005 lies within the price range but has three decimals, so it gets a message of
            // its own. The same text is accepted as a discount in the next row.
            QTest::addRow("price 0.005/%s", e.data()) << engine << 8 << "0.005" << 0.0
                                                       << "单价最多只能有两位小数，请重新输入！";
            QTest::addRow("discount 0.005/%s", e.data()) << engine << 9 << "0.005" << 0.005 << "";
            // The upper bound itself is accepted; the next row, 10000000, is one cent above it and
            // refused.
            QTest::addRow("price at the bound/%s", e.data()) << engine << 8 << "9999999.99" << 9999999.99 << "";
            QTest::addRow("price above it/%s", e.data()) << engine << 8 << "10000000" << 0.0 << range;
            QTest::addRow("discount 0.9/%s", e.data()) << engine << 9 << "0.9" << 0.9 << "";
            QTest::addRow("discount above 1/%s", e.data()) << engine << 9 << "1.5" << 0.0 << number;
        }
    }
    void productFiguresWithinWhatTheColumnsHold()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, refusal);
        db.writeConfig();
        addCategory(db.connection(), QStringLiteral("饮料"), QStringLiteral("001"));
        Module1 state(db.folder().path());
        MessageRecorder boxes(platform::ui::Yes);
        Form7 window(state, nullptr);
        window.StartAddProduct();
        child<QLineEdit>(&window, "Text1")->setText(QStringLiteral("可乐"));
        child<QLineEdit>(&window, "Text3")->setText(QStringLiteral("kl"));
        child<QLineEdit>(&window, "Text7")->setText(QStringLiteral("瓶"));
        // The other boxes are filled first, so a refusal can be blamed on this figure alone. The
        // text is set by code, so no keystroke or focus change has checked it before SaveProduct.
        child<QLineEdit>(&window, QStringLiteral("Text%1").arg(box).toLatin1().constData())->setText(typed);
        window.SaveProduct();
        if (!refusal.isEmpty()) {
            QCOMPARE(boxes.last().text, refusal);
            // A refused figure keeps the add open for correction, and nothing has been written.
            QCOMPARE(window.mode(), Form7::Mode::Add);
            QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM spzl")), 0);
            return;
        }
        QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        const QString column = box == 8 ? QStringLiteral("单价") : QStringLiteral("折扣率");
        // A column name cannot be a bound parameter, so it is joined into the text from two fixed
        // names. The table holds just the product added above, so no condition is needed.
        const double value = db.connection().query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM spzl")).value(0).toDouble();
        // Figures such as 0.9 have no exact binary form, hence a tolerance. It is still fine
        // enough to tell 0.005 from 0 or 0.01.
        QVERIFY2(qAbs(value - stored) < 1e-6, qPrintable(QString::number(value)));
    }

    // Names, codes, units and categories go into the yearly tables' varchar(50) columns.
    void catalogueTextsFitTheYearlyTables_data() { testsupport::addEngineRows(); }
    void catalogueTextsFitTheYearlyTables()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        addCategory(db.connection(), QStringLiteral("饮料"), QStringLiteral("001"));
        Module1 state(db.folder().path());
        MessageRecorder boxes(platform::ui::Yes);
        Form7 window(state, nullptr);
        for (const char *name : {"Text1", "Text2", "Text7"})
            QCOMPARE(child<QLineEdit>(&window, name)->maxLength(), 50);
        window.StartAddProduct();
        // Ten characters over the limit. QLineEdit cuts text set by code to its maxLength as well,
        // so the save succeeds with the first 50 characters.
        const QString sixty(60, u'名');
        child<QLineEdit>(&window, "Text1")->setText(sixty);
        child<QLineEdit>(&window, "Text3")->setText(QStringLiteral("kl"));
        child<QLineEdit>(&window, "Text7")->setText(QStringLiteral("瓶"));
        window.SaveProduct();
        QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        QCOMPARE(db.connection().query(QStringLiteral("SELECT 品名 FROM spzl")).value(0).toString(), sixty.left(50));
        // The column itself holds no more, whoever writes it.
        QVERIFY_THROWS_EXCEPTION(platform::db::Error,
                                 db.connection().execute(QStringLiteral("UPDATE spzl SET 单位 = ?"), {sixty}));
        Form6 categories(state, nullptr);
        QCOMPARE(child<QLineEdit>(&categories, "Text1")->maxLength(), 50);
    }

    void mainWindowCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("disablesMain");
        // The second column is the object name by which the opened window is found; the third
        // tells whether the main window is locked while it is open.
        QTest::newRow("categories") << int(CommandId::Categories) << "Form6" << true;
        QTest::newRow("products") << int(CommandId::Products) << "Form7" << true;
        QTest::newRow("stock-in") << int(CommandId::StockIn) << "Form8" << true;
        QTest::newRow("ledger") << int(CommandId::Ledger) << "Form9" << false;
        QTest::newRow("stock list") << int(CommandId::StockList) << "Form10" << false;
        QTest::newRow("top-up records") << int(CommandId::TopUpRecords) << "Form12" << false;
    }
    void mainWindowCommandsOpenTheirWindows()
    {
        QFETCH(int, command);
        QFETCH(QString, window);
        QFETCH(bool, disablesMain);
        // These rows carry no engine column, so the engine is named here.
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        Module1 state(db.folder().path());
        state.OperatorRights = 1;
        MessageRecorder boxes;
        Form4 main(state);
        main.show();
        // run() has to return while the new window is still open, since the checks below look at
        // it in that state.
        main.run(CommandId(command));
        QWidget *opened = nullptr;
        // run() hands back no pointer, so the window is searched for among the visible top-level
        // widgets by object name.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == window)
                opened = w;
        // If nothing opened, the last message box usually tells why, so its text becomes the
        // failure message.
        QVERIFY2(opened, qPrintable(boxes.count() ? boxes.last().text : QStringLiteral("no window")));
        QCOMPARE(main.isEnabled(), !disablesMain);
        // The one lease belongs to the opened window; the main window holds none, as the zero
        // after closing confirms.
        QCOMPARE(state.SharedConnection.leaseCount(), 1);
        // The pointer is not used after this call, so the test holds even if the window deletes
        // itself on closing. The lease must be back as soon as close() returns.
        opened->close();
        QVERIFY(main.isEnabled());
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
        QCOMPARE(boxes.count(), 0);
    }

    void aFailedLoadGivesEverythingBack()
    {
        testsupport::TempProgramFolder folder;
        common::setProgramFolder(folder.path());
        common::writeSetting(QStringLiteral("config"), QStringLiteral("服务器"), QStringLiteral("(local)"));
        // A database without the tables: the connection opens, the first query fails.
        common::writeSetting(QStringLiteral("config"), QStringLiteral("数据库名称"), QStringLiteral("empty"));
        {
            platform::db::Connection empty;
            // Opening with IfMissing creates the empty database. The block ends this connection
            // before the windows open theirs.
            empty.open(common::connectionTarget(common::readServerSettings()), platform::db::Connection::Create::IfMissing);
        }
        Module1 state(folder.path());
        QWidget mainWindow;
        // When a constructor throws, the destructor of that object does not run. The disabled main
        // window and the lease must be given back by the constructor itself or by members already
        // built.
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, Form6(state, &mainWindow));
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, Form7(state, &mainWindow));
        QVERIFY_THROWS_EXCEPTION(platform::db::Error, Form8(state, &mainWindow));
        QVERIFY(mainWindow.isEnabled());
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
        // The program folder is a process-wide setting, so it is reset before the temporary folder
        // goes away.
        common::setProgramFolder({});
    }

    void printedListCarriesItsHeadline()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        db.writeConfig();
        addCategory(db.connection(), QStringLiteral("饮料"), QStringLiteral("001"));
        addProduct(db.connection(), QStringLiteral("饮料"), QStringLiteral("可乐"), QStringLiteral("001"));
        Module1 state(db.folder().path());
        Form7 window(state, nullptr);
        // The printed table is expected to show 可乐, so its category is listed before printing.
        window.ShowCategoryProducts(window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"))->topLevelItem(0));
        platform::printer::RecordingSurface page;
        // Stands in for the preview window: the page is drawn onto a recording surface whose text
        // can be read back. The lambda holds references to locals of this test, so it must be
        // removed from the shared print job before they go out of scope.
        printJob().PreviewLauncher = [&](PrintJob &job) {
            PreviewPage fields;
            ShowPreviewPage(job, page, fields, 1, 1.0);
        };
        window.PrintProductList();
        printJob().PreviewLauncher = nullptr;
        const QString drawn = page.lines().join(QLatin1Char('\n'));
        QVERIFY2(drawn.contains(QStringLiteral("商品资料明细表")), qPrintable(drawn));
        QVERIFY(drawn.contains(QStringLiteral("可乐")));
        // Printing must not leave the product window pinned above the others.
        QVERIFY(!platform::ui::isTopmost(&window));
    }
};

// Supplies main() with a QApplication and runs the slots. Because the Q_OBJECT class is defined in
// a .cpp file, its generated moc code has to be included after it.
QTEST_MAIN(TestGoodsWindows)
#include "test_goods_windows.moc"
