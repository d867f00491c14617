#include "objectinspector.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

#include <algorithm>

namespace {

// A spin box that lets the inspector at its text field and tells whether
// its text is a value not entered yet.
class TValueSpin : public QSpinBox {
public:
    using QSpinBox::lineEdit;
    // The value counts only once entered (no keyboard tracking), so until
    // then the text differs from it.
    bool Typing() const { return text() != textFromValue(value()); }
};

// The text field of an editor, where the keyboard is; none for a check box.
QLineEdit* TextField(QObject* editor)
{
    if (auto* spin = dynamic_cast<TValueSpin*>(editor))
        return spin->lineEdit();
    return qobject_cast<QLineEdit*>(editor);
}

} // namespace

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

bool TObjectInspector::SameLines(const std::vector<TPropRow>& rows) const
{
    return std::equal(rows.begin(), rows.end(), FRows.begin(), FRows.end(),
                      [](const TPropRow& a, const TPropRow& b) {
                          return a.Name == b.Name && a.Kind == b.Kind && bool(a.Set) == bool(b.Set);
                      });
}

bool TObjectInspector::UpdateValues(std::vector<TPropRow> rows)
{
    bool kept = false;
    for (int row = 0; row < RowCount() && size_t(row) < rows.size(); ++row) {
        const bool typing = Typing(row);
        FRows[size_t(row)] = std::move(rows[size_t(row)]);
        if (typing)
            kept = true;
        else
            ShowValue(row);
    }
    return kept;
}

void TObjectInspector::ShowValue(int row)
{
    const QVariant& value = FRows[size_t(row)].Value;
    if (QTableWidgetItem* text = item(row, 1)) {
        text->setText(value.toString());
        return;
    }
    QWidget* editor = cellWidget(row, 1);
    // Shown, not entered: no setter runs.
    const QSignalBlocker blocker(editor);
    if (auto* spin = dynamic_cast<TValueSpin*>(editor)) {
        // Enter selects the whole value; the new one is selected as whole,
        // not as many of its digits as the old one had.
        const QLineEdit* field = spin->lineEdit();
        const bool whole = field->hasSelectedText() && field->selectedText() == field->text();
        spin->setValue(value.toInt());
        if (whole)
            spin->selectAll();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(value.toString());
    } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        check->setChecked(value.toBool());
    }
}

bool TObjectInspector::Typing(int row) const
{
    const QWidget* editor = cellWidget(row, 1);
    if (const auto* spin = dynamic_cast<const TValueSpin*>(editor))
        return spin->Typing();
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor))
        return edit->text() != FRows[size_t(row)].Value.toString();
    return false;
}

bool TObjectInspector::eventFilter(QObject* watched, QEvent* event)
{
    // A field takes Ctrl+Z for its own undo even when it has nothing to undo;
    // then the key belongs to the window's Undo (and the same for Redo), so
    // that right after Enter it undoes the value entered.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (const QLineEdit* field = TextField(watched);
            field && ((key->matches(QKeySequence::Undo) && !field->isUndoAvailable()) ||
                      (key->matches(QKeySequence::Redo) && !field->isRedoAvailable()))) {
            event->ignore();
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

QWidget* TObjectInspector::NewEditor(int row)
{
    const TPropRow& line = FRows[size_t(row)];
    if (!line.Set)
        return nullptr;
    switch (line.Kind) {
    case TPropRow::pkInteger: {
        auto* edit = new TValueSpin;
        edit->setFrame(false);
        edit->setRange(line.Minimum, line.Maximum);
        edit->setValue(line.Value.toInt());
        // A value counts when the user has finished typing it (Enter, leaving
        // the field) or steps it, not at every keystroke on the way.
        edit->setKeyboardTracking(false);
        connect(edit, &QSpinBox::valueChanged, this, [this, row](int value) { Commit(row, value); });
        // The keys may reach the spin box or its field, whichever has the focus.
        edit->installEventFilter(this);
        edit->lineEdit()->installEventFilter(this);
        return edit;
    }
    case TPropRow::pkText: {
        auto* edit = new QLineEdit(line.Value.toString());
        edit->setFrame(false);
        connect(edit, &QLineEdit::editingFinished, this, [this, row, edit] { Commit(row, edit->text()); });
        edit->installEventFilter(this);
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
    if (row >= RowCount() || (FAccept && !FAccept()))
        return;
    // The entered value is what the line shows now, whatever the change that
    // follows makes of the lines.
    FRows[size_t(row)].Value = value;
    const QPointer<QWidget> editor = cellWidget(row, 1);
    // A copy: the change refreshes the lines, which replaces the setters.
    const std::function<void(const QVariant&)> set = FRows[size_t(row)].Set;
    set(value);
    emit Modified();
    // The value entered belongs to the project's history now: the field's
    // own undo would only bring back the typing without entering it.
    QLineEdit* field = editor && editor == cellWidget(row, 1) ? TextField(editor) : nullptr;
    if (field) {
        // Setting the text anew is what clears a field's undo history.
        const QSignalBlocker blocker(field);
        field->setText(field->text());
    }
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
