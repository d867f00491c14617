#pragma once

#include "pixel.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <vector>

// How a picture is laid over the lamps: whole and undistorted, centred on
// them (lamps beside it stay off), or stretched over all of them.
enum class TImageFit { KeepAspect = 0, Stretch = 1 };

// The colours a picture gives a set of lamps. The picture is fitted to the
// rectangle spanned by the lamps' centres; a lamp takes the average colour of
// the picture over the circle it covers on the screen, so that a detailed
// photo does not flicker between neighbouring pixels of the picture.
// Transparent parts count as black, the colour of a lamp that is off.
//
// The places a lamp reads are worked out once per layout and picture size,
// so that the many pictures of an animation cost only the averaging.
class TPictureSampler {
public:
    // A lamp never averages over more than about this many picture pixels
    // across its radius: a larger picture is first reduced by averaging
    // blocks, which keeps a huge photo as cheap as a small one.
    static constexpr int MaxSampleRadius = 8;

    TPictureSampler(const std::vector<QPoint>& centres, QSize pictureSize, TImageFit fit);

    QSize PictureSize() const { return FSize; }
    // The side of the blocks that one averaging step reads, in picture
    // pixels: 1 x 1 unless the picture is reduced first.
    QSize BlockSize() const { return {FBlockW, FBlockH}; }

    // One colour per centre, in their order. The picture must have the size
    // the sampler was made for; any format does.
    std::vector<TColor> Sample(QImage picture) const;

private:
    // Blocks of one row that a lamp averages, first to last inclusive.
    struct TSpan {
        int Row;
        int First;
        int Last;
    };
    // A lamp's spans; none for a lamp outside the picture.
    struct TLamp {
        size_t FirstSpan = 0;
        size_t Spans = 0;
    };

    int BlockWidth(int column) const;
    int BlockHeight(int row) const;
    // The picture composed over black and reduced to one pixel per block:
    // each holds its block's average.
    QImage Blocks(QImage picture) const;

    QSize FSize;
    int FBlockW = 1;
    int FBlockH = 1;
    int FColumns = 0;
    int FRows = 0;
    std::vector<TSpan> FSpans;
    std::vector<TLamp> FLamps;
};
