#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Files under names given as the system's bytes, for tests of names that are
// not UTF-8: Qt's own file functions would reach another file.
inline void WriteNative(const QByteArray& path, const QByteArray& data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
    ::close(fd);
}

inline bool ExistsNative(const QByteArray& path)
{
    return ::access(path.constData(), F_OK) == 0;
}

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadNative(const QByteArray& path)
{
    QByteArray data;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, qsizetype(got));
    ::close(fd);
    return data;
}

// The names in a folder, byte for byte: Qt's listings leave out those that
// are not UTF-8.
inline QByteArrayList ListNative(const QByteArray& folder)
{
    QByteArrayList names;
    if (DIR* listing = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(listing);
    }
    return names;
}

// Removes what is in the folder when it goes, the names Qt cannot spell
// included, which QTemporaryDir would leave behind.
class TNativeCleanup {
public:
    explicit TNativeCleanup(QByteArray folder) : FFolder(std::move(folder)) {}
    ~TNativeCleanup() { Empty(FFolder); }
    TNativeCleanup(const TNativeCleanup&) = delete;
    TNativeCleanup& operator=(const TNativeCleanup&) = delete;

private:
    static void Empty(const QByteArray& folder)
    {
        for (const QByteArray& name : ListNative(folder)) {
            const QByteArray path = folder + '/' + name;
            struct stat status {};
            if (::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
                Empty(path);
                ::rmdir(path.constData());
            } else {
                ::unlink(path.constData());
            }
        }
    }
    QByteArray FFolder;
};
