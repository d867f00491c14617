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
