#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

// Chooses the controller the selected lamps go to: one of the project's, or
// a new one under a name the user gives.
class TAssignControllerDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAssignControllerDlg(QWidget* parent);

    // The project's controllers by name; the choice starts at current (a
    // controller index), and a new one is offered under a free name.
    void SetControllers(const QStringList& names, int current);

    // The chosen controller's index, or -1 for a new one.
    int Choice() const;
    // The new controller's name, trimmed.
    QString NewName() const;

    QComboBox* ControllerBox() const { return FBox; }
    QLineEdit* NameEdit() const { return FName; }

private:
    void Follow();

    QComboBox* FBox;
    QLineEdit* FName;
    int FCount = 0;
};
