#pragma once

#include "panel.h"

// Shows and edits the properties of the selected object.
class TPropForm : public TPanel {
    Q_OBJECT
public:
    explicit TPropForm(TLCW* main);
};
