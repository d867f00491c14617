/*
 * Translates file names between the system's bytes and QString without losing bytes that are not
 * UTF-8. Decode turns each such byte into a lone low surrogate and Encode turns it back; the other
 * functions build on this pair. Names go through Encode before they reach a system call, and what
 * the system returns goes through Decode.
 */
#include "nativename.h"

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace NativeName {

namespace {

// Only bytes from 0x80 up can fail as UTF-8, so the marks in use run from U+DC80 to U+DCFF; byte
// 0xE9 becomes U+DCE9.
constexpr char16_t Escape = 0xDC00;

// The length of the valid UTF-8 sequence at bytes[i], 0 when there is none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
qsizetype SequenceAt(QByteArrayView bytes, qsizetype i)
{
    // Past the end this gives 0, which is no continuation byte, so a sequence cut short counts as
    // invalid.
    const auto at = [&](qsizetype k) { return k < bytes.size() ? quint8(bytes[k]) : 0; };
    const auto follows = [&](qsizetype k) { return (at(k) & 0xC0) == 0x80; };
    const quint8 lead = at(i);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const quint8 second = at(i + 1);
        // The second byte alone tells an overlong form (after E0) or an encoded surrogate (after
        // ED).
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0))
            return 0;
        return follows(i + 1) && follows(i + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const quint8 second = at(i + 1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            return 0;
        return follows(i + 1) && follows(i + 2) && follows(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

QString Decode(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    // Start of the valid stretch not yet converted. It is converted in one piece when a bad byte
    // or the end comes.
    qsizetype run = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = SequenceAt(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        name += QString::fromUtf8(bytes.sliced(run, i - run));
        name += QChar(char16_t(Escape + quint8(bytes[i])));
        // Just the one byte is given up and the next is tried afresh, so a good character after a
        // broken lead byte survives.
        run = ++i;
    }
    name += QString::fromUtf8(bytes.sliced(run));
    return name;
}

QByteArray Encode(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Only a lone one: a low surrogate after a high one is a character.
        const bool paired = i > 0 && name[i - 1].isHighSurrogate();
        if (c < Escape + 0x80 || c > Escape + 0xFF || paired)
            continue;
        bytes += name.sliced(run, i - run).toUtf8();
        bytes += char(c - Escape);
        run = i + 1;
    }
    bytes += name.sliced(run).toUtf8();
    return bytes;
}

QStringList Arguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << Decode(QByteArrayView(argv[i]));
    return arguments;
}

QString Display(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown[i].unicode();
        const bool paired = i > 0 && shown[i - 1].isHighSurrogate();
        if (c >= Escape + 0x80 && c <= Escape + 0xFF && !paired)
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

bool QtSpells(QStringView name)
{
    // The two differ just where Encode restores a raw byte, which toUtf8 cannot produce from a
    // lone surrogate.
    return Encode(name) == name.toUtf8();
}

bool Exists(const QString& name)
{
    struct stat info {};
    // Uses lstat, which looks at a link itself and not at its target.
    return !name.isEmpty() && ::lstat(Encode(name).constData(), &info) == 0;
}

QString CurrentFolder()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            return Decode(QByteArrayView(buffer.data()));
        // Only a buffer that is too small is worth another try. Doubling from 4096 ends after a
        // try with 2 MB.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

QString FromQtReading(const QString& name)
{
    if (!name.startsWith(QLatin1Char('/')) || !name.contains(QChar(QChar::ReplacementCharacter)))
        return name;
    QByteArray path;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The path is built as bytes, part by part, so a folder already resolved is used when its
        // entries are looked up.
        const QByteArray asRead = path + '/' + part.toUtf8();
        struct stat info {};
        if (!part.contains(QChar(QChar::ReplacementCharacter)) || ::lstat(asRead.constData(), &info) == 0) {
            path = asRead;
            continue;
        }
        QByteArray found;
        int matches = 0;
        if (DIR* listing = ::opendir(path.isEmpty() ? "/" : path.constData())) {
            while (const dirent* entry = ::readdir(listing)) {
                const QByteArray entryName(entry->d_name);
                // Keeps the first match but goes on counting, because a second one makes the
                // choice ambiguous.
                if (QString::fromUtf8(entryName) == part && ++matches == 1)
                    found = entryName;
            }
            ::closedir(listing);
        }
        // A folder that cannot be opened leaves the count at 0, and the part stays as read.
        path += '/' + (matches == 1 ? found : part.toUtf8());
    }
    return Decode(path);
}

} // namespace NativeName
