#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Texts that files hold as bytes (descriptions, scripts) keep their bytes: a
// text read and written back unedited is the same bytes, whatever they were.
namespace ByteText {

// Bytes that are valid UTF-8 (plain ASCII included) read as UTF-8; any
// others one character per byte, the character of the byte's number.
enum class TEncoding { Utf8, Bytes };

// The text of the bytes, and how it was read, so that Encode gives them back.
QString Decode(QByteArrayView bytes, TEncoding& encoding);
// In the byte encoding, characters above 255 (which cannot have been read
// so) are written as UTF-8, the one way to keep them.
QByteArray Encode(QStringView text, TEncoding encoding);

} // namespace ByteText
