#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <memory>
#include <vector>

// A rectangle of a picture as an indexed format stores it: a table of at
// most 256 colours and, row after row, the table index of every pixel.
struct TIndexedPicture {
    QRect Rect;
    std::vector<QRgb> Table;
    std::vector<unsigned char> Indices;
};

// Makes the colour table and indices of pictures, one after another.
//
// Lamp pictures are flat colours, so a rectangle of at most 256 colours keeps
// them all exactly. A richer one keeps its 256 most frequent colours (the
// lamps and the background) and maps the rare ones, the antialiased edges, to
// the nearest of those by the distance in RGB, without dithering, which
// would only speckle the flat discs. Pictures are taken as opaque.
class TColourIndexer {
public:
    static constexpr size_t TableSize = 256;

    TColourIndexer();
    ~TColourIndexer();
    TColourIndexer(const TColourIndexer&) = delete;
    TColourIndexer& operator=(const TColourIndexer&) = delete;

    // The rectangle (within the picture, not empty) of a picture of 32 bits
    // per pixel.
    void Index(const QImage& picture, const QRect& rect, TIndexedPicture& out);

private:
    class TColourTable;
    struct TRun {
        quint32 Colour; // the colour's number in the table of colours met
        quint32 Length;
    };

    // Counts the rectangle's colours and notes it as runs of one colour: a
    // lamp picture has long ones, and each costs one look-up.
    void Count(const QImage& picture, const QRect& rect);
    // Chooses the table; every colour met learns its index.
    void ChooseTable(std::vector<QRgb>& table);

    std::unique_ptr<TColourTable> FColours;
    std::vector<TRun> FRuns;
};
