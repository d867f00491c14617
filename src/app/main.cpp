#include "app/application.h"
#include "app/lcw.h"
#include "app/windows.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    TApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cuewright"));

    TWindows windows;
    windows.LCW->ProcessCommandLine(QApplication::arguments().mid(1));
    windows.LCW->show();
    return QApplication::exec();
}
