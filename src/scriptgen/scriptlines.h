#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// Generated script lines in one text buffer. A long animation makes hundreds
// of thousands of short lines; one string each would spend most of the
// export allocating them.
class TScriptLines {
public:
    int Count() const { return static_cast<int>(FEnds.size()); }
    bool IsEmpty() const { return FEnds.empty(); }
    QStringView Line(int index) const
    {
        const qsizetype start = index == 0 ? 0 : FEnds[size_t(index) - 1];
        return QStringView(FText).mid(start, FEnds[size_t(index)] - start);
    }
    QStringList ToStringList() const;
    void Clear();
    // Room for about this many characters and lines, so the buffer does not
    // move while it grows.
    void Reserve(qsizetype characters, qsizetype lines)
    {
        FText.reserve(characters);
        FEnds.reserve(size_t(lines));
    }

    // The line being written: append to it, then EndLine. A line that stays
    // empty is not added, as an empty text adds nothing.
    QString& Current() { return FText; }
    void EndLine()
    {
        const qsizetype start = FEnds.empty() ? 0 : FEnds.back();
        if (FText.size() > start)
            FEnds.push_back(FText.size());
    }
    void AddLine(QStringView text)
    {
        FText += text;
        EndLine();
    }

private:
    QString FText;
    std::vector<qsizetype> FEnds;
};
