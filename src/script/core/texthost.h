#pragma once

#include "interpreter.h"

#include <QStringList>

// The script panel's editor without a window: the script's lines and a
// caret. Read-only state, scrolling and repainting have nothing to show. Subclasses say
// where pictures and log messages go. Without a project the interpreter's
// copies of the pixels belong to nothing, and changing them marks nothing.
class TTextInterpreterHost : public TInterpreterHost {
public:
    TTextInterpreterHost(QStringList lines, TProject* project) : FLines(std::move(lines)), FProject(project) {}

    int LineCount() const override { return int(FLines.size()); }
    std::optional<QString> LineText(int line) const override
    {
        if (line < 1 || line > FLines.size())
            return std::nullopt;
        return FLines[line - 1];
    }
    int CaretLine() const override { return FCaret; }
    void SetCaretLine(int line) override { FCaret = line; }
    void SetReadOnly(bool) override {}
    void ShowCaret() override {}
    void RepaintEditor() override {}
    TProject* Project() const override { return FProject; }

private:
    QStringList FLines;
    TProject* FProject;
    int FCaret = 1;
};
