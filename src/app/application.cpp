#include "application.h"

#include "info.h"
#include "ui/log.h"
#include "windows.h"

#include <QHelpEvent>
#include <QIcon>
#include <QMenu>
#include <QStatusTipEvent>
#include <exception>
#include <new>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every window carries the program's icon, and the desktop finds the
    // entry that launched it by this name.
    setWindowIcon(QIcon(QStringLiteral(":/icons/cuewright.svg")));
    setDesktopFileName(QStringLiteral("org.cuewright.Cuewright"));
}

QString TApplication::HintOf(const QWidget* widget, QPoint at)
{
    // A menu's entries carry the hints, the menu only its own: the entry
    // under the pointer keeps its hint (a submenu is asked for a tooltip
    // when the pointer rests on it).
    if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
        if (const QAction* entry = menu->actionAt(at))
            return entry->statusTip();
        if (menu->activeAction())
            return menu->activeAction()->statusTip();
    }
    // Inner parts (a spin box's number field, the bare part of a tool bar)
    // have no hint of their own: the control they belong to has.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
        if (w->isWindow())
            break;
    }
    return {};
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Status tips of every control and menu item are the hints: the info
    // panel's hint box shows them, also for floating panels.
    if (event->type() == QEvent::StatusTip) {
        if (WindowsExist() && Windows().Info)
            Windows().Info->SetHintText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        // The hint goes to the info panel instead of a pop-up.
        if (WindowsExist() && Windows().Info) {
            if (auto* widget = qobject_cast<QWidget*>(receiver))
                Windows().Info->SetHintText(HintOf(widget, static_cast<QHelpEvent*>(event)->pos()));
        }
        return true;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // What failed to get its memory was given up; the window goes on.
        if (WindowsExist() && Windows().Log)
            Windows().Log->AddError(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        if (WindowsExist() && Windows().Log)
            Windows().Log->AddError(QString::fromUtf8(error.what()));
    } catch (...) {
        if (WindowsExist() && Windows().Log)
            Windows().Log->AddError(QStringLiteral("Unknown error"));
    }
    return false;
}
