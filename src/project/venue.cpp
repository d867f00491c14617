#include "venue.h"

#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

bool TVenue::Load(const QString& path)
{
    FPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    FPicture = QImage();
    // A path from a file may name a FIFO or a device: reading one would
    // block the opening or feed it endless bytes.
    QFile file;
    if (!OpenRegularFile(file, FPath).isEmpty())
        return false;
    QImageReader reader(&file);
    // A photograph's orientation tag turns it as the camera held it.
    reader.setAutoTransform(true);
    FPicture = reader.read();
    return !FPicture.isNull();
}

void TVenue::Set(const QString& path, const QImage& picture)
{
    FPath = path;
    FPicture = picture;
}

QString TVenue::StoredPath(const QString& folder) const
{
    if (folder.isEmpty() || FPath.isEmpty())
        return FPath;
    const QString relative = QDir(folder).relativeFilePath(FPath);
    // Another drive has no relative way there; relativeFilePath gives the
    // absolute path back then.
    return QDir::isRelativePath(relative) ? QDir::fromNativeSeparators(relative) : FPath;
}

QString TVenue::Resolve(const QString& stored, const QString& folder)
{
    if (stored.isEmpty())
        return {};
    if (!QDir::isRelativePath(stored) || folder.isEmpty())
        return QDir::cleanPath(QFileInfo(stored).absoluteFilePath());
    return QDir::cleanPath(QDir(folder).absoluteFilePath(stored));
}
