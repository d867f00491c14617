#include "propform.h"

TPropForm::TPropForm(TLCW* main)
    : TPanel(main, QStringLiteral("PropForm"), QStringLiteral("Properties"), QStringLiteral("Properties panel"))
{
    resize(320, 240);
}
