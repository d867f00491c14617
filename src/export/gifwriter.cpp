#include "gifwriter.h"

#include "project/regularfile.h"
#include "project/stream.h"

#include <gif_lib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

namespace {

bool Is32Bit(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

const quint32* Row(const QImage& image, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y));
}

// The smallest rectangle outside which the two pictures of one size are
// equal; empty when they are equal everywhere. Whole rows are compared
// first, as memory, since most of a lamp picture stays as it was.
QRect ChangedRect(const QImage& before, const QImage& after)
{
    if (before.constBits() == after.constBits())
        return {};
    const int width = after.width();
    const int height = after.height();
    const size_t rowBytes = size_t(width) * 4;
    const auto rowDiffers = [&](int y) { return std::memcmp(Row(before, y), Row(after, y), rowBytes) != 0; };
    int top = 0;
    while (top < height && !rowDiffers(top))
        ++top;
    if (top == height)
        return {};
    int bottom = height - 1;
    while (!rowDiffers(bottom))
        --bottom;
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const quint32* a = Row(before, y);
        const quint32* b = Row(after, y);
        int x = 0;
        while (x < left && a[x] == b[x])
            ++x;
        left = std::min(left, x);
        x = width - 1;
        while (x > right && a[x] == b[x])
            --x;
        right = std::max(right, x);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A refused write is the file's fault, and the file's message is the one
// every other writer of the program gives.
QString GifError(int code)
{
    if (code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL)
        return QString::fromLatin1(StreamWriteError);
    if (code == E_GIF_ERR_NOT_ENOUGH_MEM)
        return QStringLiteral("Out of memory");
    return QStringLiteral("GIF error: %1").arg(QString::fromLatin1(GifErrorString(code)));
}

int WriteToFile(GifFileType* gif, const GifByteType* data, int length)
{
    auto* file = static_cast<TSaveFile*>(gif->UserData);
    return WriteFully(*file, reinterpret_cast<const char*>(data), length) ? length : 0;
}

} // namespace

// One picture for the writing thread: an indexed rectangle, or a pause that
// only lets time pass.
struct TGifWriter::TJob {
    TIndexedPicture Picture;
    qint64 Delay = 0;
    bool Pause = false;
};

// Hands the pictures to giflib in their order, on a thread of its own. The
// queue holds two pictures at most: the caller waits rather than letting
// pictures pile up in memory.
class TGifWriter::TWritingThread {
public:
    explicit TWritingThread(GifFileType* gif) : FGif(gif), FThread([this] { Run(); }) {}
    ~TWritingThread() { Stop(true); }

    // False once writing failed: the picture is dropped.
    bool Put(TJob job)
    {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [this] { return FQueue.size() < 2 || !FError.isEmpty(); });
        if (!FError.isEmpty())
            return false;
        FQueue.push_back(std::move(job));
        FChanged.notify_all();
        return true;
    }
    QString Error()
    {
        std::lock_guard lock(FMutex);
        return FError;
    }
    // Waits until every picture is written (or, abandoning, only the one
    // being written) and ends the thread. The first error, or empty.
    QString Stop(bool abandon = false)
    {
        {
            std::lock_guard lock(FMutex);
            FClosing = true;
            if (abandon)
                FQueue.clear();
            FChanged.notify_all();
        }
        if (FThread.joinable())
            FThread.join();
        return FError;
    }
    int Written() const { return FWritten; }

private:
    void Run()
    {
        for (;;) {
            TJob job;
            {
                std::unique_lock lock(FMutex);
                FChanged.wait(lock, [this] { return !FQueue.empty() || FClosing; });
                if (FQueue.empty())
                    return;
                job = std::move(FQueue.front());
                FQueue.pop_front();
                FChanged.notify_all();
            }
            QString error;
            try {
                error = Write(job);
            } catch (const std::bad_alloc&) {
                error = QStringLiteral("Out of memory");
            }
            if (!error.isEmpty()) {
                std::lock_guard lock(FMutex);
                FError = error;
                FQueue.clear();
                FChanged.notify_all();
                return;
            }
            ++FWritten;
        }
    }

    QString Write(const TJob& job)
    {
        GraphicsControlBlock control{};
        // What a picture leaves stays under the next, which then needs to
        // bring only what changed.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = int(job.Delay);
        // A pause is one transparent pixel: time passes, nothing changes.
        control.TransparentColor = job.Pause ? 0 : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(FGif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
            return GifError(FGif->Error);

        const TIndexedPicture& picture = job.Picture;
        const QRect rect = job.Pause ? QRect(0, 0, 1, 1) : picture.Rect;
        // The format's tables have a power of two of entries, two at least.
        std::vector<GifColorType> table(size_t(1) << GifBitSize(int(std::max<size_t>(picture.Table.size(), 2))));
        for (size_t i = 0; i < picture.Table.size(); ++i)
            table[i] = {GifByteType(qRed(picture.Table[i])), GifByteType(qGreen(picture.Table[i])),
                        GifByteType(qBlue(picture.Table[i]))};
        ColorMapObject* map = GifMakeMapObject(int(table.size()), table.data());
        if (!map)
            return GifError(E_GIF_ERR_NOT_ENOUGH_MEM);
        const int described = EGifPutImageDesc(FGif, rect.left(), rect.top(), rect.width(), rect.height(), false, map);
        GifFreeMapObject(map);
        if (described == GIF_ERROR)
            return GifError(FGif->Error);
        if (job.Pause) {
            GifPixelType transparent = 0;
            return EGifPutLine(FGif, &transparent, 1) == GIF_ERROR ? GifError(FGif->Error) : QString();
        }
        // giflib takes a line as writable, though it only reads it.
        auto* line = const_cast<GifPixelType*>(picture.Indices.data());
        for (int y = 0; y < rect.height(); ++y, line += rect.width())
            if (EGifPutLine(FGif, line, rect.width()) == GIF_ERROR)
                return GifError(FGif->Error);
        return {};
    }

    GifFileType* FGif;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<TJob> FQueue;
    bool FClosing = false;
    QString FError;
    int FWritten = 0; // only the thread counts, and only the joiner reads
    // Last: the thread starts once everything it uses exists.
    std::thread FThread;
};

TGifWriter::TGifWriter(const QString& fileName, TLoop loop) : FFile(fileName), FLoop(loop) {}

TGifWriter::~TGifWriter()
{
    FThread.reset();
    CloseGif();
    FFile.Cancel();
}

bool TGifWriter::Fail(const QString& error)
{
    // giflib knows only that a write failed; the file knows why.
    if (FError.isEmpty())
        FError = error == QLatin1String(StreamWriteError) ? WriteErrorMessage(FFile.FileName(), FFile.errorString())
                                                          : error;
    return false;
}

void TGifWriter::CloseGif()
{
    if (!FGif)
        return;
    int code = 0;
    // Closing writes the trailer; after a failure nobody reads the file.
    if (EGifCloseFile(FGif, &code) == GIF_ERROR)
        Fail(GifError(code));
    FGif = nullptr;
}

bool TGifWriter::Open(QSize size)
{
    if (size.isEmpty() || size.width() > MaxSide || size.height() > MaxSide)
        return Fail(QStringLiteral("A GIF picture cannot be %1 x %2 pixels").arg(size.width()).arg(size.height()));
    if (QString error = FFile.Open(); !error.isEmpty())
        return Fail(error);
    int code = 0;
    FGif = EGifOpen(&FFile, WriteToFile, &code);
    if (!FGif)
        return Fail(GifError(code));
    EGifSetGifVersion(FGif, true);
    // No global table: each picture carries its own colours.
    if (EGifPutScreenDesc(FGif, size.width(), size.height(), 8, 0, nullptr) == GIF_ERROR)
        return Fail(GifError(FGif->Error));
    if (FLoop == glForever) {
        // The application extension every viewer reads as "repeat": a count
        // of 0 means for ever. Without it a viewer plays the pictures once.
        static const char application[] = "NETSCAPE2.0";
        static const unsigned char repeat[] = {1, 0, 0};
        if (EGifPutExtensionLeader(FGif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
            || EGifPutExtensionBlock(FGif, 11, application) == GIF_ERROR
            || EGifPutExtensionBlock(FGif, 3, repeat) == GIF_ERROR || EGifPutExtensionTrailer(FGif) == GIF_ERROR)
            return Fail(GifError(FGif->Error));
    }
    // From here on only the writing thread talks to giflib, until it ends.
    FThread = std::make_unique<TWritingThread>(FGif);
    return true;
}

bool TGifWriter::Add(const QImage& picture, qint64 delay)
{
    if (FFinished)
        return Fail(QStringLiteral("The GIF is finished"));
    if (!FError.isEmpty())
        return false;
    if (FThread) {
        if (const QString error = FThread->Error(); !error.isEmpty())
            return Fail(error);
    }
    const QImage image = Is32Bit(picture) ? picture : picture.convertToFormat(QImage::Format_RGB32);
    delay = std::max<qint64>(0, delay);
    if (!FGif) {
        if (!Open(image.size()))
            return false;
        FHeld = image;
        FHeldStart = 0;
        FAdded = delay;
        FHeldRect = image.rect();
        FHeldRectKnown = true;
        return true;
    }
    if (image.size() != FHeld.size())
        return Fail(QStringLiteral("The pictures of a GIF must be of one size"));
    const QRect changed = ChangedRect(FHeld, image);
    if (changed.isEmpty()) {
        FAdded += delay;
        return true;
    }
    // The new picture is due at FAdded.
    const qint64 heldFor = FAdded - FHeldStart;
    if (heldFor <= 0) {
        // The held picture is overtaken before the file could show it.
        FHeldRectKnown = false;
    } else {
        const qint64 shownFor = std::max(heldFor, MinDelay);
        if (!HandHeld(shownFor))
            return false;
        FHeldStart += shownFor;
        FHeldRect = changed;
        FHeldRectKnown = true;
    }
    // Shared, not copied: whoever draws into the picture next gets a buffer
    // of his own, and this one stays as it was.
    FHeld = image;
    FAdded += delay;
    return true;
}

bool TGifWriter::HandHeld(qint64 delay)
{
    const QRect rect = FShown.isNull() ? FHeld.rect() : FHeldRectKnown ? FHeldRect : ChangedRect(FShown, FHeld);
    qint64 rest = delay;
    if (!rect.isEmpty()) {
        TJob job;
        FIndexer.Index(FHeld, rect, job.Picture);
        job.Delay = std::min(rest, MaxDelay);
        rest -= job.Delay;
        if (!FThread->Put(std::move(job)))
            return Fail(FThread->Error());
        FShown = FHeld;
    }
    while (rest > 0) {
        TJob pause;
        pause.Pause = true;
        pause.Picture.Table = {qRgb(0, 0, 0), qRgb(0, 0, 0)};
        pause.Delay = std::min(rest, MaxDelay);
        rest -= pause.Delay;
        if (!FThread->Put(std::move(pause)))
            return Fail(FThread->Error());
    }
    return true;
}

QString TGifWriter::Finish()
{
    if (FFinished)
        return FError;
    FFinished = true;
    if (FError.isEmpty() && !FGif)
        Fail(QStringLiteral("A GIF needs at least one picture"));
    // The last picture stays at least as long as any other.
    if (FError.isEmpty())
        HandHeld(std::max(FAdded - FHeldStart, MinDelay));
    if (FThread) {
        if (const QString error = FThread->Stop(!FError.isEmpty()); !error.isEmpty())
            Fail(error);
        FFrameCount = FThread->Written();
        FThread.reset();
    }
    CloseGif();
    if (FError.isEmpty())
        FError = FFile.Commit();
    if (!FError.isEmpty()) {
        FFile.Cancel();
        FFrameCount = 0;
    }
    FHeld = QImage();
    FShown = QImage();
    return FError;
}
