#include "savefile.h"

#include "nativename.h"
#include "regularfile.h"

#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a chain of links ends in, as the system names it. A link to
// nothing ends in the name it gives: the file is made there, as writing
// through the link would make it.
QByteArray FinalName(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray target(qsizetype(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0 || length >= target.size())
            return path;
        target.truncate(qsizetype(length));
        const qsizetype slash = path.lastIndexOf('/');
        path = target.startsWith('/') || slash < 0 ? target : path.left(slash + 1) + target;
    }
    // A loop of links: opening the name fails and says so.
    return path;
}

} // namespace

TSaveFile::TSaveFile(const QString& fileName, TMode mode) : FFileName(fileName), FMode(mode) {}

TSaveFile::~TSaveFile()
{
    Cancel();
}

QString TSaveFile::Open()
{
    const QString unable = QStringLiteral("Unable to create file \"%1\"").arg(FFileName);
    if (isOpen() || FFileName.isEmpty())
        return unable;
    if (IsSpecialFile(FFileName))
        return unable + QStringLiteral(": not a regular file");
    FReason.clear();
    FTarget = FinalName(NativeName::Encode(FFileName));
    if (FMode == smNewOnly) {
        FWritten = FTarget;
        FDescriptor = ::open(FTarget.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } else {
        struct stat old {};
        const bool exists = ::stat(FTarget.constData(), &old) == 0;
        // Renaming would replace a file its mode keeps from being written.
        if (exists && ::access(FTarget.constData(), W_OK) != 0)
            return unable;
        // Until it has the old file's mode, nobody else may read the new one.
        for (int attempt = 0; attempt < 100 && FDescriptor < 0; ++attempt) {
            FWritten = FTarget + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            FDescriptor = ::open(FWritten.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
            if (FDescriptor < 0 && errno != EEXIST)
                break;
        }
        if (FDescriptor >= 0 && exists)
            ::fchmod(FDescriptor, old.st_mode & 07777);
    }
    if (FDescriptor < 0)
        return unable;
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return {};
}

qint64 TSaveFile::readData(char*, qint64)
{
    return -1;
}

qint64 TSaveFile::writeData(const char* data, qint64 size)
{
    if (FDescriptor < 0 || Failed())
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t written = ::write(FDescriptor, data + done, size_t(size - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of nothing is a full disk that did not say so.
            Fail(written < 0 ? errno : ENOSPC);
            return -1;
        }
        done += written;
    }
    return done;
}

QString TSaveFile::Fail(int error)
{
    if (FReason.isEmpty()) {
        FReason = qt_error_string(error);
        setErrorString(FReason);
    }
    return WriteErrorMessage(FFileName, FReason);
}

void TSaveFile::CloseDescriptor()
{
    if (FDescriptor >= 0)
        ::close(FDescriptor);
    FDescriptor = -1;
    QIODevice::close();
}

QString TSaveFile::Commit()
{
    if (FDescriptor < 0)
        return QStringLiteral("Unable to create file \"%1\"").arg(FFileName);
    // The bytes must be on the disk before the name points at them, or a
    // crash just after the rename leaves an empty file in the old one's place.
    // A new file replaces nothing: a crash leaves it cut off, as one written
    // half-way, and a thousand pictures of a sequence need not wait for the disk.
    // A file system that cannot sync at all (EINVAL) keeps the bytes no
    // worse than before; a failed sync is a failed write.
    if (!Failed() && FMode == smReplace && ::fsync(FDescriptor) != 0 && errno != EINVAL && errno != ENOTSUP)
        Fail(errno);
    const int descriptor = FDescriptor;
    FDescriptor = -1;
    if (::close(descriptor) != 0)
        Fail(errno);
    QIODevice::close();
    if (!Failed() && FMode == smReplace && ::rename(FWritten.constData(), FTarget.constData()) != 0)
        Fail(errno);
    if (Failed()) {
        ::unlink(FWritten.constData());
        FWritten.clear();
        return WriteErrorMessage(FFileName, FReason);
    }
    FWritten.clear();
    return {};
}

void TSaveFile::Cancel()
{
    if (FDescriptor < 0)
        return;
    CloseDescriptor();
    if (!FWritten.isEmpty())
        ::unlink(FWritten.constData());
    FWritten.clear();
}
