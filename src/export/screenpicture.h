#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class TProject;

// The virtual screen's picture in show mode, as its panel paints it at a
// zoom: at 100% the project's own bitmap, otherwise a view of the whole
// screen drawn through TView, so the circles stay round and crisp instead
// of being resampled.
class TScreenPicture {
public:
    // The zoom range of the virtual screen; exports take the same.
    static constexpr double MinScale = 0.25;
    static constexpr double MaxScale = 8;

    // The picture's size at a scale: the panel's, which rounds up.
    static QSize SizeAt(const TProject& project, double scale);
    // Why a picture of the project at this scale cannot be made (a side
    // beyond 65535 or more pixels than the largest screen), or empty.
    static QString CheckSize(const TProject& project, double scale);

    // Brings the project to show mode as the program does: the picture of
    // the mode it is in comes first. An opened project shows template design,
    // and the outlines of show mode keep the pen that picture leaves.
    TScreenPicture(TProject& project, double scale);

    QSize Size() const { return FSize; }
    // The picture of the template's colours as they are now. It stays valid
    // until the next drawing; a copy of it is kept by sharing, for free.
    const QImage& Draw();

private:
    TProject& FProject;
    double FScale;
    QSize FSize;
    QImage FView;
};
