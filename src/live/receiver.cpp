#include "live/receiver.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>
#include <algorithm>
#include <array>
#include <map>

namespace {

// A receiver forgets a source it has not heard for this long, so a lower
// priority one may take the universe over.
constexpr qint64 SourceLossMs = 2500;

// Where one lamp's three channels stand: the first slot (or, for DDP, the
// byte offset) and whose lamp it is.
struct TPlace {
    quint32 Start = 0;
    int Controller = 0;
    int Lamp = 0;
};

// Which colour component each of a lamp's three channels carries.
std::array<int, 3> ComponentsOf(TColourOrder order)
{
    switch (order) {
    case TColourOrder::Rgb: return {0, 1, 2};
    case TColourOrder::Rbg: return {0, 2, 1};
    case TColourOrder::Grb: return {1, 0, 2};
    case TColourOrder::Gbr: return {1, 2, 0};
    case TColourOrder::Brg: return {2, 0, 1};
    case TColourOrder::Bgr: return {2, 1, 0};
    }
    return {0, 1, 2};
}

// The places of a target's lamps as its sender lays them out. Rather than
// repeat the layout rules, the sender's own slot builder is asked: each lamp
// of a probe picture carries its number in red and green and a 1 in blue, so
// every triple ending in 1 names the lamp standing there and the slots left
// free stay 0.
std::vector<std::pair<TUniverseSlots, std::vector<TPlace>>> PlacesOf(const TLampSender::TTarget& target, int controller)
{
    TOutputSettings probe = target.Output;
    probe.Order = TColourOrder::Rgb;
    probe.BrightnessLimit = 100;
    TControllerPicture picture(size_t(std::max(0, target.Lamps)));
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = {quint8(i & 0xff), quint8((i >> 8) & 0xff), 1};
    std::vector<std::pair<TUniverseSlots, std::vector<TPlace>>> result;
    for (TUniverseSlots& packet : SlotsOf(probe, picture)) {
        std::vector<TPlace> places;
        const auto* bytes = reinterpret_cast<const quint8*>(packet.Slots.constData());
        for (int s = 0; s + 2 < packet.Slots.size(); ++s) {
            if (bytes[s + 2] != 1)
                continue;
            const int lamp = bytes[s] | (bytes[s + 1] << 8);
            if (lamp >= target.Lamps)
                continue;
            places.push_back({packet.Offset + quint32(s), controller, lamp});
            s += 2;
        }
        result.emplace_back(std::move(packet), std::move(places));
    }
    return result;
}

// The sACN source a universe follows now.
struct TUniverseSource {
    QUuid Cid;
    quint8 Priority = 0;
    quint8 Sequence = 0;
    qint64 HeardMs = -SourceLossMs;
};

} // namespace

class TLampReceiver::TSockets {
public:
    explicit TSockets(TLampReceiver& owner) : FOwner(owner)
    {
        FRates.setInterval(1000);
        QObject::connect(&FRates, &QTimer::timeout, &owner, [this] { ReportRates(); });
    }

    bool Start(std::vector<TLampSender::TTarget> targets, QString* error, const TPorts& ports);
    void Stop();

    TLampReceiver& FOwner;
    std::vector<TLampSender::TTarget> FTargets;
    std::vector<std::array<int, 3>> FComponents;
    TShowPicture FPicture;
    std::map<quint16, std::vector<TPlace>> FSacnPlaces;
    std::map<quint16, std::vector<TPlace>> FArtNetPlaces;
    // Every DDP target's lamps by byte offset.
    std::vector<TPlace> FDdpPlaces;
    std::map<quint16, TUniverseSource> FSacnSources;
    std::unique_ptr<QUdpSocket> FSacn, FArtNet, FDdp;
    TPorts FBound{0, 0, 0};
    QElapsedTimer FClock;
    QTimer FRates;
    // Packets per source in the second now running.
    QMap<QString, int> FCounts;
    QString FLastSource;
    qint64 FPackets = 0;
    bool FChangeDue = false;
    bool FEmitDue = false;

private:
    std::unique_ptr<QUdpSocket> Bind(quint16 port, const QString& protocol, QStringList& failed);
    void Read(QUdpSocket& socket, int protocol);
    bool TakeSacn(const QByteArray& bytes, const QString& from);
    bool TakeArtNet(const QByteArray& bytes, const QString& from);
    bool TakeDdp(const QByteArray& bytes, const QString& from);
    bool Apply(const std::vector<TPlace>& places, quint32 base, const QByteArray& bytes);
    void Taken(const QString& source);
    void ReportRates();
};

std::unique_ptr<QUdpSocket> TLampReceiver::TSockets::Bind(quint16 port, const QString& protocol, QStringList& failed)
{
    auto socket = std::make_unique<QUdpSocket>();
    // Shared, so that another monitor or a console on this machine may
    // listen to the same stream.
    if (!socket->bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        failed << QStringLiteral("%1 (port %2: %3)").arg(protocol).arg(port).arg(socket->errorString());
        return nullptr;
    }
    return socket;
}

bool TLampReceiver::TSockets::Start(std::vector<TLampSender::TTarget> targets, QString* error, const TPorts& ports)
{
    Stop();
    FTargets = std::move(targets);
    bool anyDdp = false;
    for (size_t c = 0; c < FTargets.size(); ++c) {
        const TLampSender::TTarget& target = FTargets[c];
        FPicture.emplace_back(size_t(std::max(0, target.Lamps)));
        FComponents.push_back(ComponentsOf(target.Output.Order));
        if (target.Output.Protocol == TOutputProtocol::None)
            continue;
        for (auto& [packet, places] : PlacesOf(target, int(c))) {
            switch (target.Output.Protocol) {
            case TOutputProtocol::Sacn: {
                auto& list = FSacnPlaces[packet.Universe];
                list.insert(list.end(), places.begin(), places.end());
                break;
            }
            case TOutputProtocol::ArtNet: {
                auto& list = FArtNetPlaces[packet.Universe];
                list.insert(list.end(), places.begin(), places.end());
                break;
            }
            case TOutputProtocol::Ddp:
                anyDdp = true;
                FDdpPlaces.insert(FDdpPlaces.end(), places.begin(), places.end());
                break;
            case TOutputProtocol::None: break;
            }
        }
    }
    std::stable_sort(FDdpPlaces.begin(), FDdpPlaces.end(),
                     [](const TPlace& a, const TPlace& b) { return a.Start < b.Start; });

    QStringList failed;
    FSacn = Bind(ports.Sacn, QStringLiteral("sACN"), failed);
    FArtNet = Bind(ports.ArtNet, QStringLiteral("Art-Net"), failed);
    if (anyDdp)
        FDdp = Bind(ports.Ddp, QStringLiteral("DDP"), failed);
    if (FSacn) {
        // Senders without a destination send each universe to its group;
        // a group that cannot be joined (no multicast route) still leaves
        // unicast working.
        for (const auto& [universe, places] : FSacnPlaces)
            FSacn->joinMulticastGroup(QHostAddress(Sacn::MulticastGroup(universe)));
    }
    const std::array<std::pair<QUdpSocket*, int>, 3> sockets{
        {{FSacn.get(), 0}, {FArtNet.get(), 1}, {FDdp.get(), 2}}};
    for (const auto& [socket, protocol] : sockets) {
        if (socket == nullptr)
            continue;
        QObject::connect(socket, &QUdpSocket::readyRead, &FOwner,
                         [this, socket = socket, protocol = protocol] { Read(*socket, protocol); });
    }
    FBound = {FSacn ? FSacn->localPort() : quint16(0), FArtNet ? FArtNet->localPort() : quint16(0),
              FDdp ? FDdp->localPort() : quint16(0)};
    const bool any = FSacn || FArtNet || FDdp;
    if (error != nullptr)
        *error = failed.isEmpty() ? QString()
                                  : QStringLiteral("Cannot listen for %1; another program may have the port")
                                        .arg(failed.join(QStringLiteral(", ")));
    if (!any) {
        Stop();
        return false;
    }
    FClock.start();
    FRates.start();
    return true;
}

void TLampReceiver::TSockets::Stop()
{
    FRates.stop();
    FSacn.reset();
    FArtNet.reset();
    FDdp.reset();
    FBound = {0, 0, 0};
    FTargets.clear();
    FComponents.clear();
    FPicture.clear();
    FSacnPlaces.clear();
    FArtNetPlaces.clear();
    FDdpPlaces.clear();
    FSacnSources.clear();
    FCounts.clear();
    FLastSource.clear();
    FPackets = 0;
}

void TLampReceiver::TSockets::Read(QUdpSocket& socket, int protocol)
{
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        const QString from = datagram.senderAddress().toString();
        switch (protocol) {
        case 0: TakeSacn(datagram.data(), from); break;
        case 1: TakeArtNet(datagram.data(), from); break;
        default: TakeDdp(datagram.data(), from); break;
        }
        // The socket may be gone when a slot of PictureChanged stopped us.
        if (!FClock.isValid())
            return;
    }
}

bool TLampReceiver::TSockets::TakeSacn(const QByteArray& bytes, const QString& from)
{
    const std::optional<Sacn::TData> data = Sacn::ParseData(bytes);
    // Preview data is meant for visualisers, never for the lamps.
    if (!data || data->Preview)
        return false;
    const auto places = FSacnPlaces.find(data->Universe);
    if (places == FSacnPlaces.end())
        return false;
    TUniverseSource& source = FSacnSources[data->Universe];
    const qint64 now = FClock.elapsed();
    const bool current = source.Cid == data->Cid && now - source.HeardMs <= SourceLossMs;
    if (!current) {
        // The source the universe follows keeps it while it is heard and
        // not outranked; one of equal priority does not take it over.
        if (now - source.HeardMs <= SourceLossMs && data->Priority <= source.Priority)
            return false;
    } else {
        // A packet overtaken by later ones on the way (E1.31's rule: less
        // than 20 behind) would put an older picture back.
        const auto behind = qint8(quint8(data->Sequence - source.Sequence));
        if (behind <= 0 && behind > -20)
            return false;
    }
    if (data->Terminated) {
        if (current)
            source = {};
        return false;
    }
    source = {data->Cid, data->Priority, data->Sequence, now};
    Apply(places->second, 0, data->Slots);
    Taken(QStringLiteral("sACN from %1 \"%2\"").arg(from, data->SourceName));
    return true;
}

bool TLampReceiver::TSockets::TakeArtNet(const QByteArray& bytes, const QString& from)
{
    const std::optional<ArtNet::TDmx> dmx = ArtNet::ParseDmx(bytes);
    if (!dmx)
        return false;
    const auto places = FArtNetPlaces.find(dmx->PortAddress);
    if (places == FArtNetPlaces.end())
        return false;
    Apply(places->second, 0, dmx->Slots);
    Taken(QStringLiteral("Art-Net from %1").arg(from));
    return true;
}

bool TLampReceiver::TSockets::TakeDdp(const QByteArray& bytes, const QString& from)
{
    const std::optional<Ddp::TData> data = Ddp::ParseData(bytes);
    if (!data || FDdpPlaces.empty())
        return false;
    Apply(FDdpPlaces, data->Offset, data->Bytes);
    Taken(QStringLiteral("DDP from %1").arg(from));
    return true;
}

// Sets every channel of the places that the bytes, starting at base, reach.
bool TLampReceiver::TSockets::Apply(const std::vector<TPlace>& places, quint32 base, const QByteArray& bytes)
{
    const quint64 end = quint64(base) + quint64(bytes.size());
    // A lamp begun before base may still have channels in the packet.
    auto place = std::lower_bound(places.begin(), places.end(), base >= 2 ? base - 2 : 0,
                                  [](const TPlace& p, quint32 start) { return p.Start < start; });
    // The universes' lists are in slot order too, as the sender's packet are.
    if (base == 0)
        place = places.begin();
    bool changed = false;
    for (; place != places.end(); ++place) {
        if (quint64(place->Start) >= end) {
            if (base != 0)
                break;
            continue;
        }
        TLampRgb& lamp = FPicture[size_t(place->Controller)][size_t(place->Lamp)];
        const std::array<int, 3>& components = FComponents[size_t(place->Controller)];
        for (int c = 0; c < 3; ++c) {
            const quint64 at = quint64(place->Start) + quint64(c);
            if (at < base || at >= end)
                continue;
            const auto value = quint8(bytes[qsizetype(at - base)]);
            quint8& target = components[size_t(c)] == 0 ? lamp.R : components[size_t(c)] == 1 ? lamp.G : lamp.B;
            if (target != value) {
                target = value;
                changed = true;
            }
        }
    }
    if (changed)
        FChangeDue = true;
    return changed;
}

void TLampReceiver::TSockets::Taken(const QString& source)
{
    ++FPackets;
    ++FCounts[source];
    if (!FChangeDue)
        return;
    FLastSource = source;
    FChangeDue = false;
    if (FEmitDue)
        return;
    // A picture spans many packets, read in one go: the views hear of it
    // once, when the event loop turns.
    FEmitDue = true;
    QMetaObject::invokeMethod(
        &FOwner,
        [this] {
            FEmitDue = false;
            if (FClock.isValid())
                emit FOwner.PictureChanged();
        },
        Qt::QueuedConnection);
}

void TLampReceiver::TSockets::ReportRates()
{
    const QMap<QString, int> counts = std::exchange(FCounts, {});
    for (auto it = counts.begin(); it != counts.end(); ++it)
        emit FOwner.SourceSeen(it.key(), it.value());
}

TLampReceiver::TLampReceiver(QObject* parent) : QObject(parent), FSockets(std::make_unique<TSockets>(*this)) {}

TLampReceiver::~TLampReceiver() = default;

bool TLampReceiver::Start(std::vector<TLampSender::TTarget> targets, QString* error)
{
    return Start(std::move(targets), error, TPorts{});
}

bool TLampReceiver::Start(std::vector<TLampSender::TTarget> targets, QString* error, const TPorts& ports)
{
    return FSockets->Start(std::move(targets), error, ports);
}

void TLampReceiver::Stop()
{
    FSockets->Stop();
    FSockets->FClock.invalidate();
}

bool TLampReceiver::Listening() const
{
    return FSockets->FSacn || FSockets->FArtNet || FSockets->FDdp;
}

TShowPicture TLampReceiver::Picture() const
{
    return FSockets->FPicture;
}

TLampReceiver::TPorts TLampReceiver::BoundPorts() const
{
    return FSockets->FBound;
}

QString TLampReceiver::LastSource() const
{
    return FSockets->FLastSource;
}

qint64 TLampReceiver::Packets() const
{
    return FSockets->FPackets;
}
