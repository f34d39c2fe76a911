// Member passwords as the card windows of every deliverable store and check them.
#include <QTest>

#include "common/config_settings.h"
#include "common/member_password.h"
#include "common/password.h"
#include "common/program_folder.h"
#include "tests/support/temp_program_folder.h"

using namespace common;

// Exercises the functions that turn a typed member password into its stored form, compare a typed
// password with a stored one, and decide whether a member has a password of their own. Each test
// gets a new program folder, because the default password follows a setting and one test changes
// it. Hashes are made while the tests run, since the salt leaves no fixed text to list as
// expected.
class TestMemberPassword : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> folder;

private Q_SLOTS:
    void init()
    {
        folder = std::make_unique<testsupport::TempProgramFolder>();
        setProgramFolder(folder->path());
    }
    void cleanup() { setProgramFolder({}); }

    void ownPasswordsAreKeptAsHashes()
    {
        QCOMPARE(defaultMemberPassword(), QStringLiteral("529"));
        // The default comes back as it stands, not hashed, and a member holding it counts as
        // having no password of their own.
        QCOMPARE(storedMemberPassword(QStringLiteral("529")), QStringLiteral("529"));
        QVERIFY(!hasOwnMemberPassword(QStringLiteral("529")));

        const QString stored = storedMemberPassword(QStringLiteral("Ab 1"));
        QVERIFY(password::isHashed(stored));
        QVERIFY(!stored.contains(QStringLiteral("Ab 1")));
        QVERIFY(hasOwnMemberPassword(stored));
        QVERIFY(stored != storedMemberPassword(QStringLiteral("Ab 1")));  // salted
    }

    void comparisonIsExact_data()
    {
        QTest::addColumn<QString>("stored");  // as 密码 holds it; "#" + text: the hash of text
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("hash, same text") << "#Ab1" << "Ab1" << true;
        QTest::newRow("hash, other case") << "#Ab1" << "ab1" << false;
        QTest::newRow("hash, trailing blank missing") << "#Ab1 " << "Ab1" << false;
        QTest::newRow("hash, trailing blank typed") << "#Ab1 " << "Ab1 " << true;
        QTest::newRow("older text, same") << "0000" << "0000" << true;
        QTest::newRow("older text, trailing blank missing") << "0000 " << "0000" << false;
        QTest::newRow("older text, other case") << "abc" << "ABC" << false;
        QTest::newRow("hash typed as text") << "#1" << password::hash(QStringLiteral("1")) << false;
    }
    void comparisonIsExact()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        // "#Ab1 " becomes the hash of "Ab1 " with its blank kept; "0000 " has no mark and is
        // compared as plain text.
        if (stored.startsWith(u'#'))
            stored = password::hash(stored.mid(1));
        QCOMPARE(memberPasswordMatches(typed, stored), matches);
    }

    void defaultIsAnInstallationSetting()
    {
        QVERIFY(writeSetting(QStringLiteral("member"), QStringLiteral("default_password"), QStringLiteral("000")));
        QCOMPARE(defaultMemberPassword(), QStringLiteral("000"));
        QVERIFY(!hasOwnMemberPassword(QStringLiteral("000")));
        QVERIFY(hasOwnMemberPassword(QStringLiteral("529")));  // the old default is now a password
        // A salted hash never equals the default as text, so the default has to be recognised by
        // matching it against the hash.
        QVERIFY(!hasOwnMemberPassword(password::hash(QStringLiteral("000"))));
    }
};

// No widgets are created here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestMemberPassword)
#include "test_member_password.moc"
