/*
 * Exercises the path from FrameClipboard::Encode, which packs chosen frames of one project into
 * bytes, to Decode, which turns bytes into frames for another project or throws EError. The
 * fixture supplies a source project with frames and a target whose pixels have other numbers; bad
 * input is built by hand with TBytes, cut from good data, or loaded from a file. The layout
 * written here is a magic of eight bytes, then version, pixel count and frame count, then for each
 * frame a time byte, an entry count and the entries. Refusals are told apart by their message, and
 * fitted frames also by what the host logged.
 */
#include "project/frameclipboard.h"

#include "project/error.h"
#include "project/project.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <QFile>

#include <random>

namespace {

// One message stands for a wrong magic, impossible counts, data cut short and bytes left over.
// Another version and another template size have messages of their own, so expecting this one also
// shows which check spoke first.
const QString Damaged = QStringLiteral("Cannot paste frames: the clipboard's data are damaged");

// Two projects of three pixels whose pixels carry different numbers, the
// first with three frames of their own colours and times.
class FrameClipboardTest : public ::testing::Test {
protected:
    // The values are spread so that a mix-up shows: frame f has time 10 + f, reds 50 * f + i and
    // fade f - 1, so entry 1 of frame 2 has red 101 and fade 1.
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            FSource.AddPixel(20 + 40 * i, 20);
        for (int i = 0; i < 3; ++i)
            FTarget.AddPixel(20 + 40 * i, 60)->SetId(40 + i);
        for (int f = 0; f < 3; ++f) {
            // NewFrame only makes the frame; AddFrame takes it over by move at the end of the
            // pass, so time and entries are set before that.
            auto frame = FSource.NewFrame();
            frame->SetTime(quint8(10 + f));
            for (size_t i = 0; i < frame->Pixels().size(); ++i)
                frame->Pixels()[i] = Entry(FSource.Template().Pixels()[int(i)]->Id(), quint8(50 * f + i), qint8(f - 1));
            FSource.AddFrame(std::move(frame));
        }
        // Frames read from old files may hold fewer entries than pixels.
        FSource.Frame(1)->Pixels().resize(2);
    }

    // Writes the record's bytes directly, with the number at offset 8 in little-endian order, and
    // lets Decode read them; bytes not set stay zero. A red of 101 gives 154 in the byte after it.
    static TFramePixel Entry(qint32 id, quint8 red, qint8 fade)
    {
        char record[TFramePixel::RecordSize] = {};
        record[0] = char(7); // an x that no template position gave it
        qToLittleEndian<qint32>(id, record + 8);
        record[12] = char(red);
        record[13] = char(255 - red);
        record[15] = char(128);
        record[16] = char(fade);
        return TFramePixel::Decode(record);
    }

    // The host is declared first because both projects are constructed with it, and members are
    // destroyed in reverse order, so it also outlives them.
    TTestHost FHost;
    TProject FSource{FHost};
    TProject FTarget{FHost};
};

} // namespace

TEST_F(FrameClipboardTest, FramesGoIntoAProjectOfTheSameSizeWithItsPixelNumbers)
{
    ASSERT_EQ(FTarget.PixelCount(), 3);
    ASSERT_NE(FTarget.Template().Pixels()[0]->Id(), FSource.Template().Pixels()[0]->Id());
    // The list is out of order and leaves frame 0 out, so the result must follow the list itself:
    // k = 0 is source frame 2, k = 1 the short source frame 1.
    const auto frames = FrameClipboard::Decode(FrameClipboard::Encode(FSource, {2, 1}), FTarget);
    ASSERT_EQ(frames.size(), 2u);
    for (size_t k = 0; k < frames.size(); ++k) {
        const TFrame& original = *FSource.Frame(k == 0 ? 2 : 1);
        const TFrame& pasted = *frames[k];
        EXPECT_EQ(pasted.Project(), &FTarget);
        EXPECT_EQ(pasted.Time(), original.Time());
        ASSERT_EQ(pasted.Pixels().size(), 3u);
        for (size_t i = 0; i < pasted.Pixels().size(); ++i) {
            // The short frame's missing entry takes the target pixel's look.
            TFramePixel expected = i < original.Pixels().size()
                                       ? original.Pixels()[i]
                                       : TFramePixel::Of(*FTarget.Template().Pixels()[int(i)]);
            // Only the number is exchanged in the expected entry; the rest, the x from Entry
            // included, stays as the source had it.
            expected.SetId(FTarget.Template().Pixels()[int(i)]->Id());
            EXPECT_EQ(pasted.Pixels()[i], expected) << "frame " << k << " entry " << i;
        }
    }
    // The log counts positions on the clipboard from 1, so its frame 2 is source frame 1. The
    // complete frame before it must log nothing.
    EXPECT_EQ(FHost.LogEntries(),
              (std::vector<TTestLog::TEntry>{
                  {1, "Frame 2 on the clipboard had another number of entries than the template's 3 pixels: "
                      "entries beyond them were dropped, missing ones took the template's values"}}));
}

TEST_F(FrameClipboardTest, EntriesBeyondTheTemplateAreDropped)
{
    // A header that claims the target's size over frames of every lamp a
    // script can name.
    QFile file(QStringLiteral(CUEWRIGHT_TEST_DATA "/hostile/clipboard_256_entries_for_6px.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TProject six(FHost);
    for (int i = 0; i < 6; ++i)
        six.AddPixel(20 + 40 * i, 20);
    const auto frames = FrameClipboard::Decode(file.readAll(), six);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0]->Pixels().size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frames[0]->Pixels()[size_t(i)].Id(), i);
    ASSERT_EQ(FHost.LogEntries().size(), 1u);
    EXPECT_EQ(FHost.LogEntries()[0].first, 1);
    EXPECT_TRUE(FHost.LogEntries()[0].second.startsWith(QStringLiteral("Frame 1 on the clipboard had")));
}

TEST_F(FrameClipboardTest, ATemplateOfAnotherSizeIsRefused)
{
    // Now the header's 3 pixels meet a template of 4. A short frame is filled up, but a template
    // of another size is refused as a whole.
    FTarget.AddPixel(300, 300);
    try {
        FrameClipboard::Decode(FrameClipboard::Encode(FSource, {0}), FTarget);
        FAIL() << "frames of three pixels went into four";
    } catch (const EError& error) {
        EXPECT_EQ(error.Message(), "Cannot paste frames of a template of 3 pixels into one of 4 pixels");
    }
}

TEST_F(FrameClipboardTest, AnAnimationBeyondItsBoundsIsRefusedBeforeAnyFrameIsMade)
{
    // Five bytes a frame on the clipboard, some 60 in memory: the count is
    // checked before the first frame is made.
    const auto empties = [](qint32 pixels, qint32 frames) {
        // Each frame is a time of 1 and an entry count of 0, so the data take 20 + 5 * frames
        // bytes and are well formed whatever the count.
        TBytes data;
        data.Raw("CWFRAMES").I32(1).I32(pixels).I32(frames);
        data.Raw(TBytes().U8(1).I32(0).Data().repeated(frames));
        return data.Data();
    };
    TProject none(FHost);
    none.AddFrame();
    TProject wide(FHost);
    for (int i = 0; i < TTemplate::MaxPixels; ++i)
        wide.AddPixel(13 + 26 * (i % 256), 13 + 26 * (i / 256));
    // The first target already holds a frame, so MaxFrames more is one too many. In the second the
    // clipboard's frames hold no entries at all; the bound is reached only by counting the
    // template's pixels for each frame.
    const struct {
        const char* Name;
        TProject& Target;
        QByteArray Data;
        QString Error;
    } cases[] = {
        {"frames", none, empties(0, TProject::MaxFrames),
         "Cannot paste frames: the animation would hold more than 1000000 frames"},
        {"entries", wide, empties(TTemplate::MaxPixels, qint32(TProject::MaxFrameEntries / TTemplate::MaxPixels) + 1),
         "Cannot paste frames: the animation would hold more than 25165824 frame entries"},
    };
    for (const auto& c : cases) {
        try {
            FrameClipboard::Decode(c.Data, c.Target);
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const EError& error) {
            EXPECT_EQ(error.Message(), c.Error) << c.Name;
        }
    }
    // Within the bounds the same frames come, fitted to the template.
    EXPECT_EQ(FrameClipboard::Decode(empties(TTemplate::MaxPixels, 2), wide).size(), 2u);
}

TEST_F(FrameClipboardTest, DataThatAreNoFramesOfThisProgramAreRefused)
{
    const QByteArray good = FrameClipboard::Encode(FSource, {0, 1});
    const auto header = [](QByteArray magic, qint32 version, qint32 pixels, qint32 frames) {
        return TBytes().Raw(magic).I32(version).I32(pixels).I32(frames);
    };
    struct TCase {
        const char* Name;
        QByteArray Data;
        QString Error;
    };
    // The huge counts come with almost no data behind them, and 0x7fffffff entries times the
    // record size no longer fit 32 bits. The last row is wrong twice: it claims 99 pixels and
    // lacks its second frame, and the damage has to be reported, not the size.
    const TCase cases[] = {
        {"nothing", QByteArray(), Damaged},
        {"another magic", header("CWFRAMEZ", 1, 3, 1).U8(1).I32(0).Data(), Damaged},
        {"another version", header("CWFRAMES", 2, 3, 1).U8(1).I32(0).Data(),
         "Cannot paste frames: they were copied by another version of the program (format 2)"},
        {"no frames", header("CWFRAMES", 1, 3, 0).Data(), Damaged},
        {"a negative frame count", header("CWFRAMES", 1, 3, -1).Data(), Damaged},
        {"a huge frame count", header("CWFRAMES", 1, 3, 0x7fffffff).U8(1).I32(0).Data(), Damaged},
        {"a negative entry count", header("CWFRAMES", 1, 3, 1).U8(1).I32(-3).Data(), Damaged},
        {"a huge entry count", header("CWFRAMES", 1, 3, 1).U8(1).I32(0x7fffffff).Raw(QByteArray(17, 'x')).Data(),
         Damaged},
        {"a byte after the last frame", good + QByteArray(1, '\0'), Damaged},
        {"damage outranks another size", header("CWFRAMES", 1, 99, 2).U8(1).I32(0).Data(), Damaged},
    };
    for (const TCase& c : cases) {
        try {
            FrameClipboard::Decode(c.Data, FTarget);
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const EError& error) {
            EXPECT_EQ(error.Message(), c.Error) << c.Name;
        }
    }
    // Cut anywhere, the data are refused, never read past their end.
    for (qsizetype size = 0; size < good.size(); ++size) {
        try {
            FrameClipboard::Decode(good.left(size), FTarget);
            ADD_FAILURE() << "cut at " << size << ": accepted";
        } catch (const EError& error) {
            EXPECT_EQ(error.Message(), Damaged) << "cut at " << size;
        }
    }
}

TEST_F(FrameClipboardTest, AnyBytesAreFramesOrAReasonNeverACrash)
{
    // Random bytes, and good data with random bytes changed: whatever comes
    // back is complete frames of this project's size.
    const QByteArray good = FrameClipboard::Encode(FSource, {0, 1, 2});
    // The fixed seed gives the same bytes in each run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    int decoded = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray data;
        // Even rounds are up to 199 random bytes, and every other one of them gets the magic so
        // that it passes the first check. Odd rounds change one to four bytes of good data, which
        // reaches the checks further in.
        if (round % 2 == 0) {
            data.resize(qsizetype(random() % 200));
            for (char& byte : data)
                byte = char(random());
            if (round % 4 == 0 && data.size() >= 8)
                data.replace(0, 8, "CWFRAMES");
        } else {
            data = good;
            for (int k = 0, changes = 1 + int(random() % 4); k < changes; ++k)
                data[qsizetype(random() % quint32(data.size()))] = char(random());
        }
        try {
            for (const auto& frame : FrameClipboard::Decode(data, FTarget))
                EXPECT_LE(frame->Pixels().size(), size_t(data.size() / TFramePixel::RecordSize));
            ++decoded;
        } catch (const EError& error) {
            EXPECT_FALSE(error.Message().isEmpty());
        }
    }
    // Changed colours or times still make frames.
    EXPECT_GT(decoded, 0);
}
