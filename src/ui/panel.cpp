#include "panel.h"

#include <QMainWindow>

#include <QCloseEvent>
#include <QShowEvent>
#include <QWindow>

TPanel::TPanel(TPanelHost* main, const QString& objectName, const QString& caption, const QString& hint)
    : QDockWidget(caption, main->MainWindow()), FMain(main)
{
    setObjectName(objectName);
    // Hints go to the info panel, never to pop-ups: they travel as status tips.
    setStatusTip(hint);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // Panels start hidden and floating beside the main window until the user
    // or a stored layout places them.
    hide();
    main->MainWindow()->addDockWidget(Qt::BottomDockWidgetArea, this);
    setFloating(true);
    hide();
}

namespace {

// A window the user can see: mapped and drawn on the screen, not minimised.
bool WindowInSight(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return window.isVisible() && handle && handle->isExposed() && !window.isMinimized();
}

} // namespace

bool TPanel::InSight() const
{
    if (isFloating())
        return WindowInSight(*this);
    // A tab behind another is moved out of its area: nothing of it shows.
    return isVisible() && WindowInSight(*window()) && !visibleRegion().isEmpty();
}

void TPanel::BringUp()
{
    QWidget* host = isFloating() ? static_cast<QWidget*>(this) : window();
    // Mapped once and unmapped since behind the program's back (a window
    // manager that dropped it): only a new show maps the window again.
    if (isFloating() && isVisible() && !isMinimized() && FMappedSinceShown && !InSight())
        hide();
    if (host->isMinimized())
        host->showNormal();
    show();
    // A tabbed panel raised comes to the front of its tabs.
    raise();
    if (isFloating())
        activateWindow();
}

void TPanel::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    if (!event->spontaneous()) {
        FMappedSinceShown = false;
        // Floating and docked, the panel lives in another native window.
        if (QWindow* handle = windowHandle(); handle != FWatched) {
            if (FWatched)
                FWatched->removeEventFilter(this);
            FWatched = handle;
            if (FWatched) {
                FWatched->installEventFilter(this);
                connect(FWatched, &QObject::destroyed, this, [this, handle] {
                    if (FWatched == handle)
                        FWatched = nullptr;
                });
            }
        }
    }
    // A floating panel is its own window: no other window hosts it.
    if (FReportsActivation)
        FMain->SetActiveForm(isFloating() ? nullptr : FMain->MainWindow());
}

bool TPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Qt marks the window exposed before it delivers the event.
    if (watched == FWatched && event->type() == QEvent::Expose && FWatched->isExposed())
        FMappedSinceShown = true;
    return QDockWidget::eventFilter(watched, event);
}

void TPanel::closeEvent(QCloseEvent* event)
{
    FMain->PanelCloseQuery(this);
    event->accept();
}
