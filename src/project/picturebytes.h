#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Checks on a picture file's bytes before any decoder sees them. Qt's
// readers trust what a file claims: a PNG's text chunk of 2 GB is allocated
// before it is read, a packed SVG is unpacked whole, an SVG loads the
// pictures it names from anywhere on the disk, and a cut BMP, JPEG or GIF
// reads as a whole picture of black. Each check returns the reason to
// refuse, or an empty string.
namespace PictureBytes {

// Bytes a picture file may have, and what a packed SVG or one of a PNG's
// side chunks (text, colour profile) may take unpacked.
constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;
constexpr qint64 MaxUnpackedBytes = 16LL * 1024 * 1024;
constexpr qint64 MaxSideChunkBytes = 8LL * 1024 * 1024;

// The whole of an open file, or the reason it cannot be had.
QString ReadAll(QFile& file, QByteArray& data);
// A gzip stream unpacked, no further than maxBytes.
QString Unpack(const QByteArray& packed, QByteArray& data, qint64 maxBytes);
bool IsPacked(const QByteArray& data);
// The SVG refers to nothing outside itself.
QString CheckSvg(const QByteArray& svg);
// No side chunk claims more than it may, or more than the file holds.
QString CheckPng(const QByteArray& png);
// The picture data goes on to the end the format gives it.
QString CheckWhole(const QByteArray& data, const QByteArray& format);

} // namespace PictureBytes
