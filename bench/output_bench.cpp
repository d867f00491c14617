// Live output of a large installation: 20,000 lamps on 118 sACN universes of
// 170 lamps, 40 pictures a second, to a sink on the loopback.
//
//   OutputPicture       Show of a new picture until its last packet (the
//                       Sync) arrived: the sender's build and send time.
//   OutputJitter/60     a minute at 40 pictures/s: when each picture's last
//                       packet arrived against its due time on the ideal
//                       25 ms grid, and the share of one core the sending
//                       process used. OutputJitter/5 is the quick check
//                       (--benchmark_filter=OutputJitter/5).
//
// The sink runs in a process of its own, so that its receiving is not
// counted in the sender's share.

#include "targetreporter.h"

#include "live/packets.h"
#include "live/sender.h"

#include <QCoreApplication>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int Lamps = 20000;
constexpr int LampsPerUniverse = 170;
constexpr int Universes = (Lamps + LampsPerUniverse - 1) / LampsPerUniverse; // 118
constexpr auto Period = 25ms;

// The E1.31 root layer's vector of a synchronisation packet.
bool IsSync(const char* packet, ssize_t size)
{
    return size >= 22 && quint8(packet[21]) == 8 && packet[18] == 0 && packet[19] == 0 && packet[20] == 0;
}

// A receiving process on 127.0.0.1: it notes when each Sync arrived (the
// last packet of a picture) and hands the times back through a pipe when
// the sender's end closes the socket's stream of pictures.
class TSink {
public:
    TSink()
    {
        FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        const int buffer = 8 << 20;
        ::setsockopt(FSocket, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        int times[2];
        int control[2];
        int seen[2];
        // Nobody reads the running count during the timed run: its writes
        // must never hold the sink up.
        if (::pipe(times) != 0 || ::pipe(control) != 0 || ::pipe2(seen, O_NONBLOCK) != 0)
            std::abort();
        FChild = ::fork();
        if (FChild == 0) {
            ::close(times[0]);
            ::close(control[1]);
            ::close(seen[0]);
            Receive(times[1], control[0], seen[1]);
            ::_exit(0);
        }
        ::close(times[1]);
        ::close(control[0]);
        ::close(seen[1]);
        FTimes = times[0];
        FControl = control[1];
        FSeenPipe = seen[0];
        ::fcntl(FSeenPipe, F_SETFL, 0);
        ::close(FSocket);
    }
    ~TSink()
    {
        ::close(FControl);
        ::close(FTimes);
        ::close(FSeenPipe);
        ::waitpid(FChild, nullptr, 0);
    }

    QString Destination() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

    // The arrival times of the Syncs so far; the sink starts a new list.
    std::vector<TClock::time_point> Take()
    {
        const char ask = 1;
        if (::write(FControl, &ask, 1) != 1)
            return {};
        quint64 count = 0;
        ReadAll(FTimes, &count, sizeof count);
        std::vector<TClock::rep> ticks(count);
        ReadAll(FTimes, ticks.data(), count * sizeof(TClock::rep));
        std::vector<TClock::time_point> result;
        for (const TClock::rep tick : ticks)
            result.emplace_back(TClock::duration(tick));
        return result;
    }

    // Waits until n Syncs arrived in all.
    void WaitForSyncs(quint64 n)
    {
        while (FSeen < n) {
            quint64 seen = 0;
            ReadAll(FSeenPipe, &seen, sizeof seen);
            FSeen = std::max(FSeen, seen);
        }
    }

private:
    static void ReadAll(int pipe, void* data, size_t size)
    {
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t got = ::read(pipe, bytes, size);
            if (got <= 0)
                std::abort();
            bytes += got;
            size -= size_t(got);
        }
    }

    // The child: every Sync's time, and its running count after each one,
    // so that the parent can wait for a picture to arrive.
    void Receive(int out, int control, int seenOut)
    {
        quint64 total = 0;
        std::vector<TClock::rep> arrived;
        arrived.reserve(1 << 16);
        char packet[2048];
        for (;;) {
            pollfd entries[2] = {{FSocket, POLLIN, 0}, {control, POLLIN, 0}};
            if (::poll(entries, 2, -1) < 0)
                continue;
            if (entries[0].revents & POLLIN) {
                const ssize_t size = ::recv(FSocket, packet, sizeof packet, 0);
                if (IsSync(packet, size)) {
                    arrived.push_back(TClock::now().time_since_epoch().count());
                    ++total;
                    [[maybe_unused]] const ssize_t written = ::write(seenOut, &total, sizeof total);
                }
            }
            if (entries[1].revents & (POLLIN | POLLHUP)) {
                char ask = 0;
                if (::read(control, &ask, 1) != 1)
                    return;
                const quint64 count = arrived.size();
                if (::write(out, &count, sizeof count) != sizeof count
                    || ::write(out, arrived.data(), count * sizeof(TClock::rep)) != ssize_t(count * sizeof(TClock::rep)))
                    return;
                arrived.clear();
            }
        }
    }

    int FSocket = -1;
    quint16 FPort = 0;
    pid_t FChild = -1;
    int FTimes = -1;
    int FControl = -1;
    int FSeenPipe = -1;
    quint64 FSeen = 0;
};

std::vector<TLampSender::TTarget> Targets(const QString& destination)
{
    std::vector<TLampSender::TTarget> targets;
    for (int u = 0; u < Universes; ++u) {
        TOutputSettings output;
        output.Protocol = TOutputProtocol::Sacn;
        output.Destination = destination;
        output.FirstUniverse = 1 + u;
        targets.push_back({QStringLiteral("Controller %1").arg(u + 1), output,
                           std::min(LampsPerUniverse, Lamps - u * LampsPerUniverse)});
    }
    return targets;
}

// Picture n of a moving rainbow: every lamp changes from one to the next.
TShowPicture Picture(int n, const std::vector<TLampSender::TTarget>& targets)
{
    TShowPicture picture;
    int lamp = 0;
    for (const TLampSender::TTarget& target : targets) {
        TControllerPicture lamps(size_t(target.Lamps));
        for (TLampRgb& rgb : lamps) {
            rgb = TLampRgb{quint8(lamp + n), quint8(lamp * 3 + n), quint8(255 - n)};
            ++lamp;
        }
        picture.push_back(std::move(lamps));
    }
    return picture;
}

double ProcessorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BenchOutputPicture(benchmark::State& state)
{
    TSink sink;
    const std::vector<TLampSender::TTarget> targets = Targets(sink.Destination());
    std::vector<TShowPicture> pictures;
    for (int n = 0; n < 16; ++n)
        pictures.push_back(Picture(n, targets));
    TLampSender sender(QUuid::createUuid());
    sender.SetTargets(targets);
    quint64 syncs = 0;
    int n = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        sender.Show(pictures[size_t(n++ % 16)]);
        sink.WaitForSyncs(++syncs);
        total += std::chrono::duration<double, std::milli>(TClock::now() - start).count();
    }
    state.counters["ms_per_picture"] = total / double(state.iterations());
    sender.Stop();
}

// The packets of one picture without sending them: what of the time above
// is the building.
void BenchOutputBuild(benchmark::State& state)
{
    const std::vector<TLampSender::TTarget> targets = Targets(QStringLiteral("127.0.0.1"));
    const TShowPicture picture = Picture(1, targets);
    const QUuid cid = QUuid::createUuid();
    const QString name = QStringLiteral("Cuewright");
    quint8 sequence = 0;
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (size_t c = 0; c < targets.size(); ++c)
            for (const TUniverseSlots& universe : SlotsOf(targets[c].Output, picture[c]))
                bytes += Sacn::Data(cid, name, 100, 63999, sequence, false, universe.Universe,
                                    reinterpret_cast<const quint8*>(universe.Slots.constData()),
                                    int(universe.Slots.size()))
                             .size();
        ++sequence;
        benchmark::DoNotOptimize(bytes);
    }
}

void BenchOutputJitter(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const int count = seconds * 1000 / int(Period.count());
    TSink sink;
    const std::vector<TLampSender::TTarget> targets = Targets(sink.Destination());
    std::vector<TShowPicture> pictures;
    for (int n = 0; n < 64; ++n)
        pictures.push_back(Picture(n, targets));
    for (auto _ : state) {
        TLampSender sender(QUuid::createUuid());
        sender.SetTargets(targets);
        // One picture first, so that the sockets are made before the clock runs.
        sender.Show(Picture(255, targets));
        std::this_thread::sleep_for(200ms);
        sink.Take();
        std::vector<TClock::time_point> due;
        due.reserve(size_t(count));
        const double cpuBefore = ProcessorSeconds();
        const auto start = TClock::now() + Period;
        for (int n = 0; n < count; ++n) {
            const auto at = start + n * Period;
            std::this_thread::sleep_until(at);
            due.push_back(at);
            sender.Show(pictures[size_t(n % 64)]);
        }
        std::this_thread::sleep_until(start + count * Period);
        const double wall = std::chrono::duration<double>(TClock::now() - start + Period).count();
        const double cpu = ProcessorSeconds() - cpuBefore;
        std::this_thread::sleep_for(100ms);
        const std::vector<TClock::time_point> arrived = sink.Take();
        sender.Stop();
        if (arrived.size() < due.size()) {
            state.SkipWithError("pictures lost on the way");
            return;
        }
        std::vector<double> late;
        for (size_t i = 0; i < due.size(); ++i)
            late.push_back(std::abs(std::chrono::duration<double, std::milli>(arrived[i] - due[i]).count()));
        std::sort(late.begin(), late.end());
        state.counters["median_ms"] = late[late.size() / 2];
        state.counters["worst_ms"] = late.back();
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["pictures"] = double(due.size());
    }
}

} // namespace

BENCHMARK(BenchOutputPicture)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BenchOutputBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BenchOutputJitter)->Arg(60)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv,
                         {
                             {"BenchOutputPicture ms_per_picture", 2, "build and send one picture of 118 universes", "ms"},
                             {"BenchOutputJitter/60 median_ms", 2, "median send-time error over 60 s", "ms"},
                             {"BenchOutputJitter/60 worst_ms", 5, "worst send-time error over 60 s", "ms"},
                             {"BenchOutputJitter/60 cpu_percent", 10, "processor share at 40 pictures/s", "%"},
                             {"BenchOutputJitter/5 median_ms", 2, "median send-time error over 5 s", "ms"},
                             {"BenchOutputJitter/5 worst_ms", 5, "worst send-time error over 5 s", "ms"},
                             {"BenchOutputJitter/5 cpu_percent", 10, "processor share over 5 s", "%"},
                         });
}
