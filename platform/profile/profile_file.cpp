#include "platform/profile/profile_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/files/file_system.h"

namespace platform::profile {

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

bool isGbkText(const QString &text)
{
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    // The round trip catches a character that was encoded as a different one without an error
    // being reported.
    return !encoder.hasError() && fromGbk(bytes) == text;
}

QByteArray cutGbk(const QByteArray &bytes, int maxBytes)
{
    int end = 0;
    // Walks from the start because a second byte can lie in the lead range too, so the cut point
    // alone does not show where a character begins. Bytes 61 D6 D0 with maxBytes 2 give only 61:
    // the pair would end at 3. A lead byte with nothing after it counts as one byte.
    while (end < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[end]);
        const int width = (lead >= 0x81 && lead <= 0xFE && end + 1 < bytes.size()) ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return bytes.left(end);
}

namespace {

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

QByteArray trimmed(const QByteArray &line) { return line.trimmed(); }

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

enum class Encoding { Gbk, Utf8, Utf8WithMark };

// The file's lines, as bytes in the file's encoding, so that a write changes only its own line.
struct ProfileText {
    QList<QByteArray> lines;
    Encoding encoding = Encoding::Gbk;

    bool utf8() const { return encoding != Encoding::Gbk; }
    QString decode(const QByteArray &bytes) const { return utf8() ? QString::fromUtf8(bytes) : fromGbk(bytes); }
    QByteArray encode(const QString &text) const { return utf8() ? text.toUtf8() : toGbk(text); }
    bool holds(const QString &text) const
    {
        return utf8() ? QString::fromUtf8(text.toUtf8()) == text : isGbkText(text);
    }
};

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A file an ordinary editor wrote is UTF-8 (the mark optional); any other is the installation's
// GBK, whose Chinese text is never valid UTF-8 in practice. A missing file is a new one: GBK.
// ASCII alone tells nothing and stays GBK too: the program's own new file (acti, the printer)
// starts as ASCII and must not turn UTF-8 once its Chinese keys are written.
ProfileText readText(const QString &path)
{
    ProfileText text;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return text;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(kUtf8Mark) && QByteArrayView(bytes).sliced(kUtf8Mark.size()).isValidUtf8()) {
        text.encoding = Encoding::Utf8WithMark;
        bytes.remove(0, kUtf8Mark.size());
    } else if (!isAscii(bytes) && bytes.isValidUtf8()) {
        text.encoding = Encoding::Utf8;
    }
    text.lines = bytes.split('\n');
    for (QByteArray &line : text.lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (!text.lines.isEmpty() && text.lines.last().isEmpty())
        text.lines.removeLast();
    return text;
}

bool isSection(const QByteArray &line, QByteArray *name)
{
    const QByteArray t = trimmed(line);
    if (!t.startsWith('['))
        return false;
    const int close = t.indexOf(']');
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1);
    return true;
}

// Index of the line holding key inside section, and where the section's lines end.
struct Location {
    int sectionLine = -1;
    int keyLine = -1;
    int sectionEnd = -1; // index after the section's last non-blank line
};

Location locate(const ProfileText &text, const QString &section, const QString &key)
{
    const auto sameName = [&text](const QByteArray &a, const QString &b) {
        return text.decode(trimmed(a)).compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    const QList<QByteArray> &lines = text.lines;
    Location at;
    bool inside = false;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray name;
        if (isSection(lines[i], &name)) {
            if (inside)
                break;
            if (sameName(name, section)) {
                inside = true;
                at.sectionLine = i;
                at.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inside)
            continue;
        if (!trimmed(lines[i]).isEmpty())
            at.sectionEnd = i + 1;
        const int eq = lines[i].indexOf('=');
        if (at.keyLine < 0 && eq >= 0 && sameName(lines[i].left(eq), key))
            at.keyLine = i;
    }
    return at;
}

// The first maxBytes bytes of the text as GBK would hold it, whatever the file's encoding, so
// that a limit means the same characters in either: one byte for ASCII, two for the others.
QString cutAsGbk(const QString &text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype width = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        bytes += text[end].unicode() < 0x80 ? 1 : 2;
        if (bytes > maxBytes)
            break;
        end += width;
    }
    return text.left(end);
}

bool fitsLine(const Entry &e)
{
    return !holdsLineBreak(e.section) && !holdsLineBreak(e.key) && !holdsLineBreak(e.value)
        && !e.section.contains(QLatin1Char(']')) && !e.key.contains(QLatin1Char('=')) && !e.key.trimmed().isEmpty();
}

} // namespace

bool isStorableValue(const QString &text) { return isGbkText(text) && !holdsLineBreak(text); }

QString read(const QString &path, const QString &section, const QString &key, int maxBytes)
{
    const ProfileText text = readText(path);
    const Location at = locate(text, section, key);
    if (at.keyLine < 0)
        return {};
    const QByteArray &line = text.lines[at.keyLine];
    QByteArray value = line.mid(line.indexOf('=') + 1);
    const int zero = value.indexOf('\0');
    if (zero >= 0)
        value.truncate(zero);
    return text.utf8() ? cutAsGbk(QString::fromUtf8(value), maxBytes) : fromGbk(cutGbk(value, maxBytes));
}

bool write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    return write(path, {{section, key, value}});
}

bool write(const QString &path, const QList<Entry> &entries)
{
    ProfileText text = readText(path);
    for (const Entry &e : entries)
        if (!fitsLine(e) || !text.holds(e.section) || !text.holds(e.key) || !text.holds(e.value))
            return false;

    for (const Entry &e : entries) {
        const Location at = locate(text, e.section, e.key);
        const QByteArray line = text.encode(e.key) + '=' + text.encode(e.value);
        if (at.keyLine >= 0) {
            text.lines[at.keyLine] = line;
        } else if (at.sectionLine >= 0) {
            text.lines.insert(at.sectionEnd, line);
        } else {
            text.lines.append('[' + text.encode(e.section) + ']');
            text.lines.append(line);
        }
    }

    QByteArray bytes = text.encoding == Encoding::Utf8WithMark ? kUtf8Mark : QByteArray();
    for (const QByteArray &line : text.lines)
        bytes += line + "\r\n";
    return files::replaceWhole(path, bytes, files::kOwnerOnly);
}

} // namespace platform::profile
