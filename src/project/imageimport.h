#pragma once

#include "frame.h"
#include "picturesampler.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class QImageReader;
class TProject;

// One picture of a file as the lamps show it: a colour per template pixel,
// and how long an animation shows it.
struct TImportedPicture {
    std::vector<TColor> Colors;
    int DelayMs = 0;
};

// A picture file on its way into a project's frames: a still picture (PNG,
// JPEG, BMP, a GIF of one picture, whatever Qt's image readers take) gives
// one frame, an animated GIF one frame per picture. Opening reads only the
// header; the pictures are decoded one at a time and each is dropped once its
// colours are taken, so a long animation never sits in memory as pictures.
// Every failure raises EError with the message to log.
class TImageImport {
public:
    // A decoded picture takes four bytes a pixel: this keeps one within
    // 128 MB, the limit Qt's readers set themselves. A larger JPEG is
    // decoded at this size instead.
    static constexpr qint64 MaxPicturePixels = 32LL * 1024 * 1024;
    // What one import may add to the frame list, and to memory: a frame
    // entry takes 20 bytes, so the entries stay within 160 MB.
    static constexpr int MaxFrames = 10000;
    static constexpr qint64 MaxFrameEntries = 8LL * 1024 * 1024;

    explicit TImageImport(const QString& fileName);
    ~TImageImport();
    TImageImport(const TImageImport&) = delete;
    TImageImport& operator=(const TImageImport&) = delete;

    const QString& FileName() const { return FFileName; }
    QSize Size() const { return FSize; }
    int PictureCount() const { return FCount; }
    // More than one picture: the import makes new frames, one per picture.
    bool Animated() const { return FCount > 1; }

    // Raises when the pictures would make more frames, or frame entries for
    // that many pixels, than an import may add.
    void CheckLimits(qint64 pixelCount) const;
    // Decodes every picture, in order, and samples it over lamps at these
    // centres. Once only: the file is read on the way. After each picture
    // going hears how many were read of how many (0 while not known); when
    // it says false the reading stops there.
    std::vector<TImportedPicture> ReadPictures(const std::vector<QPoint>& centres, TImageFit fit,
                                               const std::function<bool(int read, int count)>& going = {});
    // The same over the template's pixels.
    std::vector<TImportedPicture> ReadPictures(const TProject& project, TImageFit fit,
                                               const std::function<bool(int read, int count)>& going = {});

    // The frames the pictures make. Into a frame: one copy of it with the
    // first picture's colours and its own time. Otherwise one new frame per
    // picture as the project makes new frames; an animation's frames take
    // their picture's delay as their time. Brightness and fade stay as the
    // frame had them, so no lamp that showed goes dark in show mode; in a new
    // frame a lamp the design leaves at brightness 0 lights fully.
    static std::vector<std::unique_ptr<TFrame>> MakeFrames(TProject& project,
                                                           const std::vector<TImportedPicture>& pictures,
                                                           const TFrame* into);

    // A delay in milliseconds as a frame time: steps of 10 ms, the nearest
    // one, within what a frame's time byte holds.
    static quint8 FrameTime(int delayMs);
    // The open dialog's filter: every picture format Qt reads here.
    static QString NameFilter();
    // "bmp, gif, jpeg, png, ...": the formats, for messages.
    static QString FormatList();

private:
    QString Failure(const QString& reason) const;

    QString FFileName;
    // The file as read, before any decoder sees it.
    QByteArray FData;
    std::unique_ptr<QBuffer> FBuffer;
    std::unique_ptr<QImageReader> FReader;
    QSize FSize;
    int FCount = 0;
    // The reader told the number of pictures before reading them.
    bool FCounted = false;
    bool FRead = false;
};
