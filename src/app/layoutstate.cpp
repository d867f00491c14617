#include "layoutstate.h"

#include <QDataStream>
#include <QDockWidget>
#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QToolBar>

#include <limits>

namespace {

// The markers of QMainWindow's state stream, as Qt writes them.
constexpr qint32 VersionMarker = 0xff;
constexpr quint8 ToolBarStateMarkerEx = 0xfc;
constexpr quint8 DockWidgetStateMarker = 0xfd;
constexpr quint8 SequenceMarker = 0xfc;
constexpr quint8 WidgetMarker = 0xfb;
constexpr quint8 TabMarker = 0xfa;
constexpr quint8 StateFlagVisible = 1;
constexpr quint8 StateFlagFloating = 2;

// No screen reaches this far. Qt takes any number it finds as a place or a
// size and works on it, so a larger one is damage, not a layout.
constexpr qint32 MaxCoordinate = 32767;
constexpr qint32 AnyInt = std::numeric_limits<qint32>::max();
// Bounds on what a state may hold, far above what this window has, so that a
// made-up count can never keep the start busy.
constexpr int MaxNesting = 8;
constexpr int MaxDockEntries = 64;
constexpr int MaxToolBarLines = 16;
constexpr int MaxNameLength = 256;

// Qt numbers the four sides left, right, top, bottom.
constexpr Qt::DockWidgetArea DockAreas[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                                            Qt::BottomDockWidgetArea};
constexpr Qt::ToolBarArea ToolBarAreas[] = {Qt::LeftToolBarArea, Qt::RightToolBarArea, Qt::TopToolBarArea,
                                            Qt::BottomToolBarArea};

// Reads a QDataStream field by field and refuses every value that is not in
// its bounds, so that a check never reads more than the data holds.
class TFieldReader {
public:
    TFieldReader(const QByteArray& data, QDataStream::Version version) : FIn(data) { FIn.setVersion(version); }

    bool Byte(quint8& value, quint8 high = 0xff)
    {
        FIn >> value;
        return Ok() && value <= high;
    }
    bool Int(qint32& value, qint32 low, qint32 high)
    {
        FIn >> value;
        return Ok() && value >= low && value <= high;
    }
    bool Int(qint32 low, qint32 high)
    {
        qint32 value = 0;
        return Int(value, low, high);
    }
    bool UInt(quint32& value)
    {
        FIn >> value;
        return Ok();
    }
    bool Word(quint16& value)
    {
        FIn >> value;
        return Ok();
    }
    // A position and a size as Qt keeps them for a window: x, y, width, height.
    bool Place()
    {
        return Int(-MaxCoordinate, MaxCoordinate) && Int(-MaxCoordinate, MaxCoordinate) && Int(0, MaxCoordinate) &&
               Int(0, MaxCoordinate);
    }
    // A QSize; an invalid one is -1 by -1.
    bool Size() { return Int(-1, MaxCoordinate) && Int(-1, MaxCoordinate); }
    // A QRect as QDataStream writes it: left, top, right, bottom.
    bool Rect()
    {
        qint32 left = 0, top = 0, right = 0, bottom = 0;
        if (!Int(left, -MaxCoordinate, MaxCoordinate) || !Int(top, -MaxCoordinate, MaxCoordinate) ||
            !Int(right, -AnyInt, AnyInt) || !Int(bottom, -AnyInt, AnyInt))
            return false;
        const qint64 width = qint64(right) - left + 1;
        const qint64 height = qint64(bottom) - top + 1;
        return width >= 0 && width <= MaxCoordinate && height >= 0 && height <= MaxCoordinate;
    }
    // An object name: a QString that is neither null nor empty nor long.
    bool Name(QString& name)
    {
        quint32 bytes = 0;
        if (!UInt(bytes) || bytes == 0 || bytes % 2 != 0 || bytes > 2 * MaxNameLength)
            return false;
        QByteArray raw(qsizetype(bytes), Qt::Uninitialized);
        if (FIn.readRawData(raw.data(), int(bytes)) != int(bytes))
            return false;
        name.resize(qsizetype(bytes / 2));
        for (qsizetype i = 0; i < name.size(); ++i)
            name[i] = QChar(quint16(quint8(raw[2 * i]) << 8 | quint8(raw[2 * i + 1])));
        return true;
    }
    bool AtEnd() const { return FIn.atEnd(); }

private:
    bool Ok() const { return FIn.status() == QDataStream::Ok; }

    QDataStream FIn;
};

// QMainWindow::saveState's data, checked against the window it is for: each
// panel and tool bar at most once, on a side it may use, each number within
// bounds, every count small. Qt keeps names it does not know as placeholders
// and restores a group of floating panels as a window of its own; this window
// uses neither, so both are refused.
class TStateCheck {
public:
    TStateCheck(const QMainWindow& window, const QByteArray& state) : FIn(state, QDataStream::Qt_5_0)
    {
        for (QDockWidget* dock : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
            FDocks.insert(dock->objectName(), dock);
        for (QToolBar* bar : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            FToolBars.insert(bar->objectName(), bar);
    }

    // saveState writes the docks, then the tool bars, and nothing more.
    bool Run()
    {
        quint8 section = 0;
        return FIn.Int(VersionMarker, VersionMarker) && FIn.Int(LayoutFile::StateVersion, LayoutFile::StateVersion) && FIn.Byte(section) &&
               section == DockWidgetStateMarker && DockSection() && FIn.Byte(section) &&
               section == ToolBarStateMarkerEx && ToolBarSection() && FIn.AtEnd();
    }

private:
    bool DockSection()
    {
        qint32 sides = 0;
        if (!FIn.Int(sides, 0, 4))
            return false;
        bool seen[4] = {};
        for (qint32 i = 0; i < sides; ++i) {
            qint32 side = 0;
            if (!FIn.Int(side, 0, 3) || seen[side])
                return false;
            seen[side] = true;
            if (!FIn.Size() || !DockItems(DockAreas[side], 0))
                return false;
        }
        // The central widget's size, then which side owns each corner; Qt
        // itself only lets a corner go to one of its two sides.
        if (!FIn.Size())
            return false;
        const int cornerSides[4][2] = {{Qt::TopDockWidgetArea, Qt::LeftDockWidgetArea},
                                       {Qt::TopDockWidgetArea, Qt::RightDockWidgetArea},
                                       {Qt::BottomDockWidgetArea, Qt::LeftDockWidgetArea},
                                       {Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea}};
        for (const auto& sidesOfCorner : cornerSides) {
            qint32 owner = 0;
            if (!FIn.Int(owner, 0, Qt::AllDockWidgetAreas) || (owner != sidesOfCorner[0] && owner != sidesOfCorner[1]))
                return false;
        }
        return true;
    }

    // One row, column or tab group of a side, with its nested groups.
    bool DockItems(Qt::DockWidgetArea area, int depth)
    {
        quint8 marker = 0, orientation = 0;
        qint32 current = -1, count = 0;
        if (depth > MaxNesting || !FIn.Byte(marker) || (marker != SequenceMarker && marker != TabMarker))
            return false;
        if (marker == TabMarker && !FIn.Int(current, -1, MaxDockEntries))
            return false;
        if (!FIn.Byte(orientation) || (orientation != Qt::Horizontal && orientation != Qt::Vertical) ||
            !FIn.Int(count, 0, MaxDockEntries) || current >= count)
            return false;
        for (qint32 i = 0; i < count; ++i) {
            quint8 kind = 0;
            if (++FDockEntries > MaxDockEntries || !FIn.Byte(kind))
                return false;
            if (kind == WidgetMarker) {
                if (!DockWidget(area))
                    return false;
            } else if (kind == SequenceMarker) {
                // Position, size, and the minimum and maximum Qt skips.
                if (!FIn.Int(-MaxCoordinate, MaxCoordinate) || !FIn.Int(-1, MaxCoordinate) || !FIn.Int(-AnyInt, AnyInt) ||
                    !FIn.Int(-AnyInt, AnyInt) || !DockItems(area, depth + 1))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    bool DockWidget(Qt::DockWidgetArea area)
    {
        QString name;
        quint8 flags = 0;
        if (!FIn.Name(name) || !FIn.Byte(flags, StateFlagVisible | StateFlagFloating))
            return false;
        const QDockWidget* dock = FDocks.value(name);
        if (!dock || FSeen.contains(name))
            return false;
        FSeen.insert(name);
        if (flags & StateFlagFloating)
            return dock->features().testFlag(QDockWidget::DockWidgetFloatable) && FIn.Place();
        // Position, size, and the minimum and maximum Qt skips.
        return dock->isAreaAllowed(area) && FIn.Int(-MaxCoordinate, MaxCoordinate) && FIn.Int(-1, MaxCoordinate) &&
               FIn.Int(-AnyInt, AnyInt) && FIn.Int(-AnyInt, AnyInt);
    }

    bool ToolBarSection()
    {
        qint32 lines = 0;
        if (!FIn.Int(lines, 0, MaxToolBarLines))
            return false;
        for (qint32 line = 0; line < lines; ++line) {
            qint32 side = 0, count = 0;
            if (!FIn.Int(side, 0, 3) || !FIn.Int(count, 0, qint32(FToolBars.size())))
                return false;
            for (qint32 i = 0; i < count; ++i)
                if (!ToolBar(ToolBarAreas[side]))
                    return false;
        }
        return true;
    }

    bool ToolBar(Qt::ToolBarArea area)
    {
        QString name;
        quint8 shown = 0;
        quint32 place = 0, size = 0;
        // Shown and vertical bits, position, preferred size, then the
        // floating place packed into two numbers (both 0 when docked).
        if (!FIn.Name(name) || !FIn.Byte(shown, 3) || !FIn.Int(-MaxCoordinate, MaxCoordinate) ||
            !FIn.Int(-1, MaxCoordinate) || !FIn.UInt(place) || !FIn.UInt(size))
            return false;
        const QToolBar* bar = FToolBars.value(name);
        if (!bar || FSeen.contains(name))
            return false;
        FSeen.insert(name);
        if (place & 1)
            return bar->isFloatable();
        return place == 0 && size == 0 && bar->isAreaAllowed(area);
    }

    TFieldReader FIn;
    QHash<QString, const QDockWidget*> FDocks;
    QHash<QString, const QToolBar*> FToolBars;
    QSet<QString> FSeen;
    int FDockEntries = 0;
};

} // namespace

bool LayoutFile::IsValidState(const QMainWindow& window, const QByteArray& state)
{
    return TStateCheck(window, state).Run();
}

bool LayoutFile::IsValidGeometry(const QByteArray& geometry)
{
    // QWidget::saveGeometry, format 3.0: the frame and normal rectangles, the
    // screen's number, the maximized and full-screen states, the screen's
    // width and the widget's rectangle.
    TFieldReader in(geometry, QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    quint8 maximized = 0, fullScreen = 0;
    if (!in.UInt(magic) || magic != 0x1D9D0CB || !in.Word(major) || major != 3 || !in.Word(minor) || minor != 0)
        return false;
    return in.Rect() && in.Rect() && in.Int(-1, 255) && in.Byte(maximized) &&
           (maximized == 0 || maximized == Qt::WindowMaximized) && in.Byte(fullScreen) &&
           (fullScreen == 0 || fullScreen == Qt::WindowFullScreen) && in.Int(0, MaxCoordinate) && in.Rect() &&
           in.AtEnd();
}
