/*
 * Turns one section of view.cfg into a PageSettings, key by key. LoadPageSet names the keys and
 * their defaults, PageSetReader converts the texts, and ReadIniString fetches each one, so
 * trimming and the length limit apply to numbers and flags as well as to texts. The first value
 * that does not convert ends the load with a PrintFailure that tells the user which key to look
 * at.
 */
#include "print/page_settings.h"

#include <QDir>
#include <limits>
#include <optional>
#include <utility>

#include "common/number_text.h"
#include "common/program_folder.h"
#include "platform/profile/profile_file.h"
#include "print/print_failure.h"

namespace tillora {

QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &fileName)
{
    // A relative name is tied to the program folder so that the result does not depend on the
    // current working directory.
    const QString path =
        QDir::isAbsolutePath(fileName) ? fileName : QDir(common::programFolder()).filePath(fileName);
    // Blanks go before the cut, as the profile functions drop them before filling the buffer.
    const QString value =
        platform::profile::read(path, section, key, std::numeric_limits<int>::max()).trimmed();
    // A value of blanks alone counts as empty. The default goes back as it is, neither trimmed nor
    // cut.
    if (value.isEmpty())
        return defaultValue;
    using namespace platform::profile;
    // The limit counts bytes, not characters: a text of two-byte Chinese characters keeps 63 of
    // them, 126 bytes, as the 127th byte would be half a character.
    return fromGbk(cutGbk(toGbk(value), 127));
}

namespace {

const QString PageSetFile = QStringLiteral("view.cfg");

// Reads the keys of one page set and converts them, naming the key when a value does not fit.
class PageSetReader {
public:
    explicit PageSetReader(const QString &section) : section_(section) {}

    QString text(const QString &key, const QString &defaultValue)
    {
        return ReadIniString(section_, key, defaultValue, PageSetFile);
    }

    // Reads a whole number into a field of type Int. The default takes the same way through text
    // and back, so it is parsed and checked like a value from the file.
    template <typename Int>
    Int integer(const QString &key, Int defaultValue)
    {
        const QString value = text(key, QString::number(defaultValue));
        const std::optional<double> number = common::parseNumber(value);
        if (!number)
            fail(key, value, QStringLiteral("类型不匹配"));
        // Fractions are accepted and rounded, halves to the even number, so 11906.5 becomes 11906.
        const double rounded = double(common::roundHalfEven(*number));
        // The range is tested on the double because converting one that does not fit is undefined
        // behaviour. 40000 passes for a qint32 field and fails for a qint16 one.
        if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
            fail(key, value, QStringLiteral("溢出"));
        return static_cast<Int>(rounded);
    }

    // Accepts True and False in any case, or a number. Unlike integer, it does not round, so 0.4
    // counts as true, as does -1; another word such as yes is refused.
    bool flag(const QString &key, bool defaultValue)
    {
        const QString value = text(key, defaultValue ? QStringLiteral("1") : QStringLiteral("0"));
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        const std::optional<double> number = common::parseNumber(value);
        if (!number)
            fail(key, value, QStringLiteral("类型不匹配"));
        return *number != 0;
    }

    // Reads the five font keys of a band, such as PageTop.Font.Bold.
    void font(const QString &band, PageFont &font)
    {
        const QString prefix = band + QStringLiteral(".Font.");
        font.bold = flag(prefix + QStringLiteral("Bold"), false);
        font.italic = flag(prefix + QStringLiteral("Italic"), false);
        font.underline = flag(prefix + QStringLiteral("Underline"), false);
        font.name = text(prefix + QStringLiteral("Name"), QStringLiteral("宋体"));
        // The size is not read through integer because that would round it; 10.5 points stay 10.5.
        const QString size = text(prefix + QStringLiteral("Size"), QStringLiteral("9"));
        const std::optional<double> points = common::parseNumber(size);
        if (!points)
            fail(prefix + QStringLiteral("Size"), size, QStringLiteral("类型不匹配"));
        // Zero and negative sizes are refused here, and 2048 is the largest one accepted.
        if (*points <= 0 || *points > 2048)
            fail(prefix + QStringLiteral("Size"), size, QStringLiteral("不是有效的字号"));
        font.size = *points;
    }

private:
    // Being noreturn, this lets callers dereference the optional right after their check. The five
    // texts go in through a single arg call, so a %1 inside a value from the file is not taken for
    // a placeholder.
    [[noreturn]] void fail(const QString &key, const QString &value, const QString &reason) const
    {
        throw PrintFailure{QStringLiteral("页面设置 %1 [%2] 的 %3 值“%4”%5。")
                               .arg(PageSetFile, section_, key, value, reason)};
    }

    QString section_;
};

} // namespace

void LoadPageSet(PageSettings &s, const QString &pageSet)
{
    PageSetReader r(pageSet);
    // The type given to integer matches the field, so its range check is the field's own range.
    s.PaperSize = r.integer<qint16>(QStringLiteral("PaperSize"), 255);
    s.PaperBin = r.integer<qint16>(QStringLiteral("PaperBin"), 1);
    // In twips, 1440 to the inch, the defaults are a sheet of about 210 by 297 mm; the margins of
    // 567 below are about 1 cm.
    s.Width = r.integer<qint32>(QStringLiteral("Width"), 11907);
    s.Height = r.integer<qint32>(QStringLiteral("Height"), 16840);
    s.Orientation = r.integer<qint16>(QStringLiteral("Orientation"), 2);
    s.Top = r.integer<qint32>(QStringLiteral("Top"), 567);
    s.Bottom = r.integer<qint32>(QStringLiteral("Bottom"), 567);
    s.Left = r.integer<qint32>(QStringLiteral("Left"), 567);
    s.Right = r.integer<qint32>(QStringLiteral("Right"), 567);

    // The pairs hold pointers into s, so writing through band fills the settings themselves. One
    // band is read completely before the next, which decides which of several bad keys is
    // reported.
    for (auto [band, name] : {std::pair{&s.PageTop, QStringLiteral("PageTop")},
                              std::pair{&s.PageBottom, QStringLiteral("PageBottom")}}) {
        band->Height = r.integer<qint32>(name + QStringLiteral(".Height"), 255);
        band->Align = r.integer<qint32>(name + QStringLiteral(".Align"), 2);
        band->Text = r.text(name + QStringLiteral(".Text"), QString());
        r.font(name, band->Font);
    }

    s.PageHeadline.Height = r.integer<qint32>(QStringLiteral("PageHeadline.Height"), 255);
    s.PageHeadline.Align = r.integer<qint32>(QStringLiteral("PageHeadline.Align"), 2);
    r.font(QStringLiteral("PageHeadline"), s.PageHeadline.Font);
    // This key has no dot before AllPage, unlike the other headline keys; with a dot, existing
    // files would silently fall back to the default.
    s.PageHeadline.AllPage = r.flag(QStringLiteral("PageHeadlineAllPage"), true);

    for (auto [band, name] : {std::pair{&s.PageGridHeadLine, QStringLiteral("PageGridHeadLine")},
                              std::pair{&s.PageGrid, QStringLiteral("PageGrid")}}) {
        band->Height = r.integer<qint32>(name + QStringLiteral(".Height"), 255);
        band->LineWidth = r.integer<qint16>(name + QStringLiteral(".LineWidth"), 1);
        band->TextShorten = r.flag(name + QStringLiteral(".TextShorten"), true);
        r.font(name, band->Font);
    }

    // The pair type is spelled out because &s.AllAmount points to a derived struct, and the list
    // needs one common type.
    for (auto [band, name] : {std::pair<PageSettings::AmountBand *, QString>{&s.PageAmount, QStringLiteral("PageAmount")},
                              std::pair<PageSettings::AmountBand *, QString>{&s.AllAmount, QStringLiteral("AllAmount")}}) {
        band->AmountSwitch = r.flag(name + QStringLiteral(".AmountSwitch"), false);
        band->AmountCol = r.text(name + QStringLiteral(".AmountCol"), QString());
        band->Height = r.integer<qint32>(name + QStringLiteral(".Height"), 255);
        band->LineWidth = r.integer<qint16>(name + QStringLiteral(".LineWidth"), 1);
        r.font(name, band->Font);
    }
    // Switched on, this makes columnScale fit the columns to the width between the margins; off,
    // they keep a scale of 1.
    s.AllAmount.AutoColWidth = r.flag(QStringLiteral("AllAmount.AutoColWidth"), true);
    s.AllAmount.AutoGridCenter = r.flag(QStringLiteral("AllAmount.AutoGridCenter"), false);
}

} // namespace tillora
