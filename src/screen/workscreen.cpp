#include "workscreen.h"

#include "ui/actiontable.h"
#include "ui/infoline.h"
#include "document/document.h"
#include "grid/grid.h"
#include "project/project.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>
#include <cmath>

// The drawing control: the bitmap at the zoom. Its events reach the panel in
// bitmap coordinates; the middle button pans the scroll box.
class TDrawingControl : public QWidget {
public:
    explicit TDrawingControl(TWorkScreen* screen) : FScreen(screen)
    {
        setObjectName(QStringLiteral("PB"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // A click puts the keyboard on the screen, so that its keys (Ctrl+V
        // for the mirror) reach it.
        setFocusPolicy(Qt::StrongFocus);
    }
    // Set when the colours were taken for a given pixel list (a debugging
    // state or a preview frame): the next paint shows them as they are.
    bool FPictureReady = false;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter painter(this);
        FScreen->PBPaint(painter, e->rect(), FPictureReady);
        FPictureReady = false;
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::MiddleButton) {
            FPanFrom = e->globalPosition().toPoint();
            FPanBars = QPoint(FScreen->ASB()->horizontalScrollBar()->value(),
                              FScreen->ASB()->verticalScrollBar()->value());
            FPanning = true;
            setCursor(Qt::ClosedHandCursor);
            return;
        }
        const QPoint at = FScreen->ToBitmap(e->position());
        FScreen->PBMouseDown(e->button(), e->modifiers(), at.x(), at.y());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (FPanning) {
            const QPoint moved = e->globalPosition().toPoint() - FPanFrom;
            FScreen->ASB()->horizontalScrollBar()->setValue(FPanBars.x() - moved.x());
            FScreen->ASB()->verticalScrollBar()->setValue(FPanBars.y() - moved.y());
            return;
        }
        const QPoint at = FScreen->ToBitmap(e->position());
        FScreen->PBMouseMove(e->modifiers(), at.x(), at.y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::MiddleButton) {
            if (FPanning) {
                FPanning = false;
                // The tool's own cursor comes back.
                if (FScreen->Tool())
                    setCursor(FScreen->Tool()->Cursor());
                else
                    unsetCursor();
            }
            return;
        }
        const QPoint at = FScreen->ToBitmap(e->position());
        FScreen->PBMouseUp(e->button(), e->modifiers(), at.x(), at.y());
    }
    // A key the screen does not take goes on to the scroll box.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!FScreen->PBKeyDown(e->key(), e->modifiers()))
            e->ignore();
    }

private:
    TWorkScreen* FScreen;
    bool FPanning = false;
    QPoint FPanFrom;
    QPoint FPanBars;
};

TWorkScreen::TWorkScreen(TPanelHost* main, TDocument& document, TLogSink& log)
    : TPanel(main, QStringLiteral("WorkScreen"), QStringLiteral("Virtual Screen"),
             QStringLiteral("Virtual screen is free: open exist or create new template")),
      FDocument(document),
      FLog(log),
      FTabs(new QTabBar),
      FASB(new QScrollArea),
      FPB(new TDrawingControl(this)),
      FToolBar(new QToolBar),
      FNoFilePopup(new QMenu(this)),
      FAnimationTimer(new QTimer(this)),
      FRefreshTimer(new QTimer(this)),
      FTrialTimer(new QTimer(this))
{
    auto* content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setOrientation(Qt::Vertical);
    FToolBar->setIconSize(QSize(32, 32));
    FToolBar->setStatusTip(QStringLiteral("Command buttons panel"));
    row->addWidget(FToolBar);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    FTabs->setObjectName(QStringLiteral("Tabs"));
    FTabs->setStatusTip(QStringLiteral("Virtual screen mode"));
    for (const char* caption : {"Template design", "Animation design", "Show animation"})
        FTabs->addTab(QString::fromLatin1(caption));
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) { TabsChange(index); });
    column->addWidget(FTabs);
    FASB->setObjectName(QStringLiteral("ASB"));
    FASB->setFrameShape(QFrame::NoFrame);
    FASB->setWidget(FPB);
    FASB->viewport()->installEventFilter(this);
    FPB->resize(0, 0);
    column->addWidget(FASB, 1);
    row->addLayout(column, 1);
    setWidget(content);
    // The modes, the scroll box and the picture make sense only with a project.
    FTabs->setVisible(false);
    FASB->setVisible(false);

    FNoFilePopup->setObjectName(QStringLiteral("NoFilePopup"));
    content->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(content, &QWidget::customContextMenuRequested, this, [this, content](const QPoint& at) {
        // A pick waiting for its click owns the mouse, the right button too.
        if ((FPick || (FTool && FTool->TakesRightButton())) && FPB->rect().contains(FPB->mapFrom(content, at)))
            return;
        if (QMenu* menu = CurrentPopupMenu(); menu && !menu->actions().isEmpty())
            menu->popup(content->mapToGlobal(at));
    });

    FAnimationTimer->setObjectName(QStringLiteral("AnimationTimer"));
    FAnimationTimer->setTimerType(Qt::PreciseTimer);
    FAnimationTimer->setInterval(1);
    connect(FAnimationTimer, &QTimer::timeout, this, [this] { AnimationTimerTimer(); });
    FRefreshTimer->setSingleShot(true);
    FTrialTimer->setTimerType(Qt::PreciseTimer);
    connect(FTrialTimer, &QTimer::timeout, this, &TWorkScreen::TrialTimerTimer);
    connect(FRefreshTimer, &QTimer::timeout, this, &TWorkScreen::FinishPendingShow);
    connect(&FDocument, &TDocument::ProjectAboutToBeReplaced, this, &TWorkScreen::ProjectGoing);
    connect(&FDocument, &TDocument::ProjectReplaced, this, &TWorkScreen::ProjectCame);
    // Whoever changed the project, the picture follows.
    connect(&FDocument, &TDocument::Changed, this, &TWorkScreen::Repaint);
    resize(640, 480);
}

TProject* TWorkScreen::Project() const
{
    return FDocument.Project();
}

TWorkScreen::~TWorkScreen()
{
    // The tools refer to the project; they go first.
    FTool.reset();
}

QWidget* TWorkScreen::PB() const
{
    return FPB;
}

void TWorkScreen::SetActions(const TActions* actions, TFillPrompt* fillPrompt)
{
    FActions = actions;
    FFillPrompt = fillPrompt;
    FToolBar->clear();
    for (const char* name : BarCommands(TBar::ScreenToolBar)) {
        if (name)
            FToolBar->addAction((*actions)[name]);
        else
            FToolBar->addSeparator();
    }
    // From the keyboard the zoom keeps the point under the pointer when the
    // pointer is over the screen, else the middle of the panel.
    const auto pointer = [this]() -> std::optional<QPoint> {
        const QPoint at = FASB->viewport()->mapFromGlobal(QCursor::pos());
        if (FASB->viewport()->isVisible() && FASB->viewport()->rect().contains(at))
            return at;
        return std::nullopt;
    };
    OnCommand((*actions)["ActZoomIn"], FLog, [this, pointer] { ZoomIn(pointer()); });
    OnCommand((*actions)["ActZoomOut"], FLog, [this, pointer] { ZoomOut(pointer()); });
    OnCommand((*actions)["ActZoom100"], FLog, [this, pointer] { SetZoomAt(100, pointer()); });
    OnCommand((*actions)["ActZoomFit"], FLog, [this] { ZoomToFit(); });
    FNoFilePopup->clear();
    FNoFilePopup->addAction((*actions)["ActNew"]);
    FNoFilePopup->addAction((*actions)["ActOpen"]);
}

QList<QAction*> TWorkScreen::MenuActions(const QList<const char*>& names) const
{
    QList<QAction*> result;
    for (const char* name : names)
        result << (name ? (*FActions)[name] : nullptr);
    return result;
}

QMenu* TWorkScreen::CurrentPopupMenu() const
{
    return FTool ? FTool->PopupMenu() : FNoFilePopup;
}

void TWorkScreen::ProjectCame()
{
    SelectTool(tkNone);
    TProject* project = Project();
    FTabs->setVisible(project != nullptr);
    FASB->setVisible(project != nullptr);
    if (!project) {
        FPB->resize(0, 0);
        return;
    }
    SizeControl();
    // As if the user chose the first tab; the tab bar reports no change when
    // the index is 0 already, so the handler runs here in that case.
    if (FTabs->currentIndex() != 0)
        FTabs->setCurrentIndex(0);
    else
        TabsChange(0);
}

void TWorkScreen::ProjectGoing()
{
    // The colours and the mode it borrowed belong to the project going.
    FTrialTimer->stop();
    FTrialBefore.reset();
    FTrialFrames.clear();
    StopAnimation();
    FShowPending = false;
    FRefreshTimer->stop();
    SetPick(nullptr);
    ShowToolActions(false);
    SelectTool(tkNone);
}

void TWorkScreen::SelectTool(TToolKind kind)
{
    FTool.reset();
    FPB->setCursor(Qt::ArrowCursor);
    FPB->setStatusTip(statusTip());
    if (!Project() || !FActions)
        kind = tkNone;
    TToolHost& host = *this;
    switch (kind) {
    case tkSelection:
        FTool = std::make_unique<TToolSel>(host, MenuActions(ToolCommands(TToolOffer::Selection)));
        break;
    case tkFill:
        if (FFillPrompt)
            FTool = std::make_unique<TToolFill>(host, MenuActions(ToolCommands(TToolOffer::Fill)), *FFillPrompt);
        break;
    case tkPreview:
        FTool = std::make_unique<TToolAnim>(host, MenuActions(ToolCommands(TToolOffer::Preview)));
        break;
    case tkNone:
        break;
    }
    if (FTool) {
        FPB->setCursor(FTool->Cursor());
        FPB->setStatusTip(FTool->Hint());
    }
}

void TWorkScreen::ShowToolActions(bool visible)
{
    if (!FTool || !FTool->PopupMenu())
        return;
    for (QAction* action : FTool->PopupMenu()->actions())
        if (!action->isSeparator())
            action->setVisible(visible);
}

void TWorkScreen::TabsChange(int index)
{
    // A pick belongs to template design.
    SetPick(nullptr);
    ShowToolActions(false);
    SelectTool(tkNone);
    if (!Project())
        return;
    static const TToolKind tools[] = {tkSelection, tkFill, tkPreview};
    index = std::clamp(index, 0, 2);
    FDocument.SetMode(static_cast<TProjectMode>(index));
    SelectTool(tools[index]);
    ShowToolActions(true);
}

void TWorkScreen::SetPick(TScreenPick* pick)
{
    if (FPick == pick)
        return;
    TScreenPick* old = std::exchange(FPick, pick);
    if (old)
        old->Dropped();
    Repaint();
}

void TWorkScreen::PBMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y)
{
    if (FPick) {
        FPick->MouseDown(button, QPoint(x, y));
        return;
    }
    if (!FTool || !FTool->HasMouseDown())
        return;
    FTool->MouseDown(button, shift, x, y);
    FLastDownX = x;
    FLastDownY = y;
}

void TWorkScreen::PBMouseMove(Qt::KeyboardModifiers shift, qint32 x, qint32 y)
{
    FMouse = QPoint(x, y);
    ShowInfo();
    if (FPick)
        FPick->MouseMove(FMouse);
    else if (FTool)
        FTool->MouseMove(shift, x, y);
}

bool TWorkScreen::PBKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (FPick && FPick->Key(key))
        return true;
    TProject* project = Project();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!arrow || !project || project->Mode() != modeTemplateEdit || project->Selection().IsEmpty()
        || project->DebugMode() || !dynamic_cast<TToolSel*>(FTool.get()))
        return false;
    // One grid step, or one pixel with Shift or without snapping.
    const TGrid& grid = project->Grid();
    const bool fine = (shift & Qt::ShiftModifier) || !grid.Enabled();
    const qint32 stepX = fine ? 1 : grid.ColumnStep();
    const qint32 stepY = fine ? 1 : grid.RowStep();
    const qint32 dx = key == Qt::Key_Left ? -stepX : key == Qt::Key_Right ? stepX : 0;
    const qint32 dy = key == Qt::Key_Up ? -stepY : key == Qt::Key_Down ? stepY : 0;
    TSelection& selection = project->Selection();
    const TRect r = selection.Rect();
    // As a drag: the whole selection stays on the screen, or does not move.
    if (r.Left + dx < 0 || r.Top + dy < 0 || r.Right + dx > project->Width() || r.Bottom + dy > project->Height())
        return true;
    const std::vector<TClone*> items(selection.begin(), selection.end());
    FDocument.ChangePositions(QStringLiteral("Move"), items, [&selection, dx, dy] { selection.Move(dx, dy); });
    return true;
}

void TWorkScreen::PBMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, qint32 x, qint32 y)
{
    if (FPick)
        FPick->MouseUp(button, QPoint(x, y));
    else if (FTool)
        FTool->MouseUp(button, shift, x, y);
}

bool TWorkScreen::event(QEvent* event)
{
    // Ctrl+V is both paste and the vertical mirror. While the screen has the
    // keyboard and the mirror is offered, the screen claims the key before
    // the shortcuts see it; elsewhere it stays paste.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QAction* mirror = FActions ? (*FActions)["ActMirrorV"] : nullptr;
        if (mirror && mirror->isVisible() && mirror->isEnabled() &&
            key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_V)) {
            key->accept();
            if (event->type() == QEvent::KeyPress)
                mirror->trigger();
            return true;
        }
    }
    return TPanel::event(event);
}

bool TWorkScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl + wheel scrolls sideways by 8; the wheel alone scrolls as usual.
    // Ctrl+Shift+wheel zooms around the pointer.
    if (watched == FASB->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const Qt::KeyboardModifiers zoomKeys = Qt::ControlModifier | Qt::ShiftModifier;
        if ((wheel->modifiers() & zoomKeys) == zoomKeys) {
            // Some systems turn a wheel turned with Shift into a sideways one.
            const QPoint delta = wheel->angleDelta();
            const int turn = delta.y() != 0 ? delta.y() : delta.x();
            const QPoint at = wheel->position().toPoint();
            if (turn > 0)
                ZoomIn(at);
            else if (turn < 0)
                ZoomOut(at);
            return true;
        }
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0) {
                QScrollBar* bar = FASB->horizontalScrollBar();
                bar->setValue(bar->value() + (delta < 0 ? 8 : -8));
            }
            return true;
        }
    }
    return TPanel::eventFilter(watched, event);
}

void TWorkScreen::StartAnimation(int fromFrame)
{
    if (FFrameList)
        FFrameList->setEnabled(false);
    FTabs->setEnabled(false);
    const int count = Project() ? Project()->FrameCount() : 0;
    FFrameIndex = fromFrame > 0 && fromFrame < count ? fromFrame : 0;
    FPreviewClock.start();
    FPreviewInfoAt = -InfoPeriodMs;
    FAnimationTimer->start();
}

void TWorkScreen::StopAnimation()
{
    if (FFrameList)
        FFrameList->setEnabled(true);
    FTabs->setEnabled(true);
    FFrameIndex = 0;
    const bool running = FAnimationTimer->isActive();
    FAnimationTimer->stop();
    // No frame plays any more, so the line has none to tell.
    if (FInfoLine)
        FInfoLine->Set(TInfoPart::Preview, QString());
    if (running)
        emit PreviewFrameShown(-1);
}

bool TWorkScreen::AnimationRunning() const
{
    return FAnimationTimer->isActive();
}

void TWorkScreen::AnimationTimerTimer()
{
    TProject* project = Project();
    if (!project || project->FrameCount() == 0) {
        StopAnimation();
        return;
    }
    if (FFrameIndex >= project->FrameCount())
        FFrameIndex = 0;
    const TFrame* frame = project->Frame(FFrameIndex);
    // The frame just shown stays for its time; a time of 0 still gives 1 ms.
    FAnimationTimer->setInterval(frame->Time() * 10 + 1);
    project->TakeFrameColours(frame);
    FPB->FPictureReady = true;
    FPB->repaint();
    const int shown = FFrameIndex;
    if (++FFrameIndex >= project->FrameCount())
        FFrameIndex = 0;
    emit PreviewFrameShown(shown);
    const qint64 elapsed = FPreviewClock.isValid() ? FPreviewClock.elapsed() : 0;
    if (FInfoLine && elapsed - FPreviewInfoAt >= InfoPeriodMs) {
        FPreviewInfoAt = elapsed;
        FInfoLine->Set(TInfoPart::Preview, QStringLiteral("Preview: frame %1 of %2, elapsed %3:%4")
                                               .arg(shown + 1)
                                               .arg(project->FrameCount())
                                               .arg(elapsed / 60000)
                                               .arg(double(elapsed % 60000) / 1000.0, 5, 'f', 2, QLatin1Char('0')));
    }
}

void TWorkScreen::StartTrial(std::vector<TFrame> frames)
{
    TProject* project = Project();
    if (!project)
        return;
    if (!FTrialBefore) {
        std::vector<TFramePixel> colours;
        colours.reserve(size_t(project->PixelCount()));
        for (const TPixel* pixel : project->Template().Pixels())
            colours.push_back(TFramePixel::Of(*pixel));
        FTrialBefore.emplace(TTrialBefore{TFrame(project, 0, std::move(colours)), project->Mode()});
        StopAnimation();
    }
    FTrialFrames = std::move(frames);
    FTrialIndex = 0;
    // The look of "Show animation" without its tool: brightness shows, and
    // the modal dialog keeps the user from the screen meanwhile.
    project->SetMode(modeAnimationShow);
    FTrialTimer->start(0);
}

void TWorkScreen::EndTrial()
{
    if (!FTrialBefore)
        return;
    FTrialTimer->stop();
    TProject* project = Project();
    project->TakeFrameColours(&FTrialBefore->Colours);
    project->SetMode(FTrialBefore->Mode);
    FTrialBefore.reset();
    FTrialFrames.clear();
    Repaint();
}

void TWorkScreen::TrialTimerTimer()
{
    TProject* project = Project();
    if (!project || FTrialFrames.empty())
        return;
    if (FTrialIndex >= FTrialFrames.size())
        FTrialIndex = 0;
    const TFrame& frame = FTrialFrames[FTrialIndex++];
    // As the preview times a frame.
    FTrialTimer->setInterval(frame.Time() * 10 + 1);
    project->TakeFrameColours(&frame);
    FPB->FPictureReady = true;
    FPB->repaint();
}

void TWorkScreen::Repaint()
{
    FPB->update();
}

void TWorkScreen::ShowPixels(const TOwningList<TPixel>& pixels)
{
    TProject* project = Project();
    if (!project)
        return;
    FShowPending = false;
    FRefreshTimer->stop();
    project->TakeShownColours(&pixels);
    FPB->FPictureReady = true;
    FPB->repaint();
    FLastShown.start();
}

void TWorkScreen::ShowPixelsAtRefresh(const TOwningList<TPixel>& pixels)
{
    TProject* project = Project();
    if (!project)
        return;
    // The template holds the colours until the picture is drawn; copying
    // them keeps the project's modified flag.
    project->ApplyPixels(&pixels, false);
    FShowPending = true;
    if (FRefreshTimer->isActive())
        return;
    const qint64 since = FLastShown.isValid() ? FLastShown.elapsed() : RefreshPeriodMs;
    FRefreshTimer->start(int(std::max<qint64>(0, RefreshPeriodMs - since)));
}

void TWorkScreen::FinishPendingShow()
{
    if (!FShowPending)
        return;
    FShowPending = false;
    FRefreshTimer->stop();
    if (TProject* project = Project())
        ShowPixels(project->Template().Pixels());
}

void TWorkScreen::BitmapResized(int, int)
{
    SizeControl();
}

QSize TWorkScreen::ScreenSize() const
{
    const TProject* project = Project();
    return project ? QSize(project->Width(), project->Height()) : QSize();
}

void TWorkScreen::PBPaint(QPainter& painter, const QRect& exposed, bool pictureReady)
{
    TProject* project = Project();
    if (!project)
        return;
    // While a script is debugged the template holds the colours it showed
    // last; the current frame's must not replace them when the screen is
    // merely uncovered or scrolled.
    // A trial's frame stays until the next one, also when uncovered.
    if (!pictureReady && !FTrialBefore)
        project->TakeShownColours(project->DebugMode() ? &project->Template().Pixels() : nullptr);
    const auto overlay = [this, &painter] {
        if (!FPick)
            return;
        const qreal scale = Scale();
        FPick->Paint(painter, [scale](QPointF at) { return QPointF((at.x() + 0.5) * scale, (at.y() + 0.5) * scale); });
    };
    // An installation of thousands of lamps on a screen far larger than the
    // part in view is drawn as the zoomed one is, the exposed part only: the
    // whole picture would cost every lamp on each move of a drag. Smaller
    // projects keep the whole picture in the bitmap.
    const QSize inView = FASB->viewport()->size();
    const bool large = project->PixelCount() + qint64(project->CloneCount()) > 2000 &&
                       qint64(project->Width()) * project->Height() > 4 * qint64(inView.width()) * inView.height();
    if (FZoom == 100 && !large) {
        // One copy of the finished picture per repaint.
        project->DrawPicture();
        painter.drawImage(0, 0, project->Bitmap());
        overlay();
        return;
    }
    // Zoomed, only the exposed part is drawn, at the zoom: the circles stay
    // round and the numbers sharp, and a scroll costs only the new strip.
    if (FViewImage.size() != exposed.size())
        FViewImage = QImage(exposed.size(), QImage::Format_ARGB32_Premultiplied);
    const qreal scale = Scale();
    const TView view{&FViewImage, QPointF(exposed.left() / scale, exposed.top() / scale), scale};
    project->DrawPicture(&view);
    painter.drawImage(exposed.topLeft(), FViewImage);
    overlay();
}

QPoint TWorkScreen::ToBitmap(QPointF control) const
{
    const qreal scale = Scale();
    return QPoint(int(std::floor(control.x() / scale)), int(std::floor(control.y() / scale)));
}

QPoint TWorkScreen::ToControl(QPoint bitmap) const
{
    const qreal scale = Scale();
    return QPoint(int(std::floor((bitmap.x() + 0.5) * scale)), int(std::floor((bitmap.y() + 0.5) * scale)));
}

void TWorkScreen::SizeControl()
{
    const TProject* project = Project();
    if (!project) {
        FPB->resize(0, 0);
        return;
    }
    const qreal scale = Scale();
    FPB->resize(int(std::ceil(project->Width() * scale)), int(std::ceil(project->Height() * scale)));
}

void TWorkScreen::SetZoomAt(int percent, std::optional<QPoint> anchor)
{
    percent = std::clamp(percent, MinZoom, MaxZoom);
    if (percent == FZoom)
        return;
    QWidget* viewport = FASB->viewport();
    const QPoint at = anchor.value_or(viewport->rect().center());
    QScrollBar* h = FASB->horizontalScrollBar();
    QScrollBar* v = FASB->verticalScrollBar();
    // The bitmap point under the anchor stays there: the bars move by what
    // the zoom moved it.
    const QPointF point = QPointF(at - FPB->pos()) / Scale();
    FZoom = percent;
    // The scroll box takes the control's new size at once and sets the
    // bars' ranges.
    SizeControl();
    h->setValue(int(std::lround(point.x() * Scale() - at.x())));
    v->setValue(int(std::lround(point.y() * Scale() - at.y())));
    FPB->update();
    ShowZoomInfo();
}

namespace {
constexpr int ZoomSteps[] = {25, 33, 50, 67, 100, 150, 200, 300, 400, 600, 800};
} // namespace

void TWorkScreen::ZoomIn(std::optional<QPoint> anchor)
{
    for (const int step : ZoomSteps)
        if (step > FZoom) {
            SetZoomAt(step, anchor);
            return;
        }
}

void TWorkScreen::ZoomOut(std::optional<QPoint> anchor)
{
    for (auto step = std::rbegin(ZoomSteps); step != std::rend(ZoomSteps); ++step)
        if (*step < FZoom) {
            SetZoomAt(*step, anchor);
            return;
        }
}

void TWorkScreen::ZoomToFit()
{
    const TProject* project = Project();
    if (!project || project->Width() <= 0 || project->Height() <= 0)
        return;
    // The room without scroll bars: a fitting picture needs none.
    const QSize room = FASB->contentsRect().size();
    if (room.isEmpty())
        return;
    const double fit = std::min(double(room.width()) / project->Width(), double(room.height()) / project->Height());
    SetZoomAt(int(std::floor(fit * 100)), std::nullopt);
}

void TWorkScreen::ShowInfo()
{
    TProject* project = Project();
    if (!project || !FInfoLine)
        return;
    const TRect& r = project->Selection().Rect();
    FInfoLine->Set(TInfoPart::Pointer, QStringLiteral("Mouse cursor XY: %1:%2, selection region (%3:%4):(%5:%6)")
                                           .arg(FMouse.x())
                                           .arg(FMouse.y())
                                           .arg(r.Left)
                                           .arg(r.Top)
                                           .arg(r.Right)
                                           .arg(r.Bottom));
}

void TWorkScreen::ShowZoomInfo()
{
    if (FInfoLine)
        FInfoLine->Set(TInfoPart::Zoom, FZoom == 100 ? QString() : QStringLiteral("zoom %1%").arg(FZoom));
}

void TWorkScreen::SetInfoLine(TInfoLine* line)
{
    FInfoLine = line;
    // The zoom may have come from the settings before the line was there.
    ShowZoomInfo();
}

QScrollBar* TWorkScreen::HorizontalBar()
{
    return FASB->horizontalScrollBar();
}

QScrollBar* TWorkScreen::VerticalBar()
{
    return FASB->verticalScrollBar();
}

void TWorkScreen::SetControlCursor(const QCursor& cursor)
{
    FPB->setCursor(cursor);
}

QPoint TWorkScreen::ControlToGlobal(QPoint point) const
{
    return FPB->mapToGlobal(ToControl(point));
}
