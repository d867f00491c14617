#include "lint.h"

#include "language.h"

#include <algorithm>
#include <array>

using namespace ScriptLanguage;

namespace ScriptLint {

QString SeverityName(TSeverity severity)
{
    switch (severity) {
    case TSeverity::Error: return QStringLiteral("error");
    case TSeverity::Warning: return QStringLiteral("warning");
    case TSeverity::Info: return QStringLiteral("info");
    }
    return {};
}

namespace {

constexpr int MaxLoops = 4;
// Pixel numbers above this end a pixel map's list.
constexpr int MaxPixelNumber = 255;

QString Quoted(QStringView text)
{
    return QLatin1Char('"') + text.toString() + QLatin1Char('"');
}

// Follows the script line by line in the order of its text. The open loops
// are counted as the text nests them. Jumps land after an "RPT", on line 1,
// or, when a loop goes back to the line that would be fetched next anyway, on
// the second token of the line being executed: only as many loops as were
// open at that loop end are then sure to be open there. The least count a
// run can have is followed beside the nesting, and only a fifth "RPT" at
// four sure loops is one the interpreter ignores.
class TLinter {
public:
    TLinter(int pixelCount, QString owner, std::vector<TFinding>& findings)
        : FPixelCount(pixelCount), FOwner(std::move(owner)), FFindings(findings)
    {
    }

    void Line(int number, QStringView text, bool last);

private:
    enum class TFlow { Next, EndLine };

    TFlow Token(const TToken& token);
    void Word(const TToken& token);
    void Color(const TToken& token);
    void Byte(const TToken& token);
    void Variable(const TToken& token);
    TFlow LoopEnd(const TToken& token);
    TFlow Infinite(const TToken& token);
    void Repeat(const TToken& token);
    void PixelMap(const TToken& token);
    enum class TAfter { Skipped, Acts };
    // Reports an operand that cannot be read; ignored when nothing else of the
    // token acts. Unless the command acts all the same, the interpreter skips
    // the token from there to its end, and so does the mark: blanking only the
    // operand would free what follows it (held on by a control character, say)
    // into a token of its own.
    void BadOperand(const TToken& token, qsizetype position, qsizetype length, bool ignored,
                    TAfter after = TAfter::Skipped, const QString& suffix = {});
    // What follows a command's known length in its token is skipped.
    void Tail(const TToken& token, qsizetype length);
    void Shows();
    void CloseLoop(const TToken& token);
    // The least number of open loops before each token of the line, from
    // FLeast at its first token, the line read again from its second token
    // included; FLeast then holds the least count after the line.
    std::vector<int> LeastBefore();
    int LeastAfter(const TToken& token, int least, bool& endsLine, bool& goesBack) const;
    bool Valid(TByteForm form) const { return form != TByteForm::Invalid && !(form == TByteForm::LastPixel && FPixelCount == 0); }
    TByteForm FormAt(const TToken& token, qsizetype position) const { return ByteForm(Operand(Rest(token), position)); }

    QStringView Rest(const TToken& token) const { return FText.sliced(token.Begin, token.RestEnd - token.Begin); }
    QStringView Text(const TToken& token) const { return FText.sliced(token.Begin, token.End - token.Begin); }
    void Add(qsizetype begin, qsizetype length, TSeverity severity, bool ignored, QString message)
    {
        FFindings.push_back({FLine, int(begin) + 1, int(length), severity, ignored, std::move(message)});
    }

    const int FPixelCount;
    // Whose pixels the numbers are checked against, as the findings name it.
    const QString FOwner;
    std::vector<TFinding>& FFindings;
    int FLine = 0;
    QStringView FText;
    bool FLineHasCommand = false;
    std::vector<TToken> FTokens;
    // Whether a picture is shown after each loop's start (and after line 1,
    // where a loop end without an open loop goes).
    std::array<bool, MaxLoops> FLoopShows{};
    int FDepth = 0;
    int FLeast = 0;
    // The least count before the token being read.
    int FLeastHere = 0;
    bool FScriptShows = false;
};

void TLinter::Line(int number, QStringView text, bool last)
{
    FLine = number;
    FText = text;
    FTokens.clear();
    TTokenReader reader(text);
    TToken token;
    FLineHasCommand = false;
    while (reader.Next(token)) {
        FTokens.push_back(token);
        FLineHasCommand = FLineHasCommand || token.Command != TCommand::None;
    }
    if (FTokens.empty())
        return;
    if (last) {
        // Fetching the last line ends debug mode before it runs.
        Add(FTokens.front().Begin, FTokens.front().RestEnd - FTokens.front().Begin, TSeverity::Warning, true,
            QStringLiteral("the last line is never executed; end the script with an empty line"));
        return;
    }
    const std::vector<int> least = LeastBefore();
    for (size_t i = 0; i < FTokens.size(); ++i) {
        FLeastHere = least[i];
        if (Token(FTokens[i]) == TFlow::Next || i + 1 == FTokens.size())
            continue;
        const TToken& next = FTokens[i + 1];
        const QStringView what = Text(FTokens[i]).left(3);
        Add(next.Begin, next.RestEnd - next.Begin, TSeverity::Warning, true,
            QStringLiteral("the rest of the line after %1 is never executed").arg(what));
        return;
    }
}

TLinter::TFlow TLinter::Token(const TToken& token)
{
    switch (token.Command) {
    case TCommand::None: Word(token); break;
    case TCommand::End:
        // A loop that can end the script does not hang it.
        Shows();
        Tail(token, 3);
        return TFlow::EndLine;
    case TCommand::PenColor:
    case TCommand::GroupColor: Color(token); break;
    case TCommand::GroupFade:
    case TCommand::PenFade:
    case TCommand::PenBright:
    case TCommand::GroupBright:
    case TCommand::Wait: Byte(token); break;
    case TCommand::Variable: Variable(token); break;
    case TCommand::Clear:
        FDepth = 0;
        Tail(token, 3);
        break;
    case TCommand::Negate:
    case TCommand::Reverse:
    case TCommand::Restart: Tail(token, 3); break;
    case TCommand::Repeat: Repeat(token); break;
    case TCommand::LoopEnd: return LoopEnd(token);
    case TCommand::Infinite: return Infinite(token);
    case TCommand::Paint:
        Shows();
        Tail(token, 3);
        break;
    case TCommand::PixelMap: PixelMap(token); break;
    }
    return TFlow::Next;
}

void TLinter::Word(const TToken& token)
{
    const QStringView text = Text(token);
    // The token as it would read in upper case, as far as a keyword can reach.
    std::array<char16_t, 6> upper{};
    const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(upper.size()));
    bool allLetters = text.size() >= 2;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        upper[size_t(i)] = c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c;
    }
    for (const QChar c : text)
        allLetters = allLetters && c >= QLatin1Char('A') && c <= QLatin1Char('Z');

    const TCommand command = FindCommand(QStringView(upper.data(), n));
    if (command != TCommand::None) {
        const TCommandHelp* help = HelpOf(command);
        const bool takesOperands = QByteArrayView(help->Form).contains('=') || command == TCommand::Variable ||
                                   (command == TCommand::LoopEnd && IsCondition(CharAt(text, ConditionAt - 1)));
        const QString message =
            QStringLiteral("lower-case keyword: the controller ignores %1").arg(Quoted(text.left(3)));
        // Bare keywords in a line of words are words of a comment ("end of
        // generated script").
        if (takesOperands)
            Add(token.Begin, text.size(), TSeverity::Warning, true, message);
        else if (text.size() == 3 && FLineHasCommand)
            Add(token.Begin, text.size(), TSeverity::Info, true, message);
        return;
    }
    if (text.size() >= 3 && text[2] == QLatin1Char('=') && text[0].isUpper() && text[1].isUpper()) {
        Add(token.Begin, text.size(), TSeverity::Warning, true,
            QStringLiteral("unknown command %1 is ignored").arg(Quoted(text.left(3))));
        return;
    }
    if (allLetters && FLineHasCommand)
        Add(token.Begin, text.size(), TSeverity::Info, true,
            QStringLiteral("unknown word %1 is ignored").arg(Quoted(text)));
}

void TLinter::BadOperand(const TToken& token, qsizetype position, qsizetype length, bool ignored, TAfter after,
                         const QString& suffix)
{
    const QStringView text = Text(token);
    const QStringView keyword = text.left(position - 1);
    const QStringView part = text.mid(position - 1, length);
    if (part.isEmpty()) {
        Add(token.Begin, text.size(), TSeverity::Error, ignored,
            QStringLiteral("missing operand after %1").arg(Quoted(keyword)) + suffix);
        return;
    }
    const QString message = part.size() < length
                                ? QStringLiteral("incomplete operand %1 after %2").arg(Quoted(part), Quoted(keyword))
                                : QStringLiteral("invalid operand %1").arg(Quoted(part));
    const qsizetype marked = after == TAfter::Skipped ? text.size() - (position - 1) : part.size();
    Add(token.Begin + position - 1, marked, TSeverity::Error, ignored, message + suffix);
}

void TLinter::Tail(const TToken& token, qsizetype length)
{
    const QStringView text = Text(token);
    if (text.size() <= length)
        return;
    Add(token.Begin + length, text.size() - length, TSeverity::Info, false,
        QStringLiteral("%1 after %2 is ignored").arg(Quoted(text.sliced(length)), Quoted(text.left(length))));
}

void TLinter::Color(const TToken& token)
{
    // All three parts are read even when one fails, and each "RD" or "RP"
    // draws a number: such a token is not ignored.
    bool draws = false;
    qsizetype bad = 0;
    for (qsizetype part = 0; part < 3; ++part) {
        const qsizetype position = OperandAt + part * ByteLength;
        const TByteForm form = FormAt(token, position);
        if (!Valid(form) && bad == 0)
            bad = position;
        draws = draws || Draws(form);
    }
    if (bad == 0) {
        Tail(token, OperandAt - 1 + ColorLength);
        return;
    }
    const QStringView text = Text(token);
    if (text.size() < OperandAt - 1 + ColorLength)
        BadOperand(token, OperandAt, ColorLength, !draws);
    else
        BadOperand(token, bad, ByteLength, !draws);
}

void TLinter::Byte(const TToken& token)
{
    const TByteForm form = FormAt(token, OperandAt);
    if (!Valid(form)) {
        BadOperand(token, OperandAt, ByteLength, true);
        return;
    }
    if (token.Command == TCommand::Wait)
        Shows();
    Tail(token, OperandAt - 1 + ByteLength);
}

void TLinter::Variable(const TToken& token)
{
    const QStringView text = Text(token);
    const TByteForm form = FormAt(token, OperandAt);
    // The operand is read before the variable is checked; with either wrong
    // the rest of the token is skipped.
    const bool variable = HexValue(CharAt(text, VariableAt - 1)) >= 0;
    if (!variable) {
        const QStringView name = text.mid(VariableAt - 1, 1);
        // A space after the V ends the token there: the mark is the
        // keyword's, as nothing of the token is left to mark.
        if (name.isEmpty())
            Add(token.Begin, text.size(), TSeverity::Error, !Draws(form),
                QStringLiteral("missing variable after %1").arg(Quoted(text)));
        else
            Add(token.Begin + VariableAt - 1, text.size() - (VariableAt - 1), TSeverity::Error, !Draws(form),
                QStringLiteral("invalid variable %1").arg(Quoted(name)));
    }
    if (!Valid(form)) {
        BadOperand(token, OperandAt, ByteLength, true);
        return;
    }
    if (!variable)
        return;
    const QChar op = text[VariableAt];
    if ((op == QLatin1Char('/') || op == QLatin1Char('%')) && form == TByteForm::Hex &&
        HexValue(text[OperandAt - 1]) == 0 && HexValue(text[OperandAt]) == 0) {
        // The whole token goes, whatever follows the 00.
        Add(token.Begin, text.size(), TSeverity::Warning, true,
            QStringLiteral("%1 by 00 is ignored").arg(op == QLatin1Char('/') ? QStringLiteral("division")
                                                                              : QStringLiteral("remainder")));
        return;
    }
    Tail(token, OperandAt - 1 + ByteLength);
}

int TLinter::LeastAfter(const TToken& token, int least, bool& endsLine, bool& goesBack) const
{
    endsLine = false;
    goesBack = false;
    switch (token.Command) {
    case TCommand::Clear: return 0;
    case TCommand::Repeat: return std::min(least + 1, MaxLoops);
    case TCommand::End: endsLine = true; return least;
    case TCommand::Infinite:
        endsLine = true;
        goesBack = true;
        return std::max(least - 1, 0);
    case TCommand::LoopEnd:
        if (HexValue(CharAt(Text(token), LoopVariableAt - 1)) < 0) {
            endsLine = true;
            return least;
        }
        goesBack = true;
        return std::max(least - 1, 0);
    default: return least;
    }
}

std::vector<int> TLinter::LeastBefore()
{
    const size_t count = FTokens.size();
    std::vector<int> least(count, MaxLoops);
    // Walks the line from a token with so many loops open: the least count
    // before each token, and the least at each loop end that may go back to
    // the line's second token; gives the count after the line.
    int again = MaxLoops + 1;
    const auto walk = [&](size_t from, int depth) {
        for (size_t i = from; i < count; ++i) {
            least[i] = std::min(least[i], depth);
            bool endsLine = false;
            bool goesBack = false;
            const int next = LeastAfter(FTokens[i], depth, endsLine, goesBack);
            if (goesBack)
                again = std::min(again, depth);
            depth = next;
            if (endsLine)
                break;
        }
        return depth;
    };
    // The line as fetched.
    int after = walk(0, FLeast);
    // Read again from the second token, with fewer loops each time a loop
    // end there can go back with fewer; the counts only fall, so this ends.
    int entered = MaxLoops + 1;
    while (count > 1 && again < entered) {
        entered = again;
        after = std::min(after, walk(1, std::min(least[1], entered)));
    }
    FLeast = after;
    return least;
}

void TLinter::Repeat(const TToken& token)
{
    if (FDepth == MaxLoops) {
        if (FLeastHere < MaxLoops) {
            // Reached again with fewer loops open, it opens one.
            Tail(token, 3);
            return;
        }
        Add(token.Begin, token.End - token.Begin, TSeverity::Warning, true,
            QStringLiteral("a fifth RPT is ignored (four loops are open)"));
        return;
    }
    FLoopShows[size_t(FDepth++)] = false;
    Tail(token, 3);
}

void TLinter::CloseLoop(const TToken& token)
{
    if (FDepth == 0) {
        Add(token.Begin, token.End - token.Begin, TSeverity::Warning, false,
            QStringLiteral("loop end without an open loop goes back to line 1"));
        return;
    }
    --FDepth;
}

TLinter::TFlow TLinter::LoopEnd(const TToken& token)
{
    const QStringView text = Text(token);
    if (HexValue(CharAt(text, LoopVariableAt - 1)) < 0) {
        // Ends the line and changes nothing else: alone at its line's end it
        // does nothing at all.
        const bool alone = token.End == token.RestEnd;
        const QStringView variable = text.mid(LoopVariableAt - 1, 1);
        Add(token.Begin, text.size(), TSeverity::Error, alone,
            variable.isEmpty() ? QStringLiteral("missing variable after \"LV\"")
                               : QStringLiteral("invalid variable %1").arg(Quoted(variable)));
        return TFlow::EndLine;
    }
    if (IsCondition(CharAt(text, ConditionAt - 1))) {
        if (!Valid(FormAt(token, LoopOperandAt)))
            BadOperand(token, LoopOperandAt, ByteLength, false, TAfter::Acts, QStringLiteral(" (it counts as -1)"));
        else
            Tail(token, LoopOperandAt - 1 + ByteLength);
    } else {
        Tail(token, LoopVariableAt);
    }
    CloseLoop(token);
    return TFlow::Next;
}

TLinter::TFlow TLinter::Infinite(const TToken& token)
{
    const bool shows = FDepth > 0 ? FLoopShows[size_t(FDepth - 1)] : FScriptShows;
    if (!shows)
        Add(token.Begin, token.End - token.Begin, TSeverity::Warning, false,
            QStringLiteral("a loop with no WT= or PNT never shows anything"));
    Tail(token, 3);
    CloseLoop(token);
    return TFlow::EndLine;
}

void TLinter::PixelMap(const TToken& token)
{
    const QStringView rest = Rest(token);
    const QStringView text = Text(token);
    qsizetype position = OperandAt;
    int pairs = 0;
    for (;; position += ByteLength, ++pairs) {
        const QStringView operand = Operand(rest, position);
        const TByteForm form = ByteForm(operand);
        if (!Valid(form) || (form == TByteForm::LastPixel && FPixelCount - 1 > MaxPixelNumber))
            break;
        if (form != TByteForm::Hex || FPixelCount < 0)
            continue;
        const int number = HexValue(operand[0]) * 16 + HexValue(operand[1]);
        if (number >= FPixelCount)
            Add(token.Begin + position - 1, ByteLength, TSeverity::Warning, false,
                QStringLiteral("pixel %1 (%2 hex) is beyond the %3 pixels of %4")
                    .arg(number)
                    .arg(operand.left(ByteLength))
                    .arg(FPixelCount)
                    .arg(FOwner));
    }
    if (pairs == 0)
        BadOperand(token, OperandAt, ByteLength, true);
    else
        Tail(token, std::min(position - 1, text.size()));
}

void TLinter::Shows()
{
    FScriptShows = true;
    for (int i = 0; i < FDepth; ++i)
        FLoopShows[size_t(i)] = true;
}

} // namespace

std::vector<TFinding> Lint(const QStringList& lines, int pixelCount, const QString& owner)
{
    std::vector<TFinding> findings;
    TLinter linter(pixelCount, owner.isEmpty() ? QStringLiteral("the project") : owner, findings);
    for (qsizetype i = 0; i < lines.size(); ++i)
        linter.Line(int(i) + 1, lines[i], i + 1 == lines.size());
    return findings;
}

} // namespace ScriptLint
