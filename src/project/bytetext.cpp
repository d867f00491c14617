#include "bytetext.h"

#include <QStringDecoder>

QString ByteText::Decode(QByteArrayView bytes, TEncoding& encoding)
{
    // A byte order mark stays a character, so that it is written back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    // Encoding again must give the very bytes back; invalid or over-long
    // sequences do not.
    if (text.toUtf8() == bytes) {
        encoding = TEncoding::Utf8;
        return text;
    }
    encoding = TEncoding::Bytes;
    return QString::fromLatin1(bytes);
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
