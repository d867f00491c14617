/*
 * Turns script text into Scintilla style bytes. When the editor asks for a range, styleText widens
 * it to whole lines, fetches each one and passes it to LineStyles, which reads its tokens and
 * gives one style per QString character. Those styles are then stretched over the UTF-8 bytes that
 * Scintilla counts in. Everything starts as ignored and only recognised parts are painted over, so
 * skipped text needs no handling of its own. Colours and fonts are set separately through
 * SetBaseFont.
 */
#include "scriptlexer.h"

#include "script/core/language.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>

using namespace ScriptLanguage;

namespace {

TScriptLexer::TStyle KeywordStyle(TCommand command)
{
    switch (command) {
    case TCommand::Variable: return TScriptLexer::stVariable;
    case TCommand::End:
    case TCommand::Repeat:
    case TCommand::Restart:
    case TCommand::LoopEnd:
    case TCommand::Infinite: return TScriptLexer::stLoop;
    case TCommand::Wait:
    case TCommand::Paint: return TScriptLexer::stWait;
    default: return TScriptLexer::stCommand;
    }
}

// Colours one byte operand at position (counted from 1 in the token); false
// when it is none, which ends a pixel map's list.
bool StyleOperand(std::vector<TScriptLexer::TStyle>& styles, QStringView rest, qsizetype tokenBegin,
                  qsizetype tokenLength, qsizetype position)
{
    const TByteForm form = ByteForm(Operand(rest, position));
    // The operand must also fit inside the token, since the text read from may reach past it.
    // Nothing is painted on failure, so the characters keep the style they had.
    if (form == TByteForm::Invalid || position - 1 + ByteLength > tokenLength)
        return false;
    const auto style = form == TByteForm::Variable ? TScriptLexer::stVariable : TScriptLexer::stOperand;
    // Position counts from 1 and styles from 0: with tokenBegin 4 and position 3 the first
    // character painted is 6.
    for (qsizetype i = 0; i < ByteLength; ++i)
        styles[size_t(tokenBegin + position - 1 + i)] = style;
    return true;
}

} // namespace

TScriptLexer::TScriptLexer(QObject* parent) : QsciLexerCustom(parent) {}

const char* TScriptLexer::language() const
{
    return "Lumaweave script";
}

QString TScriptLexer::description(int style) const
{
    switch (style) {
    case stIgnored: return QStringLiteral("Ignored words");
    case stCommand: return QStringLiteral("Commands");
    case stOperand: return QStringLiteral("Operands");
    case stVariable: return QStringLiteral("Variables");
    case stLoop: return QStringLiteral("Loops and end");
    case stWait: return QStringLiteral("Waits");
    default: return {};
    }
}

QColor TScriptLexer::defaultColor(int style) const
{
    switch (style) {
    case stCommand: return QColor(0x00, 0x33, 0xB3);
    case stOperand: return QColor(0xA0, 0x52, 0x2D);
    case stVariable: return QColor(0x87, 0x10, 0x94);
    case stLoop: return QColor(0x06, 0x7D, 0x17);
    case stWait: return QColor(0xC7, 0x5B, 0x00);
    default: return QColor(0x8A, 0x8A, 0x8A);
    }
}

QFont TScriptLexer::defaultFont(int style) const
{
    QFont font = FBaseFont;
    font.setBold(style == stCommand || style == stLoop || style == stWait);
    return font;
}

void TScriptLexer::SetBaseFont(const QFont& font)
{
    // Must be stored before the loop, because defaultFont builds each style's font from it.
    FBaseFont = font;
    setDefaultFont(font);
    for (int style = 0; style < StyleCount; ++style) {
        setFont(defaultFont(style), style);
        setColor(defaultColor(style), style);
    }
}

std::vector<TScriptLexer::TStyle> TScriptLexer::LineStyles(const QString& line)
{
    std::vector<TStyle> styles(size_t(line.size()), stIgnored);
    TTokenReader reader(line);
    TToken token;
    while (reader.Next(token)) {
        // Words that are no command keep the ignored style from the initial fill.
        if (token.Command == TCommand::None)
            continue;
        const QStringView rest = QStringView(line).sliced(token.Begin, token.RestEnd - token.Begin);
        const qsizetype length = token.End - token.Begin;
        // Offsets here count from 0, unlike those of operand below. The count is cut at the
        // token's end: painting 3 from 0 in a token of 2 colours 2.
        const auto paint = [&](qsizetype from, qsizetype count, TStyle style) {
            for (qsizetype i = from; i < std::min(from + count, length); ++i)
                styles[size_t(token.Begin + i)] = style;
        };
        const auto operand = [&](qsizetype position) {
            return StyleOperand(styles, rest, token.Begin, length, position);
        };
        switch (token.Command) {
        case TCommand::PenColor:
        case TCommand::GroupColor:
            paint(0, OperandAt - 1, KeywordStyle(token.Command));
            // Results are ignored on purpose: a part that is no operand stays grey while the
            // others are still coloured.
            for (qsizetype part = 0; part < 3; ++part)
                operand(OperandAt + part * ByteLength);
            break;
        case TCommand::GroupFade:
        case TCommand::PenFade:
        case TCommand::PenBright:
        case TCommand::GroupBright:
        case TCommand::Wait:
        case TCommand::Variable:
            paint(0, OperandAt - 1, KeywordStyle(token.Command));
            operand(OperandAt);
            break;
        case TCommand::LoopEnd:
            paint(0, LoopVariableAt - 1, stLoop);
            // Without a hex digit here there is no loop variable, so the condition and its operand
            // are not looked at either.
            if (HexValue(CharAt(rest, LoopVariableAt - 1)) < 0)
                break;
            paint(LoopVariableAt - 1, 1, stVariable);
            if (IsCondition(CharAt(rest, ConditionAt - 1))) {
                paint(ConditionAt - 1, 1, stLoop);
                operand(LoopOperandAt);
            }
            break;
        case TCommand::PixelMap:
            paint(0, OperandAt - 1, stCommand);
            // The loop's test does the painting; it ends at the first place that is no operand or
            // would overrun the token.
            for (qsizetype position = OperandAt; operand(position); position += ByteLength) {
            }
            break;
        default: paint(0, 3, KeywordStyle(token.Command)); break;
        }
    }
    return styles;
}

void TScriptLexer::styleText(int start, int end)
{
    QsciScintilla* scintilla = editor();
    if (!scintilla || end <= start)
        return;
    // Tokens are read by line, so styling starts at the beginning of the first line even when
    // start lies inside it. The end is exclusive, hence end - 1 below.
    const int firstLine = int(scintilla->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
    const int lastLine = int(scintilla->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, end - 1));
    startStyling(int(scintilla->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine)));
    QByteArray bytes;
    for (int line = firstLine; line <= lastLine; ++line) {
        // Sized beforehand because SCI_GETLINE writes the line without a terminating null. The
        // length includes the line end, which therefore gets styled too.
        bytes.resize(qsizetype(scintilla->SendScintilla(QsciScintilla::SCI_LINELENGTH, line)));
        if (bytes.isEmpty())
            continue;
        scintilla->SendScintilla(QsciScintilla::SCI_GETLINE, static_cast<unsigned long>(line), bytes.data());
        const QString text = QString::fromUtf8(bytes);
        const std::vector<TStyle> styles = LineStyles(text);
        // Scintilla styles bytes: each character takes as many as UTF-8 gives it.
        qsizetype used = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            // For example, U+00E9 takes 2 bytes and U+20AC takes 3. A surrogate pair takes 4, all
            // counted on its high half, so the low half adds none.
            const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isHighSurrogate(c) ? 4 : QChar::isLowSurrogate(c) ? 0 : 3;
            if (size == 0)
                continue;
            setStyling(size, styles[size_t(i)]);
            used += size;
        }
        // Bytes that did not decode cleanly, if any, stay plain.
        if (used < bytes.size())
            setStyling(int(bytes.size() - used), stIgnored);
    }
}
