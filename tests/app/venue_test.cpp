// The venue picture behind the layout: set, made fainter and removed through
// the window's commands, each one undo step, and drawn under the lamps in
// template design only.

#include "app/venuecommands.h"
#include "document/document.h"
#include "project/drawing.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QImage>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

namespace {

class VenueTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 255));
        FPicture = TempPath(QStringLiteral("hall.png"));
        ASSERT_TRUE(picture.save(FPicture));
    }
    QUndoStack& History() const { return FWindows->Document().UndoStack(); }
    QWidget* PB() const { return FWindows->WorkScreen->PB(); }
    void SetPicture(const QString& path)
    {
        FPrompter->FileNames.push_back(path);
        RunCommand("ActSetVenue");
    }
    // The opacity dialog's spin box typed into as the user does; accepted
    // when ok. What the screen showed while the dialog was open is kept.
    void ChooseOpacity(int percent, bool ok)
    {
        FPrompter->OnDialog = [this, percent, ok](QDialog& dialog) {
            auto* opacity = dynamic_cast<TVenueOpacityDlg*>(&dialog);
            EXPECT_NE(opacity, nullptr);
            if (!opacity)
                return false;
            QSpinBox* spin = opacity->Spin();
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(percent));
            FPreviewed = FProject->Venue().Opacity();
            return ok;
        };
        RunCommand("ActVenueOpacity");
        FPrompter->OnDialog = nullptr;
    }
    // The screen's colour at a bitmap point, as the widget shows it.
    QColor Shown(QPoint at) const
    {
        Idle();
        const QImage shot = PB()->grab().toImage();
        return shot.pixelColor(FWindows->WorkScreen->ToControl(at));
    }

    TProject* FProject = nullptr;
    QString FPicture;
    int FPreviewed = -1;
};

} // namespace

TEST_F(VenueTest, SetOpacityAndRemoveAreEachOneUndoStep)
{
    QString error;
    ASSERT_TRUE(FWindows->Document().Save(TempPath(QStringLiteral("p.lcwbp")), error)) << error.toStdString();
    ASSERT_FALSE(FWindows->Document().Modified());
    SetPicture(FPicture);
    ASSERT_TRUE(FProject->Venue().IsSet());
    EXPECT_EQ(FProject->Venue().Path(), FPicture);
    EXPECT_EQ(FProject->Venue().Opacity(), TVenue::DefaultOpacity);
    EXPECT_EQ(FProject->Venue().Picture().size(), QSize(300, 200));
    ASSERT_EQ(History().count(), 1);
    EXPECT_EQ(History().text(0), QStringLiteral("Set venue picture"));
    EXPECT_TRUE(FWindows->Document().Modified());

    // The screen follows the spin box while the dialog is open.
    ChooseOpacity(80, true);
    EXPECT_EQ(FPreviewed, 80);
    EXPECT_EQ(FProject->Venue().Opacity(), 80);
    ASSERT_EQ(History().count(), 2);
    EXPECT_EQ(History().text(1), QStringLiteral("Venue picture opacity"));

    // Cancelled, the preview goes and no step is made.
    ChooseOpacity(10, false);
    EXPECT_EQ(FPreviewed, 10);
    EXPECT_EQ(FProject->Venue().Opacity(), 80);
    EXPECT_EQ(History().count(), 2);

    RunCommand("ActRemoveVenue");
    EXPECT_FALSE(FProject->Venue().IsSet());
    ASSERT_EQ(History().count(), 3);
    EXPECT_EQ(History().text(2), QStringLiteral("Remove venue picture"));

    // Back through every step and forward again; the picture comes back
    // without being read again.
    RunCommand("ActUndo");
    EXPECT_EQ(FProject->Venue().Opacity(), 80);
    EXPECT_FALSE(FProject->Venue().Picture().isNull());
    RunCommand("ActUndo");
    EXPECT_EQ(FProject->Venue().Opacity(), 50);
    RunCommand("ActUndo");
    EXPECT_FALSE(FProject->Venue().IsSet());
    EXPECT_FALSE(FWindows->Document().Modified());
    ASSERT_TRUE(QFile::remove(FPicture));
    RunCommand("ActRedo");
    EXPECT_EQ(FProject->Venue().Picture().size(), QSize(300, 200));
    RunCommand("ActRedo");
    EXPECT_EQ(FProject->Venue().Opacity(), 80);
    RunCommand("ActRedo");
    EXPECT_FALSE(FProject->Venue().IsSet());
}

TEST_F(VenueTest, APictureThatCannotBeReadIsToldAndChangesNothing)
{
    const QString junk = WriteTempFile(QStringLiteral("junk.png"), "no picture");
    const int from = FWindows->Log->Entries().rowCount();
    SetPicture(junk);
    EXPECT_FALSE(FProject->Venue().IsSet());
    EXPECT_EQ(History().count(), 0);
    const auto entries = LogEntries(from);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, 2);
    EXPECT_TRUE(entries[0].second.contains(QStringLiteral("junk.png"))) << entries[0].second.toStdString();
    // Nothing to make fainter or remove.
    Idle();
    EXPECT_FALSE(FWindows->LCW->Actions()["ActVenueOpacity"]->isEnabled());
    EXPECT_FALSE(FWindows->LCW->Actions()["ActRemoveVenue"]->isEnabled());
}

TEST_F(VenueTest, ThePictureIsDrawnUnderTheLampsInTemplateDesignOnly)
{
    FProject->AddPixel(40, 40);
    const QPoint under(150, 100);
    const QColor plain = Shown(under);
    EXPECT_EQ(plain, ScreenColors::EditBackground);
    SetPicture(FPicture);

    for (const int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        FWindows->WorkScreen->SetZoom(zoom);
        FWindows->WorkScreen->TabsChange(0);
        const QColor shown = Shown(under);
        // Half of the blue over the light grey.
        EXPECT_NE(shown, plain);
        EXPECT_GT(shown.blue(), shown.red() + 60);
        EXPECT_LT(std::abs(shown.red() - 0xF0 / 2), 8);
        // A lamp stays on top of the picture: its circle shows in it.
        const QImage shot = PB()->grab().toImage();
        const QPoint centre = FWindows->WorkScreen->ToControl(QPoint(40, 40));
        const int reach = PixelRadius * zoom / 100;
        int other = 0;
        for (int y = centre.y() - reach; y <= centre.y() + reach; ++y)
            for (int x = centre.x() - reach; x <= centre.x() + reach; ++x)
                other += shot.pixelColor(x, y) != shown;
        EXPECT_GT(other, reach);
    }

    FWindows->WorkScreen->SetZoom(100);
    ChooseOpacity(100, true);
    EXPECT_EQ(Shown(under), QColor(0, 0, 255));

    // The animation editor shows the frames, not the venue.
    QTest::mouseClick(FWindows->WorkScreen->Tabs(), Qt::LeftButton, {},
                      FWindows->WorkScreen->Tabs()->tabRect(1).center());
    ASSERT_EQ(FProject->Mode(), modeAnimationEdit);
    EXPECT_EQ(Shown(under), plain);
    QTest::mouseClick(FWindows->WorkScreen->Tabs(), Qt::LeftButton, {},
                      FWindows->WorkScreen->Tabs()->tabRect(0).center());
    ASSERT_EQ(FProject->Mode(), modeTemplateEdit);
    EXPECT_EQ(Shown(under), QColor(0, 0, 255));
}
