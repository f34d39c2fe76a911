// The server settings window: what it shows, what it saves, and Enter closing without saving.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "common/program_state.h"
#include "platform/profile/profile_file.h"
#include "shell/server_settings_window.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_program_folder.h"

using namespace tillora;

// Drives a Form1 over a config.ini in a temporary folder and checks what the window shows and what
// ends up on disk. A test seeds the settings, builds the window, acts on its controls by object
// name and reads the keys back. Seeding has to come first, because the constructor fills the
// boxes. cmdLogin and save() write the values, while Return in a box and Escape close the window
// and leave the file as it was. The password differs: its box starts empty, and leaving it empty
// keeps the stored one.
class TestServerSettingsWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> folder_;
    // Declared after folder_ so that it is destroyed before the folder whose path it was given.
    std::unique_ptr<Module1> state_;

    // A key that was not written compares equal to QString(), which the tests below use to say
    // that nothing is stored.
    QString value(const char *key) { return common::readSetting(QStringLiteral("config"), QString::fromUtf8(key)); }
    void setValue(const char *key, const QString &text)
    {
        common::writeSetting(QStringLiteral("config"), QString::fromUtf8(key), text);
    }
    // findChild gives null for a name or type the window lacks, so renaming a box in the window
    // means changing the tests too.
    static QLineEdit *box(Form1 &w, const char *name) { return w.findChild<QLineEdit *>(QLatin1String(name)); }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init before each test and each data row, so no setting carries over. The
        // settings helpers take no path, which is why the program folder is set before any of them
        // runs.
        folder_ = std::make_unique<testsupport::TempProgramFolder>();
        common::setProgramFolder(folder_->path());
        state_ = std::make_unique<Module1>(folder_->path());
    }

    void showsStoredValuesUntrimmedButNotThePassword()
    {
        // 258 characters are stored and the first 255 are expected back. The different tail "xyz"
        // would show if the cut were made at the wrong end or not at all.
        const QString longServer = QString(255, QLatin1Char('s'));
        setValue("服务器", longServer + QStringLiteral("xyz"));
        setValue("用户名", QStringLiteral(" sa "));
        setValue("密码", QStringLiteral("secret"));
        setValue("数据库名称", QStringLiteral("库存数据"));
        Form1 window(*state_);
        QCOMPARE(window.windowTitle(), QStringLiteral("服务器配置"));
        QCOMPARE(box(window, "txtSQL")->text(), longServer);
        QCOMPARE(box(window, "txtUser")->text(), QStringLiteral(" sa "));
        QCOMPARE(box(window, "Text2")->text(), QStringLiteral("库存数据"));
        QCOMPARE(box(window, "txtPW")->text(), QString());
        QCOMPARE(box(window, "txtPW")->echoMode(), QLineEdit::Password);
    }

    void noConfigSectionGivesEmptyBoxes()
    {
        Form1 window(*state_);
        for (const char *name : {"txtSQL", "txtUser", "txtPW", "Text2"})
            QCOMPARE(box(window, name)->text(), QString());
    }

    void savesAsTypedAndKeepsAnUntouchedPassword()
    {
        setValue("密码", QStringLiteral("secret"));
        Form1 window(*state_);
        // The window is shown so that isVisible() being false after the click proves it closed;
        // one that was not shown would pass that check anyway.
        window.show();
        box(window, "txtSQL")->setText(QStringLiteral("  db.shop,5433 "));
        box(window, "txtUser")->setText(QStringLiteral(" cashier"));
        box(window, "Text2")->setText(QStringLiteral("qndata "));
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdLogin")), Qt::LeftButton);
        QCOMPARE(value("服务器"), QStringLiteral("  db.shop,5433 "));
        QCOMPARE(value("用户名"), QStringLiteral(" cashier"));
        QCOMPARE(value("数据库名称"), QStringLiteral("qndata "));
        // The password box was left empty here. Writing it like the other three would wipe
        // "secret".
        QCOMPARE(value("密码"), QStringLiteral("secret"));
        QVERIFY(!window.isVisible());
        // With the stage at 0 a save just stores the values. At stage 1 the same button also runs
        // the start-up again.
        QCOMPARE(state_->StartupStage, qint16(0));
    }

    void typedPasswordReplacesTheStoredOne()
    {
        setValue("密码", QStringLiteral("secret"));
        Form1 window(*state_);
        window.show();
        box(window, "txtPW")->setFocus();
        QTest::keyClicks(box(window, "txtPW"), QStringLiteral(" new pw "));
        // " new pw " is 8 characters with its three blanks, so 8 asterisks also show that no blank
        // was dropped while typing.
        QCOMPARE(box(window, "txtPW")->displayText(), QString(8, QLatin1Char('*')));
        window.save();
        QCOMPARE(value("密码"), QStringLiteral(" new pw "));
    }

    // The stored password is never shown; the box under it clears it, and only then.
    void storedPasswordIsClearedByItsBox()
    {
        setValue("密码", QStringLiteral("secret"));
        Form1 window(*state_);
        window.show();
        // The click positions below depend on the tick box's height, so the window has to be laid
        // out and on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *clear = window.findChild<QCheckBox *>(QStringLiteral("chkClearPW"));
        QVERIFY(clear && clear->isEnabled());
        QCOMPARE(clear->text(), QStringLiteral("清除已保存的密码"));
        // Text is typed first so that ticking the box has something to discard.
        QTest::keyClicks(box(window, "txtPW"), QStringLiteral("typed"));
        // A click without a position goes to the middle of the widget, which can lie beyond the
        // label of a wide check box and toggle nothing.
        QTest::mouseClick(clear, Qt::LeftButton, {}, QPoint(6, clear->height() / 2));  // on the tick box
        QVERIFY(clear->isChecked());
        QCOMPARE(box(window, "txtPW")->text(), QString());
        // The disabled box keeps a new password and the wish to clear the old one from being given
        // together.
        QVERIFY(!box(window, "txtPW")->isEnabled());
        // Changing the mind keeps the stored password.
        QTest::mouseClick(clear, Qt::LeftButton, {}, QPoint(6, clear->height() / 2));  // on the tick box
        QVERIFY(box(window, "txtPW")->isEnabled());
        // Ticking already dropped "typed", so this save meets an empty box and no tick, the case
        // that leaves the password alone.
        window.save();
        QCOMPARE(value("密码"), QStringLiteral("secret"));

        Form1 again(*state_);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        clear = again.findChild<QCheckBox *>(QStringLiteral("chkClearPW"));
        // The tick belongs to one window and is not remembered; otherwise the next save could
        // clear a password unasked.
        QVERIFY(!clear->isChecked());
        QTest::mouseClick(clear, Qt::LeftButton, {}, QPoint(6, clear->height() / 2));  // on the tick box
        QTest::mouseClick(again.findChild<QPushButton *>(QStringLiteral("cmdLogin")), Qt::LeftButton);
        QCOMPARE(value("密码"), QString());
        QVERIFY(!again.isVisible());

        // Nothing stored: nothing to clear.
        Form1 empty(*state_);
        QVERIFY(!empty.findChild<QCheckBox *>(QStringLiteral("chkClearPW"))->isEnabled());
    }

    void valueGbkCannotHoldWritesNothing()
    {
        // A known old value, so that a partial save can be told from none.
        setValue("服务器", QStringLiteral("(local)"));
        testsupport::MessageRecorder boxes;
        Form1 window(*state_);
        window.show();
        // This value is fine and the one in Text2 is not, as GBK has no Hangul. A save that
        // checked each value just before writing it could store "db.shop" and then fail, so the
        // checks have to be done before the first write.
        box(window, "txtSQL")->setText(QStringLiteral("db.shop"));
        box(window, "Text2")->setText(QStringLiteral("상점"));
        window.save();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("无法保存服务器配置：“数据库名”中有 config.ini 不能保存的字符，请改正后再保存。"));
        QCOMPARE(boxes.last().style, 16);
        // The window stays open so that the user can correct the text.
        QVERIFY(window.isVisible());
        QCOMPARE(value("服务器"), QStringLiteral("(local)"));  // none of the four was written
        QCOMPARE(value("数据库名称"), QString());
    }

    // A config.ini an editor wrote in UTF-8: its values show (the mark hides no section), and the
    // save writes the whole file back in UTF-8, never a GBK line among UTF-8 ones.
    void editorsUtf8FileStaysUtf8_data()
    {
        QTest::addColumn<QByteArray>("mark");
        // Without the mark, the encoding has to be recognised from the bytes of the text itself.
        QTest::newRow("without the mark") << QByteArray();
        QTest::newRow("with the mark") << QByteArrayLiteral("\xEF\xBB\xBF");
    }
    void editorsUtf8FileStaysUtf8()
    {
        QFETCH(QByteArray, mark);
        // The file closes when the lambda returns, so the bytes are on disk before the window
        // reads them.
        const auto writeFile = [](const QByteArray &bytes) {
            QFile f(common::configIniPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        writeFile(mark + QStringLiteral("[config]\n服务器=(local)\n数据库名称=门店\n[qjbzl]\n单位名称=东街便利店\n").toUtf8());
        Form1 window(*state_);
        window.show();
        QCOMPARE(box(window, "txtSQL")->text(), QStringLiteral("(local)"));
        QCOMPARE(box(window, "Text2")->text(), QStringLiteral("门店"));
        box(window, "txtUser")->setText(QStringLiteral("收银员"));
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdLogin")), Qt::LeftButton);
        QFile f(common::configIniPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The mark is kept if there was one, \n becomes \r\n, and 用户名 is added at the end of
        // [config], ahead of [qjbzl], whose content is unchanged. No 密码 line appears, since none
        // was stored or typed.
        QCOMPARE(f.readAll(), mark + QStringLiteral("[config]\r\n服务器=(local)\r\n数据库名称=门店\r\n用户名=收银员\r\n"
                                                    "[qjbzl]\r\n单位名称=东街便利店\r\n").toUtf8());
    }

    void escClosesWithoutSaving()
    {
        setValue("服务器", QStringLiteral("(local)"));
        Form1 window(*state_);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box(window, "txtSQL")->setText(QStringLiteral("other"));
        // The key is sent to the edited box, not to the window, as it would be with the cursor
        // there.
        QTest::keyClick(box(window, "txtSQL"), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(value("服务器"), QStringLiteral("(local)"));
    }

    void enterInABoxClosesWithoutSaving_data()
    {
        QTest::addColumn<QString>("boxName");
        // One row per box, because Return has to act the same wherever the cursor is.
        for (const char *name : {"txtSQL", "txtUser", "txtPW", "Text2"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void enterInABoxClosesWithoutSaving()
    {
        QFETCH(QString, boxName);
        setValue("服务器", QStringLiteral("(local)"));
        Form1 window(*state_);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit *edit = window.findChild<QLineEdit *>(boxName);
        edit->setFocus();
        // The typed x makes the box differ from what is stored. In the txtSQL and txtPW rows a
        // mistaken save would then change one of the two keys compared below.
        QTest::keyClicks(edit, QStringLiteral("x"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!window.isVisible());
        QCOMPARE(value("服务器"), QStringLiteral("(local)"));
        QCOMPARE(value("密码"), QString());
    }
};

// The test class is declared in a .cpp, so the moc file included after this line has to supply its
// meta-object code.
QTEST_MAIN(TestServerSettingsWindow)
#include "test_server_settings_window.moc"
