/*
 * Keeps all lines in one buffer, with FEnds holding the offset just past each line. Text is
 * appended through Extend and becomes a line at EndLine.
 */
#include "scriptlines.h"

#include <algorithm>
#include <cstring>
#include <new>

QStringList TScriptLines::ToStringList() const
{
    QStringList lines;
    lines.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        lines << QString(Line(i));
    return lines;
}

// Buffer and capacity stay, so the next frame's lines reuse them.
void TScriptLines::Clear()
{
    FSize = 0;
    FEnds.clear();
}

void TScriptLines::Reserve(qsizetype characters, qsizetype lines)
{
    if (characters > FCapacity)
        Grow(characters);
    FEnds.reserve(size_t(lines));
}

void TScriptLines::Grow(qsizetype needed)
{
    // At least doubles: a capacity of 256 that needs 300 becomes 512.
    const qsizetype capacity = std::max({needed, 2 * FCapacity, qsizetype(256)});
    void* text = std::realloc(FText.get(), size_t(capacity));
    if (!text)
        throw std::bad_alloc();
    // realloc has already taken over the old block, so reset without this release would free it a
    // second time. Releasing only after the null check keeps the old text owned when realloc
    // fails.
    FText.release();
    FText.reset(static_cast<char*>(text));
    FCapacity = capacity;
}

void TScriptLines::AddLine(std::string_view text)
{
    if (!text.empty())
        std::memcpy(Extend(qsizetype(text.size())), text.data(), text.size());
    EndLine();
}
