// A controller's output: what a user may type into each field, and the line
// that tells where its lamps go.

#include "project/output.h"

#include <gtest/gtest.h>

namespace {

// The default destination is a valid address, so a case that changes another field can fail on
// that field alone.
TOutputSettings Output(TOutputProtocol protocol, const char* destination = "10.0.0.21")
{
    TOutputSettings output;
    output.Protocol = protocol;
    output.Destination = QString::fromUtf8(destination);
    return output;
}

} // namespace

TEST(OutputSettingsTest, EachFieldIsCheckedWithAMessageAUserUnderstands)
{
    using P = TOutputProtocol;
    struct Case {
        const char* name;
        TOutputSettings output;
        const char* message; // empty when good; else a part of the message
    };
    // The settings come in by value, so change edits a copy, and the returned copy lets a table
    // row alter one field within a single expression.
    const auto with = [](TOutputSettings output, auto change) {
        change(output);
        return output;
    };
    // Limits are tested on both sides where they matter. A lamp takes three channels, so one
    // starting at 510 fills 510 to 512, while one at 511 would need channel 513. A universe of 512
    // channels holds 170 lamps with two channels left over, hence 170 as the most per universe.
    // Text of digits and dots is held to the IPv4 form: "10.0.21" is refused and not taken for a
    // host name. Fields a protocol does not use, such as the priority for Art-Net, may hold values
    // that would be refused elsewhere.
    const Case cases[] = {
        {"no output checks nothing", with(Output(P::None, "!!"), [](auto& o) { o.FirstUniverse = 0; }), ""},
        {"sACN to its multicast groups", Output(P::Sacn, ""), ""},
        {"Art-Net needs a host", Output(P::ArtNet, ""), "Art-Net needs a destination"},
        {"DDP needs a host", Output(P::Ddp, ""), "DDP needs a destination"},
        {"a host name", Output(P::Ddp, "wled-roof.local"), ""},
        {"a host and port", Output(P::Sacn, "127.0.0.1:40001"), ""},
        {"port 0", Output(P::Sacn, "127.0.0.1:0"), "The port \"0\" is not a number from 1 to 65535"},
        {"port beyond 65535", Output(P::Sacn, "127.0.0.1:65536"), "The port \"65536\""},
        {"an empty port", Output(P::Sacn, "127.0.0.1:"), "The port \"\""},
        {"a port without host", Output(P::Sacn, ":5568"), "names a port but no host"},
        {"an octet beyond 255", Output(P::ArtNet, "10.0.0.256"), "\"10.0.0.256\" is not an IPv4 address"},
        {"three octets", Output(P::ArtNet, "10.0.21"), "is not an IPv4 address"},
        {"an octal-looking octet", Output(P::ArtNet, "10.0.0.021"), "is not an IPv4 address"},
        {"a space in the host", Output(P::ArtNet, "my host"), "\"my host\" is not a host name"},
        {"spaces around", Output(P::ArtNet, " 10.0.0.1"), "has spaces around it"},
        {"a label ending in '-'", Output(P::ArtNet, "roof-.local"), "is not a host name"},
        {"sACN universe 0", with(Output(P::Sacn), [](auto& o) { o.FirstUniverse = 0; }),
         "Universe 0 is outside 1 to 63999 for sACN"},
        {"sACN universe 63999", with(Output(P::Sacn), [](auto& o) { o.FirstUniverse = 63999; }), ""},
        {"sACN universe 64000", with(Output(P::Sacn), [](auto& o) { o.FirstUniverse = 64000; }),
         "Universe 64000 is outside 1 to 63999 for sACN"},
        {"Art-Net universe 0", with(Output(P::ArtNet), [](auto& o) { o.FirstUniverse = 0; }), ""},
        {"Art-Net universe 32768", with(Output(P::ArtNet), [](auto& o) { o.FirstUniverse = 32768; }),
         "Universe 32768 is outside 0 to 32767 for Art-Net"},
        {"DDP has no universes", with(Output(P::Ddp), [](auto& o) { o.FirstUniverse = 0; }), ""},
        {"channel 0", with(Output(P::Sacn), [](auto& o) { o.FirstChannel = 0; }), "Channel 0 is outside 1 to 512"},
        {"channel 510 holds one lamp", with(Output(P::Sacn), [](auto& o) { o.FirstChannel = 510; }), ""},
        {"channel 511 holds none", with(Output(P::ArtNet), [](auto& o) { o.FirstChannel = 511; }),
         "Channel 511 leaves no room for a lamp's three channels (at most 510)"},
        {"DDP starts anywhere in its buffer", with(Output(P::Ddp), [](auto& o) { o.FirstChannel = 512; }), ""},
        {"no lamps per universe", with(Output(P::Sacn), [](auto& o) { o.LampsPerUniverse = 0; }),
         "0 lamps per universe is outside 1 to 170"},
        {"171 lamps per universe", with(Output(P::ArtNet), [](auto& o) { o.LampsPerUniverse = 171; }),
         "171 lamps per universe is outside 1 to 170"},
        {"a limit beyond 100%", with(Output(P::Ddp), [](auto& o) { o.BrightnessLimit = 101; }),
         "A brightness limit of 101% is outside 0 to 100%"},
        {"a limit of 0%", with(Output(P::Ddp), [](auto& o) { o.BrightnessLimit = 0; }), ""},
        {"priority 201", with(Output(P::Sacn), [](auto& o) { o.Priority = 201; }),
         "Priority 201 is outside 0 to 200 for sACN"},
        {"priority means nothing to Art-Net", with(Output(P::ArtNet), [](auto& o) { o.Priority = 201; }), ""},
    };
    for (const Case& c : cases) {
        // Names the table row in any failure reported below.
        SCOPED_TRACE(c.name);
        const QString problem = c.output.Check();
        // The empty message needs a branch of its own: every string contains the empty one, so
        // contains() would accept any problem here.
        if (*c.message == 0)
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.message))) << problem.toStdString();
    }
}

TEST(OutputSettingsTest, TheSummaryTellsWhereTheLampsGo)
{
    using P = TOutputProtocol;
    const QString name = QStringLiteral("Controller 2");
    TOutputSettings sacn = Output(P::Sacn);
    sacn.FirstUniverse = 3;
    // Copied after the universe is set, so late starts in universe 3 as well.
    TOutputSettings late = sacn;
    // Channels 400 to 512 are 113, which is 37 lamps and two spare channels; the 38th lamp opens
    // universe 4.
    late.FirstChannel = 400; // 37 lamps fit in the first universe
    TOutputSettings artNet = Output(P::ArtNet, "10.0.0.5");
    artNet.FirstUniverse = 17;
    TOutputSettings artNetLow = artNet;
    artNetLow.FirstUniverse = 0;
    struct Case {
        TOutputSettings output;
        int lamps;
        const char* summary;
    };
    // With 170 lamps to a universe, 256 lamps split into 170 and 86, so they take two universes,
    // and 171 lamps are the first number to need the second. A single universe or lamp is written
    // in the singular. For Art-Net, universe 17 is 0 * 256 + 1 * 16 + 1, shown as 0:1:1, and 18 is
    // 0:1:2; the range 0-1 is expected without that form.
    const Case cases[] = {
        {sacn, 256, "Controller 2: sACN to 10.0.0.21, universes 3-4, 256 lamps"},
        {sacn, 170, "Controller 2: sACN to 10.0.0.21, universe 3, 170 lamps"},
        {sacn, 171, "Controller 2: sACN to 10.0.0.21, universes 3-4, 171 lamps"},
        {late, 37, "Controller 2: sACN to 10.0.0.21, universe 3, 37 lamps"},
        {late, 38, "Controller 2: sACN to 10.0.0.21, universes 3-4, 38 lamps"},
        {Output(P::Sacn, ""), 1, "Controller 2: sACN to multicast, universe 1, 1 lamp"},
        {Output(P::None), 256, "Controller 2: no output"},
        {Output(P::Ddp, "10.0.0.9"), 256, "Controller 2: DDP to 10.0.0.9, 256 lamps"},
        {artNetLow, 256, "Controller 2: Art-Net to 10.0.0.5, universes 0-1, 256 lamps"},
        {artNet, 256, "Controller 2: Art-Net to 10.0.0.5, universes 17-18 (0:1:1 to 0:1:2), 256 lamps"},
        {artNet, 100, "Controller 2: Art-Net to 10.0.0.5, universe 17 (0:1:1), 100 lamps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.output.Summary(name, c.lamps), QString::fromUtf8(c.summary));
    // No lamps take no universe, even though a first universe is set.
    EXPECT_EQ(sacn.UniverseCount(0), 0);
    // DDP addresses its lamps without universes, so the count stays 0 however many lamps there
    // are.
    EXPECT_EQ(Output(P::Ddp).UniverseCount(1000), 0);
    // The table above holds its own copies, so changing sacn here does not affect its rows. The
    // 256 lamps now split into 100, 100 and 56.
    sacn.LampsPerUniverse = 100;
    EXPECT_EQ(sacn.UniverseCount(256), 3);
}

TEST(OutputSettingsTest, ColourOrdersReadBackFromTheirNames)
{
    // Each name is lowered before it is read back, so reading must ignore case. A new order has to
    // be added to this list by hand to be covered.
    for (const TColourOrder order : {TColourOrder::Rgb, TColourOrder::Rbg, TColourOrder::Grb, TColourOrder::Gbr,
                                     TColourOrder::Brg, TColourOrder::Bgr})
        EXPECT_EQ(TOutputSettings::OrderFromName(TOutputSettings::OrderName(order).toLower()), order);
    // The round trip would also pass if two orders had swapped names, so one name is pinned to its
    // text.
    EXPECT_EQ(TOutputSettings::OrderName(TColourOrder::Grb), QStringLiteral("GRB"));
    // "RGBW" starts with a valid name, so matching only the beginning would wrongly accept it; the
    // whole text has to match.
    EXPECT_FALSE(TOutputSettings::OrderFromName(QStringLiteral("RGBW")));
    EXPECT_FALSE(TOutputSettings::OrderFromName(QString()));
}
