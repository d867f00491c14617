/*
 * Drives the animation form's frame list with simulated mouse, keyboard, menu and clipboard input
 * and checks what becomes of the project. SetUp builds six frames whose time and red value tell
 * them apart, so Times(), Chosen() and ShownRed() show the order of the frames, the chosen rows
 * and the frame on the screen. Input goes through Click, Key and Button; the last two let pending
 * work finish first, because the commands' states follow the selection late. The tests then
 * compare the project, the selection, the undo stack and the log with values worked out from that
 * starting state. A test that opens another file must fetch FProject from the document again.
 */
#include "app/filldlg.h"
#include "app/lcw.h"
#include "app/projectcommands.h"
#include "document/document.h"
#include "project/frameclipboard.h"
#include "project/project.h"
#include "screen/animform.h"
#include "screen/framedrag.h"
#include "screen/workscreen.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/projectbuilder.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <algorithm>

namespace {

// A frame as the file holds it.
struct TFrameState {
    int Time;
    std::vector<TFramePixel> Entries;
    // Compares the time and each entry, so whole lists of frames can be checked with one
    // EXPECT_EQ.
    bool operator==(const TFrameState&) const = default;
};

// Three pixels in animation design with six frames, times 1 to 6, each of
// colours of its own; the frame list and the main window shown, the list
// with the keyboard.
class FrameListTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        // The lamps stand at x 40, 100 and 160, far enough apart for a click to hit one of them.
        for (int i = 0; i < 3; ++i)
            FProject->AddPixel(40 + 60 * i, 40);
        FWindows->WorkScreen->Tabs()->setCurrentIndex(1);
        // A new frame takes the colours the template has at that moment, so they are stored before
        // AddFrame. The frame in row r has time r + 1 and red (r + 1) * 10: row 3 holds time 4 and
        // red 40.
        for (int time = 1; time <= 6; ++time) {
            for (TPixel* pixel : FProject->Template().Pixels())
                pixel->StoreColor(quint8(time * 10), quint8(pixel->Id()), 0x55, 200, 0);
            FProject->AddFrame()->SetTime(quint8(time));
        }
        // With the template black again, a red of 10 to 60 on the screen can only come from a
        // frame that was shown since.
        for (TPixel* pixel : FProject->Template().Pixels())
            pixel->StoreColor(0, 0, 0, 0, 0);
        // The clipboard is the system's: what an earlier test left goes.
        QApplication::clipboard()->clear();
        FWindows->LCW->show();
        FWindows->LCW->ShowPanel(Form());
        // A fixed size keeps the six rows in view, and gives the scrolling test a list too short
        // for its 46 rows.
        Form()->resize(240, 400);
        Focus();
        Idle();
    }

    TAnimForm* Form() const { return FWindows->AnimForm; }
    QTableView* List() const { return Form()->FrameList(); }
    TDocument& Document() const { return FWindows->Document(); }
    QAction* Action(const char* name) const { return FWindows->LCW->Actions()[name]; }
    void Focus()
    {
        // Both calls are made so that the form counts as the active window even where no window
        // manager activates it. The events are processed at the end, so the list has the focus
        // before a key is sent.
        Form()->activateWindow();
        QApplication::setActiveWindow(Form());
        List()->setFocus();
        QApplication::processEvents();
    }

    // The point is in the viewport's coordinates, so mouse events must go to the viewport and not
    // to the table. A row scrolled out of view gives a point outside it: scroll first, then click.
    QPoint RowPoint(int row) const { return List()->visualRect(List()->model()->index(row, 1)).center(); }
    // Points in the upper and the lower half of a row: a drop goes before
    // or after it.
    QPoint Upper(int row) const { return List()->visualRect(List()->model()->index(row, 1)).topLeft() + QPoint(4, 3); }
    QPoint Lower(int row) const
    {
        return List()->visualRect(List()->model()->index(row, 1)).bottomLeft() + QPoint(4, -3);
    }
    void Click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, RowPoint(row));
    }
    // A key, after the pause a user makes: the commands' states follow
    // what the clicks before it chose.
    void Key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        Idle();
        QTest::keyClick(List(), Qt::Key(key), modifiers);
    }
    // A button of the frame list's tool bar, clicked as the user does.
    void Button(const char* name)
    {
        Idle();
        QWidget* button = Form()->ToolBar()->widgetForAction(Action(name));
        // A failed ASSERT leaves this helper, not the test that called it; the test goes on and
        // its own checks then fail too.
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::vector<int> Times() const
    {
        std::vector<int> times;
        for (const TFrame* frame : FProject->Frames())
            times.push_back(frame->Time());
        return times;
    }
    // Copies the entries, so a list taken before a command still holds the old frames after it.
    std::vector<TFrameState> Frames() const
    {
        std::vector<TFrameState> frames;
        for (const TFrame* frame : FProject->Frames())
            frames.push_back({frame->Time(), frame->Pixels()});
        return frames;
    }
    // The rows the view shows chosen.
    std::vector<int> Chosen() const
    {
        std::vector<int> rows;
        for (const QModelIndex& index : List()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // The selection model promises no order for its rows; sorting lets the tests write them
        // from top to bottom.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The red the screen shows for the first pixel: which frame it shows.
    int ShownRed() const { return FProject->Template().Pixels()[0]->R(); }
    // Entries are pairs of a level and a text. Level 2 is an error; warnings, level 1, are left
    // out here. Pass the LogCount() taken before the action as the start.
    std::vector<TEntry> Errors(int from) const
    {
        std::vector<TEntry> errors;
        for (const TEntry& entry : LogEntries(from))
            if (entry.first == 2)
                errors.push_back(entry);
        return errors;
    }

    // Not owned. It points into the document and is out of date as soon as another project is
    // opened.
    TProject* FProject = nullptr;
};

} // namespace

TEST_F(FrameListTest, RowsAreChosenWithShiftAndCtrlAndTheLastClickedIsTheCurrentFrame)
{
    Click(1);
    EXPECT_EQ(Chosen(), (std::vector<int>{1}));
    // Row 1 is the frame of time 2, so its red is 2 * 10 = 20.
    EXPECT_EQ(ShownRed(), 20);
    // Shift chooses from the row of the last plain click, 1, through 3, and the clicked end
    // becomes the current frame.
    Click(3, Qt::ShiftModifier);
    EXPECT_EQ(Chosen(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(FProject->FrameIndex(), 3);
    EXPECT_EQ(ShownRed(), 40);
    Click(5, Qt::ControlModifier);
    EXPECT_EQ(Chosen(), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(FProject->FrameIndex(), 5);
    EXPECT_EQ(ShownRed(), 60);
    // Leaving out another row keeps the current frame and what the screen shows.
    FProject->Template().Pixels()[0]->SetR(99);
    // No frame has a red of 99, so finding it again after the click proves that the current frame
    // was not loaded anew over the screen.
    Click(2, Qt::ControlModifier);
    EXPECT_EQ(Chosen(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(FProject->FrameIndex(), 5);
    EXPECT_EQ(ShownRed(), 99);

    // Shift and the arrow keys.
    Click(0);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Chosen(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(FProject->FrameIndex(), 2);
    EXPECT_EQ(ShownRed(), 30);

    // Painting not stored: a Shift+click asks first, and Cancel keeps the rows.
    TPixel* pixel = FProject->Template().Pixels()[1];
    // Changing the colours through the document makes them count as painting not yet stored, which
    // is what brings up the question at the next choice of a row.
    Document().ChangeColors(QStringLiteral("Paint"), {pixel}, [pixel] { pixel->SetColor(RGBToColor(1, 2, 3)); });
    FPrompter->Answers = {TPrompter::Cancel};
    Click(4, Qt::ShiftModifier);
    EXPECT_EQ(FPrompter->Asked, QStringList{"Attention!|Store the changes in frame 3?"});
    EXPECT_EQ(Chosen(), (std::vector<int>{0, 1, 2}));
    // The refused click must undo nothing by halves: rows, current frame and painted colour are
    // checked together.
    EXPECT_EQ(FProject->FrameIndex(), 2);
    EXPECT_EQ(pixel->PlainColor(), RGBToColor(1, 2, 3));

    // Enter edits the current frame's time; the rows stay chosen.
    Key(Qt::Key_Return);
    ASSERT_TRUE(Form()->Edd()->isVisible());
    // The one key gives 9 and not 39, so typing replaces the old time. The current frame is row 2,
    // whose time 3 becomes 9; the frames are not sorted by time afterwards.
    QTest::keyClicks(Form()->Edd(), QStringLiteral("9"));
    QTest::keyClick(Form()->Edd(), Qt::Key_Return);
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 9, 4, 5, 6}));
    EXPECT_EQ(Chosen(), (std::vector<int>{0, 1, 2}));
}

TEST_F(FrameListTest, UpDownAndDeleteMoveEveryChosenRowAsOneStep)
{
    Click(1);
    Click(3, Qt::ControlModifier);
    // Each chosen row changes places with the one above it: 2 goes before 1 and 4 before 3. The
    // selection and the current frame move along, from rows 1 and 3 to 0 and 2.
    Button("ActUpFrame");
    EXPECT_EQ(Times(), (std::vector<int>{2, 1, 4, 3, 5, 6}));
    EXPECT_EQ(Chosen(), (std::vector<int>{0, 2}));
    EXPECT_EQ(FProject->FrameIndex(), 2);
    EXPECT_EQ(Action("ActUndo")->text(), "Undo Up frame");
    // The button's state is brought up to date when the program is idle, so it may not be read
    // straight after the move.
    Idle();
    EXPECT_FALSE(Action("ActUpFrame")->isEnabled()) << "the chosen rows reach the top";
    Button("ActDnFrame");
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Chosen(), (std::vector<int>{1, 3}));

    Button("ActDelFrame");
    // Times 2 and 4 go. One row is chosen afterwards, at the place of the first deleted one: row
    // 1, now the frame of time 3 with red 30.
    EXPECT_EQ(Times(), (std::vector<int>{1, 3, 5, 6}));
    EXPECT_EQ(Chosen(), (std::vector<int>{1}));
    EXPECT_EQ(FProject->FrameIndex(), 1);
    EXPECT_EQ(ShownRed(), 30) << "the screen shows the frame that took the first place";
    // Up, down and delete are one step each, although each of them changed two rows.
    EXPECT_EQ(Document().UndoStack().count(), 3);

    RunCommand("ActUndo");
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Undo brings back the selection and the current frame as they were before the deletion, not
    // just the frames.
    EXPECT_EQ(Chosen(), (std::vector<int>{1, 3}));
    EXPECT_EQ(FProject->FrameIndex(), 3);
    EXPECT_EQ(ShownRed(), 40);
}

TEST_F(FrameListTest, TheClipboardKeysCopyCutAndPasteFramesExactly)
{
    const std::vector<TFrameState> original = Frames();
    Click(1);
    Click(2, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(FrameClipboard::MimeType));
    EXPECT_EQ(Document().UndoStack().count(), 0) << "copying changes nothing";

    Click(4);
    Key(Qt::Key_V, Qt::ControlModifier);
    std::vector<TFrameState> pasted = original;
    // The copies of rows 1 and 2 go in behind the chosen row 4, thus at index 5. The end of the
    // range, + 3, is not included. Inserting into a copy leaves the iterators of the original
    // valid.
    pasted.insert(pasted.begin() + 5, original.begin() + 1, original.begin() + 3);
    EXPECT_EQ(Frames(), pasted);
    EXPECT_EQ(Chosen(), (std::vector<int>{5, 6}));
    // After a paste the first of the new rows is the current frame, here the copy of the frame
    // with red 20.
    EXPECT_EQ(FProject->FrameIndex(), 5);
    EXPECT_EQ(ShownRed(), 20);
    EXPECT_EQ(Action("ActUndo")->text(), "Undo Paste frames");
    EXPECT_TRUE(FProject->Modyfied());

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Frames(), original);
    EXPECT_EQ(Chosen(), (std::vector<int>{4}));
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Frames(), pasted);

    // Ctrl+X in the list and Shift+Delete, the Edit command's key, both cut.
    for (const QKeyCombination cut : {QKeyCombination(Qt::ControlModifier, Qt::Key_X),
                                      QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete)}) {
        SCOPED_TRACE(QKeySequence(cut).toString().toStdString());
        // The redo above left the pasted frames in place, so each round starts from eight frames
        // and not from the original six.
        const std::vector<TFrameState> before = Frames();
        // Without this the second round could paste what the first one cut, and a key that copies
        // nothing would go unnoticed.
        QApplication::clipboard()->clear();
        Click(0);
        Click(3, Qt::ControlModifier);
        Key(cut.key(), cut.keyboardModifiers());
        std::vector<TFrameState> left = before;
        // The later row is erased first; erasing row 0 first would move row 3 to index 2.
        left.erase(left.begin() + 3);
        left.erase(left.begin());
        EXPECT_EQ(Frames(), left);
        EXPECT_EQ(Chosen(), (std::vector<int>{0}));
        EXPECT_EQ(Action("ActUndo")->text(), "Undo Cut frames");
        // What was cut goes back in where the user pastes it.
        Key(Qt::Key_V, Qt::ControlModifier);
        std::vector<TFrameState> back = left;
        // The two frames were apart when cut but are pasted side by side, behind row 0, which is
        // the row chosen after the cut.
        back.insert(back.begin() + 1, {before[0], before[3]});
        EXPECT_EQ(Frames(), back);
        // One undo for the paste and one for the cut.
        RunCommand("ActUndo");
        RunCommand("ActUndo");
        EXPECT_EQ(Frames(), before);
    }
}

TEST_F(FrameListTest, FramesPasteIntoAnotherProjectOfTheSameSizeOnly)
{
    Click(1);
    Click(2, Qt::ShiftModifier);
    const std::vector<TFrameState> all = Frames();
    // Rows 1 and 2, with times 2 and 3. They are kept here because the project they come from is
    // replaced below.
    const std::vector<TFrameState> copied(all.begin() + 1, all.begin() + 3);
    Key(Qt::Key_C, Qt::ControlModifier);

    // The file numbers its pixels 7, 8 and 9, unlike the project the frames were copied from, so a
    // paste that kept or matched file numbers would show.
    TProjectBuilder three;
    for (int i = 0; i < 3; ++i)
        three.Pixel(30 * i, 30, 7 + i);
    three.Frame(50).Entry(7).Entry(8).Entry(9);
    FWindows->LCW->ProjectCommands().OpenProjectFile(three.WriteTo(FDir, QStringLiteral("three.lcwbp")));
    // Opening the file put another project into the document, so the old pointer may not be used
    // any more.
    FProject = Document().Project();
    ASSERT_EQ(FProject->PixelCount(), 3);
    Focus();
    Idle();
    const int logged = LogCount();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Errors(logged), std::vector<TEntry>{});
    // No row was clicked in the new project; the pasted frames follow its one frame of time 50 and
    // keep their own times 2 and 3.
    ASSERT_EQ(Times(), (std::vector<int>{50, 2, 3}));
    for (size_t k = 0; k < copied.size(); ++k) {
        // The same colours, for this project's lamps: its pixels' numbers,
        // their places whatever the file numbered them.
        std::vector<TFramePixel> expected = copied[k].Entries;
        // Just the id is replaced, by the entry's place 0 to 2; colours and the other values must
        // match those copied.
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i].SetId(int(i));
        EXPECT_EQ(FProject->Frame(int(k) + 1)->Pixels(), expected) << "pasted frame " << k;
    }

    TProjectBuilder four;
    for (int i = 0; i < 4; ++i)
        four.Pixel(30 * i, 30, i);
    four.Frame(60).Entry(0).Entry(1).Entry(2).Entry(3);
    FWindows->LCW->ProjectCommands().OpenProjectFile(four.WriteTo(FDir, QStringLiteral("four.lcwbp")));
    FProject = Document().Project();
    Focus();
    Idle();
    const auto refused = [this](const QString& error) {
        // Counted anew in each call, so the error of an earlier refusal is not taken for this
        // one's.
        const int from = LogCount();
        // The log shows itself with the first error; the offscreen platform
        // hands it the keyboard, as no window manager would.
        Focus();
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Errors(from), (std::vector<TEntry>{{2, error}}));
        EXPECT_EQ(Times(), std::vector<int>{60});
        // A refused paste leaves no undo step. The count is 0 because nothing else has changed
        // this project since it was opened.
        EXPECT_EQ(Document().UndoStack().count(), 0);
    };
    refused(QStringLiteral("Cannot paste frames of a template of 3 pixels into one of 4 pixels"));
    // Another program may put anything under our type.
    auto* data = new QMimeData;
    // The length must be given, as the bytes contain zeros at which a plain C string would end.
    // The 13 bytes are the eight letters, one whole 32-bit number and a single byte of the next,
    // so the data break off inside the header.
    data->setData(FrameClipboard::MimeType, QByteArray("CWFRAMES\x01\0\0\0\x04", 13));
    // The clipboard takes over the QMimeData, so the test must not delete it.
    QApplication::clipboard()->setMimeData(data);
    refused(QStringLiteral("Cannot paste frames: the clipboard's data are damaged"));
}

TEST_F(FrameListTest, PastedFramesAreFittedToTheTemplateWithOneWarning)
{
    // Under a header of this project's size: a frame of every lamp a script
    // can name, and one of a single lamp.
    TBytes data;
    // After the first number come the template's 3 pixels and the 2 frames that follow. The size
    // matches this project, so the paste is not refused for it, and the wrong entry counts are met
    // frame by frame.
    data.Raw("CWFRAMES").I32(1).I32(3).I32(2);
    // A frame is its time in one byte, the number of its entries, then the entries.
    data.U8(40).I32(256);
    for (int i = 0; i < 256; ++i)
        data.I32(0).I32(0).I32(i).U8(255).U8(255).U8(255).U8(255).U8(0);
    // An entry is three 32-bit numbers and five bytes, the first three of which come back below as
    // red 9, green 8 and blue 7.
    data.U8(41).I32(1).I32(0).I32(0).I32(0).U8(9).U8(8).U8(7).U8(6).U8(5);
    auto* mime = new QMimeData;
    mime->setData(FrameClipboard::MimeType, data.Data());
    QApplication::clipboard()->setMimeData(mime);
    // The chosen row's colours are the template's when the frames come.
    Click(5);
    // Taken before the paste, because pasting makes a new frame current and so changes the colours
    // on the screen.
    const TFramePixel lastAsItIs = TFramePixel::Of(*FProject->Template().Pixels()[2]);
    const int logged = LogCount();
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Times(), (std::vector<int>{1, 2, 3, 4, 5, 6, 40, 41}));
    for (int row : {6, 7})
        EXPECT_EQ(FProject->Frame(row)->Pixels().size(), 3u) << "row " << row;
    // The third of 256 entries is still the third after the other 253 are dropped.
    EXPECT_EQ(FProject->Frame(6)->Pixels()[2].PlainColor(), RGBToColor(255, 255, 255));
    EXPECT_EQ(FProject->Frame(7)->Pixels()[0].PlainColor(), RGBToColor(9, 8, 7));
    EXPECT_EQ(FProject->Frame(7)->Pixels()[2], lastAsItIs) << "the missing entry is the lamp as it is";
    // The whole log is compared, not just its errors: two frames that needed fitting give a single
    // warning that names them as 1-2.
    EXPECT_EQ(LogEntries(logged),
              (std::vector<TEntry>{{1, "Frames 1-2 on the clipboard had another number of entries than the "
                                       "template's 3 pixels: entries beyond them were dropped, missing ones took "
                                       "the template's values"}}));
}

TEST_F(FrameListTest, DraggedRowsGoWhereTheyAreDroppedAsOneStep)
{
    QWidget* viewport = List()->viewport();
    Click(0);
    Click(1, Qt::ShiftModifier);
    // A plain press on a row already chosen must not reduce the choice to that row, or row 1 would
    // be left behind.
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseMove(viewport, RowPoint(1));
    QTest::mouseMove(viewport, Lower(3));
    EXPECT_TRUE(Form()->Drag().DropMark()->isVisible());
    // Dropping in the lower half of row 3 means before row 4, so the mark ends at that row's top
    // edge.
    EXPECT_EQ(Form()->Drag().DropMark()->geometry().bottom(), List()->visualRect(List()->model()->index(4, 0)).top())
        << "the mark lies between rows 3 and 4";
    EXPECT_EQ(Chosen(), (std::vector<int>{0, 1})) << "the moves chose no rows";
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Lower(3));
    EXPECT_FALSE(Form()->Drag().DropMark()->isVisible());
    // The place before row 4 counts the rows being moved. Once these two are taken out from above
    // it, they land at 4 - 2 = 2.
    EXPECT_EQ(Times(), (std::vector<int>{3, 4, 1, 2, 5, 6}));
    EXPECT_EQ(Chosen(), (std::vector<int>{2, 3}));
    // The current frame moves with its row: it was row 1, the second of the two, and is now row 3.
    EXPECT_EQ(FProject->FrameIndex(), 3);
    EXPECT_EQ(Action("ActUndo")->text(), "Undo Move frames");
    EXPECT_EQ(Document().UndoStack().count(), 1);

    // A row that was not chosen is chosen by the press and dragged alone.
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(5));
    QTest::mouseMove(viewport, RowPoint(3));
    QTest::mouseMove(viewport, Upper(0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Upper(0));
    // Row 5, the frame of time 6, goes before row 0; the two rows chosen until then stay where
    // they are.
    EXPECT_EQ(Times(), (std::vector<int>{6, 3, 4, 1, 2, 5}));
    EXPECT_EQ(Chosen(), (std::vector<int>{0}));

    // Released outside the list, or after Escape, the rows stay.
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseMove(viewport, RowPoint(2));
    // The height is still that of row 2, so it is being 20 pixels to the right of the list that
    // makes the drop void.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(viewport->width() + 20, RowPoint(2).y()));
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseMove(viewport, RowPoint(2));
    // Escape comes while the button is still down. The release after it must not count as a drop.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Form()->Drag().DropMark()->isVisible());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(Times(), (std::vector<int>{6, 3, 4, 1, 2, 5}));
    // Neither of the two given-up drags left a step: there are still just the two moves to undo.
    EXPECT_EQ(Document().UndoStack().count(), 2);

    RunCommand("ActUndo");
    RunCommand("ActUndo");
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Chosen(), (std::vector<int>{0, 1}));
}

TEST_F(FrameListTest, ThePopUpMenuOffersTheFrameCommandsForTheRowsUnderThePointer)
{
    Click(2);
    QWidget* viewport = List()->viewport();
    // A right press on another row chooses it; the menu follows.
    QTest::mousePress(viewport, Qt::RightButton, {}, RowPoint(4));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, RowPoint(4));
    // The menu is asked for with an event of its own, which carries the place both in the viewport
    // and on the whole screen.
    QContextMenuEvent request(QContextMenuEvent::Mouse, RowPoint(4), viewport->mapToGlobal(RowPoint(4)));
    QApplication::sendEvent(viewport, &request);
    QMenu* menu = Form()->PopupMenu();
    // The menu is open while the test runs on, so showing it must not wait for the user's choice.
    ASSERT_TRUE(menu->isVisible());
    QStringList entries;
    // Separators are written as "-", so the grouping is checked along with the order.
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(entries, (QStringList{"ActInsertFrame", "ActDuplicateFrames", "ActImportImage", "-", "ActCutFrames",
                                    "ActCopyFrames", "ActPasteFrames", "-", "ActUpFrame", "ActDnFrame", "ActDelFrame",
                                    "ActDelAllFrames", "-", "Effects", "-", "ActAniFromHere"}));
    EXPECT_FALSE(Action("ActAniFromHere")->isVisible()) << "the preview is show mode's";
    for (const char* name :
         {"ActInsertFrame", "ActDuplicateFrames", "ActImportImage", "ActCutFrames", "ActCopyFrames", "ActDelFrame"})
        EXPECT_TRUE(Action(name)->isEnabled() && Action(name)->isVisible()) << name;
    // SetUp emptied the clipboard, and nothing has been copied since.
    EXPECT_FALSE(Action("ActPasteFrames")->isEnabled()) << "nothing to paste";

    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Action("ActDuplicateFrames")).center());
    EXPECT_FALSE(menu->isVisible());
    // The second 5 shows that the menu worked on row 4, chosen by the right press; had row 2
    // stayed chosen, 3 would be doubled.
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 3, 4, 5, 5, 6}));
    EXPECT_EQ(Chosen(), (std::vector<int>{5}));
    EXPECT_EQ(Action("ActUndo")->text(), "Undo Duplicate frames");
}

TEST_F(FrameListTest, DuplicateAndInsertKeysWorkInTheListAndNowhereElse)
{
    Click(1);
    Click(2, Qt::ShiftModifier);
    Key(Qt::Key_D, Qt::ControlModifier);
    // The copies stand right behind the last chosen row, 2, and become the chosen rows 3 and 4.
    EXPECT_EQ(Times(), (std::vector<int>{1, 2, 3, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Chosen(), (std::vector<int>{3, 4}));
    // The current frame was the second of the two rows, and so is the copy that is current now. A
    // paste differs: it makes its first frame current.
    EXPECT_EQ(FProject->FrameIndex(), 4);

    // Insert: a frame of the screen's colours before the chosen rows.
    for (TPixel* pixel : FProject->Template().Pixels())
        pixel->SetColor(RGBToColor(7, 7, 7));
    // The eight frames become nine. The new one takes index 3, the first of the chosen rows, and
    // is then chosen alone.
    Key(Qt::Key_Insert);
    EXPECT_EQ(FProject->FrameCount(), 9);
    EXPECT_EQ(Chosen(), (std::vector<int>{3}));
    for (const TFramePixel& entry : FProject->Frame(3)->Pixels())
        EXPECT_EQ(entry.PlainColor(), RGBToColor(7, 7, 7));
    EXPECT_EQ(Action("ActUndo")->text(), "Undo Insert frame");

    // In the script editor the same keys are the editor's.
    TScriptEditor& editor = *FWindows->Script->Editor();
    FWindows->LCW->ShowPanel(FWindows->Script);
    // A single line of text, so a second line can only come from the editor's own Ctrl+D.
    editor.SetLines({"PNT CLR"});
    editor.window()->activateWindow();
    QApplication::setActiveWindow(editor.window());
    editor.setFocus();
    editor.setCursorPosition(0, 0);
    QApplication::processEvents();
    ASSERT_TRUE(editor.hasFocus());
    // Sent to the editor directly; the Key helper would send it to the frame list.
    QTest::keyClick(&editor, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Insert);
    EXPECT_EQ(FProject->FrameCount(), 9);
    EXPECT_EQ(editor.Lines().first(), "PNT CLR");
    EXPECT_GE(editor.Lines().size(), 2) << "Ctrl+D duplicated the editor's line";
    EXPECT_TRUE(editor.overwriteMode()) << "Insert switched the editor to overwriting";
}

TEST_F(FrameListTest, HundredsOfChosenRowsAreCutAndPastedBackExactly)
{
    // With the six from SetUp this makes 206 frames, rows 0 to 205. The added times repeat some of
    // the first ones.
    for (int i = 0; i < 200; ++i)
        FProject->AddFrame()->SetTime(quint8(i));
    const std::vector<TFrameState> original = Frames();
    Click(1);
    // Row 205 must be in view for the click to reach it. Scrolling leaves the start of the range
    // at row 1, so 205 rows are chosen.
    List()->scrollToBottom();
    Click(205, Qt::ShiftModifier);
    ASSERT_EQ(Chosen().size(), 205u);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Frames(), std::vector<TFrameState>(original.begin(), original.begin() + 1));
    EXPECT_EQ(Chosen(), (std::vector<int>{0}));
    Key(Qt::Key_V, Qt::ControlModifier);
    // Row 0 is the chosen row after the cut, so the paste behind it restores the old order
    // exactly.
    EXPECT_EQ(Frames(), original);
    EXPECT_EQ(Chosen().size(), 205u);
    EXPECT_EQ(Chosen().front(), 1);
    // Every row shows its number again.
    EXPECT_EQ(List()->model()->index(205, 0).data().toString(), "206");
    RunCommand("ActUndo");
    RunCommand("ActUndo");
    EXPECT_EQ(Frames(), original);
    EXPECT_EQ(Chosen().size(), 205u);
}

TEST_F(FrameListTest, ADragNearTheListsEdgeScrollsItsRows)
{
    // The added times start at 100, so time 1 marks the dragged frame without doubt. The check of
    // the bar's maximum makes sure there is something to scroll.
    for (int i = 0; i < 40; ++i)
        FProject->AddFrame()->SetTime(quint8(100 + i));
    Idle();
    QWidget* viewport = List()->viewport();
    QScrollBar* bar = List()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    Click(0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseMove(viewport, RowPoint(2));
    const QPoint edge(RowPoint(0).x(), viewport->height() - 2);
    // Set up before the move, so that a scroll during the move itself is counted. Waiting is left
    // for when none has come yet, as wait() would miss one already past.
    QSignalSpy scrolled(bar, &QScrollBar::valueChanged);
    QTest::mouseMove(viewport, edge);
    // The rows scroll on a timer of the drag's: until they have once.
    if (scrolled.isEmpty())
        scrolled.wait(5000);
    EXPECT_GT(bar->value(), 0) << "the rows scrolled under the pointer";
    // Read after the scrolling and before the release: the first changes which row lies there, the
    // second changes the order of the rows.
    const int below = List()->rowAt(edge.y());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, edge);
    // Dropped into the lower half of the row under the pointer: after it.
    EXPECT_EQ(FProject->Frame(below)->Time(), 1);
    // Behind row "below" is index below + 1; the dragged row leaves from above it, which makes
    // that below again.
    EXPECT_EQ(Chosen(), (std::vector<int>{below}));
}

TEST_F(FrameListTest, PlayFromHereStartsAtTheChosenRowAndTheListMarksTheFramePlaying)
{
    FWindows->WorkScreen->Tabs()->setCurrentIndex(2);
    Click(2);
    Idle();
    // Offered on the list's pop-up menu in show mode.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, RowPoint(2), List()->viewport()->mapToGlobal(RowPoint(2)));
    QApplication::sendEvent(List()->viewport(), &menu);
    ASSERT_TRUE(Form()->PopupMenu()->actions().contains(Action("ActAniFromHere")));
    EXPECT_TRUE(Action("ActAniFromHere")->isVisible());
    // Closed by hand, as the command is run directly and not picked from the menu.
    Form()->PopupMenu()->hide();

    RunCommand("ActAniFromHere");
    TWorkScreen* screen = FWindows->WorkScreen;
    ASSERT_TRUE(screen->AnimationRunning());
    EXPECT_EQ(screen->FrameIndex(), 2);
    const TFrameListModel& model = Form()->Model();
    // The first tick shows the chosen row itself, and after the last row, 5, the animation goes on
    // with row 0.
    for (const int expected : {2, 3, 4, 5, 0}) {
        // The timer's handler is called directly, so each step comes when the test wants it and no
        // time is waited out.
        screen->AnimationTimerTimer();
        EXPECT_EQ(model.PlayingRow(), expected);
        EXPECT_EQ(ShownRed(), (expected + 1) * 10) << "the screen shows the marked frame";
        EXPECT_TRUE(model.data(model.index(expected, 1), Qt::BackgroundRole).isValid());
        // The row after the playing one must carry no mark. The % 6 keeps it in range: after row 5
        // row 0 is looked at.
        EXPECT_FALSE(model.data(model.index((expected + 1) % 6, 1), Qt::BackgroundRole).isValid());
    }
    RunCommand("ActAniStop");
    // -1 stands for no row playing.
    EXPECT_EQ(model.PlayingRow(), -1);
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(List()->isEnabled());
}

TEST_F(FrameListTest, WhileTheListHasTheKeyboardDeleteCtrlAHomeAndEndActOnItsRows)
{
    // Template design with every lamp selected: there Delete and Ctrl+A are
    // also the keys of "Delete selected" and "Select all".
    FWindows->WorkScreen->Tabs()->setCurrentIndex(0);
    FProject->SelectAll();
    Click(1);
    Click(2, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    // The lamps are still selected, so a Delete that reached the screen's command would have
    // removed them.
    EXPECT_EQ(FProject->PixelCount(), 3) << "the lamps stay";
    EXPECT_EQ(FProject->Selection().Count(), 3);
    EXPECT_EQ(Times(), (std::vector<int>{1, 4, 5, 6}));
    EXPECT_EQ(Chosen(), (std::vector<int>{1}));
    EXPECT_EQ(Action("ActUndo")->text(), "Undo Delete frame");

    // The lamps' selection is emptied first, or a Ctrl+A that selected them would change nothing
    // to see.
    FProject->Selection().Clear();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Chosen(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(FProject->FrameIndex(), 1) << "the current frame stays";
    EXPECT_TRUE(FProject->Selection().IsEmpty()) << "no lamp was selected";

    struct TCase {
        // The row clicked before the key, and thus the start of a range made with Shift.
        int From;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        std::vector<int> Chosen;
        int Current;
    };
    // Four rows are left, 0 to 3. Shift+End from row 1 therefore chooses 1 to 3, and Shift+Home
    // from row 2 chooses 0 to 2.
    const TCase cases[] = {
        {1, Qt::Key_End, {}, {3}, 3},
        {2, Qt::Key_Home, {}, {0}, 0},
        {1, Qt::Key_End, Qt::ShiftModifier, {1, 2, 3}, 3},
        {2, Qt::Key_Home, Qt::ShiftModifier, {0, 1, 2}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QKeySequence(QKeyCombination(c.Modifiers, Qt::Key(c.Key))).toString().toStdString());
        Click(c.From);
        Key(c.Key, c.Modifiers);
        EXPECT_EQ(Chosen(), c.Chosen);
        EXPECT_EQ(FProject->FrameIndex(), c.Current);
        // After the deletion the row no longer gives the red; the time does. Row 3 has time 6, so
        // red 60.
        EXPECT_EQ(ShownRed(), Times()[size_t(c.Current)] * 10) << "the screen shows the current frame";
    }

    // With the keyboard on the screen the keys are the lamps' again.
    QWidget* pb = FWindows->WorkScreen->PB();
    GiveKeyboard(*pb);
    Idle();
    // Sent to the screen itself, because Key would send it to the list. The pause before it lets
    // the commands notice that the keyboard has moved.
    QTest::keyClick(pb, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(FProject->Selection().Count(), 3);
    Idle();
    QTest::keyClick(pb, Qt::Key_Delete);
    EXPECT_EQ(FProject->PixelCount(), 0);
    // Deleting the lamps leaves the four frames in place.
    EXPECT_EQ(FProject->FrameCount(), 4);
}

TEST_F(FrameListTest, PaintingWithoutAChosenRowIsOfferedAsANewFrameBeforeARowShowsItsFrame)
{
    // The colour tool paints green.
    FWindows->FillDlg->SetDlgColor(RGBToColor(0, 255, 0));
    TWorkScreen* screen = FWindows->WorkScreen;
    screen->Tabs()->setCurrentIndex(0);
    screen->Tabs()->setCurrentIndex(1);
    FWindows->LCW->ShowPanel(screen);
    TPixel* pixel = FProject->Template().Pixels()[0];
    // Paints the first lamp with a real click, its place converted from the template's coordinates
    // to the control's, then gives the keyboard back to the list.
    const auto paint = [this, screen, pixel] {
        QTest::mouseClick(screen->PB(), Qt::LeftButton, {}, screen->ToControl(QPoint(pixel->X(), pixel->Y())));
        ASSERT_EQ(pixel->PlainColor(), RGBToColor(0, 255, 0));
        Focus();
    };
    const auto shown = [this] {
        std::vector<TColor> colours;
        for (const TPixel* p : FProject->Template().Pixels())
            colours.push_back(p->PlainColor());
        return colours;
    };

    struct TCase {
        const char* Name;
        TPrompter::TAnswer Answer;
        int Frames;                 // how many frames there are afterwards
        std::vector<int> Chosen;    // the rows chosen afterwards
        int Red;                    // the red the screen shows afterwards
    };
    // Cancel has to stay last: the painting it keeps, with no row chosen, is what "Add frame"
    // below starts from.
    const TCase cases[] = {
        {"Yes adds the painting as the last frame and shows the row", TPrompter::Yes, 7, {3}, 40},
        {"No drops it", TPrompter::No, 6, {3}, 40},
        {"Cancel keeps the painting and chooses no row", TPrompter::Cancel, 6, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A Ctrl+click takes the only chosen row out: no frame is selected.
        Click(1);
        Click(1, Qt::ControlModifier);
        ASSERT_EQ(Chosen(), std::vector<int>{});
        paint();
        // Kept before the question, to compare it with the stored frame after Yes and with the
        // screen after Cancel.
        const std::vector<TColor> painting = shown();
        FPrompter->Asked.clear();
        FPrompter->Answers = {c.Answer};
        Click(3);
        EXPECT_EQ(FPrompter->Asked, QStringList{"Attention!|Add the painting as a new frame?"});
        ASSERT_EQ(FProject->FrameCount(), c.Frames);
        EXPECT_EQ(Chosen(), c.Chosen);
        // front() may not be called on an empty vector; with no row chosen the index is -1.
        EXPECT_EQ(FProject->FrameIndex(), c.Chosen.empty() ? -1 : c.Chosen.front());
        // Row 3 has red 40. After Cancel the green painting is still shown, whose red is 0.
        EXPECT_EQ(ShownRed(), c.Red);
        if (c.Answer == TPrompter::Yes) {
            std::vector<TColor> stored;
            for (const TFramePixel& entry : FProject->Frame(6)->Pixels())
                stored.push_back(entry.PlainColor());
            EXPECT_EQ(stored, painting);
            EXPECT_EQ(Action("ActUndo")->text(), "Undo Add frame");
            // Takes the added frame away again, so the next case starts from six frames too.
            RunCommand("ActUndo");
            ASSERT_EQ(FProject->FrameCount(), 6);
        }
        if (c.Answer == TPrompter::Cancel) {
            EXPECT_EQ(shown(), painting);
        }
    }

    // "Add frame" makes the frame of the painting itself: it asks nothing and
    // adds one frame, at the end.
    FPrompter->Asked.clear();
    RunCommand("ActAddFrame");
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
    ASSERT_EQ(FProject->FrameCount(), 7);
    EXPECT_EQ(FProject->Frame(6)->Pixels()[0].PlainColor(), RGBToColor(0, 255, 0));
    Click(2);
    EXPECT_TRUE(FPrompter->Asked.isEmpty()) << "the painting is stored";

    // Painting on a chosen row that then loses the selection stays on the
    // screen, and is offered as a new frame when a row is chosen.
    paint();
    // Leaving out the row shows no other frame, so nothing would be overwritten and no question is
    // due yet.
    Click(2, Qt::ControlModifier);
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
    EXPECT_EQ(Chosen(), std::vector<int>{});
    EXPECT_EQ(pixel->PlainColor(), RGBToColor(0, 255, 0));
    FPrompter->Answers = {TPrompter::No};
    Click(4);
    EXPECT_EQ(FPrompter->Asked, QStringList{"Attention!|Add the painting as a new frame?"});
    // No drops the green, and row 4 shows its own red, 50.
    EXPECT_EQ(ShownRed(), 50);
}
