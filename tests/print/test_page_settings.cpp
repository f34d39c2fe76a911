// Reading the page set from view.cfg: defaults, conversions, failures and the value cut.
#include <QObject>
#include <QTest>

#include "platform/profile/profile_file.h"
#include "print/page_settings.h"
#include "print/print_failure.h"
#include "tests/print/print_fixture.h"

using tillora::LoadPageSet;
using tillora::PageSettings;
using tillora::PrintFailure;

namespace {

// Loads a fresh record from the view.cfg lines; the failure message or "" when it loaded.
QString load(const QStringList &lines, PageSettings &settings, const QString &pageSet = QStringLiteral("ListView"))
{
    // The folder object must stay in scope across the load, because view.cfg is looked up through
    // it. An empty line list stands for a folder that supplies no settings, so every field falls
    // back to its default.
    printtest::ProgramFolder folder(lines);
    try {
        // LoadPageSet reports a bad value by throwing. Turning that into a string lets one
        // comparison cover both outcomes, and the caller's record keeps whatever was assigned
        // before the throw.
        LoadPageSet(settings, pageSet);
    } catch (const PrintFailure &f) {
        return f.message;
    }
    return {};
}

} // namespace

// Qt Test runs the private slots in declaration order, and a slot ending in _data fills the table
// for the slot of the same name. A new test therefore needs no registration beyond its declaration
// here.
class PageSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingFileGivesEveryDefault();
    void conversions_data();
    void conversions();
    void failingKeyKeepsEarlierFieldsAndLeavesLaterOnes();
    void keysAndSectionsIgnoreCaseAndStayInTheirSection();
    void valuesAreTrimmedAndCutAt127Bytes();
};

void PageSettingsTest::missingFileGivesEveryDefault()
{
    // The fields are spoilt first, so the checks below prove that loading writes the defaults. On
    // an untouched record they could pass on the constructor's values alone.
    PageSettings s;
    s.Width = 1;
    s.PageGrid.Font = {QStringLiteral("x"), 30, true, true, true};
    s.AllAmount.AutoColWidth = false;
    QCOMPARE(load({}, s), QString());

    QCOMPARE(s.PaperSize, qint16(255));
    QCOMPARE(s.PaperBin, qint16(1));
    QCOMPARE(s.Width, 11907);
    QCOMPARE(s.Height, 16840);
    // Width and Height stay as the upright sheet, 11907 × 16840, and orientation 2 swaps them only
    // in pageWidth() and pageHeight(). Code that places things on the page must use the methods,
    // not the fields.
    QCOMPARE(s.Orientation, qint16(2));
    QCOMPARE(s.pageWidth(), 16840);  // A4 in landscape
    QCOMPARE(s.pageHeight(), 11907);
    for (qint32 margin : {s.Top, s.Bottom, s.Left, s.Right})
        QCOMPARE(margin, 567);
    for (qint32 height : {s.PageTop.Height, s.PageBottom.Height, s.PageHeadline.Height, s.PageGridHeadLine.Height,
                          s.PageGrid.Height, s.PageAmount.Height, s.AllAmount.Height})
        QCOMPARE(height, 255);
    for (qint32 align : {s.PageTop.Align, s.PageBottom.Align, s.PageHeadline.Align})
        QCOMPARE(align, 2);
    const tillora::PageFont songti{QStringLiteral("宋体"), 9};
    for (const tillora::PageFont &font : {s.PageTop.Font, s.PageBottom.Font, s.PageHeadline.Font,
                                          s.PageGridHeadLine.Font, s.PageGrid.Font, s.PageAmount.Font, s.AllAmount.Font})
        QCOMPARE(font, songti);
    for (qint16 width : {s.PageGridHeadLine.LineWidth, s.PageGrid.LineWidth, s.PageAmount.LineWidth, s.AllAmount.LineWidth})
        QCOMPARE(width, qint16(1));
    QVERIFY(s.PageTop.Text.isEmpty() && s.PageBottom.Text.isEmpty());
    QVERIFY(s.PageHeadline.AllPage);
    QVERIFY(s.PageGridHeadLine.TextShorten && s.PageGrid.TextShorten);
    QVERIFY(!s.PageAmount.AmountSwitch && !s.AllAmount.AmountSwitch);
    QVERIFY(s.PageAmount.AmountCol.isEmpty() && s.AllAmount.AmountCol.isEmpty());
    QVERIFY(s.AllAmount.AutoColWidth);
    QVERIFY(!s.AllAmount.AutoGridCenter);
}

void PageSettingsTest::conversions_data()
{
    // Each row must stream its values in the order and type of these columns. The second column is
    // a label that conversions() looks up in its own map.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");  // the field's value, or the failure's reason

    // A flag takes the words True and false or a number, where anything but zero is true. So -1
    // and 2 both end up as 1, while another word such as yes is a type mismatch.
    QTest::newRow("flag True") << "PageGrid.TextShorten=True" << "shorten" << "1";
    QTest::newRow("flag false word") << "PageGrid.TextShorten=false" << "shorten" << "0";
    QTest::newRow("flag -1") << "PageGrid.TextShorten=-1" << "shorten" << "1";
    QTest::newRow("flag 0") << "PageGrid.TextShorten=0" << "shorten" << "0";
    QTest::newRow("flag 2") << "PageGrid.TextShorten=2" << "shorten" << "1";
    QTest::newRow("flag yes") << "PageGrid.TextShorten=yes" << "shorten" << "类型不匹配";
    // The same 70000 fails here and loads for Width below: PaperSize is a 16-bit field that ends
    // at 32767, Width a 32-bit one.
    QTest::newRow("16-bit 70000") << "PaperSize=70000" << "paper" << "溢出";
    QTest::newRow("16-bit 32767") << "PaperSize=32767" << "paper" << "32767";
    // Rounding comes before the range check. Unrounded, -32768.5 lies below the 16-bit minimum and
    // would overflow; rounded to the even neighbour it is -32768, which just fits.
    QTest::newRow("16-bit -32768.5 to even") << "PaperSize=-32768.5" << "paper" << "-32768";
    QTest::newRow("32-bit 70000") << "Width=70000" << "width" << "70000";
    QTest::newRow("32-bit letters") << "Width=abc" << "width" << "类型不匹配";
    // Halves go to the even neighbour. The pair is needed to show it: rounding up would give 3 and
    // 4, cutting off would give 2 and 3.
    QTest::newRow("2.5 to 2") << "PageTop.Height=2.5" << "top height" << "2";
    QTest::newRow("3.5 to 4") << "PageTop.Height=3.5" << "top height" << "4";
    QTest::newRow("blanks around") << "Top=  600  " << "top" << "600";
    QTest::newRow("font size") << "PageGrid.Font.Size=10.5" << "grid size" << "10.5";
    QTest::newRow("font size text") << "PageGrid.Font.Size=big" << "grid size" << "类型不匹配";
    QTest::newRow("font bold -1") << "PageHeadline.Font.Bold=-1" << "title bold" << "1";
    QTest::newRow("font name") << "PageHeadline.Font.Name=黑体" << "title face" << "黑体";
    QTest::newRow("amount list") << "PageAmount.AmountCol=数量|金额^0.00" << "amounts" << "数量|金额^0.00";
    // A key that is present without a value behaves like an absent key, so it gives 11907 rather
    // than a type mismatch.
    QTest::newRow("empty value is the default") << "Width=" << "width" << "11907";
}

void PageSettingsTest::conversions()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    PageSettings s;
    const QString failure = load({line}, s);
    if (!failure.isEmpty()) {
        // A row that should load but fails also lands here and is caught, since its expected value
        // is not the reason at the end of the message. A row that should fail but loads is caught
        // by the map comparison instead.
        QVERIFY2(failure.endsWith(expected + QStringLiteral("。")), qPrintable(failure));
        // The part before the equals sign is the key, so PaperSize=70000 must produce a message
        // that contains PaperSize.
        QVERIFY2(failure.contains(line.section(QLatin1Char('='), 0, 0)), qPrintable(failure));  // names the key
        return;
    }
    // Every value is turned into text so one column type serves all fields; a flag becomes 1 or 0.
    const QMap<QString, QString> fields{
        {QStringLiteral("shorten"), QString::number(s.PageGrid.TextShorten)},
        {QStringLiteral("paper"), QString::number(s.PaperSize)},
        {QStringLiteral("width"), QString::number(s.Width)},
        {QStringLiteral("top height"), QString::number(s.PageTop.Height)},
        {QStringLiteral("top"), QString::number(s.Top)},
        {QStringLiteral("grid size"), QString::number(s.PageGrid.Font.size)},
        {QStringLiteral("title bold"), QString::number(s.PageHeadline.Font.bold)},
        {QStringLiteral("title face"), s.PageHeadline.Font.name},
        {QStringLiteral("amounts"), s.PageAmount.AmountCol},
    };
    // A label missing from the map yields an empty string and fails the row, so a new label in the
    // table needs an entry above.
    QCOMPARE(fields.value(field), expected);
}

void PageSettingsTest::failingKeyKeepsEarlierFieldsAndLeavesLaterOnes()
{
    PageSettings s;
    // 42 and 99 are neither defaults nor values from the lines below, so a later change to either
    // field would show.
    s.Left = 42;
    s.PageGrid.Height = 99;
    const QString failure = load({QStringLiteral("Width=20000"), QStringLiteral("Top=1000"),
                                  QStringLiteral("Bottom=x1"), QStringLiteral("Left=800"),
                                  QStringLiteral("PageGrid.Height=300")},
                                 s);
    // The message names the file, the section, the key, the raw value and the reason. Loading
    // stops at this first bad key, which leaves the record half updated: Width and Top are new,
    // the fields read after Bottom are as they were.
    QCOMPARE(failure, QStringLiteral("页面设置 view.cfg [ListView] 的 Bottom 值“x1”类型不匹配。"));
    QCOMPARE(s.Width, 20000);
    QCOMPARE(s.Top, 1000);
    QCOMPARE(s.Left, 42);
    QCOMPARE(s.PageGrid.Height, 99);
}

void PageSettingsTest::keysAndSectionsIgnoreCaseAndStayInTheirSection()
{
    printtest::ProgramFolder folder;
    // The text is encoded as GBK before it is written, so the Chinese characters test the decoding
    // as well. The section and keys differ in case from the names the loader asks for.
    folder.writeViewCfg(platform::profile::toGbk(QStringLiteral(
        "[listview]\r\npagetop.TEXT=第&Page页\r\nWIDTH=12000\r\n[Other]\r\nHeight=9000\r\nPageTop.Text=other\r\n")));
    PageSettings s;
    LoadPageSet(s, QStringLiteral("ListView"));
    QCOMPARE(s.PageTop.Text, QStringLiteral("第&Page页"));
    QCOMPARE(s.Width, 12000);
    // Height appears only under [Other], so this section must report its default and not 9000.
    QCOMPARE(s.Height, 16840);

    // The reverse direction: the 12000 from [listview] must not reach a record loaded from
    // [Other].
    PageSettings other;
    LoadPageSet(other, QStringLiteral("Other"));
    QCOMPARE(other.Height, 9000);
    QCOMPARE(other.Width, 11907);
    QCOMPARE(other.PageTop.Text, QStringLiteral("other"));
}

void PageSettingsTest::valuesAreTrimmedAndCutAt127Bytes()
{
    const QString ascii = QString(200, QLatin1Char('a'));
    const QString chinese = QString(100, QChar(u'汉'));  // 200 bytes in GBK
    PageSettings s;
    // Both long texts load without a failure, so an overlong value is shortened silently.
    QCOMPARE(load({QStringLiteral("PageTop.Text=") + ascii, QStringLiteral("PageBottom.Text=") + chinese,
                   QStringLiteral("PageAmount.AmountCol=   数量|金额   ")},
                  s),
             QString());
    QCOMPARE(s.PageTop.Text, ascii.left(127));
    QCOMPARE(s.PageBottom.Text, chinese.left(63));  // 126 bytes: the 64th character would be split
    QCOMPARE(s.PageAmount.AmountCol, QStringLiteral("数量|金额"));

    // A full path is read as it is, a plain name in the program folder.
    printtest::ProgramFolder folder({QStringLiteral("Width=13000")});
    // The default passed in is 0, so 13000 can only have come from the file.
    QCOMPARE(tillora::ReadIniString(QStringLiteral("ListView"), QStringLiteral("Width"), QStringLiteral("0"),
                                    folder.path() + QStringLiteral("/view.cfg")),
             QStringLiteral("13000"));
    QCOMPARE(tillora::ReadIniString(QStringLiteral("ListView"), QStringLiteral("Width"), QStringLiteral("0"),
                                    QStringLiteral("view.cfg")),
             QStringLiteral("13000"));
    QCOMPARE(tillora::ReadIniString(QStringLiteral("ListView"), QStringLiteral("Missing"), QStringLiteral("dflt"),
                                    QStringLiteral("view.cfg")),
             QStringLiteral("dflt"));
}

// The class with Q_OBJECT is declared in a .cpp, so the generated .moc has to be included here,
// after the class, or its meta-object code would be missing at link time.
QTEST_MAIN(PageSettingsTest)
#include "test_page_settings.moc"
