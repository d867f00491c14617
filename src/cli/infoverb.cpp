/*
 * Prints a project as one JSON object on the tool's output. WriteProjectMembers writes its members
 * into an object the caller has begun and leaves that object open; RunInfoVerb begins and ends it
 * and can add an error member in between. The text is produced in the order of the calls, so
 * moving a call moves its member in the output, and each Begin needs its End on every path.
 */
#include "infoverb.h"

#include "arguments.h"
#include "json.h"
#include "tool.h"

#include "project/project.h"

#include <ostream>

const char* const InfoVerbUsage = "FILE";

namespace {

// Only set outputs are told, so a project without them reads as it always did.
void WriteOutput(TJsonWriter& json, const TOutputSettings& output, const QString& name, int lamps)
{
    // Indexed by the protocol's numeric value, so the words must keep the order of the
    // enumeration, and a protocol added there needs a word here.
    static const char* const Protocols[] = {"none", "sacn", "artnet", "ddp"};
    json.Key(QStringLiteral("output")).BeginObject();
    json.Member(QStringLiteral("protocol"), QString::fromLatin1(Protocols[int(output.Protocol)]));
    json.Member(QStringLiteral("destination"), output.Destination);
    json.Member(QStringLiteral("universe"), output.FirstUniverse);
    // Not a stored setting: the number follows from the count of lamps passed in, as the summary
    // below does too.
    json.Member(QStringLiteral("universes"), output.UniverseCount(lamps));
    json.Member(QStringLiteral("channel"), output.FirstChannel);
    json.Member(QStringLiteral("lampsPerUniverse"), output.LampsPerUniverse);
    json.Member(QStringLiteral("order"), TOutputSettings::OrderName(output.Order));
    json.Member(QStringLiteral("limit"), output.BrightnessLimit);
    json.Member(QStringLiteral("priority"), output.Priority);
    json.Member(QStringLiteral("summary"), output.Summary(name, lamps));
    json.EndObject();
}

} // namespace

void WriteProjectMembers(TJsonWriter& json, const TProject& project)
{
    json.Member(QStringLiteral("description"), project.Description());
    json.Member(QStringLiteral("width"), project.Width());
    json.Member(QStringLiteral("height"), project.Height());

    json.Key(QStringLiteral("pixels")).BeginArray();
    for (const TPixel* pixel : project.Template().Pixels()) {
        json.BeginObject()
            .Member(QStringLiteral("id"), pixel->Id())
            .Member(QStringLiteral("x"), pixel->X())
            .Member(QStringLiteral("y"), pixel->Y())
            .Member(QStringLiteral("r"), pixel->R())
            .Member(QStringLiteral("g"), pixel->G())
            .Member(QStringLiteral("b"), pixel->B())
            .Member(QStringLiteral("bright"), pixel->Bright())
            .Member(QStringLiteral("fade"), pixel->Fade())
            .EndObject();
    }
    json.EndArray();

    json.Key(QStringLiteral("clones")).BeginArray();
    for (const TClone* clone : project.Template().Clones()) {
        // Loading resolves every parent; the stored id is only a fallback.
        const qint32 parent = clone->Parent() ? clone->Parent()->Id() : clone->ParentId();
        json.BeginObject()
            .Member(QStringLiteral("parent"), parent)
            .Member(QStringLiteral("x"), clone->X())
            .Member(QStringLiteral("y"), clone->Y())
            .EndObject();
    }
    json.EndArray();

    json.Key(QStringLiteral("frames")).BeginArray();
    // Frame pixels are written with id, colour, brightness and fade but without x and y; the
    // positions of the lamps stand in the pixels array above.
    for (const TFrame* frame : project.Frames()) {
        // The frame's object stays open while its pixels are written; the EndArray and EndObject
        // after the inner loop close both.
        json.BeginObject().Member(QStringLiteral("time"), frame->Time());
        json.Key(QStringLiteral("pixels")).BeginArray();
        for (const TFramePixel& pixel : frame->Pixels()) {
            json.BeginObject()
                .Member(QStringLiteral("id"), pixel.Id())
                .Member(QStringLiteral("r"), pixel.R())
                .Member(QStringLiteral("g"), pixel.G())
                .Member(QStringLiteral("b"), pixel.B())
                .Member(QStringLiteral("bright"), pixel.Bright())
                .Member(QStringLiteral("fade"), pixel.Fade())
                .EndObject();
        }
        json.EndArray().EndObject();
    }
    json.EndArray();

    // Only a project with a venue picture names one: others print as before.
    if (const TVenue& venue = project.Venue(); venue.IsSet()) {
        json.Key(QStringLiteral("venue"))
            .BeginObject()
            .Member(QStringLiteral("path"), venue.Path())
            .Member(QStringLiteral("opacity"), venue.Opacity())
            .EndObject();
    }

    // One controller is what every project was before there were more:
    // its output stays what it was.
    const TControllers& controllers = project.Controllers();
    // Returning early is possible here because every array and object begun above is closed again.
    // A default controller with an output still gets its entry, as its settings would otherwise
    // not be printed.
    if (controllers.IsDefault() && !controllers.HasOutputs())
        return;
    json.Key(QStringLiteral("controllers")).BeginArray();
    for (int c = 0; c < controllers.Count(); ++c) {
        json.BeginObject().Member(QStringLiteral("name"), controllers.Controller(c).Name());
        json.Key(QStringLiteral("lamps")).BeginArray();
        // PixelsOf gives positions in the template's list of pixels, and the lookup turns them
        // into ids. If position 0 holds the lamp with id 7, then 7 is printed, matching the pixels
        // array.
        for (const qint32 pixel : controllers.PixelsOf(c))
            json.Value(project.Template().Pixels()[pixel]->Id());
        json.EndArray();
        // Settings equal to a freshly made TOutputSettings count as not set; a difference from it
        // brings in the whole output object.
        if (const TOutputSettings& output = controllers.Controller(c).Output(); !(output == TOutputSettings()))
            WriteOutput(json, output, controllers.Controller(c).Name(), controllers.LampCount(c));
        json.EndObject();
    }
    json.EndArray();
}

int RunInfoVerb(const QStringList& args, TVerbIo& io)
{
    QString fileName;
    TArguments arguments;
    arguments.AddPositional(QStringLiteral("FILE"), fileName);
    arguments.Parse(args);

    TBasicProjectHost host(io.Log);
    const TOpenResult opened = TProject::Open(host, fileName);
    // Taken whether or not opening succeeded: the project's members are printed in both cases, and
    // a failure adds the error after them and changes the status to 1.
    const TProject& project = *opened.Project;

    TJsonWriter json(io.Out);
    json.BeginObject();
    WriteProjectMembers(json, project);
    const bool failed = !opened.Ok();
    if (failed)
        json.Member(QStringLiteral("error"), opened.Error);
    json.EndObject();
    // The writer may still hold the last piece of text, so it has to be flushed before the newline
    // goes straight to the stream; otherwise the newline would come ahead of that piece.
    json.Flush();
    io.Out << '\n';
    io.Out.flush();
    return failed ? 1 : 0;
}
