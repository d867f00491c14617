#include "scriptlines.h"

QStringList TScriptLines::ToStringList() const
{
    QStringList lines;
    lines.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        lines << Line(i).toString();
    return lines;
}

void TScriptLines::Clear()
{
    FText.clear();
    FEnds.clear();
}
