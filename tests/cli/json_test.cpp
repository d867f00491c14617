/*
 * Checks the JSON writer by its exact text and by reading its output back with Qt's parser. The
 * first test covers order, nesting and commas, the second the quoting of awkward strings.
 */
#include "cli/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(Json, MembersKeepTheirOrderAndNestingIsPunctuated)
{
    TJsonWriter json;
    json.BeginObject().Member("zeta", 1).Key("alpha").BeginArray();
    json.Value(-2).BeginObject().Member("b", "x").EndObject().BeginArray().EndArray();
    // The smallest 64-bit integer is written as a subtraction because 9223372036854775808 does not
    // fit a long long literal.
    json.EndArray().Key("mid").BeginObject().EndObject().Member("last", -9223372036854775807LL - 1).EndObject();
    const QByteArray expected = R"({"zeta":1,"alpha":[-2,{"b":"x"},[]],"mid":{},"last":-9223372036854775808})";
    EXPECT_EQ(json.Text(), expected);
    // The parser is a second judge, so a mistake shared by the writer and the expected text still
    // fails.
    QJsonParseError error;
    QJsonDocument::fromJson(json.Text(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
}

TEST(Json, StringsSurviveAJsonParser)
{
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral(""),
        QStringLiteral("say \"hi\""),
        QStringLiteral("C:\\path\\to\\file"),
        QStringLiteral("\\\""),
        QStringLiteral("line\nnext\r\ttab\bback\fform"),
        QString::fromUtf8("\x01\x02\x1f end \x7f"),
        QString(QChar(0)) + QStringLiteral("nul first"),
        QString::fromUtf8("Grüße, € and 😀 and \u2028"),
    };
    for (const QString& text : texts) {
        TJsonWriter json;
        // Each text serves as both name and value, so both go through the quoting.
        json.BeginObject().Member(text, text).EndObject();
        const QByteArray& out = json.Text();
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // fail the comparison.
        for (const char c : out)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "raw control byte in " << out.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
        EXPECT_EQ(doc.object().value(text).toString(), text) << out.toStdString();
    }
    // Short escapes where JSON has them, \u00XX for the rest; UTF-8 stays raw.
    EXPECT_EQ(JsonQuote(QString::fromUtf8("\"\\\n\x01\x1f é")), QByteArray("\"\\\"\\\\\\n\\u0001\\u001f \xc3\xa9\""));
}
