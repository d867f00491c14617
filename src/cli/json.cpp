/*
 * Builds JSON text piece by piece in a string and, when bound to a stream, passes it on whenever
 * enough has gathered. Keys, values and opening brackets all go through BeforeValue, which decides
 * about the comma from two pieces of state: a stack with one entry per open container, and a flag
 * saying that a key was just written. JsonQuote does the escaping and also works on its own.
 */
#include "json.h"

#include <algorithm>
#include <charconv>
#include <ostream>

QByteArray JsonQuote(const QString& text)
{
    static const char* const Hex = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    QByteArray result;
    result.reserve(utf8.size() + 2);
    result += '"';
    // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so testing
    // single bytes never splits a character.
    for (const char c : utf8) {
        switch (c) {
        case '"': result += "\\\""; break;
        case '\\': result += "\\\\"; break;
        case '\b': result += "\\b"; break;
        case '\f': result += "\\f"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        default:
            // The cast is needed where char is signed: 0xC3 would be negative there and be taken
            // for a control character.
            if (static_cast<unsigned char>(c) < 0x20) {
                result += "\\u00";
                result += Hex[(c >> 4) & 0xF];
                result += Hex[c & 0xF];
            } else {
                result += c;
            }
        }
    }
    result += '"';
    return result;
}

void TJsonWriter::Flush()
{
    // Without a stream this does nothing, and the text stays available to Text and View.
    if (FOut && !FText.empty()) {
        FOut->write(FText.data(), std::streamsize(FText.size()));
        FText.clear();
    }
}

void TJsonWriter::BeforeValue()
{
    constexpr size_t Piece = 1 << 20;
    // Tested before something is appended, so the buffer can pass the 1 MiB mark by the length of
    // one piece of text.
    if (FOut && FText.size() >= Piece)
        Flush();
    // The comma was already settled when the key was written. For {"a":1,"b":2}, key a finds the
    // object empty and marks it filled, 1 only clears the flag, and key b gets the comma.
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    // At the top level no container is open, so no comma is written there.
    if (!FFilled.empty()) {
        if (FFilled.back())
            FText += ',';
        FFilled.back() = true;
    }
}

TJsonWriter& TJsonWriter::Open(char bracket)
{
    BeforeValue();
    FText += bracket;
    FFilled.push_back(false);
    return *this;
}

TJsonWriter& TJsonWriter::Close(char bracket)
{
    // Skips BeforeValue, since no comma belongs before a closing bracket. The enclosing container
    // was marked as filled when this one was opened, and each call needs a matching Open.
    FText += bracket;
    FFilled.pop_back();
    return *this;
}

TJsonWriter& TJsonWriter::BeginObject() { return Open('{'); }
TJsonWriter& TJsonWriter::EndObject() { return Close('}'); }
TJsonWriter& TJsonWriter::BeginArray() { return Open('['); }
TJsonWriter& TJsonWriter::EndArray() { return Close(']'); }

TJsonWriter& TJsonWriter::Key(const QString& key)
{
    BeforeValue();
    // Keys are our own plain words, written millions of times for a large
    // project: those need no escaping and no conversion.
    const bool plain = std::all_of(key.begin(), key.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x80 && c != QLatin1Char('"') && c != QLatin1Char('\\');
    });
    if (plain) {
        FText += '"';
        for (const QChar c : key)
            FText += char(c.unicode());
        FText += '"';
    } else {
        const QByteArray quoted = JsonQuote(key);
        FText.append(quoted.constData(), size_t(quoted.size()));
    }
    FText += ':';
    FAfterKey = true;
    return *this;
}

TJsonWriter& TJsonWriter::Value(qint64 value)
{
    BeforeValue();
    // The longest qint64, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room and its error code is not needed.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    FText.append(digits, size_t(end - digits));
    return *this;
}

TJsonWriter& TJsonWriter::Value(const QString& value)
{
    BeforeValue();
    const QByteArray quoted = JsonQuote(value);
    FText.append(quoted.constData(), size_t(quoted.size()));
    return *this;
}

TJsonWriter& TJsonWriter::BoolValue(bool value)
{
    BeforeValue();
    FText += value ? "true" : "false";
    return *this;
}

TJsonWriter& TJsonWriter::NullValue()
{
    BeforeValue();
    FText += "null";
    return *this;
}
