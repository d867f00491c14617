#include "findbar.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// The field of a search that found nothing, as browsers and editors show it.
const QColor NotFoundBase(0xFF, 0xCC, 0xCC);

QWidget* Row(QWidget* parent, QHBoxLayout*& layout)
{
    auto* row = new QWidget(parent);
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return row;
}

// Buttons and check boxes are reached with Tab; a click on them leaves the
// keyboard in the field, so that typing and Enter go on working.
template <class TButton>
TButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new TButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setStatusTip(hint);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The small picture buttons stand for keys (F3, Shift+F3, Escape) and never
// take the keyboard: a tool button given the panel's commands for their
// keys would offer them as a drop-down menu.
QToolButton* PictureButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setStatusTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TFindBar::TFindBar(QsciScintilla& editor, QWidget* parent) : QWidget(parent), FEditor(editor)
{
    setObjectName(QStringLiteral("FindBar"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 3, 4, 3);
    outer->setSpacing(4);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(3);
    outer->addLayout(rows, 1);

    QHBoxLayout* layout = nullptr;
    FFindRow = Row(this, layout);
    FFindField = new QLineEdit(FFindRow);
    FFindField->setObjectName(QStringLiteral("FindField"));
    FFindField->setPlaceholderText(QStringLiteral("Find"));
    FFindField->setStatusTip(
        QStringLiteral("Text to find in the script: Enter finds the next match, Shift+Enter the previous"));
    FFindField->setMinimumWidth(100);
    // The note sits inside the field, at its right end, where the eye is.
    auto* inside = new QHBoxLayout(FFindField);
    inside->setContentsMargins(0, 0, 6, 0);
    inside->addStretch(1);
    FNote = new QLabel(FFindField);
    FNote->setObjectName(QStringLiteral("Note"));
    FNote->setForegroundRole(QPalette::PlaceholderText);
    inside->addWidget(FNote);
    layout->addWidget(FFindField, 1);
    auto* previous = PictureButton(FFindRow, "FindPrevious", QStringLiteral("Find the previous match (Shift+F3)"));
    previous->setArrowType(Qt::UpArrow);
    auto* next = PictureButton(FFindRow, "FindNext", QStringLiteral("Find the next match (F3)"));
    next->setArrowType(Qt::DownArrow);
    layout->addWidget(previous);
    layout->addWidget(next);
    FMatchCase = Button<QCheckBox>(FFindRow, "MatchCase", QStringLiteral("Match case"),
                                   QStringLiteral("Find only text with the same capitals"));
    FWholeWord = Button<QCheckBox>(FFindRow, "WholeWord", QStringLiteral("Whole word"),
                                   QStringLiteral("Find only whole words, not parts of longer ones"));
    layout->addWidget(FMatchCase);
    layout->addWidget(FWholeWord);
    rows->addWidget(FFindRow);

    FReplaceRow = Row(this, layout);
    FReplaceField = new QLineEdit(FReplaceRow);
    FReplaceField->setObjectName(QStringLiteral("ReplaceField"));
    FReplaceField->setPlaceholderText(QStringLiteral("Replace with"));
    FReplaceField->setStatusTip(QStringLiteral("Text that replaces the matches: Enter replaces the selected match"));
    FReplaceField->setMinimumWidth(100);
    layout->addWidget(FReplaceField, 1);
    FReplaceButton = Button<QPushButton>(FReplaceRow, "Replace", QStringLiteral("Replace"),
                                         QStringLiteral("Replace the selected match and find the next"));
    FReplaceAllButton = Button<QPushButton>(FReplaceRow, "ReplaceAll", QStringLiteral("Replace all"),
                                            QStringLiteral("Replace every match in the script"));
    layout->addWidget(FReplaceButton);
    layout->addWidget(FReplaceAllButton);
    rows->addWidget(FReplaceRow);

    FLineRow = Row(this, layout);
    auto* lineLabel = new QLabel(QStringLiteral("Go to line"), FLineRow);
    FLineField = new QLineEdit(FLineRow);
    FLineField->setObjectName(QStringLiteral("LineField"));
    FLineField->setStatusTip(QStringLiteral("Number of the line to go to: Enter moves the caret there"));
    // Any number is taken and clamped to the script's lines.
    FLineField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), FLineField));
    FLineField->setFixedWidth(90);
    lineLabel->setBuddy(FLineField);
    FLineRange = new QLabel(FLineRow);
    FLineRange->setObjectName(QStringLiteral("LineRange"));
    layout->addWidget(lineLabel);
    layout->addWidget(FLineField);
    layout->addWidget(FLineRange);
    layout->addStretch(1);
    rows->addWidget(FLineRow);

    auto* close = PictureButton(this, "Close", QStringLiteral("Close the find bar (Escape)"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    outer->addWidget(close, 0, Qt::AlignTop);

    connect(FFindField, &QLineEdit::textEdited, this, &TFindBar::FindAsTyped);
    connect(FMatchCase, &QCheckBox::toggled, this, &TFindBar::FindAsTyped);
    connect(FWholeWord, &QCheckBox::toggled, this, &TFindBar::FindAsTyped);
    connect(previous, &QToolButton::clicked, this, &TFindBar::FindPrevious);
    connect(next, &QToolButton::clicked, this, &TFindBar::FindNext);
    connect(FReplaceButton, &QPushButton::clicked, this, &TFindBar::ReplaceOne);
    connect(FReplaceAllButton, &QPushButton::clicked, this, &TFindBar::ReplaceAll);
    connect(close, &QToolButton::clicked, this, &TFindBar::Close);

    FKeyWidgets = {&FEditor, FFindField, FReplaceField, FLineField, FMatchCase, FWholeWord, FReplaceButton,
                   FReplaceAllButton};
    for (QLineEdit* field : {FFindField, FReplaceField, FLineField})
        field->installEventFilter(this);
    FEditor.installEventFilter(this);

    SetMode(TMode::Find);
    hide();
}

void TFindBar::SetKeyActions(const QList<QAction*>& actions)
{
    for (QWidget* widget : std::as_const(FKeyWidgets))
        for (QAction* action : std::as_const(FKeyActions))
            widget->removeAction(action);
    FKeyActions = actions;
    for (QWidget* widget : std::as_const(FKeyWidgets))
        widget->addActions(actions);
}

void TFindBar::SetMode(TMode mode)
{
    FMode = mode;
    FFindRow->setVisible(mode != TMode::GotoLine);
    FReplaceRow->setVisible(mode == TMode::Replace);
    FLineRow->setVisible(mode == TMode::GotoLine);
}

void TFindBar::Open(TMode mode, bool focus)
{
    // A row that hides with the keyboard in it hands it to the find field,
    // not to whatever widget Qt would pick.
    QWidget* keyboard = QApplication::focusWidget();
    const bool keyboardInBar = keyboard && isAncestorOf(keyboard);
    SetMode(mode);
    UpdateReadOnly();
    show();
    if (keyboardInBar && !keyboard->isVisible())
        FFindField->setFocus(Qt::OtherFocusReason);
    if (mode == TMode::GotoLine || !focus)
        return;
    SetNote({});
    if (const QString seed = Seed(); !seed.isEmpty()) {
        FFindField->setText(seed);
        // The seed is found where it stands first, so that the next search
        // goes on from there.
        const long caret = FEditor.SendScintilla(Sci::SCI_GETCURRENTPOS);
        FOrigin = FEditor.hasSelectedText() ? SelectionStart()
                                            : FEditor.SendScintilla(Sci::SCI_WORDSTARTPOSITION,
                                                                    static_cast<unsigned long>(caret), 1L);
        Find(FOrigin, true);
    }
    FFindField->selectAll();
    // With something to find, replacing goes on with the replacement.
    QLineEdit* field = mode == TMode::Replace && !FFindField->text().isEmpty() && FReplaceField->isEnabled()
                           ? FReplaceField : FFindField;
    if (field == FReplaceField)
        FReplaceField->selectAll();
    field->setFocus(Qt::ShortcutFocusReason);
}

void TFindBar::OpenFind()
{
    Open(TMode::Find, true);
}

void TFindBar::OpenReplace()
{
    Open(TMode::Replace, true);
}

void TFindBar::OpenGotoLine()
{
    Open(TMode::GotoLine, true);
    int line = 0;
    int index = 0;
    FEditor.getCursorPosition(&line, &index);
    FLineField->setText(QString::number(line + 1));
    FLineRange->setText(QStringLiteral("of %1").arg(FEditor.lines()));
    FLineField->selectAll();
    FLineField->setFocus(Qt::ShortcutFocusReason);
}

QString TFindBar::Seed() const
{
    if (FEditor.hasSelectedText()) {
        const QString text = FEditor.selectedText();
        // A block of lines is no search text: the last one is kept instead.
        return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ? QString() : text;
    }
    int line = 0;
    int index = 0;
    FEditor.getCursorPosition(&line, &index);
    return FEditor.wordAtLineIndex(line, index);
}

long TFindBar::SelectionStart() const
{
    return FEditor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
}

long TFindBar::SelectionEnd() const
{
    return FEditor.SendScintilla(Sci::SCI_GETSELECTIONEND);
}

long TFindBar::TextLength() const
{
    return FEditor.SendScintilla(Sci::SCI_GETLENGTH);
}

TFindBar::TMatch TFindBar::Search(long from, long to) const
{
    const QByteArray what = FFindField->text().toUtf8();
    if (what.isEmpty())
        return {};
    unsigned long flags = 0;
    if (FMatchCase->isChecked())
        flags |= Sci::SCFIND_MATCHCASE;
    if (FWholeWord->isChecked())
        flags |= Sci::SCFIND_WHOLEWORD;
    // A target that runs backwards searches backwards.
    FEditor.SendScintilla(Sci::SCI_SETSEARCHFLAGS, flags);
    FEditor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    const long start =
        FEditor.SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<uintptr_t>(what.size()), what.constData());
    if (start < 0)
        return {};
    return {start, FEditor.SendScintilla(Sci::SCI_GETTARGETEND)};
}

bool TFindBar::Find(long from, bool forward)
{
    if (FFindField->text().isEmpty()) {
        SetNote({});
        return false;
    }
    const long length = TextLength();
    TMatch match = forward ? Search(from, length) : Search(from, 0);
    QString note;
    if (!match.Found()) {
        match = forward ? Search(0, length) : Search(length, 0);
        note = forward ? QStringLiteral("Continued from the top") : QStringLiteral("Continued from the bottom");
    }
    if (!match.Found()) {
        SetNote(QStringLiteral("Not found"), true);
        return false;
    }
    Select(match);
    SetNote(note);
    return true;
}

void TFindBar::Select(const TMatch& match)
{
    // The caret ends at the match's end, and Scintilla scrolls it into view.
    FEditor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(match.Start), match.End);
    FShown = match;
}

long TFindBar::TypingOrigin()
{
    if (SelectionStart() != FShown.Start || SelectionEnd() != FShown.End)
        FOrigin = SelectionStart();
    return FOrigin;
}

void TFindBar::FindAsTyped()
{
    // Each letter searches again from the same place, so that the match
    // grows with the text instead of running ahead of it.
    Find(TypingOrigin(), true);
}

void TFindBar::FindNext()
{
    if (FFindField->text().isEmpty()) {
        OpenFind();
        return;
    }
    if (isHidden() || FMode == TMode::GotoLine)
        Open(TMode::Find, false);
    if (Find(SelectionEnd(), true))
        FOrigin = FShown.Start;
}

void TFindBar::FindPrevious()
{
    if (FFindField->text().isEmpty()) {
        OpenFind();
        return;
    }
    if (isHidden() || FMode == TMode::GotoLine)
        Open(TMode::Find, false);
    if (Find(SelectionStart(), false))
        FOrigin = FShown.Start;
}

void TFindBar::ReplaceOne()
{
    if (FEditor.isReadOnly() || FFindField->text().isEmpty())
        return;
    const long start = SelectionStart();
    const long end = SelectionEnd();
    const TMatch match = start < end ? Search(start, end) : TMatch{};
    if (match.Start != start || match.End != end) {
        FindNext();
        return;
    }
    const QByteArray with = FReplaceField->text().toUtf8();
    FEditor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    const long written =
        FEditor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(with.size()), with.constData());
    // The search goes on after the new text: a replacement that holds the
    // searched text is never found again.
    const long after = start + written;
    FEditor.SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(after));
    if (Find(after, true))
        FOrigin = FShown.Start;
}

int TFindBar::ReplaceAll()
{
    if (FEditor.isReadOnly() || FFindField->text().isEmpty())
        return 0;
    const QByteArray with = FReplaceField->text().toUtf8();
    int count = 0;
    long position = 0;
    FEditor.beginUndoAction();
    for (TMatch match = Search(position, TextLength()); match.Found(); match = Search(position, TextLength())) {
        FEditor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(match.Start), match.End);
        position = match.Start + FEditor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(with.size()),
                                                       with.constData());
        ++count;
    }
    FEditor.endUndoAction();
    if (count == 0)
        SetNote(QStringLiteral("Not found"), true);
    else
        SetNote(count == 1 ? QStringLiteral("Replaced 1 match") : QStringLiteral("Replaced %1 matches").arg(count));
    return count;
}

void TFindBar::GotoLine()
{
    bool number = false;
    const qlonglong wanted = FLineField->text().toLongLong(&number);
    if (!number)
        return;
    const int line = int(std::clamp<qlonglong>(wanted, 1, FEditor.lines())) - 1;
    FEditor.setCursorPosition(line, 0);
    FEditor.ensureLineVisible(line);
    Close();
}

void TFindBar::Close()
{
    // The editor first: hiding the field that has the keyboard would hand
    // it to whatever widget comes next.
    FEditor.setFocus(Qt::OtherFocusReason);
    hide();
}

void TFindBar::UpdateReadOnly()
{
    const bool writable = !FEditor.isReadOnly();
    for (QWidget* widget : {static_cast<QWidget*>(FReplaceField), static_cast<QWidget*>(FReplaceButton),
                            static_cast<QWidget*>(FReplaceAllButton)})
        widget->setEnabled(writable);
}

QString TFindBar::Note() const
{
    return FNote->text();
}

void TFindBar::SetNote(const QString& text, bool notFound)
{
    FNote->setText(text);
    // The field's text keeps clear of the note.
    FFindField->setTextMargins(0, 0, text.isEmpty() ? 0 : FNote->sizeHint().width() + 8, 0);
    if (notFound != FNotFound) {
        FNotFound = notFound;
        QPalette palette;
        if (notFound)
            palette.setColor(QPalette::Base, NotFoundBase);
        // A palette that sets no colour gives the field back its own.
        FFindField->setPalette(palette);
    }
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &FEditor) {
        // Escape in the editor closes the bar as well, unless it closes the
        // completion list; the editor sees the key either way.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && isVisible() && !FEditor.isListActive())
            Close();
        // While the script runs by itself the editor is off, and so is the
        // bar: its searches would fight the debugger over the caret.
        else if (event->type() == QEvent::EnabledChange)
            setEnabled(FEditor.isEnabled());
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == FFindField) {
                if (key->modifiers() & Qt::ShiftModifier)
                    FindPrevious();
                else
                    FindNext();
            } else if (watched == FReplaceField) {
                ReplaceOne();
            } else if (watched == FLineField) {
                GotoLine();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFindBar::keyPressEvent(QKeyEvent* event)
{
    // Escape from any of the bar's controls comes here: none of them takes it.
    if (event->key() == Qt::Key_Escape) {
        Close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
