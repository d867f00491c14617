#include "bytetext.h"

#include <QStringDecoder>

namespace {

// A byte order mark stays a character, wherever it stands, so that it is
// written back.
QString DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

} // namespace

ByteText::TEncoding ByteText::Detect(QByteArrayView bytes)
{
    // Decoding and encoding again must give the very bytes back; invalid or
    // over-long sequences do not.
    return DecodeUtf8(bytes).toUtf8() == bytes ? TEncoding::Utf8 : TEncoding::Bytes;
}

QString ByteText::Decode(QByteArrayView bytes, TEncoding encoding)
{
    return encoding == TEncoding::Utf8 ? DecodeUtf8(bytes) : QString::fromLatin1(bytes);
}

QByteArray ByteText::Encode(QStringView text, TEncoding encoding)
{
    if (encoding == TEncoding::Utf8)
        return text.toUtf8();
    QByteArray result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].unicode() <= 0xFF) {
            result += char(text[i].unicode());
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].unicode() > 0xFF)
            ++end;
        result += text.sliced(i, end - i).toUtf8();
        i = end;
    }
    return result;
}
