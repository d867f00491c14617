#pragma once

#include "appsettings.h"

#include <QObject>

#include <functional>

class TDocument;

// The settings that act at once on the open project when they change: the
// grid's show and snap, the grid's kind (a new grid, keeping show and snap)
// and the clones' visibility. Only while the user can edit the project; the
// values read at start-up, before the main window shows, leave a project
// alone, and a later project takes them when it is made.
class TSettingsEffects : public QObject {
public:
    // editable: whether the user can edit the project now. The document
    // announces what changes, so the views follow it.
    TSettingsEffects(TSettings& settings, TDocument& document, std::function<bool()> editable);

private:
    void Follow(TSettings::TKey key);

    TSettings& FSettings;
    TDocument& FDocument;
    std::function<bool()> FEditable;
};
