#include "project/error.h"
#include "project/imageimport.h"
#include "project/project.h"
#include "support/gifbytes.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>

namespace {

TColor Color(QRgb rgb)
{
    return RGBToColor(quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)));
}

// Two lamps side by side, a lamp's diameter apart.
const std::vector<QPoint> Pair = {QPoint(26, 26), QPoint(52, 26)};

// A picture of two pixels, one for each lamp of the pair.
QImage TwoPixels(QRgb left, QRgb right)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, left);
    image.setPixel(1, 0, right);
    return image;
}

class ImageImportTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString Write(const QString& name, const QByteArray& data) const { return WriteTestFile(Path(name), data); }
    static QByteArray Bytes(const QImage& image, const char* format)
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format));
        return data;
    }
    QString WritePng(const QString& name, const QImage& image) const
    {
        EXPECT_TRUE(image.save(Path(name), "PNG"));
        return Path(name);
    }
    // The message an import of the file raises, opening or reading; empty
    // when it goes through.
    static QString ImportError(const QString& path)
    {
        try {
            TImageImport import(path);
            import.ReadPictures(Pair, TImageFit::Stretch);
        } catch (const EError& error) {
            return error.Message();
        }
        return {};
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(ImageImportTest, DelaysBecomeFrameTimesOfTenMillisecondSteps)
{
    const std::pair<int, int> cases[] = {{7, 1},    {14, 1},   {15, 2},  {3000, 255}, {0, 0},   {4, 0},
                                         {5, 1},    {2549, 255}, {2545, 255}, {2544, 254}, {-10, 0}, {INT_MAX, 255}};
    for (const auto& [ms, steps] : cases)
        EXPECT_EQ(TImageImport::FrameTime(ms), steps) << ms << " ms";
}

TEST_F(ImageImportTest, AStillPictureGivesOnePictureOfColours)
{
    const QString path = WritePng(QStringLiteral("still.png"), TwoPixels(qRgb(10, 20, 30), qRgb(200, 150, 100)));
    TImageImport import(path);
    EXPECT_EQ(import.PictureCount(), 1);
    EXPECT_FALSE(import.Animated());
    EXPECT_EQ(import.Size(), QSize(2, 1));
    const std::vector<TImportedPicture> pictures = import.ReadPictures(Pair, TImageFit::Stretch);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Colors, (std::vector<TColor>{RGBToColor(10, 20, 30), RGBToColor(200, 150, 100)}));
}

TEST_F(ImageImportTest, FormatsAreRecognisedByContentNotByName)
{
    // A JPEG saved under a PNG's name; a lossy picture of one colour keeps
    // that colour within a few levels.
    QImage plain(16, 16, QImage::Format_RGB32);
    plain.fill(qRgb(40, 160, 220));
    ASSERT_TRUE(plain.save(Path(QStringLiteral("photo.png")), "JPEG", 100));
    TImageImport import(Path(QStringLiteral("photo.png")));
    const std::vector<TImportedPicture> pictures = import.ReadPictures(Pair, TImageFit::KeepAspect);
    ASSERT_EQ(pictures.size(), 1u);
    for (const TColor colour : pictures[0].Colors) {
        EXPECT_NEAR(int(colour & 0xFF), 40, 3);
        EXPECT_NEAR(int((colour >> 8) & 0xFF), 160, 3);
        EXPECT_NEAR(int((colour >> 16) & 0xFF), 220, 3);
    }
}

TEST_F(ImageImportTest, AnAnimatedGifGivesEveryPictureWithItsOwnDelay)
{
    // Qt's GIF reader reports the next picture's delay once asked whether
    // it can read on: every delay differs, so a shifted one shows.
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    std::vector<TGifPicture> gif;
    const int delays[] = {7, 150, 33, 2};
    for (int i = 0; i < 4; ++i)
        gif.push_back({TwoPixels(colours[i], colours[3 - i]), delays[i]});
    TImageImport import(Write(QStringLiteral("anim.gif"), GifBytes(QSize(2, 1), gif)));
    EXPECT_EQ(import.PictureCount(), 4);
    EXPECT_TRUE(import.Animated());
    const std::vector<TImportedPicture> pictures = import.ReadPictures(Pair, TImageFit::Stretch);
    ASSERT_EQ(pictures.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pictures[size_t(i)].DelayMs, delays[i] * 10) << "picture " << i;
        EXPECT_EQ(pictures[size_t(i)].Colors, (std::vector<TColor>{Color(colours[i]), Color(colours[3 - i])}))
            << "picture " << i;
    }
}

TEST_F(ImageImportTest, AGifOfOnePictureIsStill)
{
    TImageImport import(Write(QStringLiteral("one.gif"), GifBytes(QSize(2, 1), {{TwoPixels(qRgb(1, 2, 3), 0), 50}})));
    EXPECT_FALSE(import.Animated());
    const std::vector<TImportedPicture> pictures = import.ReadPictures(Pair, TImageFit::Stretch);
    ASSERT_EQ(pictures.size(), 1u);
    // The transparent pixel is an off lamp.
    EXPECT_EQ(pictures[0].Colors, (std::vector<TColor>{RGBToColor(1, 2, 3), RGBToColor(0, 0, 0)}));
}

TEST_F(ImageImportTest, UnreadableFilesRaiseTheirReason)
{
    QImage ramp(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.setPixel(x, y, qRgb(x * 4, y * 4, x ^ y));
    const QByteArray png = Bytes(ramp, "PNG");
    QByteArray damaged = png;
    for (qsizetype i = damaged.indexOf("IDAT") + 20; i < damaged.indexOf("IDAT") + 60; ++i)
        damaged[i] = char(damaged[i] ^ 0x5A);

    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("folder.png")));
    const auto unable = [](const QString& path, const QString& reason) {
        return QStringLiteral("Unable to import picture \"%1\": %2").arg(path, reason);
    };
    const QString missing = Path(QStringLiteral("missing.png"));
    const QString folder = Path(QStringLiteral("folder.png"));
    const QString empty = Write(QStringLiteral("empty.png"), {});
    const QString garbage = Write(QStringLiteral("garbage.png"), "this is no picture at all\n");
    const QString broken = Write(QStringLiteral("broken.png"), damaged);
    const QString cut = Write(QStringLiteral("cut.png"), png.left(png.size() / 2));
    const QString noPicture = Write(QStringLiteral("none.gif"), GifBytes(QSize(4, 4), {}));
    // Eight hundred bytes that claim a screen of 4 G pixels must not make
    // the reader try to hold it; the screen counts, not the picture on it.
    const QString huge =
        Write(QStringLiteral("huge.gif"), GifBytes(QSize(65535, 65535), {{Plain(QSize(1, 1), qRgb(1, 1, 1)), 10}}));
    const std::pair<QString, QString> cases[] = {
        {missing, QStringLiteral("Unable to open file \"%1\"").arg(missing)},
        {folder, QStringLiteral("Unable to open file \"%1\": not a regular file").arg(folder)},
        {empty, unable(empty, QStringLiteral("the file is empty"))},
        {garbage, unable(garbage, QStringLiteral("it is no picture in a format the program reads (%1)")
                                      .arg(TImageImport::FormatList()))},
        {broken, unable(broken, QStringLiteral("the picture's data cannot be decoded"))},
        {cut, unable(cut, QStringLiteral("the picture's data cannot be decoded"))},
        {noPicture, unable(noPicture, QStringLiteral("the file holds no picture that can be read"))},
        {huge, unable(huge, QStringLiteral("its 65535 x 65535 pixels are more than a picture may have (33554432)"))},
    };
    for (const auto& [path, message] : cases)
        EXPECT_EQ(ImportError(path), message);
}

TEST_F(ImageImportTest, AnAnimationsSizeIsItsScreensNotItsFirstPictures)
{
    // Optimised GIFs draw later pictures on parts of the screen only; the
    // first may be small as well.
    QByteArray gif = GifBytes(QSize(2, 1), {{Plain(QSize(1, 1), qRgb(255, 0, 0)), 10}});
    TImageImport import(Write(QStringLiteral("small.gif"), gif.replace(6, 4, QByteArray("\x02\x00\x01\x00", 4))));
    EXPECT_EQ(import.Size(), QSize(2, 1));
    const std::vector<TImportedPicture> pictures = import.ReadPictures(Pair, TImageFit::Stretch);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Colors[0], RGBToColor(255, 0, 0));
}

TEST_F(ImageImportTest, AnOversizedPhotoIsDecodedSmaller)
{
    // Grey keeps the picture in memory small: a byte a pixel.
    QImage photo(6000, 6000, QImage::Format_Grayscale8);
    photo.fill(qRgb(90, 90, 90));
    const QString path = Write(QStringLiteral("photo.jpg"), Bytes(photo, "JPEG"));
    TImageImport import(path);
    EXPECT_EQ(import.Size(), QSize(6000, 6000));
    const std::vector<TImportedPicture> pictures = import.ReadPictures(Pair, TImageFit::Stretch);
    ASSERT_EQ(pictures.size(), 1u);
    for (const TColor colour : pictures[0].Colors)
        EXPECT_NEAR(int(colour & 0xFF), 90, 2);
}

TEST_F(ImageImportTest, AnImportMakesNoMoreFramesAndEntriesThanItMay)
{
    std::vector<TGifPicture> three(3, {Plain(QSize(1, 1), qRgb(9, 9, 9)), 10});
    const QString path = Write(QStringLiteral("three.gif"), GifBytes(QSize(1, 1), three));
    TImageImport import(path);
    const qint64 most = TImageImport::MaxFrameEntries / 3;
    EXPECT_NO_THROW(import.CheckLimits(most));
    try {
        import.CheckLimits(most + 1);
        ADD_FAILURE() << "one pixel more fits";
    } catch (const EError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Unable to import picture \"%1\": 3 frames of %2 pixels are more than the 8388608 "
                                 "frame entries an import may make")
                      .arg(path)
                      .arg(most + 1));
    }

    // Counted before a single picture is decoded.
    std::vector<TGifPicture> many(size_t(TImageImport::MaxFrames) + 1, {Plain(QSize(1, 1), qRgb(9, 9, 9)), 10});
    const QString manyPath = Write(QStringLiteral("many.gif"), GifBytes(QSize(1, 1), many));
    EXPECT_EQ(ImportError(manyPath),
              QStringLiteral("Unable to import picture \"%1\": its 10001 pictures are more than the 10000 frames an "
                             "import may make")
                  .arg(manyPath));
}

namespace {

// A project of two lamps in a row and a frame whose brightness and fade
// differ from lamp to lamp and from the template's.
class ImageFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FHost.Values.Duration = 42;
        FProject.AddPixel(26, 26)->StoreColor(1, 1, 1, 90, 3);
        FProject.AddPixel(52, 26)->StoreColor(2, 2, 2, 80, -4);
        FProject.AddPixel(78, 26)->StoreColor(3, 3, 3, 0, 5);
        FFrame = FProject.AddFrame();
        FFrame->SetTime(17);
        FFrame->Pixels()[0] = Entry(5, 6, 7, 255, 10);
        FFrame->Pixels()[1] = Entry(8, 9, 10, 0, -20);
    }
    TFramePixel Entry(quint8 r, quint8 g, quint8 b, quint8 bright, qint8 fade)
    {
        TPixel pixel(&FProject);
        pixel.StoreColor(r, g, b, bright, fade);
        pixel.StoreId(77);
        return TFramePixel::Of(pixel);
    }
    struct TLook {
        TColor Color;
        int Bright;
        int Fade;
        int Id;
        bool operator==(const TLook&) const = default;
    };
    static std::vector<TLook> Looks(const TFrame& frame)
    {
        std::vector<TLook> looks;
        for (const TFramePixel& e : frame.Pixels())
            looks.push_back({e.PlainColor(), e.Bright(), e.Fade(), e.Id()});
        return looks;
    }

    TTestHost FHost;
    TProject FProject{FHost};
    TFrame* FFrame = nullptr;
    const TColor Red = RGBToColor(255, 0, 0);
    const TColor Blue = RGBToColor(0, 0, 255);
};

} // namespace

TEST_F(ImageFramesTest, IntoAFrameOnlyTheColoursChange)
{
    FFrame->Pixels().pop_back();
    const auto frames = TImageImport::MakeFrames(FProject, {{{Red, Blue}, 900}}, FFrame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->Time(), 17) << "the frame's own time, not the picture's";
    EXPECT_EQ(Looks(*frames[0]), (std::vector<TLook>{{Red, 255, 10, 77}, {Blue, 0, -20, 77}}))
        << "the frame's brightness stays, dark lamps too: the user set them in this frame";
    EXPECT_EQ(Looks(*FFrame)[0].Color, RGBToColor(5, 6, 7)) << "a copy: the frame itself is the step's to replace";
}

TEST_F(ImageFramesTest, NewFramesStartAsTheProjectMakesThem)
{
    const std::vector<TImportedPicture> still = {{{Red, Blue, Red}, 900}};
    const auto frames = TImageImport::MakeFrames(FProject, still, nullptr);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->Time(), 42) << "a still picture takes a new frame's time";
    const std::vector<TLook> template_ = Looks(*FProject.NewFrame());
    EXPECT_EQ(Looks(*frames[0]), (std::vector<TLook>{{Red, 90, 3, template_[0].Id},
                                                     {Blue, 80, -4, template_[1].Id},
                                                     {Red, 255, 5, template_[2].Id}}))
        << "a lamp the design leaves dark lights fully, or the picture would not show";

    const std::vector<TImportedPicture> animation = {{{Red, Red, Red}, 70}, {{Blue, Blue, Blue}, 3000},
                                                     {{Blue, Red, Red}, 0}};
    const auto animated = TImageImport::MakeFrames(FProject, animation, nullptr);
    ASSERT_EQ(animated.size(), 3u);
    const int times[] = {7, 255, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(animated[i]->Time(), times[i]) << i;
        EXPECT_EQ(animated[i]->Pixels()[0].PlainColor(), animation[i].Colors[0]) << i;
        EXPECT_EQ(animated[i]->Pixels()[1].Bright(), 80) << i;
    }
}

TEST_F(ImageImportTest, TheReadingReportsEachPictureAndStopsWhenTold)
{
    std::vector<TGifPicture> gif;
    for (int i = 0; i < 5; ++i)
        gif.push_back({TwoPixels(qRgb(10 * i, 0, 0), qRgb(0, 10 * i, 0)), 10 + i});
    const QString path = Write(QStringLiteral("five.gif"), GifBytes(QSize(2, 1), gif));
    for (const int stopAfter : {2, 5}) {
        TImageImport import(path);
        std::vector<std::pair<int, int>> heard;
        const std::vector<TImportedPicture> pictures =
            import.ReadPictures(Pair, TImageFit::Stretch, [&heard, stopAfter](int read, int count) {
                heard.emplace_back(read, count);
                return read < stopAfter;
            });
        std::vector<std::pair<int, int>> expected;
        for (int read = 1; read <= stopAfter; ++read)
            expected.emplace_back(read, 5);
        EXPECT_EQ(heard, expected) << stopAfter;
        ASSERT_EQ(pictures.size(), size_t(stopAfter));
        EXPECT_EQ(pictures.back().DelayMs, (10 + stopAfter - 1) * 10);
    }
}
