#include "application.h"

#include "info.h"
#include "ui/log.h"
#include "windows.h"

#include <QHelpEvent>
#include <QIcon>
#include <QMenu>
#include <QStatusTipEvent>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every window carries the program's icon, and the desktop finds the
    // entry that launched it by this name.
    setWindowIcon(QIcon(QStringLiteral(":/icons/cuewright.svg")));
    setDesktopFileName(QStringLiteral("org.cuewright.Cuewright"));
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
        // The hint goes to the info panel instead of a pop-up. A menu has
        // no hint of its own; the hint of its entry under the pointer stays
        // (a submenu is asked for a tooltip when the pointer rests on it).
        if (WindowsExist()) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            QString hint = widget ? widget->statusTip() : QString();
            if (auto* menu = qobject_cast<QMenu*>(widget))
                if (const QAction* entry = menu->actionAt(static_cast<QHelpEvent*>(event)->pos()))
                    hint = entry->statusTip();
            if (widget && Windows().Info)
                Windows().Info->SetHintText(hint);
        }
        return true;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (WindowsExist() && Windows().Log)
            Windows().Log->AddError(QString::fromUtf8(error.what()));
    } catch (...) {
        if (WindowsExist() && Windows().Log)
            Windows().Log->AddError(QStringLiteral("Unknown error"));
    }
    return false;
}
