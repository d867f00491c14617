#include "settingseffects.h"

#include "document/document.h"
#include "grid/grid.h"
#include "project/project.h"

#include <memory>

TSettingsEffects::TSettingsEffects(TSettings& settings, TDocument& document, std::function<bool()> editable,
                                   std::function<void()> repaint)
    : FSettings(settings), FDocument(document), FEditable(std::move(editable)),
      FRepaint(std::move(repaint))
{
    connect(&settings, &TSettings::Changed, this, &TSettingsEffects::Follow);
}

void TSettingsEffects::Follow(TSettings::TKey key)
{
    using TKey = TSettings::TKey;
    if (key != TKey::GridShow && key != TKey::GridSnap && key != TKey::GridSquare && key != TKey::CloneVisible)
        return;
    TProject* project = FDocument.Project();
    if (!project || !FEditable())
        return;
    switch (key) {
    case TKey::GridShow:
        project->Grid().SetVisibled(FSettings.GridShow());
        break;
    case TKey::GridSnap:
        project->Grid().SetEnabled(FSettings.GridSnap());
        break;
    case TKey::GridSquare: {
        std::unique_ptr<TGrid> grid;
        if (FSettings.GridSquare())
            grid = std::make_unique<TSquareGrid>(PixelRadius);
        else
            grid = std::make_unique<THexagonGrid>(PixelRadius);
        grid->SetVisibled(FSettings.GridShow());
        grid->SetEnabled(FSettings.GridSnap());
        project->SetGrid(std::move(grid));
        break;
    }
    default:
        // Clone visibility belongs to the project: the change is a step, and
        // the document tells the views.
        FDocument.SetCloneVisible(FSettings.CloneVisible());
        return;
    }
    FRepaint();
}
