/*
 * Writes animated GIFs into a temporary folder and reads them back to check colours, merging,
 * timing, changed rectangles, long delays, looping and failures. The tests of good output go
 * through the fixture's Write, which adds the pictures, finishes the file and decodes it as a
 * viewer would show it. Where the layout inside the file matters, the test then reads the same
 * out.gif again as stored. Delays go in as centiseconds and come back in milliseconds when read as
 * shown, but in centiseconds when read as stored. The failure tests drive a writer directly,
 * because Write expects success.
 */
#include "export/gifwriter.h"
#include "support/filepermissions.h"
#include "support/gifreading.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>

namespace {

// The tests rely on these numbers: four blocks 16 wide fill the 64 columns exactly, and (63, 47)
// is the last pixel.
const QSize Size(64, 48);

// A flat picture: a background and coloured blocks, as lamps are.
QImage Blocks(QRgb background, std::initializer_list<std::pair<QRect, QRgb>> blocks)
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    for (const auto& [rect, colour] : blocks)
        painter.fillRect(rect, QColor(colour));
    return image;
}

// Squared distance over red, green and blue. Alpha is left out, so a colour masked to 24 bits
// compares correctly with an opaque one.
int Distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

class GifWriterTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with an unusable
    // folder.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    // Writes the pictures with their delays and reads the file back.
    TGifShown Write(const std::vector<std::pair<QImage, qint64>>& pictures,
                    TGifWriter::TLoop loop = TGifWriter::glForever)
    {
        // The name is the same for each call, so a second Write in one test replaces the first
        // file. Whatever is read from out.gif afterwards belongs to the latest call.
        TGifWriter gif(Path("out.gif"), loop);
        for (const auto& [picture, delay] : pictures)
            EXPECT_TRUE(gif.Add(picture, delay));
        // Finish returns the error text, empty on success, and must come before the reading. The
        // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(gif.Finish(), QString());
        // The count can differ from the number of Add calls: equal neighbours merge into one
        // picture and overlong delays split into several.
        FFrameCount = gif.FrameCount();
        const TGifShown shown = ReadGifAsShown(Path("out.gif"));
        EXPECT_TRUE(shown.Read);
        EXPECT_EQ(int(shown.Pictures.size()), FFrameCount) << "the count the writer tells";
        return shown;
    }

    QTemporaryDir FDir;
    int FFrameCount = 0;
};

} // namespace

TEST_F(GifWriterTest, PicturesOfAtMost256ColoursComeBackExactly)
{
    // 1, 2 and exactly 256 colours: the last one fills the table to its end.
    QImage many(Size, QImage::Format_ARGB32_Premultiplied);
    // Each tile of 16 x 16 pixels runs n through 0 to 255, and red equals n, so there are exactly
    // 256 different colours. For example x = 17, y = 18 gives n = 2 * 16 + 1 = 33 and the colour
    // (33, 222, 231).
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x) {
            const int n = (y % 16) * 16 + x % 16;
            many.setPixel(x, y, qRgb(n, 255 - n, (n * 7) & 0xFF));
        }
    const QImage pictures[] = {
        Blocks(qRgb(0x10, 0x20, 0x30), {}),
        Blocks(qRgb(0xF0, 0xF0, 0xF0), {{QRect(5, 5, 10, 10), qRgb(255, 0, 0)}}),
        many,
    };
    for (const QImage& picture : pictures) {
        const TGifShown shown = Write({{picture, 10}});
        // Stops before the indexing below if the file held no picture.
        ASSERT_EQ(shown.Pictures.size(), 1u);
        EXPECT_EQ(Difference(shown.Pictures[0], picture), "");
    }
}

TEST_F(GifWriterTest, ARicherPictureKeepsItsFrequentColoursAndMapsTheRareOnesToTheNearest)
{
    // Four flat lamps on a background, and 600 single edge pixels whose
    // colours are each near one of the lamps: more than the table holds.
    const QRgb flat[] = {qRgb(0xF0, 0xF0, 0xF0), qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200),
                         qRgb(220, 220, 40)};
    QImage picture = Blocks(flat[0], {{QRect(0, 0, 16, 16), flat[1]},
                                      {QRect(16, 0, 16, 16), flat[2]},
                                      {QRect(32, 0, 16, 16), flat[3]},
                                      {QRect(48, 0, 16, 16), flat[4]}});
    // A fixed seed repeats the same picture on one C library. Another library may give other
    // numbers, so the colour count is checked below and not taken for granted.
    std::srand(7);
    std::set<QRgb> colours(std::begin(flat), std::end(flat));
    for (int i = 0; i < 600; ++i) {
        // The index runs over 1 to 4, the lamps, and leaves out the background at 0.
        const QRgb near = flat[1 + i % 4];
        // Shifts a channel by -10 to 10, so a channel of 30 ends between 20 and 40.
        const auto jitter = [](int c) { return std::clamp(c + std::rand() % 21 - 10, 0, 255); };
        const QRgb edge = qRgb(jitter(qRed(near)), jitter(qGreen(near)), jitter(qBlue(near)));
        // Fills the background below the lamps row by row: i = 0 lands on (0, 16) and i = 599 on
        // (23, 25), so no lamp pixel is overwritten.
        picture.setPixel(i % Size.width(), 16 + i / Size.width(), edge);
        colours.insert(edge);
    }
    // With 256 colours or fewer nothing would have to be dropped, and the test would prove
    // nothing.
    ASSERT_GT(colours.size(), 256u);

    const TGifShown shown = Write({{picture, 10}});
    ASSERT_EQ(shown.Pictures.size(), 1u);
    const QImage& got = shown.Pictures[0];
    // The kept colours are gathered from the decoded picture, not from the colour table.
    std::set<QRgb> used;
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x)
            used.insert(got.pixel(x, y) & 0xFFFFFF);
    EXPECT_LE(used.size(), 256u);
    // The lamps and the background stay exact; every other pixel takes the
    // kept colour nearest to its own, the same wherever it stands.
    std::map<QRgb, QRgb> mapped;
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x) {
            const QRgb want = picture.pixel(x, y) & 0xFFFFFF;
            const QRgb have = got.pixel(x, y) & 0xFFFFFF;
            // The flat colours carry full alpha while want was masked to 24 bits, so alpha is put
            // back before the search.
            if (std::find(std::begin(flat), std::end(flat), want | 0xFF000000) != std::end(flat)) {
                ASSERT_EQ(Hex(have), Hex(want)) << "flat colour at " << x << "," << y;
                continue;
            }
            int nearest = std::numeric_limits<int>::max();
            for (QRgb kept : used)
                nearest = std::min(nearest, Distance(kept, want));
            // Compares distances and not colours, because two kept colours may be equally near and
            // either is right.
            ASSERT_EQ(Distance(have, want), nearest) << "at " << x << "," << y << ": " << Hex(have) << " for "
                                                     << Hex(want);
            // For a colour met before, emplace changes nothing and returns the earlier entry, so
            // the next check compares this pixel with the first one of that colour.
            const auto [at, added] = mapped.emplace(want, have);
            ASSERT_EQ(at->second, have) << "a colour maps to one colour: no dithering";
        }
}

TEST_F(GifWriterTest, EqualConsecutivePicturesBecomeOneWithTheSumOfTheirDelays)
{
    const QImage a = Blocks(qRgb(0, 0, 0), {{QRect(2, 2, 8, 8), qRgb(255, 0, 0)}});
    const QImage b = Blocks(qRgb(0, 0, 0), {{QRect(2, 2, 8, 8), qRgb(0, 255, 0)}});
    // An equal picture that is another image, and the same image again.
    const TGifShown shown = Write({{a, 10}, {a.copy(), 20}, {b, 5}, {b, 5}, {b, 0}, {a, 7}});
    // The last picture equals the first but does not join it, because b stands between them. The
    // delays are 10 + 20 = 30, 5 + 5 + 0 = 10 and 7 centiseconds, read back as milliseconds.
    ASSERT_EQ(shown.Pictures.size(), 3u);
    EXPECT_EQ(shown.Delays, (std::vector<int>{300, 100, 70}));
    EXPECT_EQ(Difference(shown.Pictures[0], a), "");
    EXPECT_EQ(Difference(shown.Pictures[1], b), "");
    EXPECT_EQ(Difference(shown.Pictures[2], a), "");
}

// Viewers play a delay under 2 cs as 100 ms: a fade in 10 ms steps would
// crawl. The file shows every 2 cs the picture due at that moment instead.
TEST_F(GifWriterTest, NoPictureIsShorterThanViewersPlayAndThePicturesKeepTheirTimes)
{
    // The red of the block goes from 0 to 210 in steps of 30, so no two pictures are equal and a
    // decoded one can be traced back to its number.
    std::vector<QImage> p;
    for (int k = 0; k < 8; ++k)
        p.push_back(Blocks(qRgb(0, 0, 0), {{QRect(2, 2, 8, 8), qRgb(30 * k, 0, 0)}}));
    struct Case {
        const char* Name;
        std::vector<std::pair<int, qint64>> Added; // picture, delay
        std::vector<int> Pictures;
        std::vector<int> Delays; // as stored, in cs
    };
    // In the first case picture k is due at k cs. Pictures 0, 2 and 4 start on time, and 5, due at
    // 5, waits until 4 has had its 2 cs. In the second, picture 1 is due at 1 but starts at 2 and
    // still ends at 11, so it keeps 9. In the fourth, picture 1 is replaced at 2 by picture 0,
    // which is already on screen and is stored again for its 6 cs.
    const Case cases[] = {
        {"steps of 1 cs: every other picture, at its own time; the last stays", {{0, 1}, {1, 1}, {2, 1}, {3, 1},
         {4, 1}, {5, 1}}, {0, 2, 4, 5}, {2, 2, 2, 2}},
        {"a short picture before a long one pushes it on by the rest of its 2 cs", {{0, 1}, {1, 10}, {2, 5}},
         {0, 1, 2}, {2, 9, 5}},
        {"a picture overtaken before it is due is left out", {{0, 1}, {1, 0}, {2, 0}, {3, 6}}, {0, 3}, {2, 5}},
        {"one that comes back to the picture shown only waits", {{0, 1}, {1, 1}, {0, 6}, {2, 4}}, {0, 0, 2}, {2, 6, 4}},
        {"delays of 2 cs and more are kept exactly", {{0, 2}, {1, 3}, {2, 2}}, {0, 1, 2}, {2, 3, 2}},
        {"the last picture stays at least 2 cs", {{0, 4}, {1, 0}}, {0, 1}, {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::pair<QImage, qint64>> added;
        for (auto [picture, delay] : c.Added)
            added.emplace_back(p[size_t(picture)], delay);
        const TGifShown shown = Write(added);
        std::vector<int> pictures;
        for (const QImage& image : shown.Pictures) {
            // Finds the number of the shown picture by its pixels; -1 marks one that matches none
            // of those added.
            const auto match = std::find_if(p.begin(), p.end(), [&](const QImage& q) { return Difference(image, q).empty(); });
            pictures.push_back(match == p.end() ? -1 : int(match - p.begin()));
        }
        EXPECT_EQ(pictures, c.Pictures);
        EXPECT_EQ(StoredDelays(Path("out.gif")), c.Delays);
    }
}

TEST_F(GifWriterTest, AfterTheFirstPictureOnlyTheChangedRectangleIsWrittenOverTheLast)
{
    const QImage first = Blocks(qRgb(0xF0, 0xF0, 0xF0), {{QRect(4, 4, 6, 6), qRgb(255, 0, 0)},
                                                        {QRect(40, 30, 6, 6), qRgb(0, 0, 255)}});
    // Only the red lamp changes, then only the blue one, then one pixel in
    // the far corner.
    QImage second = first.copy();
    // The unnamed painter ends with the statement, so the drawing is complete before the image is
    // copied again.
    QPainter(&second).fillRect(QRect(4, 4, 6, 6), QColor(0, 255, 0));
    QImage third = second.copy();
    QPainter(&third).fillRect(QRect(40, 30, 6, 6), QColor(255, 255, 0));
    QImage fourth = third.copy();
    fourth.setPixel(63, 47, qRgb(1, 2, 3));

    const TGifShown shown = Write({{first, 10}, {second, 20}, {third, 30}, {fourth, 40}});
    ASSERT_EQ(shown.Pictures.size(), 4u);
    const QImage* want[] = {&first, &second, &third, &fourth};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Difference(shown.Pictures[i], *want[i]), "") << "picture " << i;

    // The composed pictures above would look the same if whole pictures were stored, so the
    // rectangles have to be read from the stored form.
    const std::vector<TGifStored> stored = ReadGifAsStored(Path("out.gif"));
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].Rect, QRect(QPoint(0, 0), Size));
    EXPECT_EQ(stored[1].Rect, QRect(4, 4, 6, 6));
    EXPECT_EQ(stored[2].Rect, QRect(40, 30, 6, 6));
    EXPECT_EQ(stored[3].Rect, QRect(63, 47, 1, 1));
    // A viewer must leave the last picture standing, since a small rectangle is only right on top
    // of what was there before.
    for (const TGifStored& picture : stored)
        EXPECT_EQ(picture.Disposal, DISPOSE_DO_NOT);
    EXPECT_EQ(stored[1].Delay, 20);
    // A table of two colours needs no more entries than two.
    EXPECT_EQ(stored[1].Colours, 2);
}

// A GIF stores a delay in 16 bits, 65535 cs at most. A delay of 70000 thus becomes 65535 and 4465,
// and 2 * 65535 + 3 needs three pictures.
TEST_F(GifWriterTest, DelaysBeyondWhatAPictureCarriesAreSplitOverPicturesThatChangeNothing)
{
    const QImage a = Blocks(qRgb(10, 20, 30), {{QRect(0, 0, 4, 4), qRgb(250, 0, 0)}});
    const QImage b = Blocks(qRgb(10, 20, 30), {});
    struct Case {
        std::vector<std::pair<QImage, qint64>> Pictures;
        std::vector<int> Delays; // centiseconds
        QImage Last;
    };
    // None of these delays is too long by itself; only their sum is, which makes the writer split
    // after merging.
    std::vector<std::pair<QImage, qint64>> manyShort;
    for (int i = 0; i < 300; ++i)
        manyShort.emplace_back(a, 255);
    manyShort.emplace_back(b, 2);
    const Case cases[] = {
        {{{a, 65535}, {b, 2}}, {65535, 2}, b},
        {{{a, 70000}, {b, 2}}, {65535, 4465, 2}, b},
        {{{a, 2 * 65535 + 3}}, {65535, 65535, 3}, a},
        // Merged delays split as well: 300 x 255 = 76500.
        {manyShort, {65535, 10965, 2}, b},
    };
    for (const Case& c : cases) {
        const TGifShown shown = Write(c.Pictures);
        EXPECT_EQ(StoredDelays(Path("out.gif")), c.Delays);
        // The loop below indexes both lists, so their lengths must agree first.
        ASSERT_EQ(shown.Delays.size(), c.Delays.size());
        for (size_t i = 0; i < c.Delays.size(); ++i)
            EXPECT_EQ(shown.Delays[i], c.Delays[i] * 10) << i;
        // The pauses show the picture before them unchanged.
        for (size_t i = 0; i + 1 < shown.Pictures.size(); ++i)
            EXPECT_EQ(Difference(shown.Pictures[i], a), "") << i;
        EXPECT_EQ(Difference(shown.Pictures.back(), c.Last), "");
    }
}

TEST_F(GifWriterTest, LoopsForEverOrPlaysOnceAsTheCallerChooses)
{
    const QImage a = Blocks(qRgb(0, 0, 0), {});
    const QImage b = Blocks(qRgb(255, 255, 255), {});
    // The reader's loop count tells the repeats after the first playing: -1 stands for no end and
    // 0 for none.
    EXPECT_EQ(Write({{a, 10}, {b, 10}}, TGifWriter::glForever).LoopCount, -1);
    EXPECT_EQ(Write({{a, 10}, {b, 10}}, TGifWriter::glOnce).LoopCount, 0);
}

TEST_F(GifWriterTest, AFolderThatTakesNoFilesGetsNone)
{
    ASSERT_TRUE(QDir().mkdir(Path("locked")));
    // The folder can still be listed and entered but takes no new entries, so the check at the end
    // can look inside.
    QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    TFilePermissionsHold permissions;
    // Root may write in spite of the permission bits, and then the expected failure would not
    // come.
    if (!permissions.Holds())
        GTEST_SKIP() << "the test runs as root and cannot give up root's rights over files";
    const QString locked = Path("locked/out.gif");
    TGifWriter gif(locked, TGifWriter::glForever);
    // The first Add already reports the failure, and Finish then gives its text.
    EXPECT_FALSE(gif.Add(Blocks(qRgb(1, 2, 3), {}), 10));
    EXPECT_EQ(gif.Finish(), QStringLiteral("Unable to create file \"%1\"").arg(locked));
    // Hidden entries count too, so a leftover temporary file with a leading dot would be noticed.
    EXPECT_TRUE(QDir(Path("locked")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(GifWriterTest, AFailureLeavesNoFileAndWhatWasThereStays)
{
    const QImage picture = Blocks(qRgb(1, 2, 3), {});
    const QString missingFolder = Path("no/such/folder/out.gif");
    {
        TGifWriter gif(missingFolder, TGifWriter::glForever);
        EXPECT_FALSE(gif.Add(picture, 10));
        EXPECT_EQ(gif.Finish(), QStringLiteral("Unable to create file \"%1\"").arg(missingFolder));
        EXPECT_FALSE(QFile::exists(missingFolder));
    }

    // A picture of another size stops the writing; the old file stays.
    const QString existing = Path("kept.gif");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's file");
    }
    {
        // The first picture is accepted, so the failure comes when writing is under way. The block
        // ends the writer before the old file is read again.
        TGifWriter gif(existing, TGifWriter::glForever);
        EXPECT_TRUE(gif.Add(picture, 10));
        EXPECT_FALSE(gif.Add(picture.scaled(10, 10), 10));
        EXPECT_EQ(gif.Finish(), QStringLiteral("The pictures of a GIF must be of one size"));
    }
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's file");

    // Nothing to write is an error too, and writes nothing.
    TGifWriter empty(Path("empty.gif"), TGifWriter::glForever);
    // Finish without a single Add must report an error and not leave an empty file behind.
    EXPECT_EQ(empty.Finish(), QStringLiteral("A GIF needs at least one picture"));
    EXPECT_FALSE(QFile::exists(Path("empty.gif")));
}
