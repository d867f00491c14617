#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QSpinBox;

// A named spin edit of the dialogs. The settings and the readers of a value
// find it by its name; its hint goes to the info panel.
QSpinBox* NewSpinEdit(QWidget* parent, const QString& name, int minimum, int maximum, int value,
                      const QString& hint = {}, int step = 1);

// A group of radio buttons in one column; the chosen item's index is a
// property, so the settings store it like any other value.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ ItemIndex WRITE SetItemIndex)
public:
    // The buttons carry the group's hint: they cover the whole group. The
    // first item is chosen.
    TRadioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                const QString& hint);

    int ItemIndex() const;
    // An index without an item changes nothing.
    void SetItemIndex(int index);
    // The buttons, their ids being the item indexes.
    QButtonGroup* Buttons() const { return FButtons; }

private:
    QButtonGroup* FButtons;
};
