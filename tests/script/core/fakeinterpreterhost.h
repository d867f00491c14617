#pragma once

#include "script/core/interpreter.h"
#include "support/testhost.h"

#include <QSet>
#include <QStringList>
#include <vector>

// A pixel's values as a script sees them.
struct TPixelValues {
    int R = 0;
    int G = 0;
    int B = 0;
    int Bright = 0;
    int Fade = 0;
    bool operator==(const TPixelValues&) const = default;
};

inline std::vector<TPixelValues> PixelValues(const TOwningList<TPixel>& pixels)
{
    std::vector<TPixelValues> result;
    for (const TPixel* p : pixels)
        result.push_back({p->R(), p->G(), p->B(), p->Bright(), p->Fade()});
    return result;
}

// The editor as a list of lines and a screen that keeps a copy of every
// picture it was asked to show.
class TFakeInterpreterHost : public TInterpreterHost {
public:
    int LineCount() const override { return int(Lines.size()); }
    std::optional<QString> LineText(int line) const override
    {
        if (line < 1 || line > Lines.size() || Unreadable.contains(line))
            return std::nullopt;
        return Lines[line - 1];
    }
    int CaretLine() const override { return Caret; }
    void SetCaretLine(int line) override
    {
        Caret = line;
        CaretMoves.push_back(line);
    }
    void SetReadOnly(bool value) override { ReadOnly = value; }
    void ShowCaret() override { ++CaretShows; }
    void RepaintEditor() override { ++EditorRepaints; }
    void ShowPixels(const TOwningList<TPixel>& pixels) override
    {
        ++ShowCount;
        if (KeepShows)
            Shows.push_back(PixelValues(pixels));
    }
    TLogSink& Log() override { return LogSink; }
    TProject* Project() const override { return Owner; }

    QStringList Lines;
    QSet<int> Unreadable;
    int Caret = 1;
    std::vector<int> CaretMoves;
    int CaretShows = 0;
    bool ReadOnly = false;
    int EditorRepaints = 0;
    // What a debugger's run timer was told, where one drives the editor.
    bool TimerRunning = false;
    std::vector<int> TimerStarts;
    int ShowCount = 0;
    bool KeepShows = true;
    std::vector<std::vector<TPixelValues>> Shows;
    TTestLog LogSink;
    TProject* Owner = nullptr;
};
