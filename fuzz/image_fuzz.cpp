// Picture files of any bytes: an import never crashes, hangs or takes more
// memory than its bounds allow, and what it reads has a colour for every lamp.

#include "project/error.h"
#include "project/imageimport.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every damaged input makes the decoders warn: the fuzzer's own output
    // is what matters.
    qputenv("QT_LOGGING_RULES", "qt.gui.imageio*=false");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString file = dir.filePath(QStringLiteral("fuzz.picture"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // Lamps inside, on the edge of and beyond the picture's rectangle.
    static const std::vector<QPoint> centres = {QPoint(0, 0), QPoint(26, 26), QPoint(52, 26), QPoint(5000, 40)};
    for (const TImageFit fit : {TImageFit::Stretch, TImageFit::KeepAspect}) {
        try {
            TImageImport import(file);
            const std::vector<TImportedPicture> pictures = import.ReadPictures(centres, fit);
            if (pictures.empty() || int(pictures.size()) > TImageImport::MaxFrames)
                std::abort();
            for (const TImportedPicture& picture : pictures)
                if (picture.Colors.size() != centres.size())
                    std::abort();
        } catch (const EError&) {
            // Refused with its reason: what the target is for.
        }
    }
    return 0;
}
