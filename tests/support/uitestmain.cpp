#include "app/application.h"
#include "ui/fonts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // Widgets are driven for real, but on a screen of their own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, layouts and recovery copies of these tests, and of every copy
    // of the program they start, go to a folder of this run: never into the
    // user's configuration or beside the programs in the build.
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    qputenv("CUEWRIGHT_CONFIG_DIR", QFile::encodeName(config.path()));
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    // The program keeps the desktop's font for its window; the tests measure
    // their layouts in one they name, whatever the machine prefers.
    QFont font = QApplication::font();
    font.setFamilies({QString::fromLatin1(Fonts::SansFamily)});
    QApplication::setFont(font);
    return RUN_ALL_TESTS();
}
