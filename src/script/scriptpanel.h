#pragma once

#include "app/panel.h"

// The script editor and debugger.
class TScript : public TPanel {
    Q_OBJECT
public:
    explicit TScript(TLCW* main);
};
