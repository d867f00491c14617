#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// A character device like /dev/null, made at path, for tests of what the
// program does with a device where it expects a file. Tests never point at
// the system's own devices: run as root by a program that writes over its
// target, such a test would replace /dev/null with a file. Only root may
// make a device node; false for anyone else, and the test skips the case.
inline bool MakeNullDevice(const QString& path)
{
    return ::geteuid() == 0 && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

inline bool MakeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
