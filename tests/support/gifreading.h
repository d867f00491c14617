#pragma once

#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QString>

#include <gif_lib.h>

#include <string>
#include <vector>

// A GIF as a viewer shows it, read back by Qt's own reader: every picture
// composed over the ones before it, with its delay in milliseconds, and the
// loop count (-1 for ever, 0 for playing once).
struct TGifShown {
    bool Read = false;
    int LoopCount = 0;
    std::vector<QImage> Pictures;
    std::vector<int> Delays;
};

inline TGifShown ReadGifAsShown(const QString& path)
{
    TGifShown shown;
    QImageReader reader(path, "gif");
    if (!reader.canRead())
        return shown;
    shown.LoopCount = reader.loopCount();
    while (reader.canRead()) {
        const QImage picture = reader.read();
        if (picture.isNull())
            return shown;
        shown.Pictures.push_back(picture.convertToFormat(QImage::Format_RGB32));
        // After a read, the delay is that of the picture just read.
        shown.Delays.push_back(reader.nextImageDelay());
    }
    shown.Read = true;
    return shown;
}

// What a viewer makes of a stored delay, in milliseconds: Qt's reader, as
// the web browsers do, shows delays under 2 centiseconds as 100 ms.
inline int ShownDelay(int centiseconds)
{
    return centiseconds < 2 ? 100 : centiseconds * 10;
}

// The file's pictures as they are stored, read by giflib: the rectangle
// each covers, its delay in centiseconds and its disposal.
struct TGifStored {
    QRect Rect;
    int Delay = 0;
    int Disposal = 0;
    int Colours = 0;
};


inline std::vector<TGifStored> ReadGifAsStored(const QString& path)
{
    std::vector<TGifStored> stored;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
    if (!gif)
        return stored;
    if (DGifSlurp(gif) == GIF_OK) {
        for (int i = 0; i < gif->ImageCount; ++i) {
            const GifImageDesc& desc = gif->SavedImages[i].ImageDesc;
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, i, &control);
            stored.push_back({QRect(desc.Left, desc.Top, desc.Width, desc.Height), control.DelayTime,
                              control.DisposalMode, desc.ColorMap ? desc.ColorMap->ColorCount : 0});
        }
    }
    DGifCloseFile(gif, &error);
    return stored;
}

// The stored delays alone, in centiseconds.
inline std::vector<int> StoredDelays(const QString& path)
{
    std::vector<int> delays;
    for (const TGifStored& picture : ReadGifAsStored(path))
        delays.push_back(picture.Delay);
    return delays;
}

// A colour as "#rrggbb", for messages that name it.
inline std::string Hex(QRgb rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toStdString();
}

// Empty when the two pictures agree in every pixel (alpha aside), else the
// first place where they differ.
inline std::string Difference(const QImage& got, const QImage& want)
{
    if (got.size() != want.size())
        return "the sizes differ";
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + Hex(got.pixel(x, y)) + " for "
                       + Hex(want.pixel(x, y));
    return {};
}
