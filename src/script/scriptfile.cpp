#include "scriptfile.h"

#include "project/stream.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Characters above 255 cannot come from a byte-for-byte file; typed into
// one, they are written as UTF-8, the one way to keep them.
QByteArray EncodeBytes(const QString& line)
{
    QByteArray result;
    result.reserve(line.size());
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i].unicode() <= 0xFF) {
            result += char(line[i].unicode());
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && line[end].unicode() > 0xFF)
            ++end;
        result += line.mid(i, end - i).toUtf8();
        i = end;
    }
    return result;
}

// A byte order mark stays a character, wherever it stands, so that it is
// written back.
QString DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

} // namespace

ScriptFile::TContent ScriptFile::Parse(const QByteArray& data)
{
    TContent content;
    // Decoding and encoding again must give the very bytes back; a file
    // with anything else (invalid or over-long sequences) reads byte for byte.
    const bool utf8 = DecodeUtf8(data).toUtf8() == data;
    content.Format.Encoding = utf8 ? TEncoding::Utf8 : TEncoding::Bytes;
    const auto decode = [utf8](QByteArrayView bytes) {
        return utf8 ? DecodeUtf8(bytes) : QString::fromLatin1(bytes);
    };
    bool endSeen = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        const bool crlf = c == '\r' && i + 1 < data.size() && data[i + 1] == '\n';
        if (!endSeen) {
            content.Format.LineEnd = crlf ? QByteArray("\r\n") : QByteArray(1, c);
            endSeen = true;
        }
        content.Lines << decode(QByteArrayView(data).sliced(start, i - start));
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < data.size() || content.Lines.isEmpty())
        content.Lines << decode(QByteArrayView(data).sliced(start));
    return content;
}

QByteArray ScriptFile::Compose(const QStringList& lines, const TFormat& format)
{
    QByteArray data;
    for (const QString& line : lines)
        data += (format.Encoding == TEncoding::Utf8 ? line.toUtf8() : EncodeBytes(line)) + format.LineEnd;
    return data;
}

QString ScriptFile::Read(const QString& fileName, TContent& content)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Unable to open file \"%1\"").arg(fileName);
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QString::fromLatin1(StreamReadError);
    content = Parse(data);
    return {};
}

QString ScriptFile::Write(const QString& fileName, const QStringList& lines, const TFormat& format)
{
    const QByteArray data = Compose(lines, format);
    QSaveFile file(fileName);
    // Unbuffered, so that a write failing halfway is seen and never committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("Unable to create file \"%1\"").arg(fileName);
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return QString::fromLatin1(StreamWriteError);
    }
    if (!file.commit())
        return QString::fromLatin1(StreamWriteError);
    return {};
}
