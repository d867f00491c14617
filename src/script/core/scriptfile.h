#pragma once

#include "project/bytetext.h"
#include "project/savefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Script files (.sc): plain 8-bit text, one script line per text line. The
// program and the command-line tool read them only through here, so both
// see the same lines, and writing gives back every byte that was read.
namespace ScriptFile {

// The line end of scripts that were not read from a file.
inline const QByteArray DefaultLineEnd = "\r\n";

// How a file's bytes became characters: the whole file as UTF-8 when it is
// valid UTF-8, otherwise byte for byte, so that nothing is replaced.
using TEncoding = ByteText::TEncoding;

// Scripts are text typed or generated for a controller; a file larger than
// this is refused rather than read into memory.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
// Each line costs a string of its own whatever its length, so the count is
// bounded as well: a file of empty lines would otherwise take some 25 times
// its size.
constexpr qsizetype MaxLines = 4 * 1024 * 1024;

// What writing a script back needs to know of the file it came from.
struct TFormat {
    // The kind of line end found first (CR LF, LF or CR); CR LF when none.
    QByteArray LineEnd = DefaultLineEnd;
    TEncoding Encoding = TEncoding::Utf8;
};

struct TContent {
    QStringList Lines;
    TFormat Format;
};

// CR LF, LF and CR all end a line. A final line end ends the last line and
// starts no further one, since writing ends every line: the lines read are
// exactly the lines written. An empty text is one empty line.
TContent Parse(const QByteArray& data);
// The text of the lines, each ending with the format's line end.
QByteArray Compose(const QStringList& lines, const TFormat& format = {});

// Reads a script file; returns the error's message, or an empty string.
QString Read(const QString& fileName, TContent& content);

// Writes through a temporary file that replaces the old one only when
// complete. Returns the error's message, or an empty string.
QString Write(const QString& fileName, const QStringList& lines, const TFormat& format = {});

// The same piece by piece, for text too large to compose at once. Nothing
// replaces the old file unless Commit succeeds.
class TWriter {
public:
    explicit TWriter(const QString& fileName) : FFile(fileName) {}
    // The error's message, or an empty string.
    QString Open();
    void Append(QByteArrayView bytes);
    QString Commit();

private:
    TSaveFile FFile;
};

} // namespace ScriptFile
