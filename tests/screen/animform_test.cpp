/*
 * Drives the animation panel through real mouse and key events and compares what its list shows
 * with the frames of the project. The fixture puts a project of three pixels into the document,
 * shows the panel and counts the repaints the document asks for. Choosing a row makes that frame
 * current and copies its colours into the template, while changes made on the project come back as
 * rows, times and selection. Row numbers are a separate matter: they are given out by renumbering,
 * not by the insertion of a row.
 */
#include "ui/logicons.h"
#include "document/document.h"
#include "project/project.h"
#include "screen/animform.h"
#include "support/testhost.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <functional>

namespace {

// The document owns the project and FProject only points into it, so a test that replaces the
// project must redirect or clear that pointer. The helpers read the list through its model and
// selection, and the project directly, so that the two sides can be compared.
class AnimFormTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        auto project = std::make_unique<TProject>(FHost);
        for (int i = 0; i < 3; ++i)
            project->AddPixel(26 + 52 * i, 26);
        // Taken before the move below, which leaves the unique_ptr empty.
        FProject = project.get();
        FForm = FWindows->AnimForm;
        FWindows->Document().SetProject(std::move(project));
        // Only the colours shown change: the screen paints them.
        QObject::connect(&FWindows->Document(), &TDocument::PictureChanged, [this] { ++FRepaints; });
        FForm->show();
        FForm->resize(240, 300);
        FForm->activateWindow();
        // Key events and focus checks need the active window, so the set-up waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm));
    }
    void TearDown() override
    {
        // The project was built on FHost, a member of this class, so it is closed here while the
        // host still exists.
        FWindows->Document().Close();
        FProject = nullptr;
        WindowsFixture::TearDown();
    }

    // Appends one frame per time; every frame has colours of its own, and the
    // template is black afterwards, so that showing a frame can be seen.
    void AddFrames(TProject& project, std::initializer_list<int> times)
    {
        // The colour is (time, pixel id, 0x55), so frames differ only if their times do. The blue
        // part keeps a frame with time 0 from being black.
        for (int time : times) {
            for (TPixel* pixel : project.Template().Pixels())
                pixel->SetColor(RGBToColor(quint8(time), quint8(pixel->Id()), 0x55));
            // AddFrame takes the new frame's time from this option, so it is set before each call.
            FHost.Values.Duration = time;
            project.AddFrame();
        }
        for (TPixel* pixel : project.Template().Pixels())
            pixel->SetColor(0);
    }
    // Adds to the fixture's project and numbers the rows, which the other overload leaves to the
    // caller.
    void AddFrames(std::initializer_list<int> times)
    {
        AddFrames(*FProject, times);
        FForm->Renumber();
    }
    // Painting black before a click makes its effect visible, since no frame made by AddFrames is
    // black.
    void PaintTemplate(TColor color)
    {
        for (TPixel* pixel : FProject->Template().Pixels())
            pixel->SetColor(color);
    }

    QTableView* List() const { return FForm->FrameList(); }
    QStringList Column(int column) const
    {
        QStringList texts;
        const QAbstractItemModel* model = List()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
    // Qt reports a row here only if all its columns are selected, so a selection of single cells
    // would come out empty.
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : List()->selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    }
    // Covers both cells of the row, in viewport coordinates.
    QRect RowRect(int row) const
    {
        const QAbstractItemModel* model = List()->model();
        return List()->visualRect(model->index(row, 0)).united(List()->visualRect(model->index(row, 1)));
    }
    QPoint RowPoint(int row) const { return List()->visualRect(List()->model()->index(row, 1)).center(); }
    // The click goes to the viewport because RowPoint is in its coordinates and the view takes its
    // mouse events there. The row must be scrolled into sight.
    void ClickRow(int row) { QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(row)); }

    // Keeps the order of the pixels, as FrameColors does, so the two results compare position by
    // position.
    std::vector<TColor> TemplateColors() const
    {
        std::vector<TColor> colors;
        for (const TPixel* pixel : FProject->Template().Pixels())
            colors.push_back(pixel->PlainColor());
        return colors;
    }
    std::vector<TColor> FrameColors(int index) const
    {
        std::vector<TColor> colors;
        for (const TFramePixel& pixel : FProject->Frame(index)->Pixels())
            colors.push_back(pixel.PlainColor());
        return colors;
    }
    // Drops the other kinds of log entry, so that only errors count in a comparison.
    std::vector<TTestLog::TEntry> Errors() const
    {
        std::vector<TTestLog::TEntry> errors;
        for (const TTestLog::TEntry& entry : FHost.LogEntries())
            if (entry.first == lkError)
                errors.push_back(entry);
        return errors;
    }

    TTestHost FHost;
    TProject* FProject = nullptr;
    TAnimForm* FForm = nullptr;
    // Counts picture changes; tests set it to 0 right before the step they measure and ask only
    // whether it grew.
    int FRepaints = 0;
};

} // namespace

TEST_F(AnimFormTest, RowsShowNumberIconAndTimeAndAreNumberedByThePanel)
{
    AddFrames({10, 20, 30});
    const QAbstractItemModel* model = List()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "#");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Time");
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(1), QStringList({"10", "20", "30"}));
    // Equal cache keys mean that the rows share the very icon of the image list, not a similar
    // one.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                  LogImages()[liFrame].cacheKey());

    // A new row has no number until the panel renumbers.
    FHost.Values.Duration = 7;
    // Called on the project directly, without the fixture's renumbering, so the new row's number
    // stays blank.
    FProject->AddFrame();
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3", ""}));
    EXPECT_EQ(Column(1), QStringList({"10", "20", "30", "7"}));
    FForm->Renumber();
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3", "4"}));

    FProject->SetFrameIndex(1);
    FProject->DeleteFrame();
    // A number belongs to its row until the next renumbering: deleting the second of four leaves
    // the gap 1, 3, 4.
    EXPECT_EQ(Column(0), QStringList({"1", "3", "4"}));
    EXPECT_EQ(Column(1), QStringList({"10", "30", "7"}));
    EXPECT_TRUE(SelectedRows().isEmpty());
    // What the main window does after a deletion: a neighbour, new numbers.
    FProject->SetFrameIndex(1);
    FForm->Renumber();
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(SelectedRows(), QList<int>({1}));

    FProject->ClearFrames();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(SelectedRows().isEmpty());
}

TEST_F(AnimFormTest, ChoosingARowMakesItTheCurrentFrameAndShowsItsColours)
{
    AddFrames({10, 20, 30});
    struct TCase {
        TProjectMode Mode;
        int Row;
        bool Repaints;
    };
    // The rows run 1, 2, 0, so each case chooses a row other than the one left by the case before.
    // In template mode the colours are still copied, but no repaint is asked for.
    const TCase cases[] = {
        {modeTemplateEdit, 1, false},
        {modeAnimationEdit, 2, true},
        {modeAnimationShow, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        FProject->SetMode(c.Mode);
        PaintTemplate(0);
        // Reset after the mode change and the painting, so only the click is counted.
        FRepaints = 0;
        ClickRow(c.Row);
        EXPECT_EQ(FProject->FrameIndex(), c.Row);
        EXPECT_EQ(SelectedRows(), QList<int>({c.Row}));
        EXPECT_EQ(TemplateColors(), FrameColors(c.Row));
        EXPECT_EQ(FRepaints > 0, c.Repaints);

        // A click on the row that is already chosen shows its frame again.
        PaintTemplate(0);
        FRepaints = 0;
        // The selection does not change this time, so the panel must react to the click itself and
        // not just to a new current row.
        ClickRow(c.Row);
        EXPECT_EQ(TemplateColors(), FrameColors(c.Row));
        EXPECT_EQ(FRepaints > 0, c.Repaints);
    }

    // The keyboard moves the choice as well.
    PaintTemplate(0);
    // The last case left row 0 chosen, so Down leads to row 1.
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(FProject->FrameIndex(), 1);
    EXPECT_EQ(TemplateColors(), FrameColors(1));
}

TEST_F(AnimFormTest, TheProjectsCurrentFrameIsTheSelectedRow)
{
    AddFrames({20, 5, 9});
    FProject->SetMode(modeAnimationEdit);
    // The choice comes from the project this time, and the list and the colours have to follow it.
    FProject->SetFrameIndex(2);
    EXPECT_EQ(SelectedRows(), QList<int>({2}));
    EXPECT_EQ(TemplateColors(), FrameColors(2));
    EXPECT_GT(FRepaints, 0);

    // Moving the frame with time 5 up: each row keeps showing its own
    // frame's time, the numbers stay, and the moved frame is selected.
    FProject->SwapFrames(1, 0);
    EXPECT_EQ(Column(1), QStringList({"5", "20", "9"}));
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(SelectedRows(), QList<int>({0}));
    EXPECT_EQ(FProject->FrameIndex(), 0);
    EXPECT_EQ(TemplateColors(), FrameColors(0));

    // Clearing the current frame in the project must clear the selection in the list as well.
    FProject->SetFrameIndex(-1);
    EXPECT_TRUE(SelectedRows().isEmpty());
}

TEST_F(AnimFormTest, TimeEditorStoresOnlyTimesThatFitAByte)
{
    AddFrames({10, 20, 30});
    // The three ways out of the editor: Enter and leaving store the time if the text is a number,
    // Escape drops it.
    enum TEnd { endEnter, endEscape, endLeave };
    struct TCase {
        const char* Name;
        bool OpenWithEnter;
        // Empty means that the old text is erased instead of anything being typed.
        QString Typed;
        // The text right after typing, before the edit ends. It shows that correction happens
        // while typing: "300" already reads "255" and "-7" reads "7".
        QString Shown;
        TEnd End;
        int Time;
        // How often the invalid-integer message is expected; ending an edit with empty text logs
        // it twice.
        int Errors;
    };
    const QString erase;
    const TCase cases[] = {
        {"above 255 becomes 255 at once", false, "300", "255", endLeave, 255, 0},
        {"256 is one too many", true, "256", "255", endEnter, 255, 0},
        {"zero is a time", true, "0", "0", endEnter, 0, 0},
        {"Escape keeps the time", false, "42", "42", endEscape, 20, 0},
        {"minus is swallowed", true, "-7", "7", endEnter, 7, 0},
        {"empty text is no number", false, erase, "", endEnter, 20, 2},
        {"leaving without a number", true, erase, "", endLeave, 20, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from time 20 and an empty log, whatever the case before stored.
        FProject->SetFrameTime(1, 20);
        FHost.ClearLog();
        ClickRow(1);
        if (c.OpenWithEnter)
            QTest::keyClick(List(), Qt::Key_Return);
        else
            QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(1));
        QLineEdit* edd = FForm->Edd();
        ASSERT_TRUE(edd->isVisible());
        EXPECT_TRUE(FForm->Editing());
        EXPECT_TRUE(edd->hasFocus());
        EXPECT_EQ(edd->text(), "20");
        // The whole text is selected on opening, so the first key replaces "20" instead of adding
        // to it. One Backspace empties the field for the same reason.
        EXPECT_EQ(edd->selectedText(), "20");
        // The editor lies over the time cell: five pixels in from the column's start and three
        // below the top of the row, ending flush with its bottom.
        EXPECT_EQ(edd->geometry().left(), List()->columnWidth(0) + 5);
        EXPECT_EQ(edd->geometry().top(), RowRect(1).top() + 3);
        EXPECT_EQ(edd->geometry().bottom(), RowRect(1).bottom());

        if (c.Typed.isEmpty())
            QTest::keyClick(edd, Qt::Key_Backspace);
        else
            QTest::keyClicks(edd, c.Typed);
        EXPECT_EQ(edd->text(), c.Shown);
        switch (c.End) {
        case endEnter:
            QTest::keyClick(edd, Qt::Key_Return);
            break;
        case endEscape:
            QTest::keyClick(edd, Qt::Key_Escape);
            break;
        case endLeave:
            // Clicking another row takes the focus from the editor and chooses row 0, which is why
            // the expected row differs for this ending.
            ClickRow(0);
            break;
        }
        EXPECT_FALSE(edd->isVisible());
        EXPECT_FALSE(FForm->Editing());
        // Ending the edit leaves the chosen row chosen: the next Update or
        // Delete frame must act on it.
        const int chosen = c.End == endLeave ? 0 : 1;
        EXPECT_EQ(SelectedRows(), QList<int>({chosen}));
        EXPECT_EQ(FProject->FrameIndex(), chosen);
        EXPECT_EQ(FProject->Frame(1)->Time(), c.Time);
        // Rows 0 and 2 must keep 10 and 30, so a time stored in the wrong row shows up.
        EXPECT_EQ(Column(1), QStringList({"10", QString::number(c.Time), "30"}));
        // Builds a list of as many equal entries as the case names; a count of 0 gives an empty
        // list.
        EXPECT_EQ(Errors(), std::vector<TTestLog::TEntry>(size_t(c.Errors), {lkError, "\"\" is an invalid integer"}));
    }
}

TEST_F(AnimFormTest, NoRowChosenOpensNoEditor)
{
    AddFrames({10, 20});
    ASSERT_TRUE(SelectedRows().isEmpty());
    // Twenty pixels under the last row, in empty space. The check that follows makes sure the
    // point is still inside the viewport, as the click would otherwise test nothing.
    const QPoint belowRows(RowPoint(1).x(), RowRect(1).bottom() + 20);
    ASSERT_TRUE(List()->viewport()->rect().contains(belowRows));
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, belowRows);
    EXPECT_FALSE(FForm->Edd()->isVisible());
    // No row was clicked, so the list is given the focus by hand for Return to reach it.
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_FALSE(FForm->Edd()->isVisible());
    EXPECT_FALSE(FForm->Editing());
    EXPECT_EQ(FProject->FrameIndex(), -1);
}

TEST_F(AnimFormTest, RowDeletedWhileEditingTakesNoTime)
{
    AddFrames({10, 20, 30});
    // The last row is the one edited, so after its deletion the index no longer names a frame.
    ClickRow(2);
    QTest::keyClick(List(), Qt::Key_Return);
    ASSERT_TRUE(FForm->Editing());
    FProject->DeleteFrame();
    // Keys sent to the editor after the deletion must neither fail nor put 5 into one of the two
    // frames that remain.
    QTest::keyClicks(FForm->Edd(), QStringLiteral("5"));
    QTest::keyClick(FForm->Edd(), Qt::Key_Return);
    EXPECT_EQ(Column(1), QStringList({"10", "20"}));
    EXPECT_FALSE(FForm->Edd()->isVisible());
}

TEST_F(AnimFormTest, TimeColumnTakesTheRestOfTheWidth)
{
    QHeaderView* header = List()->horizontalHeader();
    // The width of the number column while the list is still empty.
    EXPECT_EQ(header->sectionSize(0), 22);
    AddFrames({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25});
    // 25 frames make two-digit numbers. The column must hold the widest text and the icon beside
    // it.
    const int numberWidth = List()->fontMetrics().horizontalAdvance(QStringLiteral("25")) + List()->iconSize().width();
    // Wide and narrow, tall and short: with 25 rows the short sizes need scrolling, so the
    // viewport width changes for more than one reason.
    for (QSize size : {QSize(240, 300), QSize(420, 900), QSize(150, 120), QSize(300, 160)}) {
        SCOPED_TRACE(size.width());
        FForm->resize(size);
        // Lets pending layout and resize events run before the columns are measured.
        QApplication::processEvents();
        // The two columns together end one pixel short of the viewport.
        EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1), List()->viewport()->width() - 1);
        EXPECT_LE(header->sectionSize(0), 100);
        EXPECT_GE(header->sectionSize(0), numberWidth) << "the numbers are not cut";
    }
}

TEST_F(AnimFormTest, ToolBarOnTheRightHoldsTheFrameCommands)
{
    QList<QAction*> actions;
    int triggered = -1;
    for (int i = 0; i < 4; ++i) {
        auto* action = new QAction(LogImages()[i], QStringLiteral("command %1").arg(i), FForm);
        // The index is captured by value and the result by reference, so each button reports its
        // own position.
        QObject::connect(action, &QAction::triggered, [&triggered, i] { triggered = i; });
        actions << action;
    }
    FForm->SetToolActions(actions);
    QApplication::processEvents();
    QToolBar* toolBar = FForm->ToolBar();
    EXPECT_EQ(toolBar->width(), 44);
    // The bar starts no further left than the list's right edge, so the two do not overlap.
    EXPECT_GE(toolBar->x(), List()->geometry().right());
    for (int i = 0; i < 4; ++i) {
        QWidget* button = toolBar->widgetForAction(actions[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(40, 40));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(triggered, i);
    }

    const int withToolBar = List()->width();
    FForm->SetToolBarVisible(false);
    QApplication::processEvents();
    EXPECT_FALSE(toolBar->isVisible());
    // With the bar hidden, the list must gain at least the bar's 44 pixels.
    EXPECT_GE(List()->width(), withToolBar + 44);
    QHeaderView* header = List()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1), List()->viewport()->width() - 1);
    FForm->SetToolBarVisible(true);
    EXPECT_TRUE(toolBar->isVisible());
}

TEST_F(AnimFormTest, AnotherProjectBringsItsOwnRows)
{
    AddFrames({10, 20, 30});
    // A row is selected in the old project so that a selection carried over to the new one would
    // be noticed.
    FProject->SetFrameIndex(1);
    auto other = std::make_unique<TProject>(FHost);
    other->AddPixel(26, 26);
    // This overload does not renumber, so the numbers 1 and 2 expected below must come from
    // putting the project into the document.
    AddFrames(*other, {4, 6});

    FWindows->Document().SetProject(std::move(other));
    // The document has taken another project, so the old pointer must not be used again.
    FProject = nullptr;
    EXPECT_EQ(Column(1), QStringList({"4", "6"}));
    EXPECT_EQ(Column(0), QStringList({"1", "2"}));
    EXPECT_TRUE(SelectedRows().isEmpty());

    FWindows->Document().Close();
    EXPECT_EQ(List()->model()->rowCount(), 0);
}

TEST_F(AnimFormTest, PaintingNotStoredIsOfferedToItsFrameBeforeAnotherRowShows)
{
    AddFrames({10, 20, 30});
    ClickRow(0);
    TPixel* pixel = FProject->Template().Pixels()[1];
    // Paints through the document rather than on the pixel alone, which gives the undo stack a
    // step that the test can take back.
    const auto paint = [this, pixel] {
        FWindows->Document().ChangeColors(QStringLiteral("Paint"), {pixel},
                                          [pixel] { pixel->SetColor(RGBToColor(1, 2, 3)); });
    };
    const TColor painted = RGBToColor(1, 2, 3);
    const TColor frame0 = FProject->Frame(0)->Pixels()[1].PlainColor();
    // The painted colour must differ from the frame's own, or there would be nothing to ask about.
    ASSERT_NE(frame0, painted);

    struct TCase {
        const char* Name;
        TPrompter::TAnswer Answer;
        int Row;          // the row chosen afterwards
        TColor Frame0;    // what frame 1 holds afterwards
        TColor Shown;     // the pixel's colour on the screen afterwards
    };
    const TCase cases[] = {
        {"Yes stores the painting in the frame", TPrompter::Yes, 2, painted, FProject->Frame(2)->Pixels()[1].PlainColor()},
        {"No drops it", TPrompter::No, 2, frame0, FProject->Frame(2)->Pixels()[1].PlainColor()},
        {"Cancel keeps the row and the painting", TPrompter::Cancel, 0, frame0, painted},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Choosing frame 1 again brings its colours into the template, so each case paints from
        // the same start.
        ClickRow(0);
        paint();
        // Cleared after the painting, so only the question raised by the next click is compared.
        FPrompter->Asked.clear();
        FPrompter->Answers = {c.Answer};
        ClickRow(2);
        // The question counts frames from one, as the list does: row 0 is frame 1.
        EXPECT_EQ(FPrompter->Asked, QStringList{"Attention!|Store the changes in frame 1?"});
        EXPECT_EQ(SelectedRows(), QList<int>({c.Row}));
        EXPECT_EQ(FProject->FrameIndex(), c.Row);
        EXPECT_EQ(pixel->PlainColor(), c.Shown);
        EXPECT_EQ(FProject->Frame(0)->Pixels()[1].PlainColor(), c.Frame0);
        // Frame 1 as it was, for the next case.
        if (c.Answer == TPrompter::Yes)
            FWindows->Document().UndoStack().undo();
    }

    // Colours that match the frame again (the painting undone) ask nothing.
    FPrompter->Answers = {TPrompter::No};
    // The Cancel case left its painting pending. Leaving the row with the answer No drops it, and
    // coming back to row 0 starts clean.
    ClickRow(1);
    ClickRow(0);
    paint();
    FWindows->Document().UndoStack().undo();
    FPrompter->Asked.clear();
    ClickRow(2);
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
    EXPECT_EQ(SelectedRows(), QList<int>({2}));
}

TEST_F(AnimFormTest, PaintingGoesWithTheProjectItWasMadeOn)
{
    AddFrames({10, 20});
    ClickRow(0);
    TPixel* pixel = FProject->Template().Pixels()[1];
    // Left unstored on purpose: the new project arrives while this painting is still pending.
    FWindows->Document().ChangeColors(QStringLiteral("Paint"), {pixel}, [pixel] { pixel->SetColor(RGBToColor(1, 2, 3)); });

    // Another project, with frames and none of them selected.
    auto other = std::make_unique<TProject>(FHost);
    for (int i = 0; i < 3; ++i)
        other->AddPixel(26 + 52 * i, 26);
    AddFrames(*other, {5, 6});
    // With no current frame in the new project, there is none that the old painting could be
    // offered to.
    other->SetFrameIndex(-1);
    // The pointer follows the new project, since the helpers below read colours through FProject.
    FProject = other.get();
    FWindows->Document().SetProject(std::move(other));
    ASSERT_TRUE(SelectedRows().isEmpty());
    FPrompter->Asked.clear();
    ClickRow(1);
    // A question here would mean that the pending state had outlived its project.
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
    EXPECT_EQ(SelectedRows(), QList<int>({1}));
    EXPECT_EQ(TemplateColors(), FrameColors(1));
}

// A move of lamps is a step that moves no frame: the rows keep their numbers
// and the list is not measured again, which on a long animation would cost
// every move of a drag a pass over all its rows.
TEST_F(AnimFormTest, StepsThatMoveNoFrameLeaveTheRowsAlone)
{
    AddFrames({1, 2, 3});
    TDocument& document = FWindows->Document();
    // Counting starts after AddFrames has numbered the rows, so its own changes to the model are
    // not included.
    int rowsShownAgain = 0;
    QObject::connect(&FForm->Model(), &QAbstractItemModel::dataChanged, FForm,
                     [&rowsShownAgain] { ++rowsShownAgain; });
    FProject->Selection().Add(FProject->Template().Pixels()[0]);
    const int drag = document.StartDrag();
    // Three moves with the same drag value stand for one drag; the undo after them must leave the
    // rows alone too.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(document.MoveSelection(0, 13, drag));
    document.UndoStack().undo();
    EXPECT_EQ(rowsShownAgain, 0);
    EXPECT_EQ(Column(TFrameListModel::colNumber), (QStringList{"1", "2", "3"}));

    // A frame step still numbers the rows anew.
    document.DeleteFrames({{0}, 0});
    // Deleting the first of three frames has to change the rows, which also proves that the
    // counter is connected and the 0 above means something.
    EXPECT_GT(rowsShownAgain, 0);
    EXPECT_EQ(Column(TFrameListModel::colNumber), (QStringList{"1", "2"}));
}
