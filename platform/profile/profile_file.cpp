/*
 * Works on the file as a list of byte lines and decodes GBK only to compare names and to return a
 * value, so lines that are not being changed keep their bytes apart from the line end. read() and
 * write() share readLines() and locate(), and so agree on which line holds a key. Nothing is
 * cached: each call reads the file again.
 */
#include "platform/profile/profile_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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

QByteArray trimmed(const QByteArray &line) { return line.trimmed(); }

bool sameName(const QByteArray &a, const QString &b)
{
    // Decoded before case is ignored, since the second byte of a Chinese character may equal an
    // ASCII letter.
    return fromGbk(trimmed(a)).compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QList<QByteArray> readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // The final line break leaves an empty piece after the split; kept, it would become an extra
    // blank line at every write().
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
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

Location locate(const QList<QByteArray> &lines, const QString &section, const QString &key)
{
    Location at;
    bool inside = false;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray name;
        if (isSection(lines[i], &name)) {
            // The next header ends the search, so a later section of the same name is not looked
            // at.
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
        // Blank lines do not move the end. With the header at 0, a key at 1 and a blank line at 2,
        // a new key goes in at 2, before the gap.
        if (!trimmed(lines[i]).isEmpty())
            at.sectionEnd = i + 1;
        const int eq = lines[i].indexOf('=');
        // The first of duplicate keys wins.
        if (at.keyLine < 0 && eq >= 0 && sameName(lines[i].left(eq), key))
            at.keyLine = i;
    }
    return at;
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

QString read(const QString &path, const QString &section, const QString &key, int maxBytes)
{
    const QList<QByteArray> lines = readLines(path);
    const Location at = locate(lines, section, key);
    if (at.keyLine < 0)
        return {};
    const QByteArray &line = lines[at.keyLine];
    QByteArray value = line.mid(line.indexOf('=') + 1);
    const int zero = value.indexOf('\0');
    if (zero >= 0)
        value.truncate(zero);
    // Cut before decoding, because maxBytes counts GBK bytes, not characters.
    return fromGbk(cutGbk(value, maxBytes));
}

bool write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    // All refusals come before the file is opened, so it stays unchanged. A blank key is refused
    // as well.
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value)
        || section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')) || key.trimmed().isEmpty()
        || !isGbkText(section) || !isGbkText(key) || !isGbkText(value))
        return false;

    QList<QByteArray> lines = readLines(path);
    const Location at = locate(lines, section, key);
    const QByteArray entry = toGbk(key) + '=' + toGbk(value);
    if (at.keyLine >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and loses any blanks
        // around it.
        lines[at.keyLine] = entry;
    } else if (at.sectionLine >= 0) {
        lines.insert(at.sectionEnd, entry);
    } else {
        lines.append('[' + toGbk(section) + ']');
        lines.append(entry);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Single write results need no test: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the old file in place.
    for (const QByteArray &line : lines)
        file.write(line + "\r\n");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}

} // namespace platform::profile
