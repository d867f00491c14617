#include "animform.h"

TAnimForm::TAnimForm(TLCW* main)
    : TPanel(main, QStringLiteral("AnimForm"), QStringLiteral("Animation"), QStringLiteral("Animation frames panel"))
{
    resize(200, 300);
}
