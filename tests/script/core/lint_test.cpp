/*
 * Runs the linter over small scripts and compares everything it reports with the list expected for
 * each. Lint gets the lines and the number of pixels in the project; both the result and the
 * expectation pass through Describe, so one comparison of texts covers place, length, severity,
 * flag, wording and order. A missing finding fails a case just as an extra one does. The cases are
 * independent of each other, but within a case the lines matter together, since open loops carry
 * over from line to line.
 */
#include "script/core/lint.h"

#include <QStringList>
#include <gtest/gtest.h>

using ScriptLint::TFinding;
using ScriptLint::TSeverity;

namespace {

// Short names keep an expected finding on one row, read as line, column, length, severity, ignored
// and message.
constexpr TSeverity E = TSeverity::Error;
constexpr TSeverity W = TSeverity::Warning;
constexpr TSeverity I = TSeverity::Info;

std::string Describe(const std::vector<TFinding>& findings)
{
    std::string text;
    for (const TFinding& f : findings)
        text += std::to_string(f.Line) + ":" + std::to_string(f.Column) + "+" + std::to_string(f.Length) + " " +
                ScriptLint::SeverityName(f.Severity).toStdString() + (f.Ignored ? " ignored " : " ") +
                f.Message.toStdString() + "\n";
    return text;
}

} // namespace

// Lines and columns count from 1. The ignored flag is true where a whole token or stretch of line
// has no effect, and false where something still acts: XYZ after V1+05 is skipped, but the
// addition before it is carried out, so that finding has false.
TEST(LintTest, FindingsOfEachKind)
{
    // Every script ends with an empty line, as a script that runs to its end must.
    struct Case {
        // Printed when the case fails, as the table gives no other hint of which script it was.
        // The pixel count further down changes the result too: -1 means unknown and turns off the
        // check for pixels beyond the project, 0 makes TP an invalid operand, and 300 makes TP end
        // a pixel map.
        const char* Name;
        QStringList Lines;
        int Pixels;
        std::vector<TFinding> Want;
    };
    const Case cases[] = {
        {"clean script", {"CLR PC=FF0000 PM=000102 WT=0A", "V0=03 RPT PC=RDRDRD PM=RP WT=05 LV0", ""}, 32, {}},
        {"generated comments and markers",
         {" begin of generated script", "frame 1", "pixel map", "PM=00", "show frame ", "WT=0A",
          " end of generated script", ""},
         4,
         {}},
        {"lower-case keywords",
         {"pc=FF0000 Gb=10 v1=05 lv0<03", "PNT end clr", "end rev of words", ""},
         4,
         {{1, 1, 9, W, true, "lower-case keyword: the controller ignores \"pc=\""},
          {1, 11, 5, W, true, "lower-case keyword: the controller ignores \"Gb=\""},
          {1, 17, 5, W, true, "lower-case keyword: the controller ignores \"v1=\""},
          {1, 23, 6, W, true, "lower-case keyword: the controller ignores \"lv0\""},
          {2, 5, 3, I, true, "lower-case keyword: the controller ignores \"end\""},
          {2, 9, 3, I, true, "lower-case keyword: the controller ignores \"clr\""}}},
        {"unknown commands and words",
         {"PX=00 PNT WAIT Endless", "WAIT here", ""},
         4,
         {{1, 1, 5, W, true, "unknown command \"PX=\" is ignored"},
          {1, 11, 4, I, true, "unknown word \"WAIT\" is ignored"}}},
        {"operands",
         {"PC=FF00GG PC=FF00 PC= WT=G1 GB=5", "PC=RDGG00 V0=RD", ""},
         4,
         {{1, 8, 2, E, true, "invalid operand \"GG\""},
          {1, 14, 4, E, true, "incomplete operand \"FF00\" after \"PC=\""},
          {1, 19, 3, E, true, "missing operand after \"PC=\""},
          {1, 26, 2, E, true, "invalid operand \"G1\""},
          {1, 32, 1, E, true, "incomplete operand \"5\" after \"GB=\""},
          // A part that draws a random number keeps the token from being ignored.
          {2, 6, 4, E, false, "invalid operand \"GG\""}}},
        {"variables",
         {"VG=05 VG=RD V2/00 V2%00 V2/V3 V1+05XYZ", ""},
         4,
         {{1, 2, 4, E, true, "invalid variable \"G\""},
          {1, 8, 4, E, false, "invalid variable \"G\""},
          {1, 13, 5, W, true, "division by 00 is ignored"},
          {1, 19, 5, W, true, "remainder by 00 is ignored"},
          {1, 36, 3, I, false, "\"XYZ\" after \"V1+05\" is ignored"}}},
        // A space where the variable belongs leaves the keyword alone in its
        // token: the mark must still show where.
        {"a variable left out",
         {"V +01 PNT", "V\t=01", ""},
         4,
         {{1, 1, 1, E, true, "missing variable after \"V\""}, {2, 1, 1, E, true, "missing variable after \"V\""}}},
        {"pixel maps",
         {"PM=000405 PM=00 TP PM=0102XY PM=ZZ", ""},
         4,
         {{1, 6, 2, W, false, "pixel 4 (04 hex) is beyond the 4 pixels of the project"},
          {1, 8, 2, W, false, "pixel 5 (05 hex) is beyond the 4 pixels of the project"},
          {1, 17, 2, I, true, "unknown word \"TP\" is ignored"},
          {1, 27, 2, I, false, "\"XY\" after \"PM=0102\" is ignored"},
          {1, 33, 2, E, true, "invalid operand \"ZZ\""}}},
        {"pixel count unknown", {"PM=FF", ""}, -1, {}},
        {"no pixels: TP is no number", {"PM=TP WT=TP", ""}, 0,
         {{1, 4, 2, E, true, "invalid operand \"TP\""}, {1, 10, 2, E, true, "invalid operand \"TP\""}}},
        {"TP above 255 ends a map", {"PM=00TP01", ""}, 300, {{1, 6, 4, I, false, "\"TP01\" after \"PM=00\" is ignored"}}},
        {"lines cut short",
         {"LVG CLR", "LV", "END PNT WT=01", "RPT PNT INF CLR", ""},
         4,
         {{1, 1, 3, E, false, "invalid variable \"G\""},
          {1, 5, 3, W, true, "the rest of the line after LVG is never executed"},
          {2, 1, 2, E, true, "missing variable after \"LV\""},
          {3, 5, 9, W, true, "the rest of the line after END is never executed"},
          {4, 13, 3, W, true, "the rest of the line after INF is never executed"}}},
        {"loops",
         {"RPT RPT", "RPT RPT RPT PNT", "LV0 LV1 LV2 LV3", "LV0", "LV0=GG", "RPT V0+01 INF", ""},
         4,
         {{2, 9, 3, W, true, "a fifth RPT is ignored (four loops are open)"},
          {4, 1, 3, W, false, "loop end without an open loop goes back to line 1"},
          {5, 5, 2, E, false, "invalid operand \"GG\" (it counts as -1)"},
          {5, 1, 6, W, false, "loop end without an open loop goes back to line 1"},
          {6, 11, 3, W, false, "a loop with no WT= or PNT never shows anything"}}},
        // A loop end going back to the line that would come next reads its
        // own line again from the second token, with the loops it had open.
        {"a line read again opens fewer loops",
         {"RPT RPT RPT", "RPT RPT LV2 V3+01 LV3!02", "RPT=", "RST", ""},
         6,
         {{3, 4, 1, I, false, "\"=\" after \"RPT\" is ignored"}}},
        {"its first token is never read again",
         {"RPT RPT RPT RPT", "RPT RPT LV0 LV1", "PNT", ""},
         4,
         {{2, 1, 3, W, true, "a fifth RPT is ignored (four loops are open)"}}},
        {"a loop that shows or ends", {"RPT RPT PNT LV0 INF", "RPT END", "INF", ""}, 4, {}},
        {"CLR closes every loop", {"RPT CLR LV0", ""}, 4,
         {{1, 9, 3, W, false, "loop end without an open loop goes back to line 1"}}},
        {"last line",
         {"PNT", "  pc=00 LVG  "},
         4,
         {{2, 3, 9, W, true, "the last line is never executed; end the script with an empty line"}}},
        {"only line", {"PNT"}, 4, {{1, 1, 3, W, true, "the last line is never executed; end the script with an empty line"}}},
        // Only white space ends a token; the other control characters hold
        // what follows in the token, and the interpreter skips all of it
        // after an operand it cannot read.
        {"control characters inside tokens",
         {"VC*VG\vPC=800100 PM=00 WT=01", "PC=FFGG00\x01PM=00 V0/00\x03GF=FE V1%00PNT", "VG=01\x1bPM=00 PM=\x02PM=00",
          "LV0=G\x01PM=00 PB=80\x0bNEG", ""},
         4,
         {{1, 4, 12, E, true, "invalid operand \"VG\""},
          {2, 6, 10, E, true, "invalid operand \"GG\""},
          {2, 17, 11, W, true, "division by 00 is ignored"},
          {2, 29, 8, W, true, "remainder by 00 is ignored"},
          {3, 2, 10, E, true, "invalid variable \"G\""},
          {3, 16, 6, E, true, "invalid operand \"\x02P\""},
          // A loop end acts on an operand it cannot read.
          {4, 5, 2, E, false, "invalid operand \"G\x01\" (it counts as -1)"},
          {4, 1, 11, W, false, "loop end without an open loop goes back to line 1"},
          {4, 18, 4, I, false, "\"\vNEG\" after \"PB=80\" is ignored"}}},
        {"tails", {"CLRX RPT, PC=FF0000FF LV0X", ""}, 4,
         {{1, 4, 1, I, false, "\"X\" after \"CLR\" is ignored"},
          {1, 9, 1, I, false, "\",\" after \"RPT\" is ignored"},
          {1, 20, 2, I, false, "\"FF\" after \"PC=FF0000\" is ignored"},
          {1, 26, 1, I, false, "\"X\" after \"LV0\" is ignored"}}},
    };
    // Order counts. For LV0=GG the operand at column 5 is expected before the loop end at column
    // 1, so expected findings must be listed as Lint reports them and not sorted by column.
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ScriptLint::Lint(c.Lines, c.Pixels)), Describe(c.Want)) << c.Name;
}
