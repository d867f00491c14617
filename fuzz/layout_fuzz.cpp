// Layout files of any bytes: loading one never crashes or hangs, whatever Qt
// would do with the state inside it, because nothing reaches Qt unchecked.

#include "app/layoutfile.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>
#include <cstdint>
#include <cstdlib>

namespace {

// The main window with docks and a tool bar named as the program's.
QMainWindow& Window()
{
    static QMainWindow* window = [] {
        auto* main = new QMainWindow;
        main->setObjectName(QStringLiteral("LCW"));
        main->addToolBar(QStringLiteral("Tools"))->setObjectName(QStringLiteral("ToolBar"));
        for (const char* name : {"Log", "Info", "PropForm", "WorkScreen", "AnimForm", "Script"}) {
            auto* dock = new QDockWidget(QString::fromLatin1(name), main);
            dock->setObjectName(QString::fromLatin1(name));
            main->addDockWidget(Qt::LeftDockWidgetArea, dock);
        }
        return main;
    }();
    return *window;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    Window();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString file = dir.filePath(QStringLiteral("fuzz.layout"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    LayoutFile::Load(Window(), file);
    // The raw bytes as a state and as a geometry go through the checks too.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (LayoutFile::IsValidState(Window(), bytes))
        Window().restoreState(bytes, 1);
    if (LayoutFile::IsValidGeometry(bytes))
        Window().restoreGeometry(bytes);
    return 0;
}
