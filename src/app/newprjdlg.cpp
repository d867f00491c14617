#include "newprjdlg.h"

TNewPrjDlg::TNewPrjDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewPrjDlg"));
    setWindowTitle(QStringLiteral("New project"));
    setStatusTip(
        QStringLiteral("Set the initial values for the project parameters. All values can be changed in the future."));
    setFixedSize(347, 341);
}
