/*
 * Shows an object's properties as a table of names and values and passes the user's edits back.
 * SetRows replaces the whole content; a row with a Set function gets an editor fitting its kind,
 * the others plain text. The editors report to Commit by row number, which holds because table
 * rows and FRows share one order. Commit asks FAccept, if there is one, then calls the row's Set
 * and emits Modified. The lookups by name read the table as it stands.
 */
#include "objectinspector.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>

TObjectInspector::TObjectInspector(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setObjectName(QStringLiteral("ObjProp"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    verticalHeader()->hide();
    // Lines as high as a frameless editor, not the roomier default of a table.
    QSpinBox probe;
    // The probe is never shown; it only tells the height of a spin box in the current style and
    // font.
    probe.setFrame(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(probe.sizeHint().height());
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
}

void TObjectInspector::SetRows(std::vector<TPropRow> rows)
{
    // The old editors go with their rows; one that had the keyboard would
    // finish its edit on the way out, for an object that is no longer shown.
    for (int row = 0; row < rowCount(); ++row)
        if (QWidget* editor = cellWidget(row, 1))
            editor->blockSignals(true);
    // Going through zero removes the old items and editors. Rows kept from before could leave an
    // old editor lying over a value that is now plain text.
    setRowCount(0);

    FRows = std::move(rows);
    setRowCount(RowCount());
    for (int row = 0; row < RowCount(); ++row) {
        auto* name = new QTableWidgetItem(FRows[size_t(row)].Name);
        // Enabled alone, without the selectable and editable flags, keeps the text from looking
        // greyed out.
        name->setFlags(Qt::ItemIsEnabled);
        setItem(row, 0, name);
        if (QWidget* editor = NewEditor(row)) {
            setCellWidget(row, 1, editor);
        } else {
            auto* value = new QTableWidgetItem(FRows[size_t(row)].Value.toString());
            value->setFlags(Qt::ItemIsEnabled);
            setItem(row, 1, value);
        }
    }
}

// Returns null for a row without Set, which SetRows then shows as text. The editor has no parent
// yet; setCellWidget makes the table its owner.
QWidget* TObjectInspector::NewEditor(int row)
{
    const TPropRow& line = FRows[size_t(row)];
    if (!line.Set)
        return nullptr;
    switch (line.Kind) {
    case TPropRow::pkInteger: {
        auto* edit = new QSpinBox;
        edit->setFrame(false);
        // The range comes before the value, since a spin box limits a value to its current range:
        // with the default 0 to 99, a value of 800 would become 99.
        edit->setRange(line.Minimum, line.Maximum);
        edit->setValue(line.Value.toInt());
        // A value counts when the user has finished typing it (Enter, leaving
        // the field) or steps it, not at every keystroke on the way.
        edit->setKeyboardTracking(false);
        // Connected after the value is set, so filling in the editor does not count as an edit.
        connect(edit, &QSpinBox::valueChanged, this, [this, row](int value) { Commit(row, value); });
        return edit;
    }
    case TPropRow::pkText: {
        auto* edit = new QLineEdit(line.Value.toString());
        edit->setFrame(false);
        connect(edit, &QLineEdit::editingFinished, this, [this, row, edit] { Commit(row, edit->text()); });
        return edit;
    }
    case TPropRow::pkBoolean: {
        auto* check = new QCheckBox;
        check->setChecked(line.Value.toBool());
        connect(check, &QCheckBox::toggled, this, [this, row](bool value) { Commit(row, value); });
        return check;
    }
    }
    return nullptr;
}

void TObjectInspector::Commit(int row, const QVariant& value)
{
    // An empty FAccept lets every edit through. A refused edit neither reaches Set nor emits
    // Modified.
    if (row >= RowCount() || (FAccept && !FAccept()))
        return;
    FRows[size_t(row)].Set(value);
    emit Modified();
}

// Gives the first row with exactly this name, case included, or -1.
int TObjectInspector::IndexOf(const QString& name) const
{
    for (int row = 0; row < RowCount(); ++row)
        if (FRows[size_t(row)].Name == name)
            return row;
    return -1;
}

QWidget* TObjectInspector::Editor(const QString& name) const
{
    const int row = IndexOf(name);
    // Null means either an unknown name or a row that cannot be edited.
    return row < 0 ? nullptr : cellWidget(row, 1);
}

QString TObjectInspector::ValueText(const QString& name) const
{
    const int row = IndexOf(name);
    if (row < 0)
        return QString();
    // Only rows without an editor have an item in the value column, so finding one settles the
    // kind of row.
    if (const QTableWidgetItem* value = item(row, 1))
        return value->text();
    const QWidget* editor = cellWidget(row, 1);
    // Takes the text as displayed, which includes typing not yet committed.
    if (const auto* spin = qobject_cast<const QSpinBox*>(editor))
        return spin->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor))
        return edit->text();
    if (const auto* check = qobject_cast<const QCheckBox*>(editor))
        return check->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    return QString();
}

bool TObjectInspector::Editing() const
{
    const QWidget* focus = QApplication::focusWidget();
    // Looks for the focus at any depth below the table, but the table's own focus does not count
    // as editing.
    return focus && focus != this && isAncestorOf(focus);
}
