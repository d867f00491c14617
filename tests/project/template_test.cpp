/*
 * Loads templates and frames from built bytes, saves them again and compares the bytes, and checks
 * the search for a parent and the colouring of all pixels. LoadError turns an EError into its
 * text, so a broken input can be compared with the message it must give. A template is a pixel
 * count with its pixels, then a clone count with its clones; clones name their parent by id, so
 * the pixels have to be there first. Loading, and setting colours through the template, must leave
 * the project unmodified.
 */
#include "project/error.h"
#include "project/frame.h"
#include "project/project.h"
#include "project/stream.h"
#include "project/template.h"
#include "support/memorydevice.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Loads with a stream over data; returns the error message or "".
template <class T>
QString LoadError(TProject& project, const QByteArray& data, std::unique_ptr<T>* result = nullptr)
{
    TMemoryDevice device(data);
    TReadStream stream(device);
    try {
        auto loaded = T::Load(&project, stream);
        // The object is handed over only when loading succeeds. With no result pointer it is
        // destroyed here, and the type has to be named in the call, as in LoadError<TTemplate>.
        if (result)
            *result = std::move(loaded);
    } catch (const EError& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(TemplateLoad, ReadsPixelsClonesAndResolvesParentsToTheFirstMatch)
{
    TTestHost host;
    TProject project(host);
    const QByteArray data = TProjectBuilder()
                                .Pixel(10, 20, 0, 1, 2, 3, 255, -1)
                                .Pixel(40, 20, 5)
                                .Pixel(70, 20, 5)
                                .Clone(5, 100, 100)
                                .Clone(0, 130, 100)
                                .TemplateBytes()
                            + TBytes().I32(99).Data(); // what follows belongs to the caller
    std::unique_ptr<TTemplate> tpl;
    ASSERT_EQ(LoadError(project, data, &tpl), QString());
    ASSERT_EQ(tpl->Pixels().Count(), 3);
    ASSERT_EQ(tpl->Clones().Count(), 2);
    // Two pixels share id 5; the clone gets the earlier one, at index 1.
    EXPECT_EQ(tpl->Clones()[0]->Parent(), tpl->Pixels()[1]);
    EXPECT_EQ(tpl->Clones()[1]->Parent(), tpl->Pixels()[0]);
    EXPECT_EQ(tpl->Clones()[0]->X(), 100);
    EXPECT_EQ(tpl->Pixels()[0]->Fade(), -1);
    EXPECT_FALSE(project.Modyfied());
}

TEST(TemplateLoad, FailuresReportTheirMessage)
{
    struct Case {
        const char* name;
        QByteArray data;
        const char* message;
    };
    const auto onePixel = [] { return TProjectBuilder().Pixel(0, 0, 0); };
    // A count takes 4 bytes and a pixel 17 (three integers and five single bytes), so 4 + 17 + 3
    // stops three bytes into the second pixel. The huge count announces 2147483647 pixels with one
    // present: the second finds only the 4 bytes of the clone count and must fail there, not by
    // reserving memory for all.
    const Case cases[] = {
        {"unknown parent", onePixel().Clone(7, 0, 0).TemplateBytes(), "Error loading clone parent 7"},
        {"negative parent", TProjectBuilder().Clone(-3, 0, 0).TemplateBytes(), "Error loading clone parent -3"},
        {"cut in a pixel", onePixel().Pixel(1, 1, 1).TemplateBytes().left(4 + 17 + 3), "Stream read error"},
        {"no clone count", onePixel().TemplateBytes().chopped(4), "Stream read error"},
        {"cut in a clone", onePixel().Clone(0, 0, 0).TemplateBytes().chopped(8), "Stream read error"},
        {"huge pixel count", onePixel().PixelCount(std::numeric_limits<qint32>::max()).TemplateBytes(),
         "Stream read error"},
    };
    for (const Case& c : cases) {
        TTestHost host;
        TProject project(host);
        EXPECT_EQ(LoadError<TTemplate>(project, c.data).toStdString(), c.message) << c.name;
    }
}

TEST(TemplateLoad, CountsOfZeroOrLessReadNothing)
{
    TTestHost host;
    TProject project(host);
    std::unique_ptr<TTemplate> tpl;
    // A negative count is no error: -4 gives an empty list, as 0 does for the clones.
    ASSERT_EQ(LoadError(project, TProjectBuilder().PixelCount(-4).TemplateBytes(), &tpl), QString());
    EXPECT_EQ(tpl->Pixels().Count(), 0);
    EXPECT_EQ(tpl->Clones().Count(), 0);
}

TEST(TemplateSave, RoundTripKeepsEveryField)
{
    TTestHost host;
    TProject project(host);
    // Fade is a signed byte and the colour parts are unsigned ones, so -128, 127 and 255 would
    // show a wrong conversion, as the negative x would for the integers.
    const QByteArray data = TProjectBuilder()
                                .Pixel(10, 20, 0, 1, 2, 3, 4, -128)
                                .Pixel(-40, 20, 1, 255, 254, 253, 252, 127)
                                .Clone(1, 5, 6)
                                .TemplateBytes();
    std::unique_ptr<TTemplate> tpl;
    ASSERT_EQ(LoadError(project, data, &tpl), QString());
    QByteArray saved;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::WriteOnly);
    TWriteStream stream(buffer);
    tpl->Save(stream);
    stream.Flush();
    EXPECT_EQ(saved, data);
}

TEST(TemplateFind, MissingIdRaisesTheCloneParentError)
{
    TTestHost host;
    TProject project(host);
    try {
        project.Template().FindPixelById(12);
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Error loading clone parent 12");
    }
}

TEST(TemplateColors, SetAllColorsKeepsIdsPositionsAndTheModifiedFlag)
{
    TTestHost host;
    TProject project(host);
    for (int i = 0; i < 3; ++i) {
        auto pixel = std::make_unique<TPixel>(&project);
        pixel->StorePosition(i * 30, 7);
        pixel->StoreId(i);
        pixel->StoreColor(9, 9, 9, 9, 9);
        project.Template().Pixels().Add(std::move(pixel));
    }
    TPixel source(&project);
    // The source belongs to no list; only its colour, brightness and fade are taken, so the pixels
    // keep the ids and positions checked below.
    source.StoreColor(1, 2, 3, 4, -5);
    project.Template().SetAllColors(&source);
    for (const TPixel* p : project.Template().Pixels()) {
        EXPECT_EQ(p->PlainColor(), RGBToColor(1, 2, 3));
        EXPECT_EQ(p->Bright(), 4);
        EXPECT_EQ(p->Fade(), -5);
    }
    // A null source means black, with brightness and fade 0.
    project.Template().SetAllColors(nullptr);
    for (int i = 0; i < 3; ++i) {
        const TPixel* p = project.Template().Pixels()[i];
        EXPECT_EQ(p->PlainColor(), 0u);
        EXPECT_EQ(p->Bright(), 0);
        EXPECT_EQ(p->Fade(), 0);
        EXPECT_EQ(p->Id(), i);
        EXPECT_EQ(p->X(), i * 30);
    }
    EXPECT_FALSE(project.Modyfied());
}

TEST(FrameRecord, RoundTripAndTruncation)
{
    TTestHost host;
    TProject project(host);
    // The project has no pixels here, so a frame's entries load without having to match any in the
    // template.
    const QByteArray data = TProjectBuilder().Frame(25).Entry(0, 255, 0, 0, 255, 3).Entry(1).FrameBytes(0);
    std::unique_ptr<TFrame> frame;
    ASSERT_EQ(LoadError(project, data, &frame), QString());
    EXPECT_EQ(frame->Time(), 25);
    ASSERT_EQ(frame->Pixels().size(), 2u);
    EXPECT_EQ(frame->Pixels()[0].Fade(), 3);
    EXPECT_EQ(frame->Pixels()[0].PlainColor(), RGBToColor(255, 0, 0));
    EXPECT_FALSE(project.Modyfied());

    QByteArray saved;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::WriteOnly);
    TWriteStream stream(buffer);
    frame->Save(stream);
    stream.Flush();
    EXPECT_EQ(saved, data);

    // One byte less cuts the last entry, and the huge count below has no entries behind it: both
    // end as a read error.
    EXPECT_EQ(LoadError<TFrame>(project, data.left(data.size() - 1)), "Stream read error");
    const qint32 huge = std::numeric_limits<qint32>::max();
    EXPECT_EQ(LoadError<TFrame>(project, TProjectBuilder().Frame(1).EntryCount(huge).FrameBytes(0)),
              "Stream read error");
}
