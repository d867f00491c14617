// From the lamps on the screen to the bytes each output sends: the picture
// per controller as show mode lights it, and its slots per universe.

#include "live/lampframe.h"
#include "live/packets.h"
#include "project/project.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failures: the universe, the offset and the slots in hex.
static void PrintTo(const TUniverseSlots& part, std::ostream* out)
{
    *out << "{universe " << part.Universe << ", offset " << part.Offset << ", " << part.Slots.size()
         << " slots: " << part.Slots.toHex(' ').toStdString() << "}";
}

namespace {

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Settings not set here keep the defaults of TOutputSettings, and the expected slots below rest on
// them: universe 1, first channel 1, RGB order, 170 lamps per universe, no dimming. Changing a
// default breaks rows that do not mention it.
TOutputSettings Output(TOutputProtocol protocol)
{
    TOutputSettings output;
    output.Protocol = protocol;
    output.Destination = QStringLiteral("127.0.0.1");
    return output;
}

// Lamps whose every channel tells which lamp and which colour it is.
TControllerPicture Numbered(int lamps)
{
    TControllerPicture picture;
    // Red and green repeat after 256 lamps, but blue steps once every two lamps, so lamp 256 is
    // (0, 255, 128) where lamp 0 is (0, 255, 0). The whole picture repeats from lamp 512 on, so a
    // shift by one universe of 170 lamps or one DDP packet of 480 still shows.
    for (int i = 0; i < lamps; ++i)
        picture.push_back({quint8(i), quint8(255 - i % 256), quint8(i / 2)});
    return picture;
}

class PictureOfTest : public ::testing::Test {
protected:
    // The project is built from the host, so the host has to be declared first; members are
    // constructed in this order and destroyed in reverse.
    TTestHost FHost;
    TProject FProject{FHost};
};

TEST_F(PictureOfTest, LampsGoToTheirControllersInPlaceOrderScaledByBrightness)
{
    for (int i = 0; i < 5; ++i)
        FProject.AddPixel(26 + 26 * i, 26);
    const TOwningList<TPixel>& pixels = FProject.Template().Pixels();
    // R, G, B, brightness: full, half, off, and two more at full.
    pixels[0]->StoreColor(200, 100, 50, 255, 0);
    // 127 of 255 gives 99.6, 49.8 and 24.9, which must round to the 100, 50, 25 expected below;
    // cutting off the fraction would give 99, 49, 24.
    pixels[1]->StoreColor(200, 100, 50, 127, 0);
    pixels[2]->StoreColor(255, 255, 255, 0, 0);
    pixels[3]->StoreColor(1, 2, 3, 255, 0);
    pixels[4]->StoreColor(255, 0, 255, 255, 0);
    TControllers& controllers = FProject.Controllers();
    // Places 1, 3 and 4 go to controller 1, which leaves 0 and 2 on controller 0. The new plan is
    // worked out from the current one, so the pixels are added first.
    ASSERT_TRUE(controllers.SetPlan(TControllers::Assign(controllers.Plan(), {1, 3, 4}, 1)));

    // The window is in a design mode, where the screen shows plain colours;
    // the lamps still get what show mode would light.
    const TShowPicture picture = PictureOf(controllers, pixels);
    ASSERT_EQ(picture.size(), 2u);
    EXPECT_EQ(picture[0], (TControllerPicture{{200, 100, 50}, {0, 0, 0}}));
    EXPECT_EQ(picture[1], (TControllerPicture{{100, 50, 25}, {1, 2, 3}, {255, 0, 255}}));
}

TEST_F(PictureOfTest, LampsMissingFromTheShownListStayDark)
{
    // The plan counts these three lamps, while the list handed to PictureOf holds one pixel. The
    // picture's length follows the plan, so places 1 and 2 are present but black.
    for (int i = 0; i < 3; ++i)
        FProject.AddPixel(26 + 26 * i, 26);
    TOwningList<TPixel> shown;
    auto pixel = std::make_unique<TPixel>(&FProject);
    pixel->StoreColor(9, 8, 7, 255, 0);
    shown.Add(std::move(pixel));
    const TShowPicture picture = PictureOf(FProject.Controllers(), shown);
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0], (TControllerPicture{{9, 8, 7}, {0, 0, 0}, {0, 0, 0}}));
}

// One row: SlotsOf gets the settings and the picture, and its result must match Expected in
// number, order and content. An empty Expected means nothing is sent.
struct TSlotsCase {
    const char* Name;
    TOutputSettings Output;
    TControllerPicture Picture;
    std::vector<TUniverseSlots> Expected;
};

// The change is a plain function pointer, so a lambda passed here cannot capture; each row states
// its own values.
TOutputSettings With(TOutputProtocol protocol, void (*change)(TOutputSettings&))
{
    TOutputSettings output = Output(protocol);
    change(output);
    return output;
}

TEST(SlotsOfTest, SmallOutputsGiveExactSlots)
{
    using P = TOutputProtocol;
    const TControllerPicture one = {{1, 2, 3}};
    // A first universe without room for a whole lamp is left out, not sent empty: from channel 511
    // just two slots remain, so the lamp opens universe 2. Limit 0 still sends, as three zero
    // slots and a fourth to make the Art-Net length even. For DDP, channel 7 becomes offset 6 and
    // adds no leading zeros.
    const TSlotsCase cases[] = {
        {"RGB", Output(P::Sacn), one, {{1, 0, Hex("010203")}}},
        {"RBG", With(P::Sacn, [](TOutputSettings& o) { o.Order = TColourOrder::Rbg; }), one, {{1, 0, Hex("010302")}}},
        {"GRB", With(P::Sacn, [](TOutputSettings& o) { o.Order = TColourOrder::Grb; }), one, {{1, 0, Hex("020103")}}},
        {"GBR", With(P::Sacn, [](TOutputSettings& o) { o.Order = TColourOrder::Gbr; }), one, {{1, 0, Hex("020301")}}},
        {"BRG", With(P::Sacn, [](TOutputSettings& o) { o.Order = TColourOrder::Brg; }), one, {{1, 0, Hex("030102")}}},
        {"BGR", With(P::Sacn, [](TOutputSettings& o) { o.Order = TColourOrder::Bgr; }), one, {{1, 0, Hex("030201")}}},
        // round(c * limit / 100): 127.5 -> 128, 64 -> 64, 0.5 -> 1.
        {"limit 50",
         With(P::Sacn, [](TOutputSettings& o) { o.BrightnessLimit = 50; }),
         {{255, 128, 1}},
         {{1, 0, Hex("804001")}}},
        // 84.15 -> 84, 42.24 -> 42, 0.33 -> 0, after the order.
        {"limit 33 with GRB",
         With(P::Sacn,
              [](TOutputSettings& o) {
                  // Each colour is scaled on its own, so scaling before or after the reordering
                  // gives the same slots: 42, 84, 0, in hex 2a 54 00.
                  o.BrightnessLimit = 33;
                  o.Order = TColourOrder::Grb;
              }),
         {{255, 128, 1}},
         {{1, 0, Hex("2a5400")}}},
        {"limit 0", With(P::ArtNet, [](TOutputSettings& o) { o.BrightnessLimit = 0; }), {{255, 255, 255}},
         {{1, 0, Hex("00000000")}}},
        {"first channel 4",
         With(P::Sacn, [](TOutputSettings& o) { o.FirstChannel = 4; }),
         {{1, 2, 3}, {4, 5, 6}},
         {{1, 0, Hex("000000 010203 040506")}}},
        // Slots 508-510 take one lamp; the next does not fit before 512.
        {"first channel 508",
         With(P::Sacn,
              [](TOutputSettings& o) {
                  // The first channel counts for the first universe alone: 507 zeros precede the
                  // lamp there, while the second lamp starts universe 8 at channel 1.
                  o.FirstChannel = 508;
                  o.FirstUniverse = 7;
              }),
         {{1, 2, 3}, {4, 5, 6}},
         {{7, 0, QByteArray(507, '\0') + Hex("010203")}, {8, 0, Hex("040506")}}},
        {"first channel 511 leaves no room",
         With(P::Sacn, [](TOutputSettings& o) { o.FirstChannel = 511; }),
         {{1, 2, 3}},
         {{2, 0, Hex("010203")}}},
        {"Art-Net odd count padded", Output(P::ArtNet), one, {{1, 0, Hex("010203 00")}}},
        {"Art-Net even count not padded",
         With(P::ArtNet,
              [](TOutputSettings& o) {
                  // One empty slot and three for the lamp make four, already even. Universe 0 is a
                  // valid Art-Net address and must come through as 0.
                  o.FirstChannel = 2;
                  o.FirstUniverse = 0;
              }),
         one,
         {{0, 0, Hex("00 010203")}}},
        {"Art-Net pads every universe",
         With(P::ArtNet, [](TOutputSettings& o) { o.LampsPerUniverse = 1; }),
         {{1, 2, 3}, {4, 5, 6}},
         {{1, 0, Hex("01020300")}, {2, 0, Hex("04050600")}}},
        {"sACN is not padded", With(P::Sacn, [](TOutputSettings& o) { o.LampsPerUniverse = 1; }),
         {{1, 2, 3}, {4, 5, 6}},
         {{1, 0, Hex("010203")}, {2, 0, Hex("040506")}}},
        // Nothing past the protocol's last universe.
        {"last sACN universe",
         With(P::Sacn,
              [](TOutputSettings& o) {
                  // The second lamp would need universe 64000; it is dropped, neither wrapped
                  // round nor squeezed into the last universe.
                  o.FirstUniverse = 63999;
                  o.LampsPerUniverse = 1;
              }),
         {{1, 2, 3}, {4, 5, 6}},
         {{63999, 0, Hex("010203")}}},
        {"last Art-Net port address",
         With(P::ArtNet,
              [](TOutputSettings& o) {
                  o.FirstUniverse = 32767;
                  o.LampsPerUniverse = 1;
              }),
         {{1, 2, 3}, {4, 5, 6}},
         {{32767, 0, Hex("01020300")}}},
        {"DDP at its offset", With(P::Ddp, [](TOutputSettings& o) { o.FirstChannel = 7; }),
         {{1, 2, 3}, {4, 5, 6}},
         {{0, 6, Hex("010203 040506")}}},
        {"no output", Output(P::None), one, {}},
        {"no lamps", Output(P::Sacn), {}, {}},
    };
    for (const TSlotsCase& c : cases)
        EXPECT_EQ(SlotsOf(c.Output, c.Picture), c.Expected) << c.Name;
}

// Where lamp i of a controller must land: its universe, and the three slots
// from its place there, in RGB order.
void ExpectLampAt(const std::vector<TUniverseSlots>& universes, size_t universeIndex, int slot, const TLampRgb& lamp,
                  int i)
{
    // A failed ASSERT leaves just this function, so the caller's loop goes on with the next lamp.
    // Both size checks come before the indexing they guard.
    ASSERT_LT(universeIndex, universes.size()) << "lamp " << i;
    const QByteArray& bytes = universes[universeIndex].Slots;
    ASSERT_LE(slot + 3, bytes.size()) << "lamp " << i;
    EXPECT_EQ(quint8(bytes[slot]), lamp.R) << "lamp " << i;
    EXPECT_EQ(quint8(bytes[slot + 1]), lamp.G) << "lamp " << i;
    EXPECT_EQ(quint8(bytes[slot + 2]), lamp.B) << "lamp " << i;
}

TEST(SlotsOfTest, TheLampsOfAFullControllerFillTwoUniverses)
{
    TOutputSettings output = Output(TOutputProtocol::Sacn);
    output.FirstUniverse = 3;
    const TControllerPicture picture = Numbered(256);
    // 170 lamps take 510 slots, and the two left cannot hold another. Lamp 170 therefore opens the
    // second universe at slot 0, and the last 86 lamps take 258 slots, with no filling up to 512.
    const std::vector<TUniverseSlots> universes = SlotsOf(output, picture);
    ASSERT_EQ(universes.size(), 2u);
    EXPECT_EQ(universes[0].Universe, 3);
    EXPECT_EQ(universes[0].Slots.size(), 510);
    EXPECT_EQ(universes[1].Universe, 4);
    EXPECT_EQ(universes[1].Slots.size(), 86 * 3);
    for (int i = 0; i < 256; ++i)
        ExpectLampAt(universes, size_t(i / 170), (i % 170) * 3, picture[size_t(i)], i);
}

TEST(SlotsOfTest, FewerLampsPerUniverseAfterAnOffsetFirstChannel)
{
    TOutputSettings output = Output(TOutputProtocol::ArtNet);
    output.FirstUniverse = 0x0123;
    // Channel 10 puts nine zero slots before lamp 0. Lamp 99 starts at slot 9 + 297 = 306, but
    // lamp 100 starts the next universe at slot 0, which is why the loop below adds the 9 just for
    // the first hundred.
    output.FirstChannel = 10;
    output.LampsPerUniverse = 100;
    const TControllerPicture picture = Numbered(250);
    const std::vector<TUniverseSlots> universes = SlotsOf(output, picture);
    ASSERT_EQ(universes.size(), 3u);
    // 9 + 300 slots, odd, so one pad slot; then 300 and 150 from channel 1.
    EXPECT_EQ(universes[0].Slots.size(), 310);
    EXPECT_EQ(universes[1].Slots.size(), 300);
    EXPECT_EQ(universes[2].Slots.size(), 150);
    EXPECT_EQ(universes[2].Universe, 0x0125);
    EXPECT_EQ(universes[0].Slots.left(9), QByteArray(9, '\0'));
    for (int i = 0; i < 250; ++i)
        ExpectLampAt(universes, size_t(i / 100), (i < 100 ? 9 : 0) + (i % 100) * 3, picture[size_t(i)], i);
}

TEST(SlotsOfTest, DdpIsCutIntoPacketsOfAtMostMaxData)
{
    TOutputSettings output = Output(TOutputProtocol::Ddp);
    output.FirstChannel = 4;
    const TControllerPicture picture = Numbered(1000);
    const std::vector<TUniverseSlots> packets = SlotsOf(output, picture);
    ASSERT_EQ(packets.size(), 3u);
    // Channel 4 gives byte offset 3, and each full packet adds 1440, which is 480 whole lamps, so
    // no lamp is split. The 1440 is written out here and has to change along with Ddp::MaxData.
    const quint32 offsets[] = {3, 3 + 1440, 3 + 2880};
    const qsizetype sizes[] = {Ddp::MaxData, Ddp::MaxData, 3000 - 2 * Ddp::MaxData};
    // The slots are joined again so that the colour check runs across packet borders, such as lamp
    // 480, the first of the second packet.
    QByteArray all;
    for (size_t p = 0; p < packets.size(); ++p) {
        EXPECT_EQ(packets[p].Universe, 0);
        EXPECT_EQ(packets[p].Offset, offsets[p]);
        EXPECT_EQ(packets[p].Slots.size(), sizes[p]);
        all += packets[p].Slots;
    }
    // 3000 and not 3003, because the first channel goes into the offset. The loop reads up to byte
    // 2999, so the size must hold first.
    ASSERT_EQ(all.size(), 3000);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(quint8(all[3 * i]), picture[size_t(i)].R) << i;
        EXPECT_EQ(quint8(all[3 * i + 1]), picture[size_t(i)].G) << i;
        EXPECT_EQ(quint8(all[3 * i + 2]), picture[size_t(i)].B) << i;
    }
}

} // namespace
