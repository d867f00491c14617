#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTreeWidget;

// Every command of the program with its keys, grouped by category, then the
// keys and mouse gestures beyond the commands. A window of its own beside the
// main window rather than a docked panel: it is looked at now and then, while
// the work goes on, and has no place to keep in the window layout.
class TKeysWindow : public QDialog {
    Q_OBJECT
public:
    explicit TKeysWindow(QWidget* parent);

    // Reads the command table again and empties the filter.
    void Fill();

    QLineEdit* Filter() const { return FFilter; }
    QTreeWidget* List() const { return FList; }

private:
    // Shows the rows in which every word of the filter is found.
    void ApplyFilter();

    QLineEdit* FFilter;
    QTreeWidget* FList;
    QLabel* FNothing;
};
