#pragma once

#include <QDialog>

// The values from which a new project's layout is generated.
class TNewPrjDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNewPrjDlg(QWidget* parent);
};
