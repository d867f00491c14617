/*
 * Checks how TPictureSampler turns a picture into one colour for each lamp. Small pictures with
 * hand-worked results cover both fits and the layouts of one row, one column, one place and no
 * lamp. Larger ones check the averaging, the last of them against a slow sum over the picture's
 * pixels. Sample builds a sampler from the lamps' centres and the picture's size and runs it at
 * once; Mean, Picture and Grid supply expected colours, pictures and lamp positions.
 */
#include "project/picturesampler.h"
#include "support/qtprint.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Colours whose components all differ, so that a swapped channel or a
// pixel taken from the wrong place shows.
const QRgb A = qRgb(200, 10, 20);
const QRgb B = qRgb(30, 220, 40);
const QRgb C = qRgb(50, 60, 230);
const QRgb D = qRgb(250, 240, 70);
const QRgb E = qRgb(5, 100, 180);
const QRgb F = qRgb(120, 5, 250);
const QRgb G = qRgb(90, 180, 5);
const QRgb H = qRgb(240, 130, 160);
const QRgb I = qRgb(15, 25, 35);

TColor Color(QRgb rgb)
{
    return RGBToColor(quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)));
}

const TColor Off = RGBToColor(0, 0, 0);

// The average of colours as a lamp shows it: each component rounded to the
// nearest, halves up.
TColor Mean(std::initializer_list<QRgb> colours)
{
    // Adding n / 2 before the division rounds to the nearest: the reds of E and F, 5 and 120, sum
    // to 125, and (125 + 1) / 2 gives 63 for 62.5. The list must not be empty, as n is the
    // divisor.
    int r = 0;
    int g = 0;
    int b = 0;
    for (QRgb c : colours) {
        r += qRed(c);
        g += qGreen(c);
        b += qBlue(c);
    }
    const int n = int(colours.size());
    return RGBToColor(quint8((r + n / 2) / n), quint8((g + n / 2) / n), quint8((b + n / 2) / n));
}

// A picture given row by row.
QImage Picture(int width, std::initializer_list<QRgb> pixels)
{
    // The number of pixels has to be a multiple of the width: eight pixels at width 4 make two
    // rows. With a remainder, the last pixels would fall below the image.
    const int height = int(pixels.size()) / width;
    QImage image(width, height, QImage::Format_ARGB32);
    int k = 0;
    for (QRgb p : pixels) {
        image.setPixel(k % width, k / width, p);
        ++k;
    }
    return image;
}

// Lamps of a generated matrix: columns x rows, one lamp diameter apart,
// away from the screen's corner.
std::vector<QPoint> Grid(int columns, int rows)
{
    // Centres are listed row by row, the order in which the expected colours are written. The
    // first lies at (26, 39), with x and y unlike, so that mixing up the axes shows.
    std::vector<QPoint> centres;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            centres.emplace_back(26 + 2 * PixelRadius * x, 39 + 2 * PixelRadius * y);
    return centres;
}

// Takes the size from the picture itself, so the sampler and the picture agree; the last test
// builds samplers directly to break that match.
std::vector<TColor> Sample(const QImage& picture, const std::vector<QPoint>& centres, TImageFit fit)
{
    return TPictureSampler(centres, picture.size(), fit).Sample(picture);
}

} // namespace

TEST(PictureSamplerTest, SmallLayoutsTakeExactlyThePixelsTheyCover)
{
    const QImage square = Picture(2, {A, B, C, D});
    const QImage wide = Picture(4, {A, B, C, D, E, F, G, H});
    const QImage three = Picture(3, {A, B, C, D, E, F, G, H, I});
    struct Case {
        const char* Name;
        QImage Picture;
        std::vector<QPoint> Centres;
        TImageFit Fit;
        std::vector<TColor> Expected;
    };
    // The picture is fitted to the rectangle of the lamps' centres, and a lamp whose centre lies
    // beside it stays off. For 2x2 lamps that rectangle is 26 x 26. A 4x2 picture kept in shape is
    // scaled by min(26 / 4, 26 / 2) = 6.5 to 26 x 13, so it reaches 6.5 above and below the
    // middle, while the lamps sit 13 away. With 4x2 lamps, 78 x 26, a 2x2 picture becomes 26 x 26
    // in the middle, and just the two inner columns touch it.
    const Case cases[] = {
        {"2x2 lamps, 2x2 picture, stretched: a pixel each", square, Grid(2, 2), TImageFit::Stretch,
         {Color(A), Color(B), Color(C), Color(D)}},
        {"2x2 lamps, 2x2 picture, kept: the same", square, Grid(2, 2), TImageFit::KeepAspect,
         {Color(A), Color(B), Color(C), Color(D)}},
        {"2x2 lamps, 4x2 picture, stretched: each lamp averages the two pixels of its half row", wide, Grid(2, 2),
         TImageFit::Stretch, {Mean({A, B}), Mean({C, D}), Mean({E, F}), Mean({G, H})}},
        {"2x2 lamps, 4x2 picture, kept: the picture is a band between the rows, every lamp beside it",
         wide, Grid(2, 2), TImageFit::KeepAspect, {Off, Off, Off, Off}},
        {"4x2 lamps, 2x2 picture, kept: centred, the outer columns off", square, Grid(4, 2), TImageFit::KeepAspect,
         {Off, Color(A), Color(B), Off, Off, Color(C), Color(D), Off}},
        {"4x2 lamps, 2x2 picture, stretched: two lamps a pixel", square, Grid(4, 2), TImageFit::Stretch,
         {Color(A), Color(A), Color(B), Color(B), Color(C), Color(C), Color(D), Color(D)}},
        {"2x3 lamps, 4x2 picture, kept: the middle row takes the halves, the others are off", wide, Grid(2, 3),
         TImageFit::KeepAspect, {Off, Off, Mean({A, B, E, F}), Mean({C, D, G, H}), Off, Off}},
        {"one row of lamps reads the picture's middle row", three, Grid(3, 1), TImageFit::KeepAspect,
         {Color(D), Color(E), Color(F)}},
        {"stretched the same", three, Grid(3, 1), TImageFit::Stretch, {Color(D), Color(E), Color(F)}},
        {"one column reads the middle column", three, Grid(1, 3), TImageFit::Stretch,
         {Color(B), Color(E), Color(H)}},
        {"a single lamp shows the whole picture's average", square, Grid(1, 1), TImageFit::KeepAspect,
         {Mean({A, B, C, D})}},
        {"also of a wide picture, kept", wide, Grid(1, 1), TImageFit::KeepAspect,
         {Mean({A, B, C, D, E, F, G, H})}},
        {"and stretched", wide, Grid(1, 1), TImageFit::Stretch, {Mean({A, B, C, D, E, F, G, H})}},
        {"lamps on one place all show the average", square, {QPoint(5, 5), QPoint(5, 5)}, TImageFit::Stretch,
         {Mean({A, B, C, D}), Mean({A, B, C, D})}},
        {"no lamps, no colours", square, {}, TImageFit::Stretch, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sample(c.Picture, c.Centres, c.Fit), c.Expected) << c.Name;
}

TEST(PictureSamplerTest, ALampsPlaceDependsOnTheLayoutNotOnItsOrderOrOffset)
{
    // Fitting must measure from the lamps' own rectangle, wherever it lies.
    const QImage square = Picture(2, {A, B, C, D});
    // The lamps' rectangle starts at (1026, 2000). The first lamp listed is its bottom right
    // corner and so shows D, the second is the top left one and shows A.
    const std::vector<QPoint> shuffled = {QPoint(1052, 2026), QPoint(1026, 2000), QPoint(1052, 2000),
                                          QPoint(1026, 2026)};
    EXPECT_EQ(Sample(square, shuffled, TImageFit::Stretch),
              (std::vector<TColor>{Color(D), Color(A), Color(B), Color(C)}));
}

TEST(PictureSamplerTest, TransparencyIsComposedOverBlack)
{
    // 51 is a fifth of 255: the composed components come out whole.
    const QImage picture = Picture(2, {qRgba(255, 255, 255, 0), qRgba(255, 0, 0, 255), qRgba(100, 250, 50, 51),
                                       qRgba(200, 100, 50, 51)});
    // Each component is multiplied by alpha / 255: at 51, 100 becomes 20, 250 becomes 50 and 50
    // becomes 10. The fully transparent white pixel has to come out black, so its hidden colour
    // must not leak through.
    const std::vector<TColor> expected = {Off, RGBToColor(255, 0, 0), RGBToColor(20, 50, 10), RGBToColor(40, 20, 10)};
    EXPECT_EQ(Sample(picture, Grid(2, 2), TImageFit::Stretch), expected);
    // Any format: the premultiplied one must not be composed twice.
    EXPECT_EQ(Sample(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), Grid(2, 2), TImageFit::Stretch),
              expected);
    // This format keeps its components in another byte order, so reading its bytes as if they were
    // ARGB32 would swap red and blue.
    EXPECT_EQ(Sample(picture.convertToFormat(QImage::Format_RGBA8888), Grid(2, 2), TImageFit::Stretch), expected);
}

TEST(PictureSamplerTest, FineDetailAveragesInsteadOfAliasing)
{
    // Stripes one pixel wide: a lamp that took a single pixel would show
    // full white or black; covering many, every lamp shows grey.
    QImage stripes(260, 260, QImage::Format_RGB32);
    // The colour alternates along both x and y, so neither taking single rows nor taking single
    // columns would give grey by luck.
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    for (const TImageFit fit : {TImageFit::KeepAspect, TImageFit::Stretch}) {
        for (const TColor colour : Sample(stripes, Grid(4, 4), fit)) {
            // Half black and half white is 127.5. The slack covers circles that hold a few more
            // pixels of one kind than of the other.
            EXPECT_NEAR(int(colour & 0xFF), 128, 3);
            EXPECT_EQ((colour >> 8) & 0xFF, colour & 0xFF);
            EXPECT_EQ((colour >> 16) & 0xFF, colour & 0xFF);
        }
    }
}

TEST(PictureSamplerTest, ALargePictureIsReducedWithoutMovingWhatTheLampsShow)
{
    // Smooth ramps, each component along another direction: a reduction
    // that shifted, transposed or mis-weighted its blocks would show as a
    // wrong level.
    QImage picture(523, 391, QImage::Format_RGB32);
    // 522 and 390 are the last column and row, so red and green run over the full range from 0 to
    // 255. Blue follows x + 2y, whose largest value is 522 + 780.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 522, y * 255 / 390, (x + 2 * y) * 255 / (522 + 780)));
    const std::vector<QPoint> centres = Grid(3, 3);
    for (const TImageFit fit : {TImageFit::KeepAspect, TImageFit::Stretch}) {
        const TPictureSampler sampler(centres, picture.size(), fit);
        // Blocks larger than one pixel mean that the reduction is at work; without it the
        // comparison below would not test it.
        ASSERT_GT(sampler.BlockSize().width(), 1) << "the picture is reduced";
        ASSERT_GT(sampler.BlockSize().height(), 1);
        const std::vector<TColor> colours = sampler.Sample(picture);

        // Every picture pixel whose middle lies in the lamp's circle, as
        // the fit maps it, averaged one by one.
        const double units = fit == TImageFit::Stretch ? 52.0 / picture.width() : std::min(52.0 / 523, 52.0 / 391);
        // These are layout units for each picture pixel. The centres of the 3x3 grid span 52 both
        // ways, so keeping the shape takes the smaller of 52 / 523 and 52 / 391, which is the
        // first. Stretching scales each axis on its own, and the lamp's circle becomes an ellipse
        // on the picture.
        const double unitsY = fit == TImageFit::Stretch ? 52.0 / picture.height() : units;
        for (size_t k = 0; k < centres.size(); ++k) {
            // (52, 65) is the middle of the grid, whose centres run from 26 to 78 and from 39 to
            // 91. It is laid on the middle of the picture. With the shape kept, the top row lands
            // at 195.5 - 26 * 523 / 52 = -66, above the picture, so that row must be dark.
            const double cx = picture.width() / 2.0 + (centres[k].x() - 52) / units;
            const double cy = picture.height() / 2.0 + (centres[k].y() - 65) / unitsY;
            const double rx = PixelRadius / units;
            const double ry = PixelRadius / unitsY;
            // A centre exactly on the edge still counts as on the picture, as for the outer lamps
            // when stretched.
            if (cx < 0 || cx > picture.width() || cy < 0 || cy > picture.height()) {
                EXPECT_EQ(colours[k], Off) << "lamp " << k << " lies beside the picture";
                continue;
            }
            // Only pixels of the picture enter the sum. Where the circle reaches past the edge,
            // the missing part does not darken the average.
            double sums[3] = {0, 0, 0};
            int count = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    // Adding 0.5 gives the middle of the pixel. Dividing by the two radii turns
                    // the ellipse into a circle of radius 1.
                    const double dx = (x + 0.5 - cx) / rx;
                    const double dy = (y + 0.5 - cy) / ry;
                    if (dx * dx + dy * dy > 1)
                        continue;
                    const QRgb p = picture.pixel(x, y);
                    sums[0] += qRed(p);
                    sums[1] += qGreen(p);
                    sums[2] += qBlue(p);
                    ++count;
                }
            // Guards the division below, and shows that the lamp does cover pixels.
            ASSERT_GT(count, 0);
            // Channels 0, 1 and 2 are red, green and blue, from the low byte up. The two levels of
            // slack allow for averaging blocks instead of single pixels.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(double((colours[k] >> (8 * channel)) & 0xFF), sums[channel] / count, 2.0)
                    << "lamp " << k << " channel " << channel << (fit == TImageFit::Stretch ? " stretched" : " kept");
        }
    }
}

TEST(PictureSamplerTest, APictureOfAnotherSizeOrNoneGivesDarkLamps)
{
    // The sampler is prepared for 2x2 and is then given a 4x2 picture. The result still has one
    // colour for each lamp, so a caller can index it by lamp.
    const TPictureSampler sampler(Grid(2, 2), QSize(2, 2), TImageFit::Stretch);
    EXPECT_EQ(sampler.Sample(Picture(4, {A, B, C, D, E, F, G, H})), std::vector<TColor>(4, Off));
    // A size of zero has nothing to scale by, and a null image has no pixels to read; both must
    // end in dark lamps as well.
    EXPECT_EQ(TPictureSampler(Grid(2, 2), QSize(0, 0), TImageFit::Stretch).Sample(QImage()),
              std::vector<TColor>(4, Off));
}
