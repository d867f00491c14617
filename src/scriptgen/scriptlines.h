#pragma once

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

// Generated script lines in one text buffer. A long animation makes hundreds
// of thousands of short lines; one string each would spend most of the
// export allocating them. The buffer is plain memory grown by realloc, so
// writing a line is a pointer bump and a large buffer grows without copying.
// Generated text is ASCII, so it is kept as one byte per character.
class TScriptLines {
public:
    int Count() const { return static_cast<int>(FEnds.size()); }
    bool IsEmpty() const { return FEnds.empty(); }
    QLatin1StringView Line(int index) const
    {
        const qsizetype start = index == 0 ? 0 : FEnds[size_t(index) - 1];
        return QLatin1StringView(FText.get() + start, FEnds[size_t(index)] - start);
    }
    QStringList ToStringList() const;
    void Clear();
    // Room for about this many characters and lines, so the buffer does not
    // move while it grows.
    void Reserve(qsizetype characters, qsizetype lines);

    // Room for n more characters of the line being written, all to be
    // written through the returned pointer; then EndLine.
    char* Extend(qsizetype n)
    {
        if (FSize + n > FCapacity)
            Grow(FSize + n);
        char* out = FText.get() + FSize;
        FSize += n;
        return out;
    }
    // A line that stays empty is not added, as an empty text adds nothing.
    void EndLine()
    {
        const qsizetype start = FEnds.empty() ? 0 : FEnds.back();
        if (FSize > start)
            FEnds.push_back(FSize);
    }
    void AddLine(std::string_view text);

private:
    struct TFree {
        void operator()(char* text) const { std::free(text); }
    };
    void Grow(qsizetype needed);

    std::unique_ptr<char[], TFree> FText;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
    std::vector<qsizetype> FEnds;
};
