#include "projectfile.h"

#include "error.h"
#include "project.h"
#include "stream.h"

#include <QFile>
#include <QSaveFile>

namespace {
const QString Signature = QStringLiteral("LCW project");
} // namespace

QString TProjectFile::Read(TProject& project, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Unable to open file \"%1\"").arg(fileName);
    TReadStream stream(file);
    try {
        if (stream.ReadString() != Signature)
            throw EError(QStringLiteral("File \"%1\" is not valid project file").arg(fileName));
        project.FDescription = stream.ReadString();
        project.FTemplate = TTemplate::Load(&project, stream);
        project.LoadFrames(stream);
    } catch (const EError& error) {
        return error.Message();
    }
    project.FHost.Log().AddInfo(QStringLiteral("Open project file \"%1\"").arg(fileName));
    return {};
}

QString TProjectFile::Write(const TProject& project, const QString& fileName)
{
    QSaveFile file(fileName);
    // Unbuffered: our stream buffers already, and Qt's own buffer would turn a
    // write that fails halfway (disk full) into a committed, truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("Unable to create file \"%1\"").arg(fileName);
    try {
        TWriteStream stream(file);
        stream.WriteString(Signature);
        stream.WriteString(project.Description());
        project.Template().Save(stream);
        project.SaveFrames(stream);
        stream.Flush();
    } catch (const EError& error) {
        file.cancelWriting();
        return error.Message();
    }
    if (!file.commit())
        return QString::fromLatin1(StreamWriteError);
    return {};
}
