#pragma once

#include <QString>

class QFile;

// Opens a file for reading only when it is a regular file. A FIFO, a device
// or a folder is refused at once instead of blocking the program or feeding
// it endless bytes. Returns the error's message, or an empty string.
QString OpenRegularFile(QFile& file, const QString& fileName);
