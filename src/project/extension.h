#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

class TProject;

// One tagged part of the extension section: a four-byte tag and its bytes.
struct TExtensionPart {
    QByteArray Tag;
    QByteArray Bytes;
    bool operator==(const TExtensionPart&) const = default;
};
using TExtensionParts = std::vector<TExtensionPart>;

// The optional section after the frames of a project file. Readers before
// it stop after the last frame, so a file with it still opens everywhere
// with all its lamps and frames. Little-endian:
//   8 bytes magic "CWEXT\0\r\n"  (the line ends catch a text-mode copy)
//   u32 version (1)
//   u32 length of the parts that follow
//   parts: 4-byte tag, u32 length, that many bytes
//   u32 CRC-32 of everything before it, magic included
// Parts this version knows:
//   "CTRL" controllers: u32 count, per controller its name (u32 length,
//          UTF-8 bytes), then u32 pixel count and one u32 controller index
//          per template pixel.
//   "VENU" venue picture: u32 opacity (percent, at most 100), then its path
//          (u32 length, UTF-8 bytes, not empty), relative to the file's
//          folder where one exists.
//   "OUTP" outputs, only when some controller has one: u32 count (that of
//          the controllers), per controller u8 protocol, its destination
//          (u32 length, UTF-8 bytes), u16 first universe, u16 first
//          channel, u16 lamps per universe, u8 colour order, u8 brightness
//          limit, u8 sACN priority. A damaged part leaves every controller
//          without output and keeps the rest.
// Parts of other tags are kept and written back unchanged.
class TExtensionSection {
public:
    static const QByteArray Magic;
    static constexpr quint32 Version = 1;
    static const QByteArray ControllersTag;
    static const QByteArray VenueTag;
    static const QByteArray OutputsTag;
    // Far beyond what the known parts can need: a damaged length is refused
    // before anything is held for it.
    static constexpr quint32 MaxLength = 64u * 1024 * 1024;

    // The section's bytes for the project, or empty when it has nothing to
    // keep there (one default controller, no foreign parts): such a file is
    // byte for byte what it was before the section existed. Paths are kept
    // relative to folder, the one the file goes to (absolute when empty).
    static QByteArray Write(const TProject& project, const QString& folder = {});
    // Reads what followed the frames into the project. Anything damaged or
    // unknown is told in the log as a warning naming fileName and leaves the
    // project with its one default controller; the rest of the file is kept.
    // Paths are read back against fileName's folder.
    static void Read(TProject& project, const QByteArray& bytes, const QString& fileName);
};

// The CRC-32 of zip and PNG (reflected, polynomial 0xEDB88320).
quint32 Crc32(const char* data, qint64 size, quint32 crc = 0);
