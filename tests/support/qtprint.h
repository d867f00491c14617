/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the global
 * namespace beside the Qt types; QPoint(3, 4) prints as (3, 4).
 */
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <ostream>

// Readable failure messages for Qt strings in GoogleTest.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QPoint& point, std::ostream* os)
{
    *os << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << " x " << size.height();
}
