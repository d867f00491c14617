#pragma once

#include <QChar>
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

} // namespace ScriptLanguage
