#pragma once

#include "panel.h"

#include <QVariant>
#include <vector>

class TClone;
class TObjectInspector;
class TProject;
struct TPropRow;

// Shows and edits the properties of the first selected pixel or clone of the
// current project, or of the project itself while nothing is selected.
class TPropForm : public TPanel {
    Q_OBJECT
public:
    explicit TPropForm(TLCW* main);

    // Brings the inspector in line with the program. Cheap when nothing
    // changed, so the idle update calls it; it leaves an editor the user is
    // typing in alone as long as its object is still the one shown.
    void Refresh();

    TObjectInspector* ObjProp() const { return FObjProp; }

private:
    // What the inspector shows, by identity only: these pointers are
    // compared, never followed, because the object may be gone. Only the
    // object found afresh in the current project is ever touched.
    struct TInspected {
        TProject* Project = nullptr;
        TClone* Item = nullptr;
        bool IsPixel = false;
        bool operator==(const TInspected&) const = default;
    };
    static TInspected Current();
    static std::vector<TPropRow> Rows(const TInspected& inspected);

    void ObjPropModified();

    TObjectInspector* FObjProp;
    TInspected FShown;
    std::vector<QVariant> FValues;
};
