#pragma once

#include <QDockWidget>

class QMainWindow;
class TMapWatch;
class TPanel;

// The main window as its panels see it: where they dock, and whom they tell
// that they were shown or closed.
class TPanelHost {
public:
    virtual ~TPanelHost() = default;
    virtual QMainWindow* MainWindow() = 0;
    // The window hosting the panel shown last; null when the panel floats.
    virtual void SetActiveForm(QWidget* site) = 0;
    // A panel's close button only hides it.
    virtual void PanelCloseQuery(TPanel* panel) = 0;
};

// A dockable panel of the main window. Closing it only hides it: the panel
// keeps its state and its command shows it again where it was.
class TPanel : public QDockWidget {
    Q_OBJECT
public:
    TPanel(TPanelHost* main, const QString& objectName, const QString& caption, const QString& hint);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // When shown, the panel tells the main window which window hosts it.
    void SetReportsActivation(bool value) { FReportsActivation = value; }

    // Whether the user can see the panel now. Being shown is only what the
    // program asked for: a window manager may not have mapped the floating
    // window (or dropped it again), the window may be minimised, and a
    // docked panel may be a tab behind another or in a minimised main window.
    bool InSight() const;
    // Shows the panel and brings it in front of the user, whatever kept it
    // out of sight: a tab behind another comes to the front, a minimised
    // window is restored, a window left unmapped is mapped again.
    void BringUp();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TPanelHost* FMain;
    bool FReportsActivation = false;
    // Whether the floating window was on the screen since it was last shown.
    // Until then the window manager may still be mapping it: showing it
    // again at that moment is what could leave it unmapped.
    TMapWatch* FMapWatch;
};
