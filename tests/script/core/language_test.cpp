/*
 * Checks the two lowest steps in reading a script: finding the command a token begins with, and
 * turning one character into the value of a hex digit. Both are plain lookups without state, so
 * the tests are tables of inputs and answers that may run in any order. Near misses fill much of
 * the tables, because a lookup that accepts too much would make a script do things its text does
 * not say.
 */
#include "script/core/language.h"

#include <QString>
#include <gtest/gtest.h>

using namespace ScriptLanguage;

TEST(LanguageTest, TokensAndTheCommandsTheyBeginWith)
{
    struct Case {
        const char16_t* Token;
        TCommand Command;
    };
    // Matching is by prefix and by case: ENDING still begins with END, EN is too short and end is
    // no keyword. Keywords such as PC need their equals sign, so PC and PC- give None. A variable
    // takes any second character as long as an operator follows: Vx- is a Variable although x is
    // no hex digit, so callers must check the digit themselves.
    const Case cases[] = {
        {u"END", TCommand::End},
        {u"ENDING", TCommand::End},
        {u"EN", TCommand::None},
        {u"end", TCommand::None},
        {u"PC=FF0000", TCommand::PenColor},
        {u"PC", TCommand::None},
        {u"PC-", TCommand::None},
        {u"GC=", TCommand::GroupColor},
        {u"GF=80", TCommand::GroupFade},
        {u"PF=", TCommand::PenFade},
        {u"PB=", TCommand::PenBright},
        {u"GB=", TCommand::GroupBright},
        {u"V1=05", TCommand::Variable},
        {u"VF+", TCommand::Variable},
        {u"Vx-", TCommand::Variable},
        {u"V0*", TCommand::Variable},
        {u"V0/", TCommand::Variable},
        {u"V0%", TCommand::Variable},
        {u"V0#", TCommand::None},
        {u"V0", TCommand::None},
        {u"V", TCommand::None},
        {u"v0=", TCommand::None},
        {u"CLR", TCommand::Clear},
        {u"NEG", TCommand::Negate},
        {u"REV", TCommand::Reverse},
        {u"RPT", TCommand::Repeat},
        {u"RPTX", TCommand::Repeat},
        {u"RST", TCommand::Restart},
        {u"RS", TCommand::None},
        {u"LV", TCommand::LoopEnd},
        {u"LVG", TCommand::LoopEnd},
        {u"LV0<05", TCommand::LoopEnd},
        {u"L", TCommand::None},
        {u"INF", TCommand::Infinite},
        {u"WT=", TCommand::Wait},
        {u"WT", TCommand::None},
        {u"PNT", TCommand::Paint},
        {u"PM=", TCommand::PixelMap},
        {u"PM", TCommand::None},
        {u"TP", TCommand::None},
        {u"\u00c9ND", TCommand::None},
    };
    // A view made from a pointer ends at the first null character, so tokens that contain one
    // cannot be rows of the table and are joined from pieces below.
    for (const Case& c : cases)
        EXPECT_EQ(FindCommand(QStringView(c.Token)), c.Command) << QString::fromUtf16(c.Token).toStdString();
    // A null character is no keyword letter.
    EXPECT_EQ(FindCommand(QStringLiteral("EN") + QChar() + QStringLiteral("D")), TCommand::None);
    // Here the null stands where the operator belongs. A search through a null-terminated list of
    // operators could match the list's own terminator.
    EXPECT_EQ(FindCommand(QStringLiteral("V0") + QChar()), TCommand::None);
}

TEST(LanguageTest, HexDigitsInEitherCase)
{
    const QString digits = QStringLiteral("0123456789abcdefABCDEF");
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    // Both lists share the index: 'a' at 10 and 'A' at 16 each give 10.
    for (int i = 0; i < digits.size(); ++i)
        EXPECT_EQ(HexValue(digits[i]), values[i]);
    // The neighbours of the digit and letter ranges catch bounds that are off by one. The last two
    // are digits in Unicode, which a general digit test would accept, but not hex digits here.
    for (const char16_t c : {u'g', u'G', u'/', u':', u'@', u' ', u'\0', u'\uff10', u'\u0661'})
        EXPECT_EQ(HexValue(QChar(c)), -1) << int(c);
}
