#include "export/colourindexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace {

int Distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

// The colour each pixel of the rectangle gets through its index.
QRgb Shown(const TIndexedPicture& indexed, int x, int y)
{
    const size_t at = size_t(y - indexed.Rect.top()) * size_t(indexed.Rect.width()) + size_t(x - indexed.Rect.left());
    return indexed.Table.at(indexed.Indices.at(at)) & 0xFFFFFF;
}

} // namespace

TEST(ColourIndexerTest, ARectangleOfFewColoursKeepsThemAll)
{
    // Stripes of 256 colours, indexed in a rectangle away from the corner;
    // the pixels outside it, of other colours, take no place in the table.
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(9, 9, 9));
    const QRect rect(3, 2, 32, 16);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const int n = (y - rect.top()) * 16 + (x - rect.left()) / 2;
            picture.setPixel(x, y, qRgb(n, 255 - n, n / 2));
        }
    TColourIndexer indexer;
    TIndexedPicture indexed;
    indexer.Index(picture, rect, indexed);
    EXPECT_EQ(indexed.Rect, rect);
    EXPECT_EQ(indexed.Table.size(), 256u);
    ASSERT_EQ(indexed.Indices.size(), size_t(rect.width() * rect.height()));
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ASSERT_EQ(Shown(indexed, x, y), picture.pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(ColourIndexerTest, ARichPictureKeepsItsMostFrequentColoursAndTakesTheNearestForTheRest)
{
    // Thousands of random colours over a few frequent ones, indexed one
    // picture after another by the same indexer, as an animation is: each
    // rare colour must get the kept colour that a search of the whole table
    // finds nearest.
    std::mt19937 random(11);
    TColourIndexer indexer;
    for (int round = 0; round < 3; ++round) {
        QImage picture(96, 64, QImage::Format_RGB32);
        std::map<QRgb, int> counts;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb colour = (x / 8 + y / 8) % 3 == 0 ? qRgb(40 * (y / 8), 200, 30 * round)
                                                             : qRgb(random() & 0xFF, random() & 0xFF, random() & 0xFF);
                picture.setPixel(x, y, colour);
                ++counts[colour & 0xFFFFFF];
            }
        ASSERT_GT(counts.size(), 2000u);
        TIndexedPicture indexed;
        indexer.Index(picture, picture.rect(), indexed);
        ASSERT_EQ(indexed.Table.size(), 256u) << round;
        std::set<QRgb> kept;
        for (QRgb colour : indexed.Table)
            kept.insert(colour & 0xFFFFFF);
        EXPECT_EQ(kept.size(), 256u) << "no colour twice";
        // The frequent colours are all kept.
        for (const auto& [colour, count] : counts) {
            if (count > 1) {
                EXPECT_TRUE(kept.count(colour)) << std::hex << colour;
            }
        }
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb want = picture.pixel(x, y) & 0xFFFFFF;
                const QRgb have = Shown(indexed, x, y);
                if (kept.count(want)) {
                    ASSERT_EQ(have, want) << x << "," << y;
                    continue;
                }
                int nearest = std::numeric_limits<int>::max();
                for (QRgb colour : kept)
                    nearest = std::min(nearest, Distance(colour, want));
                ASSERT_EQ(Distance(have, want), nearest) << "round " << round << " at " << x << "," << y;
            }
    }
}
