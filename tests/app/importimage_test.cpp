/*
 * Runs the picture import from the command to the stored frames and checks what it leaves behind.
 * The fixture builds a small project, answers the file prompt and the import dialog through a
 * scripted prompter, and takes a snapshot of the frames at the start. A test first sets the
 * dialog's answer, then starts the import, then compares frames, undo steps and log entries with
 * what was noted beforehand. The last two tests let timers act on the event loop while a long
 * import runs, to cancel it or to open another project.
 */
#include "app/importimagedlg.h"
#include "document/document.h"
#include "project/imageimport.h"
#include "screen/animform.h"
#include "support/gifbytes.h"
#include "support/windowsfixture.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QButtonGroup>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

namespace {

// A frame as the file holds it.
struct TFrameState {
    int Time;
    std::vector<TFramePixel> Entries;
    // Compares time and entries member by member, so one EXPECT_EQ on two snapshots also catches a
    // changed brightness or fade.
    bool operator==(const TFrameState&) const = default;
};

// The twelve channel values all differ, so swapped lamps or swapped channels cannot pass as the
// right colour.
const QRgb A = qRgb(200, 10, 20);
const QRgb B = qRgb(30, 220, 40);
const QRgb C = qRgb(50, 60, 230);
const QRgb D = qRgb(250, 240, 70);

TColor Color(QRgb rgb)
{
    return RGBToColor(quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)));
}

// Row by row from the top left, the same order in which SetUp adds the lamps, so the n-th colour
// belongs to the n-th entry of a frame.
QImage Square(QRgb a, QRgb b, QRgb c, QRgb d)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, a);
    image.setPixel(1, 0, b);
    image.setPixel(0, 1, c);
    image.setPixel(1, 1, d);
    return image;
}

// Four lamps as a 2 x 2 matrix in animation design, three frames of times
// 1 to 3 whose entries each have a brightness and fade of their own, the
// frame list shown with row 1 chosen.
class ImportImageTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        for (const QPoint& at : {QPoint(26, 26), QPoint(52, 26), QPoint(26, 52), QPoint(52, 52)})
            FProject->AddPixel(at.x(), at.y());
        FWindows->WorkScreen->Tabs()->setCurrentIndex(1);
        // The lamps get their values before AddFrame takes them over. For time 2 and the last lamp
        // (k = 3) the brightness is 100 + 20 + 3 = 123 and the fade 3 - 2 = 1. Over the frames the
        // brightness runs from 110 to 133 without a repeat, the fade from -3 to 2, so both signs
        // occur.
        for (int time = 1; time <= 3; ++time) {
            int k = 0;
            for (TPixel* pixel : FProject->Template().Pixels()) {
                pixel->StoreColor(quint8(time), quint8(k), 0, quint8(100 + 10 * time + k), qint8(k - time));
                ++k;
            }
            FProject->AddFrame()->SetTime(quint8(time));
        }
        // Click() aims at the place of a row on the screen, so the list has to be shown, sized and
        // laid out before the first click.
        FWindows->LCW->show();
        FWindows->LCW->ShowPanel(Form());
        Form()->resize(240, 400);
        Idle();
        Click(1);
        // Taken last, when the frames are complete; the tests compare against this copy to show
        // that nothing changed.
        FBefore = Frames();
    }

    TAnimForm* Form() const { return FWindows->AnimForm; }
    QTableView* List() const { return Form()->FrameList(); }
    TDocument& Document() const { return FWindows->Document(); }
    TImportImageDlg* Dialog() const { return FWindows->ImportImageDlg; }
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // view around it. With Shift the selection is extended from the row clicked before.
    void Click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QPoint at = List()->visualRect(List()->model()->index(row, 1)).center();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, at);
    }
    // Copies the values out of the frames, so a snapshot stays as it is while an import, undo or
    // redo changes the project.
    std::vector<TFrameState> Frames() const
    {
        std::vector<TFrameState> frames;
        for (const TFrame* frame : FProject->Frames())
            frames.push_back({frame->Time(), frame->Pixels()});
        return frames;
    }
    std::vector<TColor> Colours(int row) const
    {
        std::vector<TColor> colours;
        for (const TFramePixel& entry : FProject->Frame(row)->Pixels())
            colours.push_back(entry.PlainColor());
        return colours;
    }
    // The frame with every entry's colour replaced, the rest kept.
    static TFrameState Recoloured(TFrameState frame, const std::vector<TColor>& colours)
    {
        // The colours are matched by position without a check, so the list needs at least one
        // colour for every entry. The frame came in by value, which leaves the caller's snapshot
        // untouched.
        for (size_t i = 0; i < frame.Entries.size(); ++i)
            frame.Entries[i].SetPlainColor(colours[i]);
        return frame;
    }
    // The dialog is answered with its controls, as the user does: the fit
    // and, where given, the target's item clicked, then a button.
    void AnswerWith(int fit, int target, bool ok = true)
    {
        // The handler runs later, from within Import(), so the arguments are captured by value. It
        // stays set for further imports until a test replaces it.
        FPrompter->OnDialog = [this, fit, target, ok](QDialog& dialog) {
            EXPECT_EQ(&dialog, Dialog());
            EXPECT_TRUE(dialog.isVisible());
            ClickItem(Dialog()->FitItems()->Buttons(), fit);
            // A negative target leaves that group alone, as needed for an animation, where the
            // group is disabled.
            if (target >= 0)
                ClickItem(Dialog()->Target()->Buttons(), target);
            QTest::mouseClick(ok ? Dialog()->BtnOk() : Dialog()->BtnCancel(), Qt::LeftButton);
            return dialog.result() == QDialog::Accepted;
        };
    }
    // A Qt radio button takes clicks on its indicator and text only, so the centre of a wide one
    // could miss; 8 pixels from the left edge hits it. The index must be a known id, as the button
    // is used without a null check.
    static void ClickItem(QButtonGroup* items, int index)
    {
        QAbstractButton* button = items->button(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // PNG keeps colours without loss, which lets the tests compare them exactly.
    QString Png(const QImage& image)
    {
        const QString path = TempPath(QStringLiteral("picture.png"));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The delays 7, 150 and 33 differ from the fixture's times 1 to 3, and the three pictures
    // differ from each other, so a mixed-up order or a kept old time is noticed.
    QString Gif()
    {
        const std::vector<TGifPicture> pictures = {
            {Square(A, B, C, D), 7}, {Square(D, C, B, A), 150}, {Square(B, B, C, C), 33}};
        return WriteTempFile(QStringLiteral("animation.gif"), GifBytes(QSize(2, 2), pictures));
    }
    // The prompter must already know its answer to the dialog when this is called. The command has
    // finished on return, so a test can check the results at once.
    void Import(const QString& path)
    {
        FPrompter->FileNames = {path};
        RunCommand("ActImportImage");
    }

    // Set in SetUp. It stands for the project of the start only; a test that opens another one has
    // to ask Document() for it.
    TProject* FProject = nullptr;
    std::vector<TFrameState> FBefore;
};

} // namespace

TEST_F(ImportImageTest, IntoTheSelectedFrameOnlyItsColoursChangeInOneStep)
{
    // Of two chosen rows, only the current one is the selected frame.
    Click(0);
    Click(1, Qt::ShiftModifier);
    const QString path = Png(Square(A, B, C, D));
    // Fit item 1 is Stretch, target item 0 the selected frame.
    AnswerWith(1, 0);
    const int log = LogCount();
    const int steps = Document().UndoStack().count();
    Import(path);

    EXPECT_EQ(FPrompter->Asked, (QStringList{"open dialog 3", "dialog ImportImageDlg"}));
    std::vector<TFrameState> expected = FBefore;
    expected[1] = Recoloured(FBefore[1], {Color(A), Color(B), Color(C), Color(D)});
    EXPECT_EQ(Frames(), expected) << "time, brightness, fade and ids kept";
    // Indexes count from 0 while the messages count from 1, so index 1 here is "frame 2" in the
    // log.
    EXPECT_EQ(FProject->FrameIndex(), 1);
    EXPECT_EQ(FProject->Template().Pixels()[3]->PlainColor(), Color(D)) << "the screen shows the frame";
    EXPECT_EQ(Document().UndoStack().count(), steps + 1);
    EXPECT_EQ(FWindows->LCW->Actions()["ActUndo"]->text(), "Undo Import image");
    const QString imported = QStringLiteral("Imported 1 frame from picture \"%1\" into frame 2").arg(path);
    EXPECT_EQ(LogEntries(log), (std::vector<TEntry>{{0, imported}}));

    RunCommand("ActUndo");
    EXPECT_EQ(Frames(), FBefore);
    // QUndoStack::count() includes undone commands, so undoing does not bring the number back to
    // steps.
    EXPECT_EQ(Document().UndoStack().count(), steps + 1);
    RunCommand("ActRedo");
    EXPECT_EQ(Frames(), expected);
}

TEST_F(ImportImageTest, AsANewFrameAfterTheLastChosenRow)
{
    Click(0);
    Click(1, Qt::ShiftModifier);
    // Kept aspect on a square layout: the same pixels as stretched.
    AnswerWith(0, 1);
    const int steps = Document().UndoStack().count();
    const QString path = Png(Square(A, B, C, D));
    const int log = LogCount();
    // What the screen shows (frame 2's look, the current frame) is what a
    // new frame starts from.
    const TFrameState fresh{FProject->NewFrame()->Time(), FProject->NewFrame()->Pixels()};
    // These two guard the comparison below: a zero brightness or a time equal to frame 2's would
    // let a wrongly filled new frame pass unnoticed.
    ASSERT_NE(fresh.Entries[0].Bright(), 0);
    ASSERT_NE(fresh.Time, FBefore[1].Time);
    Import(path);

    // The new frame goes in at index 2, behind the last chosen row, and moves the old third frame
    // to index 3. The assertion stops the test before a missing frame is indexed.
    ASSERT_EQ(FProject->FrameCount(), 4);
    EXPECT_EQ(Frames()[0], FBefore[0]);
    EXPECT_EQ(Frames()[1], FBefore[1]);
    EXPECT_EQ(Frames()[3], FBefore[2]);
    EXPECT_EQ(Frames()[2], Recoloured(fresh, {Color(A), Color(B), Color(C), Color(D)}))
        << "a new frame's time, brightness and fade";
    EXPECT_EQ(FProject->FrameIndex(), 2);
    EXPECT_EQ(Document().UndoStack().count(), steps + 1);
    const QString imported = QStringLiteral("Imported 1 frame from picture \"%1\" as new frame 3").arg(path);
    EXPECT_EQ(LogEntries(log), (std::vector<TEntry>{{0, imported}}));

    RunCommand("ActUndo");
    EXPECT_EQ(Frames(), FBefore);
}

TEST_F(ImportImageTest, AnAnimatedGifBecomesNewFramesTimedByItsDelays)
{
    const QString path = Gif();
    // AnswerWith() is not used here because the dialog's own texts and its preset target are
    // checked while it is open.
    FPrompter->OnDialog = [this](QDialog&) {
        // Only new frames can take an animation, and the dialog says how many.
        EXPECT_FALSE(Dialog()->Target()->isEnabled());
        EXPECT_EQ(Dialog()->Target()->ItemIndex(), 1);
        EXPECT_TRUE(Dialog()->FileInfo()->text().contains(QStringLiteral("3 pictures")));
        EXPECT_EQ(Dialog()->TargetInfo()->text(),
                  QStringLiteral("An animation: its 3 pictures become 3 new frames after frame 2, each shown as "
                                 "long as its picture."));
        ClickItem(Dialog()->FitItems()->Buttons(), 1);
        QTest::mouseClick(Dialog()->BtnOk(), Qt::LeftButton);
        return Dialog()->result() == QDialog::Accepted;
    };
    const int steps = Document().UndoStack().count();
    const int log = LogCount();
    Import(path);

    // Three frames and three pictures make six: the new ones take indexes 2 to 4, which the log
    // calls frames 3 to 5, and the old third frame ends up at index 5.
    ASSERT_EQ(FProject->FrameCount(), 6);
    EXPECT_EQ(Frames()[0], FBefore[0]);
    EXPECT_EQ(Frames()[1], FBefore[1]);
    EXPECT_EQ(Frames()[5], FBefore[2]);
    EXPECT_EQ(FProject->Frame(2)->Time(), 7);
    EXPECT_EQ(FProject->Frame(3)->Time(), 150);
    EXPECT_EQ(FProject->Frame(4)->Time(), 33);
    EXPECT_EQ(Colours(2), (std::vector<TColor>{Color(A), Color(B), Color(C), Color(D)}));
    EXPECT_EQ(Colours(3), (std::vector<TColor>{Color(D), Color(C), Color(B), Color(A)}));
    EXPECT_EQ(Colours(4), (std::vector<TColor>{Color(B), Color(B), Color(C), Color(C)}));
    EXPECT_EQ(Document().UndoStack().count(), steps + 1) << "one step for all frames";
    EXPECT_EQ(LogEntries(log),
              (std::vector<TEntry>{
                  {0, QStringLiteral("Imported 3 frames from picture \"%1\" as new frames 3 to 5").arg(path)}}));

    RunCommand("ActUndo");
    EXPECT_EQ(Frames(), FBefore);
}

TEST_F(ImportImageTest, FileThatCannotBeReadChangesNothing)
{
    const QString other = Png(Square(A, B, C, D));
    const QByteArray otherSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                "width=\"2\" height=\"1\"><image width=\"2\" height=\"1\" xlink:href=\"" +
                                other.toUtf8() + "\"/></svg>";
    // Each row takes 12 * 3 = 36 bytes, already a multiple of 4, so 8 rows need 288 bytes beside
    // the headers. Cutting at 150 bytes therefore loses pixel data but keeps the headers that tell
    // the full size. What the pixels hold does not matter.
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImage(12, 8, QImage::Format_RGB888).save(&buffer, "BMP"));
    }
    const struct {
        const char* Name;
        QString Path;
        QString Reason;
    } cases[] = {
        {"text", WriteTempFile(QStringLiteral("notes.png"), "no picture\n"),
         QStringLiteral("it is no picture in a format the program reads (%1)").arg(TImageImport::FormatList())},
        {"empty", WriteTempFile(QStringLiteral("empty.gif"), {}), QStringLiteral("the file is empty")},
        // Qt's SVG reader would fetch the other picture itself, or wait
        // for ever on a FIFO of that name.
        {"svg naming another file", WriteTempFile(QStringLiteral("other.svg"), otherSvg),
         QStringLiteral("it refers to \"%1\"; a picture is read from its own file only").arg(other)},
        {"cut bmp", WriteTempFile(QStringLiteral("cut.bmp"), bmp.left(150)),
         QStringLiteral("the file is incomplete: it holds 150 of the %1 bytes its picture needs").arg(bmp.size())},
    };
    for (const auto& c : cases) {
        FPrompter->Asked.clear();
        // Should a dialog open after all, it is answered and appears in Asked, so the check below
        // reports it.
        AnswerWith(1, 0);
        const int log = LogCount();
        const int steps = Document().UndoStack().count();
        Import(c.Path);
        EXPECT_EQ(FPrompter->Asked, QStringList{"open dialog 3"}) << c.Name << ": no dialog for a file it cannot read";
        // The two-argument arg() fills both places in one pass, so a percent sign in the path
        // cannot be taken for a placeholder.
        EXPECT_EQ(LogEntries(log),
                  (std::vector<TEntry>{
                      {2, QStringLiteral("Unable to import picture \"%1\": %2").arg(c.Path, c.Reason)}}))
            << c.Name;
        EXPECT_EQ(Frames(), FBefore) << c.Name;
        EXPECT_EQ(Document().UndoStack().count(), steps) << c.Name;
    }
}

TEST_F(ImportImageTest, CancellingTheDialogOrTheQuestionChangesNothing)
{
    const QString path = Png(Square(A, B, C, D));
    AnswerWith(1, 0, false);
    const int steps = Document().UndoStack().count();
    Import(path);
    EXPECT_EQ(Frames(), FBefore);

    // Painting not stored on the screen: the question comes, after the
    // dialog, and Cancel leaves everything as it was.
    TPixel* pixel = FProject->Template().Pixels()[0];
    // This puts a step on the undo stack but leaves the stored frame as it was, which is what
    // makes the import ask.
    Document().ChangeColors(QStringLiteral("Paint"), {pixel}, [pixel] { pixel->SetColor(RGBToColor(1, 2, 3)); });
    const int painted = Document().UndoStack().count();
    FPrompter->Asked.clear();
    FPrompter->Answers = {TPrompter::Cancel};
    AnswerWith(1, 0);
    Import(path);
    EXPECT_EQ(FPrompter->Asked, (QStringList{"open dialog 3", "dialog ImportImageDlg",
                                             "Attention!|Store the changes in frame 2?"}));
    EXPECT_EQ(Frames(), FBefore);
    EXPECT_EQ(Document().UndoStack().count(), painted);
    // The painting is the only step since the start, so the first, cancelled import added none.
    EXPECT_EQ(painted, steps + 1);

    // Yes stores the painting first; the picture then takes the colours
    // and keeps the rest of the frame as it was stored.
    FPrompter->Answers = {TPrompter::Yes};
    Import(path);
    EXPECT_EQ(Colours(1), (std::vector<TColor>{Color(A), Color(B), Color(C), Color(D)}));
    // One step stores the painting, a second one brings in the picture.
    EXPECT_EQ(Document().UndoStack().count(), painted + 2);
}

TEST_F(ImportImageTest, WithoutAChosenRowTheTargetIsANewFrameAtTheEnd)
{
    // Without a chosen row there is no frame to import into, so the dialog has to disable the
    // first target and preset the second.
    List()->clearSelection();
    Idle();
    FPrompter->OnDialog = [this](QDialog&) {
        EXPECT_FALSE(Dialog()->Target()->Buttons()->button(0)->isEnabled());
        EXPECT_EQ(Dialog()->Target()->ItemIndex(), 1);
        QTest::mouseClick(Dialog()->BtnOk(), Qt::LeftButton);
        return Dialog()->result() == QDialog::Accepted;
    };
    Import(Png(Square(A, B, C, D)));
    ASSERT_EQ(FProject->FrameCount(), 4);
    EXPECT_EQ(Colours(3), (std::vector<TColor>{Color(A), Color(B), Color(C), Color(D)}));
    EXPECT_EQ(FProject->FrameIndex(), 3);
}

TEST_F(ImportImageTest, TheFitIsKeptInTheSettings)
{
    AnswerWith(1, 0);
    Import(Png(Square(A, B, C, D)));
    // The windows are built anew, so the fit found afterwards can only come from the settings.
    // FWindows is read again for the same reason.
    RestartWindows();
    EXPECT_EQ(FWindows->ImportImageDlg->FitItems()->ItemIndex(), 1);
    EXPECT_EQ(FWindows->ImportImageDlg->Fit(), TImageFit::Stretch);
}

TEST_F(ImportImageTest, ALongImportRunsBesideTheWindowAndCancelChangesNothing)
{
    // One-pixel pictures on a large screen: each is composed onto the whole
    // screen, so decoding them takes long while the file stays small.
    const std::vector<TGifPicture> pictures(3000, TGifPicture{Plain(QSize(1, 1), A), 5});
    const QString path = WriteTempFile(QStringLiteral("long.gif"), GifBytes(QSize(2000, 2000), pictures));
    // No target is clicked, since an animation can only become new frames.
    AnswerWith(1, -1);
    const int steps = Document().UndoStack().count();
    const int log = LogCount();

    // The window's thread must be free to show the box, and the box must
    // report the pictures read so far before its Cancel is clicked.
    int progressSeen = -1;
    bool boxModal = false;
    // Declared after the variables its handler captures by reference, so it is destroyed before
    // them. It can fire only while the window's thread handles events, which is the very thing
    // under test.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QProgressDialog*>(widget);
            if (!box || !box->isVisible() || box->wasCanceled())
                continue;
            // Nothing is counted yet; the next tick, 20 ms later, looks again.
            if (box->value() <= 0)
                return;
            progressSeen = box->value();
            boxModal = box->isModal() && box->maximum() == 3000;
            QPushButton* cancel = box->findChild<QPushButton*>();
            // A failed assertion leaves only this lambda; the import itself would run on.
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
            QTest::mouseClick(cancel, Qt::LeftButton);
            watch.stop();
        }
    });
    watch.start();
    Import(path);
    watch.stop();

    EXPECT_GT(progressSeen, 0) << "no progress box while the pictures were read";
    EXPECT_TRUE(boxModal);
    EXPECT_EQ(Frames(), FBefore);
    EXPECT_EQ(Document().UndoStack().count(), steps);
    EXPECT_EQ(LogEntries(log),
              (std::vector<TEntry>{{0, QStringLiteral("Import of picture \"%1\" cancelled").arg(path)}}));
    // The box may still exist after the cancel, but it must not stay on the screen.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog*>(widget)) {
            EXPECT_FALSE(widget->isVisible());
        }
    }
}

TEST_F(ImportImageTest, AProjectOpenedDuringTheImportTakesNoneOfItsFrames)
{
    const std::vector<TGifPicture> pictures(100, TGifPicture{Plain(QSize(1, 1), A), 5});
    const QString path = WriteTempFile(QStringLiteral("long.gif"), GifBytes(QSize(2000, 2000), pictures));
    // This project only serves to write the file; the document gets its own one when that file is
    // opened.
    TProject other(FWindows->LCW->ProjectCommands());
    other.AddPixel(26, 26);
    other.SetFileName(TempPath(QStringLiteral("other.lcwbp")));
    ASSERT_EQ(other.Save(other.FileName()), QString());
    AnswerWith(1, -1);

    // As a file handed over by a second start is opened: by the event loop,
    // while the pictures are being read.
    bool opened = false;
    // Kept as a copy, because the handler that replaces it calls it to answer the dialog.
    const std::function<bool(QDialog&)> answer = FPrompter->OnDialog;
    FPrompter->OnDialog = [&](QDialog& dialog) {
        // Queued rather than called, so the project is opened from the event loop and not inside
        // the dialog's handler.
        QTimer::singleShot(0, [&] {
            FWindows->LCW->ProjectCommands().OpenProjectFile(other.FileName());
            opened = true;
        });
        return answer(dialog);
    };
    Import(path);
    // If the other project was not opened during the import, the checks below would say nothing
    // about it.
    ASSERT_TRUE(opened);
    TProject* now = Document().Project();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->FileName(), other.FileName());
    // The other project was saved without frames, so one frame here would have come from the
    // picture.
    EXPECT_EQ(now->FrameCount(), 0);
    EXPECT_EQ(Document().UndoStack().count(), 0);
}
