/*
 * Checks the number, date and settings helpers of common with Qt Test, without a GUI. Each _data
 * slot fills a table, and the slot of the same name runs once for each row; the other tests hold
 * their values inline. The settings test also changes shared state: it points the program folder
 * at a temporary one and resets it at its end.
 */
#include <QTest>

#include "common/config_settings.h"
#include "common/date_labels.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "tests/support/temp_program_folder.h"

using namespace common;

class TestCommon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("money");
        QTest::newRow("0.1*3") << 0.1 * 3 << "0.3" << "0.30";
        // The double nearest to 2.675 lies slightly below it, as does the one for 1.005. Rounding
        // the binary value would give 2.67 and 1.00, so moneyText has to round the decimal digits.
        QTest::newRow("2.675") << 2.675 << "2.675" << "2.68";
        QTest::newRow("1.005") << 1.005 << "1.005" << "1.01";
        QTest::newRow("12.5") << 12.5 << "12.5" << "12.50";
        QTest::newRow("zero") << 0.0 << "0" << "0.00";
        QTest::newRow("negative half") << -2.675 << "-2.675" << "-2.68";
        // An amount that rounds to zero loses its sign: no "-0.00".
        QTest::newRow("tiny negative") << -0.001 << "-0.001" << "0.00";
        QTest::newRow("carry") << 999.995 << "999.995" << "1000.00";
        // This value is exact in binary, so it shows the rule for a true half: away from zero to
        // .13, where half-to-even would give .12.
        QTest::newRow("large") << 123456789.125 << "123456789.125" << "123456789.13";
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, plain);
        QFETCH(QString, money);
        QCOMPARE(numberText(value), plain);
        QCOMPARE(moneyText(value), money);
    }

    void integerConversionRoundsHalvesToEven()
    {
        QCOMPARE(roundHalfEven(2.5), 2);
        QCOMPARE(roundHalfEven(3.5), 4);
        QCOMPARE(roundHalfEven(-2.5), -2);
        QCOMPARE(toInt16(32767.4), std::optional<qint16>(32767));
        // 32767.5 lies halfway and goes to the even 32768, one above the largest qint16, so the
        // result is empty; 32767.4 still rounds down into range.
        QCOMPARE(toInt16(32767.5), std::optional<qint16>());
    }

    void numbersFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("leading");
        QTest::newRow("plain") << " 12.5 " << true << 12.5;
        // isNumeric needs the whole text to be a number, while leadingNumber takes what stands in
        // front: 12 here, and 0 when there is nothing.
        QTest::newRow("trailing letters") << "12a" << false << 12.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("sign and exponent") << "-1e2" << true << -100.0;
        QTest::newRow("point only") << "." << false << 0.0;
    }
    void numbersFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, leading);
        QCOMPARE(isNumeric(text), numeric);
        QCOMPARE(leadingNumber(text), leading);
    }

    void dateTexts()
    {
        const QDateTime at(QDate(2014, 9, 16), QTime(9, 5, 3));
        // Only minutes and seconds are padded: 2014, 9, 16, 9, 05, 03. The length therefore
        // varies, 12 digits here and 13 in the next case.
        QCOMPARE(dateTimeSerial(at), QStringLiteral("201491690503"));
        QCOMPARE(dateTimeSerial(QDateTime(QDate(2014, 12, 1), QTime(23, 0, 0))), QStringLiteral("2014121230000"));
        QCOMPARE(yearLabel(at.date()), QStringLiteral("2014年"));
        QCOMPARE(monthLabel(at.date()), QStringLiteral("2014年09月"));
        QCOMPARE(shortDate(QDate(2014, 9, 6)), QStringLiteral("2014-9-6"));
        QVERIFY(isYearLabel(QStringLiteral("2014年")));
        // Full-width digits and a trailing line break have to fail too: the label must be the
        // entire text.
        for (const char *bad : {"2014", "14年", "2014年]; drop table kc; --", "２０１４年", "2014年\n"})
            QVERIFY2(!isYearLabel(QString::fromUtf8(bad)), bad);
    }

    void serverSettingsAreCutTrimmedAndJoined()
    {
        testsupport::TempProgramFolder folder;
        setProgramFolder(folder.path());
        // No config.ini: every part is present with an empty value.
        QCOMPARE(serverConnectionString(readServerSettings()),
                 QStringLiteral("provider=sqloledb;server=;user id=;password=;database="));
        QVERIFY(writeSetting("config", "服务器", "  (local)  "));
        QVERIFY(writeSetting("config", "用户名", "sa"));
        QVERIFY(writeSetting("config", "密码", "a;b" + QString(40, QLatin1Char('x'))));
        // The limit counts bytes: this character takes two in GBK, so 16 of them make 32 bytes and
        // 15 fit into 30. The one-byte password characters are cut at 30, "a;b" and 27 more.
        QVERIFY(writeSetting("config", "数据库名称", QString(16, QChar(0x6570))));
        const ServerSettings s = readServerSettings();
        QCOMPARE(s.server, QStringLiteral("(local)"));
        QCOMPARE(s.password, "a;b" + QString(27, QLatin1Char('x')));
        QCOMPARE(s.database, QString(15, QChar(0x6570)));
        QCOMPARE(serverConnectionString(s, false),
                 "provider=sqloledb;server=(local);user id=sa;password=" + s.password);
        // With the longer limit the password comes back whole, 3 + 40 characters, so the cut
        // happens on reading, not on writing.
        QCOMPARE(readServerSettings(kLongValueBytes).password.size(), 43);
        setProgramFolder({});
    }
};

QTEST_GUILESS_MAIN(TestCommon)
#include "test_number_text.moc"
