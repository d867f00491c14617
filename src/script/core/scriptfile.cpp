/*
 * Reads script files into lists of lines and writes such lists back with a given line end and
 * encoding. Read checks the size, read errors and line count before it hands the bytes to Parse.
 * Write sends the output of Compose through a TWriter, whose Open, Append and Commit are called in
 * that order.
 */
#include "scriptfile.h"

#include "project/regularfile.h"
#include "project/stream.h"

#include <QFile>

ScriptFile::TContent ScriptFile::Parse(const QByteArray& data)
{
    TContent content;
    // Line ends are the same characters in either encoding.
    const QString text = ByteText::Decode(data, content.Format.Encoding);
    bool endSeen = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // A CR LF pair is one line end: in a, CR, LF, b the CR at 1 ends the line "a", the LF at 2
        // is skipped and the next line starts at 3.
        const bool crlf = c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
        if (!endSeen) {
            content.Format.LineEnd = crlf ? QByteArray("\r\n") : QByteArray(1, char(c.unicode()));
            endSeen = true;
        }
        content.Lines << text.sliced(start, i - start);
        if (crlf)
            ++i;
        start = i + 1;
    }
    // After a, LF the start equals the size and nothing is added; after a, LF, b the unended "b"
    // becomes the second line.
    if (start < text.size() || content.Lines.isEmpty())
        content.Lines << text.sliced(start);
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
    if (file.size() > MaxFileSize)
        return QStringLiteral("Script file \"%1\" is too large: %2 bytes, at most %3")
            .arg(fileName)
            .arg(file.size())
            .arg(MaxFileSize);
    const QByteArray data = file.readAll();
    // readAll returns whatever it got when a read fails, so only the file's error state tells a
    // short read from a complete one.
    if (file.error() != QFileDevice::NoError)
        return QString::fromLatin1(StreamReadError);
    // Counted on the bytes, before any line is made: CR LF, LF and CR each
    // end one line.
    qsizetype lines = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == data.size() || data[i + 1] != '\n')))
            ++lines;
    }
    if (lines > MaxLines)
        return QStringLiteral("Script file \"%1\" has too many lines: %2, at most %3")
            .arg(fileName)
            .arg(lines)
            .arg(MaxLines);
    // Assigned only after every check has passed: on an error the caller's content stays as it
    // was.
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
    return FFile.Open();
}

void ScriptFile::TWriter::Append(QByteArrayView bytes)
{
    // The first failure is kept for Commit, which reports it.
    if (!FFile.Failed())
        WriteFully(FFile, bytes.data(), bytes.size());
}

QString ScriptFile::TWriter::Commit()
{
    return FFile.Commit();
}
