#include "scripteditor.h"

#include "script/core/language.h"
#include "scriptlexer.h"
#include "ui/fonts.h"

#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QToolTip>

namespace {

enum TMargin { mgBookmarks = 0, mgBreakpoints = 1, mgLineNumbers = 2, mgChangeBar = 3, mgSeparator = 4, MarginCount = 5 };

// Our own indicator for the debugger's text colours, above the ones that
// QScintilla hands out.
constexpr int TextColorIndicator = 8;
// Scintilla takes the indicator's value as the text colour with this flag.
constexpr int IndicatorValueFore = 1;
// The lint's underlines, by severity.
constexpr int LintIndicators[] = {9, 10, 11};
constexpr int HoverDelay = 500;

int LintIndex(ScriptLint::TSeverity severity)
{
    return int(severity);
}

// A lint mark in the gutter: a red disc with a cross, an amber triangle
// with "!", a blue disc with "i".
QImage LintPicture(ScriptLint::TSeverity severity)
{
    constexpr int Side = 14;
    QImage picture(Side, Side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Fonts::Sign(11));
    const QRectF box(1, 1, Side - 2, Side - 2);
    switch (severity) {
    case ScriptLint::TSeverity::Error:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xD0, 0x20, 0x20));
        painter.drawEllipse(box);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(4.5, 4.5), QPointF(Side - 4.5, Side - 4.5));
        painter.drawLine(QPointF(Side - 4.5, 4.5), QPointF(4.5, Side - 4.5));
        break;
    case ScriptLint::TSeverity::Warning: {
        const QPointF corners[] = {{Side / 2.0, 1}, {Side - 1.0, Side - 1.0}, {1, Side - 1.0}};
        painter.setPen(QColor(0x80, 0x60, 0x00));
        painter.setBrush(QColor(0xFF, 0xC0, 0x20));
        painter.drawPolygon(corners, 3);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 2, Side, Side - 2), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case ScriptLint::TSeverity::Info:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x30, 0x70, 0xD0));
        painter.drawEllipse(box);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("i"));
        break;
    }
    return picture;
}

const QString WordEnds = QStringLiteral("()[].");

bool EndsWord(QChar c)
{
    return c.isSpace() || WordEnds.contains(c);
}

QStringList MakeCompletionWords()
{
    QStringList words{"CLR", "END", "GB=", "GC=", "GF=", "INF"};
    const QString digits = QStringLiteral("0123456789ABCDEF");
    for (QChar digit : digits)
        words << QStringLiteral("LV") + digit;
    words << QStringList{"NEG", "PB=", "PC=", "PF=", "PNT", "RD", "RP", "RPT", "RST", "TP"};
    for (QChar digit : digits)
        words << QStringLiteral("V") + digit;
    words << QStringLiteral("WT=");
    return words;
}

// A bookmark in the gutter: its number in black on an amber tab.
QImage BookmarkPicture(int number)
{
    constexpr int Side = 16;
    QImage picture(Side, Side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x80, 0x60, 0x00));
    painter.setBrush(QColor(0xFF, 0xC8, 0x28));
    painter.drawRoundedRect(QRectF(0.5, 0.5, Side - 1, Side - 1), 3, 3);
    painter.setFont(Fonts::Sign(12));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, Side, Side), Qt::AlignCenter, QString::number(number));
    return picture;
}

} // namespace

TScriptEditor::TScriptEditor(QWidget* parent) : QsciScintilla(parent)
{
    QFont font = Fonts::Code();
    font.setStyleStrategy(QFont::NoAntialias);
    // Scintilla sizes its styles in points only; a font given in pixels would
    // reach it as a size of -1.
    font.setPointSizeF(13.0 * 72.0 / logicalDpiY());
    setFont(font);
    SendScintilla(SCI_SETFONTQUALITY, SC_EFF_QUALITY_NON_ANTIALIASED);
    setTabWidth(3);
    setWhitespaceVisibility(WsVisible);
    // Lines are kept without their ends; the file keeps its own kind.
    setEolMode(EolUnix);
    setUtf8(true);

    setMargins(MarginCount);
    setMarginType(mgBookmarks, SymbolMargin);
    setMarginWidth(mgBookmarks, 24);
    unsigned bookmarkMask = 0;
    for (int number = 0; number < BookmarkCount; ++number) {
        // The gutter shows each bookmark by its number. Character markers
        // are never drawn in this margin by the QScintilla we build on, so
        // the number comes as a picture.
        markerDefine(BookmarkPicture(number), mkFirstBookmark + number);
        bookmarkMask |= 1u << (mkFirstBookmark + number);
    }
    setMarginMarkerMask(mgBookmarks, int(bookmarkMask));
    setMarginSensitivity(mgBookmarks, true);
    connect(this, &QsciScintilla::marginClicked, this,
            [this](int margin, int line, Qt::KeyboardModifiers) { MarginClicked(margin, line); });

    // A click here sets or clears a breakpoint: a red dot, as debuggers show it.
    setMarginType(mgBreakpoints, SymbolMargin);
    setMarginWidth(mgBreakpoints, 16);
    markerDefine(Circle, mkBreakpoint);
    setMarkerBackgroundColor(QColor(0xD0, 0x20, 0x20), mkBreakpoint);
    setMarkerForegroundColor(QColor(0x80, 0x00, 0x00), mkBreakpoint);
    setMarginMarkerMask(mgBreakpoints,
                        (1 << mkBreakpoint) | (1 << mkLintError) | (1 << mkLintWarning) | (1 << mkLintInfo));
    setMarginSensitivity(mgBreakpoints, true);
    for (const auto severity : {ScriptLint::TSeverity::Error, ScriptLint::TSeverity::Warning,
                                ScriptLint::TSeverity::Info})
        markerDefine(LintPicture(severity), mkLintError + LintIndex(severity));

    setMarginType(mgLineNumbers, NumberMargin);
    setMarginMarkerMask(mgLineNumbers, 0);
    setMarginsBackgroundColor(palette().color(QPalette::Button));
    connect(this, &QsciScintilla::linesChanged, this, &TScriptEditor::UpdateLineNumberWidth);
    UpdateLineNumberWidth();

    setMarginType(mgChangeBar, SymbolMargin);
    setMarginWidth(mgChangeBar, 4);
    setMarginMarkerMask(mgChangeBar, (1 << mkModified) | (1 << mkSaved));
    markerDefine(FullRectangle, mkModified);
    setMarkerBackgroundColor(QColor(252, 233, 0), mkModified);
    setMarkerForegroundColor(QColor(252, 233, 0), mkModified);
    markerDefine(FullRectangle, mkSaved);
    setMarkerBackgroundColor(QColor(0, 128, 0), mkSaved);
    setMarkerForegroundColor(QColor(0, 128, 0), mkSaved);

    setMarginType(mgSeparator, SymbolMarginColor);
    setMarginWidth(mgSeparator, 2);
    setMarginMarkerMask(mgSeparator, 0);
    setMarginBackgroundColor(mgSeparator, palette().color(QPalette::Mid));

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &TScriptEditor::TextModified);

    SendScintilla(SCI_INDICSETSTYLE, TextColorIndicator, INDIC_TEXTFORE);
    SendScintilla(SCI_INDICSETFLAGS, TextColorIndicator, IndicatorValueFore);
    const QColor lintColors[] = {QColor(0xE0, 0x10, 0x10), QColor(0xE0, 0x90, 0x00), QColor(0x30, 0x70, 0xD0)};
    for (int i = 0; i < 3; ++i) {
        SendScintilla(SCI_INDICSETSTYLE, LintIndicators[i], i == 2 ? INDIC_DOTS : INDIC_SQUIGGLE);
        SendScintilla(SCI_INDICSETFORE, LintIndicators[i], lintColors[i]);
        // Under the debugger's text colours, which come later.
        SendScintilla(SCI_INDICSETUNDER, LintIndicators[i], false);
    }

    FLexer = new TScriptLexer(this);
    FLexer->SetBaseFont(font);
    setLexer(FLexer);

    SendScintilla(SCI_SETMOUSEDWELLTIME, HoverDelay);
    connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, &TScriptEditor::DwellStart);
    connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });

    SendScintilla(SCI_AUTOCSETIGNORECASE, true);
    SendScintilla(SCI_AUTOCSETORDER, SC_ORDER_CUSTOM);
    SendScintilla(SCI_AUTOCSETMAXHEIGHT, CompletionRows);
    SendScintilla(SCI_AUTOCSETSEPARATOR, ' ');
    SendScintilla(SCI_AUTOCSTOPS, WordEnds.toLatin1().constData());
    SendScintilla(SCI_AUTOCSETAUTOHIDE, false);
}

const QStringList& TScriptEditor::CompletionWords()
{
    static const QStringList words = MakeCompletionWords();
    return words;
}

void TScriptEditor::ShowCompletion()
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    const QString before = LineText(line).left(index);
    qsizetype start = before.size();
    while (start > 0 && !EndsWord(before[start - 1]))
        --start;
    const QString prefix = before.mid(start);
    QStringList matches;
    for (const QString& word : CompletionWords())
        if (word.startsWith(prefix, Qt::CaseInsensitive))
            matches << word;
    if (matches.isEmpty())
        return;
    // Keywords are ASCII, so characters and bytes count alike.
    const int caret = int(SendScintilla(SCI_GETCURRENTPOS));
    if (matches.size() == 1) {
        SendScintilla(SCI_SETSEL, caret - prefix.size(), caret);
        replaceSelectedText(matches.first());
        return;
    }
    SendScintilla(SCI_AUTOCSHOW, prefix.size(), matches.join(QLatin1Char(' ')).toLatin1().constData());
    AdjustCompletionList();
}

void TScriptEditor::AdjustCompletionList()
{
    // Scintilla builds its list as a child list widget of the editor and
    // sizes it to the longest word; the list keeps one width instead.
    for (QListWidget* list : findChildren<QListWidget*>()) {
        if (!list->isVisible())
            continue;
        list->resize(CompletionWidth, list->height());
        list->viewport()->removeEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
}

bool TScriptEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A double click in the list only selects, as a single click does.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QListWidget*>(watched->parent()))
        return true;
    return QsciScintilla::eventFilter(watched, event);
}

QString TScriptEditor::LineText(int index) const
{
    // Read by length: QScintilla's own line text ends at a NUL byte.
    QByteArray bytes(qsizetype(SendScintilla(SCI_LINELENGTH, long(index))), '\0');
    if (bytes.isEmpty())
        return {};
    SendScintilla(SCI_GETLINE, static_cast<unsigned long>(index), bytes.data());
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

void TScriptEditor::SetFindings(std::vector<ScriptLint::TFinding> findings)
{
    FFindings = std::move(findings);
    for (int marker = mkLintError; marker <= mkLintInfo; ++marker)
        markerDeleteAll(marker);
    const long length = SendScintilla(SCI_GETLENGTH);
    for (const int indicator : LintIndicators) {
        SendScintilla(SCI_SETINDICATORCURRENT, indicator);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0, length);
    }
    // The gutter shows the gravest finding of a line.
    int markedLine = -1;
    int markedIndex = 3;
    for (const ScriptLint::TFinding& finding : FFindings) {
        const int line = finding.Line - 1;
        if (line >= lines())
            continue;
        const int index = LintIndex(finding.Severity);
        if (line != markedLine || index < markedIndex) {
            if (line == markedLine)
                markerDelete(line, mkLintError + markedIndex);
            markerAdd(line, mkLintError + index);
            markedLine = line;
            markedIndex = index;
        }
        const long start = positionFromLineIndex(line, finding.Column - 1);
        const long end = positionFromLineIndex(line, finding.Column - 1 + finding.Length);
        SendScintilla(SCI_SETINDICATORCURRENT, LintIndicators[index]);
        SendScintilla(SCI_INDICATORFILLRANGE, start, std::max(1L, end - start));
    }
}

QString TScriptEditor::HoverText(int line, int index) const
{
    QStringList told;
    for (const ScriptLint::TFinding& finding : FFindings) {
        if (finding.Line - 1 == line && index >= finding.Column - 1 && index < finding.Column - 1 + finding.Length)
            told << ScriptLint::SeverityName(finding.Severity) + QStringLiteral(": ") + finding.Message;
    }
    if (!told.isEmpty())
        return told.join(QLatin1Char('\n'));
    // The command of the token under the pointer.
    const QString text = LineText(line);
    ScriptLanguage::TTokenReader reader(text);
    ScriptLanguage::TToken token;
    while (reader.Next(token)) {
        if (index < token.Begin || index >= token.End)
            continue;
        const ScriptLanguage::TCommandHelp* help = ScriptLanguage::HelpOf(token.Command);
        if (!help)
            return {};
        return QStringLiteral("%1\n%2\nExample: %3")
            .arg(QLatin1String(help->Form), QLatin1String(help->Meaning), QLatin1String(help->Example));
    }
    return {};
}

void TScriptEditor::DwellStart(int position, int x, int y)
{
    if (position < 0)
        return;
    int line = 0;
    int index = 0;
    lineIndexFromPosition(position, &line, &index);
    const QString text = HoverText(line, index);
    // Tool-tip events are the program's hints; the editor shows its own.
    if (!text.isEmpty())
        QToolTip::showText(viewport()->mapToGlobal(QPoint(x, y)), text, viewport());
}

void TScriptEditor::GoTo(int line, int column)
{
    const int index = std::clamp(line - 1, 0, std::max(0, lines() - 1));
    setCursorPosition(index, std::max(0, column - 1));
    ensureLineVisible(index);
    ensureCursorVisible();
}

QStringList TScriptEditor::Lines() const
{
    QStringList result;
    for (int index = 0; index < lines(); ++index)
        result << LineText(index);
    return result;
}

void TScriptEditor::SetLines(const QStringList& lines)
{
    // Scintilla's own set-text message ends at a NUL byte, which an 8-bit
    // script may hold; appending takes a length.
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
    const bool readOnly = isReadOnly();
    FLoading = true;
    setReadOnly(false);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
    setReadOnly(readOnly);
    FLoading = false;
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    markerDeleteAll(mkModified);
    markerDeleteAll(mkSaved);
    markerDeleteAll(mkBreakpoint);
    setModified(false);
}

void TScriptEditor::ToggleBreakpoint(int line)
{
    if (line < 0 || line >= lines())
        return;
    if (HasBreakpoint(line))
        markerDelete(line, mkBreakpoint);
    else
        markerAdd(line, mkBreakpoint);
}

bool TScriptEditor::HasBreakpoint(int line) const
{
    return line >= 0 && line < lines() && (markersAtLine(line) & (1u << mkBreakpoint));
}

void TScriptEditor::InsertAtCaret(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Insert, not replace: a selection the user left stays as it is.
    const long position = SendScintilla(SCI_GETCURRENTPOS);
    SendScintilla(SCI_INSERTTEXT, position, bytes.constData());
    SendScintilla(SCI_GOTOPOS, position + long(bytes.size()));
}

void TScriptEditor::ReplaceAll(const QString& text)
{
    SendScintilla(SCI_SETTEXT, text.toUtf8().constData());
}

void TScriptEditor::MarkSaved()
{
    for (int line = 0; line < lines(); ++line) {
        if (markersAtLine(line) & (1 << mkModified)) {
            markerDelete(line, mkModified);
            markerAdd(line, mkSaved);
        }
    }
}

void TScriptEditor::MarginClicked(int margin, int line)
{
    if (margin == mgBreakpoints) {
        ToggleBreakpoint(line);
        return;
    }
    if (margin != mgBookmarks)
        return;
    // A click takes the line's bookmarks away, or gives it the lowest free number.
    const unsigned marks = markersAtLine(line);
    bool removed = false;
    for (int number = 0; number < BookmarkCount; ++number) {
        if (marks & (1u << (mkFirstBookmark + number))) {
            markerDelete(line, mkFirstBookmark + number);
            removed = true;
        }
    }
    if (removed)
        return;
    for (int number = 0; number < BookmarkCount; ++number) {
        if (BookmarkLine(number) < 0) {
            markerAdd(line, mkFirstBookmark + number);
            return;
        }
    }
}

void TScriptEditor::ToggleBookmark(int number, int line)
{
    if (number < 0 || number >= BookmarkCount)
        return;
    const int marker = mkFirstBookmark + number;
    const int current = BookmarkLine(number);
    markerDeleteAll(marker);
    if (current != line)
        markerAdd(line, marker);
}

int TScriptEditor::BookmarkLine(int number) const
{
    if (number < 0 || number >= BookmarkCount)
        return -1;
    return markerFindNext(0, 1u << (mkFirstBookmark + number));
}

void TScriptEditor::GotoBookmark(int number)
{
    const int line = BookmarkLine(number);
    if (line < 0)
        return;
    setCursorPosition(line, 0);
    ensureCursorVisible();
}

void TScriptEditor::TextModified(int position, int modificationType, const char*, int, int linesAdded, int, int, int,
                                 int, int)
{
    if (FLoading || !(modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
        return;
    const int first = int(SendScintilla(SCI_LINEFROMPOSITION, position));
    const int last = first + std::max(0, linesAdded);
    for (int line = first; line <= last && line < lines(); ++line) {
        const unsigned marks = markersAtLine(line);
        if (marks & (1 << mkSaved))
            markerDelete(line, mkSaved);
        if (!(marks & (1 << mkModified)))
            markerAdd(line, mkModified);
    }
}

void TScriptEditor::UpdateLineNumberWidth()
{
    const int digits = std::max(2, int(QString::number(lines()).size()));
    setMarginWidth(mgLineNumbers, QString(digits + 1, QLatin1Char('9')));
}

int TScriptEditor::LineBackMarker(TColor background)
{
    auto found = FLineBackMarkers.find(background);
    if (found != FLineBackMarkers.end())
        return found->second;
    const int marker = mkFirstLineBack + int(FLineBackMarkers.size());
    if (marker > mkLastLineBack)
        return -1;
    markerDefine(Background, marker);
    // TColor keeps red in its lowest byte, as Scintilla does.
    setMarkerBackgroundColor(QColor(int(background & 0xFF), int((background >> 8) & 0xFF),
                                    int((background >> 16) & 0xFF)),
                             marker);
    FLineBackMarkers.emplace(background, marker);
    return marker;
}

void TScriptEditor::ApplyLineColors(std::initializer_list<int> candidates, const TLineColors& colors)
{
    for (int marker = mkFirstLineBack; marker <= mkLastLineBack; ++marker)
        markerDeleteAll(marker);
    SendScintilla(SCI_SETINDICATORCURRENT, TextColorIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, SendScintilla(SCI_GETLENGTH));
    for (const int number : candidates) {
        const int line = number - 1;
        TColor foreground = 0;
        TColor background = 0;
        if (line < 0 || line >= lines() || !colors || !colors(number, foreground, background))
            continue;
        const int marker = LineBackMarker(background);
        if (marker >= 0)
            markerAdd(line, marker);
        const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
        SendScintilla(SCI_SETINDICATORVALUE, long(foreground & 0xFFFFFF) | SC_INDICVALUEBIT);
        SendScintilla(SCI_INDICATORFILLRANGE, start, end - start);
    }
}

namespace {

// The bookmark number of a digit key, also when Shift turned it into the
// character above the digit on a US keyboard; -1 for any other key.
int BookmarkNumberOfKey(const QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    static const QString shifted = QStringLiteral(")!@#$%^&*(");
    if (key >= 0x20 && key < 0x7F) {
        const qsizetype index = shifted.indexOf(QChar(key));
        if (index >= 0)
            return int(index);
    }
    return -1;
}

// Ctrl+minus and Ctrl+plus zoom the editor's text; Ctrl+= zooms it in as
// well, as it zooms the virtual screen in elsewhere.
int TextZoomOfKey(const QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return 0;
    switch (event->key()) {
    case Qt::Key_Minus:
        return -1;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool TScriptEditor::event(QEvent* event)
{
    // The program's zoom keys work on the virtual screen; while the editor
    // has the keyboard they keep zooming its text, as they always did.
    if (event->type() == QEvent::ShortcutOverride && TextZoomOfKey(static_cast<QKeyEvent*>(event)) != 0) {
        event->accept();
        return true;
    }
    return QsciScintilla::event(event);
}

void TScriptEditor::keyPressEvent(QKeyEvent* event)
{
    if (const int zoom = TextZoomOfKey(event); zoom != 0) {
        if (zoom > 0)
            zoomIn();
        else
            zoomOut();
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        ShowCompletion();
        event->accept();
        return;
    }
    // Ctrl+Shift+digit sets or clears a bookmark on the caret's line,
    // Ctrl+digit goes to it.
    if (const int number = BookmarkNumberOfKey(event); number >= 0) {
        if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
            int line = 0;
            int index = 0;
            getCursorPosition(&line, &index);
            ToggleBookmark(number, line);
            event->accept();
            return;
        }
        if (modifiers == Qt::ControlModifier) {
            GotoBookmark(number);
            event->accept();
            return;
        }
    }
    QsciScintilla::keyPressEvent(event);
}

void TScriptEditor::focusOutEvent(QFocusEvent* event)
{
    QsciScintilla::focusOutEvent(event);
    // The debugger moves the caret while the user works elsewhere (the
    // screen, the tool bar): the caret must stay visible to show where.
    SendScintilla(SCI_SETFOCUS, true);
}
