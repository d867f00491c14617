#pragma once

#include <QString>

#include <iosfwd>

class QByteArray;
class TProject;
struct TVerbIo;

// "-o -": the verb's one file goes to standard output instead.
namespace ToolOutput {

bool IsStandardOutput(const QString& out);

// Hands the bytes to the stream; the error's message, or an empty string.
QString Write(std::ostream& out, const QByteArray& bytes);

// Saves the project to OUT, or to standard output for "-", logging what the
// save logs. False when it was not saved.
bool SaveProject(TProject& project, const QString& out, TVerbIo& io);

} // namespace ToolOutput
