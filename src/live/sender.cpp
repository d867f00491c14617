/*
 * Sends pictures of lamps to controllers over sACN, Art-Net and DDP from one background thread.
 * The public methods only leave the newest targets or picture under a lock and wake that thread,
 * which swaps them out, opens sockets, resolves host names and sends without holding the lock. A
 * picture goes out when it differs from the last one, and is repeated when nothing was sent for
 * the keep-alive period. Stopping sends black, ends the sACN streams and joins the thread; a later
 * call starts it again with the same targets. Failures, recoveries and statistics return to the
 * owner as queued signals.
 */
#include "sender.h"

#include "live/packets.h"

#include <QMetaObject>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QString SourceName = QStringLiteral("Cuewright");
// Receivers drop a source after 2.5 s of silence; once a second leaves room
// for a lost packet or two.
constexpr auto DefaultKeepAlive = 1000ms;
// This also bounds the sleep in Run: the thread wakes about once a second even when no picture was
// ever shown.
constexpr auto StatisticsPeriod = 1000ms;
// A controller that failed counts as working again only after this long
// without an error: a refusing receiver's error comes back on every other
// send, which would otherwise flap between the two.
constexpr auto RecoveryQuiet = 3000ms;
// Receivers see the end of a stream from three packets, one may be lost.
constexpr int TerminatePackets = 3;

// None has no port and gives 0; Prepare returns before it would ask for that one.
quint16 DefaultPort(TOutputProtocol protocol)
{
    switch (protocol) {
    case TOutputProtocol::Sacn:
        return Sacn::Port;
    case TOutputProtocol::ArtNet:
        return ArtNet::Port;
    case TOutputProtocol::Ddp:
        return Ddp::Port;
    case TOutputProtocol::None:
        break;
    }
    return 0;
}

// "host" or "host:port"; a port that is no number leaves the text as a host,
// which then fails to resolve with the whole text in the message.
void SplitDestination(const QString& destination, TOutputProtocol protocol, QString& host, quint16& port)
{
    host = destination.trimmed();
    port = DefaultPort(protocol);
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || host.indexOf(QLatin1Char(':')) != colon)
        return;
    bool ok = false;
    const uint number = host.mid(colon + 1).toUInt(&ok);
    // Zero and anything above 65535 count as no port, so the cast below cannot cut a number short.
    // "node:70000" stays whole and is looked up as a host name.
    if (!ok || number == 0 || number > 65535)
        return;
    port = quint16(number);
    host.truncate(colon);
}

// Gives the part of a failure message that follows the controller's name. Errors without wording
// of their own take the system's text, which comes in the local encoding.
QString ErrorText(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return QStringLiteral("the receiver refused the packets");
    case ENETUNREACH:
        return QStringLiteral("the network is unreachable");
    case EHOSTUNREACH:
        return QStringLiteral("the host is unreachable");
    case ENETDOWN:
        return QStringLiteral("the network is down");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The outcome of one host name's lookup. The lookup runs on a thread of its
// own, since getaddrinfo cannot be interrupted and Stop must not wait for
// it; the thread only keeps this shared state alive.
struct TLookup {
    // Guards the three fields below. The lookup thread sets Done last and under this lock, so
    // whoever sees it true also sees the address or the error.
    std::mutex Lock;
    bool Done = false;
    std::optional<sockaddr_in> Address;
    QString Error;
};

} // namespace

// Splits its state in two: what callers and the thread share is touched under FLock, while the
// controllers, their sockets and the sync state belong to the thread alone and need no lock. Code
// called from other threads must not reach into FControllers.
class TLampSender::TWorker {
public:
    explicit TWorker(TLampSender& owner, const QUuid& cid) : FOwner(owner), FCid(cid) {}
    ~TWorker() { Finish(); }

    // Replaces the whole list. The universe count is worked out here, on the caller's side, so
    // Universes answers at once and does not wait for the thread to take the targets. DDP has no
    // universes and adds nothing; a negative lamp count is taken as zero.
    void SetTargets(std::vector<TTarget> targets)
    {
        std::lock_guard guard(FLock);
        FUniverses = 0;
        // Counted as the pictures will be cut, so the figure is what goes out.
        for (const TTarget& target : targets)
            if (target.Output.Protocol == TOutputProtocol::Sacn || target.Output.Protocol == TOutputProtocol::ArtNet)
                FUniverses += int(SlotsOf(target.Output, TControllerPicture(size_t(std::max(target.Lamps, 0)))).size());
        // Two copies on purpose: FNewTargets is emptied when the thread takes it, FTargets stays
        // so that StartLocked can hand the list out again after a stop.
        FTargets = targets;
        FNewTargets = std::move(targets);
        StartLocked();
        FWake.notify_one();
    }

    void Show(TShowPicture picture)
    {
        std::lock_guard guard(FLock);
        // Latest wins: a picture still waiting here is simply replaced.
        FNewPicture = std::move(picture);
        StartLocked();
        FWake.notify_one();
    }

    void SetKeepAlive(std::chrono::milliseconds period)
    {
        std::lock_guard guard(FLock);
        FKeepAlive = period;
        FWake.notify_one();
    }

    int Universes() const
    {
        std::lock_guard guard(FLock);
        return FUniverses;
    }

    // Black, the end of the sACN streams, and the thread gone.
    void Finish()
    {
        {
            std::lock_guard guard(FLock);
            // Not joinable means never started or already stopped, so a second call does nothing.
            if (!FThread.joinable())
                return;
            FStopping = true;
            FWake.notify_one();
        }
        // Joined without the lock, since Run needs FLock to see FStopping and once more for
        // Universes; holding it here would block both threads for good.
        FThread.join();
        std::lock_guard guard(FLock);
        // Cleared only after the join; otherwise the thread could miss the request, and a thread
        // started later would end at once if it stayed set.
        FStopping = false;
    }

private:
    // One target with its connection state. It is ready to send when Resolved is true and Socket
    // is not negative; SendPicture skips it otherwise. The descriptor is not closed by a
    // destructor, so whoever drops a controller has to close it.
    struct TController {
        TTarget Target;
        QString Host;
        quint16 Port = 0;
        // Unicast: one connected socket, so a refusal shows on the next send.
        int Socket = -1;
        bool Multicast = false;
        std::shared_ptr<TLookup> Lookup;
        bool Resolved = false;
        bool Failed = false;
        TClock::time_point LastError{};
        // Per universe (DDP: one per controller at key 0).
        std::map<quint16, quint8> Sequence;
    };

    // The caller holds FLock. The new thread's first wait takes the same lock, so it cannot look
    // at the targets or the picture before the caller has finished storing them.
    void StartLocked()
    {
        if (FThread.joinable())
            return;
        // A stopped sender starts again with the controllers it had.
        if (!FNewTargets)
            FNewTargets = FTargets;
        FThread = std::thread([this] { Run(); });
    }

    // The thread's loop: sleep until something is handed over or due, take it, then send. Targets
    // are taken before the picture goes out, so a picture set together with new targets already
    // reaches the new controllers.
    void Run()
    {
        TShowPicture last;
        bool haveLast = false;
        TClock::time_point lastSent{};
        TClock::time_point statisticsAt = TClock::now();
        int sentSinceStatistics = 0;
        for (;;) {
            std::optional<std::vector<TTarget>> targets;
            std::optional<TShowPicture> picture;
            bool stopping = false;
            std::chrono::milliseconds keepAlive;
            {
                std::unique_lock lock(FLock);
                // The earliest of three times ends the sleep. With statistics last sent at 0 s,
                // the last picture at 0.4 s and a keep-alive of 500 ms, the thread wakes at 0.9 s
                // for the repeat, then at 1.0 s for the statistics. While a name is being looked
                // up it polls every 10 ms, since the lookup thread does not signal FWake.
                auto due = statisticsAt + StatisticsPeriod;
                if (haveLast)
                    due = std::min(due, lastSent + FKeepAlive);
                if (Resolving())
                    due = std::min(due, TClock::now() + 10ms);
                FWake.wait_until(lock, due, [this] { return FStopping || FNewTargets || FNewPicture; });
                stopping = FStopping;
                // Swapping with the empty locals also clears the shared slots, so the wait
                // condition is false again on the next turn.
                targets.swap(FNewTargets);
                picture.swap(FNewPicture);
                keepAlive = FKeepAlive;
            }
            if (targets)
                TakeTargets(std::move(*targets));
            // A controller whose name was just found sees the picture now,
            // not with the next keep-alive.
            const bool found = CheckLookups();
            // A picture taken in this same turn is dropped, since black follows anyway. New
            // targets were already taken above, so they get the black too.
            if (stopping)
                break;
            const auto now = TClock::now();
            // An unchanged picture does not count as new: it falls to the branch below and goes
            // out only when a repeat is due.
            if (picture && (!haveLast || *picture != last)) {
                last = std::move(*picture);
                haveLast = true;
                SendPicture(last, false);
                lastSent = now;
                // Only changed pictures are counted, not the repeats, so a still picture reports a
                // rate of 0.
                ++sentSinceStatistics;
            } else if (haveLast && (found || now - lastSent >= keepAlive)) {
                SendPicture(last, false);
                lastSent = now;
            }
            if (now - statisticsAt >= StatisticsPeriod) {
                // Divided by the time really passed, as the thread may wake late: 40 pictures in
                // 1.25 s are 32 a second.
                const double seconds = std::chrono::duration<double>(now - statisticsAt).count();
                const double rate = seconds > 0 ? sentSinceStatistics / seconds : 0;
                const int universes = Universes();
                statisticsAt = now;
                sentSinceStatistics = 0;
                if (haveLast)
                    QMetaObject::invokeMethod(&FOwner, [owner = &FOwner, rate, universes] {
                        emit owner->Statistics(rate, universes);
                    }, Qt::QueuedConnection);
            }
        }
        SendEnd();
        CloseAll();
    }

    bool Resolving() const
    {
        for (const TController& controller : FControllers)
            if (controller.Lookup)
                return true;
        return false;
    }

    void CloseAll()
    {
        for (TController& controller : FControllers)
            if (controller.Socket >= 0)
                ::close(controller.Socket);
        FControllers.clear();
    }

    void TakeTargets(std::vector<TTarget> targets)
    {
        // The streams of controllers that change keep their sequence numbers
        // only when nothing about them changed.
        std::vector<TController> old = std::move(FControllers);
        FControllers.clear();
        for (size_t i = 0; i < targets.size(); ++i) {
            // Matched by place and output settings. A changed name or lamp count keeps the socket,
            // the sequence numbers and the failure state; a target that moves to another place is
            // set up anew unless that place had equal settings.
            if (i < old.size() && old[i].Target.Output == targets[i].Output) {
                old[i].Target = targets[i];
                FControllers.push_back(std::move(old[i]));
                // Moving copies the plain descriptor and leaves it in the old entry too. Without
                // this the loop below would close the socket that the kept controller goes on
                // using.
                old[i].Socket = -1;
                continue;
            }
            TController controller;
            controller.Target = targets[i];
            Prepare(controller, int(i));
            FControllers.push_back(std::move(controller));
        }
        for (TController& controller : old)
            if (controller.Socket >= 0)
                ::close(controller.Socket);
        // Chosen again each time, even when all controllers were kept, because a new lamp count
        // can change which universes carry data.
        ChooseSyncUniverse();
    }

    // The sync universe is one no data uses: the last sACN allows, or the
    // next one down that is free.
    void ChooseSyncUniverse()
    {
        std::set<int> used;
        for (const TController& controller : FControllers) {
            const TOutputSettings& output = controller.Target.Output;
            if (output.Protocol != TOutputProtocol::Sacn)
                continue;
            for (const TUniverseSlots& universe :
                 SlotsOf(output, TControllerPicture(size_t(std::max(controller.Target.Lamps, 0)))))
                used.insert(universe.Universe);
        }
        FSyncUniverse = TOutputSettings::MaxSacnUniverse;
        // If data uses the last universe and the one below it, the sync gets the last minus two.
        // The search stops at 1, the lowest universe of sACN.
        while (FSyncUniverse > 1 && used.count(FSyncUniverse))
            --FSyncUniverse;
    }

    // Sets up a new controller by one of three ways: multicast for sACN without a host, a direct
    // connect for a numeric IPv4 address, or a lookup that CheckLookups finishes later. The index
    // is the controller's place in the list, which the owner's signals carry.
    void Prepare(TController& controller, int index)
    {
        const TOutputSettings& output = controller.Target.Output;
        if (output.Protocol == TOutputProtocol::None)
            return;
        SplitDestination(output.Destination, output.Protocol, controller.Host, controller.Port);
        if (controller.Host.isEmpty()) {
            if (output.Protocol == TOutputProtocol::Sacn) {
                controller.Multicast = true;
                controller.Resolved = true;
                // Left unconnected, as each universe has its own multicast group and Send names
                // the address for every packet.
                controller.Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            } else {
                Fail(controller, index, QStringLiteral("%1: no destination").arg(controller.Target.Name));
            }
            return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(controller.Port);
        const QByteArray host = controller.Host.toUtf8();
        if (::inet_pton(AF_INET, host.constData(), &address.sin_addr) == 1) {
            Connect(controller, index, address);
            return;
        }
        auto lookup = std::make_shared<TLookup>();
        controller.Lookup = lookup;
        // Captures copies and the shared lookup, but not this worker, so the detached thread may
        // outlive it. After a stop or a change of targets the result is written to the shared
        // state and dropped with it.
        std::thread([lookup, host, port = controller.Port] {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_DGRAM;
            addrinfo* found = nullptr;
            const int status = ::getaddrinfo(host.constData(), nullptr, &hints, &found);
            std::lock_guard guard(lookup->Lock);
            if (status == 0 && found) {
                sockaddr_in resolved{};
                // The hints ask for AF_INET only, so the first result holds a sockaddr_in. Further
                // addresses of the name are not tried. No service was passed to getaddrinfo, hence
                // the port is filled in here.
                std::memcpy(&resolved, found->ai_addr, sizeof resolved);
                resolved.sin_port = htons(port);
                lookup->Address = resolved;
            } else {
                lookup->Error = QString::fromLocal8Bit(::gai_strerror(status));
            }
            if (found)
                ::freeaddrinfo(found);
            lookup->Done = true;
        }).detach();
    }

    // True when a name was found.
    bool CheckLookups()
    {
        bool found = false;
        for (size_t i = 0; i < FControllers.size(); ++i) {
            TController& controller = FControllers[i];
            if (!controller.Lookup)
                continue;
            std::optional<sockaddr_in> address;
            QString error;
            {
                std::lock_guard guard(controller.Lookup->Lock);
                if (!controller.Lookup->Done)
                    continue;
                address = controller.Lookup->Address;
                error = controller.Lookup->Error;
            }
            // The guard's block has ended by now, and must have: this can release the last
            // reference, and a mutex may not be destroyed while it is locked.
            controller.Lookup.reset();
            if (address) {
                Connect(controller, int(i), *address);
                found = true;
            } else {
                Fail(controller, int(i),
                     QStringLiteral("%1: host \"%2\" not found (%3)").arg(controller.Target.Name, controller.Host, error));
            }
        }
        return found;
    }

    void Connect(TController& controller, int index, const sockaddr_in& address)
    {
        controller.Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (controller.Socket < 0) {
            Fail(controller, index, QStringLiteral("%1: %2").arg(controller.Target.Name, ErrorText(errno)));
            return;
        }
        // A broadcast address is a valid destination for Art-Net nodes.
        const int yes = 1;
        ::setsockopt(controller.Socket, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
        // For UDP this only fixes the peer and sends nothing. It is what lets the system hand ICMP
        // errors back on this socket.
        if (::connect(controller.Socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            Fail(controller, index, QStringLiteral("%1: %2").arg(controller.Target.Name, ErrorText(errno)));
            return;
        }
        // Set last, so a controller whose connect failed is skipped by SendPicture; its socket
        // stays open until TakeTargets or CloseAll closes it.
        controller.Resolved = true;
    }

    void Fail(TController& controller, int index, const QString& message)
    {
        // Renewed on every error, even when no signal follows, so that the quiet time in Succeeded
        // counts from the latest error. The signal goes out only on the change from working to
        // failed.
        controller.LastError = TClock::now();
        if (controller.Failed)
            return;
        controller.Failed = true;
        QMetaObject::invokeMethod(&FOwner, [owner = &FOwner, index, message] {
            emit owner->ControllerFailed(index, message);
        }, Qt::QueuedConnection);
    }

    void Succeeded(TController& controller, int index)
    {
        // With an error at 10 s and good sends each second, those at 11 s and 12 s stay silent and
        // the first one 3 s or more after the error reports the recovery.
        if (!controller.Failed || TClock::now() - controller.LastError < RecoveryQuiet)
            return;
        controller.Failed = false;
        QMetaObject::invokeMethod(&FOwner, [owner = &FOwner, index] {
            emit owner->ControllerRecovered(index);
        }, Qt::QueuedConnection);
    }

    // False after an error, which is reported.
    bool Send(TController& controller, int index, const QByteArray& packet, quint16 multicastUniverse)
    {
        ssize_t sent = 0;
        if (controller.Multicast) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(controller.Port);
            address.sin_addr.s_addr = htonl(Sacn::MulticastGroup(multicastUniverse));
            sent = ::sendto(controller.Socket, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } else {
            sent = ::send(controller.Socket, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL);
            // A refusal belongs to an earlier packet: the host said so by
            // ICMP, and this send only carried the news back. The packet
            // itself did not go, so it goes again; else a receiver that is
            // only now coming up, or a capture on a host nobody listens on,
            // would miss every other picture.
            if (sent < 0 && errno == ECONNREFUSED) {
                // Kept before the second send, which can overwrite errno. Fail is called even when
                // that send works: it renews LastError, so the Succeeded that follows for this
                // picture does not report a recovery.
                const int refused = errno;
                sent = ::send(controller.Socket, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL);
                Fail(controller, index, QStringLiteral("%1: %2").arg(controller.Target.Name, ErrorText(refused)));
                if (sent >= 0)
                    return true;
            }
        }
        if (sent >= 0)
            return true;
        Fail(controller, index, QStringLiteral("%1: %2").arg(controller.Target.Name, ErrorText(errno)));
        return false;
    }

    // Counts first..last and round again; a stream starts at first.
    static quint8 NextSequence(TController& controller, quint16 key, quint8 first, quint8 last)
    {
        // A new key is stored as last, so the first step wraps to first. For DDP, with 1 and 15,
        // the numbers run 1, 2, up to 15 and then 1 again. Zero is left out for Art-Net and DDP,
        // where it means that sequence numbers are not in use.
        quint8& sequence = controller.Sequence.try_emplace(key, last).first->second;
        sequence = sequence >= last ? first : quint8(sequence + 1);
        return sequence;
    }

    // Every universe of the picture, then one sync where it spans several.
    void SendPicture(const TShowPicture& picture, bool terminated)
    {
        int sacnUniverses = 0;
        int artNetUniverses = 0;
        std::vector<std::vector<TUniverseSlots>> parts(FControllers.size());
        // Cuts everything before anything is sent: each sACN data packet names the sync universe,
        // so the number of universes over all controllers must be known before the first packet.
        for (size_t i = 0; i < FControllers.size(); ++i) {
            const TController& controller = FControllers[i];
            if (!controller.Resolved || controller.Socket < 0)
                continue;
            TControllerPicture lamps = i < picture.size() ? picture[i] : TControllerPicture();
            // Fits the picture to the target: missing lamps are filled with default ones and
            // surplus lamps are cut off, so a picture made for an older list of targets can still
            // be sent.
            lamps.resize(size_t(std::max(controller.Target.Lamps, 0)));
            parts[i] = SlotsOf(controller.Target.Output, lamps);
            if (controller.Target.Output.Protocol == TOutputProtocol::Sacn)
                sacnUniverses += int(parts[i].size());
            else if (controller.Target.Output.Protocol == TOutputProtocol::ArtNet)
                artNetUniverses += int(parts[i].size());
        }
        // The count spans all sACN controllers, so two with one universe each are synced as well.
        // A sync universe of 0 in the data tells receivers not to wait for a sync, which fits the
        // end of a stream, where none is sent.
        const bool sacnSync = sacnUniverses > 1 && !terminated;
        const quint16 syncUniverse = sacnSync ? quint16(FSyncUniverse) : 0;
        std::vector<char> sent(FControllers.size(), 0);
        for (size_t i = 0; i < FControllers.size(); ++i) {
            TController& controller = FControllers[i];
            const TOutputSettings& output = controller.Target.Output;
            // Only sACN has a way to tell that a stream ended.
            if (parts[i].empty() || (terminated && output.Protocol != TOutputProtocol::Sacn))
                continue;
            const int index = int(i);
            bool ok = true;
            // The first error ends this controller's share of the picture. It then gets no sync of
            // its own and no Succeeded, while the other controllers go on.
            for (size_t k = 0; k < parts[i].size() && ok; ++k) {
                const TUniverseSlots& universe = parts[i][k];
                const auto* data = reinterpret_cast<const quint8*>(universe.Slots.constData());
                switch (output.Protocol) {
                case TOutputProtocol::Sacn:
                    ok = Send(controller, index,
                              Sacn::Data(FCid, SourceName, quint8(output.Priority), syncUniverse,
                                         NextSequence(controller, universe.Universe, 0, 255), terminated,
                                         universe.Universe, data, int(universe.Slots.size())),
                              universe.Universe);
                    break;
                case TOutputProtocol::ArtNet:
                    ok = Send(controller, index,
                              ArtNet::Dmx(NextSequence(controller, universe.Universe, 1, 255), 0, universe.Universe,
                                          data, int(universe.Slots.size())),
                              0);
                    break;
                case TOutputProtocol::Ddp:
                    // The flag is true for the last piece only, with three pieces at k = 2. DDP
                    // shows the data on that push, which is why it needs no sync below.
                    ok = Send(controller, index,
                              Ddp::Data(NextSequence(controller, 0, 1, 15), k + 1 == parts[i].size(), universe.Offset,
                                        data, int(universe.Slots.size())),
                              0);
                    break;
                case TOutputProtocol::None:
                    break;
                }
            }
            sent[i] = ok;
        }
        // The syncs go after all the data, once to each receiver, so that
        // every universe of the picture lights at once.
        std::set<QString> synced;
        for (size_t i = 0; i < FControllers.size(); ++i) {
            TController& controller = FControllers[i];
            const TOutputProtocol protocol = controller.Target.Output.Protocol;
            bool ok = sent[i];
            if (ok) {
                // Names a receiver by protocol, host text and port. Multicast controllers share an
                // empty host, so one sync to the group of the sync universe serves them all; two
                // controllers at the same host and port also get one between them.
                const QString key = QStringLiteral("%1 %2:%3")
                                        .arg(int(protocol))
                                        .arg(controller.Multicast ? QString() : controller.Host)
                                        .arg(controller.Port);
                if (protocol == TOutputProtocol::Sacn && sacnSync && synced.insert(key).second)
                    ok = Send(controller, int(i), Sacn::Sync(FCid, NextSyncSequence(), syncUniverse), syncUniverse);
                else if (protocol == TOutputProtocol::ArtNet && artNetUniverses > 1 && !terminated
                         && synced.insert(key).second)
                    ok = Send(controller, int(i), ArtNet::Sync(), 0);
            }
            if (ok)
                Succeeded(controller, int(i));
        }
    }

    quint8 NextSyncSequence() { return FSyncSequence++; }

    // The plain black picture comes first because the terminated ones skip Art-Net and DDP, which
    // would otherwise keep their last lamps lit. It is sent even if no picture was ever shown.
    void SendEnd()
    {
        TShowPicture black;
        for (const TController& controller : FControllers)
            black.emplace_back(size_t(std::max(controller.Target.Lamps, 0)));
        SendPicture(black, false);
        for (int i = 0; i < TerminatePackets; ++i)
            SendPicture(black, true);
    }

    TLampSender& FOwner;
    const QUuid FCid;

    // Guards the fields from here down to FThread. Joining the thread is the one step done without
    // it. Mutable so that Universes can stay const.
    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::vector<TTarget> FTargets;
    std::optional<std::vector<TTarget>> FNewTargets;
    std::optional<TShowPicture> FNewPicture;
    bool FStopping = false;
    int FUniverses = 0;
    std::chrono::milliseconds FKeepAlive = DefaultKeepAlive;
    std::thread FThread;

    // The thread's own.
    std::vector<TController> FControllers;
    int FSyncUniverse = TOutputSettings::MaxSacnUniverse;
    quint8 FSyncSequence = 0;
};

TLampSender::TLampSender(const QUuid& cid, QObject* parent)
    : QObject(parent), FWorker(std::make_unique<TWorker>(*this, cid))
{
}

// The thread holds a reference to this object, so it has to end while the object is still whole.
TLampSender::~TLampSender()
{
    Stop();
}

void TLampSender::SetTargets(std::vector<TTarget> targets)
{
    FWorker->SetTargets(std::move(targets));
}

void TLampSender::Show(TShowPicture picture)
{
    FWorker->Show(std::move(picture));
}

// Blocks until the black and the closing packets are sent, but not for a running name lookup.
// SetTargets or Show may be called afterwards and start the sending again.
void TLampSender::Stop()
{
    FWorker->Finish();
}

int TLampSender::Universes() const
{
    return FWorker->Universes();
}

void TLampSender::SetKeepAlive(std::chrono::milliseconds period)
{
    FWorker->SetKeepAlive(period);
}
