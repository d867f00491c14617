#include "project.h"

TProject::TProject() : FTemplate(std::make_unique<TTemplate>(this))
{
    NextPixelId = PixelCount();
}

TProject::~TProject()
{
    // The next project numbers its pixels from its own count.
    NextPixelId = 0;
}

void TProject::SetMode(TProjectMode mode)
{
    FMode = mode;
}
