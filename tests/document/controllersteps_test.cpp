// Every change of which lamp hangs on which controller is one undo step
// that puts back exactly what was, and the views hear of it.

#include "document/document.h"
#include "support/testhost.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class ControllerStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto project = std::make_unique<TProject>(FHost);
        for (int i = 0; i < 8; ++i)
            project->AddPixel(40 + 30 * i, 40);
        project->SetModified(false);
        FDocument.SetProject(std::move(project));
    }
    TProject& Project() { return *FDocument.Project(); }
    TPixel* Pixel(int index) { return Project().Template().Pixels()[index]; }
    TControllerPlan Plan() { return Project().Controllers().Plan(); }

    // Runs the operation and checks it made one step that takes the plan to
    // after, that undo puts back the plan before exactly and redo after,
    // each announced once.
    void ExpectOneStep(const char* name, const std::function<void()>& operation, const TControllerPlan& after)
    {
        SCOPED_TRACE(name);
        const TControllerPlan before = Plan();
        const int steps = FDocument.UndoStack().count();
        QSignalSpy changed(&FDocument, &TDocument::ControllersChanged);
        operation();
        ASSERT_EQ(FDocument.UndoStack().count(), steps + 1);
        EXPECT_EQ(Plan(), after);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(FDocument.Modified());
        FDocument.UndoStack().undo();
        EXPECT_EQ(Plan(), before);
        EXPECT_EQ(changed.count(), 2);
        FDocument.UndoStack().redo();
        EXPECT_EQ(Plan(), after);
        EXPECT_EQ(changed.count(), 3);
    }

    TTestHost FHost;
    TDocument FDocument;
};

TEST_F(ControllerStepsTest, EachChangeIsOneStepThatUndoesExactly)
{
    const auto names = [](std::initializer_list<const char*> list) {
        std::vector<TController> controllers;
        for (const char* name : list)
            controllers.emplace_back(QString::fromLatin1(name));
        return controllers;
    };
    ExpectOneStep("assign to a new controller", [&] { FDocument.AssignToController({Pixel(2), Pixel(5)}, 1); },
                  {names({"Controller 1", "Controller 2"}), {0, 0, 1, 0, 0, 1, 0, 0}});
    ExpectOneStep("assign to an existing one", [&] { FDocument.AssignToController({Pixel(7)}, 1); },
                  {names({"Controller 1", "Controller 2"}), {0, 0, 1, 0, 0, 1, 0, 1}});
    ExpectOneStep("a new one by name",
                  [&] { FDocument.AssignToController({Pixel(0)}, 2, QStringLiteral("Roof")); },
                  {names({"Controller 1", "Controller 2", "Roof"}), {2, 0, 1, 0, 0, 1, 0, 1}});
    ExpectOneStep("rename", [&] { FDocument.RenameController(1, QStringLiteral("Wall")); },
                  {names({"Controller 1", "Wall", "Roof"}), {2, 0, 1, 0, 0, 1, 0, 1}});
    ExpectOneStep("reorder", [&] { FDocument.MoveController(2, 0); },
                  {names({"Roof", "Controller 1", "Wall"}), {0, 1, 2, 1, 1, 2, 1, 2}});
    ExpectOneStep("delete: the lamps go to the one before", [&] { FDocument.DeleteController(2); },
                  {names({"Roof", "Controller 1"}), {0, 1, 1, 1, 1, 1, 1, 1}});
    ExpectOneStep("split by count",
                  [&] {
                      FDocument.SetControllerPlan(QStringLiteral("Split into controllers"),
                                                  TControllers::SplitByCount(Project().Template(), 3));
                  },
                  {names({"Controller 1", "Controller 2", "Controller 3"}), {0, 0, 0, 1, 1, 1, 2, 2}});
    EXPECT_EQ(FDocument.UndoStack().text(FDocument.UndoStack().count() - 1), QStringLiteral("Split into controllers"));

    // Undone to the start, the project is the unmodified one-controller one.
    while (FDocument.UndoStack().canUndo())
        FDocument.UndoStack().undo();
    EXPECT_TRUE(Project().Controllers().IsDefault());
    EXPECT_FALSE(FDocument.Modified());
}

TEST_F(ControllerStepsTest, ChangesOfNothingMakeNoStep)
{
    FDocument.AssignToController({Pixel(0)}, 1);
    const int steps = FDocument.UndoStack().count();
    FDocument.AssignToController({Pixel(0)}, 1);          // already there
    FDocument.RenameController(0, QStringLiteral("Controller 1"));
    FDocument.MoveController(0, 5);                       // no such place
    FDocument.AssignToController({Pixel(1)}, 7);          // no such controller
    FDocument.SetControllerPlan(QStringLiteral("Split into controllers"), TControllerPlan{});
    EXPECT_EQ(FDocument.UndoStack().count(), steps);
    FDocument.DeleteController(1);
    FDocument.DeleteController(0);                        // the only one left
    EXPECT_EQ(FDocument.UndoStack().count(), steps + 1);
    EXPECT_EQ(Project().Controllers().Count(), 1);
}

TEST_F(ControllerStepsTest, LampsKeepTheirPlacesThroughPixelStepsAroundControllerSteps)
{
    FDocument.SetControllerPlan(QStringLiteral("Split into controllers"),
                                TControllers::SplitByCount(Project().Template(), 4));
    // Lamp 5 goes; controller 2 numbers its lamps 0, 1, 2 without a gap.
    Project().Selection().Add(Pixel(5));
    FDocument.DeleteSelected();
    const TControllers& controllers = Project().Controllers();
    EXPECT_EQ(controllers.PixelsOf(1), (std::vector<qint32>{4, 5, 6}));
    EXPECT_EQ(controllers.PlaceOnController(6), 2);
    // The next lamp is wired on from the last one: the next place there.
    FDocument.AddPixel(400, 40);
    EXPECT_EQ(controllers.ControllerOf(7), 1);
    EXPECT_EQ(controllers.PlaceOnController(7), 3);
    // Moving the lamps of controller 2 to controller 1 and undoing all the
    // way back through the deletion gives every lamp its first controller.
    FDocument.DeleteController(1);
    EXPECT_EQ(controllers.LampCount(0), 8);
    FDocument.UndoStack().undo();
    FDocument.UndoStack().undo();
    FDocument.UndoStack().undo();
    ASSERT_EQ(Project().PixelCount(), 8);
    EXPECT_EQ(Plan().Assignment, (TAssignment{0, 0, 0, 0, 1, 1, 1, 1}));
    for (int c = 0; c < 2; ++c)
        for (int place = 0; place < 4; ++place)
            EXPECT_EQ(controllers.PlaceOnController(c * 4 + place), place);
}

} // namespace

TEST_F(ControllerStepsTest, OutputsAreOneStepAndTravelWithTheirControllers)
{
    FDocument.AssignToController({Pixel(4), Pixel(5)}, 1);
    FDocument.AssignToController({Pixel(6), Pixel(7)}, 2);
    const auto output = [](const char* host, int universe) {
        TOutputSettings o;
        o.Protocol = TOutputProtocol::Sacn;
        o.Destination = QString::fromLatin1(host);
        o.FirstUniverse = universe;
        return o;
    };
    const std::vector<TOutputSettings> outputs = {output("10.0.0.1", 1), output("10.0.0.2", 5), output("10.0.0.3", 9)};
    TControllerPlan after = Plan();
    for (size_t i = 0; i < outputs.size(); ++i)
        after.Controllers[i].SetOutput(outputs[i]);
    ExpectOneStep("set outputs", [&] { FDocument.SetControllerOutputs(outputs); }, after);
    EXPECT_EQ(FDocument.UndoStack().undoText(), QStringLiteral("Set outputs"));

    // A list that does not fit the controllers, or changes nothing, makes no step.
    const int steps = FDocument.UndoStack().count();
    FDocument.SetControllerOutputs({outputs[0]});
    FDocument.SetControllerOutputs(outputs);
    EXPECT_EQ(FDocument.UndoStack().count(), steps);

    // Each output stays on its controller as the list changes around it.
    FDocument.MoveController(2, 0);
    EXPECT_EQ(Project().Controllers().Controller(0).Output(), outputs[2]);
    EXPECT_EQ(Project().Controllers().Controller(1).Output(), outputs[0]);
    FDocument.RenameController(1, QStringLiteral("Roof"));
    EXPECT_EQ(Project().Controllers().Controller(1).Output(), outputs[0]);
    FDocument.DeleteController(1);
    ASSERT_EQ(Project().Controllers().Count(), 2);
    EXPECT_EQ(Project().Controllers().Controller(0).Output(), outputs[2]);
    EXPECT_EQ(Project().Controllers().Controller(1).Output(), outputs[1]);
    FDocument.AssignToController({Pixel(0)}, 2);
    EXPECT_EQ(Project().Controllers().Controller(2).Output(), TOutputSettings());
    EXPECT_EQ(Project().Controllers().Controller(1).Output(), outputs[1]);
}
