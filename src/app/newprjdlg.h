#pragma once

#include "project/generator.h"

#include <QDialog>

// The values from which a new project's layout is generated.
class TNewPrjDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNewPrjDlg(QWidget* parent);

    // The layout values as the dialog holds them.
    TNewProjectValues Values() const { return FValues; }

private:
    TNewProjectValues FValues;
};
