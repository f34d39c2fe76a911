// Operator passwords as salted one-way hashes.
#include <QTest>

#include "common/password.h"

// hashVerifies works on hashes made on the spot; the other two tests read fixed stored texts from
// their data functions, so a change of the text format or key derivation shows even if hash and
// verify still agree with each other.
class tst_Password : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hashVerifies();
    void hashesStoredEarlierVerify_data();
    void hashesStoredEarlierVerify();
    void storedTextThatIsNoHash_data();
    void storedTextThatIsNoHash();
};

void tst_Password::hashVerifies()
{
    const QString a = common::password::hash(QStringLiteral(" 密码 "));
    const QString b = common::password::hash(QStringLiteral(" 密码 "));
    QVERIFY(a.startsWith(QLatin1String("pbkdf2_sha256$")));
    QVERIFY(a != b);  // salted
    QVERIFY(!a.contains(QStringLiteral("密码")));
    QVERIFY(common::password::isHashed(a));
    QVERIFY(common::password::verify(QStringLiteral(" 密码 "), a));
    QVERIFY(common::password::verify(QStringLiteral(" 密码 "), b));
    QVERIFY(!common::password::verify(QStringLiteral("密码"), a));  // blanks belong to the password
    // A null password has to be refused too, not taken as nothing to check.
    QVERIFY(!common::password::verify(QString(), a));
}

// PBKDF2-HMAC-SHA256 keys of the published test vectors and one of a stored login, as hashes
// written before keep verifying whatever computes them now.
void tst_Password::hashesStoredEarlierVerify_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored");
    QTest::newRow("1 iteration") << "password" << "pbkdf2_sha256$1$c2FsdA==$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs=";
    QTest::newRow("4096 iterations") << "password"
                                     << "pbkdf2_sha256$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=";
    // Blanks and non-ASCII letters make this row depend also on how the text is turned into bytes
    // before hashing.
    QTest::newRow("stored login") << " 密码 "
                                  << "pbkdf2_sha256$100000$MDEyMzQ1Njc4OWFiY2RlZg==$HXlHMOkKoKhcnyo4opgPkKxSgOwJ6RoQ1qwJa034FXU=";
}

void tst_Password::hashesStoredEarlierVerify()
{
    QFETCH(QString, password);
    QFETCH(QString, stored);
    QVERIFY(common::password::verify(password, stored));
    // One more character must turn the answer round, or a verify that accepts everything would
    // pass.
    QVERIFY(!common::password::verify(password + QLatin1Char('x'), stored));
}

void tst_Password::storedTextThatIsNoHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("typed text") << "admin";
    QTest::newRow("empty") << "";
    QTest::newRow("prefix only") << "pbkdf2_sha256$";
    QTest::newRow("bad iterations") << "pbkdf2_sha256$x$c2FsdA==$AAAA";
    // Four base64 characters hold 3 bytes, while a SHA-256 key has 32.
    QTest::newRow("short hash") << "pbkdf2_sha256$1000$c2FsdA==$AAAA";
    // The * is outside the base64 alphabet and stands in the salt, not in the key.
    QTest::newRow("bad base64") << "pbkdf2_sha256$1000$c2Fs*A==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
}

void tst_Password::storedTextThatIsNoHash()
{
    QFETCH(QString, stored);
    QVERIFY(!common::password::isHashed(stored));
    // The text is offered as its own password: a fallback to plain comparison would let "admin" in
    // and fail here.
    QVERIFY(!common::password::verify(stored, stored));
}

QTEST_GUILESS_MAIN(tst_Password)
#include "tst_password.moc"
