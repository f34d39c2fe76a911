// The checkout (tilvex) and the member desk (mebrin) on one card reader, loaded as the program
// loads them: plugins of the program folder, created by class identifier through the component
// registry, each with its own copy of the code it links, beside the one shared reader library.
// Each case runs in a process of its own started from a fresh program folder (a copy of this
// test beside copies of the built libraries), so the reader is chosen there as in a program run:
// by whichever library opens it first. On both engines, with the simulated reader's card file
// and with the virtual PC/SC reader (scripts/with_pcscd.sh).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

#include "common/config_settings.h"
#include "platform/components/component_registry.h"
#include "shell/main_window_commands.h"
#include "tests/members/member_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/virtual_card.h"

using testsupport::child;
using testsupport::VirtualCard;
using namespace Qt::StringLiterals;

namespace {

const QString kCard = u"2024121512345"_s;
const QString kCardBlock = u"0002024121512345"_s;
const QString kOwnPassword = u"8888"_s;
const char kInProgramFolder[] = "--in-program-folder";
const QStringList kShippedLibraries = {u"tilvex.so"_s, u"mebrin.so"_s, u"supvane.so"_s, u"libtillora_rf.so"_s};

// ---- inside the program folder: the libraries' windows, driven by clicks and keys ----

// Answers every message box the libraries show (they are real modal boxes: a library has its own
// copy of the hook) with its default button, and keeps their texts.
class MessageBoxes {
public:
    MessageBoxes()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts.append(box->text());
            if (box->defaultButton())
                QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
            else
                box->close();
        });
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
};

QWidget *shownWindow(const QString &title, const QString &objectName = {})
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title && (objectName.isEmpty() || w->objectName() == objectName))
            return w;
    return nullptr;
}

// What the event loop does between two actions of a person: a window that closed is gone.
void settle()
{
    QCoreApplication::processEvents();
    testsupport::flushClosedWindows();
}

void press(QWidget *window, const QString &button)
{
    QTest::mouseClick(child<QAbstractButton>(window, button), Qt::LeftButton);
    settle();
}

void pressToolbarKey(QWidget *window, const QString &key)
{
    auto *toolbar = child<QToolBar>(window, u"Toolbar1"_s);
    QTest::mouseClick(toolbar->widgetForAction(child<QAction>(window, key)), Qt::LeftButton);
    settle();
}

void typePassword(QWidget *dialog, const QString &password)
{
    auto *box = child<QLineEdit>(dialog, u"Text1"_s);
    box->setFocus();
    QTest::keyClicks(box, password);
    press(dialog, u"Command1"_s);
}

class Scenarios : public QObject {
    Q_OBJECT

    platform::components::Registry registry{QCoreApplication::applicationDirPath()};
    std::unique_ptr<MessageBoxes> boxes;

    // As the main window does: a fresh instance, one window method with True, released at once.
    QWidget *open(const char *classId, const QString &method, const QString &title)
    {
        auto created = registry.create(QString::fromLatin1(classId));
        if (!created.object)
            qFatal("%s", qPrintable(created.error));
        QString error;
        created.object->invoke(method, true, &error);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        return shownWindow(title);
    }
    QWidget *openCheckout() { return open(tillora::kTilvexGridPrintClass, u"tilvex"_s, u"前台营业"_s); }
    QWidget *openMemberDesk() { return open(tillora::kMebrinClass1, u"mebrin"_s, u"会员管理"_s); }
    QWidget *openPoints() { return open(tillora::kMebrinClass1, u"jfgl"_s, u"积分管理"_s); }

    // 读卡 with 会员卡 chosen; the card number is what an accepted card shows.
    QString readAtCheckout(QWidget *checkout)
    {
        auto *shown = child<QLabel>(checkout, u"Label18"_s);
        shown->clear();
        if (!child<QCheckBox>(checkout, u"Check3"_s)->isChecked())
            press(checkout, u"Check3"_s);
        press(checkout, u"Command8"_s);
        if (QWidget *dialog = shownWindow(u"密码验证"_s, u"Form4"_s))
            typePassword(dialog, kOwnPassword);
        return shown->text();
    }
    QString readAtPoints(QWidget *points)
    {
        auto *shown = child<QLineEdit>(points, u"Text5"_s);
        shown->clear();
        pressToolbarKey(points, u"读卡"_s);
        if (QWidget *dialog = shownWindow(u"密码验证"_s, u"Form3"_s))
            typePassword(dialog, kOwnPassword);
        return shown->text();
    }
    // 充值 of the member desk: the top-up window with the card's member, after the password
    // dialog for a member with a password of their own.
    QWidget *startTopUp(QWidget *desk)
    {
        pressToolbarKey(desk, u"充值"_s);
        if (QWidget *dialog = shownWindow(u"密码验证"_s, u"Form3"_s))
            typePassword(dialog, kOwnPassword);
        return shownWindow(u"会员卡充值"_s);
    }
    static QString topUpCard(QWidget *topUp) { return child<QLineEdit>(topUp, u"Text5"_s)->text(); }

private Q_SLOTS:
    void init() { boxes = std::make_unique<MessageBoxes>(); }
    void cleanup()
    {
        QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join(u" | ")));
        boxes.reset();
    }

    // The checkout opens and closes first, without a card action; then the member desk, the
    // top-up and the points window share the reader with it, closing in another order.
    void checkoutFirst()
    {
        QWidget *checkout = openCheckout();
        QVERIFY(checkout);
        press(checkout, u"Command7"_s);  // 退出
        QVERIFY(!shownWindow(u"前台营业"_s));

        QWidget *desk = openMemberDesk();
        QVERIFY(desk);
        QWidget *topUp = startTopUp(desk);
        QVERIFY2(topUp, qPrintable(boxes->texts.join(u" | ")));
        QCOMPARE(topUpCard(topUp), kCardBlock);

        checkout = openCheckout();  // the member desk holds the reader: the checkout shares it
        QCOMPARE(readAtCheckout(checkout), kCardBlock);
        press(topUp, u"Command2"_s);  // 取消
        pressToolbarKey(desk, u"退出"_s);
        QVERIFY(!shownWindow(u"会员管理"_s));
        QCOMPARE(readAtCheckout(checkout), kCardBlock);

        QWidget *points = openPoints();
        QVERIFY(points);
        QCOMPARE(readAtPoints(points), kCardBlock);
        press(checkout, u"Command7"_s);  // the checkout's last window goes; the points window reads on
        QCOMPARE(readAtPoints(points), kCardBlock);
        pressToolbarKey(points, u"退出"_s);

        topUp = startTopUp(openMemberDesk());  // all closed: the member desk opens it again
        QVERIFY(topUp);
        QCOMPARE(topUpCard(topUp), kCardBlock);
        press(topUp, u"Command2"_s);
    }

    // The member desk opens the reader first and keeps it through its password dialog; the
    // checkout, whose member has a password of their own, reads and closes between its steps.
    void memberDeskFirst()
    {
        QWidget *desk = openMemberDesk();
        QVERIFY(desk);
        pressToolbarKey(desk, u"充值"_s);
        QWidget *password = shownWindow(u"密码验证"_s, u"Form3"_s);
        QVERIFY(password);

        QWidget *checkout = openCheckout();
        QVERIFY(checkout);
        QCOMPARE(readAtCheckout(checkout), kCardBlock);
        typePassword(password, kOwnPassword);
        QWidget *topUp = shownWindow(u"会员卡充值"_s);
        QVERIFY(topUp);
        QCOMPARE(topUpCard(topUp), kCardBlock);

        QWidget *points = openPoints();
        QCOMPARE(readAtPoints(points), kCardBlock);
        press(topUp, u"Command2"_s);
        pressToolbarKey(desk, u"退出"_s);
        QCOMPARE(readAtCheckout(checkout), kCardBlock);
        pressToolbarKey(points, u"退出"_s);  // the member library's last window goes
        QCOMPARE(readAtCheckout(checkout), kCardBlock);
        press(checkout, u"Command7"_s);

        points = openPoints();
        QCOMPARE(readAtPoints(points), kCardBlock);
        pressToolbarKey(points, u"退出"_s);
    }

    // Whatever the libraries did, the process has one card-reader library: the program folder's.
    void oneReaderLibraryInTheProcess()
    {
        QFile maps(u"/proc/self/maps"_s);
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QSet<QString> loaded;
        for (const QByteArray &line : maps.readAll().split('\n'))
            if (line.endsWith("/libtillora_rf.so"))
                loaded.insert(QFileInfo(QString::fromLocal8Bit(line.mid(line.indexOf('/')))).canonicalFilePath());
        const QString ours = QFileInfo(QDir(QCoreApplication::applicationDirPath()).filePath(u"libtillora_rf.so"_s)).canonicalFilePath();
        QCOMPARE(loaded, QSet<QString>{ours});
    }
};

// ---- the test: a program folder per case, and a run of the case inside it ----

struct ProgramFolder {
    explicit ProgramFolder(const QString &path) : path(path)
    {
        for (const QString &name : kShippedLibraries)
            copied &= QFile::copy(QDir(QStringLiteral(TILLORA_PROGRAM_DIR)).filePath(name), file(name));
        copied &= QFile::copy(QCoreApplication::applicationFilePath(), test());
    }
    QString file(const QString &name) const { return QDir(path).filePath(name); }
    QString test() const { return file(QFileInfo(QCoreApplication::applicationFilePath()).fileName()); }

    // The case's own process, started in the folder; its QtTest log when it fails.
    QString run(const QString &scenario) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"TILLORA_RF_CARD_FILE"_s);  // the card lies in the program folder
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(path);
        process.start(test(), {QString::fromLatin1(kInProgramFolder), u"-silent"_s, scenario, u"oneReaderLibraryInTheProcess"_s});
        if (!process.waitForStarted())
            return process.errorString();
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        }
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return {};
        return QString::fromLocal8Bit(process.readAll()) + u"\nexit code "_s + QString::number(process.exitCode());
    }

    QString path;
    bool copied = true;
};

} // namespace

class TestPluginCardReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void librariesShareOneReader_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("scenario");
        for (const char *scenario : {"checkoutFirst", "memberDeskFirst"})
            for (const char *reader : {"simulated", "pcsc"})
                for (const QString &engine : testsupport::engineNames())
                    QTest::addRow("%s/%s/%s", scenario, reader, qPrintable(engine))
                        << engine << QString::fromLatin1(reader) << QString::fromLatin1(scenario);
    }
    void librariesShareOneReader()
    {
        QFETCH(QString, reader);
        QFETCH(QString, scenario);
        const bool pcsc = reader == u"pcsc";
        if (pcsc && !VirtualCard::readerConfigured())
            QSKIP("no virtual PC/SC reader: run under scripts/with_pcscd.sh");
        TILLORA_DB_FIXTURE(db);
        const ProgramFolder folder(db.folder().path());
        QVERIFY(folder.copied);

        db.writeConfig();
        common::writeSetting(u"dqcz"_s, u"操作员"_s, u"收银员甲"_s);
        common::writeSetting(u"card"_s, u"reader"_s, pcsc ? u"pcsc:"_s + VirtualCard::readerName() : reader);
        testsupport::addCardIdentifier(db.connection());
        testsupport::addMember(db.connection(), kCard, scenario == u"memberDeskFirst" ? kOwnPassword : u"529"_s, 50, 0);
        const platform::rf::MifareCard card = testsupport::memberCard(kCard);
        std::unique_ptr<VirtualCard> onPcsc;
        if (pcsc) {
            onPcsc = std::make_unique<VirtualCard>(card);
            QVERIFY(onPcsc->insert());
        } else {
            QVERIFY(card.save(folder.file(QString::fromLatin1(platform::rf::kSimulatedCardFileName))));
        }

        const QString failure = folder.run(scenario);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kInProgramFolder) == 0) {
        Scenarios scenarios;
        QStringList arguments = app.arguments();
        arguments.removeAt(1);
        return QTest::qExec(&scenarios, arguments);
    }
    TestPluginCardReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_plugin_card_reader.moc"
