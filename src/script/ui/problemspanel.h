#pragma once

#include "script/core/lint.h"
#include "ui/panel.h"

#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// The lint's findings of the script as a list: severity, place and text. A
// double click (or Enter) goes to the place in the editor.
class TProblemsPanel : public TPanel {
    Q_OBJECT
public:
    explicit TProblemsPanel(TPanelHost* main);

    void SetFindings(const std::vector<ScriptLint::TFinding>& findings);
    QTreeWidget* List() const { return FList; }

    // Where a chosen finding leads: its line and column, from 1.
    using TGoTo = std::function<void(int line, int column)>;
    void SetOnGoTo(TGoTo goTo) { FGoTo = std::move(goTo); }

private:
    void Activate(QTreeWidgetItem* item);

    QTreeWidget* FList;
    TGoTo FGoTo;
};
