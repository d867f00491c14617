#include "layoutfile.h"

#include "project/regularfile.h"

#include <QCryptographicHash>
#include <QEvent>
#include <QTimer>
#include <QWidget>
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

// Before a window is first shown its frame is unknown, and some window
// managers (openbox among them) put the frame where the client was meant to
// be: the window crept down by a title bar at every start. Once the window
// manager has framed the window, one move puts the client back where it was
// restored to.
class TPlaceKeeper : public QObject {
public:
    explicit TPlaceKeeper(QWidget& window) : QObject(&window), FWindow(window), FClient(window.geometry())
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &FWindow) {
            if (event->type() == QEvent::Show)
                // A window manager that frames the window says so at once;
                // later moves are the user's own.
                QTimer::singleShot(2000, this, &QObject::deleteLater);
            else if (event->type() == QEvent::Move && FWindow.isVisible() &&
                     FWindow.geometry().topLeft() != FClient.topLeft()) {
                FWindow.setGeometry(QRect(FClient.topLeft(), FWindow.size()));
                deleteLater();
            }
        }
        return false;
    }

private:
    QWidget& FWindow;
    const QRect FClient;
};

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
    if (restored && !layout->Geometry.isEmpty() && window.restoreGeometry(layout->Geometry) &&
        !window.isVisible() && !window.isMaximized() && !window.isFullScreen())
        new TPlaceKeeper(window);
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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(text) != text.size() || !file.commit())
        return file.errorString();
    return {};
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
