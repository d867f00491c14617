#include "output.h"

#include "tool.h"

#include "project/logsink.h"
#include "project/project.h"
#include "project/projectfile.h"

#include <QBuffer>

#include <ostream>

namespace ToolOutput {

bool IsStandardOutput(const QString& out)
{
    return out == QLatin1String("-");
}

QString Write(std::ostream& out, const QByteArray& bytes)
{
    out.write(bytes.constData(), std::streamsize(bytes.size()));
    out.flush();
    if (!out)
        return QStringLiteral("Stream write error on standard output");
    return {};
}

bool SaveProject(TProject& project, const QString& out, TVerbIo& io)
{
    if (!IsStandardOutput(out)) {
        project.SetFileName(out);
        return project.Save();
    }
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
