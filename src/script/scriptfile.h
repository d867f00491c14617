#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Script files (.sc): plain 8-bit text, one script line per text line.
namespace ScriptFile {

// The line end of scripts that were not read from a file.
inline const QByteArray DefaultLineEnd = "\r\n";

struct TContent {
    QStringList Lines;
    // The kind of line end found first (CR LF, LF or CR); CR LF when none.
    QByteArray LineEnd = DefaultLineEnd;
};

// CR LF, LF and CR all end a line. A text that ends with a line end has a
// last, empty line, as an editor shows it.
TContent Parse(const QByteArray& data);

// Reads a script file; returns the error's message, or an empty string.
QString Read(const QString& fileName, TContent& content);

// Every line, the last one included, ends with lineEnd. Writes through a
// temporary file that replaces the old one only when complete. Returns the
// error's message, or an empty string.
QString Write(const QString& fileName, const QStringList& lines, const QByteArray& lineEnd = DefaultLineEnd);

} // namespace ScriptFile
