#pragma once

#include "ui/panel.h"

#include <QVariant>
#include <vector>

class TClone;
class TDocument;
class TObjectInspector;
class TPixel;
class TProject;
struct TPropRow;

// Shows and edits the properties of the first selected pixel or clone of the
// current project, or of the project itself while nothing is selected.
class TPropForm : public TPanel {
    Q_OBJECT
public:
    // Shows what the document's selection picks, and follows every change.
    TPropForm(TPanelHost* main, TDocument& document);

    // Brings the inspector in line with the document. The document's signals
    // call it; it leaves the text of a field the user is typing in alone as
    // long as its object is still the one shown.
    void Refresh();

    TObjectInspector* ObjProp() const { return FObjProp; }

private:
    // What the inspector shows. It is refreshed whenever items go, so these
    // pointers always name living objects.
    struct TInspected {
        TProject* Project = nullptr;
        TClone* Item = nullptr;
        bool IsPixel = false;
        bool operator==(const TInspected&) const = default;
    };
    TInspected Current() const;
    std::vector<TPropRow> Rows(const TInspected& inspected);
    std::vector<TPropRow> PositionRows(TClone* item);
    std::vector<TPropRow> PixelRows(TPixel* pixel);
    std::vector<TPropRow> CloneRows(TClone* clone);
    std::vector<TPropRow> ProjectRows(TProject* project);

    TDocument& FDocument;
    TObjectInspector* FObjProp;
    TInspected FShown;
    // A change came to a field while the user typed in it: shown once the
    // keyboard leaves.
    bool FHeldBack = false;
    std::vector<QVariant> FValues;
};
