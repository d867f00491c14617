/*
 * Checks how ParseNewVerbArguments turns a list of words into an output name and a set of project
 * values, and what it says when the words are wrong. A table of mistakes goes through UsageError,
 * which turns a thrown EUsageError into plain text. The other tests take good command lines:
 * defaults, range ends, names that begin with a dash, and TArguments used directly with flags
 * bound to local variables. Messages are compared whole, so a change of wording in the parser has
 * to be made here too.
 */
#include "cli/arguments.h"
#include "cli/newverb.h"

#include <gtest/gtest.h>

namespace {

// Gives the message of the EUsageError, or a marker text when the arguments are accepted. The
// marker equals none of the expected messages, so a mistake that is let through fails its case and
// shows why. Exceptions of other types are not caught here.
QString UsageError(const QStringList& args)
{
    try {
        ParseNewVerbArguments(args);
    } catch (const EUsageError& error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(Arguments, MistakesAreUsageErrorsWithTheirMessage)
{
    struct Case {
        QStringList Args;
        QString Message;
    };
    // Two kinds of bad value are told apart: "12x" and " 12" are not whole numbers, while
    // 99999999999999999999, too large even for 64 bits, still counts as a number and is out of
    // range. The "-1" after --clones is taken as its value, not as another option.
    const Case cases[] = {
        {{"a.lcwbp", "--colour", "red"}, R"(unknown option "--colour")"},
        {{"a.lcwbp", "-p", "5"}, R"(unknown option "-p")"},
        {{"a.lcwbp", "--pixels=5"}, R"(unknown option "--pixels=5")"},
        {{"a.lcwbp", "--pixels"}, "option --pixels needs a value"},
        {{"a.lcwbp", "--pixels", "ten"}, R"(option --pixels: "ten" is not a whole number)"},
        {{"a.lcwbp", "--pixels", "12x"}, R"(option --pixels: "12x" is not a whole number)"},
        {{"a.lcwbp", "--pixels", " 12"}, R"(option --pixels: " 12" is not a whole number)"},
        {{"a.lcwbp", "--pixels", ""}, R"(option --pixels: "" is not a whole number)"},
        {{"a.lcwbp", "--pixels", "0"}, "option --pixels: 0 is out of range 1..20000"},
        {{"a.lcwbp", "--pixels", "20001"}, "option --pixels: 20001 is out of range 1..20000"},
        {{"a.lcwbp", "--pixels", "99999999999999999999"},
         "option --pixels: 99999999999999999999 is out of range 1..20000"},
        {{"a.lcwbp", "--mx", "0"}, "option --mx: 0 is out of range 1..1258"},
        {{"a.lcwbp", "--my", "1259"}, "option --my: 1259 is out of range 1..1258"},
        {{"a.lcwbp", "--clones", "-1"}, "option --clones: -1 is out of range 0..16"},
        {{"a.lcwbp", "--clones", "17"}, "option --clones: 17 is out of range 0..16"},
        {{"a.lcwbp", "--width", "99"}, "option --width: 99 is out of range 100..20000"},
        {{"a.lcwbp", "--height", "20001"}, "option --height: 20001 is out of range 100..20000"},
        {{"a.lcwbp", "--place", "diagonal"}, R"(option --place: "diagonal" is not one of line, column, matrix)"},
        {{"a.lcwbp", "--place", "Line"}, R"(option --place: "Line" is not one of line, column, matrix)"},
        {{"a.lcwbp", "--clone-place", "left"}, R"(option --clone-place: "left" is not one of right, below)"},
        {{}, "missing argument OUT"},
        {{"--pixels", "5"}, "missing argument OUT"},
        {{""}, "argument OUT is empty"},
        {{"a.lcwbp", "b.lcwbp"}, R"(unexpected argument "b.lcwbp")"},
        {{"a.lcwbp", "--", "--pixels"}, R"(unexpected argument "--pixels")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsageError(c.Args), c.Message) << c.Args.join(' ').toStdString();
}

TEST(Arguments, ValuesReachTheDialogValuesAndDefaultsStand)
{
    using V = TNewProjectValues;
    // Only the file is given, so the values checked below are the defaults.
    const TNewVerbArguments defaults = ParseNewVerbArguments({"out.lcwbp"});
    EXPECT_EQ(defaults.Out, "out.lcwbp");
    EXPECT_EQ(defaults.Values.PixelCount, 16);
    EXPECT_EQ(defaults.Values.PixelPlace, V::ppHorizontalLine);
    EXPECT_EQ(defaults.Values.MatrixX, 4);
    EXPECT_EQ(defaults.Values.MatrixY, 4);
    EXPECT_EQ(defaults.Values.CloneCount, 0);
    EXPECT_EQ(defaults.Values.ClonePlace, V::cpRight);
    EXPECT_EQ(defaults.Values.Width, 800);
    EXPECT_EQ(defaults.Values.Height, 800);

    // Options before and after the file, range ends accepted, the last of a
    // repeated option wins.
    const TNewVerbArguments given = ParseNewVerbArguments(
        {"--pixels", "1", "--place", "matrix", "x.lcwbp", "--mx", "64", "--my", "64", "--clones", "16", "--clone-place",
         "below", "--width", "100", "--height", "20000", "--pixels", "+4096"});
    EXPECT_EQ(given.Out, "x.lcwbp");
    EXPECT_EQ(given.Values.PixelCount, 4096);
    EXPECT_EQ(given.Values.PixelPlace, V::ppMatrix);
    EXPECT_EQ(given.Values.MatrixX, 64);
    EXPECT_EQ(given.Values.MatrixY, 64);
    EXPECT_EQ(given.Values.CloneCount, 16);
    EXPECT_EQ(given.Values.ClonePlace, V::cpBelow);
    EXPECT_EQ(given.Values.Width, 100);
    EXPECT_EQ(given.Values.Height, 20000);

    // The word column stands for ppVerticalLine; matrix is covered above, and ppHorizontalLine by
    // the default.
    EXPECT_EQ(ParseNewVerbArguments({"--place", "column", "y"}).Values.PixelPlace, V::ppVerticalLine);
}

TEST(Arguments, NamesThatLookLikeOptions)
{
    // After "--", and a lone "-", are plain arguments.
    EXPECT_EQ(ParseNewVerbArguments({"--", "--pixels"}).Out, "--pixels");
    EXPECT_EQ(ParseNewVerbArguments({"-"}).Out, "-");
}

// A flag must not swallow the word after it: were "f.sc" taken as the value of --verbose, FILE
// would be left without its argument.
TEST(Arguments, FlagsTakeNoValue)
{
    bool verbose = false;
    bool quiet = false;
    QString file;
    TArguments arguments;
    arguments.AddFlag(QStringLiteral("verbose"), verbose);
    arguments.AddFlag(QStringLiteral("quiet"), quiet);
    arguments.AddPositional(QStringLiteral("FILE"), file);
    // Parse writes its results into the variables registered above, so they must outlive this
    // call.
    arguments.Parse({"--verbose", "f.sc"});
    EXPECT_TRUE(verbose);
    EXPECT_FALSE(quiet);
    EXPECT_EQ(file, "f.sc");
}
