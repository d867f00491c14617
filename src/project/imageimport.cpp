#include "imageimport.h"

#include "error.h"
#include "picturebytes.h"
#include "project.h"
#include "regularfile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <new>
#include <optional>

namespace {

QStringList Formats()
{
    QStringList formats;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        formats << QString::fromLatin1(format).toLower();
    formats.removeDuplicates();
    formats.sort();
    return formats;
}

void Paint(TFrame& frame, const std::vector<TColor>& colors)
{
    std::vector<TFramePixel>& entries = frame.Pixels();
    const size_t count = std::min(entries.size(), colors.size());
    for (size_t i = 0; i < count; ++i)
        entries[i].SetPlainColor(colors[i]);
}

} // namespace

TImageImport::TImageImport(const QString& fileName) : FFileName(fileName), FBuffer(std::make_unique<QBuffer>())
{
    // The decoders see these bytes only, never a path: nothing they are
    // told in the file can make them open another one.
    {
        QFile file;
        if (const QString error = OpenRegularFile(file, fileName); !error.isEmpty())
            throw EError(error);
        if (const QString error = PictureBytes::ReadAll(file, FData); !error.isEmpty())
            throw EError(Failure(error));
    }
    if (FData.isEmpty())
        throw EError(Failure(QStringLiteral("the file is empty")));
    // Qt's SVG reader unpacks a packed SVG without a bound.
    const bool packed = PictureBytes::IsPacked(FData);
    if (packed) {
        QByteArray unpacked;
        if (const QString error = PictureBytes::Unpack(FData, unpacked, PictureBytes::MaxUnpackedBytes);
            !error.isEmpty())
            throw EError(Failure(error));
        FData = std::move(unpacked);
    }
    FBuffer->setBuffer(&FData);
    FBuffer->open(QIODevice::ReadOnly);
    // A picture as large as a picture may be fits; nothing a decoder is told
    // in a file makes it take more.
    QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)));
    FReader = std::make_unique<QImageReader>(FBuffer.get());
    // Photos taken upright on a camera held sideways say so in their header.
    FReader->setAutoTransform(true);
    if (!FReader->canRead() || (packed && FReader->format() != "svg"))
        throw EError(Failure(QStringLiteral("it is no picture in a format the program reads (%1)").arg(FormatList())));
    const QByteArray format = FReader->format();
    QString problem;
    if (format == "svg")
        problem = PictureBytes::CheckSvg(FData);
    else if (format == "png")
        problem = PictureBytes::CheckPng(FData);
    else
        problem = PictureBytes::CheckWhole(FData, format);
    if (!problem.isEmpty())
        throw EError(Failure(problem));
    FSize = FReader->size();
    // Qt's GIF reader tells the first picture's size, but every picture is
    // drawn on the screen the header names, and that is what it allocates.
    if (const QByteArray header = FData.left(10); format == "gif" && header.startsWith("GIF") && header.size() == 10) {
        const char* screen = header.constData() + 6;
        FSize = QSize(qFromLittleEndian<quint16>(screen), qFromLittleEndian<quint16>(screen + 2));
    }
    if (FSize.isValid() && FSize.isEmpty())
        throw EError(Failure(QStringLiteral("the picture has no pixels")));
    // Checked before anything is decoded: a small file may claim a huge
    // picture. A JPEG can be decoded at a half, a quarter or an eighth of
    // its size without ever being whole in memory: a huge photo is taken
    // that way, its lamps would average the detail away anyway. Other
    // factors would decode it whole first.
    if (FSize.isValid() && qint64(FSize.width()) * FSize.height() > MaxPicturePixels) {
        const bool reducible = FReader->format() == "jpeg" && FReader->supportsOption(QImageIOHandler::ScaledSize);
        const auto tooLarge = [](QSize size) { return qint64(size.width()) * size.height() > MaxPicturePixels; };
        QSize reduced = FSize;
        for (int divisor = 2; reducible && divisor <= 8 && tooLarge(reduced); divisor *= 2)
            reduced = QSize((FSize.width() + divisor - 1) / divisor, (FSize.height() + divisor - 1) / divisor);
        if (tooLarge(reduced))
            throw EError(Failure(QStringLiteral("its %1 x %2 pixels are more than a picture may have (%3)")
                                     .arg(FSize.width())
                                     .arg(FSize.height())
                                     .arg(MaxPicturePixels)));
        FReader->setScaledSize(reduced);
    }
    // Sixteen bits a channel take twice the memory of eight: Qt's readers
    // keep them, so fewer such pixels fit.
    if (const QImage::Format depth = FReader->imageFormat(); FSize.isValid() && depth != QImage::Format_Invalid) {
        const int bits = QImage::toPixelFormat(depth).bitsPerPixel();
        const qint64 pixels = qint64(FSize.width()) * FSize.height();
        if (bits > 32 && !FReader->scaledSize().isValid() && pixels * bits / 8 > MaxPicturePixels * 4)
            throw EError(Failure(QStringLiteral("its %1 x %2 pixels are too many for %3-bit colour: a picture of %3 "
                                                "bits a channel may have %4 pixels")
                                     .arg(FSize.width())
                                     .arg(FSize.height())
                                     .arg(bits / 4)
                                     .arg(MaxPicturePixels * 4 * 8 / bits)));
    }
    if (FSize.isValid() && (FReader->transformation() & QImageIOHandler::TransformationRotate90))
        FSize.transpose();
    // Formats that cannot count their pictures are read until they end.
    FCount = FReader->imageCount();
    FCounted = FCount >= 1;
    FCount = std::max(FCount, 1);
}

TImageImport::~TImageImport() = default;

QString TImageImport::Failure(const QString& reason) const
{
    return QStringLiteral("Unable to import picture \"%1\": %2").arg(FFileName, reason);
}

void TImageImport::CheckLimits(qint64 pixelCount) const
{
    if (FCount > MaxFrames)
        throw EError(Failure(QStringLiteral("its %1 pictures are more than the %2 frames an import may make")
                                 .arg(FCount)
                                 .arg(MaxFrames)));
    if (qint64(FCount) * pixelCount > MaxFrameEntries)
        throw EError(Failure(QStringLiteral("%1 frames of %2 pixels are more than the %3 frame entries an import "
                                            "may make")
                                 .arg(FCount)
                                 .arg(pixelCount)
                                 .arg(MaxFrameEntries)));
}

std::vector<TImportedPicture> TImageImport::ReadPictures(const std::vector<QPoint>& centres, TImageFit fit,
                                                         const std::function<bool(int, int)>& going)
{
    if (FRead)
        throw EError(Failure(QStringLiteral("the file was read already")));
    FRead = true;
    CheckLimits(qint64(centres.size()));
    std::vector<TImportedPicture> pictures;
    // The pictures of one file share their size; the places each lamp
    // reads are worked out once.
    std::optional<TPictureSampler> sampler;
    for (int index = 0;; ++index) {
        if (FCounted ? index >= FCount : index > 0 && !FReader->canRead())
            break;
        if (!FCounted && index >= FCount) {
            FCount = index + 1;
            CheckLimits(qint64(centres.size()));
        }
        QImage picture;
        bool read = false;
        try {
            read = FReader->read(&picture);
        } catch (const std::bad_alloc&) {
            throw EError(Failure(QStringLiteral("there is not enough memory to decode it")));
        }
        if (!read) {
            QString reason;
            if (index == 0 && !FCounted)
                reason = QStringLiteral("the file holds no picture that can be read");
            else if (FReader->error() == QImageReader::DeviceError)
                reason = QStringLiteral("the file cannot be read");
            else
                reason = QStringLiteral("the picture's data cannot be decoded");
            if (FCount > 1)
                reason = QStringLiteral("picture %1 of %2: %3").arg(index + 1).arg(FCount).arg(reason);
            throw EError(Failure(reason));
        }
        // Right after the picture: asked whether it can read on, Qt's GIF
        // reader looks ahead and reports the next picture's delay instead.
        const int delay = FReader->nextImageDelay();
        if (!sampler || sampler->PictureSize() != picture.size())
            sampler.emplace(centres, picture.size(), fit);
        pictures.push_back({sampler->Sample(std::move(picture)), delay});
        if (going && !going(index + 1, FCounted ? FCount : 0))
            break;
    }
    return pictures;
}

std::vector<TImportedPicture> TImageImport::ReadPictures(const TProject& project, TImageFit fit,
                                                         const std::function<bool(int, int)>& going)
{
    std::vector<QPoint> centres;
    centres.reserve(size_t(project.PixelCount()));
    for (const TPixel* pixel : project.Template().Pixels())
        centres.emplace_back(pixel->X(), pixel->Y());
    return ReadPictures(centres, fit, going);
}

std::vector<std::unique_ptr<TFrame>> TImageImport::MakeFrames(TProject& project,
                                                              const std::vector<TImportedPicture>& pictures,
                                                              const TFrame* into)
{
    std::vector<std::unique_ptr<TFrame>> frames;
    if (pictures.empty())
        return frames;
    if (into) {
        frames.push_back(std::make_unique<TFrame>(*into));
        Paint(*frames.back(), pictures.front().Colors);
        return frames;
    }
    for (const TImportedPicture& picture : pictures) {
        frames.push_back(project.NewFrame());
        Paint(*frames.back(), picture.Colors);
        // A lamp the design leaves at brightness 0 would hide its part of
        // the picture in the show: it lights at full brightness. Brightness
        // the design gave stays.
        for (TFramePixel& entry : frames.back()->Pixels())
            if (entry.Bright() == 0)
                entry.SetLook(entry.R(), entry.G(), entry.B(), 255, entry.Fade());
        // A still picture has no time of its own: it takes a new frame's.
        if (pictures.size() > 1)
            frames.back()->SetTime(FrameTime(picture.DelayMs));
    }
    return frames;
}

quint8 TImageImport::FrameTime(int delayMs)
{
    if (delayMs <= 0)
        return 0;
    return quint8(std::min<qint64>((qint64(delayMs) + 5) / 10, 255));
}

QString TImageImport::NameFilter()
{
    // File names from cameras are often upper case ("IMG_0001.JPG"), and
    // the dialog matches case on this platform.
    QStringList patterns;
    for (const QString& format : Formats())
        patterns << QStringLiteral("*.") + format << QStringLiteral("*.") + format.toUpper();
    return QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString TImageImport::FormatList()
{
    return Formats().join(QStringLiteral(", "));
}
