#pragma once

#include "project/owninglist.h"
#include "project/pixel.h"
#include "project/projecthost.h"

#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class TLogSink;
class TProject;

// What the interpreter needs of the editor and the virtual screen. The
// script panel implements it around its editor; the command-line tool and the
// tests have their own.
class TInterpreterHost {
public:
    virtual ~TInterpreterHost() = default;

    // The editor's lines, numbered from 1, without their line ends. An editor
    // always holds at least one line. A number outside them, or a line that
    // cannot be read, gives nothing.
    virtual int LineCount() const = 0;
    virtual std::optional<QString> LineText(int line) const = 0;
    virtual int CaretLine() const = 0;
    // Numbers outside the editor's lines (0 once debug mode has ended) put the
    // caret on the nearest line, as any caret move in the editor does.
    virtual void SetCaretLine(int line) = 0;
    virtual void SetReadOnly(bool value) = 0;
    // Scrolls the caret into view and repaints, so the line colours follow.
    virtual void ShowCaret() = 0;
    virtual void RepaintEditor() = 0;

    // The project's drawing with the colours of these pixels.
    virtual void ShowPixels(const TOwningList<TPixel>& pixels) = 0;
    virtual TLogSink& Log() = 0;
    // Owns the copies the interpreter makes (working copies: what the
    // script paints never marks the project). Null when no project is open.
    virtual TProject* Project() const = 0;
    // A clocked run stops before a line that has a breakpoint.
    virtual bool Breakpoint(int line) const
    {
        (void)line;
        return false;
    }
};

// What drives the machine's clock, the debugger's run: where a run stops,
// whether the editor follows each step, and that the clock has stopped.
class TInterpreterClock {
public:
    virtual ~TInterpreterClock() = default;
    // A clocked run stops before this line, as before a breakpoint.
    virtual bool StopBefore(int line) const = 0;
    // False while the editor is left behind (a run at the top speed).
    virtual bool FollowCaret() const = 0;
    // The machine stopped ticking: a stop, or the end of debug mode.
    virtual void ClockStopped() = 0;
};

// An open loop: where execution goes back to. Column 0 is the line's start.
struct TLoopEntry {
    qint32 Line = 0;
    qint32 Column = 0;
    bool operator==(const TLoopEntry&) const = default;
};

// The controller's machine: executes the script in the editor one line per
// step against its own copy of the project's pixels, and shows the pictures
// its waits make. It has no loop of its own: every step comes from the Step
// command, and every tick from a clock (the debugger's run timer, or the
// tool's run at the controller's pace). One handler per command.
class TInterpreter : public TDebugHost {
public:
    static constexpr int MaxLoops = 4;
    // A loop end whose target is the line being executed reads that line again
    // within the same step. A line that resets to line 1 before such a loop end
    // would do so for ever. After this many re-readings, or once the line has
    // done this much work (characters read again, pixels set or faded), the
    // loop end jumps as it does to any other line: the next step carries on,
    // and every step ends soon.
    static constexpr int MaxSameLineReentries = 1000;
    static constexpr qint64 MaxSameLineWork = 1 << 22;

    explicit TInterpreter(TInterpreterHost& host);
    ~TInterpreter() override;
    TInterpreter(const TInterpreter&) = delete;
    TInterpreter& operator=(const TInterpreter&) = delete;

    // Debug mode, as the project switches it.
    bool Debug() const override { return FDebug; }
    void StartDebug(const TOwningList<TPixel>& source) override;
    void StopDebug() override;
    // Sets the mode without logging: "END" and the end of the script use it.
    void SetDebug(bool on);

    // The text of line NextLine; advances NextLine. Fetching the last line
    // ends debug mode instead, so the editor's last line never executes.
    QString FetchLine();
    void ExecuteLine(const QString& line);
    void Wait(qint32 count);
    void FadeStep();
    // As many fade steps as count, in one pass.
    void FadeSteps(qint32 count);
    void ShowDebugPixels();
    void MoveCaret(qint32 line);

    // Operands: -1 when invalid. Text starts at the operand.
    qint32 ParseByte(QStringView text);
    static qint32 ParseHexDigit(QChar c);
    qint32 ParseColor(QStringView text);

    void PushLoop(qint32 line, qint32 column);
    // (0, 0) when no loop is open.
    TLoopEntry PopLoop();

    // One step: the next line, and the caret on the line after it.
    void Step();
    // Clocked, a wait is counted out by the ticks that follow it, one
    // picture and one fade step each; unclocked, it shows its picture at once.
    bool Clocked() const { return FClocked; }
    void StartClock();
    // Also leaves no wait to be shown: the next run starts with a wait step.
    void StopClock();
    // One tick of the clock: a wait step, or the next line.
    void Tick();
    // The clock that drives the machine; none for the tool's own.
    void SetClock(TInterpreterClock* clock) { FClock = clock; }

    // The generator behind "RD" and "RP"; seeded from the clock at construction.
    void Seed(quint32 seed) { FRandom.seed(seed); }

    // Lines entered at their start are split into tokens once and kept while
    // their text stays the same; loops then run only the commands. Off, every
    // line is read afresh, which must give the same results.
    bool LineCache() const { return FLineCache; }
    void SetLineCache(bool value) { FLineCache = value; }

    qint32 NextLine() const { return FNextLine; }
    qint32 ResumeColumn() const { return FResumeColumn; }
    qint32 LoopDepth() const { return FLoopDepth; }
    // Innermost last.
    TLoopEntry LoopStack(int index) const { return FLoopStack[size_t(index)]; }
    qint32 WaitCounter() const { return FWaitCounter; }
    qint32 Vars(int index) const { return FVars[size_t(index)]; }
    TColor PenColor() const { return FPenColor; }
    qint32 PenFade() const { return FPenFade; }
    qint32 PenBright() const { return FPenBright; }
    // Null until debug mode is first started.
    const TOwningList<TPixel>* DebugPixels() const { return FDebugPixels.get(); }
    bool Reverse() const { return FReverse; }


private:
    enum class TTokenEnd { Next, EndLine, Reread };
    struct TLineState;
    struct TDecodedLine;

    // Null for a number that is no line of the editor.
    const TDecodedLine* Decode(qint32 number, const QString& line);
    // True when the line is to be read again from its second token.
    bool ExecuteDecoded(const TDecodedLine& decoded, TLineState& state);
    void ExecuteRest(TLineState& state);

    TTokenEnd ExecuteToken(TLineState& state);
    // The commands, one handler each.
    TTokenEnd HandleEnd(TLineState& state);
    TTokenEnd HandlePenColor(TLineState& state);
    TTokenEnd HandleGroupColor(TLineState& state);
    TTokenEnd HandleGroupFade(TLineState& state);
    TTokenEnd HandlePenFade(TLineState& state);
    TTokenEnd HandlePenBright(TLineState& state);
    TTokenEnd HandleGroupBright(TLineState& state);
    TTokenEnd HandleVariable(TLineState& state);
    TTokenEnd HandleClear(TLineState& state);
    TTokenEnd HandleNegate(TLineState& state);
    TTokenEnd HandleReverse(TLineState& state);
    TTokenEnd HandleRepeat(TLineState& state);
    TTokenEnd HandleRestart(TLineState& state);
    TTokenEnd HandleWait(TLineState& state);
    TTokenEnd HandlePaint(TLineState& state);
    TTokenEnd HandlePixelMap(TLineState& state);
    // The pixels the commands act on: none before debug mode first started.
    const TOwningList<TPixel>& Pixels() const;
    qint32 OperandByte(QStringView text);
    void PixelMap(QStringView token, const TOwningList<TPixel>& pixels);
    TTokenEnd LoopEnd(TLineState& state);
    // Back to the innermost loop's start.
    TTokenEnd GoBack(TLineState& state);
    int PixelCount() const { return FDebugPixels ? FDebugPixels->Count() : 0; }

    TInterpreterHost& FHost;

    qint32 FNextLine = 0;
    qint32 FResumeColumn = 0;
    std::array<TLoopEntry, MaxLoops> FLoopStack{};
    qint32 FLoopDepth = 0;
    qint32 FWaitCounter = 0;
    std::array<qint32, 16> FVars{};
    TColor FPenColor = 0;
    qint32 FPenFade = 0;
    qint32 FPenBright = 0;
    std::unique_ptr<TOwningList<TPixel>> FDebugPixels;
    bool FDebug = false;
    bool FReverse = false;

    bool FClocked = false;
    TInterpreterClock* FClock = nullptr;

    std::mt19937 FRandom;
    // By line number; only a cache of what the lines' texts say.
    std::vector<TDecodedLine> FDecoded;
    bool FLineCache = true;
};
