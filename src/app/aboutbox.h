#pragma once

#include <QDialog>

class QLabel;

// The program's name, version, the libraries it runs on and its licence.
// Not modal: it asks nothing, and the work may go on beside it.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent);

    QLabel* Text() const { return FText; }
    QLabel* Picture() const { return FPicture; }

private:
    QLabel* FText;
    QLabel* FPicture;
};
