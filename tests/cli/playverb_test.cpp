#include "cli/tool.h"
#include "live/packets.h"
#include "live/udpsink.h"
#include "project/project.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// The first three slots of an sACN data packet, or nothing for any other.
struct TSeen {
    bool Data = false;
    bool Terminated = false;
    QByteArray Slots;
};
TSeen Seen(const QByteArray& packet)
{
    const std::optional<Sacn::TData> data = Sacn::ParseData(packet);
    if (!data)
        return {};
    return {true, data->Terminated, data->Slots.left(9)};
}

QByteArray Lamps(std::initializer_list<int> bytes)
{
    QByteArray result;
    for (const int b : bytes)
        result.append(char(b));
    return result;
}

// Three lamps on one controller that sends sACN to a sink on the loopback;
// the animation: red for 50 ms, green for 30 ms, blue (at half brightness)
// for 10 ms.
class PlayVerbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        TProjectBuilder builder;
        for (int i = 0; i < 3; ++i)
            builder.Pixel(26 + 52 * i, 26, i);
        builder.Frame(5).Entry(0, 255, 0, 0, 255).Entry(1, 255, 0, 0, 255).Entry(2, 255, 0, 0, 255);
        builder.Frame(3).Entry(0, 0, 255, 0, 255).Entry(1, 0, 255, 0, 255).Entry(2, 0, 255, 0, 255);
        builder.Frame(1).Entry(0, 0, 0, 255, 128).Entry(1, 0, 0, 255, 128).Entry(2, 0, 0, 255, 128);
        WriteTestFile(Path("plain.lcwbp"), builder.Bytes());
        TTestHost host;
        TOpenResult opened = TProject::Open(host, Path("plain.lcwbp"));
        ASSERT_TRUE(opened.Ok());
        TOutputSettings output;
        output.Protocol = TOutputProtocol::Sacn;
        output.Destination = FSink.Destination();
        opened.Project->Controllers().SetOutput(0, output);
        ASSERT_EQ(opened.Project->Save(Path("show.lcwbp")), QString());
    }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    // Every packet that arrives until the sink stays quiet.
    std::vector<TSeen> Received()
    {
        std::vector<TSeen> seen;
        while (auto packet = FSink.Receive(300))
            seen.push_back(Seen(*packet));
        return seen;
    }

    QTemporaryDir FDir;
    TUdpSink FSink;
    TTestLog FLog;
};

bool Logged(const TTestLog& log, const QString& part)
{
    for (const auto& [kind, text] : log.Entries)
        if (kind == lkError && text.contains(part))
            return true;
    return false;
}

const QByteArray Red = Lamps({255, 0, 0, 255, 0, 0, 255, 0, 0});
const QByteArray Green = Lamps({0, 255, 0, 0, 255, 0, 0, 255, 0});
const QByteArray Blue = Lamps({0, 0, 128, 0, 0, 128, 0, 0, 128});
const QByteArray Black(9, '\0');

} // namespace

// Once through: every frame for its time, then black and the end of the
// stream, status 0; --from starts later.
TEST_F(PlayVerbTest, PlaysEveryFrameForItsTimeThenEndsBlack)
{
    struct TCase {
        QStringList Extra;
        std::vector<QByteArray> Frames;
        qint64 MinMs;
    };
    const TCase cases[] = {
        {{}, {Red, Green, Blue}, 50 + 30 + 10},
        {{"--from", "2"}, {Green, Blue}, 30 + 10},
    };
    for (const TCase& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const TRun run = RunToolCaptured(QStringList{"play", Path("show.lcwbp")} + c.Extra, FLog);
        const qint64 took = clock.elapsed();
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_GE(took, c.MinMs);
        EXPECT_LT(took, c.MinMs + 400);
        const std::vector<TSeen> seen = Received();
        ASSERT_EQ(seen.size(), c.Frames.size() + 1 + 3);
        for (size_t i = 0; i < c.Frames.size(); ++i) {
            EXPECT_TRUE(seen[i].Data && !seen[i].Terminated);
            EXPECT_EQ(seen[i].Slots, c.Frames[i]) << i;
        }
        EXPECT_EQ(seen[c.Frames.size()].Slots, Black);
        EXPECT_FALSE(seen[c.Frames.size()].Terminated);
        for (size_t i = c.Frames.size() + 1; i < seen.size(); ++i) {
            EXPECT_TRUE(seen[i].Terminated) << i;
            EXPECT_EQ(seen[i].Slots, Black) << i;
        }
    }
}

// Nothing to send to is an error before anything is sent; a bad value is
// named; a start beyond the animation is a usage error.
TEST_F(PlayVerbTest, RefusesProjectsWithoutOutputs)
{
    TRun run = RunToolCaptured({"play", Path("plain.lcwbp")}, FLog);
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Logged(FLog, QStringLiteral("No controller of the project has an output")));
    run = RunToolCaptured({"play", Path("show.lcwbp"), "--from", "4"}, FLog);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("the animation has 3 frames"), std::string::npos) << run.Err;
    EXPECT_FALSE(FSink.Receive(100));
}

// The real process, looping until Ctrl+C: the lamps go black, the stream
// ends, and the status tells the signal.
TEST_F(PlayVerbTest, InterruptEndsWithBlackLampsAndStatus130)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        QProcess tool;
        tool.start(QStringLiteral(CUEWRIGHT_TOOL), {"play", Path("show.lcwbp"), "--loop"});
        ASSERT_TRUE(tool.waitForStarted());
        // Twice round the animation, so that the loop is seen to go on.
        int reds = 0;
        QElapsedTimer clock;
        clock.start();
        while (reds < 2 && clock.elapsed() < 5000)
            if (auto packet = FSink.Receive(100))
                reds += Seen(*packet).Slots == Red;
        ASSERT_EQ(reds, 2);
        ::kill(pid_t(tool.processId()), signal);
        ASSERT_TRUE(tool.waitForFinished(5000));
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), 128 + signal);
        const std::vector<TSeen> seen = Received();
        ASSERT_GE(seen.size(), 4u);
        const size_t last = seen.size() - 1;
        EXPECT_EQ(seen[last - 3].Slots, Black);
        EXPECT_FALSE(seen[last - 3].Terminated);
        for (size_t i = last - 2; i <= last; ++i) {
            EXPECT_TRUE(seen[i].Terminated);
            EXPECT_EQ(seen[i].Slots, Black);
        }
    }
}

namespace {

// Lamps 0 to 2 lit by a script as the controller runs it.
QString WriteRunScript(const QString& path, const QByteArray& text)
{
    return WriteTestFile(path, text);
}

// Distinct pictures in the order they came (the keep-alive repeats one).
std::vector<QByteArray> Pictures(const std::vector<TSeen>& seen)
{
    std::vector<QByteArray> pictures;
    for (const TSeen& packet : seen)
        if (packet.Data && !packet.Terminated && (pictures.empty() || pictures.back() != packet.Slots))
            pictures.push_back(packet.Slots);
    return pictures;
}

} // namespace

// A script's run reaches the lamps at the controller's pace, 10 ms for each
// step of a wait, and ends black.
TEST_F(PlayVerbTest, RunStreamsTheScriptAtTheControllersPace)
{
    const QString script = WriteRunScript(Path("s.sc"), "PC=FF0000 PB=FF PM=00 PM=01 PM=02 WT=05\n"
                                                        "PC=00FF00 PM=00 PM=01 PM=02 WT=05\n\n");
    QElapsedTimer clock;
    clock.start();
    const TRun run = RunToolCaptured({"run", script, "--project", Path("show.lcwbp"), "--output"}, FLog);
    const qint64 took = clock.elapsed();
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The first tick and the two waits of six steps each.
    EXPECT_GE(took, 130);
    EXPECT_LT(took, 130 + 400);
    EXPECT_NE(run.Out.find(R"({"end":"script")"), std::string::npos) << run.Out;
    const std::vector<TSeen> seen = Received();
    EXPECT_EQ(Pictures(seen), (std::vector<QByteArray>{Black, Red, Green, Black}));
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(seen.back().Terminated);

    const TRun plain = RunToolCaptured({"run", script, "--project", Path("plain.lcwbp"), "--output"}, FLog);
    EXPECT_EQ(plain.Status, 1);
    EXPECT_TRUE(Logged(FLog, QStringLiteral("No controller of the project has an output")));
    const TRun pixels = RunToolCaptured({"run", script, "--pixels", "3", "--output"}, FLog);
    EXPECT_EQ(pixels.Status, 2);
}

// Ctrl+C in a long wait: black lamps, ended stream, status 130.
TEST_F(PlayVerbTest, RunInterruptedEndsBlack)
{
    const QString script = WriteRunScript(Path("long.sc"), "PC=FF0000 PB=FF PM=00 PM=01 PM=02 WT=FF\n\n");
    QProcess tool;
    tool.start(QStringLiteral(CUEWRIGHT_TOOL), {"run", script, "--project", Path("show.lcwbp"), "--output"});
    ASSERT_TRUE(tool.waitForStarted());
    bool red = false;
    QElapsedTimer clock;
    clock.start();
    while (!red && clock.elapsed() < 5000)
        if (auto packet = FSink.Receive(100))
            red = Seen(*packet).Slots == Red;
    ASSERT_TRUE(red);
    ::kill(pid_t(tool.processId()), SIGINT);
    ASSERT_TRUE(tool.waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 2000) << "the wait ran to its end";
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 130);
    EXPECT_TRUE(tool.readAllStandardOutput().contains(R"({"end":"signal")"));
    const std::vector<TSeen> seen = Received();
    EXPECT_EQ(Pictures(seen), std::vector<QByteArray>{Black});
    ASSERT_GE(seen.size(), 4u);
    EXPECT_TRUE(seen.back().Terminated);
}
