#pragma once

#include "app/panel.h"

class QTabBar;
class TProject;

// The virtual screen: holds the current project and shows it.
class TWorkScreen : public TPanel {
    Q_OBJECT
public:
    explicit TWorkScreen(TLCW* main);

    TProject* Project() const { return FProject; }
    QTabBar* Tabs() const { return FTabs; }

private:
    TProject* FProject = nullptr;
    QTabBar* FTabs;
};
