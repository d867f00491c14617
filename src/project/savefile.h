#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// The one way the program writes a file the user names. The system's calls
// take the name's own bytes (NativeName), so a name that is not UTF-8 is
// written under itself, where Qt's writers would spell it as another one.
//
// A file is replaced only when it is complete: the bytes go to a temporary
// file beside it, which is synced and renamed over the old one; until then,
// and after any failure, the old file stays as it was. A target that exists
// and is not a regular file (a device, a FIFO, a folder) is refused, since
// renaming over it would turn it into a plain file; a link to a regular file
// is written through, and stays a link. The replaced file keeps its mode.
class TSaveFile : public QIODevice {
public:
    enum TMode {
        // Over whatever regular file is there, at once when complete.
        smReplace,
        // Only where nothing is, not even a file that appeared a moment ago;
        // written in place, and removed again by Cancel.
        smNewOnly,
    };

    explicit TSaveFile(const QString& fileName, TMode mode = smReplace);
    ~TSaveFile() override;
    TSaveFile(const TSaveFile&) = delete;
    TSaveFile& operator=(const TSaveFile&) = delete;

    const QString& FileName() const { return FFileName; }

    // The error's message, or an empty string once the file takes bytes.
    QString Open();
    // Puts the file in its place. After a write that failed, or when the
    // bytes cannot be made durable, nothing changes and the message names
    // the file and the system's reason. Empty when the file is there.
    QString Commit();
    // Takes back what was written; the old file stays.
    void Cancel();
    // Whether a write failed since Open.
    bool Failed() const { return !FReason.isEmpty(); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QString Fail(int error);
    void CloseDescriptor();

    QString FFileName;
    TMode FMode;
    // The bytes of the file that is written and of the one it becomes.
    QByteArray FWritten;
    QByteArray FTarget;
    int FDescriptor = -1;
    // The first write's failure: what the user is told.
    QString FReason;
};
