#pragma once

#include "ui/infoline.h"
#include "ui/panel.h"

class QLabel;

// Shows the hint of the control under the mouse and a line of context
// information: the parts of its TInfoLine, which their writers set.
class TInfo : public TPanel {
    Q_OBJECT
public:
    explicit TInfo(TPanelHost* main);

    // An empty text becomes a single blank so that the box keeps its height.
    void SetHintText(const QString& text);
    void SetInfoText(const QString& text);
    QString HintText() const;
    QString InfoText() const;
    // What the info box shows; writers set their parts of it.
    TInfoLine& Line() { return FLine; }

private:
    QLabel* FHintText;
    QLabel* FInfoText;
    TInfoLine FLine;
};
