#pragma once

#include "project/options.h"

#include <QDialog>

// The options dialog. Its controls are the program's settings.
class TOpt : public QDialog, public TOptions {
    Q_OBJECT
public:
    explicit TOpt(QWidget* parent);
    TOptionValues Values() const override;
    void SetValues(const TOptionValues& values) { FValues = values; }

private:
    TOptionValues FValues;
};
