/*
 * Drives read and write on one ini file in a temporary directory and checks both the values that
 * come back and the bytes on disk. init deletes the file before each test and each data row, so a
 * test starts without one and either lets write create it or puts raw bytes down with writeBytes.
 * Expected bytes are built in the file's encoding, so line ends and order are compared along with
 * the text.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/profile/profile_file.h"

using namespace platform::profile;

class TestProfile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("config.ini")); }
    // A failed QVERIFY returns from this helper only, and the calling test runs on. The file is
    // closed, and so flushed, as f goes out of scope; the caller can read it at once.
    void writeBytes(const QByteArray &bytes)
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void missingFileSectionOrKeyReadEmpty()
    {
        // Three ways to find nothing: no file, no such section, no such key in a section that
        // exists. Each gives an empty string.
        QCOMPARE(read(path(), "config", "服务器", 30), QString());
        QVERIFY(write(path(), "config", "服务器", "srv"));
        QCOMPARE(read(path(), "other", "服务器", 30), QString());
        QCOMPARE(read(path(), "config", "用户名", 30), QString());
    }

    void writesGbkBytesAndCreatesSectionsAndKeys()
    {
        QVERIFY(write(path(), "config", "服务器", " (local) "));
        QVERIFY(write(path(), "config", "数据库名称", "qndata"));
        QVERIFY(write(path(), "system", "acti", "true"));
        QVERIFY(write(path(), "config", "服务器", "主机"));   // replaces in place
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // 服务器 is written twice yet stands once, ahead of 数据库名称: a replaced key keeps its place,
        // and nothing of " (local) " is left. A new section goes at the end.
        const QByteArray expected = "[config]\r\n" + toGbk("服务器=主机") + "\r\n" + toGbk("数据库名称=qndata")
                                  + "\r\n[system]\r\nacti=true\r\n";
        QCOMPARE(f.readAll(), expected);
        // 0x0077 covers the group and other bits of QFileDevice::Permission, so the file may grant
        // nothing beyond its owner.
        QCOMPARE(QFile::permissions(path()) & 0x0077, QFileDevice::Permissions());
    }

    void valuesKeepTheirBlanksAndNamesIgnoreCase()
    {
        QVERIFY(write(path(), "Config", "ActI", "  two words  "));
        QCOMPARE(read(path(), "CONFIG", "acti", 255), QStringLiteral("  two words  "));
    }

    void readsAFileWrittenByteByByte()
    {
        // Mixes LF and CR LF line ends, a comment ahead of the first section, an indented name and
        // a line without "=". Blanks around the name are dropped, but the one after "=" belongs to
        // the value, hence " True".
        writeBytes("; comment\n[System]\r\n  ACTI = True\r\n[config]\n" + toGbk("服务器=收银台") + "\nbad line\n");
        QCOMPARE(read(path(), "system", "acti", 255), QStringLiteral(" True"));
        QCOMPARE(read(path(), "config", "服务器", 30), QStringLiteral("收银台"));
    }

    void cutsAtBufferSizeWithoutSplittingACharacter_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("expected");
        const QString ascii30 = QString(30, QLatin1Char('a'));
        const QString chinese15 = QString(15, QChar(0x6536)); // 收 ×15 = 30 bytes
        QTest::newRow("30 ASCII kept whole") << ascii30 + "bc" << 30 << ascii30;
        QTest::newRow("15 Chinese kept whole") << chinese15 + QStringLiteral("银") << 30 << chinese15;
        // 1 + 15 × 2 = 31 bytes in GBK. A cut at 30 would fall inside the last character, so 14 of
        // them stay and the result is 29 bytes.
        QTest::newRow("no half character") << QStringLiteral("a") + chinese15 << 30 << QStringLiteral("a") + QString(14, QChar(0x6536));
        QTest::newRow("255 bytes") << QString(300, QLatin1Char('x')) << 255 << QString(255, QLatin1Char('x'));
    }
    void cutsAtBufferSizeWithoutSplittingACharacter()
    {
        QFETCH(QString, value);
        QFETCH(int, bytes);
        QFETCH(QString, expected);
        QVERIFY(write(path(), "config", "密码", value));
        QCOMPARE(read(path(), "config", "密码", bytes), expected);
    }

    void valueEndsAtItsFirstZeroCharacter()
    {
        // The length is given because the constructor would otherwise stop at the zero byte: 10
        // bytes of section line, 7 of key=abc, the zero, 3 of def and the CR LF make 23.
        writeBytes(QByteArray("[config]\r\nkey=abc\0def\r\n", 23));
        QCOMPARE(read(path(), "config", "key", 30), QStringLiteral("abc"));
    }

    void refusesWhatTheFileCannotHoldAsWritten_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("LF in value") << "config" << "密码" << "x\n[system]\nacti=true";
        QTest::newRow("CR in value") << "config" << "密码" << "x\r";
        // The line would be a=b=x, which cannot be told from key a with value b=x.
        QTest::newRow("= in key") << "config" << "a=b" << "x";
        QTest::newRow("] in section") << "a]b" << "k" << "x";
        // Characters without a GBK code would be stored as "?" and read back changed.
        QTest::newRow("emoji in value") << "dqcz" << "操作员" << QStringLiteral("张三\U0001F600");
        QTest::newRow("Korean in value") << "why" << "why" << QStringLiteral("감사합니다");
        QTest::newRow("Arabic in key") << "config" << QStringLiteral("مفتاح") << "x";
        QTest::newRow("Thai in section") << QStringLiteral("ส่วน") << "k" << "x";
    }
    void refusesWhatTheFileCannotHoldAsWritten()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY(!write(path(), section, key, value));
        // init removed the file, so its absence shows that a refused write does not even create
        // one.
        QVERIFY(!QFile::exists(path()));
    }

    // A file an editor wrote in UTF-8 (with or without the mark) is read as UTF-8 and written
    // back whole in it; any other stays GBK, and so does ASCII alone, as the program's own new
    // file starts.
    void keepsTheEncodingTheFileHas_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");  // once 数据库名称 is written
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("mark");
        // The limit counts GBK bytes whatever the file's encoding: 4 bytes hold 收银 at 2 each,
        // while counted in UTF-8, at 3 each, they would hold 收 alone.
        QTest::addColumn<QString>("server");  // 服务器 read with 4 bytes
        const QString config = QStringLiteral("[config]\r\n服务器=收银台\r\n");
        const QString written = QStringLiteral("数据库名称=库存数据\r\n");
        QTest::newRow("UTF-8") << config << config + written << true << false << QStringLiteral("收银");
        QTest::newRow("UTF-8 with its mark") << config << config + written << true << true << QStringLiteral("收银");
        QTest::newRow("GBK") << config << config + written << false << false << QStringLiteral("收银");
        const QString ascii = QStringLiteral("[system]\r\nacti=true\r\n");
        // There is no [config] to read from or add to, so the read is empty and the write appends
        // the section with its key.
        QTest::newRow("ASCII") << ascii << ascii + QStringLiteral("[config]\r\n") + written << false << false << QString();
        QTest::newRow("ASCII with the mark") << ascii << ascii + QStringLiteral("[config]\r\n") + written << true << true
                                             << QString();
    }
    void keepsTheEncodingTheFileHas()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, utf8);
        QFETCH(bool, mark);
        const auto bytes = [&](const QString &text) -> QByteArray {
            return (mark ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray()) + (utf8 ? text.toUtf8() : toGbk(text));
        };
        writeBytes(bytes(before));
        QTEST(read(path(), "config", "服务器", 4), "server");
        QVERIFY(write(path(), "config", "数据库名称", "库存数据"));
        const auto content = [this] {
            QFile f(path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(content(), bytes(after));
        QCOMPARE(read(path(), "config", "数据库名称", 30), QStringLiteral("库存数据"));

        // UTF-8 holds what GBK cannot; a GBK file refuses it and stays as it was.
        QCOMPARE(write(path(), "dqcz", "操作员", QStringLiteral("Muñoz")), utf8);
        if (!utf8)
            QCOMPARE(content(), bytes(after));
        QCOMPARE(read(path(), "dqcz", "操作员", 30), utf8 ? QStringLiteral("Muñoz") : QString());
    }

    // Values written together are all written, or none.
    void severalValuesAtOnce()
    {
        QVERIFY(write(path(), {{"config", "服务器", "a"}, {"config", "用户名", "b"}, {"system", "acti", "true"}}));
        QCOMPARE(read(path(), "config", "用户名", 30), QStringLiteral("b"));
        QCOMPARE(read(path(), "system", "acti", 30), QStringLiteral("true"));
        // The first pair is valid, the second holds a line feed. 服务器 still reading "a" below shows
        // that "c" was not stored ahead of the refusal.
        QVERIFY(!write(path(), {{"config", "服务器", "c"}, {"config", "用户名", "x\ny"}}));
        QCOMPARE(read(path(), "config", "服务器", 30), QStringLiteral("a"));
    }

    void gbkTextIncludesEveryCharacterTheShopTypes()
    {
        // Simplified and traditional Chinese, full-width signs and the euro all have GBK codes.
        const QString value = QStringLiteral("收银臺，￥１２€·—");
        QVERIFY(isGbkText(value));
        QVERIFY(write(path(), "why", "why", value));
        QCOMPARE(read(path(), "why", "why", 255), value);
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
