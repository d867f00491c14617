#pragma once

#include <QDockWidget>

class TLCW;

// A dockable panel of the main window. Closing it only hides it: the panel
// keeps its state and its command shows it again where it was.
class TPanel : public QDockWidget {
    Q_OBJECT
public:
    TPanel(TLCW* main, const QString& objectName, const QString& caption, const QString& hint);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // When shown, the panel tells the main window which window hosts it.
    void SetReportsActivation(bool value) { FReportsActivation = value; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    TLCW* Main() const { return FMain; }

private:
    TLCW* FMain;
    bool FReportsActivation = false;
};
