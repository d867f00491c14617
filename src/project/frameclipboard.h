#pragma once

#include "frame.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TProject;

// Frames as the system clipboard carries them between projects of this
// program: a small binary of our own MIME type.
//
//     magic        8 bytes "CWFRAMES"
//     version      int32, 1
//     pixel count  int32, the template's where the frames were copied
//     frame count  int32, at least 1
//     frames       frame count frame records as the project file holds them:
//                  time byte, entry count (int32), entry records
//
// Integers are little-endian; nothing may follow the last frame.
namespace FrameClipboard {

extern const QString MimeType;
constexpr qint32 Version = 1;

// The frames at rows (in that order) of project.
QByteArray Encode(const TProject& project, const std::vector<int>& rows);

// The frames of data, made for project. Entries are positional: entry i
// takes the id of the template's pixel i, so frames copied from another
// project of the same size address this one's lamps; a frame with more or
// fewer entries than the template is fitted to it, with one warning for all
// of them. Data that are no
// frames of this program, or frames of a template of another size, raise
// EError with the reason; nothing is reserved before the data show that
// they hold what a count promises.
std::vector<std::unique_ptr<TFrame>> Decode(const QByteArray& data, TProject& project);

} // namespace FrameClipboard
