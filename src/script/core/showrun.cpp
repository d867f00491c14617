/*
 * Runs one interpreter per controller in step and collects what each shows as a list of lamps. The
 * constructor copies each controller's pixels into a machine and starts those that have a script.
 * Tick then advances the running ones; their hosts write new pictures and raise one flag shared by
 * all machines, which decides whether the view is told. An empty EndReason marks a machine as
 * running and FRunning counts these, so the two must change together.
 */
#include "showrun.h"

#include "texthost.h"

#include "project/logsink.h"
#include "project/project.h"

namespace {

TLamp LampOf(const TPixel& pixel)
{
    return {pixel.R(), pixel.G(), pixel.B(), pixel.Bright(), pixel.Fade()};
}

// The machines' own "Start debug mode" lines would bury the log under one
// per controller; the show run says what it does itself.
TNullLogSink MachineLog;

} // namespace

// One controller's editor without a window: what its machine shows becomes
// that controller's picture.
class TShowRun::TMachineHost : public TTextInterpreterHost {
public:
    TMachineHost(QStringList lines, std::vector<TLamp>& picture, bool& shown)
        : TTextInterpreterHost(std::move(lines), nullptr), FPicture(picture), FShown(shown)
    {
    }
    void ShowPixels(const TOwningList<TPixel>& pixels) override
    {
        // The picture keeps the size the constructor gave it; when fewer pixels arrive, the lamps
        // beyond them keep their values.
        const int count = std::min(pixels.Count(), int(FPicture.size()));
        for (int i = 0; i < count; ++i)
            FPicture[size_t(i)] = LampOf(*pixels[i]);
        FShown = true;
    }
    TLogSink& Log() override { return MachineLog; }

private:
    std::vector<TLamp>& FPicture;
    bool& FShown;
};

// The member order matters: Host keeps a reference to Picture and Machine is built on Host, so
// each must be constructed before, and destroyed after, what uses it.
struct TShowRun::TMachine {
    TMachine(QStringList lines, bool& shown) : Host(std::move(lines), Picture, shown), Machine(Host) {}
    std::vector<qint32> Pixels;
    std::vector<TLamp> Picture;
    TMachineHost Host;
    TInterpreter Machine;
    QString EndReason;
};

TShowRun::TShowRun(const TProject& project, std::vector<QStringList> scripts, quint32 seed)
{
    const TControllers& controllers = project.Controllers();
    const TOwningList<TPixel>& all = project.Template().Pixels();
    for (int c = 0; c < controllers.Count(); ++c) {
        QStringList lines = c < int(scripts.size()) ? std::move(scripts[size_t(c)]) : QStringList();
        // Taken before the lines are moved into the machine; the moved-from list can't be relied
        // on to tell.
        const bool empty = lines.isEmpty();
        auto machine = std::make_unique<TMachine>(std::move(lines), FShown);
        machine->Pixels = controllers.PixelsOf(c);
        TOwningList<TPixel> own;
        for (const qint32 index : machine->Pixels) {
            auto copy = std::make_unique<TPixel>(nullptr);
            copy->CopyFrom(*all[index], false);
            machine->Picture.push_back(LampOf(*copy));
            own.Add(std::move(copy));
        }
        machine->Machine.Seed(seed + quint32(c));
        if (!empty) {
            machine->Machine.StartDebug(own);
            machine->Machine.StartClock();
            ++FRunning;
        } else {
            machine->EndReason = QStringLiteral("script");
        }
        FMachines.push_back(std::move(machine));
    }
}

// Defined here, where TMachine is complete, because the unique_ptr elements need the full type to
// delete the machines.
TShowRun::~TShowRun() = default;

const std::vector<TLamp>& TShowRun::Picture(int controller) const
{
    return FMachines[size_t(controller)]->Picture;
}

const std::vector<qint32>& TShowRun::PixelsOf(int controller) const
{
    return FMachines[size_t(controller)]->Pixels;
}

const TInterpreter& TShowRun::Machine(int controller) const
{
    return FMachines[size_t(controller)]->Machine;
}

bool TShowRun::Running(int controller) const
{
    return FMachines[size_t(controller)]->EndReason.isEmpty();
}

const QString& TShowRun::EndReason(int controller) const
{
    return FMachines[size_t(controller)]->EndReason;
}

void TShowRun::Tick()
{
    if (Ended())
        return;
    ++FTicks;
    FShown = false;
    for (const auto& machine : FMachines) {
        if (!machine->EndReason.isEmpty())
            continue;
        TInterpreter& interp = machine->Machine;
        // Debug mode ends in a tick that fetches the last line, or at "END".
        const bool fetches = interp.WaitCounter() < 0;
        const int fetched = interp.NextLine();
        interp.Tick();
        if (!interp.Debug()) {
            machine->EndReason = fetches && fetched >= machine->Host.LineCount() ? QStringLiteral("script")
                                                                                  : QStringLiteral("END");
            --FRunning;
        }
    }
    // Told once, after the loop, so the view finds every machine at the same tick however many
    // showed a picture.
    if (FShown && FView)
        FView->ShowPictures(*this);
}

void TShowRun::FillTemplateOrder(TOwningList<TPixel>& pixels) const
{
    for (const auto& machine : FMachines) {
        for (size_t place = 0; place < machine->Pixels.size(); ++place) {
            // With Pixels {4, 7}, the lamp at place 1 goes to pixel 7; a list of only 6 pixels
            // skips it.
            const qint32 index = machine->Pixels[place];
            if (index >= pixels.Count())
                continue;
            const TLamp& lamp = machine->Picture[place];
            pixels[index]->StoreColor(lamp.R, lamp.G, lamp.B, lamp.Bright, lamp.Fade);
        }
    }
}
