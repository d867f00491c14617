#include "workspace.h"

#include "ui/panel.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

namespace Workspace {

namespace {

QRect FreeArea(const QMainWindow& main)
{
    const QScreen* screen = main.screen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1600, 1000);
}

// The part of a frame filling the area that the window itself gets: what
// is left inside the window manager's borders and title bar.
QRect WithinFrame(const QMainWindow& main, const QRect& area)
{
    const QRect frame = main.frameGeometry();
    const QRect inner = main.geometry();
    return area.adjusted(inner.left() - frame.left(), inner.top() - frame.top(), inner.right() - frame.right(),
                         inner.bottom() - frame.bottom());
}

// The height of the menus and the row of buttons above the docks.
int StripHeight(const QMainWindow& main)
{
    int bars = 0;
    for (const QToolBar* bar : main.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible() && main.toolBarArea(bar) == Qt::TopToolBarArea)
            bars = std::max(bars, bar->sizeHint().height());
    return main.menuBar()->sizeHint().height() + bars;
}

void Dock(QMainWindow& main, TPanel* panel, Qt::DockWidgetArea area)
{
    panel->setFloating(false);
    main.addDockWidget(area, panel);
    panel->show();
}

// Two panels side by side in one area, more panels as tabs beside the
// second, which is the tab in front.
void DockPair(QMainWindow& main, TPanel* first, TPanel* second, const QList<TPanel*>& tabs,
              Qt::DockWidgetArea area, Qt::Orientation orientation)
{
    Dock(main, first, area);
    Dock(main, second, area);
    main.splitDockWidget(first, second, orientation);
    for (TPanel* panel : tabs) {
        Dock(main, panel, area);
        main.tabifyDockWidget(second, panel);
    }
    second->raise();
}

} // namespace

QList<TPanel*> TPanels::All() const
{
    QList<TPanel*> all{Screen, Frames, Properties};
    all << BesideProperties << Script << Log << BesideLog;
    all.removeAll(nullptr);
    return all;
}

void DockAll(QMainWindow& main, const TPanels& panels)
{
    // The window first takes its room, so that the docks are sized in it;
    // its frame, title bar and all, stays on the screen.
    main.setGeometry(WithinFrame(main, FreeArea(main)));
    main.setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    main.setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);

    Dock(main, panels.Screen, Qt::LeftDockWidgetArea);
    DockPair(main, panels.Frames, panels.Properties, panels.BesideProperties, Qt::RightDockWidgetArea, Qt::Vertical);
    DockPair(main, panels.Script, panels.Log, panels.BesideLog, Qt::BottomDockWidgetArea, Qt::Horizontal);

    // The screen takes most of the room: the side a quarter, the bottom a
    // third. The sizes are given once the window has its new size.
    const auto share = [&main, panels] {
        const int width = main.width();
        const int height = main.height() - StripHeight(main);
        main.resizeDocks({panels.Screen, panels.Frames}, {width * 3 / 4, width / 4}, Qt::Horizontal);
        main.resizeDocks({panels.Frames, panels.Properties}, {height / 2, height / 2}, Qt::Vertical);
        main.resizeDocks({panels.Screen, panels.Script}, {height * 2 / 3, height / 3}, Qt::Vertical);
        main.resizeDocks({panels.Script, panels.Log}, {width * 5 / 12, width / 3}, Qt::Horizontal);
    };
    share();
    QTimer::singleShot(0, &main, share);
}

void FloatAll(QMainWindow& main, const TPanels& panels)
{
    for (TPanel* panel : panels.All())
        panel->setFloating(true);
    main.resize(main.width(), main.minimumHeight());
}

void MakeRoomFor(QMainWindow& main, TPanel& panel)
{
    if (panel.isFloating())
        return;
    const QRect free = FreeArea(main);
    const QSize wanted = panel.sizeHint().expandedTo(QSize(320, 240)).boundedTo(FreeArea(main).size() / 2);
    // Room there is below the menus and buttons.
    if (main.height() - StripHeight(main) >= wanted.height())
        return;
    QRect geometry = main.geometry();
    geometry.setHeight(std::max(geometry.height() + wanted.height(), StripHeight(main) + wanted.height()));
    const Qt::DockWidgetArea area = main.dockWidgetArea(&panel);
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
        geometry.setWidth(std::max(geometry.width(), wanted.width() * 2));
    // Within the screen: moved up or left where it would reach past it.
    geometry.setSize(geometry.size().boundedTo(free.size()));
    geometry.moveRight(std::min(geometry.right(), free.right()));
    geometry.moveBottom(std::min(geometry.bottom(), free.bottom()));
    main.setGeometry(geometry);
}

} // namespace Workspace
