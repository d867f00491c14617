#include "picturesampler.h"

#include <algorithm>
#include <cmath>

namespace {

// Lamp centres are whole numbers and the fitting divides them once, so a
// lamp meant to sit on the picture's edge or a pixel meant to sit on a
// circle is off by rounding at most.
constexpr double Tolerance = 1e-9;

int Clamp(double value, int high)
{
    if (!(value > 0))
        return 0;
    return value >= high ? high : int(value);
}

} // namespace

TPictureSampler::TPictureSampler(const std::vector<QPoint>& centres, QSize pictureSize, TImageFit fit)
    : FSize(pictureSize), FLamps(centres.size())
{
    const int w = pictureSize.width();
    const int h = pictureSize.height();
    if (centres.empty() || w <= 0 || h <= 0)
        return;

    // 64 bits: positions come from files and may lie anywhere in 32.
    qint64 minX = centres.front().x();
    qint64 maxX = minX;
    qint64 minY = centres.front().y();
    qint64 maxY = minY;
    for (const QPoint& c : centres) {
        minX = std::min<qint64>(minX, c.x());
        maxX = std::max<qint64>(maxX, c.x());
        minY = std::min<qint64>(minY, c.y());
        maxY = std::max<qint64>(maxY, c.y());
    }
    const double spanX = double(maxX - minX);
    const double spanY = double(maxY - minY);

    // Screen units per picture pixel along each side.
    double unitsX = 0;
    double unitsY = 0;
    if (spanX > 0 && spanY > 0) {
        unitsX = spanX / w;
        unitsY = spanY / h;
        if (fit == TImageFit::KeepAspect)
            unitsX = unitsY = std::min(unitsX, unitsY);
    } else if (spanX > 0 || spanY > 0) {
        // A row or a column of lamps fixes only one side: the picture keeps
        // its shape along the other, and the lamps read its middle line.
        unitsX = unitsY = spanX > 0 ? spanX / w : spanY / h;
    } else {
        // Every lamp in one place: the picture shrinks onto the lamp's
        // circle, so the lamp shows its average colour.
        const double diameter = 2.0 * PixelRadius;
        unitsX = diameter / w;
        unitsY = diameter / h;
        if (fit == TImageFit::KeepAspect)
            unitsX = unitsY = std::min(unitsX, unitsY);
    }
    const double middleX = (double(minX) + double(maxX)) / 2;
    const double middleY = (double(minY) + double(maxY)) / 2;
    const double radiusX = PixelRadius / unitsX;
    const double radiusY = PixelRadius / unitsY;

    FBlockW = std::clamp(int(std::ceil(radiusX / MaxSampleRadius)), 1, w);
    FBlockH = std::clamp(int(std::ceil(radiusY / MaxSampleRadius)), 1, h);
    FColumns = (w + FBlockW - 1) / FBlockW;
    FRows = (h + FBlockH - 1) / FBlockH;
    // The middle of a block in picture pixels: an edge block may be narrower.
    const auto blockX = [this, w](int column) {
        return (double(column) * FBlockW + std::min(double(column + 1) * FBlockW, double(w))) / 2;
    };
    const auto blockY = [this, h](int row) {
        return (double(row) * FBlockH + std::min(double(row + 1) * FBlockH, double(h))) / 2;
    };

    for (size_t k = 0; k < centres.size(); ++k) {
        const double x = w / 2.0 + (centres[k].x() - middleX) / unitsX;
        const double y = h / 2.0 + (centres[k].y() - middleY) / unitsY;
        TLamp& lamp = FLamps[k];
        lamp.FirstSpan = FSpans.size();
        if (x < -Tolerance || x > w + Tolerance || y < -Tolerance || y > h + Tolerance)
            continue;
        // A block belongs to the lamp when its middle lies within the
        // lamp's circle, an ellipse where the fit stretches the picture.
        const int firstColumn = Clamp(std::floor((x - radiusX) / FBlockW) - 1, FColumns - 1);
        const int lastColumn = Clamp(std::floor((x + radiusX) / FBlockW) + 1, FColumns - 1);
        const int firstRow = Clamp(std::floor((y - radiusY) / FBlockH) - 1, FRows - 1);
        const int lastRow = Clamp(std::floor((y + radiusY) / FBlockH) + 1, FRows - 1);
        for (int row = firstRow; row <= lastRow; ++row) {
            const double dy = (blockY(row) - y) / radiusY;
            int first = -1;
            int last = -1;
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const double dx = (blockX(column) - x) / radiusX;
                if (dx * dx + dy * dy <= 1 + Tolerance) {
                    if (first < 0)
                        first = column;
                    last = column;
                }
            }
            if (first >= 0)
                FSpans.push_back({row, first, last});
        }
        // A lamp much smaller than a picture pixel covers no pixel's
        // middle: it takes the pixel under its centre.
        if (FSpans.size() == lamp.FirstSpan) {
            const int column = Clamp(std::floor(x / FBlockW), FColumns - 1);
            FSpans.push_back({Clamp(std::floor(y / FBlockH), FRows - 1), column, column});
        }
        lamp.Spans = FSpans.size() - lamp.FirstSpan;
    }
}

int TPictureSampler::BlockWidth(int column) const
{
    return std::min(FBlockW, FSize.width() - column * FBlockW);
}

int TPictureSampler::BlockHeight(int row) const
{
    return std::min(FBlockH, FSize.height() - row * FBlockH);
}

QImage TPictureSampler::Blocks(QImage picture) const
{
    // Premultiplied components are the picture composed over black.
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (FBlockW == 1 && FBlockH == 1)
        return picture;
    QImage blocks(FColumns, FRows, QImage::Format_ARGB32_Premultiplied);
    std::vector<quint64> sums(size_t(FColumns) * 3);
    for (int row = 0; row < FRows; ++row) {
        std::fill(sums.begin(), sums.end(), 0);
        const int top = row * FBlockH;
        const int bottom = top + BlockHeight(row);
        for (int y = top; y < bottom; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int column = 0; column < FColumns; ++column) {
                quint64* sum = &sums[size_t(column) * 3];
                const QRgb* from = line + qsizetype(column) * FBlockW;
                const QRgb* to = from + BlockWidth(column);
                for (const QRgb* p = from; p < to; ++p) {
                    sum[0] += quint64(qRed(*p));
                    sum[1] += quint64(qGreen(*p));
                    sum[2] += quint64(qBlue(*p));
                }
            }
        }
        auto* out = reinterpret_cast<QRgb*>(blocks.scanLine(row));
        for (int column = 0; column < FColumns; ++column) {
            const quint64 count = quint64(BlockWidth(column)) * quint64(BlockHeight(row));
            const quint64* sum = &sums[size_t(column) * 3];
            out[column] = qRgb(int((sum[0] + count / 2) / count), int((sum[1] + count / 2) / count),
                               int((sum[2] + count / 2) / count));
        }
    }
    return blocks;
}

std::vector<TColor> TPictureSampler::Sample(QImage picture) const
{
    std::vector<TColor> colors(FLamps.size(), RGBToColor(0, 0, 0));
    if (picture.size() != FSize || FSpans.empty())
        return colors;
    const QImage blocks = Blocks(std::move(picture));
    for (size_t k = 0; k < FLamps.size(); ++k) {
        const TLamp& lamp = FLamps[k];
        if (lamp.Spans == 0)
            continue;
        quint64 red = 0;
        quint64 green = 0;
        quint64 blue = 0;
        quint64 weight = 0;
        for (size_t s = lamp.FirstSpan; s < lamp.FirstSpan + lamp.Spans; ++s) {
            const TSpan& span = FSpans[s];
            const auto* line = reinterpret_cast<const QRgb*>(blocks.constScanLine(span.Row));
            const quint64 height = quint64(BlockHeight(span.Row));
            for (int column = span.First; column <= span.Last; ++column) {
                // A block stands for as many picture pixels as it averaged.
                const quint64 w = quint64(BlockWidth(column)) * height;
                red += w * quint64(qRed(line[column]));
                green += w * quint64(qGreen(line[column]));
                blue += w * quint64(qBlue(line[column]));
                weight += w;
            }
        }
        colors[k] = RGBToColor(quint8((red + weight / 2) / weight), quint8((green + weight / 2) / weight),
                               quint8((blue + weight / 2) / weight));
    }
    return colors;
}
