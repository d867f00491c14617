#pragma once

#include "app/panel.h"

#include <memory>

class QScrollArea;
class QTabBar;
class QWidget;
class TProject;

// The virtual screen: holds the current project and shows its picture.
class TWorkScreen : public TPanel {
    Q_OBJECT
public:
    explicit TWorkScreen(TLCW* main);
    ~TWorkScreen() override;

    TProject* Project() const { return FProject.get(); }
    // Takes the project and shows it in template design.
    void SetProject(std::unique_ptr<TProject> project);
    void DestroyProject();

    QTabBar* Tabs() const { return FTabs; }
    QWidget* PB() const { return FPB; }

    void Repaint();
    void BitmapResized(int width, int height);

private:
    void TabsChange(int index);

    std::unique_ptr<TProject> FProject;
    QTabBar* FTabs;
    QScrollArea* FASB;
    QWidget* FPB;
};
