#pragma once

#include "app/panel.h"

// The list of the project's animation frames.
class TAnimForm : public TPanel {
    Q_OBJECT
public:
    explicit TAnimForm(TLCW* main);
};
