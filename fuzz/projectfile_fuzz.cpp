// Project files of any bytes: reading never crashes, hangs or runs out of
// memory, and whatever was read saves and reads back to the same bytes.
// Whatever follows the frames never costs the file a lamp or a frame; and
// since random bytes seldom keep a checksum right, a section the input ends
// with is tried once more with its checksum mended, so that the parts
// within it are reached too.

#include "project/extension.h"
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

namespace {

void WriteInput(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
}

// Opens bytes as a project file; when it opens completely, it saves and
// reads back to the same bytes. The frame count, or -1 for a failed opening.
int OpenAndRoundTrip(const QByteArray& bytes)
{
    static QTemporaryDir dir;
    static const QString input = dir.filePath(QStringLiteral("input.lcwbp"));
    static const QString first = dir.filePath(QStringLiteral("first.lcwbp"));
    static const QString second = dir.filePath(QStringLiteral("second.lcwbp"));
    WriteInput(input, bytes);
    TNullLogSink log;
    TBasicProjectHost host(log);
    TOpenResult opened = TProject::Open(host, input);
    if (!opened.Ok())
        return -1;
    TProject& project = *opened.Project;
    const int frames = project.FrameCount();
    if (!project.Save(first).isEmpty())
        std::abort();
    TOpenResult reopened = TProject::Open(host, first);
    if (!reopened.Ok())
        std::abort();
    TProject& again = *reopened.Project;
    if (again.Controllers().Plan() != project.Controllers().Plan() ||
        again.ExtensionParts() != project.ExtensionParts() || !(again.Venue() == project.Venue()))
        std::abort();
    if (!again.Save(second).isEmpty() || Contents(first) != Contents(second))
        std::abort();
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int frames = OpenAndRoundTrip(bytes);
    const qsizetype at = bytes.lastIndexOf(TExtensionSection::Magic);
    if (at < 0 || bytes.size() - at < 20)
        return 0;
    // The file without its section opens with the same frames: what comes
    // after them cannot take any away.
    const int without = OpenAndRoundTrip(bytes.left(at));
    if (without >= 0 && frames >= 0 && without != frames)
        std::abort();
    QByteArray mended = bytes;
    const quint32 crc = Crc32(mended.constData() + at, mended.size() - at - 4);
    for (int i = 0; i < 4; ++i)
        mended[mended.size() - 4 + i] = char((crc >> (8 * i)) & 0xFF);
    const int withMended = OpenAndRoundTrip(mended);
    if (without >= 0 && withMended >= 0 && without != withMended)
        std::abort();
    return 0;
}
