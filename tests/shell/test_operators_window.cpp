// The operator window on both engines: staged changes, its refusals and messages, operators of
// the same name, the last administrator, and what reaches qnuser.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/password.h"
#include "common/program_state.h"
#include "platform/db/error.h"
#include "platform/ui/window_utilities.h"
#include "shell/operator_accounts.h"
#include "shell/operators_window.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"

using namespace tillora;
using platform::db::Connection;
using testsupport::MessageRecorder;

namespace {

// The caption of the message boxes. The window itself is titled 操作员管理.
const QString kTitle = QStringLiteral("QuenloTillora");

// Returns the generated key, not the staff number, because selectedOperatorId answers with the
// key. Finding it again by staff number works because that number is unique.
qint64 addRow(Connection &c, int staffNumber, const QString &name, int rights)
{
    c.execute(QStringLiteral("INSERT INTO qnuser (usergh, userName, usermm, userqx) VALUES (?, ?, ?, ?)"),
              {staffNumber, name, QStringLiteral("pbkdf2_sha256$1$c2FsdA==$x"), rights});
    return c.query(QStringLiteral("SELECT userid FROM qnuser WHERE usergh = ?"), {staffNumber}).value(0).toLongLong();
}

// "staff number|name|rights" of every row, in key order.
QStringList rows(Connection &c)
{
    // Blanks in a name are kept, as in "8| 李四 |2", so a comparison also shows whether the window
    // trimmed it.
    QStringList out;
    platform::db::Recordset rs = c.query(QStringLiteral("SELECT usergh, userName, userqx FROM qnuser ORDER BY userid"));
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(0).toString() + QLatin1Char('|') + rs.value(1).toString() + QLatin1Char('|') + rs.value(2).toString();
    return out;
}

QString storedHash(Connection &c, int staffNumber)
{
    return c.query(QStringLiteral("SELECT usermm FROM qnuser WHERE usergh = ?"), {staffNumber}).value(0).toString();
}

// Holds bare pointers into the window, so it has to be made after the Form5 and not used once that
// is gone.
struct Controls {
    explicit Controls(Form5 &w)
        : tree(w.findChild<QTreeWidget *>(QStringLiteral("TreeView1"))),
          number(w.findChild<QLineEdit *>(QStringLiteral("Text1"))),
          name(w.findChild<QLineEdit *>(QStringLiteral("Text2"))),
          password(w.findChild<QLineEdit *>(QStringLiteral("Text3"))),
          rights(w.findChild<QComboBox *>(QStringLiteral("Combo1"))),
          add(w.findChild<QPushButton *>(QStringLiteral("Command1"))),
          modify(w.findChild<QPushButton *>(QStringLiteral("Command2"))),
          remove(w.findChild<QPushButton *>(QStringLiteral("Command3"))),
          save(w.findChild<QPushButton *>(QStringLiteral("Command4")))
    {
    }
    // What the tree shows, which may differ from rows(): a staged delete is missing here while its
    // row is still in the table.
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    }
    QTreeWidget *tree;
    QLineEdit *number, *name, *password;
    QComboBox *rights;
    QPushButton *add, *modify, *remove, *save;
};

} // namespace

// There is no init or cleanup: each test builds its fixture, state and window as local variables,
// and they go in the reverse order.
class TestOperatorsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stagedChangesAndTheirRefusals_data() { testsupport::addEngineRows(); }
    void stagedChangesAndTheirRefusals()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Connection &c = db.connection();
        addRow(c, 1, QStringLiteral("管理员"), 1);
        const qint64 clerk = addRow(c, 5, QStringLiteral("张三"), 2);
        // Same name as number 5 but other rights, so a lookup by name would fill in the wrong
        // rights as well as the wrong number.
        const qint64 namesake = addRow(c, 7, QStringLiteral("张三"), 1);
        Module1 state(db.folder().path());
        // Answers Yes to every question unless answerNext gives another answer for the next one.
        MessageRecorder boxes(platform::ui::Yes);
        Form5 window(state);
        Controls ui(window);

        QCOMPARE(window.windowTitle(), QStringLiteral("操作员管理"));
        QVERIFY(platform::ui::isTopmost(&window));
        // The window keeps its lease as long as it is open; the last check of this test sees it
        // returned.
        QCOMPARE(state.SharedConnection.leaseCount(), 1);
        QCOMPARE(ui.names(), (QStringList{QStringLiteral("管理员"), QStringLiteral("张三"), QStringLiteral("张三")}));
        QCOMPARE(ui.rights->count(), 2);
        QCOMPARE(ui.rights->itemText(0), QStringLiteral("系统管理员"));
        QCOMPARE(ui.rights->itemText(1), QStringLiteral("前台营业员"));
        QCOMPARE(ui.rights->currentIndex(), -1);
        // The fields are locked until an add or a modify is started, and a refused save locks them
        // again.
        QVERIFY(!ui.number->isEnabled() && !ui.save->isEnabled() && !ui.rights->isEnabled());
        QCOMPARE(ui.password->echoMode(), QLineEdit::Password);

        // Nothing selected: 修改 and 删除 only say so.
        window.StartModifyOperator();
        window.StageOperatorDelete();
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text, QStringLiteral("没有选择用户，请选择一个用户"));
        QCOMPARE(boxes.last().style, 64);
        QCOMPARE(boxes.last().title, kTitle);
        QCOMPARE(window.mode(), Form5::Mode::None);

        // Two operators of one name are told apart.
        window.OperatorTreeClick(ui.tree->topLevelItem(2));
        QCOMPARE(ui.number->text(), QStringLiteral("7"));
        QCOMPARE(window.selectedOperatorId(), namesake);
        // The list index is the rights value less 1: rights 1 gives index 0, and the clerk's
        // rights 2 below give index 1.
        QCOMPARE(ui.rights->currentIndex(), 0);
        window.OperatorTreeClick(ui.tree->topLevelItem(1));
        QCOMPARE(ui.number->text(), QStringLiteral("5"));
        QCOMPARE(window.selectedOperatorId(), clerk);
        QCOMPARE(ui.rights->currentIndex(), 1);
        // A stored password is never put into the box, so it stays empty after a click.
        QVERIFY(ui.password->text().isEmpty());

        // 增加 proposes the last staff number read plus 1 and keeps the rights shown.
        window.StartAddOperator();
        // The last row read has number 7, which gives 8, although the operator clicked is number
        // 5.
        QCOMPARE(ui.number->text(), QStringLiteral("8"));
        QCOMPARE(window.focusWidget(), ui.number);  // typing starts at once
        QVERIFY(ui.name->text().isEmpty() && ui.number->isEnabled() && ui.save->isEnabled() && ui.rights->isEnabled());
        // Only the number is filled in at this point, so the save has to be refused for the
        // missing name and password.
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("用户名、工号、密码不能为空！"));
        // A refusal ends the edit, so each new attempt in this test begins with StartAddOperator
        // or StartModifyOperator again.
        QVERIFY(!ui.number->isEnabled() && !ui.save->isEnabled());

        window.StartAddOperator();
        ui.name->setText(QStringLiteral(" 李四 "));
        ui.password->setText(QStringLiteral(" 秘密 "));
        // The blanks count as characters of the password: two signs and two blanks give four
        // stars.
        QCOMPARE(ui.password->displayText(), QStringLiteral("****"));
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("添加成功"));
        // The name is stored with its blanks, and rights 2 come from the clerk who was shown when
        // the add began.
        QCOMPARE(rows(c).last(), QStringLiteral("8| 李四 |2"));
        QVERIFY(common::password::verify(QStringLiteral(" 秘密 "), storedHash(c, 8)));
        QCOMPARE(ui.names().size(), 4);

        // The proposal is not moved on: the same number again is a duplicate, blanks or not.
        window.StartAddOperator();
        QCOMPARE(ui.number->text(), QStringLiteral("8"));
        ui.number->setText(QStringLiteral(" 8 "));
        ui.name->setText(QStringLiteral("王五"));
        ui.password->setText(QStringLiteral("x"));
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("工号不能重复，请重新输入不同的工号"));
        QVERIFY(!ui.number->isEnabled() && !ui.save->isEnabled());
        window.StartAddOperator();
        ui.number->setText(QStringLiteral("9a"));
        ui.name->setText(QStringLiteral("王五"));
        ui.password->setText(QStringLiteral("x"));
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("工号只能是整数，请重新输入"));
        // Three rows from the start and 李四: none of the refused saves has written anything.
        QCOMPARE(rows(c).size(), 4);

        // 修改 starts with an empty password; it keeps its own number but not another's.
        window.OperatorTreeClick(ui.tree->topLevelItem(1));
        window.StartModifyOperator();
        // Saving a change without typing a password is refused, so even a plain rename needs one.
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("用户名、工号、密码不能为空！"));
        window.StartModifyOperator();
        QCOMPARE(window.focusWidget(), ui.number);
        ui.name->setText(QStringLiteral("张三丰"));
        ui.password->setText(QStringLiteral("新密码"));
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("修改成功"));
        // Number 5 is not a duplicate of itself. The row keeps its place because rows() sorts by
        // key, not by name or number.
        QCOMPARE(rows(c)[1], QStringLiteral("5|张三丰|2"));
        QVERIFY(common::password::verify(QStringLiteral("新密码"), storedHash(c, 5)));
        QCOMPARE(ui.tree->topLevelItem(1)->text(0), QStringLiteral("张三丰"));
        // Needs no new click: the selection survives the save above.
        window.StartModifyOperator();
        ui.number->setText(QStringLiteral("1"));
        ui.password->setText(QStringLiteral("x"));
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("工号不能重复，请重新输入不同的工号"));
        QCOMPARE(rows(c)[1], QStringLiteral("5|张三丰|2"));

        // 删除 only takes the node away until 保存; a click meanwhile does not change whom.
        boxes.answerNext(platform::ui::No);
        window.StageOperatorDelete();
        QCOMPARE(boxes.last().text, QStringLiteral("你真的确定删除选定的用户吗？"));
        QCOMPARE(boxes.last().style, 4 + 256);  // 否 is the default: one Enter deletes nothing
        QCOMPARE(boxes.last().title, kTitle);
        // Answering No changes nothing, so the mode is still the one the refused modify left
        // behind.
        QCOMPARE(window.mode(), Form5::Mode::Modify);
        QCOMPARE(ui.names().size(), 4);
        window.StageOperatorDelete();
        QCOMPARE(window.mode(), Form5::Mode::Delete);
        QCOMPARE(ui.names(), (QStringList{QStringLiteral("管理员"), QStringLiteral("张三"), QStringLiteral(" 李四 ")}));
        QVERIFY(ui.number->text().isEmpty() && ui.name->text().isEmpty());
        // With a delete waiting, saving is the only command left open, so no other edit can be
        // started on top of it.
        QVERIFY(!ui.add->isEnabled() && !ui.modify->isEnabled() && !ui.remove->isEnabled() && ui.save->isEnabled());
        QCOMPARE(rows(c).size(), 4);
        window.OperatorTreeClick(ui.tree->topLevelItem(0));
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("用户删除成功"));
        // Number 5 is gone although 管理员 was clicked in between: the delete applies to the operator
        // chosen when it was staged.
        QCOMPARE(rows(c), (QStringList{QStringLiteral("1|管理员|1"), QStringLiteral("7|张三|1"), QStringLiteral("8| 李四 |2")}));
        // 0 means that no operator is selected.
        QCOMPARE(window.selectedOperatorId(), 0);
        QVERIFY(ui.add->isEnabled() && ui.modify->isEnabled() && ui.remove->isEnabled() && !ui.save->isEnabled());

        window.close();
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    // The login records the operator's name in config.ini, where the libraries read 30 bytes of
    // it: a name the file cannot hold, or a longer one, is refused at save, before anything is
    // written, so that a rename cannot lock the only administrator out or cut the name.
    void nameConfigIniCannotHoldIsRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString notStorable = QStringLiteral("用户名中有 config.ini 不能保存的字符，请改正后再保存。");
        // By this message a Chinese character counts as two of the 30 bytes and a letter as one.
        // 16 characters need 32 and 31 letters need 31, both too many, while 15 characters take
        // exactly 30.
        const QString tooLong = QStringLiteral("用户名太长：最多 15 个汉字或 30 个字母，请改正后再保存。");
        for (const QString &engine : testsupport::engineNames()) {
            QTest::newRow(qPrintable(u"add/" + engine)) << engine << false << QStringLiteral("Muñoz") << notStorable;
            QTest::newRow(qPrintable(u"rename the administrator/" + engine))
                << engine << true << QStringLiteral("管理员ß") << notStorable;
            // A line break is refused like a character that cannot be stored, since a setting
            // takes up one line of the file.
            QTest::newRow(qPrintable(u"line break/" + engine)) << engine << true << QStringLiteral("管理\n员") << notStorable;
            QTest::newRow(qPrintable(u"16 Chinese characters/" + engine))
                << engine << true << QStringLiteral("一二三四五六七八九十一二三四五六") << tooLong;
            QTest::newRow(qPrintable(u"31 letters/" + engine)) << engine << false << QString(31, u'a') << tooLong;
            // The longest name that still fits, the counterpart to the row with 16 characters. It
            // is the only case that ends in a save.
            QTest::newRow(qPrintable(u"15 Chinese characters fit/" + engine))
                << engine << true << QStringLiteral("一二三四五六七八九十一二三四五") << QStringLiteral("修改成功");
        }
    }
    void nameConfigIniCannotHoldIsRefused()
    {
        QFETCH(bool, modify);
        QFETCH(QString, name);
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Connection &c = db.connection();
        addRow(c, 1, QStringLiteral("管理员"), 1);
        // Taken before the window exists, to compare the whole table after the save.
        const QStringList before = rows(c);
        Module1 state(db.folder().path());
        MessageRecorder boxes;
        Form5 window(state);
        Controls ui(window);
        // Both ways into SaveOperator are covered, since a new name and a changed one have to pass
        // the same check.
        if (modify) {
            window.OperatorTreeClick(ui.tree->topLevelItem(0));
            window.StartModifyOperator();
        } else {
            window.StartAddOperator();
        }
        ui.name->setText(name);
        ui.password->setText(QStringLiteral("x"));
        window.SaveOperator();
        QCOMPARE(boxes.count(), 1);
        // Compares with the "message" column of the current row.
        QTEST(boxes.last().text, "message");
        QCOMPARE(boxes.last().style, 64);
        QCOMPARE(boxes.last().title, kTitle);
        // The message decides what else must hold: after 修改成功 the table and the tree have changed,
        // after a refusal both are as before, and an add leaves no extra node.
        const bool saved = boxes.last().text == QStringLiteral("修改成功");
        QCOMPARE(rows(c) == before, !saved);
        QCOMPARE(ui.names(), QStringList{saved ? name : QStringLiteral("管理员")});
    }

    // Neither a delete nor a change of rights may leave the database without an administrator.
    void lastAdministratorStays_data() { testsupport::addEngineRows(); }
    void lastAdministratorStays()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        Connection &c = db.connection();
        addRow(c, 1, QStringLiteral("管理员"), 1);
        addRow(c, 2, QStringLiteral("收银"), 2);
        Module1 state(db.folder().path());
        MessageRecorder boxes(platform::ui::Yes);
        Form5 window(state);
        Controls ui(window);

        // No rights chosen and no operator clicked: a front-desk clerk.
        window.StartAddOperator();
        // The last number read is 2, so 3 is proposed without any click in the tree.
        QCOMPARE(ui.number->text(), QStringLiteral("3"));
        ui.name->setText(QStringLiteral("新人"));
        ui.password->setText(QStringLiteral("x"));
        window.SaveOperator();
        QCOMPARE(rows(c).last(), QStringLiteral("3|新人|2"));

        window.OperatorTreeClick(ui.tree->topLevelItem(0));
        window.StartModifyOperator();
        // Index 1 stands for rights 2, which would leave no row with rights 1.
        ui.rights->setCurrentIndex(1);
        ui.password->setText(QStringLiteral("x"));
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("不能把最后一个系统管理员改为前台营业员！"));
        QCOMPARE(boxes.last().title, kTitle);
        QCOMPARE(rows(c).first(), QStringLiteral("1|管理员|1"));

        window.OperatorTreeClick(ui.tree->topLevelItem(0));
        // Staging is still allowed for the last administrator; the refusal comes only with the
        // save.
        window.StageOperatorDelete();
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("不能删除最后一个系统管理员！"));
        QCOMPARE(rows(c).size(), 3);
        // Staging had taken the node out of the tree, so the refused save has to put it back and
        // free the buttons again.
        QCOMPARE(ui.names().first(), QStringLiteral("管理员"));
        QVERIFY(ui.add->isEnabled() && ui.remove->isEnabled());

        // With a second administrator the first may go.
        window.OperatorTreeClick(ui.tree->topLevelItem(1));
        window.StartModifyOperator();
        // Makes 收银 an administrator. With two of them, deleting the first is accepted below.
        ui.rights->setCurrentIndex(0);
        ui.password->setText(QStringLiteral("x"));
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("修改成功"));
        window.OperatorTreeClick(ui.tree->topLevelItem(0));
        window.StageOperatorDelete();
        window.SaveOperator();
        QCOMPARE(boxes.last().text, QStringLiteral("用户删除成功"));
        // The remaining administrator is the promoted one, so the rule counts rights and is not
        // tied to a particular operator.
        QCOMPARE(rows(c), (QStringList{QStringLiteral("2|收银|1"), QStringLiteral("3|新人|2")}));
    }

    // The unique index holds when another counter saves the same number first.
    void staffNumbersAreUniqueInTheTable_data() { testsupport::addEngineRows(); }
    void staffNumbersAreUniqueInTheTable()
    {
        TILLORA_DB_FIXTURE(db);
        Connection &c = db.connection();
        addRow(c, 4, QStringLiteral("甲"), 1);
        try {
            // Goes straight to the table, past the window's own duplicate check, so only the index
            // can refuse it.
            addRow(c, 4, QStringLiteral("乙"), 2);
            QFAIL("a second row with staff number 4 was taken");
        } catch (const platform::db::Error &e) {
            // Asks for the kind of error instead of reading its text, so the same check serves
            // both engines.
            QVERIFY(e.isUniqueViolation());
        }
        // With no number to build on the proposal starts at 1; otherwise it is one more than the
        // number given.
        QCOMPARE(proposeStaffNumber(QString()), QStringLiteral("1"));
        QCOMPARE(proposeStaffNumber(QStringLiteral("41")), QStringLiteral("42"));
    }
};

QTEST_MAIN(TestOperatorsWindow)
#include "test_operators_window.moc"
