#include "filldlg.h"

TFillDlg::TFillDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FillDlg"));
    setWindowTitle(QStringLiteral("Fill pixel properties"));
    setStatusTip(QStringLiteral("Fill pixel properties"));
    setFixedSize(414, 237);
}
