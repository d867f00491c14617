#include "infoline.h"

#include <QStringList>

void TInfoLine::Set(TInfoPart part, const QString& text)
{
    QString& current = FParts[size_t(part)];
    // The pointer writes at every mouse move; the box is set only for news.
    if (current == text)
        return;
    current = text;
    if (FChanged)
        FChanged();
}

QString TInfoLine::Text() const
{
    QStringList shown;
    for (const QString& part : FParts)
        if (!part.isEmpty())
            shown << part;
    return shown.join(QStringLiteral(", "));
}
