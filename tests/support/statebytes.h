#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>

// Writes a main window's state field by field as QMainWindow::saveState does,
// so that a test can make any state, sound or damaged, one field at a time.
class TStateBytes {
public:
    TStateBytes& Int(qint32 value) { return Put(value); }
    TStateBytes& UInt(quint32 value) { return Put(value); }
    TStateBytes& Byte(quint8 value) { return Put(value); }
    TStateBytes& Name(const QString& name) { return Put(name); }

    // The version marker and the version the program asks for.
    TStateBytes& Header(qint32 version = 1) { return Int(0xff).Int(version); }
    // The dock section with its number of sides.
    TStateBytes& Docks(qint32 sides) { return Byte(0xfd).Int(sides); }
    // A side (0 left, 1 right, 2 top, 3 bottom) and its size.
    TStateBytes& Side(qint32 side) { return Int(side).Int(0).Int(0); }
    // A row of items of a side or of a nested group.
    TStateBytes& Row(qint32 count, quint8 orientation = Qt::Horizontal) { return Byte(0xfc).Byte(orientation).Int(count); }
    // A group of tabs with the index of the tab in front.
    TStateBytes& Tabs(qint32 count, qint32 current) { return Byte(0xfa).Int(current).Byte(Qt::Horizontal).Int(count); }
    // A nested group inside a row: its position and size, then its own row.
    TStateBytes& Nested() { return Byte(0xfc).Int(0).Int(100).Int(0).Int(0); }
    // A floating, shown panel at its place.
    TStateBytes& Floating(const QString& name, qint32 x, qint32 y, qint32 width, qint32 height)
    {
        return Byte(0xfb).Name(name).Byte(3).Int(x).Int(y).Int(width).Int(height);
    }
    // A docked, shown panel.
    TStateBytes& Docked(const QString& name) { return Byte(0xfb).Name(name).Byte(1).Int(0).Int(100).Int(10).Int(1000); }
    // The central widget's size and the sides owning the corners.
    TStateBytes& Corners(qint32 topLeft = Qt::TopDockWidgetArea, qint32 topRight = Qt::TopDockWidgetArea,
                         qint32 bottomLeft = Qt::BottomDockWidgetArea, qint32 bottomRight = Qt::BottomDockWidgetArea)
    {
        return Int(0).Int(0).Int(topLeft).Int(topRight).Int(bottomLeft).Int(bottomRight);
    }
    // The tool bar section with its number of lines.
    TStateBytes& ToolBars(qint32 lines) { return Byte(0xfc).Int(lines); }
    TStateBytes& ToolBarLine(qint32 side, qint32 count) { return Int(side).Int(count); }
    // A shown tool bar; the two packed numbers are 0 for a docked one.
    TStateBytes& ToolBar(const QString& name, quint32 place = 0, quint32 size = 0)
    {
        return Name(name).Byte(1).Int(0).Int(-1).UInt(place).UInt(size);
    }

    QByteArray Bytes() const { return FData; }

private:
    template <class T>
    TStateBytes& Put(const T& value)
    {
        QDataStream out(&FData, QIODevice::Append);
        out.setVersion(QDataStream::Qt_5_0);
        out << value;
        return *this;
    }

    QByteArray FData;
};
