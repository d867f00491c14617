/*
 * Reads a file's size, modification time and SHA-1 digest into one stamp, which keeps its defaults
 * unless the name leads to a regular file.
 */
#include "filestamp.h"

#include "project/nativename.h"
#include "project/regularfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTimeZone>

#include <sys/stat.h>

TFileStamp TFileStamp::Of(const QString& fileName)
{
    TFileStamp stamp;
    // By the name's own bytes: one that is not UTF-8 is watched as well.
    struct stat info {};
    if (fileName.isEmpty() || ::stat(NativeName::Encode(fileName).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.Exists = true;
    stamp.Size = qint64(info.st_size);
    stamp.Modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000,
                                                    QTimeZone::utc());
    QFile file;
    // A file that cannot be opened still counts as existing: size and time are set and the digest
    // stays empty.
    if (OpenRegularFile(file, fileName).isEmpty()) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&file);
        stamp.Digest = hash.result();
    }
    return stamp;
}
