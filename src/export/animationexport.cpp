#include "animationexport.h"

#include "gifwriter.h"
#include "screenpicture.h"

#include "project/nativename.h"
#include "project/project.h"
#include "project/regularfile.h"
#include "project/savefile.h"
#include "project/stream.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A file or folder in the folder, as the system's calls name it.
QString Within(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The names in a folder, byte for byte; false when it cannot be listed.
bool ListFolder(const QString& folder, QStringList& names)
{
    DIR* listing = ::opendir(NativeName::Encode(folder).constData());
    if (!listing)
        return false;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            names << NativeName::Decode(name);
    }
    ::closedir(listing);
    return true;
}

// The pictures of a PNG sequence in a folder that holds nothing else. Files
// are created only where none is (so none of the user's is replaced, even
// one that appears meanwhile), and a failure takes back what was written.
class TPngFolder {
public:
    TPngFolder(const QString& folder, int count) : FFolder(folder), FCount(count) {}
    ~TPngFolder()
    {
        if (FError.isEmpty())
            return;
        for (const QString& name : FWritten)
            ::unlink(NativeName::Encode(Within(FFolder, name)).constData());
        if (FCreated)
            ::rmdir(NativeName::Encode(FFolder).constData());
    }

    bool Claim()
    {
        const QByteArray path = NativeName::Encode(FFolder);
        struct stat status {};
        if (::stat(path.constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return Fail(QStringLiteral("\"%1\" is not a folder").arg(FFolder));
            QStringList names;
            if (!ListFolder(FFolder, names) || !names.isEmpty())
                return Fail(QStringLiteral("The folder \"%1\" is not empty").arg(FFolder));
            return true;
        }
        if (::mkdir(path.constData(), 0777) != 0)
            return Fail(QStringLiteral("Unable to create folder \"%1\"").arg(FFolder));
        FCreated = true;
        return true;
    }

    bool Add(const QImage& picture, int milliseconds)
    {
        const QString name = AnimationExport::PictureName(FPictures + 1, FCount);
        TSaveFile file(Within(FFolder, name), TSaveFile::smNewOnly);
        if (!Create(file, name))
            return false;
        // Opaque pictures: without the alpha channel the files are smaller
        // and every viewer shows the same colours.
        const bool saved = picture.convertToFormat(QImage::Format_RGB32).save(&file, "PNG");
        if (!saved && !file.Failed())
            return Fail(WriteErrorMessage(file.FileName(), QString()));
        if (const QString error = file.Commit(); !error.isEmpty())
            return Fail(error);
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
        const QString name = QLatin1String(AnimationExport::ConcatListName);
        TSaveFile file(Within(FFolder, name), TSaveFile::smNewOnly);
        if (!Create(file, name))
            return FError;
        const QByteArray bytes = list.toUtf8();
        WriteFully(file, bytes.constData(), bytes.size());
        if (const QString error = file.Commit(); !error.isEmpty())
            Fail(error);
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
    bool Create(TSaveFile& file, const QString& name)
    {
        if (const QString error = file.Open(); !error.isEmpty())
            return Fail(error);
        FWritten << name;
        return true;
    }

    QString FFolder;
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
    QStringList entries;
    if (!ListFolder(folder, entries))
        return {};
    QStringList names;
    for (const QString& entry : entries) {
        const QString path = Within(folder, entry);
        struct stat status {};
        if (::lstat(NativeName::Encode(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            return {};
        const bool list = entry == QLatin1String(AnimationExport::ConcatListName);
        if (!list && !pictureName.match(entry).hasMatch())
            return {};
        const QByteArray start = list ? QByteArray("ffconcat version 1.0\n") : QByteArray("\x89PNG\r\n\x1a\n");
        QFile file;
        // An export killed while writing a picture leaves it empty or cut off.
        if (!OpenRegularFile(file, path).isEmpty())
            return {};
        const QByteArray head = file.read(start.size());
        if (!head.isEmpty() && !start.startsWith(head))
            return {};
        names << entry;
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
    for (const QString& name : names)
        if (::unlink(NativeName::Encode(Within(folder, name)).constData()) != 0)
            return QStringLiteral("Unable to delete file \"%1\"").arg(Within(folder, name));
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
