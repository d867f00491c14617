#pragma once

#include <QApplication>

// The application object: an exception that reaches the event loop is logged
// as an error and the program goes on; hint pop-ups are never shown, the
// hints go to the info panel instead.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // The hint shown for a widget under the pointer: its own, or that of the
    // nearest control around it in its window; a menu's is its active item's.
    static QString HintOf(const QWidget* widget, QPoint at = {});
};
