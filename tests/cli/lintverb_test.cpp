/*
 * Checks the "lint" command by its output, and its claim that some text is ignored by running
 * scripts. The first two tests lint small files and compare JSON lines, error texts and exit
 * status. The last one takes scripts from TScriptMaker, has Without overwrite what the lint calls
 * ignored, and puts the script before and after through the "run" command. With the text turned
 * into plain words the output must be identical; with it blanked, it must agree once Pictures has
 * taken out the counters.
 */
#include "cli/tool.h"
#include "script/core/language.h"
#include "script/core/lint.h"
#include "script/core/scriptfile.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

class LintVerbTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    // Writing under the same name again replaces the file, so a test that needs two at once names
    // them. The file is closed on return, which puts the bytes on disk before the tool reads them.
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("s.sc")) const
    {
        QFile file(FDir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    TRun Lint(const QStringList& args) { return RunToolCaptured(QStringList{"lint"} + args, FLog); }

    QTemporaryDir FDir;
    TTestLog FLog;
};

} // namespace

TEST_F(LintVerbTest, PrintsOneJsonLinePerFindingAndExitsByWhatItFound)
{
    // The second line feed matters: it leaves an empty last line. The script "bad.sc" below ends
    // with a single line end, and its last line is reported as never executed.
    const QString clean = Write("PC=FF0000 PM=00 WT=05\n\n", "clean.sc");
    const TRun none = Lint({clean, "--pixels", "4"});
    EXPECT_EQ(none.Status, 0);
    EXPECT_EQ(none.Out, "");

    // Columns count from 1. In "pc=FF0000 PM=0005" the first token fills columns 1 to 9, PM=
    // starts at 11 and its numbers at 14, so "05" is at 16. Of the numbers 00 and 05 just the
    // second is past a project of 4 pixels, numbered 0 to 3.
    const QString script = Write("pc=FF0000 PM=0005\r\nLVG CLR\r\nWT=\"x\r\n", "bad.sc");
    const TRun found = Lint({script, "--pixels", "4"});
    // Findings are a result and not a failure of the tool: they go to Out with status 1, and Err
    // stays empty.
    EXPECT_EQ(found.Status, 1);
    EXPECT_EQ(found.Err, "");
    EXPECT_EQ(found.Out,
              R"({"line":1,"column":1,"length":9,"severity":"warning","ignored":true,)"
              R"("message":"lower-case keyword: the controller ignores \"pc=\""})"
              "\n"
              R"({"line":1,"column":16,"length":2,"severity":"warning","ignored":false,)"
              R"("message":"pixel 5 (05 hex) is beyond the 4 pixels of the project"})"
              "\n"
              R"({"line":2,"column":1,"length":3,"severity":"error","ignored":false,"message":"invalid variable \"G\""})"
              "\n"
              R"({"line":2,"column":5,"length":3,"severity":"warning","ignored":true,)"
              R"("message":"the rest of the line after LVG is never executed"})"
              "\n"
              R"({"line":3,"column":1,"length":5,"severity":"warning","ignored":true,)"
              R"("message":"the last line is never executed; end the script with an empty line"})"
              "\n");

    // Without a pixel count, pixel numbers are not checked.
    const TRun unknown = Lint({script});
    EXPECT_EQ(unknown.Out.find("beyond"), std::string::npos);

    // The project's pixel count.
    TProjectBuilder builder;
    // Lamps 0 to 4, so pixel 05 is still one too many, and the 5 in the message shows that the
    // count came from the project.
    for (int i = 0; i < 5; ++i)
        builder.Pixel(26 + 52 * i, 26, i);
    const QString project = builder.WriteTo(FDir.filePath("p.lcwbp"));
    const TRun withProject = Lint({script, "--project", project});
    EXPECT_NE(withProject.Out.find("beyond the 5 pixels"), std::string::npos) << withProject.Out;
}

TEST_F(LintVerbTest, UsageAndUnreadableInput)
{
    const QString script = Write("PNT\n\n");
    struct Case {
        QStringList Args;
        std::string Err;
    };
    // Err is compared as a whole, line feed included. The second case names a project that has not
    // been written yet: the clash of the two options must be reported, not the file.
    const Case cases[] = {
        {{}, "cuewright-tool lint: missing argument SCRIPT\n"},
        {{script, "--pixels", "3", "--project", "p.lcwbp"},
         "cuewright-tool lint: give --pixels N or --project FILE, not both\n"},
        {{script, "--pixels", "-1"}, "cuewright-tool lint: option --pixels: -1 is out of range 0..65535\n"},
        {{script, "--strict"}, "cuewright-tool lint: unknown option \"--strict\"\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Lint(c.Args);
        EXPECT_EQ(run.Status, 2) << c.Err;
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(run.Out, "");
    }

    // An unreadable script gives 2 here, because 1 already stands for findings.
    const TRun missing = Lint({FDir.filePath("missing.sc")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Out, "");
    // The reason a project cannot be opened is expected in the log.
    const TRun noProject = Lint({script, "--project", Write("not a project", "p.lcwbp")});
    EXPECT_EQ(noProject.Status, 2);
    ASSERT_FALSE(FLog.Entries.empty());
    EXPECT_EQ(FLog.Entries.back().first, 2);
}

namespace {

// Random scripts of real commands, typos and words, so that the lint's claim
// can be put to the interpreter.
class TScriptMaker {
public:
    // A seed gives the same script again with the same standard library. The generator's numbers
    // are fixed by the C++ standard, but how a distribution maps them to a range is not.
    explicit TScriptMaker(unsigned seed) : FRandom(seed) {}

    QStringList Script()
    {
        QStringList lines;
        // Lines have up to four tokens and may be empty. One in eight starts with a control
        // character and, drawn separately, one in eight ends with one.
        const int count = Pick(2, 9);
        for (int i = 0; i < count; ++i) {
            QString line = Pick(0, 7) == 0 ? Control() : QString();
            const int n = Pick(0, 4);
            for (int t = 0; t < n; ++t) {
                if (t > 0)
                    line += Separator();
                line += Token();
            }
            if (Pick(0, 7) == 0)
                line += Control();
            lines << line;
        }
        return lines;
    }

private:
    // Both ends are included, so Pick(0, 7) == 0 holds one time in eight. Every draw moves the
    // generator on: a call added or removed anywhere changes the rest of the script for a given
    // seed.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    template <typename T>
    T Of(std::initializer_list<T> items)
    {
        // Needs at least one item, since the range would otherwise end below its start.
        return items.begin()[Pick(0, int(items.size()) - 1)];
    }

    // Any of 0x01 to 0x1F: tab, line feed and carriage return separate
    // tokens, the others are blank (trimmed around tokens) but no white space,
    // so that they hold two commands together in one token.
    QString Control() { return QString(QChar(char16_t(Pick(1, 31)))); }
    // Six times in ten a plain space. A control character alone may fail to separate and so join
    // two commands into one token; with a space before it the tokens stay apart.
    QString Separator()
    {
        switch (Pick(0, 9)) {
        case 0: return QStringLiteral("\t ");
        case 1:
        case 2: return Control();
        case 3: return QStringLiteral(" ") + Control();
        default: return QStringLiteral(" ");
        }
    }

    QString Hex() { return QStringLiteral("%1").arg(Pick(0, 255), 2, 16, QLatin1Char('0')).toUpper(); }
    // Four draws in ten are a plain hex byte. The odd spellings in case 4 have zero to two
    // characters, so a command that wants three bytes can also come out too short.
    QString Byte()
    {
        switch (Pick(0, 9)) {
        case 0: return QStringLiteral("RD");
        case 1: return QStringLiteral("RP");
        case 2: return QStringLiteral("TP");
        case 3: return QStringLiteral("V%1").arg(Pick(0, 3));
        case 4: return Of({"GG", "G", "", "T", "VG", "rd"});
        case 5: return QStringLiteral("0%1").arg(Pick(0, 9));
        default: return Hex();
        }
    }
    // Three in four are 00 to 03. With so few values, comparisons such as LV2=01 have a fair
    // chance of being met as well as missed.
    QString Small() { return Pick(0, 3) == 0 ? Byte() : QStringLiteral("0%1").arg(Pick(0, 3)); }
    QString Variable() { return Pick(0, 9) == 0 ? QStringLiteral("G") : QString::number(Pick(0, 3)); }

    QString Token()
    {
        // Eleven of the fifteen draws leave the command as it is; the other four damage it by
        // case, by an addition, by a missing end or by a control character.
        QString token = Command();
        switch (Pick(0, 14)) {
        case 0: token = token.toLower(); break;
        case 1: token += Of({"XYZ", ",", "0"}); break;
        case 2: token.chop(1); break;
        // Position 1 is behind the first character and size() behind the last, so nothing is put
        // in front. Command never returns an empty text, which keeps this range valid.
        case 3: token.insert(Pick(1, int(token.size())), Control()); break;
        default: break;
        }
        return token;
    }

    QString Command()
    {
        // Several labels for one result are weights: RPT has three of the 27 draws, and so have
        // the LV forms together, so loop starts and loop ends are about equally frequent.
        switch (Pick(0, 26)) {
        case 0: return QStringLiteral("PC=") + Byte() + Byte() + Byte();
        case 1: return QStringLiteral("GC=") + Byte() + Byte() + Byte();
        case 2: return QStringLiteral("GF=") + Of({"FE", "02", "80", "00"});
        case 3: return QStringLiteral("PF=") + Byte();
        case 4: return QStringLiteral("PB=") + Byte();
        case 5: return QStringLiteral("GB=") + Byte();
        case 6:
        case 7:
            // The operand is 00 at least one time in three, so that division and remainder by zero
            // turn up too.
            return QStringLiteral("V") + Variable() + QString(QLatin1Char(Of({'=', '+', '-', '*', '/', '%'}))) +
                   (Pick(0, 2) == 0 ? QStringLiteral("00") : Small());
        case 8: return QStringLiteral("CLR");
        case 9: return QStringLiteral("NEG");
        case 10: return QStringLiteral("REV");
        case 11:
        case 12:
        case 13: return QStringLiteral("RPT");
        case 14: return QStringLiteral("RST");
        case 15:
        case 16: return QStringLiteral("LV") + Variable();
        case 17:
            return QStringLiteral("LV") + Variable() + QString(QLatin1Char(Of({'=', '>', '<', '!'}))) + Small();
        case 18: return QStringLiteral("INF");
        case 19:
        case 20: return QStringLiteral("WT=") + Small();
        case 21: return QStringLiteral("PNT");
        case 22: {
            // Up to four numbers, mostly 00 to 0C. The test runs with 6 pixels, so both valid and
            // too high ones occur, and with no number at all a bare "PM=" remains.
            QString map = QStringLiteral("PM=");
            for (int i = Pick(0, 4); i > 0; --i)
                map += Pick(0, 3) == 0 ? Byte() : QStringLiteral("0%1").arg(Pick(0, 12), 0, 16).toUpper();
            return map;
        }
        case 23: return Pick(0, 9) == 0 ? QStringLiteral("END") : QStringLiteral("PNT");
        case 24: return Of({"PX=00", "WAIT", "TP", "RDM"});
        default: return Of({"frame", "show", "end", "loop", "of"});
        }
    }

    std::mt19937 FRandom;
};

// The marked text of every finding the lint calls ignored, each character
// but white space replaced.
QStringList Without(QStringList lines, const std::vector<ScriptLint::TFinding>& findings, QChar by)
{
    // The lines were passed by value, so the caller's script stays as it is. Characters are
    // replaced one for one, which keeps the columns of the remaining findings right.
    for (const ScriptLint::TFinding& finding : findings) {
        if (!finding.Ignored)
            continue;
        QString& line = lines[finding.Line - 1];
        // Line and column count from 1, the string from 0: column 5 with length 3 covers the
        // indexes 4 to 6. White space stays, so a finding that spans several tokens does not melt
        // into one; "LVG CLR" with CLR ignored becomes "LVG xxx".
        for (int i = finding.Column - 1; i < finding.Column - 1 + finding.Length; ++i)
            if (!ScriptLanguage::IsWhiteSpace(line[i]))
                line[i] = by;
    }
    return lines;
}

// The script for a failure's message, its control characters made visible.
std::string Shown(const QStringList& lines)
{
    std::string text;
    for (const QString& line : lines) {
        for (const QChar c : line) {
            // A tab is left alone; 0x0B, for example, is shown as \x0b.
            const bool control = c.unicode() < 32 && c != QLatin1Char('\t');
            text += (control ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c)).toStdString();
        }
        text += '\n';
    }
    return text;
}

// The pictures a run shows and its end state, without the step numbers and
// loop positions that blank text may move (a loop that started at ignored
// text starts at the next line instead).
std::vector<std::string> Pictures(const std::string& out)
{
    // Takes each member out together with the comma behind it, for instance "loops":[[1,2],[3,0]],
    // as a whole. Static, so that the pattern is compiled once for the many calls.
    static const QRegularExpression step(QStringLiteral(R"("show":\d+,|"steps":\d+,|"loops":\[(\[\d+,\d+\],?)*\],)"));
    std::vector<std::string> result;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        result.push_back(QString::fromStdString(line).remove(step).toStdString());
    return result;
}

} // namespace

TEST_F(LintVerbTest, WhatTheLintCallsIgnoredChangesNothingTheScriptDoes)
{
    constexpr int Pixels = 6;
    // Counts for the random scripts alone. The check at the end would fail if they hardly produced
    // ignored text and the comparisons proved nothing.
    int ignoredFindings = 0;
    // Scripts the random ones once missed, then the random ones.
    const QStringList known[] = {
        // A loop end going back to the next line reads its own line again
        // from the second token, where fewer loops are open.
        {"RPT RPT RPT", "RPT RPT LV2 V3+01 LV3!02", "RPT=", "RST", "0"},
    };
    const unsigned randomScripts = 400;
    // The first seeds pick the known scripts, the rest go to the maker less that number. With one
    // known script, seed 1 is that one and seed 2 makes TScriptMaker(1), so a seed printed by a
    // failure has to be reduced before it is used again.
    for (unsigned seed = 1; seed <= std::size(known) + randomScripts; ++seed) {
        const bool random = seed > std::size(known);
        // Line feeds and carriage returns made up end lines: lint the lines
        // as the file holds them.
        const QStringList lines =
            random ? ScriptFile::Parse(ScriptFile::Compose(TScriptMaker(seed - std::size(known)).Script())).Lines
                   : known[seed - 1];
        // The same pixel count as the runs get below; with another one the lint would judge a
        // different project from the one that is played.
        const std::vector<ScriptLint::TFinding> findings = ScriptLint::Lint(lines, Pixels);
        for (const ScriptLint::TFinding& finding : findings)
            ignoredFindings += finding.Ignored && random ? 1 : 0;

        // Runs one version of the script and returns its output. The fixed --seed gives both
        // versions the same random numbers, and --max-steps ends those that loop for ever. The
        // file is written anew for each run, so the runs cannot overlap.
        const auto run = [&](const QStringList& script, const char* mode) {
            const QString file = FDir.filePath(QStringLiteral("r.sc"));
            EXPECT_TRUE(ScriptFile::Write(file, script).isEmpty());
            QStringList args = {"run", file, "--pixels", QString::number(Pixels), "--seed", "7", "--max-steps", "3000"};
            if (QLatin1String(mode) == QLatin1String("auto"))
                args << "--auto";
            const TRun result = RunToolCaptured(args, FLog);
            EXPECT_EQ(result.Status, 0);
            return result.Out;
        };
        for (const char* mode : {"step", "auto"}) {
            const std::string original = run(lines, mode);
            // As a plain word the token is read and skipped: nothing at all
            // may change, not even a step.
            const QStringList words = Without(lines, findings, QLatin1Char('x'));
            EXPECT_EQ(run(words, mode), original)
                << "script " << seed << " " << mode << "\n" << Shown(lines) << "---\n" << Shown(words);
            // Removed, it may only move step numbers and loop positions.
            const QStringList blank = Without(lines, findings, QLatin1Char(' '));
            std::vector<std::string> want = Pictures(original);
            std::vector<std::string> got = Pictures(run(blank, mode));
            // Blanked text may cost fewer steps, so the same limit can cut the two runs at
            // different pictures. Of 12 and 15 lines the first 11 are compared: the shorter output
            // without its last line, which tells where that run ended. Both outputs need at least
            // one line for this.
            if (original.find("max-steps") != std::string::npos) {
                // A run cut short compares as far as both went.
                const size_t shown = std::min(want.size(), got.size()) - 1;
                want.resize(shown);
                got.resize(shown);
            }
            EXPECT_EQ(got, want) << "script " << seed << " " << mode << "\n" << Shown(lines) << "---\n" << Shown(blank);
        }
        // Stops at the first script that fails, before hundreds more print their text.
        if (HasFailure())
            return;
    }
    // The scripts do exercise the claim.
    EXPECT_GT(ignoredFindings, 400);
}
