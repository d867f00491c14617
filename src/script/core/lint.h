#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What a script does that its author probably did not mean: tokens the
// controller ignores, operands it cannot read, code it never reaches. The
// lint reads every line with the interpreter's own token reading, so what it
// calls ignored is exactly what the interpreter skips.
namespace ScriptLint {

enum class TSeverity { Error, Warning, Info };

struct TFinding {
    // From 1, in characters of the line.
    int Line = 0;
    int Column = 0;
    int Length = 0;
    TSeverity Severity = TSeverity::Warning;
    // The interpreter skips the whole marked text: removing it changes
    // nothing the script shows.
    bool Ignored = false;
    QString Message;

    bool operator==(const TFinding&) const = default;
};

// "error", "warning" or "info".
QString SeverityName(TSeverity severity);

// The findings of a script as the editor holds it, by line and column. A
// pixel count below 0 is unknown: pixel numbers are then not checked. The
// owner names whose pixels they are in the findings ("controller "North"");
// empty for the project's own.
std::vector<TFinding> Lint(const QStringList& lines, int pixelCount = -1, const QString& owner = {});

} // namespace ScriptLint
