#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;

// The strip below the script editor that finds and replaces text and moves
// the caret to a line, as code editors do. It works the editor only through
// Scintilla's own calls, so that the editor knows nothing about it.
class TFindBar : public QWidget {
    Q_OBJECT
public:
    enum class TMode { Find, Replace, GotoLine };

    TFindBar(QsciScintilla& editor, QWidget* parent = nullptr);

    // The panel's commands: their keys work in the editor and in the bar's
    // fields, and nowhere else in the program.
    void SetKeyActions(const QList<QAction*>& actions);

    // Opens the bar with the keyboard in its find field, seeded with the
    // selected text or the word at the caret.
    void OpenFind();
    // As OpenFind, with the replace row.
    void OpenReplace();
    void OpenGotoLine();
    // The next or previous match from the selection, round the ends of the
    // script when needed. The bar shows itself if it was closed.
    void FindNext();
    void FindPrevious();
    // Replaces the match that is selected, then selects the next one; a
    // selection that is no match is only moved on to the next.
    void ReplaceOne();
    // Every match, as one step of the editor's undo; how many.
    int ReplaceAll();
    // Moves the caret to the line in the line field, clamped to the script.
    void GotoLine();
    // Hides the bar and hands the keyboard back to the editor.
    void Close();
    // The debugger keeps the editor read-only: nothing may be replaced then.
    void UpdateReadOnly();

    TMode Mode() const { return FMode; }
    // What the bar tells about the last search: "Not found", a wrap, a count.
    QString Note() const;
    bool NotFound() const { return FNotFound; }

    QLineEdit* FindField() const { return FFindField; }
    QLineEdit* ReplaceField() const { return FReplaceField; }
    QLineEdit* LineField() const { return FLineField; }
    QCheckBox* MatchCase() const { return FMatchCase; }
    QCheckBox* WholeWord() const { return FWholeWord; }
    QPushButton* ReplaceButton() const { return FReplaceButton; }
    QPushButton* ReplaceAllButton() const { return FReplaceAllButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Byte positions in the editor's text; Start is -1 for no match.
    struct TMatch {
        long Start = -1;
        long End = -1;
        bool Found() const { return Start >= 0; }
    };

    void Open(TMode mode, bool focus);
    void SetMode(TMode mode);
    QString Seed() const;
    TMatch Search(long from, long to) const;
    // Searches from a position, forward or back, and goes on from the other
    // end of the script when that finds nothing.
    bool Find(long from, bool forward);
    void FindAsTyped();
    void Select(const TMatch& match);
    void SetNote(const QString& text, bool notFound = false);
    // Where typing searches from: the last match the bar chose, unless the
    // user has moved the selection since.
    long TypingOrigin();
    long SelectionStart() const;
    long SelectionEnd() const;
    long TextLength() const;

    QsciScintilla& FEditor;
    TMode FMode = TMode::Find;
    QWidget* FFindRow;
    QWidget* FReplaceRow;
    QWidget* FLineRow;
    QLineEdit* FFindField;
    QLabel* FNote;
    QLineEdit* FReplaceField;
    QLineEdit* FLineField;
    QLabel* FLineRange;
    QCheckBox* FMatchCase;
    QCheckBox* FWholeWord;
    QPushButton* FReplaceButton;
    QPushButton* FReplaceAllButton;
    QList<QWidget*> FKeyWidgets;
    QList<QAction*> FKeyActions;
    long FOrigin = 0;
    // The selection the bar made last.
    TMatch FShown;
    bool FNotFound = false;
};
