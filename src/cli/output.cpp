/*
 * Writes a verb's result either to a named file or, for the name "-", to the stream the caller
 * supplies. SaveProject picks the way, and its stream branch goes through Write; a failure arrives
 * as a message text, which SaveProject logs and turns into false.
 */
#include "output.h"

#include "tool.h"

#include "project/logsink.h"
#include "project/project.h"
#include "project/projectfile.h"

#include <QBuffer>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace ToolOutput {

bool IsStandardOutput(const QString& out)
{
    return out == QLatin1String("-");
}

QString Write(std::ostream& out, const QByteArray& bytes)
{
    // A stream that failed before keeps the reason its write left.
    if (out)
        errno = 0;
    out.write(bytes.constData(), std::streamsize(bytes.size()));
    // Flushed before the check, since buffered bytes may fail only when they leave the buffer.
    out.flush();
    if (out)
        return {};
    // The stream keeps no reason of its own; the failed system write left it.
    const int reason = errno;
    QString message = QStringLiteral("Stream write error on standard output");
    if (reason != 0)
        message += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(reason));
    return message;
}

bool SaveProject(TProject& project, const QString& out, TVerbIo& io)
{
    if (!IsStandardOutput(out)) {
        if (const QString error = project.Save(out); !error.isEmpty()) {
            io.Log.AddError(error);
            return false;
        }
        io.Log.AddInfo(QStringLiteral("Save project to \"%1\"").arg(out));
        return true;
    }
    // The project is built in memory first, so when TProjectFile::Write reports an error none of
    // it has reached the stream.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error = TProjectFile::Write(project, buffer);
    if (error.isEmpty())
        error = Write(io.Out, buffer.data());
    if (!error.isEmpty()) {
        io.Log.AddError(error);
        return false;
    }
    return true;
}

} // namespace ToolOutput
