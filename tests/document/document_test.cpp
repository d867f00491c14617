/*
 * Tests that the document turns each editing operation into one undoable step, and that undo and
 * redo bring the project back exactly. The fixture hands the document an unmodified project with
 * an empty history; tests act through the document and compare State(), a snapshot of the file's
 * bytes and some view state, or look at single values. A table of operations goes through one undo
 * and redo test, and separate tests cover numbering, the modified flag, merged drags, the growing
 * screen and the signals. Items are selected directly on the project, which makes no step.
 */
#include "document/document.h"

#include "project/frameclipboard.h"
#include "support/testhost.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// Six pixels in a row, pixel 1 and 4 with a clone each, three frames (one of
// them shorter than the layout, one longer) and a description: every part
// of a project that a step can touch.
class DocumentTest : public ::testing::Test {
protected:
    // Builds the project directly, outside the document, so that none of it lands on the undo
    // stack. The modified flag is cleared last, because the building itself may set it.
    void SetUp() override
    {
        FHost.Values.Duration = 7;
        auto project = std::make_unique<TProject>(FHost);
        // Pixels land at x 40, 70, 100, 130, 160 and 190. Red, brightness and fade differ from
        // pixel to pixel, so lamps restored in the wrong order change the saved bytes.
        for (int i = 0; i < 6; ++i) {
            TPixel* pixel = project->AddPixel(40 + 30 * i, 40);
            pixel->StoreColor(quint8(10 * i), 1, 2, quint8(100 + i), qint8(i));
        }
        // Clone 0 belongs to pixel 1 and sits at (70, 100), clone 1 to pixel 4 at (160, 100).
        for (int parent : {1, 4}) {
            auto clone = std::make_unique<TClone>(project.get(), project->Template().Pixels()[parent]);
            clone->StorePosition(40 + 30 * parent, 100);
            project->Template().Clones().Add(std::move(clone));
        }
        // Times are 1, 2 and 3, and red is 50 * f + i: entry 2 of frame 1 has red 52. A value read
        // back thus tells which frame and which place it came from.
        for (int f = 0; f < 3; ++f) {
            auto frame = project->NewFrame();
            frame->SetTime(quint8(f + 1));
            for (size_t i = 0; i < frame->Pixels().size(); ++i)
                frame->Pixels()[i] = Entry(int(i), quint8(50 * f + i));
            // Frame 1 keeps entries 0 to 2 only, so the pixels from 3 on have no entry there.
            if (f == 1)
                frame->Pixels().resize(3);
            // Entry 6 has no pixel behind it; a step must still carry it along.
            if (f == 2)
                frame->Pixels().push_back(Entry(6, 200));
            project->AddFrame(std::move(frame));
        }
        project->SetDescription(QStringLiteral("hall"));
        project->SetFrameIndex(1);
        project->SetModified(false);
        FDocument.SetProject(std::move(project));
    }

    // Makes an entry by decoding a raw record, with the number in byte 8 and red in byte 12. Only
    // one byte of the number is filled, which is enough for the small numbers used here.
    static TFramePixel Entry(int id, quint8 red)
    {
        char record[TFramePixel::RecordSize] = {};
        record[8] = char(id);
        record[12] = char(red);
        record[15] = char(255);
        return TFramePixel::Decode(record);
    }

    TProject& Project() { return *FDocument.Project(); }
    // The file's bytes and what the window shows beyond them.
    QByteArray State()
    {
        // Two equal snapshots mean that a step was undone exactly. The clones' visibility, the
        // current frame and the next pixel number are appended, so that a step that forgets to
        // restore one of them is noticed as well.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns one.
        EXPECT_EQ(Project().Write(buffer), QString());
        return buffer.data() + " visible=" + QByteArray::number(Project().CloneVisible())
             + " frame=" + QByteArray::number(Project().FrameIndex()) + " next=" + QByteArray::number(Project().NextPixelId());
    }
    // Numbers are places in the layout. The old selection is dropped first, and the items are
    // added in the order given, so a test can select them out of order.
    void Select(std::initializer_list<int> pixels)
    {
        Project().Selection().Clear();
        for (int i : pixels)
            Project().Selection().Add(Project().Template().Pixels()[i]);
    }

    // Members are destroyed in reverse order, so the document goes, with the project it owns,
    // before the host that the project was made with. Keep the host first.
    TTestHost FHost;
    TDocument FDocument;
};

struct TStepCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* Name;
    // Has to make exactly one step and change something that State() sees; the test checks both.
    std::function<void(DocumentTest&, TDocument&, TProject&)> Act;
};

class DocumentStepTest : public DocumentTest, public ::testing::WithParamInterface<TStepCase> {};

std::vector<TPixel*> AllPixels(TProject& p)
{
    std::vector<TPixel*> pixels;
    for (TPixel* pixel : p.Template().Pixels())
        pixels.push_back(pixel);
    return pixels;
}

// Copies the pointers, so the list stays as it is whatever the operation then does to the
// selection. Pixels and clones come alike as TClone.
std::vector<TClone*> SelectedItems(TProject& p)
{
    return {p.Selection().begin(), p.Selection().end()};
}

const TStepCase StepCases[] = {
    {"AddPixel", [](DocumentTest&, TDocument& d, TProject&) { d.AddPixel(300, 300); }},
    {"DeleteOnePixel",
     [](DocumentTest&, TDocument& d, TProject& p) {
         p.Selection().Add(p.Template().Pixels()[0]);
         d.DeleteSelected();
     }},
    {"DeletePixelsWithClones",
     [](DocumentTest&, TDocument& d, TProject& p) {
         // Pixels are selected from the back to the front, and clone 0 along with its own pixel 1.
         // The clone has two reasons to go but must be removed, and brought back, once.
         p.Selection().Add(p.Template().Pixels()[4]);
         p.Selection().Add(p.Template().Pixels()[1]);
         p.Selection().Add(p.Template().Clones()[0]);
         d.DeleteSelected();
     }},
    {"CloneSelection",
     [](DocumentTest&, TDocument& d, TProject& p) {
         p.SelectAll();
         d.CloneSelection(0, 0, false);
     }},
    {"EraseClones", [](DocumentTest&, TDocument& d, TProject&) { d.EraseClones(); }},
    {"RotateRight",
     [](DocumentTest&, TDocument& d, TProject& p) {
         p.SelectAll();
         // The items are listed before the operation runs, so that their old positions can be kept
         // for undo.
         d.ChangePositions("Rotate right", SelectedItems(p), [&p] { p.Selection().Rotate(std::numbers::pi / 2); });
     }},
    {"MirrorHorizontal",
     [](DocumentTest&, TDocument& d, TProject& p) {
         p.SelectRect(0, 0, 150, 150);
         d.ChangePositions("Horizontal mirror", SelectedItems(p), [&p] { p.Selection().MirrorH(); });
     }},
    {"Drag",
     [](DocumentTest&, TDocument& d, TProject& p) {
         p.SelectAll();
         // The record is noted before each of the five moves, as during a drag. Undo must lead
         // back to the first noted positions, 15 to the left and 5 up, not to those before the
         // last move.
         TPositionRecord record;
         for (int step = 0; step < 5; ++step) {
             record.NoteAll(p.Selection());
             p.Selection().Move(3, 1);
         }
         d.CommitPositions("Move", record);
     }},
    {"Paint",
     [](DocumentTest&, TDocument& d, TProject& p) {
         TPixel* pixel = p.Template().Pixels()[2];
         // Colour, brightness and fade change inside one operation and so make a single step; the
         // pixels listed are the ones the step covers.
         d.ChangeColors("Paint", {pixel}, [pixel] {
             pixel->SetColor(RGBToColor(9, 8, 7));
             pixel->SetBright(3);
             pixel->SetFade(-4);
         });
     }},
    {"OffAll", [](DocumentTest&, TDocument& d, TProject& p) { d.ChangeColors("Off", AllPixels(p), [&p] { p.ResetColors(); }); }},
    {"Description", [](DocumentTest&, TDocument& d, TProject&) { d.SetDescription(QStringLiteral("stage")); }},
    {"CloneVisible", [](DocumentTest&, TDocument& d, TProject& p) { d.SetCloneVisible(!p.CloneVisible()); }},
    {"AddFrame", [](DocumentTest&, TDocument& d, TProject&) { d.AddFrame(); }},
    {"UpdateFrame", [](DocumentTest&, TDocument& d, TProject&) { d.UpdateFrame(); }},
    {"DeleteFrame", [](DocumentTest&, TDocument& d, TProject&) { d.DeleteFrames({{1}, 1}); }},
    {"DeleteSeveralFrames", [](DocumentTest&, TDocument& d, TProject&) { d.DeleteFrames({{1, 2}, 1}); }},
    {"FrameUp", [](DocumentTest&, TDocument& d, TProject&) { d.MoveFrames({{1}, 1}, -1); }},
    {"FrameDown", [](DocumentTest&, TDocument& d, TProject&) { d.MoveFrames({{1}, 1}, 1); }},
    {"FramesUp", [](DocumentTest&, TDocument& d, TProject&) { d.MoveFrames({{1, 2}, 1}, -1); }},
    {"DragFrames", [](DocumentTest&, TDocument& d, TProject&) { d.MoveFramesTo({{1, 2}, 1}, 0); }},
    {"PasteFrames",
     [](DocumentTest&, TDocument& d, TProject& p) {
         // Frames 2 and 1 pass through the clipboard's encoding and back into the same project, so
         // the step pastes decoded copies.
         d.PasteFrames({{1}, 1}, FrameClipboard::Decode(FrameClipboard::Encode(p, {2, 1}), p));
     }},
    {"DuplicateFrames", [](DocumentTest&, TDocument& d, TProject&) { d.DuplicateFrames({{1, 2}, 1}); }},
    {"InsertFrame", [](DocumentTest&, TDocument& d, TProject&) { d.InsertFrame({{1}, 1}); }},
    {"FrameTime", [](DocumentTest&, TDocument& d, TProject&) { d.SetFrameTime(2, 99); }},
    {"DeleteAnimation", [](DocumentTest&, TDocument& d, TProject&) { d.ClearFrames(); }},
};

TEST_P(DocumentStepTest, UndoAndRedoRestoreTheProjectExactly)
{
    // Template colours are part of the file; the ones of the fixture differ
    // from every frame's, so Update frame really changes a frame.
    const QByteArray before = State();
    GetParam().Act(*this, FDocument, Project());
    // With more than one step, the single undo below could not lead back to the start.
    ASSERT_EQ(FDocument.UndoStack().count(), 1);
    const QByteArray after = State();
    // An operation that changed nothing would pass the checks below without testing anything.
    ASSERT_NE(before, after);
    EXPECT_TRUE(FDocument.Modified());

    // The flag clears because the fixture's project was unmodified when its history began. The
    // second undo, after the redo, shows that redoing left the step able to go back once more.
    FDocument.UndoStack().undo();
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(FDocument.Modified());
    FDocument.UndoStack().redo();
    EXPECT_EQ(State(), after);
    EXPECT_TRUE(FDocument.Modified());
    FDocument.UndoStack().undo();
    EXPECT_EQ(State(), before);
}

INSTANTIATE_TEST_SUITE_P(Steps, DocumentStepTest, ::testing::ValuesIn(StepCases),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(DocumentTest, StepsAreNamedForTheUndoCommand)
{
    Select({0});
    FDocument.DeleteSelected();
    // The pixel's step and the frame's step share one stack, so undoing the later one makes its
    // name the redo text and the earlier one's name the undo text.
    FDocument.MoveFrames({{0}, 0}, 1);
    EXPECT_EQ(FDocument.UndoStack().undoText(), QStringLiteral("Down frame"));
    FDocument.UndoStack().undo();
    EXPECT_EQ(FDocument.UndoStack().undoText(), QStringLiteral("Delete selected"));
    EXPECT_EQ(FDocument.UndoStack().redoText(), QStringLiteral("Down frame"));
}

TEST_F(DocumentTest, DeletingPixelsKeepsEveryOtherLampsColoursInEveryFrame)
{
    // Frame entries are positional: without cutting them, the lamps after a
    // deleted one would show their left neighbour's colours.
    std::vector<std::vector<std::pair<int, quint8>>> lamps; // per frame: (pixel x, red) of the kept lamps
    // Notes before the deletion what each kept lamp shows. Frame 1 has three entries and loses
    // entry 1, leaving (40, 50) and (100, 52); the bound of 6 leaves out the extra entry of frame
    // 2, which has no pixel to take x from.
    for (const TFrame* frame : Project().Frames()) {
        std::vector<std::pair<int, quint8>> kept;
        for (size_t i = 0; i < frame->Pixels().size() && i < 6; ++i)
            if (i != 1 && i != 3)
                kept.emplace_back(Project().Template().Pixels()[int(i)]->X(), frame->Pixels()[i].R());
        lamps.push_back(kept);
    }
    // Selected from the back, so the deletion cannot count on the selection being in layout order.
    Select({3, 1});
    FDocument.DeleteSelected();

    ASSERT_EQ(Project().PixelCount(), 4);
    for (int f = 0; f < Project().FrameCount(); ++f) {
        const std::vector<TFramePixel>& entries = Project().Frame(f)->Pixels();
        // Pixels 0, 2, 4 and 5 now stand at places 0 to 3. In frame 0 place 1 must have x 100 and
        // red 2, which belonged to pixel 2.
        for (size_t k = 0; k < lamps[size_t(f)].size(); ++k) {
            EXPECT_EQ(Project().Template().Pixels()[int(k)]->X(), lamps[size_t(f)][k].first);
            EXPECT_EQ(entries[k].R(), lamps[size_t(f)][k].second) << "frame " << f << " lamp " << k;
            // The script addresses the lamp by its new number.
            EXPECT_EQ(entries[k].Id(), int(k));
        }
    }
    // The frame that was longer than the layout keeps its extra entry,
    // numbered by its new place as every other.
    EXPECT_EQ(Project().Frame(2)->Pixels().size(), 5u);
    // Seven entries less two make five, and the extra entry's number goes from 6 to 4.
    EXPECT_EQ(Project().Frame(2)->Pixels().back().Id(), 4);
    // The clone of a deleted pixel went with it.
    EXPECT_EQ(Project().CloneCount(), 1);
    // The clone left is that of the former pixel 4, still at x 160 though its pixel is now at
    // place 2.
    EXPECT_EQ(Project().Template().Clones()[0]->Parent()->X(), 40 + 30 * 4);
}

TEST_F(DocumentTest, UndoOfADeletionLeavesAnEntryThatAlreadyHadTheNewNumberAlone)
{
    // Entry 2 of frame 0 carries id 1: after deleting pixel 0 that is its
    // pixel's new number, so the deletion did not change it and neither may undo.
    Project().Frame(0)->Pixels()[2] = Entry(1, 77);
    // Taken after the entry was altered by hand, so the odd number is part of what undo must
    // restore.
    const QByteArray before = State();
    Select({0});
    FDocument.DeleteSelected();
    // The entry moved from place 2 to place 1 and kept its number. An undo that simply raised the
    // numbers behind the gap by one would turn it into 2.
    EXPECT_EQ(Project().Frame(0)->Pixels()[1].Id(), 1);
    FDocument.UndoStack().undo();
    EXPECT_EQ(State(), before);
}

TEST_F(DocumentTest, UndoBackToTheSavedStepClearsModified)
{
    QTemporaryDir dir;
    QSignalSpy modified(&FDocument, &TDocument::ModifiedChanged);
    // The flag goes true with this step, false on saving, true with the next step, false on
    // undoing to the saved step, true on undoing past it, and false again on redo.
    FDocument.SetDescription(QStringLiteral("one"));
    QString error;
    ASSERT_TRUE(FDocument.Save(dir.filePath(QStringLiteral("hall.lcwbp")), error)) << error.toStdString();
    EXPECT_FALSE(FDocument.Modified());
    FDocument.SetDescription(QStringLiteral("two"));
    EXPECT_TRUE(FDocument.Modified());
    FDocument.UndoStack().undo();
    EXPECT_FALSE(FDocument.Modified());
    FDocument.UndoStack().undo();
    EXPECT_TRUE(FDocument.Modified()) << "before the saved step the project differs from its file";
    FDocument.UndoStack().redo();
    EXPECT_FALSE(FDocument.Modified());
    // Every change of the flag was announced, for the window's title.
    ASSERT_GE(modified.count(), 5);
    EXPECT_FALSE(modified.last().at(0).toBool());
}

TEST_F(DocumentTest, AProjectModifiedBeforeItsHistoryStaysModifiedAfterUndo)
{
    // A generated project was never saved: undoing the user's steps must not
    // make it look saved.
    auto project = std::make_unique<TProject>(FHost);
    project->AddPixel(20, 20);
    // Adding a pixel straight to the project sets the flag and makes no step, so the project comes
    // to the document modified with an empty history.
    ASSERT_TRUE(project->Modyfied());
    FDocument.SetProject(std::move(project));
    FDocument.SetDescription(QStringLiteral("x"));
    // The stack is back at its beginning, which for this project is not a saved state; the flag
    // must not be read from the stack's position alone.
    FDocument.UndoStack().undo();
    EXPECT_TRUE(FDocument.Modified());
}

TEST_F(DocumentTest, ADragIsOneStepAndAMoveWithoutDistanceNone)
{
    Project().SelectAll();
    TPositionRecord record;
    for (int step = 0; step < 10; ++step) {
        record.NoteAll(Project().Selection());
        Project().Selection().Move(1, 0);
    }
    // Ten moves of 1 become one step, and its undo takes pixel 0 from 50 back to 40.
    FDocument.CommitPositions(QStringLiteral("Move"), record);
    EXPECT_EQ(FDocument.UndoStack().count(), 1);
    FDocument.UndoStack().undo();
    EXPECT_EQ(Project().Template().Pixels()[0]->X(), 40);
    // The selection's rectangle went back with the items.
    EXPECT_EQ(Project().Selection().Rect().Left, 40 - PixelRadius);

    record.NoteAll(Project().Selection());
    FDocument.CommitPositions(QStringLiteral("Move"), record);
    EXPECT_EQ(FDocument.UndoStack().count(), 1);
}

TEST_F(DocumentTest, OpeningAnotherProjectClearsTheHistory)
{
    FDocument.AddFrame();
    FDocument.SetDescription(QStringLiteral("x"));
    ASSERT_EQ(FDocument.UndoStack().count(), 2);
    QSignalSpy replaced(&FDocument, &TDocument::ProjectReplaced);
    // The old steps refer to the project that goes away, so none of them may remain to be undone
    // on the new one.
    FDocument.SetProject(std::make_unique<TProject>(FHost));
    EXPECT_EQ(FDocument.UndoStack().count(), 0);
    EXPECT_FALSE(FDocument.UndoStack().canUndo());
    EXPECT_EQ(replaced.count(), 1);
}

TEST_F(DocumentTest, UndoAnnouncesWhatChanged)
{
    QSignalSpy items(&FDocument, &TDocument::ItemsChanged);
    QSignalSpy removed(&FDocument, &TDocument::FrameRemoved);
    QSignalSpy inserted(&FDocument, &TDocument::FrameInserted);
    Select({2});
    FDocument.DeleteSelected();
    FDocument.DeleteFrames({{1}, 1});
    // The frame comes back first, then the pixel. ItemsChanged is thus heard once for the deletion
    // and once for its undo, and the frame steps add none to it.
    FDocument.UndoStack().undo();
    FDocument.UndoStack().undo();
    EXPECT_EQ(items.count(), 2);
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first().at(0).toInt(), 1);
    // The restored pixel comes back selected.
    EXPECT_EQ(Project().Selection().Count(), 1);
    EXPECT_EQ(Project().Selection()[0], Project().Template().Pixels()[2]);
}

TEST_F(DocumentTest, UndoOfAnAddedPixelDropsItFromTheSelectionAndItsNumber)
{
    const qint32 next = Project().NextPixelId();
    TPixel* pixel = FDocument.AddPixel(500, 500);
    // Selected by hand after the step was made, so undo has to take it out of the selection, which
    // would otherwise hold a pixel that is no longer in the project.
    Project().Selection().Add(pixel);
    FDocument.UndoStack().undo();
    EXPECT_TRUE(Project().Selection().IsEmpty());
    EXPECT_EQ(Project().NextPixelId(), next);
    // The number was given back by undo, so the next pixel gets the same one and leaves no gap.
    EXPECT_EQ(FDocument.AddPixel(510, 500)->Id(), next);
}

TEST_F(DocumentTest, ChangesThatChangeNothingAreNoSteps)
{
    // Each call asks for what is already so: the same text, frame 0's time of 1, the first frame
    // moved further up, frames 1 and 2 moved to place 1, and a pixel's own brightness.
    FDocument.SetDescription(QStringLiteral("hall"));
    FDocument.SetFrameTime(0, 1);
    FDocument.MoveFrames({{0}, 0}, -1);
    FDocument.MoveFramesTo({{1, 2}, 1}, 1);
    TPixel* pixel = Project().Template().Pixels()[0];
    FDocument.ChangeColors("Paint", {pixel}, [pixel] { pixel->SetBright(pixel->Bright()); });
    // Pixel 1, which the clone belongs to, is not selected, so deleting has nothing to remove.
    Project().Selection().Add(Project().Template().Clones()[0]);
    FDocument.DeleteSelected();
    EXPECT_EQ(FDocument.UndoStack().count(), 0);
    EXPECT_FALSE(FDocument.Modified());
    // A selected clone whose pixel stays leaves the selection only.
    EXPECT_TRUE(Project().Selection().IsEmpty());
    EXPECT_EQ(Project().CloneCount(), 2);
}

TEST(ScreenGrowthTest, StepsThatPutLampsPastTheEdgeGrowTheScreenAsOpeningDoes)
{
    struct TCase {
        const char* Name;
        // Pixels placed before the step, all selected.
        std::vector<QPoint> Pixels;
        std::function<void(TDocument&, TProject&)> Act;
        QSize Screen;
    };
    // The inner function keeps its own copy of x, as it runs long after moveTo has returned.
    const auto moveTo = [](qint32 x) {
        return [x](TDocument& d, TProject& p) {
            TClone* item = p.Selection()[0];
            d.ChangePositions("X", {item}, [item, x] { item->SetX(x); });
        };
    };
    // A grown side ends 39 past the furthest lamp: a lamp moved to 1000 gives 1039, one added at
    // (900, 950) gives 939 by 989, and one restored at 780 gives 819. A side that no lamp crosses
    // stays at 800.
    const TCase cases[] = {
        {"cloning to the right at the right edge", {{754, 300}, {780, 300}},
         [](TDocument& d, TProject&) { d.CloneSelection(0, 0, true); }, {871, 800}},
        {"cloning below at the bottom edge", {{300, 754}, {300, 780}},
         [](TDocument& d, TProject&) { d.CloneSelection(0, 0, false); }, {800, 871}},
        {"a move past the edge, as the properties panel makes one", {{300, 300}}, moveTo(1000), {1039, 800}},
        {"a move within the screen", {{300, 300}}, moveTo(700), {800, 800}},
        {"a pixel added past the corner", {}, [](TDocument& d, TProject&) { d.AddPixel(900, 950); }, {939, 989}},
        {"a deletion undone after the screen was made smaller", {{780, 300}},
         [](TDocument& d, TProject& p) {
             // The lamp is off the layout while the screen shrinks to 600, so undo itself has to
             // make room for it again.
             d.DeleteSelected();
             p.ResizeBitmap(600, 800);
             d.UndoStack().undo();
         },
         {819, 800}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestHost host;
        TDocument document;
        document.SetProject(std::make_unique<TProject>(host));
        TProject& project = *document.Project();
        for (const QPoint& at : c.Pixels) {
            TPixel* pixel = project.AddPixel(0, 0);
            // Positions are stored directly, so the lamps are set up without steps on the
            // document's stack.
            pixel->StorePosition(at.x(), at.y());
            project.Selection().Add(pixel);
        }
        // Made after the set-up, so only signals sent by the step itself are counted.
        QSignalSpy properties(&document, &TDocument::PropertiesChanged);
        // What the screen's control was last told: the size it was made with.
        QSize control(project.Width(), project.Height());
        const QMetaObject::Connection resized = QObject::connect(
            &document, &TDocument::ScreenResized, [&] { control = QSize(project.Width(), project.Height()); });
        c.Act(document, project);
        EXPECT_EQ(QSize(project.Width(), project.Height()), c.Screen);
        EXPECT_EQ(control, c.Screen) << "the control follows";
        // Cut off before the undo and redo below, so control holds only what the step announced.
        QObject::disconnect(resized);
        EXPECT_EQ(properties.count() > 0, c.Screen != QSize(800, 800)) << "the properties panel shows the size";
        // The screen is a view: undo and redo never take room away again.
        if (document.UndoStack().canUndo()) {
            document.UndoStack().undo();
            EXPECT_EQ(QSize(project.Width(), project.Height()), c.Screen);
            document.UndoStack().redo();
            EXPECT_EQ(QSize(project.Width(), project.Height()), c.Screen);
        }
    }
}

} // namespace

TEST_F(DocumentTest, TheMovesOfOneDragMergeIntoOneStepAndStayOnTheScreen)
{
    Select({0, 1});
    TPixel* first = Project().Template().Pixels()[0];
    const QUndoStack& stack = FDocument.UndoStack();
    // Moves given the same drag number merge into one step; a new number, or none, starts another.
    const int drag = FDocument.StartDrag();
    QSignalSpy items(&FDocument, &TDocument::ItemsChanged);
    EXPECT_TRUE(FDocument.MoveSelection(5, 0, drag));
    EXPECT_TRUE(FDocument.MoveSelection(0, 7, drag));
    EXPECT_EQ(items.count(), 2) << "every move is announced";
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(QPoint(first->X(), first->Y()), QPoint(45, 47));
    // The whole selection stays on the screen: a move past the edge is none.
    EXPECT_FALSE(FDocument.MoveSelection(-first->X(), 0, drag));
    EXPECT_FALSE(FDocument.MoveSelection(0, Project().Height(), drag));
    EXPECT_EQ(QPoint(first->X(), first->Y()), QPoint(45, 47));
    EXPECT_EQ(Project().Selection().Rect().Left, 45 - PixelRadius) << "the rectangle went along";

    // Another drag, and moves without one, are steps of their own.
    EXPECT_TRUE(FDocument.MoveSelection(1, 0, FDocument.StartDrag()));
    EXPECT_TRUE(FDocument.MoveSelection(1, 0));
    EXPECT_TRUE(FDocument.MoveSelection(1, 0));
    EXPECT_EQ(stack.count(), 4);
    // Undoes the two moves without a drag and the second drag, which leaves the merged first drag
    // of (5, 7).
    FDocument.UndoStack().undo();
    FDocument.UndoStack().undo();
    FDocument.UndoStack().undo();
    EXPECT_EQ(QPoint(first->X(), first->Y()), QPoint(45, 47));
    FDocument.UndoStack().undo();
    EXPECT_EQ(QPoint(first->X(), first->Y()), QPoint(40, 40)) << "the first drag at once";

    // A drag that ends where it began leaves no step behind.
    const int back = FDocument.StartDrag();
    // The first move replaces the four undone steps on the stack. The second merges with it to a
    // distance of zero, and the merged step is dropped, so the count ends at 0.
    FDocument.MoveSelection(3, 3, back);
    FDocument.MoveSelection(-3, -3, back);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_FALSE(stack.canUndo());
}

// The views may repaint only around the items a step moved; that holds for
// moves alone, while the signals of the step are under way.
TEST_F(DocumentTest, AMoveTellsTheViewsWhereItTookItsItemsAndNothingElseDoes)
{
    // Writes the area as text, so it can be listed in the table and shown on failure; no area
    // means that the views must repaint everything.
    const auto text = [](const std::optional<TRect>& area) {
        return area ? QStringLiteral("%1,%2-%3,%4").arg(area->Left).arg(area->Top).arg(area->Right).arg(area->Bottom)
                    : QStringLiteral("everything");
    };
    QStringList heard;
    // The area is read inside the slots, because it is there only while the signals are being
    // sent.
    for (const auto signal : {&TDocument::Changed, &TDocument::SelectionChanged})
        QObject::connect(&FDocument, signal, &FDocument, [&] { heard << text(FDocument.ChangedArea()); });
    TPixel* first = Project().Template().Pixels()[0];
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        QString Area; // during both signals of the step
    };
    int drag = 0;
    // The cases run in this order on one document, and each starts from what the one before left;
    // the undo cases depend on it. The area spans old and new positions without the lamps' radius:
    // 40 to 70 moved by 5 gives 40 to 75, so Right is 76. The drag's second move reports only its
    // own way, from 50, but the undo of the merged drag reports all of it, from 40 to 90.
    const TCase cases[] = {
        // Pixels 0 and 1 sit at (40, 40) and (70, 40); Right and Bottom are exclusive.
        {"a move", [&] { Select({0, 1}); FDocument.MoveSelection(5, 10); }, "40,40-76,51"},
        {"its undo", [&] { FDocument.UndoStack().undo(); }, "40,40-76,51"},
        {"a drag's first move", [&] { drag = FDocument.StartDrag(); FDocument.MoveSelection(10, 0, drag); },
         "40,40-81,41"},
        {"the same drag on", [&] { FDocument.MoveSelection(10, 0, drag); }, "50,40-91,41"},
        {"the whole drag undone", [&] { FDocument.UndoStack().undo(); }, "40,40-91,41"},
        {"a move past the screen's edge, which grows it",
         [&] {
             FDocument.ChangePositions(QStringLiteral("Move"), {first},
                                       [&] { first->SetX(Project().Width() + 100); });
         },
         "everything"},
        {"a new pixel", [&] { FDocument.AddPixel(300, 300); }, "everything"},
        {"a change of the selection", [&] { FDocument.SelectionEdited(); }, "everything"},
    };
    for (const TCase& c : cases) {
        heard.clear();
        c.Act();
        EXPECT_FALSE(FDocument.ChangedArea()) << c.Name << ": only while the step is announced";
        // If neither signal came, the loop below would check nothing and the case would pass.
        ASSERT_FALSE(heard.isEmpty()) << c.Name;
        for (const QString& area : heard)
            EXPECT_EQ(area, c.Area) << c.Name;
    }
}
