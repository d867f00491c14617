#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File names as the system holds them: bytes, which are UTF-8 mostly but not
// always. Qt reads every name as UTF-8 and turns a byte that is none into
// U+FFFD, so a file whose name holds one could not be reached again. Such a
// byte is kept in the name as the lone surrogate U+DC00 plus the byte (the
// way Python keeps them), and made the byte again for the system. A name of
// valid UTF-8 reads exactly as Qt reads it.
namespace NativeName {

QString Decode(QByteArrayView bytes);
QByteArray Encode(QStringView name);
// The program's arguments after its name.
QStringList Arguments(int argc, const char* const* argv);
// The name for people to read: each byte that is not UTF-8 shows as U+FFFD,
// as other programs show it, where the name itself would hold a character
// that no font can draw.
QString Display(const QString& name);
// Whether Qt's own file functions reach the file of this name: it holds no
// byte that is not UTF-8.
bool QtSpells(QStringView name);
// Whether something of the name exists (a link to nothing counts).
bool Exists(const QString& name);
// The current folder, byte for byte; empty when it cannot be told.
QString CurrentFolder();
// An absolute name as Qt's own listings give it, a byte that is not UTF-8
// read as U+FFFD: each part that does not exist so becomes the one entry of
// its folder that Qt reads so. A part that exists as read, or that several
// entries could be, stays as read.
QString FromQtReading(const QString& name);

} // namespace NativeName
