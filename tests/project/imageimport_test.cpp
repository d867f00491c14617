/*
 * Checks TImageImport from the file on disk to finished frames: the constructor opens a file,
 * ReadPictures gives one colour for each lamp and picture, and MakeFrames turns those pictures
 * into frames of a project. The first fixture writes picture files into a temporary folder and
 * collects the message of a refused import; the second holds a project whose looks tell apart what
 * came from the template, the frame and the picture. Many files are cut, patched or assembled byte
 * by byte, so that each reaches one particular check. Exact colours are expected from lossless
 * pixels, near ones from JPEG and drawn shapes.
 */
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
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <climits>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QRgb has red in its third byte, TColor in its lowest, so the channels are taken apart and put
// together anew. Alpha is dropped.
TColor Color(QRgb rgb)
{
    return RGBToColor(quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)));
}

// Two lamps side by side, a lamp's diameter apart.
const std::vector<QPoint> Pair = {QPoint(26, 26), QPoint(52, 26)};

// A picture of two pixels, one for each lamp of the pair.
QImage TwoPixels(QRgb left, QRgb right)
{
    // The format has alpha, so a pixel given as 0 is transparent and not merely black.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, left);
    image.setPixel(1, 0, right);
    return image;
}

// Each test gets a folder of its own, which QTemporaryDir removes with its files at the end.
class ImageImportTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString Write(const QString& name, const QByteArray& data) const { return WriteTestFile(Path(name), data); }
    // Encodes in memory, so that a test can cut or change the bytes before they become a file.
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
        // Constructing and reading stand in one try, as either may refuse the file. Only EError is
        // turned into text; another exception fails the test.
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
    // Times round to the nearest step with halves going up, then stay within 0 to 255: 14 gives 1,
    // 15 gives 2, 2544 gives 254 and 2545 gives 255. INT_MAX shows that adding 5 for the rounding
    // must not overflow.
    const std::pair<int, int> cases[] = {{7, 1},    {14, 1},   {15, 2},  {3000, 255}, {0, 0},   {4, 0},
                                         {5, 1},    {2549, 255}, {2545, 255}, {2544, 254}, {-10, 0}, {INT_MAX, 255}};
    for (const auto& [ms, steps] : cases)
        EXPECT_EQ(TImageImport::FrameTime(ms), steps) << ms << " ms";
}

TEST_F(ImageImportTest, AStillPictureGivesOnePictureOfColours)
{
    // PNG loses nothing and each lamp falls on a pixel of its own, so the colours must match
    // exactly.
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
    // GIF counts delays in hundredths of a second: 7 must come back as 70 ms and 150 as 1500 ms.
    // The right pixels run through the colours backwards, so swapped sides or pictures show too.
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
    // A ramp of changing colours keeps the packed data long enough to be damaged and cut in its
    // middle.
    QImage ramp(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.setPixel(x, y, qRgb(x * 4, y * 4, x ^ y));
    const QByteArray png = Bytes(ramp, "PNG");
    // Forty bytes inside the picture data are changed, starting well after the chunk's name. The
    // chunk's length and name stay intact, so the fault comes to light in decoding, not in the
    // walk over the chunks.
    QByteArray damaged = png;
    for (qsizetype i = damaged.indexOf("IDAT") + 20; i < damaged.indexOf("IDAT") + 60; ++i)
        damaged[i] = char(damaged[i] ^ 0x5A);

    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("folder.png")));
    // Both texts go into one arg call, which fills the places in a single pass; a percent sign in
    // the path or the reason is not taken for another place.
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
    // For the cut PNG the claim is read from the four bytes before the chunk's name. What is left
    // counts from behind the name and leaves out four bytes for the checksum, hence the 8 taken
    // off.
    const std::pair<QString, QString> cases[] = {
        {missing, QStringLiteral("Unable to open file \"%1\"").arg(missing)},
        {folder, QStringLiteral("Unable to open file \"%1\": not a regular file").arg(folder)},
        {empty, unable(empty, QStringLiteral("the file is empty"))},
        {garbage, unable(garbage, QStringLiteral("it is no picture in a format the program reads (%1)")
                                      .arg(TImageImport::FormatList()))},
        {broken, unable(broken, QStringLiteral("the picture's data cannot be decoded"))},
        {cut, unable(cut, QStringLiteral("the file is incomplete: its \"IDAT\" chunk claims %1 bytes, %2 are left")
                              .arg(qFromBigEndian<quint32>(png.constData() + png.indexOf("IDAT") - 4))
                              .arg(png.size() / 2 - png.indexOf("IDAT") - 8))},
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
    // Bytes 6 to 9 of a GIF are the screen's width and height, low byte first: 2 and 1. The
    // explicit length of 4 keeps the zero bytes, at which a plain string would end.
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
    // The division rounds down to 2796202: three frames of it make 8388606 entries, and one pixel
    // more makes 8388609, just past 8388608.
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

// A zlib stream of the data, or with gzip a gzip file's bytes.
QByteArray Deflate(const QByteArray& data, bool gzip)
{
    // The zeroed stream leaves the allocator fields null, which makes zlib use its own.
    z_stream stream{};
    // Window bits of 15 give a zlib wrapper; adding 16 asks for a gzip header and trailer instead.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound is asked after the init because it depends on the chosen settings. With that
    // much room a single Z_FINISH call completes the stream, and the buffer is then shortened to
    // what was written.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The length is passed apart from the body, so that a chunk can claim more than it carries. The
// checksum covers the name and the body but not the length, so it stays right even for a false
// claim.
QByteArray PngChunk(const char* type, const QByteArray& body, quint32 length)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(length, chunk.data());
    chunk += QByteArray(type, 4) + body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4))),
                          crc.data());
    return chunk + crc;
}

// The honest form, whose claim is the body's true size.
QByteArray PngChunk(const char* type, const QByteArray& body)
{
    return PngChunk(type, body, quint32(body.size()));
}

// A PNG laid out by hand, of rows each made by the callback, streamed
// through zlib so that a huge picture never sits in memory unpacked.
template <typename TRow>
QByteArray HandMadePng(int width, int height, int bitDepth, int colourType, int bytesPerPixel, TRow row)
{
    // The fields after the colour type stay zero, which in PNG means the standard compression and
    // filtering and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = char(colourType);
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 6), Z_OK);
    QByteArray packed;
    // Each row starts with its filter byte, left at 0 for no filter; the callback gets the address
    // behind it. The buffer is reused, so a callback that writes nothing yields rows of zeros.
    QByteArray line(1 + qsizetype(width) * bytesPerPixel, '\0');
    char out[64 * 1024];
    // One pass more than there are rows: the last feeds no input and only finishes the stream.
    for (int y = 0; y <= height; ++y) {
        if (y < height)
            row(y, line.data() + 1);
        stream.next_in = reinterpret_cast<Bytef*>(line.data());
        stream.avail_in = y < height ? uInt(line.size()) : 0;
        int result = Z_OK;
        // A full output buffer means that more may be waiting, so deflate is called again. The
        // last pass goes on until the stream reports its end, or its final bytes would be missing.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            result = deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
            packed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0 || (y == height && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", packed) +
           PngChunk("IEND", {});
}

// Drawn shapes are smoothed at their edges, where a lamp may read.
void ExpectNear(const std::vector<TColor>& colours, const std::vector<QRgb>& expected)
{
    // This ends only the helper, which is enough to keep the loop from reading past a shorter
    // vector; the calling test goes on.
    ASSERT_EQ(colours.size(), expected.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        EXPECT_NEAR(int(colours[i] & 0xFF), qRed(expected[i]), 8) << "lamp " << i;
        EXPECT_NEAR(int((colours[i] >> 8) & 0xFF), qGreen(expected[i]), 8) << "lamp " << i;
        EXPECT_NEAR(int((colours[i] >> 16) & 0xFF), qBlue(expected[i]), 8) << "lamp " << i;
    }
}

// The drawing is 40 by 20, so stretched over the pair each lamp reads one half of 20 by 20. The
// prologue goes before the root element, where a document type with entities has to stand.
QString Svg(const QString& body, const QString& prologue = {})
{
    return prologue + QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" height=\"20\">") +
           body + QStringLiteral("</svg>");
}

} // namespace

TEST_F(ImageImportTest, AnSvgReadsNothingButItsOwnFile)
{
    // Another picture on the disk, in a colour the SVG draws nowhere.
    const QString other = WritePng(QStringLiteral("other.png"), Plain(QSize(4, 4), qRgb(0, 255, 0)));
    const QString otherUrl = QUrl::fromLocalFile(other).toString();
    const QString fifo = Path(QStringLiteral("fifo.png"));
    // Opening a FIFO for reading waits until somebody opens it for writing, so an import that
    // followed the reference would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString refers = QStringLiteral("it refers to \"%1\"; a picture is read from its own file only");
    const QString image = QStringLiteral("<image x=\"0\" y=\"0\" width=\"40\" height=\"20\" %1=\"%2\"/>");
    // Target is the reference as the message must quote it. For the entity that is the expanded
    // path, which shows that the check sees what the parser makes of the text. The file named by
    // the use element was never written, and the reference alone is enough to refuse.
    const struct {
        const char* Name;
        QString Text;
        QString Target;
    } cases[] = {
        {"path.svg", Svg(image.arg("xlink:href", other)), other},
        {"url.svg", Svg(image.arg("xlink:href", otherUrl)), otherUrl},
        {"plain-href.svg", Svg(image.arg("href", other)), other},
        {"relative.svg", Svg(image.arg("xlink:href", "other.png")), "other.png"},
        {"fifo.svg", Svg(image.arg("xlink:href", fifo)), fifo},
        {"entity.svg",
         Svg(image.arg("xlink:href", "&where;"),
             QStringLiteral("<!DOCTYPE svg [<!ENTITY where \"%1\">]>").arg(other)),
         other},
        {"use.svg", Svg(QStringLiteral("<use xlink:href=\"other.svg#shape\"/>")), "other.svg#shape"},
    };
    // Without the check the FIFO's reference blocks for ever: a writer
    // that comes late turns a hang into a failure.
    std::atomic<bool> done = false;
    // Waits for up to ten seconds, or until the cases are done. Opened without blocking, the FIFO
    // gives an error when nobody reads, so the thread cannot hang itself; a waiting reader is let
    // go and finds the end of the file.
    std::thread unblock([&fifo, &done] {
        for (int wait = 0; wait < 100 && !done; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    for (const auto& c : cases) {
        const QString path = Write(QString::fromLatin1(c.Name), c.Text.toUtf8());
        // Expectations and not assertions between start and join: returning early would destroy a
        // thread that is still joinable, which ends the whole program.
        EXPECT_EQ(ImportError(path),
                  QStringLiteral("Unable to import picture \"%1\": %2").arg(path, refers.arg(c.Target)))
            << c.Name;
    }
    done = true;
    unblock.join();

    // What the document carries itself is drawn: a shape it names, and a
    // picture as data.
    const QByteArray red = Bytes(Plain(QSize(4, 4), qRgb(255, 0, 0)), "PNG");
    // The left half is the named blue rectangle, the right half the red picture. The replacements
    // move the shared image template to x = 20 and halve its width; they work before Svg adds the
    // root, whose own width of 40 stays.
    const QString own = Write(
        QStringLiteral("own.svg"),
        Svg(QStringLiteral("<defs><rect id=\"r\" width=\"20\" height=\"20\" fill=\"#0000ff\"/></defs>"
                           "<use xlink:href=\"#r\"/>") +
            image.arg("xlink:href", "data:image/png;base64," + QString::fromLatin1(red.toBase64()))
                .replace("x=\"0\"", "x=\"20\"")
                .replace("width=\"40\"", "width=\"20\""))
            .toUtf8());
    TImageImport import(own);
    const std::vector<TImportedPicture> pictures = import.ReadPictures(Pair, TImageFit::Stretch);
    ASSERT_EQ(pictures.size(), 1u);
    ExpectNear(pictures[0].Colors, {qRgb(0, 0, 255), qRgb(255, 0, 0)});
}

TEST_F(ImageImportTest, PackedSvgIsUnpackedWithinItsBound)
{
    const QString drawing =
        Svg(QStringLiteral("<rect width=\"20\" height=\"20\" fill=\"#ff0000\"/>"
                           "<rect x=\"20\" width=\"20\" height=\"20\" fill=\"#0000ff\"/>"));
    // Checks first that a packed drawing works at all, so that the refusals below cannot come from
    // packing as such.
    TImageImport packed(Write(QStringLiteral("small.svgz"), Deflate(drawing.toUtf8(), true)));
    const std::vector<TImportedPicture> pictures = packed.ReadPictures(Pair, TImageFit::Stretch);
    ASSERT_EQ(pictures.size(), 1u);
    ExpectNear(pictures[0].Colors, {qRgb(255, 0, 0), qRgb(0, 0, 255)});

    // Spaces pack a thousand to one: 64 MB in 64 KB. The whole drawing
    // would go through Qt's own reader.
    QByteArray spaces = drawing.toUtf8();
    // The spaces stand between the root's tag and the first shape, where XML allows them:
    // unpacked, the drawing would still be valid, and only its size speaks against it.
    spaces.insert(spaces.indexOf("<rect"), QByteArray(64 * 1024 * 1024, ' '));
    const QString bomb = Write(QStringLiteral("bomb.svgz"), Deflate(spaces, true));
    EXPECT_EQ(ImportError(bomb), QStringLiteral("Unable to import picture \"%1\": it unpacks to more than the "
                                                "16777216 bytes a packed picture may have")
                                     .arg(bomb));
    QByteArray cut = Deflate(drawing.toUtf8(), true);
    // A gzip file ends in eight bytes of checksum and length, so dropping twenty also takes the
    // end of the packed data.
    cut.chop(20);
    const QString damaged = Write(QStringLiteral("cut.svgz"), cut);
    EXPECT_EQ(ImportError(damaged), QStringLiteral("Unable to import picture \"%1\": its packed data is damaged")
                                        .arg(damaged));
}

TEST_F(ImageImportTest, PngSideChunksAreBoundedBeforeTheDecoderSeesThem)
{
    const QByteArray png = Bytes(TwoPixels(qRgb(10, 20, 30), qRgb(200, 150, 100)), "PNG");
    // The chunk's length stands four bytes before its name, so this is where the end chunk begins.
    // Extra chunks are put in there, behind the picture data.
    const qsizetype end = png.indexOf("IEND") - 4;
    const auto withChunk = [&](const QByteArray& chunk) { return png.left(end) + chunk + png.mid(end); };
    // 32 MB of one letter pack down to a small chunk but unpack to four times the bound of
    // 8388608.
    const QByteArray aLot(32 * 1024 * 1024, 'a');
    // Such a chunk is a keyword with its closing zero, a zero for the compression method, and then
    // a zlib stream.
    const QByteArray packedText = "Comment" + QByteArray(1, '\0') + QByteArray(1, '\0') + Deflate(aLot, false);
    // The international form has more before its text: a flag of 1 for packed, the method, a
    // language and a translated keyword, here empty, each of the two closed by a zero.
    const QByteArray packedIntl = "Comment" + QByteArray(1, '\0') + QByteArray("\x01\x00", 2) + "en" +
                                  QByteArray(1, '\0') + QByteArray(1, '\0') + Deflate(aLot, false);
    const QString side = QStringLiteral("\"%1\" chunk unpacks to more than the 8388608 bytes a picture's side "
                                        "data may take");
    // The first file is cut within its checksum as well, but the size of the claim is what must be
    // reported. A claim of 4000 is within the bound, so there the missing bytes count: 10 of body,
    // 4 of checksum and 12 of end chunk follow, less 4 for a checksum, which leaves 22.
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Reason;
    } cases[] = {
        // A 75-byte file whose text chunk claims 1.9 GB, after the picture
        // and with no end chunk: libpng allocates the whole claim first.
        {"claims.png", png.left(end) + PngChunk("tEXt", "Comment" + QByteArray(1, '\0') + "hi", 1900000000u).left(21),
         QStringLiteral("its \"tEXt\" chunk of 1900000000 bytes is more than a picture's side data may take "
                        "(8388608)")},
        {"ztxt.png", withChunk(PngChunk("zTXt", packedText)), QStringLiteral("its ") + side.arg("zTXt")},
        {"itxt.png", withChunk(PngChunk("iTXt", packedIntl)), QStringLiteral("its ") + side.arg("iTXt")},
        {"short.png", withChunk(PngChunk("tEXt", "Comment" + QByteArray(1, '\0') + "hi", 4000u)),
         QStringLiteral("the file is incomplete: its \"tEXt\" chunk claims 4000 bytes, 22 are left")},
    };
    for (const auto& c : cases) {
        const QString path = Write(QString::fromLatin1(c.Name), c.Bytes);
        EXPECT_EQ(ImportError(path), QStringLiteral("Unable to import picture \"%1\": %2").arg(path, c.Reason))
            << c.Name;
    }
    // Qt's SVG reader hands a picture it carries as data to the same
    // decoder.
    const QString carried = Write(
        QStringLiteral("carries.svg"),
        Svg(QStringLiteral("<image width=\"40\" height=\"20\" xlink:href=\"data:image/png;base64,%1\"/>")
                .arg(QString::fromLatin1(cases[0].Bytes.toBase64())))
            .toUtf8());
    EXPECT_EQ(ImportError(carried), QStringLiteral("Unable to import picture \"%1\": the picture it carries: %2")
                                        .arg(carried, cases[0].Reason));

    // Text of a sound size, packed or not, is no reason to refuse.
    const QByteArray note = "Comment" + QByteArray(1, '\0') + QByteArray(1, '\0') + Deflate("a note", false);
    TImageImport import(Write(QStringLiteral("note.png"), withChunk(PngChunk("zTXt", note) +
                                                                  PngChunk("tEXt", "Title" + QByteArray(1, '\0') + "x"))));
    const std::vector<TImportedPicture> pictures = import.ReadPictures(Pair, TImageFit::Stretch);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Colors, (std::vector<TColor>{RGBToColor(10, 20, 30), RGBToColor(200, 150, 100)}));
}

TEST_F(ImageImportTest, APictureCutShortIsRefusedAsIncomplete)
{
    // Twelve by eight pixels of 24 bits: 138 bytes of header, 288 of rows.
    QImage colours(12, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            colours.setPixel(x, y, qRgb(x * 20, y * 30, 200));
    // Converted to 24 bits, so that a row takes 12 * 3 = 36 bytes, with no padding needed to reach
    // a multiple of four.
    const QByteArray bmp = Bytes(colours.convertToFormat(QImage::Format_RGB888), "BMP");
    const QByteArray jpeg = Bytes(colours, "JPEG");
    std::vector<TGifPicture> three;
    for (const QRgb colour : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)})
        three.push_back({Plain(QSize(12, 8), colour), 10});
    // Two GIFs, since a cut within the only picture and one after whole pictures are reported in
    // different words.
    const QByteArray gif = GifBytes(QSize(12, 8), three);
    const QByteArray still = GifBytes(QSize(12, 8), {three[0]});
    // The third picture's data starts after the second's end.
    const qsizetype third = gif.indexOf(QByteArray("\x2C", 1), gif.indexOf(QByteArray("\x2C", 1), gif.indexOf(
                                                                               QByteArray("\x2C", 1)) + 1) + 1);
    ASSERT_GT(third, 0);
    // Each cut falls into another part: 150 bytes of BMP keep 12 bytes of rows, 100 bytes of JPEG
    // end among the tables, and four bytes off its end take the end marker and some data. In the
    // animation, 14 bytes behind the mark is past the ten-byte descriptor, so the third picture
    // has begun but is not whole.
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Reason;
    } cases[] = {
        {"cut.bmp", bmp.left(150), QStringLiteral("it holds 150 of the %1 bytes its picture needs").arg(bmp.size())},
        {"header.bmp", bmp.left(20), QStringLiteral("it ends within its header")},
        {"cut.jpg", jpeg.left(jpeg.size() - 4), QStringLiteral("its picture data ends before the picture does")},
        {"tables.jpg", jpeg.left(100), QStringLiteral("it ends before its picture data")},
        {"cut.gif", still.left(still.size() - 6), QStringLiteral("it ends within its first picture")},
        {"cutanim.gif", gif.left(third + 14), QStringLiteral("it ends after 2 whole pictures, within the next")},
    };
    for (const auto& c : cases) {
        const QString path = Write(QString::fromLatin1(c.Name), c.Bytes);
        EXPECT_EQ(ImportError(path),
                  QStringLiteral("Unable to import picture \"%1\": the file is incomplete: %2").arg(path, c.Reason))
            << c.Name;
    }

    // Whole pictures go through: a GIF that lacks only its closing byte,
    // and a JPEG followed by bytes of no meaning.
    const struct {
        const char* Name;
        QByteArray Bytes;
        size_t Pictures;
    } whole[] = {
        {"whole.bmp", bmp, 1},
        {"notrailer.gif", gif.left(gif.size() - 1), 3},
        {"trailing.jpg", jpeg + QByteArray(100, '\0'), 1},
    };
    for (const auto& w : whole) {
        TImageImport import(Write(QString::fromLatin1(w.Name), w.Bytes));
        EXPECT_EQ(import.ReadPictures(Pair, TImageFit::Stretch).size(), w.Pictures) << w.Name;
    }
}

TEST_F(ImageImportTest, SixteenBitPicturesTooLargeForTheirDepthSaySo)
{
    // 25 M pixels fit four bytes a pixel, not the eight Qt keeps 16-bit
    // colour in.
    const QByteArray large = HandMadePng(5000, 5000, 16, 2, 6, [](int, char*) {});
    const QString path = Write(QStringLiteral("deep.png"), large);
    EXPECT_EQ(ImportError(path), QStringLiteral("Unable to import picture \"%1\": its 5000 x 5000 pixels are too many "
                                                "for 16-bit colour: a picture of 16 bits a channel may have 16777216 "
                                                "pixels")
                                     .arg(path));

    // A smaller one is read, its colours taken from the high bytes.
    const QByteArray small = HandMadePng(2, 1, 16, 2, 6, [](int, char* row) {
        // Samples are stored high byte first: 0x0A 0xFF is a red of 10 and a fraction. The low
        // bytes are far from the high ones, so a reader that took the wrong half would show.
        const char pixels[] = "\x0A\xFF\x14\x00\x1E\x80" "\xC8\x01\x96\x02\x64\x03";
        std::copy(pixels, pixels + 12, row);
    });
    TImageImport import(Write(QStringLiteral("small16.png"), small));
    const std::vector<TImportedPicture> pictures = import.ReadPictures(Pair, TImageFit::Stretch);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(pictures[0].Colors.size(), 2u);
    // A tolerance of 1 allows for rounding: 0x0AFF scaled to eight bits is 10.95, which is 10 when
    // cut off and 11 when rounded. The expected bytes are cast because a plain char may be signed,
    // and 0xC8 would then be negative.
    for (size_t i = 0; i < 2; ++i)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(int((pictures[0].Colors[i] >> (8 * channel)) & 0xFF),
                        int(quint8(i == 0 ? "\x0A\x14\x1E"[channel] : "\xC8\x96\x64"[channel])), 1)
                << i << " " << channel;
}

TEST_F(ImageImportTest, AFileLargerThanAPictureFileMayBeIsNotRead)
{
    const QString path = Path(QStringLiteral("large.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts like a BMP, so its size and not its format is the reason to refuse it.
    file.write("BM");
    // Extends the file to one byte beyond the bound without holding 256 MB in the test's own
    // memory.
    ASSERT_TRUE(file.resize(256LL * 1024 * 1024 + 1));
    file.close();
    EXPECT_EQ(ImportError(path), QStringLiteral("Unable to import picture \"%1\": its 268435457 bytes are more than a "
                                                "picture file may have (268435456)")
                                     .arg(path));
}

namespace {

// A project of two lamps in a row and a frame whose brightness and fade
// differ from lamp to lamp and from the template's.
class ImageFramesTest : public ::testing::Test {
protected:
    // The duration is set before any frame is made, as a new frame takes its time from it. The
    // frame then gets 17, so the two sources of a time can be told apart. The third pixel has
    // brightness 0 for the test of dark lamps.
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
    // Goes through a loose pixel that is never added to the project. Its number 77 belongs to no
    // template pixel, so an entry that still has it was copied from the frame and not made anew.
    TFramePixel Entry(quint8 r, quint8 g, quint8 b, quint8 bright, qint8 fade)
    {
        TPixel pixel(&FProject);
        pixel.StoreColor(r, g, b, bright, fade);
        pixel.StoreId(77);
        return TFramePixel::Of(pixel);
    }
    // The parts of an entry that an import may change or must keep, with a comparison, so that
    // whole frames can be compared in one expectation.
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
    // The project owns this frame; the pointer is only borrowed and needs no deletion.
    TFrame* FFrame = nullptr;
    const TColor Red = RGBToColor(255, 0, 0);
    const TColor Blue = RGBToColor(0, 0, 255);
};

} // namespace

TEST_F(ImageFramesTest, IntoAFrameOnlyTheColoursChange)
{
    // Leaves two entries for the picture's two colours, fewer than the template has pixels: with a
    // frame given, the result takes its shape from that frame.
    FFrame->Pixels().pop_back();
    // A delay of 900 ms would make a time of 90, so the expected 17 can only come from the frame.
    const auto frames = TImageImport::MakeFrames(FProject, {{{Red, Blue}, 900}}, FFrame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->Time(), 17) << "the frame's own time, not the picture's";
    EXPECT_EQ(Looks(*frames[0]), (std::vector<TLook>{{Red, 255, 10, 77}, {Blue, 0, -20, 77}}))
        << "the frame's brightness stays, dark lamps too: the user set them in this frame";
    EXPECT_EQ(Looks(*FFrame)[0].Color, RGBToColor(5, 6, 7)) << "a copy: the frame itself is the step's to replace";
}

TEST_F(ImageFramesTest, NewFramesStartAsTheProjectMakesThem)
{
    // With no frame given, MakeFrames starts from new frames. The delay of 900 ms must have no
    // effect here, since it counts only when there are several pictures.
    const std::vector<TImportedPicture> still = {{{Red, Blue, Red}, 900}};
    const auto frames = TImageImport::MakeFrames(FProject, still, nullptr);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->Time(), 42) << "a still picture takes a new frame's time";
    // The temporary frame lives until the end of this statement, and Looks copies its values out
    // before that.
    const std::vector<TLook> template_ = Looks(*FProject.NewFrame());
    EXPECT_EQ(Looks(*frames[0]), (std::vector<TLook>{{Red, 90, 3, template_[0].Id},
                                                     {Blue, 80, -4, template_[1].Id},
                                                     {Red, 255, 5, template_[2].Id}}))
        << "a lamp the design leaves dark lights fully, or the picture would not show";

    // The delays test the conversion within MakeFrames: 70 ms is 7 steps, 3000 ms is held at 255,
    // and 0 stays 0 instead of falling back to the project's 42.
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

// The callback hears how many pictures are read and how many there are, and its answer decides
// whether reading goes on.
TEST_F(ImageImportTest, TheReadingReportsEachPictureAndStopsWhenTold)
{
    std::vector<TGifPicture> gif;
    for (int i = 0; i < 5; ++i)
        gif.push_back({TwoPixels(qRgb(10 * i, 0, 0), qRgb(0, 10 * i, 0)), 10 + i});
    const QString path = Write(QStringLiteral("five.gif"), GifBytes(QSize(2, 1), gif));
    // Stopping after 2 ends the reading early; with 5 the callback also says no, but at the last
    // picture, where nothing is left to skip.
    for (const int stopAfter : {2, 5}) {
        TImageImport import(path);
        std::vector<std::pair<int, int>> heard;
        const std::vector<TImportedPicture> pictures =
            import.ReadPictures(Pair, TImageFit::Stretch, [&heard, stopAfter](int read, int count) {
                heard.emplace_back(read, count);
                return read < stopAfter;
            });
        // Counting starts at 1, and the call that stops the reading is the last: for 2 these are
        // (1, 5) and (2, 5).
        std::vector<std::pair<int, int>> expected;
        for (int read = 1; read <= stopAfter; ++read)
            expected.emplace_back(read, 5);
        EXPECT_EQ(heard, expected) << stopAfter;
        // The picture just reported is kept, so stopping after 2 returns two pictures, the last
        // with a delay of (10 + 1) * 10 = 110 ms.
        ASSERT_EQ(pictures.size(), size_t(stopAfter));
        EXPECT_EQ(pictures.back().DelayMs, (10 + stopAfter - 1) * 10);
    }
}
