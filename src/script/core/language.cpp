/*
 * Recognises which command a piece of script text begins with and supplies the help texts for
 * commands and operands. At compile time the command table is turned into two lookup arrays, one
 * with each keyword packed into a number and one listing the table rows by first letter.
 * FindCommand picks the rows by the text's first character, then compares packed numbers, so both
 * arrays follow the table without upkeep. The help lists are separate: a command added to the
 * table needs its own row there.
 */
#include "language.h"

namespace ScriptLanguage {

namespace {

// Up to three characters in one number, so that the start of a token is
// tested against a keyword with one comparison.
constexpr quint64 Pack(char16_t a, char16_t b, char16_t c)
{
    // Each character is widened before its shift, since a shift by 32 would not fit an int.
    return quint64(a) | quint64(b) << 16 | quint64(c) << 32;
}

// A keyword packed as Pack does it, with a mask over the characters it has. Keywords shorter than
// three characters leave the rest of the text free: "LV" gives code 0x0056004C and mask
// 0xFFFFFFFF, so "LV0" and "LV1<10" both match.
struct TKeywordCode {
    quint64 Code = 0;
    quint64 Mask = 0;
};

constexpr auto KeywordCodes = [] {
    std::array<TKeywordCode, std::size(CommandTable)> result{};
    for (size_t row = 0; row < result.size(); ++row) {
        const char* keyword = CommandTable[row].Keyword;
        for (int i = 0; i < 3 && keyword[i]; ++i) {
            result[row].Code |= quint64(quint8(keyword[i])) << (16 * i);
            result[row].Mask |= quint64(0xFFFF) << (16 * i);
        }
    }
    return result;
}();

// For each first character, the rows of the table that begin with it, in
// table order and counted from 1, so that a token is only compared with the
// keywords it can begin with.
constexpr int MaxRowsPerLetter = 6;
using TRowsByLetter = std::array<std::array<quint8, MaxRowsPerLetter>, 128>;

// A 0 marks an unused slot, which is why rows count from 1. "P" holds 2, 5, 6, 17, 18 and then 0.
// A seventh keyword with the same first letter would index past the array, which a constant
// expression rejects, so the build fails until MaxRowsPerLetter grows.
constexpr TRowsByLetter RowsByLetter = [] {
    TRowsByLetter result{};
    for (size_t row = 0; row < std::size(CommandTable); ++row) {
        auto& rows = result[size_t(CommandTable[row].Keyword[0])];
        size_t n = 0;
        while (rows[n] != 0)
            ++n;
        rows[n] = quint8(row + 1);
    }
    return result;
}();

bool IsVariableOperator(QChar c)
{
    const char16_t u = c.unicode();
    return u == '=' || u == '+' || u == '-' || u == '*' || u == '/' || u == '%';
}

} // namespace

TCommand FindCommand(QStringView text)
{
    const char16_t first = text[0].unicode();
    // Characters from 128 up have no entry, so this test also keeps the index below within the
    // array.
    if (first >= RowsByLetter.size())
        return TCommand::None;
    // A missing character is 0, which no keyword holds.
    const quint64 start = Pack(first, CharAt(text, 1).unicode(), CharAt(text, 2).unicode());
    for (const quint8 index : RowsByLetter[first]) {
        if (index == 0)
            break;
        const TKeywordCode& keyword = KeywordCodes[index - 1];
        // Only the start has to match: "ENDING" gives End too, while "end" finds no row at all.
        if ((start & keyword.Mask) != keyword.Code)
            continue;
        const TCommand command = CommandTable[index - 1].Command;
        // "V" alone would claim every word starting with that letter. The third character decides:
        // "V0=05" is a variable command, "Value" is a plain word.
        if (command == TCommand::Variable && !IsVariableOperator(CharAt(text, 2)))
            continue;
        return command;
    }
    return TCommand::None;
}

// Built on the first call and never changed afterwards, so references to it and pointers to its
// rows stay valid while the program runs.
const QList<TCommandHelp>& CommandHelp()
{
    static const QList<TCommandHelp> help = {
        {TCommand::End, "END", "END", "Ends the script: the debugger stops; nothing after it on the line is read.",
         "END"},
        {TCommand::PenColor, "PC=", "PC=rrggbb", "Sets the pen colour that PM= paints with.", "PC=FF0000"},
        {TCommand::GroupColor, "GC=", "GC=rrggbb", "Gives every pixel this colour.", "GC=0000FF"},
        {TCommand::GroupFade, "GF=", "GF=nn",
         "Gives every pixel this fade, as a signed byte: 01-7F fade out by that much per wait step, 80-FF rise "
         "once and then fade out.",
         "GF=04"},
        {TCommand::PenFade, "PF=", "PF=nn", "Sets the fade that PM= gives its pixels.", "PF=00"},
        {TCommand::PenBright, "PB=", "PB=nn", "Sets the brightness that PM= gives its pixels.", "PB=FF"},
        {TCommand::GroupBright, "GB=", "GB=nn", "Gives every pixel this brightness.", "GB=80"},
        {TCommand::Variable, "Vx", "Vx=nn  Vx+nn  Vx-nn  Vx*nn  Vx/nn  Vx%nn",
         "Sets variable x (0-F), or adds, subtracts, multiplies, divides or takes the remainder. Sums and products "
         "stop at 255, a difference below 0 gives 255, division by 00 is ignored.",
         "V0=05"},
        {TCommand::Clear, "CLR", "CLR",
         "Every pixel dark without fade; pen black, fade 0, brightness FF; variables 0; all loops closed.", "CLR"},
        {TCommand::Negate, "NEG", "NEG", "Every pixel's brightness becomes FF minus its brightness.", "NEG"},
        {TCommand::Reverse, "REV", "REV", "Toggles the reverse flag: PM= then numbers the pixels from the last.",
         "REV"},
        {TCommand::Repeat, "RPT", "RPT",
         "Opens a loop (at most four). It starts at the next token, or at the next line when RPT ends its line.",
         "V0=03 RPT PNT LV0"},
        {TCommand::Restart, "RST", "RST", "Line 1 is the next line; the rest of this line still runs.", "RST"},
        {TCommand::LoopEnd, "LVx", "LVx  LVxcnn (c is =, >, <, !)",
         "Counted: while Vx is not 0 it counts Vx down and goes back to the loop's start. Conditional: goes back "
         "while Vx c nn holds. Otherwise the loop closes. Without an open loop it goes back to line 1.",
         "RPT V1+01 PNT LV1<10"},
        {TCommand::Infinite, "INF", "INF", "Goes back to the innermost loop's start, always.", "RPT PNT INF"},
        {TCommand::Wait, "WT=", "WT=nn", "Shows the pixels, then lets nn wait steps of 10 ms pass, fading pixels.",
         "WT=0A"},
        {TCommand::Paint, "PNT", "PNT", "Shows the pixels and lets one wait step pass (WT=01).", "PNT"},
        {TCommand::PixelMap, "PM=", "PM=nnnn...",
         "Paints the pixels numbered by each pair with the pen's colour, fade and brightness. The list ends at "
         "the first pair that is no byte operand.",
         "PM=000102"},
    };
    return help;
}

// Null for None, which has no row, so callers must test the result. Otherwise the pointer leads
// into the shared list and is not the caller's to delete.
const TCommandHelp* HelpOf(TCommand command)
{
    for (const TCommandHelp& row : CommandHelp())
        if (row.Command == command)
            return &row;
    return nullptr;
}

const QStringList& OperandHelp()
{
    static const QStringList help = {
        QStringLiteral("nn: two hexadecimal digits 00-FF, TP (the last pixel's number), RD (random 00-FF), "
                       "RP (random 00-1F) or Vx (a variable)"),
        QStringLiteral("rrggbb: three such operands for red, green and blue"),
        QStringLiteral("Keywords are upper case; a word that begins with none is ignored, as comments are."),
    };
    return help;
}

} // namespace ScriptLanguage
