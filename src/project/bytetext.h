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

TEncoding Detect(QByteArrayView bytes);
QString Decode(QByteArrayView bytes, TEncoding encoding);
inline QString Decode(QByteArrayView bytes)
{
    return Decode(bytes, Detect(bytes));
}
// In the byte encoding, characters above 255 (which cannot have been read
// so) are written as UTF-8, the one way to keep them.
QByteArray Encode(QStringView text, TEncoding encoding);

} // namespace ByteText
