#pragma once

#include <QChar>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <array>

// The lexical side of the script language: its command table, how a token is
// recognised and how operands are read from fixed positions.
namespace ScriptLanguage {

enum class TCommand : quint8 {
    None,
    End,
    PenColor,
    GroupColor,
    GroupFade,
    PenFade,
    PenBright,
    GroupBright,
    Variable,
    Clear,
    Negate,
    Reverse,
    Repeat,
    Restart,
    LoopEnd,
    Infinite,
    Wait,
    Paint,
    PixelMap,
};

struct TCommandRow {
    const char* Keyword;
    TCommand Command;
};

// The keywords in the order they are tested, compared case-sensitively with
// the start of a token. The variable commands are known by their first and
// third characters, the loop ends by their first two.
inline constexpr TCommandRow CommandTable[] = {
    {"END", TCommand::End},         {"PC=", TCommand::PenColor}, {"GC=", TCommand::GroupColor},
    {"GF=", TCommand::GroupFade},   {"PF=", TCommand::PenFade},  {"PB=", TCommand::PenBright},
    {"GB=", TCommand::GroupBright}, {"V", TCommand::Variable},   {"CLR", TCommand::Clear},
    {"NEG", TCommand::Negate},      {"REV", TCommand::Reverse},  {"RPT", TCommand::Repeat},
    {"RST", TCommand::Restart},     {"LV", TCommand::LoopEnd},   {"INF", TCommand::Infinite},
    {"WT=", TCommand::Wait},        {"PNT", TCommand::Paint},    {"PM=", TCommand::PixelMap},
};

// The command the text begins with, by the table; None for a plain word.
// The text is not empty.
TCommand FindCommand(QStringView text);

// Separates tokens.
inline bool IsWhiteSpace(QChar c)
{
    constexpr quint64 Mask = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
    const char16_t u = c.unicode();
    return u <= 32 && (Mask >> u & 1) != 0;
}

// Trimmed from both ends of the rest of a line before each token.
inline bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

inline constexpr std::array<qint8, 128> HexDigits = [] {
    std::array<qint8, 128> result{};
    for (qint8& value : result)
        value = -1;
    for (int c = '0'; c <= '9'; ++c)
        result[size_t(c)] = qint8(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        result[size_t(c)] = qint8(c - 'A' + 10);
        result[size_t(c - 'A' + 'a')] = qint8(c - 'A' + 10);
    }
    return result;
}();

// 0..15, or -1 for anything but a hexadecimal digit in either case.
inline qint32 HexValue(QChar c)
{
    const char16_t u = c.unicode();
    return u < HexDigits.size() ? HexDigits[u] : -1;
}

// The null character stands for a position beyond the end: it is no digit,
// no operator and no keyword letter.
inline QChar CharAt(QStringView text, qsizetype index)
{
    return index < text.size() ? text[index] : QChar();
}

// Positions count from 1 at the token's first character; an operand runs on
// to the end of the line, whatever lies between.
inline QStringView Operand(QStringView token, qsizetype position)
{
    return position - 1 < token.size() ? token.sliced(position - 1) : QStringView();
}

// Where the operands stand in a token, counted as for Operand.
inline constexpr qsizetype OperandAt = 4;       // "PC=", "WT=", "V0=", "PM=" ...
inline constexpr qsizetype VariableAt = 2;      // the x of "Vx=nn"
inline constexpr qsizetype LoopVariableAt = 3;  // the x of "LVx"
inline constexpr qsizetype ConditionAt = 4;     // the c of "LVxcnn"
inline constexpr qsizetype LoopOperandAt = 5;   // the nn of "LVxcnn"
inline constexpr qsizetype ColorLength = 6;
inline constexpr qsizetype ByteLength = 2;

inline bool IsCondition(QChar c)
{
    const char16_t u = c.unicode();
    return u == '=' || u == '>' || u == '<' || u == '!';
}

// How the interpreter walks a line, for everyone who must read a line as it
// does (the interpreter itself, the lint, the highlighter). The rest of the
// line is [begin, end).
//
// Drops blanks from both ends of the rest of the line; false when nothing is
// left.
inline bool TrimRest(const QChar* line, qsizetype& begin, qsizetype& end)
{
    while (begin < end && IsBlank(line[begin]))
        ++begin;
    while (end > begin && IsBlank(line[end - 1]))
        --end;
    return begin < end;
}

// Past the token at begin, up to the white space after it. White space is
// blank too, so the next TrimRest drops that white space.
inline void SkipToken(const QChar* line, qsizetype& begin, qsizetype end)
{
    while (begin < end && !IsWhiteSpace(line[begin]))
        ++begin;
}

// One token of a line read from its start: where it begins, where its text
// ends (at white space), where the trimmed rest of the line ends, and the
// command it begins with.
struct TToken {
    qsizetype Begin = 0;
    qsizetype End = 0;
    qsizetype RestEnd = 0;
    TCommand Command = TCommand::None;
};

// The tokens of a line in reading order.
class TTokenReader {
public:
    explicit TTokenReader(QStringView line) : FLine(line.data()), FEnd(line.size()) {}

    bool Next(TToken& token)
    {
        if (!TrimRest(FLine, FBegin, FEnd))
            return false;
        token.Begin = FBegin;
        token.RestEnd = FEnd;
        token.Command = FindCommand(QStringView(FLine + FBegin, FEnd - FBegin));
        SkipToken(FLine, FBegin, FEnd);
        token.End = FBegin;
        return true;
    }

private:
    const QChar* FLine;
    qsizetype FBegin = 0;
    qsizetype FEnd;
};

// The forms of a byte operand, by its first two characters.
enum class TByteForm : quint8 {
    Invalid,
    Hex,         // two hexadecimal digits
    LastPixel,   // "TP"
    Random,      // "RD"
    RandomPixel, // "RP"
    Variable,    // "V" and a hexadecimal digit
};

// "T", "R" and "V" are no digits: the forms exclude each other.
inline TByteForm ByteForm(QStringView text)
{
    const QChar first = CharAt(text, 0);
    const QChar second = CharAt(text, 1);
    if (HexValue(first) >= 0)
        return HexValue(second) >= 0 ? TByteForm::Hex : TByteForm::Invalid;
    if (first == QLatin1Char('T') && second == QLatin1Char('P'))
        return TByteForm::LastPixel;
    if (first == QLatin1Char('R') && second == QLatin1Char('D'))
        return TByteForm::Random;
    if (first == QLatin1Char('R') && second == QLatin1Char('P'))
        return TByteForm::RandomPixel;
    if (first == QLatin1Char('V') && HexValue(second) >= 0)
        return TByteForm::Variable;
    return TByteForm::Invalid;
}

// Reading the operand draws a random number.
inline bool Draws(TByteForm form)
{
    return form == TByteForm::Random || form == TByteForm::RandomPixel;
}

// What a command does and how it is written, for the editor's hover help and
// the language reference.
struct TCommandHelp {
    TCommand Command;
    // The keyword as the help names it, and the token's form with its operands.
    const char* Keyword;
    const char* Form;
    const char* Meaning;
    const char* Example;
};

// In the order of the command table; Variable and LoopEnd cover all their forms.
const QList<TCommandHelp>& CommandHelp();
const TCommandHelp* HelpOf(TCommand command);
// The operand forms, one line each, for the help's footer.
const QStringList& OperandHelp();

} // namespace ScriptLanguage
