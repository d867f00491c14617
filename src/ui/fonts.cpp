/*
 * Builds each result anew from the header's family names, keeping no state.
 */
#include "fonts.h"

namespace Fonts {

QFont Code()
{
    QFont font(QString::fromLatin1(CodeFamily));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QFont Sign(int pixelSize)
{
    QFont font(QString::fromLatin1(SansFamily));
    font.setStyleHint(QFont::SansSerif);
    // Pixels, unlike points, do not scale with the screen's DPI.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

QString CodeStyleSheet()
{
    // Rich text falls back to the generic monospace when the family is missing.
    return QStringLiteral("code { font-family: \"%1\", monospace; }").arg(QLatin1String(CodeFamily));
}

} // namespace Fonts
