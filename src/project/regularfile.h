#pragma once

#include <QString>

class QFile;

// Opens a file for reading only when it is a regular file. A FIFO, a device
// or a folder is refused at once instead of blocking the program or feeding
// it endless bytes. Returns the error's message, or an empty string.
QString OpenRegularFile(QFile& file, const QString& fileName);

// True when something stands under the name that is not a regular file nor
// a link to one: a folder, a device, a FIFO, a socket.
bool IsSpecialFile(const QString& fileName);

// Whether Qt's own writers (QSaveFile, QSettings) may write under this name:
// nothing is there yet, or a regular file (or a link to one) is. They replace
// the target by renaming a finished temporary file over it, which would turn
// a device, a FIFO or a folder into a plain file; nor may a name hold a byte
// that is not UTF-8, which they would spell as another name (TSaveFile writes
// such names). Returns the error's message, or an empty string.
QString CheckWriteTarget(const QString& fileName);

// The message for a write that failed: the file's name and the system's
// reason, as QFileDevice::errorString() gives it ("No space left on device").
QString WriteErrorMessage(const QString& fileName, const QString& reason);
