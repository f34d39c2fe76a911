// The member records window and the library's public class, on a real database (both engines)
// and the simulated card reader.
#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "common/card_reader_session.h"
#include "common/member_password.h"
#include "common/password.h"
#include "members/class1.h"
#include "members/member_data.h"
#include "members/member_password_dialog.h"
#include "members/member_records_window.h"
#include "members/points_window.h"
#include "members/top_up_window.h"
#include "platform/components/component_registry.h"
#include "platform/ui/list_view.h"
#include "platform/ui/window_utilities.h"
#include "tests/members/member_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/message_recorder.h"

using namespace mebrin;
using namespace testsupport;
using platform::rf::MifareCard;
using platform::ui::ListView;

namespace {

// Drives the member windows through the same command keys their buttons use and checks what
// follows in three places: the recorded message boxes, the window's mode and controls, and the
// tables. 增加, 修改, 删除 and 挂失 only put the window into a mode; 保存 carries it out, and several tests
// change the database between the two. A Library object holds the open windows, the shared
// connection and the reader session, so each test creates its own. Settings, members and the card
// on the reader have to be in place before the command that reads them.
bool buttonEnabled(QWidget *window, const char *key) { return child<QAction>(window, key)->isEnabled(); }

// 日期 holds the day as text in this form, so the tests compare it as a string.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// 会员管理 with its first member line picked, as a change or delete starts.
Form1 *showRecordsOnFirstMember(Library &state)
{
    // Needs at least one member in mebrin beforehand, since the first list line is taken without
    // asking whether there is one.
    Form1 *window = showMemberRecords(state);
    window->SelectMemberLine(child<ListView>(window, "ListView1")->topLevelItem(0));
    return window;
}

} // namespace

class TestMemberRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addWithTheProposals_data() { addEngineRows(); }
    void addWithTheProposals()
    {
        TILLORA_DB_FIXTURE(db);
        // The settings come before the window, because the window finds its database through them
        // and not through the db object.
        db.writeConfig();
        Library state;
        MessageRecorder boxes;
        Form1 *window = showMemberRecords(state);
        auto *list = child<ListView>(window, "ListView1");
        QCOMPARE(list->columnHeaderCount(), 9);
        QCOMPARE(list->columnHeaderText(3), QStringLiteral("会员卡号"));
        // Sized from the list as laid out in the window: 1/20 and 1/10 of its width.
        QVERIFY(list->widthTwips() > 12000);
        QCOMPARE(list->columnHeaderWidth(0) * 2, list->columnHeaderWidth(1));
        QVERIFY(!child<QLineEdit>(window, "Text1")->isEnabled());
        QVERIFY(buttonEnabled(window, "增加") && buttonEnabled(window, "充值") && !buttonEnabled(window, "保存")
                && !buttonEnabled(window, "发卡"));

        window->ButtonClick(QStringLiteral("增加"));
        QCOMPARE(window->EditMode(), Form1::Adding);
        QCOMPARE(window->focusWidget(), child<QLineEdit>(window, "Text5"));  // typing starts at once
        const QString number = child<QLineEdit>(window, "Text5")->text();
        QVERIFY2(number.size() >= 10 && number.size() <= 13, qPrintable(number));  // what a card keeps
        QVERIFY(!buttonEnabled(window, "增加") && buttonEnabled(window, "保存"));
        QVERIFY(child<QLineEdit>(window, "Text4")->isEnabled());
        // displayText() gives the masked form, one star for each character, so three stars stand
        // for the proposed 529.
        QCOMPARE(child<QLineEdit>(window, "Text4")->displayText(), QStringLiteral("***"));

        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("会员添加成功"));
        QCOMPARE(boxes.last().style, 64);
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        // Read over the fixture's own connection rather than the window's shared one, so the row
        // has to be really saved to be found here.
        auto row = db.connection().query(QStringLiteral("SELECT 日期, 姓名, 密码, 余额, 积分 FROM mebrin WHERE 卡号 = ?"), {number});
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.value(QStringLiteral("日期")).toString(), today());
        // No field was touched between 增加 and 保存, so Vip, 529 and the zeros below are values the
        // window supplies itself.
        QCOMPARE(row.value(QStringLiteral("姓名")).toString(), QStringLiteral("Vip"));
        QCOMPARE(row.value(QStringLiteral("密码")).toString(), QStringLiteral("529"));
        QCOMPARE(row.value(QStringLiteral("余额")).toDouble(), 0.0);
        QCOMPARE(row.value(QStringLiteral("积分")).toLongLong(), 0);
        QCOMPARE(list->listItemCount(), 1);
        QCOMPARE(list->cellText(0, 0), QStringLiteral("1"));
        QCOMPARE(list->cellText(0, 3), number);
        QCOMPARE(list->cellText(0, 7), QStringLiteral("0"));
        QCOMPARE(window->EditMode(), Form1::Resting);
        QVERIFY(buttonEnabled(window, "增加") && !buttonEnabled(window, "保存"));
        QVERIFY(!child<QLineEdit>(window, "Text1")->isEnabled());
    }

    // 服务器配置 named another database while 会员管理 was open, and another window of the
    // library then loaded on that one: 会员管理 saves where it loaded.
    void openWindowKeepsItsDatabase_data() { addEngineRows(); }
    void openWindowKeepsItsDatabase()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        platform::db::Connection other;
        const platform::db::Target otherTarget = db.newDatabase(QStringLiteral("b"), other);
        Library state;
        MessageRecorder boxes;
        Form1 *window = showMemberRecords(state);
        db.writeConfig(otherTarget);
        showGiftList(state);
        QCOMPARE(state.SharedConnection.leaseCount(), 2);

        window->ButtonClick(QStringLiteral("增加"));
        const QString number = child<QLineEdit>(window, "Text5")->text();
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("会员添加成功"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM mebrin WHERE 卡号 = ?"), {number}), 1);
        QCOMPARE(count(other, QStringLiteral("SELECT count(*) FROM mebrin")), 0);
    }

    void addRefusesNumbersThatCannotBeAMembersOwn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("memberNumber");  // stored in mebrin beforehand
        QTest::addColumn<QString>("lostNumber");    // stored in gs beforehand
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString taken = QStringLiteral("该会员卡号已经存在，请重新输入！");
        const QString length = QStringLiteral("会员卡号只能是数字，不能为空，也不能超过13位！");
        for (const QString &engine : engineNames()) {
            const QByteArray e = engine.toLatin1();
            QTest::addRow("a member's/%s", e.data()) << engine << "2024101" << "" << "2024101" << taken;
            // The stored number has a blank behind it and the typed one a blank in front. Both
            // have to be dropped for the comparison, or the same card number would be entered
            // twice.
            QTest::addRow("stored with a trailing blank/%s", e.data()) << engine << "2024101 " << "" << " 2024101" << taken;
            // Here mebrin is empty and only gs knows the number: a card reported lost keeps its
            // number taken.
            QTest::addRow("reported lost/%s", e.data()) << engine << "" << "2024101" << "2024101" << taken;
            QTest::addRow("blank/%s", e.data()) << engine << "" << "" << "   " << length;
            // Fourteen digits, one more than the 13 that fit on a card behind its three-character
            // prefix.
            QTest::addRow("longer than a card keeps/%s", e.data()) << engine << "" << "" << "20241215123456" << length;
            QTest::addRow("letters no card reads back/%s", e.data()) << engine << "" << "" << "2024A01" << length;
        }
    }
    void addRefusesNumbersThatCannotBeAMembersOwn()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, memberNumber);
        QFETCH(QString, lostNumber);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        db.writeConfig();
        if (!memberNumber.isEmpty())
            addMember(db.connection(), memberNumber);
        if (!lostNumber.isEmpty())
            db.connection().execute(QStringLiteral("INSERT INTO gs (日期, 卡号, 姓名) VALUES ('2024-01-01', ?, '李四')"), {lostNumber});
        Library state;
        MessageRecorder boxes;
        Form1 *window = showMemberRecords(state);
        window->ButtonClick(QStringLiteral("增加"));
        // Set after 增加, because that command fills the box with a proposed number and would
        // overwrite the text.
        child<QLineEdit>(window, "Text5")->setText(typed);
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, message);
        // The count is the one the setup left, 1 with a stored member and 0 without, so the
        // refused save added nothing.
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM mebrin")), memberNumber.isEmpty() ? 0 : 1);
        QCOMPARE(window->EditMode(), Form1::Adding);  // the typed values stay for a correction
        QVERIFY(buttonEnabled(window, "保存"));
    }

    void modifyReplacesThePasswordOnlyWhenOneIsTyped_data() { addEngineRows(); }
    void modifyReplacesThePasswordOnlyWhenOneIsTyped()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        addMember(db.connection(), QStringLiteral("2024101"), common::storedMemberPassword(QStringLiteral("8888")));
        Library state;
        MessageRecorder boxes;
        Form1 *window = showMemberRecords(state);
        auto *list = child<ListView>(window, "ListView1");
        auto *telephone = child<QLineEdit>(window, "Text3");
        auto *password = child<QLineEdit>(window, "Text4");
        // Takes the first row without a condition, which is enough as the table holds a single
        // member here.
        const auto storedPassword = [&] {
            return db.connection().query(QStringLiteral("SELECT 密码 FROM mebrin")).value(0).toString();
        };

        // Nothing picked yet: the commands that need a member do nothing.
        for (const char *key : {"修改", "删除", "挂失"})
            window->ButtonClick(QString::fromUtf8(key));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(window->EditMode(), Form1::Resting);
        QVERIFY(!telephone->isEnabled());

        window->SelectMemberLine(list->topLevelItem(0));
        // SelectedRow counts from 1 while topLevelItem counts from 0, which leaves 0 free to mean
        // that no member is picked.
        QCOMPARE(window->SelectedRow(), 1);
        QCOMPARE(child<QLineEdit>(window, "Text5")->text(), QStringLiteral("2024101"));
        QCOMPARE(telephone->text(), QStringLiteral("5551234"));
        QCOMPARE(password->text(), QStringLiteral("529"));  // the list carries no passwords
        QVERIFY(buttonEnabled(window, "修改") && buttonEnabled(window, "发卡") && buttonEnabled(window, "挂失"));

        window->ButtonClick(QStringLiteral("修改"));
        QCOMPARE(window->EditMode(), Form1::Modifying);
        QCOMPARE(window->focusWidget(), child<QLineEdit>(window, "Text5"));
        // The blanks around the number are there to be removed: the table is expected to hold only
        // the eleven digits.
        telephone->setText(QStringLiteral(" 13900001111 "));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("修改成功"));
        QCOMPARE(valueOf(db.connection(), QStringLiteral("SELECT 联系电话 FROM mebrin")).toString(), QStringLiteral("13900001111"));
        // The password box showed 529 during this save. Had the window stored what the box shows,
        // the member's 8888 would have been replaced by the default.
        QVERIFY(common::memberPasswordMatches(QStringLiteral("8888"), storedPassword()));

        window->SelectMemberLine(list->topLevelItem(0));
        window->ButtonClick(QStringLiteral("修改"));
        password->clear();
        // Key events take the path of real typing and make QLineEdit emit textEdited, which
        // setText does not do.
        QTest::keyClicks(password, QStringLiteral("4321"));
        window->ButtonClick(QStringLiteral("保存"));
        QVERIFY(common::password::isHashed(storedPassword()));  // never kept as typed
        QVERIFY(common::memberPasswordMatches(QStringLiteral("4321"), storedPassword()));
        QVERIFY(!common::memberPasswordMatches(QStringLiteral("8888"), storedPassword()));
    }

    void deleteNeedsAnEmptyBalanceOrNoPoints_data()
    {
        QTest::addColumn<QString>("engine");
        // A QVariant rather than a number, so that a row can also describe a member whose balance
        // has no value at all.
        QTest::addColumn<QVariant>("balance");
        QTest::addColumn<QVariant>("points");
        QTest::addColumn<bool>("allowed");
        for (const QString &engine : engineNames()) {
            const QByteArray e = engine.toLatin1();
            QTest::addRow("no balance/%s", e.data()) << engine << QVariant(0) << QVariant(120) << true;
            QTest::addRow("no points/%s", e.data()) << engine << QVariant(50) << QVariant(0) << true;
            // Deleting needs a 0 in at least one of the two columns. With 50 and 120 neither is 0,
            // so only the lost report remains.
            QTest::addRow("balance and points/%s", e.data()) << engine << QVariant(50) << QVariant(120) << false;
            // A missing balance does not count as 0, and 120 points are not 0 either, so neither
            // condition holds and the member stays.
            QTest::addRow("empty balance is not 0/%s", e.data()) << engine << QVariant() << QVariant(120) << false;
        }
    }
    void deleteNeedsAnEmptyBalanceOrNoPoints()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QVariant, balance);
        QFETCH(QVariant, points);
        QFETCH(bool, allowed);
        db.writeConfig();
        addMember(db.connection(), QStringLiteral("2024101"), QStringLiteral("529"), balance, points);
        Library state;
        MessageRecorder boxes;
        Form1 *window = showMemberRecords(state);
        auto *list = child<ListView>(window, "ListView1");
        window->SelectMemberLine(list->topLevelItem(0));

        window->ButtonClick(QStringLiteral("删除"));  // answered OK, not Yes
        // The question comes first in every row, even where the member turns out not to be
        // deletable; that is checked only after a Yes.
        QCOMPARE(boxes.last().text, QStringLiteral("你真的确定删除选定的会员吗？"));
        QCOMPARE(boxes.last().style, 4 + 256);  // 否 is the default: one Enter deletes nothing
        QCOMPARE(window->EditMode(), Form1::Resting);

        // The answer has to be queued before the click, because the box is answered while
        // ButtonClick is still running.
        boxes.answerNext(platform::ui::Yes);
        window->ButtonClick(QStringLiteral("删除"));
        if (!allowed) {
            QCOMPARE(boxes.last().text, QStringLiteral("该卡不能删除，只能挂失!"));
            QCOMPARE(window->EditMode(), Form1::Resting);
            QCOMPARE(list->listItemCount(), 1);
            // A refused row has entered no mode, so there is nothing for 保存 to carry out.
            return;
        }
        QCOMPARE(window->EditMode(), Form1::Deleting);
        // The line leaves the list at once while the row stays in the table, so list and table
        // differ until 保存.
        QCOMPARE(list->listItemCount(), 0);
        QVERIFY(!buttonEnabled(window, "增加") && buttonEnabled(window, "保存"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM mebrin")), 1);  // nothing before 保存
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("删除成功"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM mebrin")), 0);
    }

    void deleteIsDecidedWhenSaved_data() { addEngineRows(); }
    void deleteIsDecidedWhenSaved()
    {
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        // With a balance of 0 the 120 points do not prevent deletion. Once the balance is raised
        // to 50 below, neither value is 0 and the same member may no longer be deleted.
        addMember(db.connection(), QStringLiteral("2024101"), QStringLiteral("529"), 0, 120);
        Library state;
        // Every box is answered Yes, so the question of 删除 never stops these steps.
        MessageRecorder boxes(platform::ui::Yes);
        const auto prepareDelete = [&] {
            Form1 *window = showRecordsOnFirstMember(state);
            window->ButtonClick(QStringLiteral("删除"));
            return window;
        };

        // Closing without 保存 deletes nothing.
        Form1 *first = prepareDelete();
        QCOMPARE(first->EditMode(), Form1::Deleting);
        first->close();
        // The pointer in Library becomes empty only when the closed window is destroyed. Flushing
        // does that now, so that the second prepareDelete gets a new window and not the closed
        // one.
        flushClosedWindows();
        QVERIFY(!state.MemberRecords);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM mebrin")), 1);

        // A top-up at another counter between 删除 and 保存 keeps the member.
        Form1 *window = prepareDelete();
        QCOMPARE(window->EditMode(), Form1::Deleting);
        db.connection().execute(QStringLiteral("UPDATE mebrin SET 余额 = 50"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("该卡不能删除，只能挂失!"));
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM mebrin")), 1);
        // 删除 had already taken the line out of the list, so after the refusal the window has to
        // bring it back.
        QCOMPARE(child<ListView>(window, "ListView1")->listItemCount(), 1);
        QCOMPARE(window->EditMode(), Form1::Resting);
    }

    // The lost card's balance and points go with it, so that a replacement card can be given them.
    void reportLostMovesTheMemberToTheLostCards_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("points");
        for (const QString &engine : engineNames()) {
            QTest::newRow(qPrintable(QStringLiteral("balance and points/") + engine)) << engine << 30.5 << 40;
            // 0.1 has no exact binary form, so a rounding or text conversion on the way from
            // mebrin to gs would show here. QCOMPARE allows doubles only a tiny relative
            // difference.
            QTest::newRow(qPrintable(QStringLiteral("ten cents, no points/") + engine)) << engine << 0.1 << 0;
        }
    }
    void reportLostMovesTheMemberToTheLostCards()
    {
        QFETCH(double, balance);
        QFETCH(int, points);
        TILLORA_DB_FIXTURE(db);
        db.writeConfig();
        // Kept in a variable because hashing 8888 again would give another text through the salt,
        // and gs has to receive exactly this one.
        const QString password = common::storedMemberPassword(QStringLiteral("8888"));
        addMember(db.connection(), QStringLiteral("2024101"), password, balance, points);
        // A second member shows that only the picked one is moved and which line remains in the
        // list afterwards.
        addMember(db.connection(), QStringLiteral("2024102"), QStringLiteral("529"), 0, 0, QStringLiteral("王五"));
        Library state;
        MessageRecorder boxes(platform::ui::Yes);
        Form1 *window = showMemberRecords(state);
        auto *list = child<ListView>(window, "ListView1");
        window->SelectMemberLine(list->topLevelItem(0));
        window->ButtonClick(QStringLiteral("挂失"));
        QCOMPARE(boxes.last().text, QStringLiteral("你真的确定挂失选定的会员吗？"));
        QCOMPARE(boxes.last().style, 4 + 256);  // 否 is the default: one Enter deletes nothing
        QCOMPARE(window->EditMode(), Form1::ReportingLost);
        // Unlike 删除, 挂失 leaves the line in the list until the report is saved.
        QCOMPARE(list->listItemCount(), 1);
        QVERIFY(!buttonEnabled(window, "挂失") && !buttonEnabled(window, "增加") && buttonEnabled(window, "保存"));

        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, QStringLiteral("会员卡挂失成功，可重新补发会员卡！"));
        auto lost = db.connection().query(QStringLiteral("SELECT 日期, 卡号, 姓名, 联系电话, 密码, 身份证号, 余额, 积分 FROM gs"));
        QCOMPARE(lost.recordCount(), 1);
        QCOMPARE(lost.value(QStringLiteral("余额")).toDouble(), balance);
        QCOMPARE(lost.value(QStringLiteral("积分")).toLongLong(), points);
        QCOMPARE(lost.value(QStringLiteral("日期")).toString(), today());
        QCOMPARE(lost.value(QStringLiteral("卡号")).toString(), QStringLiteral("2024101"));
        // The name and the identity number were not passed to addMember above; they are the values
        // the fixture gives a member by default.
        QCOMPARE(lost.value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
        QCOMPARE(lost.value(QStringLiteral("身份证号")).toString(), QStringLiteral("110101"));
        QCOMPARE(lost.value(QStringLiteral("密码")).toString(), password);
        // The member is moved, not copied: a row left in mebrin would give the same balance twice.
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM mebrin WHERE 卡号 = '2024101'")), 0);
        QCOMPARE(list->listItemCount(), 1);
        QCOMPARE(list->cellText(0, 2), QStringLiteral("王五"));
        // The picked member is gone, so the selection has to go too; otherwise the next command
        // would act on a line that now belongs to 王五.
        QCOMPARE(window->SelectedRow(), 0);
    }

    // A save the database refuses says so, keeps the mode for another try, and leaves the tables
    // as they were.
    void refusedSaveIsReported_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mode");
        for (const QString &engine : engineNames())
            for (const char *mode : {"add", "modify", "report lost"})
                QTest::addRow("%s/%s", mode, engine.toLatin1().data()) << engine << QString::fromLatin1(mode);
    }
    void refusedSaveIsReported()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, mode);
        db.writeConfig();
        addMember(db.connection(), QStringLiteral("2024101"));
        Library state;
        MessageRecorder boxes(platform::ui::Yes);
        Form1 *window = showRecordsOnFirstMember(state);
        if (mode == u"add") {
            // The mode is entered first and the table damaged afterwards in all three branches, so
            // that the failure meets the save and not the preparation.
            window->ButtonClick(QStringLiteral("增加"));
            // Adding a member also looks in gs for lost numbers, so without that table the save
            // fails although mebrin itself is intact.
            db.connection().execute(QStringLiteral("DROP TABLE gs"));
        } else if (mode == u"modify") {
            window->ButtonClick(QStringLiteral("修改"));
            child<QLineEdit>(window, "Text1")->setText(QStringLiteral("李四"));
            // Renaming this one column makes a statement that names it fail, while 卡号 and 姓名 stay
            // readable for the check at the end.
            db.connection().execute(QStringLiteral("ALTER TABLE mebrin RENAME COLUMN 身份证号 TO sfzh"));
        } else {
            window->ButtonClick(QStringLiteral("挂失"));
            // The report writes to gs and removes from mebrin. With gs missing, the removal must
            // not take effect alone, or the member would be in neither table.
            db.connection().execute(QStringLiteral("DROP TABLE gs"));
        }
        // Both values are taken after the setup, because the question of 挂失 has already been
        // recorded by then. The save has to add exactly one box to that number.
        const qint16 before = window->EditMode();
        const int shown = boxes.count();
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.count(), shown + 1);
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("数据库错误")));
        QCOMPARE(boxes.last().style, int(platform::ui::Critical));
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        QCOMPARE(window->EditMode(), before);
        QVERIFY(buttonEnabled(window, "保存"));
        auto members = db.connection().query(QStringLiteral("SELECT 卡号, 姓名 FROM mebrin"));
        QCOMPARE(members.recordCount(), 1);
        // The name is still 张三 in each row: 李四 was not written by the failed change, and the
        // failed add and lost report left the member in place.
        QCOMPARE(members.value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    }

    // Another desk at the same moment: its add of the number not yet committed, or its lost
    // report of the member already done. Either way this desk gets the window's own message.
    void otherDeskGotThereFirst_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("lost");
        for (const QString &engine : engineNames()) {
            QTest::addRow("add/%s", qPrintable(engine)) << engine << false;
            QTest::addRow("lost report/%s", qPrintable(engine)) << engine << true;
        }
    }
    void otherDeskGotThereFirst()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(bool, lost);
        db.writeConfig();
        const QString card = QStringLiteral("2024101");
        if (lost)
            addMember(db.connection(), card, QStringLiteral("529"), 30, 40);
        Library state;
        MessageRecorder boxes(platform::ui::Yes);
        Form1 *window = showMemberRecords(state);
        if (lost) {
            window->SelectMemberLine(child<ListView>(window, "ListView1")->topLevelItem(0));
            window->ButtonClick(QStringLiteral("挂失"));
        } else {
            window->ButtonClick(QStringLiteral("增加"));
            child<QLineEdit>(window, "Text5")->setText(card);
        }
        // The callback captures the test's variables by reference, so they have to stay alive
        // until finish() has been called.
        OtherCounterWrite other(db.target(), [&](platform::db::Connection &desk) {
            // The comparison with Added binds tighter than the conditional and so belongs to the
            // add alone; reportCardLost already returns a bool.
            const bool done = lost ? reportCardLost(desk, card)
                                   : addMember(desk, NewMember{today(), card, QStringLiteral("Vip"), {}, {}, QStringLiteral("529"), {}})
                    == MemberAdd::Added;
            // An exception is how a refusal reaches finish(). Without it the test could go on
            // although the other desk had written nothing.
            if (!done)
                throw platform::db::Error(platform::db::Error::StatementFailed, QStringLiteral("the other desk was refused"));
        });
        window->ButtonClick(QStringLiteral("保存"));
        // Collected before the tables are checked, since the counts below mean something only if
        // the other desk's write went through.
        const QString otherFailure = other.finish();
        QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
        QCOMPARE(boxes.last().text, lost ? kMemberGone : QStringLiteral("该会员卡号已经存在，请重新输入！"));
        // Exactly one of the two writes counts. A lost report leaves one row in gs and none in
        // mebrin, and an add leaves one member, not two with the same number.
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM gs")), lost ? 1 : 0);
        QCOMPARE(count(db.connection(), QStringLiteral("SELECT count(*) FROM mebrin")), lost ? 0 : 1);
    }

    // The member deleted at another counter before 保存: 修改 and 删除 say so, not a success.
    void memberDeletedElsewhereIsReported_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("command");
        for (const QString &engine : engineNames())
            for (const char *command : {"修改", "删除"})
                QTest::addRow("%s/%s", command, qPrintable(engine)) << engine << QString::fromUtf8(command);
    }
    void memberDeletedElsewhereIsReported()
    {
        TILLORA_DB_FIXTURE(db);
        QFETCH(QString, command);
        db.writeConfig();
        addMember(db.connection(), QStringLiteral("2024101"));
        Library state;
        MessageRecorder boxes(platform::ui::Yes);
        Form1 *window = showRecordsOnFirstMember(state);
        window->ButtonClick(command);
        // Removed after the mode was entered, so the window still holds a member that the table no
        // longer has when 保存 runs.
        db.connection().execute(QStringLiteral("DELETE FROM mebrin"));
        window->ButtonClick(QStringLiteral("保存"));
        QCOMPARE(boxes.last().text, kMemberGone);
        QCOMPARE(window->EditMode(), Form1::Resting);
        // After 修改 the list still showed the member, so an empty list means that the window read
        // the table again.
        QCOMPARE(child<ListView>(window, "ListView1")->listItemCount(), 0);
    }

    // The card commands: issue writes the box's number to a card of this installation once.
    void cardCommands()
    {
        DbFixture db(QStringLiteral("sqlite"));
        db.writeConfig();
        // The card commands take their key from this identifier and do nothing without it, so it
        // has to be stored first.
        addCardIdentifier(db.connection());
        Library state;
        MessageRecorder boxes;
        Form1 *window = showMemberRecords(state);
        auto *number = child<QLineEdit>(window, "Text5");
        const MifareCard initialised = memberCard(QString(), 0x5A5A0002);
        platform::rf::SimulatedReader &reader = readerWith(MifareCard::factoryNew(0x5A5A0001));
        // Gives an empty text when no box has appeared, so a missing message fails the comparison
        // instead of reading a last box that does not exist.
        const auto lastMessage = [&] { return boxes.count() ? boxes.last().text : QString(); };

        number->setText(QStringLiteral("2024121512345"));
        window->ButtonClick(QStringLiteral("发卡"));
        QCOMPARE(lastMessage(), QStringLiteral("发卡失败！"));  // a new card still has its transport key
        window->ButtonClick(QStringLiteral("初始化"));
        QCOMPARE(lastMessage(), QStringLiteral("初始化成功！"));
        QCOMPARE(boxes.last().title, QStringLiteral("QuenloTillora"));
        // Initialising works only once: the first run has replaced the transport key it relies on.
        window->ButtonClick(QStringLiteral("初始化"));
        QCOMPARE(lastMessage(), QStringLiteral("初始化失败！"));
        window->ButtonClick(QStringLiteral("发卡"));
        QCOMPARE(lastMessage(), QStringLiteral("发卡成功！"));
        // A block holds 16 bytes: "000" and the 13 digits of the number fill it exactly, which is
        // why a card number may not be longer.
        QCOMPARE(reader.card()->block(20), QByteArray("0002024121512345"));
        number->setText(QStringLiteral("99"));
        window->ButtonClick(QStringLiteral("发卡"));
        QCOMPARE(lastMessage(), QStringLiteral("此卡已经发行，不能重复发卡！"));
        // The box holds 99 now, so an unchanged block proves that the refused issue wrote nothing
        // to the card.
        QCOMPARE(reader.card()->block(20), QByteArray("0002024121512345"));
        QVERIFY(state.ReaderSession.ReaderHandle() >= 0);  // issue and initialise leave it open

        // An empty box issues "000" and blanks.
        reader.presentCard(initialised);
        number->clear();
        window->ButtonClick(QStringLiteral("发卡"));
        QCOMPARE(lastMessage(), QStringLiteral("发卡成功！"));
        // With no number the 13 places behind "000" are filled with blanks, so that the block
        // still has its 16 bytes.
        QCOMPARE(reader.card()->block(20), QByteArray("000             "));

        window->close();
        // -1 means that no reader is open. Closing the window has to release both the reader and
        // its lease on the database connection.
        QCOMPARE(state.ReaderSession.ReaderHandle(), -1);
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    void cardCommandsNeedACardKey_data()
    {
        QTest::addColumn<QString>("identifier");  // empty: bz has no row
        QTest::newRow("letters beyond F") << "GH";
        QTest::newRow("three digits") << "123";
        QTest::newRow("bz without a row") << "";
    }
    void cardCommandsNeedACardKey()
    {
        QFETCH(QString, identifier);
        DbFixture db(QStringLiteral("sqlite"));
        db.writeConfig();
        if (!identifier.isEmpty())
            addCardIdentifier(db.connection(), identifier);
        addMember(db.connection(), QStringLiteral("2024101"));
        Library state;
        MessageRecorder boxes;
        Form1 *window = showMemberRecords(state);
        // The member, the card and the number in the box all fit together, so the unusable
        // identifier is the one reason left for the commands to do nothing.
        platform::rf::SimulatedReader &reader = readerWith(memberCard(QStringLiteral("2024101")));
        child<QLineEdit>(window, "Text5")->setText(QStringLiteral("2024101"));
        for (const char *key : {"发卡", "初始化", "充值"})
            window->ButtonClick(QString::fromUtf8(key));
        QCOMPARE(boxes.count(), 0);
        // An empty trace means that the key is checked before the reader is used at all, not after
        // a failed attempt on the card.
        QVERIFY(reader.trace().isEmpty());
        QVERIFY(!state.TopUp && !state.PasswordDialog);
    }

    void topUpAsksForAMembersOwnPassword_data()
    {
        QTest::addColumn<QString>("stored");  // the member's 密码; empty: the card has no member
        QTest::addColumn<bool>("asks");
        QTest::newRow("default password") << "529" << false;
        QTest::newRow("own password") << common::password::hash(QStringLiteral("0000")) << true;
        QTest::newRow("own password of an older database") << "0000" << true;
        QTest::newRow("default with a blank is a password") << "529 " << true;
        QTest::newRow("no member") << "" << false;
    }
    void topUpAsksForAMembersOwnPassword()
    {
        QFETCH(QString, stored);
        QFETCH(bool, asks);
        DbFixture db(QStringLiteral("sqlite"));
        db.writeConfig();
        addCardIdentifier(db.connection());
        // Without this row the card carries a number that mebrin does not know, and 充值 is then
        // expected to open nothing and say nothing.
        if (!stored.isEmpty())
            addMember(db.connection(), QStringLiteral("2024101"), stored, 50);
        Library state;
        MessageRecorder boxes;
        Form1 *window = showMemberRecords(state);
        // The card has to lie on the reader before the click, because 充值 finds the member by the
        // number on it.
        readerWith(memberCard(QStringLiteral("2024101")));
        window->ButtonClick(QStringLiteral("充值"));
        if (stored.isEmpty()) {
            QVERIFY(!state.TopUp && !state.PasswordDialog);
            QCOMPARE(boxes.count(), 0);
            return;
        }
        // The password is kept just as the table holds it, hash or trailing blank included; "529 "
        // would otherwise pass for the default.
        QCOMPARE(window->MemberPasswordRead(), stored);
        // Exactly one of the two windows opens: the password dialog for a member's own password,
        // the top-up window for the default.
        QCOMPARE(bool(state.PasswordDialog), asks);
        QCOMPARE(bool(state.TopUp), !asks);
        if (asks) {
            QCOMPARE(state.PasswordPurpose, qint16(LibraryState::TopUpPurpose));
            QVERIFY(state.PasswordDialog->isVisible());
            QVERIFY(window->isEnabled());  // the dialog is modeless
            return;
        }
        QVERIFY(state.TopUp->memberLoaded());
        // The records window is locked while the top-up window is open, and closing that one has
        // to unlock it again.
        QVERIFY(!window->isEnabled());
        state.TopUp->close();
        QVERIFY(window->isEnabled());
        QCOMPARE(state.ReaderSession.ReaderHandle(), -1);
    }

    void class1ShowsTheWindowsOnTrueOnly()
    {
        DbFixture db(QStringLiteral("sqlite"));
        db.writeConfig();
        Library state;
        Class1 library(state);
        QString error;
        QCOMPARE(library.invoke(QStringLiteral("mebrin"), false, &error), false);
        QCOMPARE(library.invoke(QStringLiteral("jfgl"), false, &error), false);
        QVERIFY(!state.MemberRecords && !state.Points);

        // The result is false even when the window opens, so success has to be read from the empty
        // error text and the window itself.
        QCOMPARE(library.invoke(QStringLiteral("mebrin"), true, &error), false);
        QVERIFY(error.isEmpty());
        QVERIFY(state.MemberRecords && state.MemberRecords->isVisible());
        QCOMPARE(state.MemberRecords->windowTitle(), QStringLiteral("会员管理"));
        QVERIFY(!platform::ui::isTopmost(state.MemberRecords));
        Form1 *first = state.MemberRecords;
        // Adding is a mode that a newly loaded window does not have, so a reload by the next call
        // would be noticed.
        first->ButtonClick(QStringLiteral("增加"));
        // A second Class1 on the same state finds the window already open, because the windows
        // belong to the state and not to the object that showed them.
        QCOMPARE(Class1(state).invoke(QStringLiteral("mebrin"), true, &error), false);
        QCOMPARE(state.MemberRecords.data(), first);  // an open window keeps its state
        QCOMPARE(first->EditMode(), Form1::Adding);

        QCOMPARE(library.invoke(QStringLiteral("jfgl"), true, &error), false);
        QVERIFY(state.Points && state.Points->isVisible());
        // Each of the two open windows holds one lease on the shared connection, and the
        // connection closes when the last lease is returned.
        QCOMPARE(state.SharedConnection.leaseCount(), 2);
        first->close();
        state.Points->close();
        flushClosedWindows();
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
        QVERIFY(!state.SharedConnection.isOpen());
    }

    void class1ReportsALoadFailure()
    {
        DbFixture db(QStringLiteral("sqlite"));
        db.writeConfig();
        // Written after writeConfig, which sets up a working database; this replaces only the
        // name, so that loading the window fails.
        common::writeSetting(QStringLiteral("config"), QStringLiteral("数据库名称"), QStringLiteral("nothere"));
        Library state;
        QString error;
        QCOMPARE(Class1(state).invoke(QStringLiteral("mebrin"), true, &error), false);
        QVERIFY(!error.isEmpty());
        QVERIFY(!state.MemberRecords);
        // A failed load must give back the lease it took, or the connection would stay in use with
        // no window to release it.
        QCOMPARE(state.SharedConnection.leaseCount(), 0);
    }

    void pluginCreatesClass1ByItsIdentifier()
    {
        platform::components::Registry registry(QStringLiteral(MEBRIN_PLUGIN_DIR));
        auto created = registry.create(QStringLiteral("{ff44b9d0-f1c1-4c13-875d-89a8e7d63f14}"));
        // When creation fails, the registry's own error text is printed as the reason, and the
        // calls below are not reached with a null object.
        QVERIFY2(created.object, qPrintable(created.error));
        QString error;
        // False shows no window, so the call proves that the names are known without needing
        // settings or a database.
        QCOMPARE(created.object->invoke(QStringLiteral("mebrin"), false, &error), false);
        QCOMPARE(created.object->invoke(QStringLiteral("jfgl"), false, &error), false);
        QVERIFY(error.isEmpty());
    }
};

// The windows are widgets, so these tests need the full QApplication that this macro creates.
QTEST_MAIN(TestMemberRecords)
#include "test_member_records.moc"
