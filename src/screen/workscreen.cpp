#include "workscreen.h"

#include "project/project.h"

#include <QPainter>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// The drawing control: its client coordinates are bitmap coordinates.
class TDrawingControl : public QWidget {
public:
    explicit TDrawingControl(TWorkScreen* screen) : FScreen(screen) { setObjectName(QStringLiteral("PB")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (const TProject* project = FScreen->Project()) {
            QPainter painter(this);
            painter.drawImage(0, 0, project->Bitmap());
        }
    }

private:
    TWorkScreen* FScreen;
};
} // namespace

TWorkScreen::TWorkScreen(TLCW* main)
    : TPanel(main, QStringLiteral("WorkScreen"), QStringLiteral("Virtual Screen"),
             QStringLiteral("Virtual screen is free: open exist or create new template")),
      FTabs(new QTabBar),
      FASB(new QScrollArea),
      FPB(new TDrawingControl(this))
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FTabs->setObjectName(QStringLiteral("Tabs"));
    FTabs->setStatusTip(QStringLiteral("Virtual screen mode"));
    for (const char* caption : {"Template design", "Animation design", "Show animation"})
        FTabs->addTab(QString::fromLatin1(caption));
    // The modes make sense only with a project.
    FTabs->setVisible(false);
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) { TabsChange(index); });
    layout->addWidget(FTabs);
    FASB->setObjectName(QStringLiteral("ASB"));
    FASB->setFrameShape(QFrame::NoFrame);
    FASB->setWidget(FPB);
    FPB->resize(0, 0);
    layout->addWidget(FASB, 1);
    setWidget(content);
    resize(640, 480);
}

TWorkScreen::~TWorkScreen() = default;

void TWorkScreen::SetProject(std::unique_ptr<TProject> project)
{
    FProject = std::move(project);
    FTabs->setVisible(FProject != nullptr);
    if (!FProject)
        return;
    BitmapResized(FProject->Width(), FProject->Height());
    // As if the user chose the first tab: the handler sets the mode.
    const bool changed = FTabs->currentIndex() != 0;
    FTabs->setCurrentIndex(0);
    if (!changed)
        TabsChange(0);
}

void TWorkScreen::DestroyProject()
{
    FProject.reset();
    FTabs->setVisible(false);
    FPB->resize(0, 0);
}

void TWorkScreen::TabsChange(int index)
{
    if (FProject)
        FProject->SetMode(static_cast<TProjectMode>(index));
}

void TWorkScreen::Repaint()
{
    FPB->update();
}

void TWorkScreen::BitmapResized(int width, int height)
{
    FPB->resize(width, height);
}
