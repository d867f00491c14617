/*
 * Runs light scripts without a window and prints each picture they show, then the end state, as
 * one JSON object per line. RunRunVerb first lets IsShowRun choose between two paths. RunShow
 * reads one script per controller and ticks a TShowRun, which reports to TShowPrinter. The other
 * path opens or makes a project, joins a TInterpreter to a TRunInterpreterHost and steps it until
 * debug mode ends, the step limit is reached or the live output stops the run. The host is where
 * pictures fan out: to the JSON lines and, when set, to a GIF recording or the live output.
 */
#include "runverb.h"

#include "arguments.h"
#include "json.h"
#include "playverb.h"
#include "tool.h"

#include "export/runrecording.h"
#include "export/screenpicture.h"
#include "live/lampframe.h"
#include "project/project.h"
#include "script/core/interpreter.h"
#include "script/core/showrun.h"
#include "script/core/showscripts.h"
#include "script/core/texthost.h"
#include "script/core/scriptfile.h"

#include <QDateTime>

#include <limits>
#include <memory>
#include <ostream>

const char* const RunVerbName = "run";
const char* const RunVerbUsage =
    "SCRIPT (--project FILE | --pixels N) [--auto] [--max-steps K] [--seed S] [--gif OUT.gif [--scale S]]"
    " | SCRIPT --project FILE --output [--max-steps K] [--seed S]"
    " | --project FILE --show DIR [--max-steps K] [--seed S]";

namespace {

// The "not given" marks work because they lie outside the ranges registered with the parser:
// pixels start at 1 and seeds at 0, so 0 and -1 can't come from a valid option. A change to those
// ranges must keep the marks outside them.
struct TRunArguments {
    QString Script;
    QString Project;
    qint32 Pixels = 0; // 0: not given
    bool Auto = false;
    // Ends scripts that loop forever. With --output, where a wait step takes 10 ms, the default
    // allows at most 100000 * 10 ms = 1000 seconds of waiting.
    qint32 MaxSteps = 100000;
    qint32 Seed = -1; // -1: not given
    QString Gif;
    double Scale = 0; // 0: not given
    // Every controller's script from this folder, all at once.
    QString Show;
    // The pictures also to the project's outputs, at the controller's pace.
    bool Output = false;
};

// The whole installation: the project's controllers, each running its script
// from the folder, at the run timer's pace.
TRunArguments ParseShowArguments(const QStringList& args)
{
    TRunArguments result;
    TArguments arguments;
    arguments.AddText(QStringLiteral("--project"), result.Project);
    arguments.AddText(QStringLiteral("--show"), result.Show);
    arguments.AddInteger(QStringLiteral("max-steps"), 1, 100000000, result.MaxSteps);
    arguments.AddInteger(QStringLiteral("seed"), 0, std::numeric_limits<qint32>::max(), result.Seed);
    arguments.Parse(args);
    if (result.Project.isEmpty())
        throw EUsageError(QStringLiteral("option --show needs --project FILE"));
    // IsShowRun has only seen the word --show, not its value, so an empty folder name is caught
    // here, before ReadFolder is asked for it.
    if (result.Show.isEmpty())
        throw EUsageError(QStringLiteral("argument DIR is empty"));
    result.Auto = true;
    return result;
}

// Looks at the raw words before any parsing, because the two forms of the verb register different
// options. The search stops at "--", so a --show after it doesn't select the show run.
bool IsShowRun(const QStringList& args)
{
    for (const QString& arg : args) {
        if (arg == QLatin1String("--"))
            return false;
        if (arg == QLatin1String("--show"))
            return true;
    }
    return false;
}

// The checks run after parsing and go from the special to the general: "--output --pixels 5" is
// told that --output needs a project, not merely that one of the two sources is missing. Values
// derived from other options are set last.
TRunArguments ParseRunArguments(const QStringList& args)
{
    TRunArguments result;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("SCRIPT"), result.Script);
    arguments.AddText(QStringLiteral("--project"), result.Project);
    arguments.AddInteger(QStringLiteral("pixels"), 1, 4096, result.Pixels);
    arguments.AddFlag(QStringLiteral("auto"), result.Auto);
    arguments.AddInteger(QStringLiteral("max-steps"), 1, 100000000, result.MaxSteps);
    arguments.AddInteger(QStringLiteral("seed"), 0, std::numeric_limits<qint32>::max(), result.Seed);
    arguments.AddText(QStringLiteral("--gif"), result.Gif);
    arguments.AddNumber(QStringLiteral("scale"), TScreenPicture::MinScale, TScreenPicture::MaxScale, result.Scale);
    arguments.AddFlag(QStringLiteral("output"), result.Output);
    arguments.Parse(args);
    if (result.Output && result.Project.isEmpty())
        throw EUsageError(QStringLiteral("option --output needs --project FILE, whose controllers have the outputs"));
    if (result.Output && !result.Gif.isEmpty())
        throw EUsageError(QStringLiteral("option --output runs at the lamps' pace; record --gif in a run of its own"));
    // True when both or neither are given. With "--pixels 50" alone it compares true with false
    // and passes; with a project as well it compares false with false and throws.
    if (result.Project.isEmpty() == (result.Pixels == 0))
        throw EUsageError(QStringLiteral("give either --project FILE or --pixels N"));
    if (result.Scale != 0 && result.Gif.isEmpty())
        throw EUsageError(QStringLiteral("option --scale is for the pictures of --gif"));
    // The default may only be filled in after the check above, which reads 0 as "not given"; set
    // earlier, it would make each run without --gif fail there.
    if (result.Scale == 0)
        result.Scale = 1;
    // Only the run timer's ticks show every wait step, and a recording
    // without them would miss the fades.
    if (!result.Gif.isEmpty() || result.Output)
        result.Auto = true;
    return result;
}

// Writes its own key, so the caller must have an object open. Each pixel becomes five numbers:
// red, green, blue, brightness, fade.
void WritePixels(TJsonWriter& json, const TOwningList<TPixel>& pixels)
{
    json.Key(QStringLiteral("pixels")).BeginArray();
    for (const TPixel* pixel : pixels) {
        json.BeginArray()
            .Value(pixel->R())
            .Value(pixel->G())
            .Value(pixel->B())
            .Value(pixel->Bright())
            .Value(pixel->Fade())
            .EndArray();
    }
    json.EndArray();
}

// Doesn't flush; RunShow and RunRunVerb flush once after the end line.
void WriteLine(std::ostream& out, const TJsonWriter& json)
{
    out.write(json.View().data(), std::streamsize(json.View().size())) << '\n';
}

// The script panel without its window: the script's lines and a caret, a
// timer that the verb ticks itself, and a screen that prints every picture.
class TRunInterpreterHost : public TTextInterpreterHost {
public:
    TRunInterpreterHost(const QStringList& lines, TProject& project, TLogSink& log, std::ostream& out)
        : TTextInterpreterHost(lines, &project), FProject(project), FLog(log), FOut(out)
    {
    }

    // Called while a step is being made, so SetStep must have set that step's number before. The
    // JSON line comes first, then the recording or the live output, whichever is set.
    void ShowPixels(const TOwningList<TPixel>& pixels) override
    {
        TJsonWriter json;
        json.BeginObject().Member(QStringLiteral("show"), FStep);
        WritePixels(json, pixels);
        json.EndObject();
        WriteLine(FOut, json);
        if (FRecording)
            FRecording->Show(pixels);
        if (FOutput)
            FOutput->Sender().Show(PictureOf(FProject.Controllers(), pixels));
    }
    TLogSink& Log() override { return FLog; }

    // The 1-based number of the step being made, for the pictures it shows.
    void SetStep(int step) { FStep = step; }
    // Recording and output are borrowed and may be null. RunRunVerb declares both before the host,
    // so they outlive it.
    void SetRecording(TRunRecording* recording) { FRecording = recording; }
    void SetOutput(TLiveOutput* output) { FOutput = output; }

private:
    TProject& FProject;
    TLogSink& FLog;
    std::ostream& FOut;
    int FStep = 0;
    TRunRecording* FRecording = nullptr;
    TLiveOutput* FOutput = nullptr;
};

// As the program has it right after opening: the stored colours are gone,
// brightness and fade stay. Null when the file could not be read; the
// project has logged why.
std::unique_ptr<TProject> OpenProject(TBasicProjectHost& host, const TRunArguments& arguments)
{
    if (!arguments.Project.isEmpty()) {
        TOpenResult opened = TProject::Open(host, arguments.Project);
        return opened.Ok() ? std::move(opened.Project) : nullptr;
    }
    // New pixels take the options' colour, fade and brightness: all 0 here.
    host.EditOptions().PixelColor = 0;
    host.EditOptions().Fade = 0;
    host.EditOptions().Bright = 0;
    auto project = std::make_unique<TProject>(host);
    // Lays new pixels out in rows of 32, with centres one pixel's width plus 2 apart so that
    // neighbours don't touch. Pixel 33 gets column 33 % 32 = 1 and row 33 / 32 = 1, so both its
    // coordinates are PixelRadius + step.
    constexpr int perRow = 32;
    constexpr int step = 2 * PixelRadius + 2;
    for (int i = 0; i < arguments.Pixels; ++i)
        project->AddPixel(PixelRadius + (i % perRow) * step, PixelRadius + (i / perRow) * step);
    return project;
}

// The steps are counted by the caller's loop; the rest is read from the interpreter as the last
// step left it. The 16 variables are written by position, so a reader finds variable i at index i.
void WriteEnd(std::ostream& out, const TInterpreter& interp, const QString& end, int steps)
{
    TJsonWriter json;
    json.BeginObject().Member(QStringLiteral("end"), end).Member(QStringLiteral("steps"), steps);
    json.Key(QStringLiteral("vars")).BeginArray();
    for (int i = 0; i < 16; ++i)
        json.Value(interp.Vars(i));
    json.EndArray();
    json.Key(QStringLiteral("pen"))
        .BeginArray()
        .Value(qint64(interp.PenColor()))
        .Value(interp.PenFade())
        .Value(interp.PenBright())
        .EndArray();
    json.Key(QStringLiteral("reverse")).BoolValue(interp.Reverse());
    json.Key(QStringLiteral("loops")).BeginArray();
    for (int i = 0; i < interp.LoopDepth(); ++i)
        json.BeginArray().Value(interp.LoopStack(i).Line).Value(interp.LoopStack(i).Column).EndArray();
    json.EndArray();
    WritePixels(json, *interp.DebugPixels());
    json.EndObject();
    WriteLine(out, json);
}

// Unlike WritePixels it writes no key, since its arrays are the elements of the "controllers"
// array.
void WriteLamps(TJsonWriter& json, const std::vector<TLamp>& lamps)
{
    json.BeginArray();
    for (const TLamp& lamp : lamps)
        json.BeginArray()
            .Value(lamp.R)
            .Value(lamp.G)
            .Value(lamp.B)
            .Value(lamp.Bright)
            .Value(lamp.Fade)
            .EndArray();
    json.EndArray();
}

// The combined picture: the project's pixels as the screen shows them, and
// each controller's lamps in place order.
void WriteShowPicture(TJsonWriter& json, const TShowRun& run, TOwningList<TPixel>& screen)
{
    // The screen list is scratch space: its colours are replaced here before they are written, so
    // one list serves all pictures.
    run.FillTemplateOrder(screen);
    WritePixels(json, screen);
    json.Key(QStringLiteral("controllers")).BeginArray();
    for (int c = 0; c < run.Count(); ++c)
        WriteLamps(json, run.Picture(c));
    json.EndArray();
}

// Prints the pictures of a show run as they come and, when asked, its end line. The constructor
// copies the project's template pixels in their order, so filling in a picture changes these
// copies and not the project.
class TShowPrinter : public TShowRunView {
public:
    TShowPrinter(std::ostream& out, const TProject& project) : FOut(out)
    {
        for (const TPixel* pixel : project.Template().Pixels()) {
            auto copy = std::make_unique<TPixel>(nullptr);
            copy->CopyFrom(*pixel, false);
            FScreen.Add(std::move(copy));
        }
    }
    void ShowPictures(const TShowRun& run) override
    {
        TJsonWriter json;
        json.BeginObject().Member(QStringLiteral("show"), run.Ticks());
        WriteShowPicture(json, run, FScreen);
        json.EndObject();
        WriteLine(FOut, json);
    }
    // A run stopped by the step limit outranks the single reasons. If one controller ended with
    // "END" and a second is still running, "end" is "max-steps" while "ends" holds
    // ["END","max-steps"].
    void WriteEnd(const TShowRun& run)
    {
        // "script" only when every script ran to its end.
        QString end = QStringLiteral("script");
        for (int c = 0; c < run.Count(); ++c)
            if (run.EndReason(c) == QLatin1String("END"))
                end = QStringLiteral("END");
        if (!run.Ended())
            end = QStringLiteral("max-steps");
        TJsonWriter json;
        json.BeginObject().Member(QStringLiteral("end"), end).Member(QStringLiteral("steps"), run.Ticks());
        json.Key(QStringLiteral("ends")).BeginArray();
        for (int c = 0; c < run.Count(); ++c)
            json.Value(run.Running(c) ? QStringLiteral("max-steps") : run.EndReason(c));
        json.EndArray();
        WriteShowPicture(json, run, FScreen);
        json.EndObject();
        WriteLine(FOut, json);
    }

private:
    std::ostream& FOut;
    TOwningList<TPixel> FScreen;
};

// Reaching the step limit is no failure: the status is 0 and the end line tells the reason. Only
// an unreadable project or script folder gives 1, before any line is printed.
int RunShow(const TRunArguments& arguments, TVerbIo& io)
{
    TBasicProjectHost projectHost(io.Log);
    const std::unique_ptr<TProject> project = OpenProject(projectHost, arguments);
    if (!project)
        return 1;
    std::vector<QStringList> scripts;
    if (const QString error = ShowScripts::ReadFolder(project->Controllers(), arguments.Show, scripts);
        !error.isEmpty()) {
        io.Log.AddError(error);
        return 1;
    }
    // Without --seed the low 32 bits of the clock's milliseconds are taken, so runs differ from
    // each other; a given seed, 0 included, is used as it is.
    const quint32 seed = arguments.Seed >= 0 ? quint32(arguments.Seed)
                                             : quint32(QDateTime::currentMSecsSinceEpoch());
    TShowRun run(*project, std::move(scripts), seed);
    TShowPrinter printer(io.Out, *project);
    // The view must be set before the first tick, or that tick's pictures would not be printed.
    run.SetView(&printer);
    while (!run.Ended() && run.Ticks() < arguments.MaxSteps)
        run.Tick();
    printer.WriteEnd(run);
    io.Out.flush();
    return 0;
}

} // namespace

int RunRunVerb(const QStringList& args, TVerbIo& io)
{
    if (IsShowRun(args))
        return RunShow(ParseShowArguments(args), io);
    const TRunArguments arguments = ParseRunArguments(args);

    ScriptFile::TContent script;
    if (const QString error = ScriptFile::Read(arguments.Script, script); !error.isEmpty()) {
        io.Log.AddError(error);
        return 1;
    }
    TBasicProjectHost projectHost(io.Log);
    const std::unique_ptr<TProject> project = OpenProject(projectHost, arguments);
    if (!project)
        return 1;

    std::unique_ptr<TRunRecording> recording;
    if (!arguments.Gif.isEmpty()) {
        // The size is checked before the script starts, so a picture that is too large fails
        // without a single JSON line.
        if (const QString tooLarge = TScreenPicture::CheckSize(*project, arguments.Scale); !tooLarge.isEmpty()) {
            io.Log.AddError(tooLarge);
            return 1;
        }
        recording = std::make_unique<TRunRecording>(*project, arguments.Gif, arguments.Scale);
    }

    std::unique_ptr<TLiveOutput> output;
    if (arguments.Output) {
        output = TLiveOutput::Open(project->Controllers(), io.Log);
        if (!output)
            return 1;
    }

    TRunInterpreterHost host(script.Lines, *project, io.Log, io.Out);
    host.SetRecording(recording.get());
    host.SetOutput(output.get());
    TInterpreter interp(host);
    if (arguments.Seed >= 0)
        interp.Seed(quint32(arguments.Seed));
    project->SetDebugger(&interp);
    project->SetDebugMode(true);
    // At the controller's pace: each wait is counted out by the ticks.
    if (arguments.Auto)
        interp.StartClock();

    // Stays "max-steps" if the loop runs out of steps. The step that ends debug mode replaces it,
    // and a signal to the output overrides both.
    QString end = QStringLiteral("max-steps");
    int steps = 0;
    // The controller takes 10 ms for each step of a wait, the lines between
    // them at once; the due times add up, so the run keeps its length.
    constexpr auto WaitStep = std::chrono::milliseconds(10);
    auto due = TLiveOutput::TClock::now();
    while (interp.Debug() && steps < arguments.MaxSteps) {
        if (output) {
            // A step that counts out a wait is held until its due time; other steps pass the
            // clock's epoch, which is long gone. Three wait steps from time t are due at t, t + 10
            // and t + 20 ms. If the second comes 4 ms late, the third is still due at t + 20,
            // because due is never set from the current time.
            const bool waits = interp.WaitCounter() >= 0;
            // Leaving here comes before the step is counted, so the end line doesn't include a
            // step that was never made.
            if (!output->WaitUntil(waits ? due : TLiveOutput::TClock::time_point()))
                break;
            if (waits)
                due += WaitStep;
        }
        // Counted before the step runs, so pictures shown during the first step carry the number
        // 1.
        host.SetStep(++steps);
        // Debug mode ends in a step that fetches the last line, or at "END".
        const bool fetches = !arguments.Auto || interp.WaitCounter() < 0;
        const int fetched = interp.NextLine();
        // Comes before the tick, so the pictures shown in it fall into the recording's new tick.
        if (recording)
            recording->StartTick(interp.WaitCounter());
        if (arguments.Auto)
            interp.Tick();
        else
            interp.Step();
        if (!interp.Debug())
            end = fetches && fetched >= host.LineCount() ? QStringLiteral("script") : QStringLiteral("END");
    }
    // The last picture holds its step, as every one before it did.
    if (output && !output->Signal())
        output->WaitUntil(due);
    if (output && output->Signal())
        end = QStringLiteral("signal");
    WriteEnd(io.Out, interp, end, steps);
    io.Out.flush();
    // Returning here skips no GIF, because ParseRunArguments refuses --output together with --gif.
    // The output's own status becomes the verb's.
    if (output)
        return output->Finish();
    if (recording) {
        // The end line is already printed at this point, so a GIF that can't be finished shows
        // only in the log and in status 1.
        if (const QString error = recording->Finish(); !error.isEmpty()) {
            io.Log.AddError(error);
            return 1;
        }
    }
    return 0;
}
