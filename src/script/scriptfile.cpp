/*
 * Converts between the bytes of a script file and its lines. Read loads the whole file and has
 * Parse split it, noting encoding and line end in a format; Write sends lines and format through
 * Compose to a TWriter, which must be opened, appended to and committed in that order.
 */
#include "scriptfile.h"

#include "project/regularfile.h"
#include "project/stream.h"

#include <QFile>

ScriptFile::TContent ScriptFile::Parse(const QByteArray& data)
{
    TContent content;
    const TEncoding encoding = ByteText::Detect(data);
    content.Format.Encoding = encoding;
    const auto decode = [encoding](QByteArrayView bytes) { return ByteText::Decode(bytes, encoding); };
    bool endSeen = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        // A CR LF pair is one line end: "a\r\n\nb" gives "a", an empty line and "b". Without the
        // extra step of i below, the LF would end a second line.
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
    // Text after the last line end is a line too, and empty data gives one empty line. "a\n" gives
    // just "a", which Compose turns back into "a\n".
    if (start < data.size() || content.Lines.isEmpty())
        content.Lines << decode(QByteArrayView(data).sliced(start));
    return content;
}

QByteArray ScriptFile::Compose(const QStringList& lines, const TFormat& format)
{
    QByteArray data;
    for (const QString& line : lines)
        data += ByteText::Encode(line, format.Encoding) + format.LineEnd;
    return data;
}

QString ScriptFile::Read(const QString& fileName, TContent& content)
{
    QFile file;
    if (const QString error = OpenRegularFile(file, fileName); !error.isEmpty())
        return error;
    // Checked before readAll, so that an oversized file is never loaded into memory.
    if (file.size() > MaxFileSize)
        return QStringLiteral("Script file \"%1\" is too large: %2 bytes, at most %3")
            .arg(fileName)
            .arg(file.size())
            .arg(MaxFileSize);
    const QByteArray data = file.readAll();
    // readAll returns whatever it got, so only the error state tells a broken read from a short
    // file.
    if (file.error() != QFileDevice::NoError)
        return QString::fromLatin1(StreamReadError);
    // Assigned after every check: a failed read leaves the caller's content untouched.
    content = Parse(data);
    return {};
}

QString ScriptFile::Write(const QString& fileName, const QStringList& lines, const TFormat& format)
{
    TWriter writer(fileName);
    if (QString error = writer.Open(); !error.isEmpty())
        return error;
    writer.Append(Compose(lines, format));
    return writer.Commit();
}

QString ScriptFile::TWriter::Open()
{
    // Unbuffered, so that a write failing halfway is seen and never committed.
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("Unable to create file \"%1\"").arg(FFile.fileName());
    return {};
}

void ScriptFile::TWriter::Append(QByteArrayView bytes)
{
    // A short write counts as a failure, and later calls then write nothing; Commit reports it.
    if (!FFailed && FFile.write(bytes.data(), bytes.size()) != bytes.size())
        FFailed = true;
}

QString ScriptFile::TWriter::Commit()
{
    if (FFailed) {
        // Drops the partial output, so that the existing file stays as it was.
        FFile.cancelWriting();
        return QString::fromLatin1(StreamWriteError);
    }
    if (!FFile.commit())
        return QString::fromLatin1(StreamWriteError);
    return {};
}
