/*
 * Checks how controller names become script file names. Each case pairs a list of names with the
 * files expected at the same positions. The test compares the whole lists, then holds every file
 * against general rules that do not depend on the case: no slash, no backslash, no two dots in a
 * row, and the ending ".sc".
 */
#include "scriptgen/controllerscripts.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

struct TNamesCase {
    const char* what;
    QStringList names;
    QStringList files;
};

class ControllerScriptNamesTest : public ::testing::TestWithParam<TNamesCase> {};

TEST_P(ControllerScriptNamesTest, EveryNameMakesOneSafeFileOfItsOwn)
{
    const QStringList files = ControllerScripts::FileNames(GetParam().names);
    EXPECT_EQ(files, GetParam().files);
    for (const QString& file : files) {
        EXPECT_FALSE(file.contains(QLatin1Char('/'))) << file.toStdString();
        EXPECT_FALSE(file.contains(QLatin1Char('\\'))) << file.toStdString();
        EXPECT_FALSE(file.contains(QStringLiteral(".."))) << file.toStdString();
        EXPECT_TRUE(file.endsWith(QStringLiteral(".sc")));
    }
}

// A blank name falls back to its position, counted from 1. Clashes are found without regard to
// case: "front" after "Front" and "Front 2" becomes "front 3", and a later "Front 2" becomes
// "Front 2 2".
INSTANTIATE_TEST_SUITE_P(
    Names, ControllerScriptNamesTest,
    ::testing::Values(
        TNamesCase{"plain", {"Controller 1", "North-west_2"}, {"Controller 1.sc", "North-west_2.sc"}},
        TNamesCase{"separators", {"../../etc/passwd", "a\\b", "c:d"}, {"______etc_passwd.sc", "a_b.sc", "c_d.sc"}},
        TNamesCase{"dots", {"..", ".", "v1.2"}, {"__.sc", "_.sc", "v1_2.sc"}},
        TNamesCase{"empty and blank", {"", "   ", "x"}, {"Controller 1.sc", "Controller 2.sc", "x.sc"}},
        TNamesCase{"non-ASCII", {QString::fromUtf8("Fa\xC3\xA7" "ade"), QString::fromUtf8("\xE2\x82\xAC")}, {"Fa_ade.sc", "_.sc"}},
        TNamesCase{"collisions", {"Front", "Front", "front", "Front 2"}, {"Front.sc", "Front 2.sc", "front 3.sc", "Front 2 2.sc"}},
        TNamesCase{"replaced alike", {"a/b", "a:b", "a_b"}, {"a_b.sc", "a_b 2.sc", "a_b 3.sc"}},
        TNamesCase{"devices", {"CON", "nul", "COM1", "Console"}, {"CON_.sc", "nul_.sc", "COM1_.sc", "Console.sc"}},
        TNamesCase{"spaces around", {"  Left  "}, {"Left.sc"}}),
    [](const ::testing::TestParamInfo<TNamesCase>& param) {
        std::string name = param.param.what;
        // gtest accepts only letters, digits and underscores here, so "non-ASCII" becomes
        // "non_ASCII". The cast is needed because std::isalnum is undefined for negative char
        // values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
