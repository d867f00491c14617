#include "language.h"

namespace ScriptLanguage {

namespace {

// Up to three characters in one number, so that the start of a token is
// tested against a keyword with one comparison.
constexpr quint64 Pack(char16_t a, char16_t b, char16_t c)
{
    // Each character takes 16 bits, the first one lowest: "PC=" gives 0x003D00430050. Widening
    // comes before the shift, since shifting a 32-bit int by 32 is undefined.
    return quint64(a) | quint64(b) << 16 | quint64(c) << 32;
}

// Code must have no bits outside Mask, or the comparison in FindCommand could never succeed.
struct TKeywordCode {
    quint64 Code = 0;
    quint64 Mask = 0;
};

constexpr auto KeywordCodes = [] {
    std::array<TKeywordCode, std::size(CommandTable)> result{};
    for (size_t row = 0; row < result.size(); ++row) {
        const char* keyword = CommandTable[row].Keyword;
        // Positions past a short keyword's end stay clear in Mask, so any character may follow
        // there. Of a longer keyword only the first three characters count.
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

constexpr TRowsByLetter RowsByLetter = [] {
    TRowsByLetter result{};
    for (size_t row = 0; row < std::size(CommandTable); ++row) {
        auto& rows = result[size_t(CommandTable[row].Keyword[0])];
        size_t n = 0;
        // Finds the first free slot. A seventh keyword with the same first letter would index past
        // the array, which constant evaluation rejects, so the build stops until MaxRowsPerLetter
        // is raised.
        while (rows[n] != 0)
            ++n;
        rows[n] = quint8(row + 1);
    }
    return result;
}();

// The same six operators are the cases of the Variable switch in ExecuteToken; a new one has to be
// added in both places.
bool IsVariableOperator(QChar c)
{
    const char16_t u = c.unicode();
    return u == '=' || u == '+' || u == '-' || u == '*' || u == '/' || u == '%';
}

} // namespace

// The text must not be empty, as its first character is read unchecked. Only the beginning is
// compared, so "ENDING" is taken as END.
TCommand FindCommand(QStringView text)
{
    const char16_t first = text[0].unicode();
    // Keeps characters from 128 up, such as Cyrillic letters in a comment, from indexing past the
    // table.
    if (first >= RowsByLetter.size())
        return TCommand::None;
    // A missing character is 0, which no keyword holds.
    const quint64 start = Pack(first, CharAt(text, 1).unicode(), CharAt(text, 2).unicode());
    for (const quint8 index : RowsByLetter[first]) {
        if (index == 0)
            break;
        const TKeywordCode& keyword = KeywordCodes[index - 1];
        if ((start & keyword.Mask) != keyword.Code)
            continue;
        const TCommand command = CommandTable[index - 1].Command;
        // "V0=05" passes, while a word like "Value" has 'l' in third place and is no command. The
        // digit is not tested here: "VX=05" still counts as Variable, and ExecuteToken then leaves
        // the variables alone.
        if (command == TCommand::Variable && !IsVariableOperator(CharAt(text, 2)))
            continue;
        return command;
    }
    return TCommand::None;
}

} // namespace ScriptLanguage
