#pragma once

#include <QDialog>

// Colour, fade and brightness for the fill tool.
class TFillDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFillDlg(QWidget* parent);
};
