#include "projectfile.h"

#include "bytetext.h"
#include "error.h"
#include "extension.h"
#include "project.h"
#include "regularfile.h"
#include "savefile.h"
#include "stream.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QByteArray Signature = "LCW project";
} // namespace

QString TProjectFile::Read(TProject& project, const QString& fileName)
{
    QFile file;
    if (const QString error = OpenRegularFile(file, fileName); !error.isEmpty())
        return error;
    return Read(project, file, fileName);
}

QString TProjectFile::Read(TProject& project, QIODevice& device, const QString& fileName)
{
    TReadStream stream(device);
    try {
        // The signature's length is checked before its bytes are read: a
        // damaged length must not make us read a whole large file first.
        if (stream.ReadInt32() != Signature.size() || stream.ReadBytes(Signature.size()) != Signature)
            throw EError(QStringLiteral("File \"%1\" is not valid project file").arg(fileName));
        const QByteArray description = stream.ReadStringBytes();
        project.FDescription = ByteText::Decode(description, project.FDescriptionEncoding);
        project.FTemplate = TTemplate::Load(&project, stream);
        project.FControllers.Reset();
        project.LoadFrames(stream);
        // Past the last frame readers before the section stopped; what we
        // find there can only add to the project, never cost it its frames.
        TExtensionSection::Read(project, stream.ReadRest(TExtensionSection::MaxLength + 20), fileName);
    } catch (const EError& error) {
        return error.Message();
    }
    project.FHost->Log().AddInfo(QStringLiteral("Open project file \"%1\"").arg(fileName));
    return {};
}

QString TProjectFile::Write(const TProject& project, const QString& fileName)
{
    TSaveFile file(fileName);
    if (QString error = file.Open(); !error.isEmpty())
        return error;
    // A failed write has its message from the file, which knows the cause.
    if (QString error = Write(project, file, QFileInfo(fileName).absolutePath()); !error.isEmpty() && error != QLatin1String(StreamWriteError)) {
        file.Cancel();
        return error;
    }
    return file.Commit();
}

QString TProjectFile::Write(const TProject& project, QIODevice& device, const QString& folder)
{
    try {
        TWriteStream stream(device);
        stream.WriteStringBytes(Signature);
        stream.WriteStringBytes(ByteText::Encode(project.Description(), project.FDescriptionEncoding));
        project.Template().Save(stream);
        project.SaveFrames(stream);
        stream.WriteBytes(TExtensionSection::Write(project, folder));
        stream.Flush();
    } catch (const EError& error) {
        return error.Message();
    }
    return {};
}
