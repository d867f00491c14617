#pragma once

#include <QString>

class QIODevice;
class TProject;

// The project file (.lcwbp): little-endian, no version field, in this order:
//   string record "LCW project"       (int32 length 11, then the bytes)
//   string record description
//   int32 pixel count, pixel records  (X, Y, Id: int32; R, G, B, Bright: u8; Fade: s8)
//   int32 clone count, clone records  (parent id, X, Y: int32)
//   int32 frame count, frame records  (Time: u8, int32 pixel count, pixel records)
class TProjectFile {
public:
    // Reads into a project under construction. Returns the error's message,
    // or an empty string. What was read before a failure stays: the
    // description if it was read, the template only if it is complete, and
    // every frame read completely.
    static QString Read(TProject& project, const QString& fileName);
    // The same from any device; name is what messages call it.
    static QString Read(TProject& project, QIODevice& device, const QString& name);

    // Writes through a temporary file that replaces the old one only when it
    // is complete, so a failed save never destroys the previous file.
    // Returns the error's message, or an empty string.
    static QString Write(const TProject& project, const QString& fileName);
    // The bytes alone, onto any device. Paths the file keeps are relative
    // to folder, where it goes (absolute when empty).
    static QString Write(const TProject& project, QIODevice& device, const QString& folder = {});
};
