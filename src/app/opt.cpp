#include "opt.h"

TOpt::TOpt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Opt"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(437, 270);
}

TOptionValues TOpt::Values() const
{
    return FValues;
}
