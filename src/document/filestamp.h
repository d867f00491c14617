#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a file on disk is at one moment: enough to tell that someone else
// wrote it since. Size and time alone miss a rewrite of the same length
// within the file system's time resolution; the digest does not.
struct TFileStamp {
    bool Exists = false;
    qint64 Size = 0;
    QDateTime Modified;
    QByteArray Digest;

    static TFileStamp Of(const QString& fileName);
    bool operator==(const TFileStamp& other) const = default;
};
