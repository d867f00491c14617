#include "regularfile.h"

#include "nativename.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString OpenRegularFile(QFile& file, const QString& fileName)
{
    const QString unable = QStringLiteral("Unable to open file \"%1\"").arg(fileName);
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    const int fd = ::open(NativeName::Encode(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unable;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return unable + QStringLiteral(": not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unable;
    }
    return {};
}

bool IsSpecialFile(const QString& fileName)
{
    struct stat status {};
    // stat follows links: a link to a device counts as the device.
    return ::stat(NativeName::Encode(fileName).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

QString CheckWriteTarget(const QString& fileName)
{
    // Qt would write a name it cannot spell under another one.
    if (!NativeName::QtSpells(fileName))
        return QStringLiteral("Unable to create file \"%1\"").arg(fileName);
    if (!IsSpecialFile(fileName))
        return {};
    return QStringLiteral("Unable to create file \"%1\": not a regular file").arg(fileName);
}

QString WriteErrorMessage(const QString& fileName, const QString& reason)
{
    QString message = QStringLiteral("Stream write error on file \"%1\"").arg(fileName);
    if (!reason.isEmpty())
        message += QStringLiteral(": ") + reason;
    return message;
}
