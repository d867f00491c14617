#include "interpreter.h"

#include "fade.h"
#include "language.h"

#include "project/logsink.h"

#include <QDateTime>
#include <algorithm>

using namespace ScriptLanguage;

namespace {

// What commands act on before debug mode first started.
const TOwningList<TPixel> NoPixels;

qint8 SignedByte(qint32 value)
{
    return static_cast<qint8>(static_cast<quint8>(value & 0xFF));
}

quint8 LowByte(qint32 value)
{
    return static_cast<quint8>(value & 0xFF);
}

// A wait's share of the work that bounds re-reading a line: a picture costs
// far more than setting a value, since the screen draws every pixel anew.
qint64 WaitWork(qint32 count, qint64 pixels)
{
    constexpr qint64 PictureWork = 1024;
    constexpr qint64 PictureWorkPerPixel = 256;
    // Fading takes one pass whatever the count.
    return PictureWork + (PictureWorkPerPixel + (count > 0 ? 1 : 0)) * pixels;
}

} // namespace

// The rest of the line being executed: [Begin, End) of the whole line, so
// that token positions are those of the line as fetched.
struct TInterpreter::TLineState {
    const QChar* Line;
    qsizetype Size = 0;
    qsizetype Begin = 0;
    qsizetype End = 0;
    int Reentries = 0;
    // Characters read again and pixels changed, for the bound on re-reading.
    qint64 Work = 0;
    // The command that the token at Begin starts with.
    TCommand Command = TCommand::None;

    QStringView Rest() const { return QStringView(Line + Begin, End - Begin); }
};

// A line split into its tokens as it is read from its start. The split
// depends on the text alone, so a line that runs again, as loops make lines
// do, runs only its commands.
struct TInterpreter::TDecodedLine {
    struct TToken {
        qsizetype Begin;
        TCommand Command;
    };
    bool Decoded = false;
    QString Text;
    // Where the trimmed rest of the line ends, for every token.
    qsizetype End = 0;
    std::vector<TToken> Tokens;
};

// ParseByte without a call for its common forms: two digits and a variable.
inline qint32 TInterpreter::OperandByte(QStringView text)
{
    if (text.size() >= 2) {
        const qint32 low = HexValue(text[1]);
        if (low >= 0) {
            if (const qint32 high = HexValue(text[0]); high >= 0)
                return high * 16 + low;
            if (text[0] == QLatin1Char('V'))
                return FVars[size_t(low)];
        }
    }
    return ParseByte(text);
}

TInterpreter::TInterpreter(TInterpreterHost& host)
    : FHost(host),
      FRandom(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()))
{
}

TInterpreter::~TInterpreter() = default;

void TInterpreter::StartDebug(const TOwningList<TPixel>& source)
{
    // The editor was editable until now.
    FDecoded.clear();
    FDebugPixels = std::make_unique<TOwningList<TPixel>>();
    TProject* project = FHost.Project();
    for (const TPixel* pixel : source) {
        auto copy = std::make_unique<TPixel>(project);
        // What the script paints is shown, never saved.
        copy->SetWorkingCopy();
        copy->CopyFrom(*pixel, false);
        FDebugPixels->Add(std::move(copy));
    }
    SetDebug(true);
    FHost.Log().AddInfo(QStringLiteral("Start debug mode"));
}

void TInterpreter::StopDebug()
{
    SetDebug(false);
    FHost.Log().AddInfo(QStringLiteral("Stop debug mode"));
}

void TInterpreter::SetDebug(bool on)
{
    FDebug = on;
    FHost.SetReadOnly(on);
    if (on) {
        FNextLine = 1;
        MoveCaret(1);
    } else {
        StopClock();
        FNextLine = 0;
        FHost.RepaintEditor();
    }
}

QString TInterpreter::FetchLine()
{
    std::optional<QString> text = FHost.LineText(FNextLine);
    ++FNextLine;
    if (!text) {
        text.emplace();
        SetDebug(false);
    }
    if (FHost.LineCount() < FNextLine) {
        SetDebug(false);
        text->clear();
    }
    return std::move(*text);
}


void TInterpreter::ExecuteLine(const QString& line)
{
    TLineState state{line.constData(), line.size(), 0, line.size()};
    if (FResumeColumn != 0) {
        state.Begin = std::min<qsizetype>(FResumeColumn - 1, line.size());
        state.End = std::min<qsizetype>(state.Begin + 255, line.size());
        FResumeColumn = 0;
    } else if (const TDecodedLine* decoded = FLineCache ? Decode(FNextLine - 1, line) : nullptr) {
        if (!ExecuteDecoded(*decoded, state))
            return;
    }
    ExecuteRest(state);
}

const TInterpreter::TDecodedLine* TInterpreter::Decode(qint32 number, const QString& line)
{
    if (number < 1 || number > FHost.LineCount())
        return nullptr;
    if (FDecoded.size() < size_t(number))
        FDecoded.resize(size_t(number));
    TDecodedLine& decoded = FDecoded[size_t(number - 1)];
    if (decoded.Decoded && (decoded.Text.isSharedWith(line) || decoded.Text == line))
        return &decoded;
    decoded.Decoded = true;
    decoded.Text = line;
    decoded.Tokens.clear();
    const QChar* const data = line.constData();
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (TrimRest(data, begin, end)) {
        decoded.Tokens.push_back({begin, FindCommand(QStringView(data + begin, end - begin))});
        SkipToken(data, begin, end);
    }
    decoded.End = end;
    return &decoded;
}

bool TInterpreter::ExecuteDecoded(const TDecodedLine& decoded, TLineState& state)
{
    for (const TDecodedLine::TToken& token : decoded.Tokens) {
        state.Begin = token.Begin;
        state.End = decoded.End;
        state.Command = token.Command;
        const TTokenEnd end = ExecuteToken(state);
        if (end == TTokenEnd::EndLine)
            return false;
        if (end == TTokenEnd::Reread) {
            state.Begin = 0;
            state.End = state.Size;
            SkipToken(state.Line, state.Begin, state.End);
            return true;
        }
    }
    return false;
}

void TInterpreter::ExecuteRest(TLineState& state)
{
    while (TrimRest(state.Line, state.Begin, state.End)) {
        state.Command = FindCommand(state.Rest());
        const TTokenEnd end = ExecuteToken(state);
        if (end == TTokenEnd::EndLine)
            return;
        if (end == TTokenEnd::Reread) {
            state.Begin = 0;
            state.End = state.Size;
        }
        SkipToken(state.Line, state.Begin, state.End);
    }
}

// One handler per command; the switch only finds it, so that the compiler
// keeps the dispatch as cheap as a jump table.
TInterpreter::TTokenEnd TInterpreter::ExecuteToken(TLineState& state)
{
    switch (state.Command) {
    case TCommand::None: return TTokenEnd::Next;
    case TCommand::End: return HandleEnd(state);
    case TCommand::PenColor: return HandlePenColor(state);
    case TCommand::GroupColor: return HandleGroupColor(state);
    case TCommand::GroupFade: return HandleGroupFade(state);
    case TCommand::PenFade: return HandlePenFade(state);
    case TCommand::PenBright: return HandlePenBright(state);
    case TCommand::GroupBright: return HandleGroupBright(state);
    case TCommand::Variable: return HandleVariable(state);
    case TCommand::Clear: return HandleClear(state);
    case TCommand::Negate: return HandleNegate(state);
    case TCommand::Reverse: return HandleReverse(state);
    case TCommand::Repeat: return HandleRepeat(state);
    case TCommand::Restart: return HandleRestart(state);
    case TCommand::LoopEnd: return LoopEnd(state);
    case TCommand::Infinite: return GoBack(state);
    case TCommand::Wait: return HandleWait(state);
    case TCommand::Paint: return HandlePaint(state);
    case TCommand::PixelMap: return HandlePixelMap(state);
    }
    return TTokenEnd::Next;
}

const TOwningList<TPixel>& TInterpreter::Pixels() const
{
    return FDebugPixels ? *FDebugPixels : NoPixels;
}

TInterpreter::TTokenEnd TInterpreter::HandleEnd(TLineState&)
{
    SetDebug(false);
    return TTokenEnd::EndLine;
}

TInterpreter::TTokenEnd TInterpreter::HandlePenColor(TLineState& state)
{
    if (const qint32 color = ParseColor(Operand(state.Rest(), OperandAt)); color >= 0)
        FPenColor = TColor(color);
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleGroupColor(TLineState& state)
{
    const TOwningList<TPixel>& pixels = Pixels();
    state.Work += pixels.Count();
    if (const qint32 color = ParseColor(Operand(state.Rest(), OperandAt)); color >= 0)
        for (TPixel* pixel : pixels)
            pixel->SetColor(TColor(color));
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleGroupFade(TLineState& state)
{
    const TOwningList<TPixel>& pixels = Pixels();
    state.Work += pixels.Count();
    if (const qint32 value = OperandByte(Operand(state.Rest(), OperandAt)); value >= 0)
        for (TPixel* pixel : pixels)
            pixel->SetFade(SignedByte(value));
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandlePenFade(TLineState& state)
{
    if (const qint32 value = OperandByte(Operand(state.Rest(), OperandAt)); value >= 0)
        FPenFade = value;
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandlePenBright(TLineState& state)
{
    if (const qint32 value = OperandByte(Operand(state.Rest(), OperandAt)); value >= 0)
        FPenBright = value;
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleGroupBright(TLineState& state)
{
    const TOwningList<TPixel>& pixels = Pixels();
    state.Work += pixels.Count();
    if (const qint32 value = OperandByte(Operand(state.Rest(), OperandAt)); value >= 0)
        for (TPixel* pixel : pixels)
            pixel->SetBright(LowByte(value));
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleVariable(TLineState& state)
{
    const QStringView token = state.Rest();
    const qint32 index = HexValue(CharAt(token, VariableAt - 1));
    const qint32 value = OperandByte(Operand(token, OperandAt));
    if (index < 0 || value < 0)
        return TTokenEnd::Next;
    qint32& var = FVars[size_t(index)];
    // Sums and products are capped, a difference below 0 wraps to 255 and
    // not to its 8-bit remainder: the controller does the same.
    switch (token[2].unicode()) {
    case '=': var = value; break;
    case '+': var = qint32(std::min<qint64>(qint64(var) + value, 255)); break;
    case '-': var = var - value < 0 ? 255 : var - value; break;
    case '*': var = qint32(std::min<qint64>(qint64(var) * value, 255)); break;
    case '/':
        if (value != 0)
            var /= value;
        break;
    case '%':
        if (value != 0)
            var %= value;
        break;
    }
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleClear(TLineState& state)
{
    const TOwningList<TPixel>& pixels = Pixels();
    state.Work += pixels.Count();
    FPenColor = 0;
    FPenFade = 0;
    FPenBright = 255;
    FLoopDepth = 0;
    FVars.fill(0);
    for (TPixel* pixel : pixels) {
        pixel->SetBright(0);
        pixel->SetFade(0);
        pixel->SetColor(0);
    }
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleNegate(TLineState& state)
{
    const TOwningList<TPixel>& pixels = Pixels();
    state.Work += pixels.Count();
    for (TPixel* pixel : pixels)
        pixel->SetBright(quint8(255 - pixel->Bright()));
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleReverse(TLineState&)
{
    FReverse = !FReverse;
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleRepeat(TLineState& state)
{
    if (state.Rest() == u"RPT")
        PushLoop(FNextLine, 0);
    else
        PushLoop(FNextLine - 1, qint32(state.Begin + 3));
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleRestart(TLineState&)
{
    FNextLine = 1;
    MoveCaret(FNextLine);
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandleWait(TLineState& state)
{
    if (const qint32 count = OperandByte(Operand(state.Rest(), OperandAt)); count >= 0) {
        state.Work += WaitWork(count, Pixels().Count());
        Wait(count);
    }
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandlePaint(TLineState& state)
{
    state.Work += WaitWork(1, Pixels().Count());
    Wait(1);
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::HandlePixelMap(TLineState& state)
{
    PixelMap(state.Rest(), Pixels());
    return TTokenEnd::Next;
}

void TInterpreter::PixelMap(QStringView token, const TOwningList<TPixel>& pixels)
{
    const qint32 count = pixels.Count();
    const qint8 fade = SignedByte(FPenFade);
    const quint8 bright = LowByte(FPenBright);
    for (qsizetype position = OperandAt;; position += ByteLength) {
        const qint32 number = OperandByte(Operand(token, position));
        if (number < 0 || number > 255)
            return;
        if (number >= count)
            continue;
        TPixel* pixel = pixels[FReverse ? count - 1 - number : number];
        // The setters change nothing on equal values; loops often map a
        // pixel to what it already shows.
        if (pixel->Fade() == fade && pixel->Bright() == bright && pixel->PlainColor() == (FPenColor & 0xFFFFFF))
            continue;
        pixel->SetFade(fade);
        pixel->SetBright(bright);
        pixel->SetColor(FPenColor);
    }
}

TInterpreter::TTokenEnd TInterpreter::LoopEnd(TLineState& state)
{
    const QStringView token = state.Rest();
    const qint32 index = HexValue(CharAt(token, LoopVariableAt - 1));
    if (index < 0)
        return TTokenEnd::EndLine;
    qint32& var = FVars[size_t(index)];
    // An invalid value counts as -1.
    const auto value = [&] { return OperandByte(Operand(token, LoopOperandAt)); };
    bool back;
    switch (CharAt(token, ConditionAt - 1).unicode()) {
    case '=': back = var == value(); break;
    case '>': back = var > value(); break;
    case '<': back = var < value(); break;
    case '!': back = var != value(); break;
    default:
        back = var != 0;
        if (back)
            --var;
    }
    if (back)
        return GoBack(state);
    PopLoop();
    return TTokenEnd::Next;
}

TInterpreter::TTokenEnd TInterpreter::GoBack(TLineState& state)
{
    TLoopEntry target = PopLoop();
    if (target.Line == 0)
        target.Line = 1;
    PushLoop(target.Line, target.Column);
    // Only after "RST" can the target be the line being executed: it is read
    // again from its second token within this step, a bounded number of times.
    if (target.Line == FNextLine && state.Reentries < MaxSameLineReentries && state.Work < MaxSameLineWork) {
        ++state.Reentries;
        state.Work += state.Size;
        return TTokenEnd::Reread;
    }
    FNextLine = target.Line;
    FResumeColumn = target.Column;
    MoveCaret(target.Line);
    return TTokenEnd::EndLine;
}

void TInterpreter::Wait(qint32 count)
{
    if (FClocked) {
        FWaitCounter = count;
        return;
    }
    ShowDebugPixels();
    FadeSteps(count);
}

void TInterpreter::FadeStep()
{
    FadeSteps(1);
}

void TInterpreter::FadeSteps(qint32 count)
{
    if (!FDebugPixels || count <= 0)
        return;
    // Each pixel's end state is computed at once, so a long wait costs one
    // pass over the pixels, not one per step.
    for (TPixel* pixel : *FDebugPixels) {
        const qint8 fade = pixel->Fade();
        if (fade == 0)
            continue;
        const TFading after = FadeAfter(pixel->Bright(), fade, count);
        pixel->SetBright(after.Bright);
        // Only a rising pixel that reached the top turns.
        if (after.Fade != fade)
            pixel->SetFade(after.Fade);
    }
}

void TInterpreter::ShowDebugPixels()
{
    FHost.ShowPixels(FDebugPixels ? *FDebugPixels : NoPixels);
}

void TInterpreter::MoveCaret(qint32 line)
{
    FHost.SetCaretLine(line);
    // At the top speed the editor would limit the run, not the processor.
    if (!FClock || FClock->FollowCaret())
        FHost.ShowCaret();
}

qint32 TInterpreter::ParseByte(QStringView text)
{
    switch (ByteForm(text)) {
    case TByteForm::Invalid: return -1;
    case TByteForm::Hex: return HexValue(text[0]) * 16 + HexValue(text[1]);
    case TByteForm::LastPixel: return PixelCount() - 1;
    case TByteForm::Random: return qint32(FRandom() >> 24);
    case TByteForm::RandomPixel: return qint32(FRandom() >> 27);
    case TByteForm::Variable: return FVars[size_t(HexValue(text[1]))];
    }
    return -1;
}

qint32 TInterpreter::ParseHexDigit(QChar c)
{
    return HexValue(c);
}

qint32 TInterpreter::ParseColor(QStringView text)
{
    // All three are read even when one fails: each "RD" draws a number.
    const qint32 r = OperandByte(Operand(text, 1));
    const qint32 g = OperandByte(Operand(text, 1 + ByteLength));
    const qint32 b = OperandByte(Operand(text, 1 + 2 * ByteLength));
    if (r < 0 || g < 0 || b < 0)
        return -1;
    return r + g * 256 + b * 65536;
}

void TInterpreter::PushLoop(qint32 line, qint32 column)
{
    if (FLoopDepth >= MaxLoops)
        return;
    FLoopStack[size_t(FLoopDepth++)] = {line, column};
}

TLoopEntry TInterpreter::PopLoop()
{
    if (FLoopDepth == 0)
        return {};
    return FLoopStack[size_t(--FLoopDepth)];
}
