#include "animationexport.h"

#include "gifwriter.h"
#include "screenpicture.h"

#include "project/nativename.h"
#include "project/project.h"
#include "project/regularfile.h"
#include "project/stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

const char* const AnimationExport::ConcatListName = "frames.ffconcat";

namespace {

const QString NoFrames = QStringLiteral("The animation has no frames");

// The checks every export makes before it draws anything.
QString CheckProject(const TProject& project, double scale)
{
    if (project.FrameCount() == 0)
        return NoFrames;
    return TScreenPicture::CheckSize(project, scale);
}

// "0.250": seconds with the milliseconds exact, as ffmpeg reads durations.
QString Seconds(int milliseconds)
{
    return QStringLiteral("%1.%2").arg(milliseconds / 1000).arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

// The pictures of a PNG sequence in a folder that holds nothing else. Files
// are created only where none is (so none of the user's is replaced, even
// one that appears meanwhile), and a failure takes back what was written.
class TPngFolder {
public:
    TPngFolder(const QString& folder, int count) : FDir(folder), FCount(count) {}
    ~TPngFolder()
    {
        if (FError.isEmpty())
            return;
        for (const QString& name : FWritten)
            FDir.remove(name);
        if (FCreated)
            QDir().rmdir(FDir.path());
    }

    bool Claim()
    {
        const QString path = FDir.path();
        // Qt would make a folder of a name it cannot spell under another one.
        if (!NativeName::QtSpells(path))
            return Fail(QStringLiteral("Unable to create folder \"%1\"").arg(path));
        const QFileInfo info(path);
        if (info.exists() && !info.isDir())
            return Fail(QStringLiteral("\"%1\" is not a folder").arg(path));
        if (info.exists()) {
            if (!FDir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                return Fail(QStringLiteral("The folder \"%1\" is not empty").arg(path));
            return true;
        }
        if (!QDir().mkdir(path))
            return Fail(QStringLiteral("Unable to create folder \"%1\"").arg(path));
        FCreated = true;
        return true;
    }

    bool Add(const QImage& picture, int milliseconds)
    {
        const QString name = AnimationExport::PictureName(FPictures + 1, FCount);
        QFile file(FDir.filePath(name));
        if (!Create(file, name))
            return false;
        // Opaque pictures: without the alpha channel the files are smaller
        // and every viewer shows the same colours.
        const bool saved = picture.convertToFormat(QImage::Format_RGB32).save(&file, "PNG");
        file.close();
        if (!saved || file.error() != QFileDevice::NoError)
            return Fail(WriteErrorMessage(file.fileName(), file.errorString()));
        FList += QStringLiteral("file '%1'\nduration %2\n").arg(name, Seconds(milliseconds));
        FLast = name;
        ++FPictures;
        return true;
    }

    QString Finish()
    {
        if (!FError.isEmpty())
            return FError;
        // ffmpeg takes the last duration only from an entry that another
        // follows, so the last picture is named once more.
        const QString list = QStringLiteral("ffconcat version 1.0\n") + FList
                             + QStringLiteral("# The last picture again, so that its duration counts.\n")
                             + QStringLiteral("file '%1'\n").arg(FLast);
        QFile file(FDir.filePath(QLatin1String(AnimationExport::ConcatListName)));
        if (!Create(file, QLatin1String(AnimationExport::ConcatListName)))
            return FError;
        const QByteArray bytes = list.toUtf8();
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        if (!written || file.error() != QFileDevice::NoError)
            Fail(WriteErrorMessage(file.fileName(), file.errorString()));
        return FError;
    }

    const QString& Error() const { return FError; }
    int Count() const { return FPictures; }

private:
    bool Fail(const QString& error)
    {
        if (FError.isEmpty())
            FError = error;
        return false;
    }
    bool Create(QFile& file, const QString& name)
    {
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Fail(QStringLiteral("Unable to create file \"%1\"").arg(file.fileName()));
        FWritten << name;
        return true;
    }

    QDir FDir;
    int FCount;
    bool FCreated = false;
    int FPictures = 0;
    // Every file made here, the list included: what a failure takes back.
    QStringList FWritten;
    QString FList;
    QString FLast;
    QString FError;
};

} // namespace

namespace {

// The files of an earlier export in the folder, by their names and their
// first bytes; nothing when anything else is there.
QStringList EarlierFrames(const QString& folder)
{
    static const QRegularExpression pictureName(QStringLiteral("^frame-[0-9]{4,}\\.png$"));
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QStringList names;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            return {};
        const bool list = entry.fileName() == QLatin1String(AnimationExport::ConcatListName);
        if (!list && !pictureName.match(entry.fileName()).hasMatch())
            return {};
        const QByteArray start = list ? QByteArray("ffconcat version 1.0\n") : QByteArray("\x89PNG\r\n\x1a\n");
        QFile file(entry.filePath());
        // An export killed while writing a picture leaves it empty or cut off.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray head = file.read(start.size());
        if (!head.isEmpty() && !start.startsWith(head))
            return {};
        names << entry.fileName();
    }
    return names;
}

} // namespace

bool AnimationExport::HoldsOnlyEarlierFrames(const QString& folder)
{
    return !EarlierFrames(folder).isEmpty();
}

QString AnimationExport::RemoveEarlierFrames(const QString& folder)
{
    const QStringList names = EarlierFrames(folder);
    if (names.isEmpty())
        return QStringLiteral("The folder \"%1\" is not empty").arg(folder);
    QDir dir(folder);
    for (const QString& name : names)
        if (!dir.remove(name))
            return QStringLiteral("Unable to delete file \"%1\"").arg(dir.filePath(name));
    return {};
}

QString AnimationExport::PictureName(int number, int count)
{
    const int digits = std::max(4, int(QString::number(count).size()));
    return QStringLiteral("frame-%1.png").arg(number, digits, 10, QLatin1Char('0'));
}

TExportResult AnimationExport::WriteGif(TProject& project, const QString& fileName, double scale)
{
    if (const QString error = CheckProject(project, scale); !error.isEmpty())
        return {error};
    const auto& frames = project.Frames();
    const bool timed = std::any_of(frames.begin(), frames.end(), [](const TFrame* f) { return f->Time() > 0; });
    TScreenPicture screen(project, scale);
    TGifWriter gif(fileName, TGifWriter::glForever);
    for (const TFrame* frame : frames) {
        if (timed && frame->Time() == 0)
            continue;
        project.TakeFrameColours(frame);
        if (!gif.Add(screen.Draw(), timed ? frame->Time() : 1))
            break;
    }
    const QString error = gif.Finish();
    return {error, error.isEmpty() ? gif.FrameCount() : 0};
}

TExportResult AnimationExport::WritePngs(TProject& project, const QString& folder, double scale)
{
    if (const QString error = CheckProject(project, scale); !error.isEmpty())
        return {error};
    TPngFolder pngs(folder, project.FrameCount());
    if (!pngs.Claim())
        return {pngs.Error()};
    TScreenPicture screen(project, scale);
    for (const TFrame* frame : project.Frames()) {
        project.TakeFrameColours(frame);
        // The preview shows a frame of time 0 for 1 ms.
        if (!pngs.Add(screen.Draw(), std::max(1, frame->Time() * 10)))
            break;
    }
    const QString error = pngs.Finish();
    return {error, error.isEmpty() ? pngs.Count() : 0};
}
