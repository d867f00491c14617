#pragma once

#include "ui/panel.h"

class QLabel;

// Shows the hint of the control under the mouse and a line of context
// information (for instance the pointer position on the virtual screen).
class TInfo : public TPanel {
    Q_OBJECT
public:
    explicit TInfo(TPanelHost* main);

    // An empty text becomes a single blank so that the box keeps its height.
    void SetHintText(const QString& text);
    void SetInfoText(const QString& text);
    QString HintText() const;
    QString InfoText() const;

private:
    QLabel* FHintText;
    QLabel* FInfoText;
};
