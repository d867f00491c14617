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
};
