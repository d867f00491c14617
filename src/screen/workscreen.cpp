#include "workscreen.h"

#include <QTabBar>
#include <QVBoxLayout>

TWorkScreen::TWorkScreen(TLCW* main)
    : TPanel(main, QStringLiteral("WorkScreen"), QStringLiteral("Virtual Screen"),
             QStringLiteral("Virtual screen is free: open exist or create new template")),
      FTabs(new QTabBar)
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    FTabs->setObjectName(QStringLiteral("Tabs"));
    FTabs->setStatusTip(QStringLiteral("Virtual screen mode"));
    for (const char* caption : {"Template design", "Animation design", "Show animation"})
        FTabs->addTab(QString::fromLatin1(caption));
    // The modes make sense only with a project.
    FTabs->setVisible(false);
    layout->addWidget(FTabs);
    layout->addStretch();
    setWidget(content);
    resize(640, 480);
}
