#include "app/application.h"
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // Widgets are driven for real, but on a screen of their own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
