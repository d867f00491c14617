#include "layoutfile.h"

#include <QFile>
#include <QMainWindow>
#include <QSaveFile>

namespace {
const QByteArray Signature = "CuewrightLayout 1";
constexpr int StateVersion = 1;
} // namespace

bool LayoutFile::Load(QMainWindow& window, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A layout is a few kilobytes; anything far larger is not one of ours.
    if (file.size() > 16 * 1024 * 1024)
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines[0].trimmed() != Signature)
        return false;
    QByteArray geometry, state;
    for (const QByteArray& line : lines.mid(1)) {
        const int blank = line.indexOf(' ');
        if (blank < 0)
            continue;
        const QByteArray key = line.left(blank);
        const auto decoded = QByteArray::fromBase64Encoding(line.mid(blank + 1).trimmed(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        if (key == "geometry")
            geometry = *decoded;
        else if (key == "state")
            state = *decoded;
    }
    if (state.isEmpty() || !window.restoreState(state, StateVersion))
        return false;
    if (!geometry.isEmpty())
        window.restoreGeometry(geometry);
    return true;
}

QString LayoutFile::Save(const QMainWindow& window, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const QByteArray text = Signature + "\ngeometry " + window.saveGeometry().toBase64() + "\nstate " +
                            window.saveState(StateVersion).toBase64() + "\n";
    if (file.write(text) != text.size() || !file.commit())
        return file.errorString();
    return {};
}
