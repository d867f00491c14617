#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

class TProject;

// Lamps of a layout as the system clipboard carries them, to paste them as
// new lamps into this or another project: a small binary of our own MIME
// type.
//
//     magic        8 bytes "CWLAMPS1"
//     lamp count   int32, at least 1
//     lamps        x, y (int32 each), R, G, B, Bright (a byte each), Fade
//                  (signed byte), clone count (int32), clone x, y (int32 each)
//
// Integers are little-endian; nothing may follow the last lamp.
namespace LampClipboard {

extern const QString MimeType;

struct TLamp {
    QPoint At;
    quint8 R = 0, G = 0, B = 0, Bright = 0;
    qint8 Fade = 0;
    std::vector<QPoint> Clones;
    bool operator==(const TLamp&) const = default;
};

// The selected pixels of the project, in their order, each with all its
// clones; selected clones come along with their pixel only.
std::vector<TLamp> Selected(const TProject& project);

QByteArray Encode(const std::vector<TLamp>& lamps);
// Nothing for data that are not lamps of this program, however damaged:
// every count must be backed by the bytes that follow it.
std::optional<std::vector<TLamp>> Decode(const QByteArray& data);

} // namespace LampClipboard
