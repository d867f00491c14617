#include "app/objectinspector.h"
#include "app/propform.h"
#include "document/document.h"
#include "screen/animform.h"
#include "support/windowsfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <functional>

namespace {

// An empty project with two pixels and a clone of the first, the screen and
// the properties panel shown, and the project saved so that every test sees
// whether an edit marks it.
class PropFormTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        FFirst = FProject->AddPixel(100, 100);
        FSecond = FProject->AddPixel(200, 100);
        FProject->SelectRect(90, 90, 110, 110);
        FProject->CloneSelection(0, 0, false);
        FClone = FProject->Template().Clones()[0];
        FProject->Selection().Clear();
        FProject->SetFileName(TempPath(QStringLiteral("props.lcwbp")));
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        FWindows->LCW->ShowPanel(FWindows->PropForm);
        Save();
        Idle();
    }

    void Save() { ASSERT_TRUE(FWindows->LCW->ProjectCommands().SaveProject()); }
    // Null selects nothing: the project shows.
    void Select(TClone* item)
    {
        FProject->Selection().Clear();
        if (item)
            FProject->Selection().Add(item);
        FWindows->Document().SelectionEdited();
    }

    // As the program lets go of a project: the frame list first.
    void CloseProject()
    {
        FWindows->Document().Close();
        FProject = nullptr;
    }

    TDocument& Document() const { return FWindows->Document(); }
    TObjectInspector& Inspector() const { return *FWindows->PropForm->ObjProp(); }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < Inspector().RowCount(); ++row)
            names << Inspector().RowName(row);
        return names;
    }
    QString Shown(const char* name) const { return Inspector().ValueText(QString::fromLatin1(name)); }
    template <class TEditor>
    TEditor* Editor(const char* name) const
    {
        return qobject_cast<TEditor*>(Inspector().Editor(QString::fromLatin1(name)));
    }

    // Types into a property's field as the user does, without finishing.
    template <class TEditor>
    TEditor* TypeInto(const char* name, const QString& text)
    {
        auto* editor = Editor<TEditor>(name);
        EXPECT_NE(editor, nullptr) << name;
        if (!editor)
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }
    // The same for a field of either kind.
    void TypeIntoField(const char* name, const QString& text)
    {
        if (Editor<QSpinBox>(name))
            TypeInto<QSpinBox>(name, text);
        else
            TypeInto<QLineEdit>(name, text);
    }
    // Types and finishes with Enter.
    template <class TEditor = QSpinBox>
    void Enter(const char* name, const QString& text)
    {
        if (auto* editor = TypeInto<TEditor>(name, text))
            QTest::keyClick(editor, Qt::Key_Return);
    }

    // Puts the keyboard into an editor; that needs the panel to be the
    // active window.
    void Focus(QWidget* editor)
    {
        FWindows->PropForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindows->PropForm));
        editor->setFocus();
        ASSERT_TRUE(editor->hasFocus());
    }

    TProject* FProject = nullptr;
    TPixel* FFirst = nullptr;
    TPixel* FSecond = nullptr;
    TClone* FClone = nullptr;
};

const QStringList PixelRows{"Id", "X", "Y", "R", "G", "B", "Bright", "Fade"};
const QStringList CloneRows{"Parent", "X", "Y"};
const QStringList ProjectRows{"Description", "CloneVisible", "Width", "Height"};

} // namespace

TEST_F(PropFormTest, EditingAPixelsValueWritesItThroughItsSetter)
{
    struct Case {
        const char* name;
        QString typed;
        std::function<int(const TPixel&)> read;
        int expected;
    };
    const Case cases[] = {
        {"X", "150", [](const TPixel& p) { return p.X(); }, 150},
        {"Y", "-20", [](const TPixel& p) { return p.Y(); }, -20},
        {"R", "200", [](const TPixel& p) { return int(p.R()); }, 200},
        {"G", "100", [](const TPixel& p) { return int(p.G()); }, 100},
        {"B", "50", [](const TPixel& p) { return int(p.B()); }, 50},
        {"Bright", "128", [](const TPixel& p) { return int(p.Bright()); }, 128},
        {"Fade", "-20", [](const TPixel& p) { return int(p.Fade()); }, -20},
    };
    Select(FSecond);
    ASSERT_EQ(Names(), PixelRows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save();
        ASSERT_FALSE(FProject->Modyfied());
        Enter(c.name, c.typed);
        EXPECT_EQ(c.read(*FSecond), c.expected);
        EXPECT_TRUE(FProject->Modyfied());
        EXPECT_EQ(FFirst->X(), 100) << "only the shown pixel changes";
        Idle();
        EXPECT_EQ(Shown(c.name), c.typed);
    }
}

TEST_F(PropFormTest, WritingTheValueAPixelAlreadyHasLeavesTheProjectUnmodified)
{
    Select(FFirst);
    Enter("R", QString::number(FFirst->R()));
    Enter("X", QStringLiteral("100"));
    EXPECT_FALSE(FProject->Modyfied());
}

TEST_F(PropFormTest, AnEditRepaintsTheVirtualScreen)
{
    // In animation design the pixel is a disc of its colour, drawn only when
    // the screen repaints; nothing else repaints it here.
    FWindows->WorkScreen->TabsChange(1);
    ASSERT_EQ(FProject->Mode(), modeAnimationEdit);
    Select(FFirst);
    Enter("R", QStringLiteral("0"));
    Enter("G", QStringLiteral("0"));
    Enter("B", QStringLiteral("0"));
    Idle();
    ASSERT_EQ(FProject->Bitmap().pixelColor(100, 100), QColor(0, 0, 0));

    Enter("G", QStringLiteral("255"));
    Idle();
    EXPECT_EQ(FProject->Bitmap().pixelColor(100, 100), QColor(0, 255, 0));
}

TEST_F(PropFormTest, ValuesStayInsideTheirRanges)
{
    struct Case {
        const char* name;
        QString typed;
        Qt::Key then; // a step after the typed value is entered
        std::function<int(const TPixel&)> read;
        int expected;
    };
    const Case cases[] = {
        {"R", "250", Qt::Key_PageUp, [](const TPixel& p) { return int(p.R()); }, 255},
        {"G", "999", Qt::Key_unknown, [](const TPixel& p) { return int(p.G()); }, 99},
        {"B", "-5", Qt::Key_unknown, [](const TPixel& p) { return int(p.B()); }, 5},
        {"Bright", "3", Qt::Key_PageDown, [](const TPixel& p) { return int(p.Bright()); }, 0},
        // A signed byte: no wrap-around at either end.
        {"Fade", "-120", Qt::Key_PageDown, [](const TPixel& p) { return int(p.Fade()); }, -128},
        {"Fade", "120", Qt::Key_PageUp, [](const TPixel& p) { return int(p.Fade()); }, 127},
        {"Fade", "200", Qt::Key_unknown, [](const TPixel& p) { return int(p.Fade()); }, 20},
    };
    Select(FFirst);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.typed.toStdString());
        Enter(c.name, c.typed);
        if (c.then != Qt::Key_unknown)
            QTest::keyClick(Editor<QSpinBox>(c.name), c.then);
        EXPECT_EQ(c.read(*FFirst), c.expected);
        Idle();
    }
}

TEST_F(PropFormTest, TheProjectIsShownWhileNothingIsSelected)
{
    ASSERT_EQ(Names(), ProjectRows);
    EXPECT_EQ(Shown("Width"), QStringLiteral("800"));
    EXPECT_EQ(Shown("Height"), QStringLiteral("800"));

    Enter<QLineEdit>("Description", QStringLiteral("Stage left"));
    EXPECT_EQ(FProject->Description(), QStringLiteral("Stage left"));
    EXPECT_TRUE(FProject->Modyfied());

    Save();
    const bool visible = FProject->CloneVisible();
    QTest::keyClick(Editor<QCheckBox>("CloneVisible"), Qt::Key_Space);
    EXPECT_EQ(FProject->CloneVisible(), !visible);
    EXPECT_TRUE(FProject->Modyfied());

    // The screen's size is no part of the file: it does not mark the project.
    Save();
    Enter("Width", QStringLiteral("1000"));
    Enter("Height", QStringLiteral("600"));
    EXPECT_EQ(FProject->Width(), 1000);
    EXPECT_EQ(FProject->Height(), 600);
    EXPECT_FALSE(FProject->Modyfied());
    Idle();
    EXPECT_EQ(FProject->Bitmap().pixelColor(5, 5), QColor(0xF0, 0xF0, 0xF0)) << "repainted after the resize";
}

TEST_F(PropFormTest, TheScreenNeverLosesItsBitmap)
{
    Enter("Width", QStringLiteral("0"));
    EXPECT_EQ(FProject->Width(), 800);
    Enter("Height", QStringLiteral("-50"));
    EXPECT_GT(FProject->Height(), 0);
    EXPECT_FALSE(FProject->Bitmap().isNull());
}

TEST_F(PropFormTest, ThePixelsIdIsShownButNotEditable)
{
    // Its clones find it by the id in the file; another id would relink them.
    Select(FSecond);
    EXPECT_EQ(Shown("Id"), QString::number(FSecond->Id()));
    EXPECT_EQ(Inspector().Editor(QStringLiteral("Id")), nullptr);
}

TEST_F(PropFormTest, TheSelectionsRectangleFollowsAPositionEdit)
{
    // Cloning places the copies right of the selection's rectangle: a stale
    // one would put them on top of other pixels.
    for (TClone* item : {static_cast<TClone*>(FSecond), FClone}) {
        Select(item);
        Enter("X", QStringLiteral("400"));
        Enter("Y", QStringLiteral("300"));
        const TRect rect = FProject->Selection().Rect();
        EXPECT_EQ(rect, (TRect{400 - PixelRadius, 300 - PixelRadius, 400 + PixelRadius, 300 + PixelRadius}));
    }
}

TEST_F(PropFormTest, ACloneShowsItsParentAndEditsItsPosition)
{
    FSecond->SetId(7);
    FClone->SetParent(FSecond);
    Select(FClone);
    ASSERT_EQ(Names(), CloneRows);
    EXPECT_EQ(Shown("Parent"), QStringLiteral("7"));
    EXPECT_EQ(Inspector().Editor(QStringLiteral("Parent")), nullptr) << "read-only";
    Save();

    Enter("X", QStringLiteral("300"));
    Enter("Y", QStringLiteral("310"));
    EXPECT_EQ(FClone->X(), 300);
    EXPECT_EQ(FClone->Y(), 310);
    EXPECT_TRUE(FProject->Modyfied());
    EXPECT_EQ(FSecond->X(), 200) << "the parent stays where it is";
}

TEST_F(PropFormTest, FollowsTheSelectionTheValuesAndTheProject)
{
    // The first selected item is shown, whatever follows it.
    FProject->Selection().Add(FSecond);
    FProject->Selection().Add(FFirst);
    Document().SelectionEdited();
    ASSERT_EQ(Names(), PixelRows);
    EXPECT_EQ(Shown("X"), QStringLiteral("200"));

    // Changes made elsewhere, as a drag and the fill tool make them.
    Document().ChangePositions(QStringLiteral("Move"), {FSecond}, [this] { FSecond->SetX(240); });
    Document().ChangeColors(QStringLiteral("Paint"), {FSecond}, [this] { FSecond->SetR(17); });
    EXPECT_EQ(Shown("X"), QStringLiteral("240"));
    EXPECT_EQ(Shown("R"), QStringLiteral("17"));

    Select(FClone);
    EXPECT_EQ(Names(), CloneRows);

    // Deleting the shown pixel: the inspector moves on without touching it.
    Select(FSecond);
    Document().DeleteSelected();
    EXPECT_EQ(Names(), ProjectRows);

    // A new project replaces the old one, perhaps at the same address.
    Document().SetDescription(QStringLiteral("old"));
    EXPECT_EQ(Shown("Description"), QStringLiteral("old"));
    StartWith({QStringLiteral("-N")});
    Idle();
    EXPECT_EQ(Names(), ProjectRows);
    EXPECT_EQ(Shown("Description"), QString());

    CloseProject();
    Idle();
    EXPECT_TRUE(Names().isEmpty());
}

TEST_F(PropFormTest, TheFieldBeingTypedInIsNotOverwritten)
{
    Select(FFirst);
    auto* r = Editor<QSpinBox>("R");
    ASSERT_NE(r, nullptr);
    Focus(r);
    TypeInto<QSpinBox>("R", QStringLiteral("12"));
    Document().ChangeColors(QStringLiteral("Paint"), {FFirst}, [this] { FFirst->SetG(33); });
    ASSERT_EQ(Editor<QSpinBox>("R"), r) << "the lines were not replaced";
    EXPECT_EQ(r->text(), QStringLiteral("12"));

    QTest::keyClick(r, Qt::Key_Return);
    EXPECT_EQ(FFirst->R(), 12);
    // Once the keyboard leaves the field (a click on a property's name),
    // the other values catch up.
    const QRect name = Inspector().visualItemRect(Inspector().item(0, 0));
    QTest::mouseClick(Inspector().viewport(), Qt::LeftButton, {}, name.center());
    ASSERT_FALSE(Inspector().Editing());
    Idle();
    EXPECT_EQ(Shown("G"), QStringLiteral("33"));
}

TEST_F(PropFormTest, AnEditFinishedAfterTheObjectWentChangesNothing)
{
    Select(FFirst);
    auto* r = Editor<QSpinBox>("R");
    ASSERT_NE(r, nullptr);
    const quint8 firstR = FFirst->R();
    const quint8 secondR = FSecond->R();
    TypeInto<QSpinBox>("R", QStringLiteral("42"));

    // The selection moves on before the inspector had an idle moment.
    FProject->Selection().Clear();
    FProject->Selection().Add(FSecond);
    QTest::keyClick(r, Qt::Key_Return);
    EXPECT_EQ(FFirst->R(), firstR);
    EXPECT_EQ(FSecond->R(), secondR);
    EXPECT_FALSE(FProject->Modyfied());
    Document().SelectionEdited();
    EXPECT_EQ(Shown("R"), QString::number(secondR));
}

TEST_F(PropFormTest, AFieldLeftOpenWhileItsPixelIsDeletedIsDropped)
{
    Select(FFirst);
    auto* r = Editor<QSpinBox>("R");
    ASSERT_NE(r, nullptr);
    Focus(r);
    TypeInto<QSpinBox>("R", QStringLiteral("42"));

    Document().DeleteSelected();
    Save();
    Idle(); // the old fields go; the keyboard leaves the one typed in
    EXPECT_EQ(Names(), ProjectRows);
    EXPECT_FALSE(FProject->Modyfied());
    EXPECT_EQ(FProject->PixelCount(), 1);

    // The project going while its description is typed is the same.
    auto* description = Editor<QLineEdit>("Description");
    ASSERT_NE(description, nullptr);
    Focus(description);
    QTest::keyClicks(description, QStringLiteral("gone"));
    CloseProject();
    Idle();
    EXPECT_TRUE(Names().isEmpty());
}

namespace {

// A field of the panel with the keyboard in it, as after a click into it.
struct TFieldCase {
    const char* name;
    // Selects what shows the field; null shows the project.
    TClone* (*item)(TPixel* first);
    const char* field;
    QString entered;
    // The value the project holds, as the field shows it.
    std::function<QString(TProject&, TPixel&)> read;
};

const TFieldCase FieldCases[] = {
    {"a pixel's colour", [](TPixel* first) -> TClone* { return first; }, "R", QStringLiteral("200"),
     [](TProject&, TPixel& p) { return QString::number(p.R()); }},
    {"a pixel's position", [](TPixel* first) -> TClone* { return first; }, "X", QStringLiteral("150"),
     [](TProject&, TPixel& p) { return QString::number(p.X()); }},
    {"the project's description", nullptr, "Description", QStringLiteral("Stage left"),
     [](TProject& project, TPixel&) { return project.Description(); }},
};

} // namespace

TEST_F(PropFormTest, AnUndoShowsInTheFieldThatHasTheKeyboard)
{
    for (const TFieldCase& c : FieldCases) {
        SCOPED_TRACE(c.name);
        Select(c.item ? c.item(FFirst) : nullptr);
        QWidget* field = Inspector().Editor(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        Focus(field);
        const QString before = c.read(*FProject, *FFirst);
        ASSERT_EQ(Shown(c.field), before);
        TypeIntoField(c.field, c.entered);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(c.read(*FProject, *FFirst), c.entered);

        // The Edit menu's commands, the keyboard staying in the field.
        RunCommand("ActUndo");
        EXPECT_EQ(c.read(*FProject, *FFirst), before);
        EXPECT_EQ(Inspector().Editor(QString::fromLatin1(c.field)), field) << "the field stays, with the keyboard";
        EXPECT_TRUE(Inspector().Editing());
        EXPECT_EQ(Shown(c.field), before);
        RunCommand("ActRedo");
        EXPECT_EQ(Shown(c.field), c.entered);
        RunCommand("ActUndo");
    }
}

TEST_F(PropFormTest, CtrlZRightAfterEnterUndoesTheEnteredValueAndWhileTypingTheTyping)
{
    // The window's commands take their keys only while it is shown.
    FWindows->LCW->show();
    for (const TFieldCase& c : FieldCases) {
        SCOPED_TRACE(c.name);
        Select(c.item ? c.item(FFirst) : nullptr);
        QWidget* field = Inspector().Editor(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        Focus(field);
        const QString before = c.read(*FProject, *FFirst);
        const auto key = [](QKeyCombination combination) {
            QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
            Idle(); // the commands' states follow at idle moments, as between two keys
        };
        TypeIntoField(c.field, c.entered);
        key(Qt::Key_Return);
        ASSERT_EQ(c.read(*FProject, *FFirst), c.entered);

        key(Qt::CTRL | Qt::Key_Z);
        EXPECT_EQ(c.read(*FProject, *FFirst), before) << "the entered value is undone";
        EXPECT_EQ(Shown(c.field), before);
        key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        EXPECT_EQ(c.read(*FProject, *FFirst), c.entered) << "and redone";
        EXPECT_EQ(Shown(c.field), c.entered);
        // A number stays selected as a whole, as Enter left it, ready to be
        // typed over.
        if (const auto* digits = field->findChild<QLineEdit*>()) {
            EXPECT_EQ(digits->selectedText(), digits->text());
        }

        // Typing not entered yet is the field's own to undo; the project keeps
        // what was entered.
        key(Qt::Key_End);
        key(Qt::Key_Backspace);
        ASSERT_NE(Shown(c.field), c.entered);
        key(Qt::CTRL | Qt::Key_Z);
        EXPECT_EQ(Shown(c.field), c.entered);
        EXPECT_EQ(c.read(*FProject, *FFirst), c.entered);
        EXPECT_EQ(Document().UndoStack().index(), Document().UndoStack().count()) << "nothing of the project undone";
        // With the typing gone, the next Ctrl+Z is the project's again.
        key(Qt::CTRL | Qt::Key_Z);
        EXPECT_EQ(c.read(*FProject, *FFirst), before);
    }

    // Entering the text the field had changes nothing, yet the typing on the
    // way is gone with Enter all the same.
    Select(nullptr);
    Document().SetDescription(QStringLiteral("stage"));
    auto* description = Editor<QLineEdit>("Description");
    ASSERT_NE(description, nullptr);
    Focus(description);
    QTest::keyClick(description, Qt::Key_End);
    QTest::keyClicks(description, QStringLiteral("x"));
    QTest::keyClick(description, Qt::Key_Backspace);
    QTest::keyClick(description, Qt::Key_Return);
    Idle();
    QTest::keyClick(description, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FProject->Description(), QString());
    EXPECT_EQ(description->text(), QString());
}

TEST_F(PropFormTest, AFieldTypedOverAChangeCatchesUpOnceTheKeyboardLeaves)
{
    Select(FFirst);
    auto* r = Editor<QSpinBox>("R");
    ASSERT_NE(r, nullptr);
    Focus(r);
    const QString before = QString::number(FFirst->R());
    ASSERT_NE(before, QStringLiteral("200"));
    TypeInto<QSpinBox>("R", QStringLiteral("200"));
    QTest::keyClick(r, Qt::Key_Return);

    // An undo while the user types: his text stays, the other fields follow.
    TypeInto<QSpinBox>("R", QStringLiteral("20"));
    Document().UndoStack().undo();
    ASSERT_EQ(QString::number(FFirst->R()), before);
    EXPECT_EQ(r->text(), QStringLiteral("20"));
    // He types on to the value entered before the undo: leaving the field
    // then enters nothing new, and the field must not go on showing it.
    QTest::keyClicks(r, QStringLiteral("0"));
    const QRect name = Inspector().visualItemRect(Inspector().item(0, 0));
    QTest::mouseClick(Inspector().viewport(), Qt::LeftButton, {}, name.center());
    ASSERT_FALSE(Inspector().Editing());
    Idle();
    EXPECT_EQ(Shown("R"), QString::number(FFirst->R()));
}

TEST_F(PropFormTest, ALampsControllerShowsWithSeveralAndChangingItIsOneStep)
{
    Select(FSecond);
    EXPECT_EQ(Names(), PixelRows) << "one controller: nothing to choose";
    Document().SetControllerPlan(QStringLiteral("Split"),
                                 {{TController(QStringLiteral("A")), TController(QStringLiteral("B"))}, {0, 1}});
    Idle();
    ASSERT_EQ(Names(), (QStringList{"Id", "X", "Y", "Controller", "R", "G", "B", "Bright", "Fade"}));
    EXPECT_EQ(Shown("Controller"), QStringLiteral("2")) << "numbered from 1, as the panel and the labels show it";
    const int before = Document().UndoStack().count();
    Enter("Controller", QStringLiteral("1"));
    EXPECT_EQ(FProject->Controllers().ControllerOf(1), 0);
    EXPECT_EQ(Document().UndoStack().count(), before + 1);
    Document().UndoStack().undo();
    EXPECT_EQ(FProject->Controllers().ControllerOf(1), 1);
    EXPECT_EQ(Shown("Controller"), QStringLiteral("2")) << "the panel follows the undo";
}
