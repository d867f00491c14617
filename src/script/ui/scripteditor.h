#pragma once

#include "script/core/lint.h"
#include "project/pixel.h"

#include <Qsci/qsciscintilla.h>

#include <QStringList>
#include <functional>
#include <initializer_list>
#include <map>

// The script editor: fixed-pitch text with a gutter of bookmarks, line
// numbers and a change bar, the keyword completion list on Ctrl+Space, and
// per-line colours for the debugger.
class TScriptLexer;

class TScriptEditor : public QsciScintilla {
    Q_OBJECT
public:
    // Marker numbers; bookmarks, the change bar and the debugger's line
    // backgrounds each own a range so that the margins' masks can tell them
    // apart. Scintilla keeps 25 and above for folding.
    enum TMarker {
        mkFirstBookmark = 0,
        mkLastBookmark = 9,
        mkModified = 10,
        mkSaved = 11,
        mkFirstLineBack = 12,
        mkLastLineBack = 21,
        // The lint's marks; below the breakpoint, which is drawn over them.
        mkLintError = 22,
        mkLintWarning = 23,
        mkLintInfo = 24,
        // Folding, which owns 25 and above, is never used here.
        mkBreakpoint = 25
    };
    static constexpr int BookmarkCount = mkLastBookmark - mkFirstBookmark + 1;
    static constexpr int CompletionWidth = 262;
    static constexpr int CompletionRows = 6;

    explicit TScriptEditor(QWidget* parent = nullptr);

    // The words Ctrl+Space offers, in the order the list shows them.
    static const QStringList& CompletionWords();
    // Opens the completion list for the word before the caret; a single
    // match is taken at once.
    void ShowCompletion();

    // Lines without their line ends; an editor always has at least one.
    QStringList Lines() const;
    // Replaces the text and forgets undo history, modified flag and change bar.
    void SetLines(const QStringList& lines);
    int LineCount() const { return lines(); }
    QString LineText(int index) const;

    // Edits as typing does (undoable, marked modified): the text goes in at
    // the caret, which then stands after it; or it replaces the whole text.
    // Lines are separated by "\n" as everywhere inside the editor.
    void InsertAtCaret(const QString& text);
    void ReplaceAll(const QString& text);

    // Lines changed since then are shown as saved in the change bar.
    void MarkSaved();

    // Bookmarks 0 to 9, one line each: setting a number on the line that has
    // it removes it, elsewhere moves it. -1 when the number is not set.
    void ToggleBookmark(int number, int line);
    int BookmarkLine(int number) const;
    // Moves the caret to the bookmark's line, when the number is set.
    void GotoBookmark(int number);

    // Breakpoints by line index from 0; they move with their lines while the
    // text is edited and go with a new text.
    void ToggleBreakpoint(int line);
    bool HasBreakpoint(int line) const;

    // The lint's findings: marked under their text and in the gutter, and
    // told as the tool tip over it. Replaces the findings shown before.
    void SetFindings(std::vector<ScriptLint::TFinding> findings);
    const std::vector<ScriptLint::TFinding>& Findings() const { return FFindings; }
    // What the pointer over this place of the text is told: the findings
    // there, or else what the command under it does.
    QString HoverText(int line, int index) const;
    // Moves the caret there and shows it (both from 1, as findings count).
    void GoTo(int line, int column);

    using TLineColors = std::function<bool(int line, TColor& foreground, TColor& background)>;
    // Recolours the editor: of the candidate lines (numbered from 1), those
    // for which colors says true get its text and background colours; every
    // other line has the editor's own.
    void ApplyLineColors(std::initializer_list<int> candidates, const TLineColors& colors);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextModified(int position, int modificationType, const char* text, int length, int linesAdded, int line,
                      int foldNow, int foldPrev, int token, int annotationLinesAdded);
    void UpdateLineNumberWidth();
    void MarginClicked(int margin, int line);
    // Fits the list Scintilla just opened to its fixed size and keeps double
    // clicks from choosing.
    void AdjustCompletionList();
    bool eventFilter(QObject* watched, QEvent* event) override;
    int LineBackMarker(TColor background);

    void DwellStart(int position, int x, int y);

    bool FLoading = false;
    std::map<TColor, int> FLineBackMarkers;
    TScriptLexer* FLexer;
    std::vector<ScriptLint::TFinding> FFindings;
};
