#pragma once

#include <QTableWidget>
#include <QVariant>

#include <functional>
#include <vector>

// One line of the inspector: a property's name, its value and how it may be
// changed. Set is empty for a read-only property.
struct TPropRow {
    enum TKind { pkInteger, pkText, pkBoolean };

    QString Name;
    TKind Kind = pkInteger;
    QVariant Value;
    int Minimum = 0;
    int Maximum = 0;
    std::function<void(const QVariant&)> Set;
};

// A two-column grid of property names and their editors. It knows nothing of
// the objects it shows: every change goes back through the row's Set, and
// only after the owner's Accept agrees that the row still belongs to the
// object being shown.
class TObjectInspector : public QTableWidget {
    Q_OBJECT
public:
    explicit TObjectInspector(QWidget* parent);

    // Replaces all lines. Edits that finish while the old editors go are dropped.
    void SetRows(std::vector<TPropRow> rows);
    // True when the rows have the lines shown now: the same names, kinds and
    // editability, so that UpdateValues can take them.
    bool SameLines(const std::vector<TPropRow>& rows) const;
    // Takes the rows' values and setters into the editors in place, so that
    // the keyboard stays where it is. A field the user is typing in keeps
    // his text; the result tells whether one did.
    bool UpdateValues(std::vector<TPropRow> rows);
    int RowCount() const { return static_cast<int>(FRows.size()); }
    QString RowName(int row) const { return FRows[size_t(row)].Name; }
    // The editor of a property, or nullptr for an unknown or read-only one.
    QWidget* Editor(const QString& name) const;
    // The text shown for a property, also for a read-only one.
    QString ValueText(const QString& name) const;

    // True while the keyboard is in one of the editors: the user may be in
    // the middle of typing, so the lines must not be replaced under him.
    bool Editing() const;

    // Asked before every change; false drops it.
    void SetAccept(std::function<bool()> accept) { FAccept = std::move(accept); }

signals:
    // A property was written through its setter.
    void Modified();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* NewEditor(int row);
    void Commit(int row, const QVariant& value);
    int IndexOf(const QString& name) const;
    // True while the row's field holds text typed and not entered yet.
    bool Typing(int row) const;
    // Shows the row's value in its editor without committing it.
    void ShowValue(int row);

    std::vector<TPropRow> FRows;
    std::function<bool()> FAccept;
    bool FReplacing = false;
};
