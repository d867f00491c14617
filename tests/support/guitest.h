#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

// A suite of tests that draw text (the pixel numbers) without a window. Text
// needs a QGuiApplication; the other tests of the program run without any
// application object, so this one lives only as long as the suite, under the
// offscreen platform unless another was chosen.
class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        FApplication = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { FApplication.reset(); }

private:
    static inline std::unique_ptr<QGuiApplication> FApplication;
};
