/*
 * Builds the named spin edits and radio groups that dialogs use, with their hints set as status
 * tips.
 */
#include "controls.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>
#include <QSpinBox>

QSpinBox* NewSpinEdit(QWidget* parent, const QString& name, int minimum, int maximum, int value, const QString& hint,
                      int step)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    // The range comes before the value, because setValue cuts to the current range: with the
    // default 0 to 99, a value of 255 would become 99.
    edit->setRange(minimum, maximum);
    edit->setSingleStep(step);
    edit->setValue(value);
    if (!hint.isEmpty())
        edit->setStatusTip(hint);
    edit->setMinimumWidth(64);
    return edit;
}

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                         const QString& hint)
    : QGroupBox(caption, parent), FButtons(new QButtonGroup(this))
{
    setObjectName(name);
    setStatusTip(hint);
    auto* layout = new QVBoxLayout(this);
    for (int index = 0; index < items.size(); ++index) {
        auto* button = new QRadioButton(items[index], this);
        button->setStatusTip(hint);
        // The explicit id makes checkedId() the item index; ids that Qt assigns itself are
        // negative.
        FButtons->addButton(button, index);
        layout->addWidget(button);
    }
    // With no items this does nothing, and ItemIndex() then returns -1.
    SetItemIndex(0);
}

int TRadioGroup::ItemIndex() const
{
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = FButtons->button(index))
        button->setChecked(true);
}
