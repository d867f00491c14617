#include "panel.h"

#include <QMainWindow>

#include <QCloseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QWindow>

// Follows a panel's native window from one show on: whether it has been on
// the screen since.
class TMapWatch : public QObject {
public:
    explicit TMapWatch(QObject* parent) : QObject(parent) {}

    // The panel was shown in this native window (none when docked).
    void Shown(QWindow* window)
    {
        FMapped = false;
        if (window == FWindow)
            return;
        if (FWindow)
            FWindow->removeEventFilter(this);
        FWindow = window;
        if (FWindow)
            FWindow->installEventFilter(this);
    }
    bool Mapped() const { return FMapped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt marks the window exposed before it delivers the event.
        if (watched == FWindow && event->type() == QEvent::Expose && FWindow->isExposed())
            FMapped = true;
        return false;
    }

private:
    // Docking or floating the panel makes a new native window and drops the old.
    QPointer<QWindow> FWindow;
    bool FMapped = false;
};

TPanel::TPanel(TPanelHost* main, const QString& objectName, const QString& caption, const QString& hint)
    : QDockWidget(caption, main->MainWindow()), FMain(main), FMapWatch(new TMapWatch(this))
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
    if (isFloating() && isVisible() && !isMinimized() && FMapWatch->Mapped() && !InSight())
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
    // A restored minimised window comes back shown by the system: that is
    // no new show of the program's.
    if (!event->spontaneous())
        FMapWatch->Shown(windowHandle());
    // A floating panel is its own window: no other window hosts it.
    if (FReportsActivation)
        FMain->SetActiveForm(isFloating() ? nullptr : FMain->MainWindow());
}

void TPanel::closeEvent(QCloseEvent* event)
{
    FMain->PanelCloseQuery(this);
    event->accept();
}
