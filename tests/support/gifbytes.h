#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>

#include <algorithm>
#include <vector>

// One picture of a test GIF and its delay in hundredths of a second, the
// unit the format stores.
struct TGifPicture {
    QImage Image;
    int DelayCs = 10;
};

// The bytes of a GIF laid out from the format itself: a global table of
// the pictures' colours, a graphic control block (delay, transparency) before
// every picture, each picture covering the screen from its top left corner.
// Pixels of alpha 0 become the transparent index; the others must be opaque
// and, over all pictures, of at most 255 colours. The LZW data sends every
// pixel as a literal and clears the table before codes grow past nine bits.
// Qt writes no GIFs; made here, the tests' files also stay independent of
// the reader they test.
inline QByteArray GifBytes(QSize screen, const std::vector<TGifPicture>& pictures)
{
    constexpr int Transparent = 255;
    std::vector<QRgb> palette;
    const auto indexOf = [&palette](QRgb pixel) -> int {
        if (qAlpha(pixel) == 0)
            return Transparent;
        const QRgb colour = pixel | 0xFF000000u;
        for (size_t i = 0; i < palette.size(); ++i)
            if (palette[i] == colour)
                return int(i);
        palette.push_back(colour);
        return int(palette.size() - 1);
    };
    std::vector<std::vector<int>> indexes;
    for (const TGifPicture& picture : pictures) {
        const QImage image = picture.Image.convertToFormat(QImage::Format_ARGB32);
        std::vector<int> row;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                row.push_back(indexOf(image.pixel(x, y)));
        indexes.push_back(row);
    }

    QByteArray out("GIF89a");
    const auto u16 = [&out](int value) {
        char b[2];
        qToLittleEndian(quint16(value), b);
        out.append(b, 2);
    };
    u16(screen.width());
    u16(screen.height());
    out.append(char(0xF7)); // a global table of 256 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < int(palette.size()) ? palette[size_t(i)] : 0;
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    for (size_t p = 0; p < pictures.size(); ++p) {
        const QImage& image = pictures[p].Image;
        bool transparent = false;
        for (int index : indexes[p])
            transparent = transparent || index == Transparent;
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x04 | (transparent ? 1 : 0)));
        u16(pictures[p].DelayCs);
        out.append(char(Transparent));
        out.append(char(0));
        out.append(char(0x2C));
        u16(0);
        u16(0);
        u16(image.width());
        u16(image.height());
        out.append(char(0));
        out.append(char(8)); // LZW minimum code size

        std::vector<int> codes;
        const std::vector<int>& pixels = indexes[p];
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (i % 200 == 0)
                codes.push_back(256);
            codes.push_back(pixels[i]);
        }
        codes.push_back(257);
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        for (int code : codes) {
            bits |= quint32(code) << count;
            count += 9;
            while (count >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0)
            data.append(char(bits & 0xFF));
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const qsizetype length = std::min<qsizetype>(255, data.size() - at);
            out.append(char(length));
            out.append(data.mid(at, length));
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

// A picture of one colour.
inline QImage Plain(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}
