// The supplier window of the supvane library and its class, on a real database, on both engines.
#include <QAction>
#include <QLineEdit>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "platform/ui/window_show.h"
#include "platform/ui/window_utilities.h"
#include "suppliers/library_state.h"
#include "suppliers/supplier_window.h"
#include "suppliers/supvane_class.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"

using supvane::Form1;
using testsupport::MessageRecorder;

namespace {

// Works the supplier window as a user would and, after each step, compares the message, the edit
// mode, the tree and the rows of gys. A test picks a node, presses a toolbar button by its
// caption, and 保存 then carries out the pending addition, change or deletion. Statements sent
// straight through the fixture's connection, as here, bypass the window: they prepare data and
// play the part of another counter. A LibraryState holds the connection the windows lease, so it
// is declared before them and outlives them.
void addSupplier(platform::db::Connection &db, const QString &code, const QString &name)
{
    db.execute(QStringLiteral("INSERT INTO gys (编号, 名称, 地址, 联系人, 联系电话, 传真) VALUES (?, ?, '', '', '123', '')"),
               {code, name});
}

// config.ini for the fixture's database, and its suppliers (code, name).
void prepare(testsupport::DbFixture &db, std::initializer_list<std::pair<const char *, const char *>> suppliers)
{
    // Has to happen before a window is built, because the constructor opens the database that
    // config.ini names and fills the tree from it.
    db.writeConfig();
    for (const auto &[code, name] : suppliers)
        addSupplier(db.connection(), QString::fromUtf8(code), QString::fromUtf8(name));
}

// The condition is pasted into the statement, so callers pass fixed SQL text and hand changing
// values over in params. "1 = 1" counts the whole table.
qint64 count(platform::db::Connection &db, const QString &where, const QVariantList &params = {})
{
    return db.query(QStringLiteral("SELECT count(*) FROM gys WHERE ") + where, params).value(0).toLongLong();
}

// Top-level nodes from top to bottom. A node reads as the code, three blanks and the name, as in
// "01   甲".
QStringList nodes(Form1 &window)
{
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

// Also makes the node the current one, as a click would, before the caller passes it to
// SelectSupplierNode. A text that is not in the tree ends the test program, so callers need no
// null check.
QTreeWidgetItem *node(Form1 &window, const QString &text)
{
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text) {
            tree->setCurrentItem(tree->topLevelItem(i));
            return tree->topLevelItem(i);
        }
    qFatal("no node %s", qPrintable(text));
}

// Gives null if the window has no line edit of that name.
QLineEdit *box(Form1 &window, const char *name) { return window.findChild<QLineEdit *>(QLatin1String(name)); }

// Finds the button by its caption, the same text that ButtonClick takes. An unknown caption ends
// the program, so a misspelt key cannot pass for a disabled button.
bool enabled(Form1 &window, const QString &key)
{
    for (QAction *a : window.findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions())
        if (a->text() == key)
            return a->isEnabled();
    qFatal("no button %s", qPrintable(key));
}

// 增加 修改 删除 保存, on or off.
QString buttons(Form1 &window)
{
    // One digit per button in that order: "1110" at rest, when an entry can be started, and "0001"
    // while one is pending and 保存 is the way on.
    QString states;
    for (const char16_t *key : {u"增加", u"修改", u"删除", u"保存"})
        states += enabled(window, QString::fromUtf16(key)) ? u'1' : u'0';
    return states;
}

// Fills the three boxes that must not be empty: code, name and telephone. The others, such as the
// address in Text2, keep what they hold.
void type(Form1 &window, const QString &code, const QString &name, const QString &phone)
{
    box(window, "Text9")->setText(code);
    box(window, "Text1")->setText(name);
    box(window, "Text4")->setText(phone);
}

} // namespace

// The tests with a _data slot run once per engine row. Each creates its own database through
// TILLORA_DB_FIXTURE, so no row sees another's suppliers.
class TestSupplierWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsRestingWithTheTree_data() { testsupport::addEngineRows(); }
    void loadsRestingWithTheTree()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        supvane::LibraryState state;
        MessageRecorder boxes;
        {
            // In a block of its own, so that this window has released its lease before the count
            // of 1 is checked below.
            Form1 empty(state);
            QVERIFY(nodes(empty).isEmpty());
            // With no supplier picked, changing and deleting both give the same hint and start
            // nothing. The count of 2 shows that each of them gave it.
            empty.ButtonClick(QStringLiteral("修改"));
            empty.ButtonClick(QStringLiteral("删除"));
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.last().text, QStringLiteral("请选择一位供应商"));
            QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
            QCOMPARE(boxes.last().style, int(platform::ui::Information));
            QCOMPARE(empty.EditMode(), int(Form1::Resting));
        }
        addSupplier(db.connection(), QStringLiteral("7"), QStringLiteral("甲"));
        // The apostrophe would break a statement that had the name pasted into it. The code's
        // length differs from the first one's, so it cannot be cut from the node at a fixed width.
        addSupplier(db.connection(), QStringLiteral("012"), QStringLiteral("O'Neil 商行"));
        Form1 window(state);
        QCOMPARE(state.SharedConnection.leaseCount(), 1);
        QVERIFY(platform::ui::isTopmost(&window));
        // The nodes stand in the order the suppliers were added; sorted as text, "012" would come
        // before "7".
        QCOMPARE(nodes(window), QStringList({"7   甲", "012   O'Neil 商行"}));
        QCOMPARE(buttons(window), QStringLiteral("1110"));
        QVERIFY(!box(window, "Text9")->isEnabled());
        // The title shows once, in Label5; the banner is a picture.
        int titles = 0;
        // The comparison adds 1 for each label that has the title.
        for (const QLabel *label : window.findChildren<QLabel *>())
            titles += label->text() == QStringLiteral("供应商资料");
        QCOMPARE(titles, 1);
        QVERIFY(!window.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());

        // A one-character code is found by its node; the boxes keep their enabled state.
        window.SelectSupplierNode(node(window, QStringLiteral("7   甲")));
        QCOMPARE(box(window, "Text1")->text(), QStringLiteral("甲"));
        QCOMPARE(box(window, "Text4")->text(), QStringLiteral("123"));
        // An id above 0 means a supplier is picked, and 0 means none.
        QVERIFY(window.SelectedSupplierId() > 0);
        QVERIFY(!box(window, "Text1")->isEnabled());
        window.SelectSupplierNode(node(window, QStringLiteral("012   O'Neil 商行")));
        QCOMPARE(box(window, "Text1")->text(), QStringLiteral("O'Neil 商行"));

        // A supplier deleted on another counter counts as none picked.
        db.connection().execute(QStringLiteral("DELETE FROM gys WHERE 编号 = '7'"));
        // The tree still has the old node. Picking it reads the database again and finds no such
        // row.
        window.SelectSupplierNode(node(window, QStringLiteral("7   甲")));
        QCOMPARE(window.SelectedSupplierId(), 0);

        window.ButtonClick(QStringLiteral("退出"));
        // 退出 gives the lease back at once, although the window object itself is still in scope.
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    // 服务器配置 named another database while the window was open, and a second supplier
    // window then loaded on that one: each saves where it loaded.
    void openWindowKeepsItsDatabase_data() { testsupport::addEngineRows(); }
    void openWindowKeepsItsDatabase()
    {
        TILLORA_DB_FIXTURE(db);
        prepare(db, {});
        platform::db::Connection other;
        // Opens other on a second database and returns the target that leads to it.
        const platform::db::Target otherTarget = db.newDatabase(QStringLiteral("b"), other);
        supvane::LibraryState state;
        MessageRecorder boxes;
        Form1 first(state);
        // Written between the two constructors, so first has loaded from the fixture's database
        // and second loads from the other one.
        db.writeConfig(otherTarget);
        Form1 second(state);
        // Both windows save after config.ini has changed. If saving read the file again, "01"
        // would end up in the other database.
        for (auto [window, code] : {std::pair{&first, "01"}, std::pair{&second, "02"}}) {
            window->ButtonClick(QStringLiteral("增加"));
            type(*window, QString::fromLatin1(code), QStringLiteral("甲"), QStringLiteral("123"));
            window->ButtonClick(QStringLiteral("保存"));
            QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        }
        QCOMPARE(count(db.connection(), QStringLiteral("编号 = '01'")), 1);
        // The total of 1 shows that the second window's supplier did not land here as well.
        QCOMPARE(count(db.connection(), QStringLiteral("1 = 1")), 1);
        QCOMPARE(count(other, QStringLiteral("编号 = '02'")), 1);
        QCOMPARE(count(other, QStringLiteral("1 = 1")), 1);
    }

    void adding_data() { testsupport::addEngineRows(); }
    void adding()
    {
        TILLORA_DB_FIXTURE(db);
        prepare(db, {{"01", "甲"}});
        supvane::LibraryState state;
        MessageRecorder boxes;
        Form1 window(state);
        // Picked first so that the boxes hold values, which 增加 then has to clear.
        window.SelectSupplierNode(node(window, QStringLiteral("01   甲")));
        window.ButtonClick(QStringLiteral("增加"));
        QCOMPARE(window.EditMode(), int(Form1::Adding));
        QCOMPARE(buttons(window), QStringLiteral("0001"));
        QVERIFY(box(window, "Text9")->isEnabled());
        QVERIFY(box(window, "Text1")->text().isEmpty());

        // The code with blanks around it is a duplicate; the window stays as typed.
        type(window, QStringLiteral(" 01"), QStringLiteral("乙"), QStringLiteral("456"));
        window.ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("编号不能重复，请重新输入不同的编号"));
        // Still adding, so the user can correct the code without typing the rest again.
        QCOMPARE(window.EditMode(), int(Form1::Adding));
        QCOMPARE(box(window, "Text1")->text(), QStringLiteral("乙"));

        // An empty telephone is reported and ends the entry without writing.
        type(window, QStringLiteral("02"), QStringLiteral("乙"), QStringLiteral("  "));
        // Blanks alone count as empty. Unlike the duplicate code, this ends the entry, which is
        // why 增加 is pressed again below.
        window.ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("编号、单位、电话！"));
        QCOMPARE(window.EditMode(), int(Form1::Resting));
        QCOMPARE(buttons(window), QStringLiteral("1110"));
        QCOMPARE(count(db.connection(), QStringLiteral("1 = 1")), 1);

        window.ButtonClick(QStringLiteral("增加"));
        type(window, QStringLiteral(" 02"), QStringLiteral(" 乙's 公司 "), QStringLiteral(" 456 "));
        box(window, "Text2")->setText(QStringLiteral(" 路 "));
        window.ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        // Each value went in with blanks around it and is stored without them, while the blank and
        // the apostrophe inside the name stay.
        QCOMPARE(count(db.connection(), QStringLiteral("编号 = '02' AND 名称 = ? AND 联系电话 = '456' AND 地址 = ?"),
                       {QStringLiteral("乙's 公司"), QStringLiteral("路")}),
                 1);
        QCOMPARE(nodes(window), QStringList({"01   甲", "02   乙's 公司"}));
        QVERIFY(!box(window, "Text9")->isEnabled());
        QCOMPARE(box(window, "Text9")->text(), QStringLiteral(" 02")); // the text stays visible

        // Two counters adding one code at once: the database takes only the first.
        try {
            // Sent past the window's own duplicate check, which cannot see a code that another
            // counter stores a moment later. The database's unique rule has to catch that case.
            addSupplier(db.connection(), QStringLiteral("02"), QStringLiteral("丙"));
            QFAIL("a second supplier with code 02 was stored");
        } catch (const platform::db::Error &e) {
            // One question for both engines, whose error codes for this differ.
            QVERIFY(e.isUniqueViolation());
        }
    }

    void changing_data() { testsupport::addEngineRows(); }
    void changing()
    {
        TILLORA_DB_FIXTURE(db);
        prepare(db, {{"01", "甲"}, {"02", "乙"}});
        supvane::LibraryState state;
        MessageRecorder boxes;
        Form1 window(state);
        window.SelectSupplierNode(node(window, QStringLiteral("02   乙")));
        window.ButtonClick(QStringLiteral("修改"));
        QCOMPARE(window.EditMode(), int(Form1::Changing));
        QCOMPARE(buttons(window), QStringLiteral("0001"));

        // The code of the other supplier, so the save has to be turned down and the mode kept for
        // another try.
        box(window, "Text9")->setText(QStringLiteral("01"));
        window.ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("供应商编号不能重复，请重新输入不同的编号"));
        QCOMPARE(window.EditMode(), int(Form1::Changing));

        // Keeping its own code is fine; the code is trimmed, the other values kept as typed.
        box(window, "Text9")->setText(QStringLiteral("02 "));
        box(window, "Text1")->setText(QStringLiteral(" 乙新 "));
        window.ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("修改成功"));
        // The name is stored with its blanks here, whereas an addition would have trimmed it to
        // 乙新.
        QCOMPARE(count(db.connection(), QStringLiteral("编号 = '02' AND 名称 = ?"), {QStringLiteral(" 乙新 ")}), 1);
        QCOMPARE(window.EditMode(), int(Form1::Resting));
        // The supplier stays picked after the save, so the next 修改 needs no new choice.
        QVERIFY(window.SelectedSupplierId() > 0);

        window.ButtonClick(QStringLiteral("修改"));
        // An empty name ends the change as an empty telephone ended the addition, and nothing is
        // written.
        box(window, "Text1")->clear();
        window.ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("单位编号、单位名称、联系电话不能为空！"));
        QCOMPARE(window.EditMode(), int(Form1::Resting));

        // The supplier was deleted on another counter: no success is claimed.
        window.ButtonClick(QStringLiteral("修改"));
        box(window, "Text1")->setText(QStringLiteral("乙"));
        // The row goes while the change is pending, so the save finds none to update. It has to
        // notice that and not report 修改成功.
        db.connection().execute(QStringLiteral("DELETE FROM gys WHERE 编号 = '02'"));
        window.ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("这条记录已被其他用户删除，修改没有保存。"));
        QCOMPARE(window.SelectedSupplierId(), 0);
        // The tree is read again after the failed save, so the deleted supplier disappears from
        // it.
        QCOMPARE(nodes(window), QStringList({"01   甲"}));
    }

    void deleting_data() { testsupport::addEngineRows(); }
    void deleting()
    {
        TILLORA_DB_FIXTURE(db);
        prepare(db, {{"01", "甲"}, {"02", "乙"}});
        supvane::LibraryState state;
        MessageRecorder boxes;
        {
            Form1 window(state);
            window.SelectSupplierNode(node(window, QStringLiteral("01   甲")));
            // The question is asked and answered inside ButtonClick, so the answer has to be set
            // beforehand.
            boxes.answerNext(platform::ui::No);
            window.ButtonClick(QStringLiteral("删除"));
            QCOMPARE(boxes.last().text, QStringLiteral("你真的确定删除这位供应商吗？"));
            // DefaultButton2 puts the focus on the second button, No, so a stray Return deletes
            // nothing.
            QCOMPARE(boxes.last().style, int(platform::ui::YesNo | platform::ui::DefaultButton2));
            QCOMPARE(window.EditMode(), int(Form1::Resting));
            QCOMPARE(nodes(window).size(), 2);

            // Yes only takes the node off the tree; closing instead of 保存 deletes nothing.
            boxes.answerNext(platform::ui::Yes);
            window.ButtonClick(QStringLiteral("删除"));
            QCOMPARE(window.EditMode(), int(Form1::Deleting));
            QCOMPARE(nodes(window), QStringList({"02   乙"}));
            QCOMPARE(buttons(window), QStringLiteral("0001"));
            QVERIFY(box(window, "Text1")->text().isEmpty());
            QVERIFY(!box(window, "Text1")->isEnabled());
            // Closing drops the pending deletion. Both rows are still counted after the block,
            // although the tree showed just one.
            window.close();
        }
        QCOMPARE(count(db.connection(), QStringLiteral("1 = 1")), 2);

        // The confirmed supplier is deleted, whatever node is picked before 保存.
        Form1 window(state);
        // The new window has read the table again, so the supplier taken off the first window's
        // tree is back.
        window.SelectSupplierNode(node(window, QStringLiteral("01   甲")));
        boxes.answerNext(platform::ui::Yes);
        window.ButtonClick(QStringLiteral("删除"));
        // The id to delete is fixed when the question is answered. If 保存 used the current choice
        // instead, it would delete 02.
        window.SelectSupplierNode(node(window, QStringLiteral("02   乙")));
        window.ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("删除成功"));
        QCOMPARE(count(db.connection(), QStringLiteral("编号 = '01'")), 0);
        QCOMPARE(count(db.connection(), QStringLiteral("编号 = '02'")), 1);
        // Nothing is picked after a deletion, even though 02 was chosen just before.
        QCOMPARE(window.SelectedSupplierId(), 0);
        QCOMPARE(nodes(window), QStringList({"02   乙"}));

        // Deleted on another counter between the question and 保存: said so, not a success.
        window.SelectSupplierNode(node(window, QStringLiteral("02   乙")));
        boxes.answerNext(platform::ui::Yes);
        window.ButtonClick(QStringLiteral("删除"));
        // The confirmed row is gone before 保存, so the delete finds nothing to remove. The window
        // still returns to rest with a fresh tree.
        db.connection().execute(QStringLiteral("DELETE FROM gys WHERE 编号 = '02'"));
        window.ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("这条记录已被其他用户删除。"));
        QCOMPARE(nodes(window), QStringList());
        QCOMPARE(buttons(window), QStringLiteral("1110"));
    }

    // The class as the main window uses it: a fresh instance per call, the window outliving it.
    void classShowsOneWindow()
    {
        TILLORA_DB_FIXTURE(db, platform::db::Engine::SQLite);
        // Class1 is given no state, so its window works on this process-wide instance and the
        // leases have to be counted there.
        platform::db::SharedConnection &connection = supvane::LibraryState::instance().SharedConnection;
        QString error;

        // A load failure comes back as the call's error and leaves no window and no lease.
        QVERIFY(!supvane::Class1().invoke(QStringLiteral("supvane"), true, &error));
        // invoke returns false here and also in the calls that succeed below, so error is what
        // tells a failure. This call fails because config.ini has not been written yet.
        QVERIFY(!error.isEmpty());
        QVERIFY(!platform::ui::openWindow<Form1>());
        QCOMPARE(connection.leaseCount(), 0);

        db.writeConfig();
        // Emptied so that the check at the end speaks for the later calls alone.
        error.clear();
        // With false as the second argument the call opens no window and still reports no error.
        QVERIFY(!supvane::Class1().invoke(QStringLiteral("supvane"), false, &error));
        QVERIFY(!platform::ui::openWindow<Form1>());
        QVERIFY(!supvane::Class1().invoke(QStringLiteral("supvane"), true, &error));
        Form1 *window = platform::ui::openWindow<Form1>();
        QVERIFY(window);
        // A second call while the window is open finds the same one again, so the lease count
        // stays at 1.
        QVERIFY(!supvane::Class1().invoke(QStringLiteral("supvane"), true, &error));
        QCOMPARE(platform::ui::openWindow<Form1>(), window);
        QVERIFY(error.isEmpty());
        QCOMPARE(connection.leaseCount(), 1);
        // The Class1 objects are long gone by now, so it is the window that holds the lease, and
        // closing it gives the lease back.
        window->close();
        QCOMPARE(connection.leaseCount(), 0);
    }
};

QTEST_MAIN(TestSupplierWindow)
#include "test_supplier_window.moc"
