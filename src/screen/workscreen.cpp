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
      FPlayer(new TPreviewPlayer(document, this)),
      FDebugDisplay(new TDebugDisplay(document, this))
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

    // Both paint the colours they took into the template at once: a repaint
    // request would merge states and frames the user must see.
    const auto showNow = [this] {
        FPB->FPictureReady = true;
        FPB->repaint();
    };
    FPlayer->SetShowNow(showNow);
    FDebugDisplay->SetShowNow(showNow);
    FPlayer->SetOnRunning([this](bool running) {
        if (FFrameList)
            FFrameList->setEnabled(!running);
        FTabs->setEnabled(!running);
    });
    connect(FPlayer, &TPreviewPlayer::FrameShown, this, &TWorkScreen::PreviewFrameShown);
    FollowDocument();
    resize(640, 480);
}

void TWorkScreen::FollowDocument()
{
    connect(&FDocument, &TDocument::ProjectAboutToBeReplaced, this, &TWorkScreen::ProjectGoing);
    connect(&FDocument, &TDocument::ProjectReplaced, this, &TWorkScreen::ProjectCame);
    // Whoever changed the project or how it is shown, the picture follows.
    for (const auto changed : {&TDocument::Changed, &TDocument::SelectionChanged})
        connect(&FDocument, changed, this, &TWorkScreen::RepaintChange);
    for (const auto changed : {&TDocument::PictureChanged, &TDocument::ModeChanged})
        connect(&FDocument, changed, this, &TWorkScreen::Repaint);
    connect(&FDocument, &TDocument::ViewChanged, this, [this] {
        ApplyZoom();
        Repaint();
    });
    connect(&FDocument, &TDocument::ScreenResized, this, &TWorkScreen::SizeControl);
    // The info line tells where the selection is, also while it is dragged.
    for (const auto changed : {&TDocument::ItemsChanged, &TDocument::SelectionChanged})
        connect(&FDocument, changed, this, &TWorkScreen::ShowInfo);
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
    FPlayer->Drop();
    FDebugDisplay->Drop();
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
    // The tool of the mode takes the keys it knows.
    return Project() && FTool && FTool->KeyDown(key, shift);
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

void TWorkScreen::Repaint()
{
    FPB->update();
}

void TWorkScreen::RepaintChange()
{
    const std::optional<TRect>& area = FDocument.ChangedArea();
    const TProject* project = Project();
    if (!area || !project) {
        Repaint();
        return;
    }
    // The lamps moved: their old places and their new ones, and the
    // selection's frame where it was drawn and where it is now.
    FPB->update(AroundCentres(*area));
    FPB->update(AroundCentres(FShownFrame));
    FPB->update(AroundCentres(project->Selection().Rect()));
}

QRect TWorkScreen::AroundCentres(const TRect& centres) const
{
    // A pen of a few screen pixels and the rounding of the zoom reach a
    // little beyond what the bitmap points say.
    constexpr qint64 penRoom = 3;
    const qreal scale = Scale();
    const auto low = [scale](qint64 at) { return qint64(std::floor((at - ItemReach) * scale)) - penRoom; };
    const auto high = [scale](qint64 at) { return qint64(std::ceil((at + ItemReach) * scale)) + penRoom; };
    const qint64 left = std::max<qint64>(0, low(centres.Left));
    const qint64 top = std::max<qint64>(0, low(centres.Top));
    const qint64 right = std::min<qint64>(FPB->width(), high(centres.Right));
    const qint64 bottom = std::min<qint64>(FPB->height(), high(centres.Bottom));
    if (right <= left || bottom <= top)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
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
    if (!pictureReady && !FPlayer->TrialRunning())
        project->TakeShownColours(project->DebugMode() ? &project->Template().Pixels() : nullptr);
    // Every way a picture reaches the screen ends here, with its colours in
    // the template: one place to tell the lamps of it.
    if (FPictureObserver)
        FPictureObserver->PictureShown(*project);
    FShownFrame = project->Selection().Rect();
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
        project->DrawPicture(nullptr, [this](QImage& target, const TView* at) { DrawVenue(target, at); });
        painter.drawImage(0, 0, project->Bitmap());
        overlay();
        return;
    }
    // Zoomed, only the exposed part is drawn, at the zoom: the circles stay
    // round and the numbers sharp, and a scroll costs only the new strip.
    // A little more than the exposed part is drawn: where the image's edge
    // cuts an outline its smoothing differs, and parts painted at different
    // times (a scrolled strip, the place of a moved lamp) would show seams.
    constexpr int seam = 4;
    const QRect drawn = exposed.adjusted(-seam, -seam, seam, seam);
    if (FViewImage.size() != drawn.size())
        FViewImage = QImage(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    const qreal scale = Scale();
    const TView view{&FViewImage, QPointF(drawn.left() / scale, drawn.top() / scale), scale};
    project->DrawPicture(&view, [this](QImage& target, const TView* at) { DrawVenue(target, at); });
    painter.drawImage(exposed.topLeft(), FViewImage, QRect(QPoint(seam, seam), exposed.size()));
    overlay();
}

void TWorkScreen::DrawVenue(QImage& target, const TView* view)
{
    const TProject* project = Project();
    if (!project || project->Mode() != modeTemplateEdit)
        return;
    const TVenue& venue = project->Venue();
    const QImage& picture = venue.Picture();
    if (picture.isNull() || venue.Opacity() == 0)
        return;
    const qreal scale = view ? view->Scale : 1.0;
    const QSize area(qRound(project->Width() * scale), qRound(project->Height() * scale));
    const QSize size = picture.size().scaled(area, Qt::KeepAspectRatio);
    if (size.isEmpty())
        return;
    const QPointF at = view ? -view->Origin * scale : QPointF();
    QPainter painter(&target);
    painter.setOpacity(venue.Opacity() / 100.0);
    // Far zoomed in, the whole picture at the zoom would take gigabytes:
    // the exposed part is scaled as it is drawn instead.
    constexpr qint64 MaxCachedPixels = 16LL * 1024 * 1024;
    if (qint64(size.width()) * size.height() > MaxCachedPixels) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(at, QSizeF(size)), picture);
        return;
    }
    if (FVenueKey != picture.cacheKey() || FVenueScaled.size() != size) {
        // An opaque photograph blends faster without an alpha channel.
        FVenueScaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_RGB32);
        FVenueKey = picture.cacheKey();
    }
    painter.drawImage(at, FVenueScaled);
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
    FZoomAnchor = anchor;
    FDocument.SetZoom(percent);
    // Should the document hold this zoom already, the screen still takes it.
    ApplyZoom();
}

void TWorkScreen::ApplyZoom()
{
    const int percent = std::clamp(FDocument.Zoom(), MinZoom, MaxZoom);
    if (percent == FZoom)
        return;
    QWidget* viewport = FASB->viewport();
    const QPoint at = FZoomAnchor.value_or(viewport->rect().center());
    FZoomAnchor.reset();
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
    FPlayer->SetInfoSink([line](const QString& text) { line->Set(TInfoPart::Preview, text); });
    // The zoom may have come from the settings before the line was there.
    ShowZoomInfo();
}

void TWorkScreen::SetPictureObserver(TPictureObserver* observer)
{
    FPictureObserver = observer;
    // The observer starts from what is shown now.
    Repaint();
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
