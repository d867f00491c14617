/*
 * Applies changed settings to the open project through the document. The notification carries only
 * the key, so the handler reads the current value back from the settings object.
 */
#include "settingseffects.h"

#include "document/document.h"
#include "grid/grid.h"
#include "project/project.h"

#include <memory>

TSettingsEffects::TSettingsEffects(TSettings& settings, TDocument& document, std::function<bool()> editable)
    : FSettings(settings), FDocument(document), FEditable(std::move(editable))
{
    connect(&settings, &TSettings::Changed, this, &TSettingsEffects::Follow);
}

void TSettingsEffects::Follow(TSettings::TKey key)
{
    using TKey = TSettings::TKey;
    // Only these four keys pass, so the default branch below stands for CloneVisible. A further
    // key needs both a place in this test and a case of its own.
    if (key != TKey::GridShow && key != TKey::GridSnap && key != TKey::GridSquare && key != TKey::CloneVisible)
        return;
    TProject* project = FDocument.Project();
    if (!project || !FEditable())
        return;
    switch (key) {
    case TKey::GridShow:
        FDocument.SetGridVisible(FSettings.GridShow());
        break;
    case TKey::GridSnap:
        FDocument.SetGridSnap(FSettings.GridSnap());
        break;
    case TKey::GridSquare: {
        std::unique_ptr<TGrid> grid;
        if (FSettings.GridSquare())
            grid = std::make_unique<TSquareGrid>(PixelRadius);
        else
            grid = std::make_unique<THexagonGrid>(PixelRadius);
        // Both flags are set before the grid is moved into the document, since the pointer here is
        // empty afterwards.
        grid->SetVisibled(FSettings.GridShow());
        grid->SetEnabled(FSettings.GridSnap());
        FDocument.SetGrid(std::move(grid));
        break;
    }
    default:
        // Clone visibility belongs to the project: the change is a step.
        FDocument.SetCloneVisible(FSettings.CloneVisible());
        break;
    }
}
