/*
 * Builds a log line from time, numeric kind and text, and echoes it to standard error as UTF-8.
 */
#include "logsink.h"

#include <cstdio>

QString FormatLogTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(".%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
}

QString FormatLogLine(const QTime& time, int kind, const QString& text)
{
    return FormatLogTime(time) + QLatin1Char(' ') + QString::number(kind) + QLatin1Char(' ') + text;
}

void EchoLogLine(const QTime& time, int kind, const QString& text)
{
    // The newline joins the text here, so one write carries the whole line.
    const QByteArray line = FormatLogLine(time, kind, text).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}
