#include "panel.h"

#include <QMainWindow>

#include <QCloseEvent>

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

void TPanel::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // A floating panel is its own window: no other window hosts it.
    if (FReportsActivation)
        FMain->SetActiveForm(isFloating() ? nullptr : FMain->MainWindow());
}

void TPanel::closeEvent(QCloseEvent* event)
{
    FMain->PanelCloseQuery(this);
    event->accept();
}
