#include "recentlist.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString Absolute(const QString& fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

// What two names of one file have in common. A file that is gone has no
// canonical name any more; its absolute one still finds its entry.
QString Identity(const QString& absolute)
{
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? absolute : canonical;
}

} // namespace

void TRecentList::Add(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    const QString absolute = Absolute(fileName);
    Remove(absolute);
    FFiles.prepend(absolute);
    if (FFiles.size() > MaxCount)
        FFiles.resize(MaxCount);
}

void TRecentList::Remove(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    const QString identity = Identity(Absolute(fileName));
    FFiles.removeIf([&identity](const QString& file) { return Identity(file) == identity; });
}

void TRecentList::SetFiles(const QStringList& files)
{
    FFiles.clear();
    // Kept in order: appended at the end, each only if no earlier name
    // stands for the same file.
    for (const QString& file : files) {
        if (FFiles.size() == MaxCount)
            break;
        if (file.isEmpty() || !QDir::isAbsolutePath(file))
            continue;
        const QString absolute = QDir::cleanPath(file);
        const QString identity = Identity(absolute);
        if (std::none_of(FFiles.cbegin(), FFiles.cend(),
                         [&identity](const QString& kept) { return Identity(kept) == identity; }))
            FFiles << absolute;
    }
}
