#include "layoutfile.h"

#include "project/regularfile.h"
#include "project/stream.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QRect>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>

#include <optional>

namespace {

const QByteArray Signature = "CuewrightLayout 2";
// The first format had no checksum; its files are read after the same checks.
const QByteArray FirstSignature = "CuewrightLayout 1";
const QByteArray ChecksumKey = "checksum";
// A layout is well under a kilobyte. Reading stops here whatever the file is.
constexpr qint64 MaxFileSize = 64 * 1024;

QByteArray Checksum(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

struct TLayout {
    QByteArray Geometry;
    QByteArray State;
};

// The file's lines; nothing is missing, repeated or unknown, and a checksum,
// where the format has one, covers every byte before its own line.
std::optional<TLayout> Parse(QByteArray text)
{
    if (text.endsWith('\n'))
        text.chop(1);
    QList<QByteArray> lines = text.split('\n');
    const QByteArray signature = lines.takeFirst().trimmed();
    if (signature == Signature) {
        if (lines.isEmpty())
            return {};
        const QByteArray stored = lines.takeLast().trimmed();
        const QByteArray covered = text.left(text.lastIndexOf('\n') + 1);
        if (stored != ChecksumKey + ' ' + Checksum(covered))
            return {};
    } else if (signature != FirstSignature) {
        return {};
    }
    TLayout layout;
    bool hasGeometry = false, hasState = false;
    for (const QByteArray& line : lines) {
        const qsizetype blank = line.indexOf(' ');
        const QByteArray key = line.left(blank);
        bool* seen = key == "geometry" ? &hasGeometry : key == "state" ? &hasState : nullptr;
        if (blank < 0 || !seen || *seen)
            return {};
        *seen = true;
        const auto decoded =
            QByteArray::fromBase64Encoding(line.mid(blank + 1).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return {};
        (key == "state" ? layout.State : layout.Geometry) = *decoded;
    }
    if (!hasState)
        return {};
    return layout;
}

// Qt restores a window that was never shown by its client rectangle, which
// window managers such as openbox take for the place of the frame: the
// window crept down by a title bar at every start. Placed by its frame, as
// the default layout places it, it comes back where it was.
void PlaceByFrame(QMainWindow& window, const QByteArray& geometry)
{
    QDataStream in(geometry);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal;
    in >> magic >> major >> minor >> frame >> normal;
    if (in.status() != QDataStream::Ok)
        return;
    // Where Qt moved the window to keep it on a screen, the frame follows.
    window.move(frame.topLeft() + (window.geometry().topLeft() - normal.topLeft()));
}

} // namespace

bool LayoutFile::Load(QMainWindow& window, const QString& fileName)
{
    // The name may be anything the user gave: only a plain file is read,
    // and never more of it than a layout can hold.
    QFile file;
    if (!OpenRegularFile(file, fileName).isEmpty())
        return false;
    const QByteArray text = file.read(MaxFileSize + 1);
    file.close();
    if (text.size() > MaxFileSize)
        return false;
    const std::optional<TLayout> layout = Parse(text);
    if (!layout || !IsValidState(window, layout->State) ||
        (!layout->Geometry.isEmpty() && !IsValidGeometry(layout->Geometry)))
        return false;

    // Should Qt still fail on it, the next start does not find the file.
    const QString aside = AsideName(fileName);
    QFile::remove(aside);
    if (!QFile::rename(fileName, aside))
        return false;
    // Qt declines a geometry saved on a screen of another size; the panels
    // are still worth having, so that is no failure.
    const bool restored = window.restoreState(layout->State, StateVersion);
    const bool shown = window.isVisible();
    if (restored && !layout->Geometry.isEmpty() && window.restoreGeometry(layout->Geometry) && !shown &&
        !window.isMaximized() && !window.isFullScreen())
        PlaceByFrame(window, layout->Geometry);
    if (!QFile::rename(aside, fileName))
        QFile::remove(aside);
    return restored;
}

QByteArray LayoutFile::Text(const QMainWindow& window)
{
    const QByteArray body = Signature + "\ngeometry " + window.saveGeometry().toBase64() + "\nstate " +
                            window.saveState(StateVersion).toBase64() + "\n";
    return body + ChecksumKey + ' ' + Checksum(body) + '\n';
}

QString LayoutFile::Save(const QMainWindow& window, const QString& fileName)
{
    return Write(Text(window), fileName);
}

QString LayoutFile::Write(const QByteArray& text, const QString& fileName)
{
    if (QString refused = CheckWriteTarget(fileName); !refused.isEmpty())
        return refused;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (!WriteFully(file, text.constData(), text.size()) || !file.commit())
        return file.errorString();
    return {};
}

QString LayoutFile::CheckFile(const QString& fileName)
{
    if (!IsSpecialFile(fileName))
        return {};
    return QStringLiteral("Unable to open file \"%1\": not a regular file").arg(fileName);
}

QString LayoutFile::AsideName(const QString& fileName)
{
    return fileName + QStringLiteral(".restoring");
}

bool LayoutFile::DropInterrupted(const QString& fileName)
{
    const QString aside = AsideName(fileName);
    const QFileInfo info(aside);
    if (!info.isFile() && !info.isSymLink())
        return false;
    QFile::remove(aside);
    return true;
}

void LayoutFile::Discard(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.isFile() || info.isSymLink())
        QFile::remove(fileName);
}
