#pragma once

#include <QByteArray>
#include <QString>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Writes compact JSON text with members in the order they are written;
// QJsonObject would sort them, and readers of the tool's output rely on the
// documented order. The caller keeps the nesting balanced; the writer places
// the commas and colons.
class TJsonWriter {
public:
    TJsonWriter() = default;
    // Hands the text to out in pieces as it grows, so that a large project's
    // JSON is never held whole; Flush hands over the rest.
    explicit TJsonWriter(std::ostream& out) : FOut(&out) {}
    void Flush();

    TJsonWriter& BeginObject();
    TJsonWriter& EndObject();
    TJsonWriter& BeginArray();
    TJsonWriter& EndArray();
    TJsonWriter& Key(const QString& key);
    TJsonWriter& Value(qint64 value);
    TJsonWriter& Value(const QString& value);
    // Not an overload of Value: every integer would also convert to bool.
    TJsonWriter& BoolValue(bool value);
    TJsonWriter& NullValue();

    TJsonWriter& Member(const QString& key, qint64 value) { return Key(key).Value(value); }
    TJsonWriter& Member(const QString& key, const QString& value) { return Key(key).Value(value); }

    // UTF-8 text of everything written so far.
    QByteArray Text() const { return QByteArray::fromStdString(FText); }
    // The same without a copy, for large output.
    std::string_view View() const { return FText; }

private:
    void BeforeValue();
    TJsonWriter& Open(char bracket);
    TJsonWriter& Close(char bracket);

    // A plain string: appending to it is inlined, which matters for the
    // millions of small pieces of a large project.
    std::string FText;
    std::ostream* FOut = nullptr;
    // Per open container: whether it already holds an element.
    std::vector<bool> FFilled;
    bool FAfterKey = false;
};

// The JSON string literal of text, quotes included: UTF-8, with quote,
// backslash and every control character escaped.
QByteArray JsonQuote(const QString& text);
