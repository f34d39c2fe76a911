/*
 * Drives number boxes the way a user does: key events go into a real QLineEdit, check() stands for
 * leaving the box, and then the text and the questions asked are compared. Plain boxes keep the
 * number as typed, while Discount boxes turn typed tenths into a fraction. The box follows the
 * text key by key, so a refused entry falls back to the last acceptable number met while typing,
 * not to the one shown before. A MessageRecorder has to be alive before a check() that may ask,
 * because it gives the answer and keeps the message. The proposal of the next goods code is tested
 * here too.
 */
#include <QLineEdit>
#include <QTest>

#include "goods/goods_codes.h"
#include "goods/number_box.h"
#include "tests/support/message_recorder.h"

using tillora::NumberBox;

class TestNumberBox : public QObject {
    Q_OBJECT

    static void type(QLineEdit &box, const QString &text)
    {
        // With everything selected the first key replaces the old text. Real key events are needed
        // because NumberBox treats typed text differently from text set by the program.
        box.selectAll();
        // keyClicks with an empty string presses nothing and would leave the old text, so emptying
        // the box takes a Delete on the selection.
        if (text.isEmpty())
            QTest::keyClick(&box, Qt::Key_Delete);
        else
            QTest::keyClicks(&box, text);
    }

private Q_SLOTS:
    void proposals_data()
    {
        // The next code is padded to three digits and grows past them: 7 gives 008, 999 gives
        // 1000. Without a usable last code the count starts at 001.
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        QTest::newRow("041") << "041" << "042";
        QTest::newRow("7") << "7" << "008";
        QTest::newRow("999") << "999" << "1000";
        QTest::newRow("none") << "" << "001";
        QTest::newRow("not a number") << "abc" << "001";
    }
    void proposals()
    {
        QFETCH(QString, last);
        QFETCH(QString, next);
        QCOMPARE(tillora::proposeNextCode(last), next);
    }

    void discountIsTypedInTenths_data()
    {
        // "first" and "second" are the texts after one and after two calls of check(). 8.5 becomes
        // 0.85 and must stay so, not shrink to 0.085; 85 lies above 10 and counts as full price,
        // 1.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("empty") << "" << "1" << "1";
        QTest::newRow("85") << "85" << "1" << "1";
        QTest::newRow("9") << "9" << "0.9" << "0.9";
        QTest::newRow("8.5") << "8.5" << "0.85" << "0.85";
        QTest::newRow("10") << "10" << "1" << "1";
    }
    void discountIsTypedInTenths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QLineEdit box(QStringLiteral("1"));
        NumberBox discount(&box, NumberBox::Discount, QStringLiteral("1"));
        type(box, typed);
        discount.check();
        QCOMPARE(box.text(), first);
        discount.check(); // leaving the box again divides nothing
        QCOMPARE(box.text(), second);
    }

    void discountShownFromAListIsNotDividedAgain()
    {
        QLineEdit box;
        NumberBox discount(&box, NumberBox::Discount, QStringLiteral("1"));
        // Text put in by setText is no typing, so it is taken as a finished discount and even
        // keeps its trailing zero.
        box.setText(QStringLiteral("0.90"));
        discount.check();
        QCOMPARE(box.text(), QStringLiteral("0.90"));
    }

    void priceBox()
    {
        // The recorder answers No unless answerNext says otherwise. The steps below share one box,
        // so the 12.5 accepted in the middle is what the later refusal brings back.
        testsupport::MessageRecorder boxes(platform::ui::No);
        QLineEdit box(QStringLiteral("0"));
        NumberBox price(&box, NumberBox::Plain, QStringLiteral("0"));
        // An emptied box silently takes its default, "0", without a question.
        type(box, QString());
        price.check();
        QCOMPARE(box.text(), QStringLiteral("0"));
        QCOMPARE(boxes.count(), 0);

        type(box, QStringLiteral("12.5"));
        price.check();
        QCOMPARE(box.text(), QStringLiteral("12.5"));
        // Neither "x" nor "x1" is a number, so nothing typed on the way replaces 12.5.
        type(box, QStringLiteral("x1"));
        price.check(); // No puts the last number back
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("只能输入数字！"));
        QCOMPARE(boxes.last().title, QStringLiteral("Tillora"));
        // Just the low three bits are compared, so other style flags may be set without failing
        // the test.
        QCOMPARE(boxes.last().style & 7, int(platform::ui::YesNo));
        QCOMPARE(box.text(), QStringLiteral("12.5"));

        boxes.answerNext(platform::ui::Yes);
        type(box, QStringLiteral("abc"));
        price.check(); // Yes keeps the text for correcting
        QCOMPARE(box.text(), QStringLiteral("abc"));
    }

    // What each typed value leaves in the box once it is left, answering No to the question
    // (none asked: empty message): a refused value gives the box's last number back.
    void typedValuesAgainstTheBounds_data()
    {
        // A worked case for "left": of the twenty digits, 1234567 is the last prefix not above
        // 9999999.99, since 12345678 exceeds it. For "1e16" the prefix "1e1" was the last one
        // taken, hence 10.
        QTest::addColumn<bool>("discount");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("message");
        const QString twenty = QStringLiteral("12345678901234567890");
        const QString number = QStringLiteral("只能输入数字！");
        const QString range = QStringLiteral("单价必须是 0 到 9999999.99 之间的数字，请重新输入！");
        const QString places = QStringLiteral("单价最多只能有两位小数，请重新输入！");
        QTest::newRow("price empty") << false << "" << "0" << "";
        QTest::newRow("price abc") << false << "abc" << "0" << number;
        QTest::newRow("price -5") << false << "-5" << "0" << range;
        QTest::newRow("price 1e308") << false << "1e308" << "1000" << range;  // "1e3" was typed on the way
        QTest::newRow("price 1e16") << false << "1e16" << "10" << range;
        QTest::newRow("price 20 digits") << false << twenty << "1234567" << range;
        QTest::newRow("price 100.00") << false << "100.00" << "100.00" << "";
        QTest::newRow("price 100.005") << false << "100.005" << "100" << places;  // "100.00" on the way
        QTest::newRow("price 0.005") << false << "0.005" << "0" << places;
        QTest::newRow("price at the bound") << false << "9999999.99" << "9999999.99" << "";
        QTest::newRow("discount empty") << true << "" << "1" << "";
        QTest::newRow("discount abc") << true << "abc" << "1" << number;
        QTest::newRow("discount -5") << true << "-5" << "1" << number;
        QTest::newRow("discount 1e308") << true << "1e308" << "1" << "";  // above 10: full price
        QTest::newRow("discount 20 digits") << true << twenty << "1" << "";
        QTest::newRow("discount 0.005") << true << "0.005" << "0.0005" << "";
    }
    void typedValuesAgainstTheBounds()
    {
        QFETCH(bool, discount);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(QString, message);
        testsupport::MessageRecorder boxes(platform::ui::No);
        QLineEdit box(discount ? QStringLiteral("1") : QStringLiteral("0"));
        // The price figure brings the range and the two decimals for the Plain box. The Discount
        // rows show that neither applies there: 0.005 is divided to 0.0005 without a question.
        NumberBox number(&box, discount ? NumberBox::Discount : NumberBox::Plain, box.text(), common::kPriceFigure);
        type(box, typed);
        number.check();
        QCOMPARE(box.text(), left);
        QCOMPARE(boxes.count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(boxes.last().text, message);
    }

    void discountNoRestoresTheNumberLastTyped()
    {
        testsupport::MessageRecorder boxes(platform::ui::No);
        QLineEdit box(QStringLiteral("1"));
        NumberBox discount(&box, NumberBox::Discount, QStringLiteral("1"));
        type(box, QStringLiteral("8x"));  // "8" was typed on the way
        discount.check();
        // No brings back the 8, and that number is still a typed one, so it is divided like any
        // other: 8 / 10 = 0.8.
        QCOMPARE(box.text(), QStringLiteral("0.8"));
    }
};

// QLineEdit is a widget and needs a full QApplication, which the guiless variant would not create.
QTEST_MAIN(TestNumberBox)
#include "test_number_box.moc"
