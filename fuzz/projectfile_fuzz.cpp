// Project files of any bytes: reading never crashes, hangs or runs out of
// memory, and whatever was read saves and reads back to the same bytes.

#include "project/project.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString input = dir.filePath(QStringLiteral("input.lcwbp"));
    static const QString first = dir.filePath(QStringLiteral("first.lcwbp"));
    static const QString second = dir.filePath(QStringLiteral("second.lcwbp"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TNullLogSink log;
    TBasicProjectHost host(log);
    TOpenResult opened = TProject::Open(host, input);
    if (!opened.Ok())
        return 0;
    TProject& project = *opened.Project;
    if (!project.Save(first).isEmpty())
        std::abort();
    TOpenResult reopened = TProject::Open(host, first);
    if (!reopened.Ok())
        std::abort();
    TProject& again = *reopened.Project;
    if (!again.Save(second).isEmpty() || Contents(first) != Contents(second))
        std::abort();
    return 0;
}
