#include "picturebytes.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zlib.h>

namespace PictureBytes {

namespace {

// Byte by byte: GCC's bounds check takes an empty array's shared buffer for
// every array's and rejects the wider loads of qFromBigEndian here.
quint32 Byte(const QByteArray& data, qsizetype at)
{
    return quint8(data.at(at));
}

quint32 Big32(const QByteArray& data, qsizetype at)
{
    return Byte(data, at) << 24 | Byte(data, at + 1) << 16 | Byte(data, at + 2) << 8 | Byte(data, at + 3);
}

quint32 Little32(const QByteArray& data, qsizetype at)
{
    return Byte(data, at) | Byte(data, at + 1) << 8 | Byte(data, at + 2) << 16 | Byte(data, at + 3) << 24;
}

quint16 Little16(const QByteArray& data, qsizetype at)
{
    return quint16(Byte(data, at) | Byte(data, at + 1) << 8);
}

QString Incomplete(const QString& detail)
{
    return QStringLiteral("the file is incomplete: %1").arg(detail);
}

// Inflates a zlib or gzip stream chunk by chunk and stops as soon as the
// output would pass maxBytes: a bomb never reaches memory. Returns false
// when it would.
bool Inflate(const char* in, qsizetype size, QByteArray* out, qint64 maxBytes, bool* damaged)
{
    z_stream stream{};
    // 15 window bits, +32: zlib or gzip header, whichever is there.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        *damaged = true;
        return true;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    stream.avail_in = uInt(size);
    char chunk[64 * 1024];
    qint64 total = 0;
    int result = Z_OK;
    *damaged = false;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        const qint64 made = qint64(sizeof chunk - stream.avail_out);
        total += made;
        if (total > maxBytes) {
            inflateEnd(&stream);
            return false;
        }
        if (out)
            out->append(chunk, qsizetype(made));
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    if (result != Z_STREAM_END)
        *damaged = true;
    inflateEnd(&stream);
    return true;
}

QString CheckPackedSide(const QByteArray& type, const char* from, qsizetype size)
{
    bool damaged = false;
    if (!Inflate(from, size, nullptr, MaxSideChunkBytes, &damaged))
        return QStringLiteral("its \"%1\" chunk unpacks to more than the %2 bytes a picture's side data may take")
            .arg(QString::fromLatin1(type))
            .arg(MaxSideChunkBytes);
    return {};
}

QString CheckBmp(const QByteArray& data)
{
    if (data.size() < 26)
        return Incomplete(QStringLiteral("it ends within its header"));
    const quint32 offset = Little32(data, 10);
    const quint32 headerSize = Little32(data, 14);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = Little16(data, 18);
        height = Little16(data, 20);
        bits = Little16(data, 24);
    } else {
        if (data.size() < 34)
            return Incomplete(QStringLiteral("it ends within its header"));
        width = qint32(Little32(data, 18));
        height = qint32(Little32(data, 22));
        bits = Little16(data, 28);
        compression = Little32(data, 30);
    }
    height = height < 0 ? -height : height;
    // Sides beyond what a picture may have are refused by their size; here
    // they would only overflow the sum.
    if (width > (1 << 24) || height > (1 << 24))
        return {};
    qint64 needed = 0;
    // Plain rows (with or without bit fields) have a size of their own;
    // run-length data only the one the header states.
    if (compression == 0 || compression == 3 || compression == 6)
        needed = qint64(offset) + (width * bits + 31) / 32 * 4 * height;
    else
        needed = Little32(data, 2);
    if (width <= 0 || bits == 0 || needed <= data.size())
        return {};
    return Incomplete(QStringLiteral("it holds %1 of the %2 bytes its picture needs").arg(data.size()).arg(needed));
}

QString CheckJpeg(const QByteArray& data)
{
    // Markers with a length up to the first scan; the scan's entropy data
    // escapes every 0xFF, so the end marker is the first 0xFF 0xD9 after it.
    qsizetype at = 2;
    while (at + 4 <= data.size()) {
        if (quint8(data[at]) != 0xFF)
            return {};
        const quint8 marker = quint8(data[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA) {
            if (data.indexOf("\xFF\xD9", at + 2) < 0)
                return Incomplete(QStringLiteral("its picture data ends before the picture does"));
            return {};
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        at += 2 + (Byte(data, at + 2) << 8 | Byte(data, at + 3));
    }
    return Incomplete(QStringLiteral("it ends before its picture data"));
}

QString CheckGif(const QByteArray& data)
{
    if (data.size() < 13)
        return Incomplete(QStringLiteral("it ends within its header"));
    const auto table = [](quint8 flags) { return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0; };
    qsizetype at = 13 + table(quint8(data[10]));
    int pictures = 0;
    // Skips data sub-blocks; false when the file ends among them.
    const auto skipBlocks = [&]() {
        for (;;) {
            if (at >= data.size())
                return false;
            const int length = quint8(data[at++]);
            if (length == 0)
                return true;
            at += length;
        }
    };
    const auto within = [&]() {
        return Incomplete(pictures == 0 ? QStringLiteral("it ends within its first picture")
                                        : QStringLiteral("it ends after %1 whole pictures, within the next")
                                              .arg(pictures));
    };
    // A file that ends between blocks lacks only its closing byte: the
    // pictures in it are whole.
    while (at < data.size()) {
        const quint8 block = quint8(data[at]);
        if (block == 0x3B)
            return {};
        if (block == 0x21) {
            at += 2;
            if (!skipBlocks())
                return within();
        } else if (block == 0x2C) {
            if (at + 10 > data.size())
                return within();
            at += 10 + table(quint8(data[at + 9])) + 1;
            if (at > data.size() || !skipBlocks())
                return within();
            ++pictures;
        } else {
            return {};
        }
    }
    if (at > data.size())
        return within();
    return {};
}

} // namespace

QString ReadAll(QFile& file, QByteArray& data)
{
    if (file.size() > MaxFileBytes)
        return QStringLiteral("its %1 bytes are more than a picture file may have (%2)").arg(file.size()).arg(MaxFileBytes);
    // As many bytes as the file had when asked: a bound read would reserve
    // the whole bound first.
    const qint64 size = file.size();
    data = file.read(size);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("the file cannot be read");
    if (data.size() != size || !file.read(1).isEmpty())
        return QStringLiteral("the file changed while it was read");
    return {};
}

bool IsPacked(const QByteArray& data)
{
    return data.startsWith("\x1F\x8B");
}

QString Unpack(const QByteArray& packed, QByteArray& data, qint64 maxBytes)
{
    data.clear();
    bool damaged = false;
    if (!Inflate(packed.constData(), packed.size(), &data, maxBytes, &damaged)) {
        data.clear();
        return QStringLiteral("it unpacks to more than the %1 bytes a packed picture may have").arg(maxBytes);
    }
    if (damaged)
        return QStringLiteral("its packed data is damaged");
    return {};
}

QString CheckSvg(const QByteArray& svg)
{
    // Qt's SVG reader loads any file an <image> names; a reference within
    // the document or a picture carried in it as data is all it may use.
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            if (attribute.name() != QLatin1String("href"))
                continue;
            const QString target = attribute.value().trimmed().toString();
            if (target.startsWith(QLatin1Char('#')))
                continue;
            if (target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
                // A picture carried as data goes to Qt's readers as well.
                const qsizetype comma = target.indexOf(QLatin1Char(','));
                const QByteArray carried = QByteArray::fromBase64(target.mid(comma + 1).toLatin1());
                if (carried.startsWith("\x89PNG"))
                    if (const QString error = CheckPng(carried); !error.isEmpty())
                        return QStringLiteral("the picture it carries: %1").arg(error);
                continue;
            }
            return QStringLiteral("it refers to \"%1\"; a picture is read from its own file only").arg(target);
        }
    }
    if (xml.hasError())
        return QStringLiteral("its SVG text is damaged (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString());
    return {};
}

QString CheckPng(const QByteArray& png)
{
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        const quint32 length = Big32(png, at);
        const QByteArray type = png.mid(at + 4, 4);
        const qint64 left = png.size() - at - 12;
        // Side chunks have a small first letter; libpng allocates one
        // whole before it reads it.
        const bool side = (type[0] & 0x20) != 0;
        if (side && length > MaxSideChunkBytes)
            return QStringLiteral("its \"%1\" chunk of %2 bytes is more than a picture's side data may take (%3)")
                .arg(QString::fromLatin1(type))
                .arg(length)
                .arg(MaxSideChunkBytes);
        if (qint64(length) > left)
            return Incomplete(QStringLiteral("its \"%1\" chunk claims %2 bytes, %3 are left")
                                  .arg(QString::fromLatin1(type))
                                  .arg(length)
                                  .arg(std::max<qint64>(left, 0)));
        const char* body = png.constData() + at + 8;
        if (type == "zTXt" || type == "iCCP") {
            // Keyword, a zero, the method, then the packed text or profile.
            const qsizetype zero = QByteArray::fromRawData(body, length).indexOf('\0');
            if (zero >= 0 && zero + 2 <= qsizetype(length))
                if (QString error = CheckPackedSide(type, body + zero + 2, length - zero - 2); !error.isEmpty())
                    return error;
        } else if (type == "iTXt") {
            // Keyword, a zero, the packed flag and method, language, a
            // zero, translated keyword, a zero, the text.
            const QByteArray chunk = QByteArray::fromRawData(body, length);
            const qsizetype keyword = chunk.indexOf('\0');
            if (keyword >= 0 && keyword + 3 <= chunk.size() && chunk[keyword + 1] != 0) {
                const qsizetype language = chunk.indexOf('\0', keyword + 3);
                const qsizetype translated = language < 0 ? -1 : chunk.indexOf('\0', language + 1);
                if (translated >= 0)
                    if (QString error = CheckPackedSide(type, body + translated + 1, chunk.size() - translated - 1);
                        !error.isEmpty())
                        return error;
            }
        }
        if (type == "IEND")
            return {};
        at += 12 + qsizetype(length);
    }
    return {};
}

QString CheckWhole(const QByteArray& data, const QByteArray& format)
{
    if (format == "bmp")
        return CheckBmp(data);
    if (format == "jpeg" || format == "jpg")
        return CheckJpeg(data);
    if (format == "gif")
        return CheckGif(data);
    return {};
}

} // namespace PictureBytes
