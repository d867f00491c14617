/*
 * Checks how a document moves, deletes, drags, duplicates, pastes, writes and inserts frames as
 * undoable steps. A fixture builds a small project and records what the document announces about
 * the chosen rows. A table drives one shared test that takes a step, undoes it and redoes it,
 * comparing the frame order, the chosen rows, the current row and the modified state. Further
 * tests cover whether the current frame became another one, how many list signals a step sends,
 * selections with bad rows, and long lists that are rebuilt in one go.
 */
#include "document/document.h"

#include "support/testhost.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <initializer_list>
#include <string>

namespace {

// Six frames told apart by their times 1 to 6, over two pixels; each frame
// has colours of its own, so that the frame the screen shows can be seen.
class FrameStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto project = std::make_unique<TProject>(FHost);
        project->AddPixel(20, 20);
        project->AddPixel(60, 20);
        for (int time = 1; time <= 6; ++time) {
            auto frame = project->NewFrame();
            frame->SetTime(quint8(time));
            // Red is ten times the time plus the pixel's index: the frame with time 3 gets 30 and
            // 31, so no two frames share a value.
            for (size_t i = 0; i < frame->Pixels().size(); ++i)
                frame->Pixels()[i] = Entry(int(i), quint8(time * 10 + int(i)));
            project->AddFrame(std::move(frame));
        }
        // Cleared after the frames are in, so that a modified document later on can only come from
        // the step under test.
        project->SetModified(false);
        FDocument.SetProject(std::move(project));
        // Connected after the project is set, so the lists hold only what the tests cause. Both
        // lists grow together: entry n of each belongs to the same announcement.
        QObject::connect(&FDocument, &TDocument::FramesChosen, [this](const TFrameSelection& chosen, bool another) {
            FChosen.push_back(chosen);
            FAnother.push_back(another);
        });
    }

    // Builds a pixel through the record decoder: a zeroed record with the id in byte 8 and red in
    // byte 12, leaving every other byte at zero.
    static TFramePixel Entry(int id, quint8 red)
    {
        char record[TFramePixel::RecordSize] = {};
        record[8] = char(id);
        record[12] = char(red);
        return TFramePixel::Decode(record);
    }

    TProject& Project() { return *FDocument.Project(); }
    // Reads the times in row order. As SetUp gives every frame a different time, the result spells
    // out the order of the frames: 2, 1, 3 means the first two changed places.
    std::vector<int> Times()
    {
        std::vector<int> times;
        for (const TFrame* frame : Project().Frames())
            times.push_back(frame->Time());
        return times;
    }

    // Declared before the document, because the project inside the document is built on this host
    // and members are destroyed in reverse order.
    TTestHost FHost;
    TDocument FDocument;
    std::vector<TFrameSelection> FChosen;
    // Per announcement: the current frame is another frame than before.
    std::vector<bool> FAnother;
};

// Makes frames from the project without adding them to it. The caller owns them until it hands the
// vector on to a paste or write step.
std::vector<std::unique_ptr<TFrame>> NewFrames(TProject& project, std::initializer_list<int> times)
{
    std::vector<std::unique_ptr<TFrame>> frames;
    for (int time : times) {
        frames.push_back(project.NewFrame());
        frames.back()->SetTime(quint8(time));
    }
    return frames;
}

// The table is plain data, with nothing to build at start-up or destroy at
// exit: GCC 12 at -O3 takes the code that would take a table of vectors
// apart again for a read of uninitialised vectors.
struct TChosenRows {
    // Copying an initializer_list copies no numbers, only a view of them. The cases that ValuesIn
    // copies therefore still read the arrays behind the static table, which live as long as the
    // program.
    std::initializer_list<int> Rows;
    int Current = -1;

    // Builds the vector only when a test asks for it, so the table itself never holds one.
    TFrameSelection Selection() const { return {std::vector<int>(Rows), Current}; }
};

struct TFramesCase {
    const char* Name;
    TChosenRows Before;
    // A plain function pointer, so the lambdas in the table can't capture anything; they get the
    // document and the selection made from Before as arguments.
    void (*Act)(TDocument&, const TFrameSelection&);
    const char* Step;                  // the step's name; null: no step
    std::initializer_list<int> Times;  // the frames' times afterwards
    TChosenRows After;
};

// Rows count from 0 while times start at 1, so row 1 holds time 2. Drop places are counted in the
// list before the move, and 6 means the end: rows 0 and 1 dropped at 4 land on rows 2 and 3, since
// two rows above the target go away. A drop at 3 is the place right behind rows 1 and 2, hence no
// step. The last argument of WriteFrames picks between adding behind the chosen rows (false) and
// replacing them (true). An empty After belongs to a case without a step and is not compared.
const TFramesCase FramesCases[] = {
    {"up moves every chosen row past its neighbour", {{1, 3}, 3},
     [](TDocument& d, const TFrameSelection& s) { d.MoveFrames(s, -1); }, "Up frame", {2, 1, 4, 3, 5, 6}, {{0, 2}, 2}},
    {"up moves a run as a whole", {{1, 2}, 1}, [](TDocument& d, const TFrameSelection& s) { d.MoveFrames(s, -1); },
     "Up frame", {2, 3, 1, 4, 5, 6}, {{0, 1}, 0}},
    {"down moves rows apart from each other", {{0, 1, 4}, 1},
     [](TDocument& d, const TFrameSelection& s) { d.MoveFrames(s, 1); }, "Down frame", {3, 1, 2, 4, 6, 5},
     {{1, 2, 5}, 2}},
    {"up is nothing when the top row is chosen", {{0, 2}, 2},
     [](TDocument& d, const TFrameSelection& s) { d.MoveFrames(s, -1); }, nullptr, {1, 2, 3, 4, 5, 6}, {}},
    {"down is nothing when the last row is chosen", {{3, 5}, 3},
     [](TDocument& d, const TFrameSelection& s) { d.MoveFrames(s, 1); }, nullptr, {1, 2, 3, 4, 5, 6}, {}},
    {"delete chooses the row at the first deleted place", {{1, 2, 4}, 2},
     [](TDocument& d, const TFrameSelection& s) { d.DeleteFrames(s); }, "Delete frame", {1, 4, 6}, {{1}, 1}},
    {"delete at the end chooses the new last", {{4, 5}, 5},
     [](TDocument& d, const TFrameSelection& s) { d.DeleteFrames(s); }, "Delete frame", {1, 2, 3, 4}, {{3}, 3}},
    {"deleting every frame chooses none", {{0, 1, 2, 3, 4, 5}, 0},
     [](TDocument& d, const TFrameSelection& s) { d.DeleteFrames(s, QStringLiteral("Cut frames")); }, "Cut frames",
     {}, {{}, -1}},
    {"a drag puts the rows together before the row it drops on", {{0, 1}, 1},
     [](TDocument& d, const TFrameSelection& s) { d.MoveFramesTo(s, 4); }, "Move frames", {3, 4, 1, 2, 5, 6},
     {{2, 3}, 3}},
    {"a drag to the top", {{4}, 4}, [](TDocument& d, const TFrameSelection& s) { d.MoveFramesTo(s, 0); },
     "Move frames", {5, 1, 2, 3, 4, 6}, {{0}, 0}},
    {"a drag of rows apart to the end", {{1, 4}, 1}, [](TDocument& d, const TFrameSelection& s) { d.MoveFramesTo(s, 6); },
     "Move frames", {1, 3, 4, 6, 2, 5}, {{4, 5}, 4}},
    {"a run dropped onto itself stays", {{1, 2}, 2}, [](TDocument& d, const TFrameSelection& s) { d.MoveFramesTo(s, 3); },
     nullptr, {1, 2, 3, 4, 5, 6}, {}},
    {"duplicates follow the last chosen row", {{1, 3}, 3},
     [](TDocument& d, const TFrameSelection& s) { d.DuplicateFrames(s); }, "Duplicate frames",
     {1, 2, 3, 4, 2, 4, 5, 6}, {{4, 5}, 5}},
    {"paste goes after the last chosen row", {{0, 1}, 0},
     [](TDocument& d, const TFrameSelection& s) { d.PasteFrames(s, NewFrames(*d.Project(), {7, 8})); },
     "Paste frames", {1, 2, 7, 8, 3, 4, 5, 6}, {{2, 3}, 2}},
    {"paste without a chosen row goes to the end", {{}, -1},
     [](TDocument& d, const TFrameSelection& s) { d.PasteFrames(s, NewFrames(*d.Project(), {9})); }, "Paste frames",
     {1, 2, 3, 4, 5, 6, 9}, {{6}, 6}},
    {"written frames follow the last chosen row", {{1, 3}, 1},
     [](TDocument& d, const TFrameSelection& s) { d.WriteFrames(QStringLiteral("Chase"), s, NewFrames(*d.Project(), {7, 8}), false); },
     "Chase", {1, 2, 3, 4, 7, 8, 5, 6}, {{4, 5}, 4}},
    {"written frames take the places of the chosen rows", {{1, 3}, 3},
     [](TDocument& d, const TFrameSelection& s) { d.WriteFrames(QStringLiteral("Wipe"), s, NewFrames(*d.Project(), {7, 8, 9}), true); },
     "Wipe", {1, 7, 8, 9, 3, 5, 6}, {{1, 2, 3}, 1}},
    {"written frames without a chosen row go to the end", {{}, -1},
     [](TDocument& d, const TFrameSelection& s) { d.WriteFrames(QStringLiteral("Twinkle"), s, NewFrames(*d.Project(), {9}), true); },
     "Twinkle", {1, 2, 3, 4, 5, 6, 9}, {{6}, 6}},
    {"insert goes before the first chosen row", {{2, 4}, 4},
     [](TDocument& d, const TFrameSelection& s) { d.InsertFrame(s); }, "Insert frame", {1, 2, 0, 3, 4, 5, 6}, {{2}, 2}},
};

class FrameStepsCaseTest : public FrameStepsTest, public ::testing::WithParamInterface<TFramesCase> {};

} // namespace

// Runs one table row: act, compare, undo, compare, redo, compare. The expected state after redo is
// the one seen after the first run, so a step may not depend on being run only once.
TEST_P(FrameStepsCaseTest, OneStepThatUndoAndRedoTakeBackAndForth)
{
    const TFramesCase& c = GetParam();
    const TFrameSelection chosenBefore = c.Before.Selection();
    const TFrameSelection chosenAfter = c.After.Selection();
    const std::vector<int> timesAfter(c.Times);
    // Set before the step, because the insert case expects its new frame to have a time of 0.
    FHost.Values.Duration = 0;
    std::vector<const TFrame*> frames(Project().Frames().begin(), Project().Frames().end());
    const std::vector<int> before = Times();
    // The project's current row has to agree with the selection before the step, as undo is
    // expected to bring back this very row, or -1 where none is chosen.
    Project().SetFrameIndex(c.Before.Current);
    c.Act(FDocument, chosenBefore);
    EXPECT_EQ(Times(), timesAfter);
    // A request that changes nothing must leave no trace: no entry to undo, no announcement and no
    // modified mark.
    if (!c.Step) {
        EXPECT_EQ(FDocument.UndoStack().count(), 0);
        EXPECT_TRUE(FChosen.empty());
        EXPECT_FALSE(FDocument.Modified());
        return;
    }
    ASSERT_EQ(FDocument.UndoStack().count(), 1);
    EXPECT_EQ(FDocument.UndoStack().undoText(), QString::fromLatin1(c.Step));
    EXPECT_TRUE(FDocument.Modified());
    // Stops the test here if nothing was announced, since back() on an empty vector is undefined.
    ASSERT_EQ(FChosen.size(), 1u);
    EXPECT_EQ(FChosen.back(), chosenAfter);
    EXPECT_EQ(Project().FrameIndex(), c.After.Current);
    // Keeps the frame objects and not just their times. Redo has to bring back the same duplicates
    // or inserted frames; fresh copies would have equal times but fail this comparison.
    const std::vector<const TFrame*> after(Project().Frames().begin(), Project().Frames().end());

    FDocument.UndoStack().undo();
    EXPECT_EQ(Times(), before);
    EXPECT_EQ(FChosen.back(), chosenBefore) << "undo chooses the rows chosen before";
    EXPECT_EQ(Project().FrameIndex(), c.Before.Current);
    EXPECT_FALSE(FDocument.Modified());
    // The frames are the very objects they were: other steps refer to them.
    EXPECT_EQ(std::vector<const TFrame*>(Project().Frames().begin(), Project().Frames().end()), frames);

    FDocument.UndoStack().redo();
    EXPECT_EQ(Times(), timesAfter);
    EXPECT_EQ(FChosen.back(), chosenAfter);
    EXPECT_EQ(std::vector<const TFrame*>(Project().Frames().begin(), Project().Frames().end()), after);
    EXPECT_EQ(FChosen.size(), 3u) << "the views hear of the chosen rows once per step, undo and redo";
}

// Test names may not hold spaces or punctuation, so only letters and digits are kept: "a drag to
// the top" becomes "adragtothetop". Names must also stay unique after this, so two cases may not
// differ in spacing alone.
INSTANTIATE_TEST_SUITE_P(Frames, FrameStepsCaseTest, ::testing::ValuesIn(FramesCases), [](const auto& param) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // have.
    for (const char* c = param.param.Name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
});

TEST_F(FrameStepsTest, TheViewsHearWhetherTheCurrentFrameIsAnotherFrame)
{
    Project().SetFrameIndex(2);
    // Created after the current row is set, so that call can't add to the count checked at the
    // end.
    QSignalSpy current(&FDocument, &TDocument::CurrentFrameChanged);
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        int Time; // the current frame's afterwards
        bool Another;
    };
    // The cases build on each other and must keep their order. From 1 to 6, up gives 2, 3, 1, 4,
    // 5, 6 and the drag 1, 4, 5, 6, 2, 3; deleting the last row makes time 2 current. The two
    // undos lead back to the order after up. The duplicate has time 3 as well, but it is a new
    // object, so it counts as another frame.
    const TCase cases[] = {
        // The frame only moves: what the screen shows stays, painting included.
        {"up", [this] { FDocument.MoveFrames({{1, 2}, 2}, -1); }, 3, false},
        {"drag", [this] { FDocument.MoveFramesTo({{0, 1}, 1}, 6); }, 3, false},
        {"delete", [this] { FDocument.DeleteFrames({{5}, 5}); }, 2, true},
        {"undo of the delete", [this] { FDocument.UndoStack().undo(); }, 3, true},
        {"undo of the drag", [this] { FDocument.UndoStack().undo(); }, 3, false},
        {"duplicate", [this] { FDocument.DuplicateFrames({{1}, 1}); }, 3, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied before each step, so that exactly one announcement per step can be demanded.
        FChosen.clear();
        FAnother.clear();
        c.Act();
        ASSERT_EQ(FAnother.size(), 1u);
        EXPECT_EQ(FAnother[0], c.Another);
        EXPECT_EQ(Project().CurrentFrame()->Time(), c.Time);
    }
    // The views heard of the rows at the end of each step, never of the
    // places the current frame passed on the way.
    EXPECT_EQ(current.count(), 0);
}

TEST_F(FrameStepsTest, ALongRunMovesByTheOneFrameItPasses)
{
    // Moving 1,000 chosen rows by one takes out and puts in one frame, not
    // a thousand: the step stays small and the list hears of two rows.
    for (int i = 0; i < 1000; ++i)
        Project().AddFrame()->SetTime(quint8(100 + i % 100));
    TFrameSelection run;
    for (int row = 1; row <= 1000; ++row)
        run.Rows.push_back(row);
    // The project's own index isn't set in this test; the 500 expected after undo is the one given
    // here.
    run.Current = 500;
    QSignalSpy removed(&FDocument, &TDocument::FrameRemoved);
    QSignalSpy inserted(&FDocument, &TDocument::FrameInserted);
    const TFrame* first = Project().Frame(0);
    FDocument.MoveFrames(run, -1);
    // Counted before the undo, which would send signals of its own.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    // Rows 1 to 1000 move up by one when the frame from row 0 goes behind them to row 1000. The
    // current row follows from 500 to 499.
    EXPECT_EQ(Project().Frame(1000), first);
    EXPECT_EQ(Project().FrameIndex(), 499);
    FDocument.UndoStack().undo();
    EXPECT_EQ(Project().Frame(0), first);
    EXPECT_EQ(Project().FrameIndex(), 500);
}

TEST_F(FrameStepsTest, RowsOutOfRangeOrOutOfOrderAreTakenAsTheyCanBe)
{
    // The current row must be one of the chosen; rows past the end and
    // repeated rows count once or not at all.
    FDocument.DeleteFrames({{4, 9, 1, 4, -1}, 7});
    EXPECT_EQ(Times(), (std::vector<int>{1, 3, 4, 6}));
    FDocument.UndoStack().undo();
    ASSERT_FALSE(FChosen.empty());
    EXPECT_EQ(FChosen.back(), (TFrameSelection{{1, 4}, 1}));
    // With the delete undone the last row is 5, so neither 6 nor 7 names a frame.
    FDocument.DeleteFrames({{6, 7}, 6});
    // Row 0 exists, but 6 is the last place to drop at, behind all six frames.
    FDocument.MoveFramesTo({{0}, 0}, 7);
    EXPECT_EQ(FDocument.UndoStack().count(), 1) << "nothing in range, no step";
}

TEST_F(FrameStepsTest, ManyPlacesRebuildTheListOnceWithTheSameResult)
{
    // Beyond a few dozen places the list is rebuilt in one pass: the frames
    // must end where single moves would have put them.
    for (int i = 0; i < 294; ++i)
        Project().AddFrame();
    // Compared by address, because the added frames are given no times to tell them apart. All
    // expected orders below are derived from this list.
    std::vector<const TFrame*> original(Project().Frames().begin(), Project().Frames().end());
    QSignalSpy resets(&FDocument, &TDocument::FramesReset);
    QSignalSpy removed(&FDocument, &TDocument::FrameRemoved);
    const auto order = [this] { return std::vector<const TFrame*>(Project().Frames().begin(), Project().Frames().end()); };

    TFrameSelection scattered;
    // Every third row from 1 to 298, a hundred separate places. Row 31 is the eleventh of them,
    // with ten chosen rows before it.
    for (int row = 1; row < 300; row += 3)
        scattered.Rows.push_back(row);
    scattered.Current = 31;
    Project().SetFrameIndex(31);
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        std::vector<const TFrame*> Expected;
        int Current; // the row of the current frame afterwards
    };
    std::vector<const TFrame*> kept, dragged, up = original;
    for (int row = 0; row < 300; ++row)
        (row % 3 == 1 ? dragged : kept).push_back(original[size_t(row)]);
    // A copy, since the delete case still needs the kept frames alone.
    std::vector<const TFrame*> dropped = kept;
    // Dropped before the row that is 7 now: 5 of the 7 rows before it stay before.
    dropped.insert(dropped.begin() + 5, dragged.begin(), dragged.end());
    // The chosen rows lie three apart, so each swap touches a pair of its own and the order of the
    // swaps doesn't matter.
    for (int row : scattered.Rows)
        std::swap(up[size_t(row) - 1], up[size_t(row)]);
    // Delete makes the first deleted place, 1, current. In the drag the block starts at row 5 and
    // the current frame has ten before it, giving 15. Up takes it from 31 to 30.
    const TCase cases[] = {
        {"delete", [&] { FDocument.DeleteFrames(scattered); }, kept, 1},
        {"drag", [&] { FDocument.MoveFramesTo(scattered, 7); }, dropped, 5 + 10},
        {"up", [&] { FDocument.MoveFrames(scattered, -1); }, up, 30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        resets.clear();
        removed.clear();
        c.Act();
        EXPECT_EQ(order(), c.Expected);
        EXPECT_EQ(Project().FrameIndex(), c.Current);
        EXPECT_EQ(removed.count(), 0) << "no row by row";
        // Both counts are read before the undo, so they cover the step alone.
        EXPECT_EQ(resets.count(), 2);
        FDocument.UndoStack().undo();
        EXPECT_EQ(order(), original);
        EXPECT_EQ(Project().FrameIndex(), 31);
        EXPECT_EQ(FChosen.back(), scattered);
        FDocument.UndoStack().redo();
        EXPECT_EQ(order(), c.Expected);
        // Goes back to the original order once more, because the next case's expected list starts
        // from it.
        FDocument.UndoStack().undo();
    }
}
