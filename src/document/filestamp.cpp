#include "filestamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

TFileStamp TFileStamp::Of(const QString& fileName)
{
    TFileStamp stamp;
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile())
        return stamp;
    stamp.Exists = true;
    stamp.Size = info.size();
    stamp.Modified = info.lastModified().toUTC();
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&file);
        stamp.Digest = hash.result();
    }
    return stamp;
}
