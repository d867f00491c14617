#include "scriptfile.h"

#include "project/stream.h"

#include <QFile>
#include <QSaveFile>

ScriptFile::TContent ScriptFile::Parse(const QByteArray& data)
{
    TContent content;
    bool endSeen = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        const bool crlf = c == '\r' && i + 1 < data.size() && data[i + 1] == '\n';
        if (!endSeen) {
            content.LineEnd = crlf ? QByteArray("\r\n") : QByteArray(1, c);
            endSeen = true;
        }
        content.Lines << QString::fromUtf8(data.mid(start, i - start));
        if (crlf)
            ++i;
        start = i + 1;
    }
    content.Lines << QString::fromUtf8(data.mid(start));
    return content;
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

QString ScriptFile::Write(const QString& fileName, const QStringList& lines, const QByteArray& lineEnd)
{
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + lineEnd;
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
