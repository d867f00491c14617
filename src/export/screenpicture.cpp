/*
 * Draws a project in show mode, into its own bitmap at scale 1, otherwise through a view onto a
 * separate image of the scaled size.
 */
#include "screenpicture.h"

#include "gifwriter.h"

#include "project/project.h"

#include <cmath>

QSize TScreenPicture::SizeAt(const TProject& project, double scale)
{
    // Rounds up: 101 pixels at 0.25 are 25.25, so 26.
    return QSize(int(std::ceil(project.Width() * scale)), int(std::ceil(project.Height() * scale)));
}

QString TScreenPicture::CheckSize(const TProject& project, double scale)
{
    const qint64 width = qint64(std::ceil(project.Width() * scale));
    const qint64 height = qint64(std::ceil(project.Height() * scale));
    // The sides are tested first, so the 64-bit product is taken only of sides up to 65535.
    if (width > TGifWriter::MaxSide || height > TGifWriter::MaxSide || width * height > TProject::MaxScreenPixels)
        return QStringLiteral("A picture of %1 x %2 pixels is too large to export").arg(width).arg(height);
    return {};
}

TScreenPicture::TScreenPicture(TProject& project, double scale)
    : FProject(project), FScale(scale), FSize(SizeAt(project, scale))
{
    FProject.Draw();
    FProject.SetMode(modeAnimationShow);
    // Stays null at scale 1, where Draw returns the project's bitmap.
    if (FScale != 1)
        FView = QImage(FSize, QImage::Format_ARGB32_Premultiplied);
}

const QImage& TScreenPicture::Draw()
{
    if (FScale == 1) {
        FProject.DrawPicture();
        return FProject.Bitmap();
    }
    const TView view{&FView, QPointF(0, 0), FScale};
    FProject.DrawPicture(&view);
    return FView;
}
