/*
 * Checks a controller's output settings and describes them in words. Each check returns an empty
 * string when its setting is acceptable, or else a message for the user, and skips protocols to
 * which the setting does not apply. Check joins them into one verdict. UniverseCount works out how
 * many universes the lamps spread over, and Summary uses it to name the range; both work on
 * settings that have not been checked.
 */
#include "output.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace {

constexpr int ChannelsPerUniverse = 512;
constexpr int ChannelsPerLamp = 3;

// Indexed by the value of TColourOrder in both directions, so the sequence here must follow that
// enum.
const std::array<const char*, 6> OrderNames = {"RGB", "RBG", "GRB", "GBR", "BRG", "BGR"};

// Digits only, no sign, no spaces: what a user can mean by a number.
std::optional<int> PlainNumber(const QString& text, int most)
{
    // Ten digits at most keep the sum far within 64 bits, so it cannot overflow before it is
    // compared with the limit. Leading zeros are accepted here.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > most)
        return std::nullopt;
    return int(value);
}

// Decides which rule applies to a host: digits and dots alone must form a full IPv4 address, so a
// slip like 10.0.0 is reported and not taken for a host name.
bool LooksNumeric(const QString& host)
{
    return std::all_of(host.begin(), host.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
}

bool IsIpv4(const QString& host)
{
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // A leading zero reads as octal in some resolvers: refuse it rather
        // than send to an address the user did not mean.
        if (part.size() > 1 && part.front() == u'0')
            return false;
        // Also refuses an empty part, as in 10..0.1, because PlainNumber takes no empty text.
        if (!PlainNumber(part, 255))
            return false;
    }
    return true;
}

bool IsHostName(const QString& host)
{
    // 253 characters for the name and 63 for a label are the limits of DNS.
    if (host.size() > 253)
        return false;
    const QStringList labels = host.split(u'.');
    for (const QString& label : labels) {
        // An empty label comes from two dots in a row or from a dot at either end, so a name with
        // a closing dot is refused too.
        if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
            return false;
        // isLetterOrNumber accepts letters of every script; the bound of 128 narrows it to ASCII.
        // An underscore is refused.
        for (const QChar c : label)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
                return false;
    }
    return true;
}

// Splits the number into 7 bits of net, 4 of subnet and 4 of universe: 300 is 0x12C and gives
// 1:2:12.
QString ArtNetAddress(int portAddress)
{
    return QStringLiteral("%1:%2:%3").arg((portAddress >> 8) & 0x7F).arg((portAddress >> 4) & 0x0F).arg(portAddress & 0x0F);
}

} // namespace

QString TOutputSettings::ProtocolName(TOutputProtocol protocol)
{
    switch (protocol) {
    case TOutputProtocol::None:
        return QStringLiteral("no output");
    case TOutputProtocol::Sacn:
        return QStringLiteral("sACN");
    case TOutputProtocol::ArtNet:
        return QStringLiteral("Art-Net");
    case TOutputProtocol::Ddp:
        return QStringLiteral("DDP");
    }
    // Reached only by a value outside the enum.
    return {};
}

QString TOutputSettings::OrderName(TColourOrder order)
{
    const size_t index = size_t(order);
    return index < OrderNames.size() ? QString::fromLatin1(OrderNames[index]) : QString();
}

std::optional<TColourOrder> TOutputSettings::OrderFromName(const QString& name)
{
    for (size_t i = 0; i < OrderNames.size(); ++i)
        if (name.compare(QLatin1String(OrderNames[i]), Qt::CaseInsensitive) == 0)
            return TColourOrder(i);
    return std::nullopt;
}

QString TOutputSettings::CheckDestination() const
{
    if (Protocol == TOutputProtocol::None)
        return {};
    const QString name = ProtocolName(Protocol);
    const QString text = Destination.trimmed();
    if (text.isEmpty()) {
        // sACN can do without a destination, since it then goes out by multicast, as Summary says.
        if (Protocol == TOutputProtocol::Sacn)
            return {};
        return QStringLiteral("%1 needs a destination: a host name or IPv4 address").arg(name);
    }
    // Refused and not quietly trimmed, because the setting itself would keep the spaces.
    if (text != Destination)
        return QStringLiteral("The destination \"%1\" has spaces around it").arg(Destination);
    QString host = text;
    // Splits at the last colon. Any earlier colon stays in the host, where neither the IPv4 nor
    // the host name rule lets it pass.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon >= 0) {
        host = text.left(colon);
        const QString port = text.mid(colon + 1);
        const std::optional<int> number = PlainNumber(port, 65535);
        if (!number || *number == 0)
            return QStringLiteral("The port \"%1\" is not a number from 1 to 65535").arg(port);
        if (host.isEmpty())
            return QStringLiteral("The destination \"%1\" names a port but no host").arg(text);
    }
    if (LooksNumeric(host)) {
        if (!IsIpv4(host))
            return QStringLiteral("\"%1\" is not an IPv4 address (four numbers 0 to 255, like 10.0.0.21)").arg(host);
    } else if (!IsHostName(host)) {
        return QStringLiteral("\"%1\" is not a host name (letters, digits, '-' and '.') or an IPv4 address").arg(host);
    }
    return {};
}

QString TOutputSettings::CheckUniverse() const
{
    // The lower bounds differ: sACN universes start at 1, those of Art-Net at 0.
    if (Protocol == TOutputProtocol::Sacn && (FirstUniverse < 1 || FirstUniverse > MaxSacnUniverse))
        return QStringLiteral("Universe %1 is outside 1 to %2 for sACN").arg(FirstUniverse).arg(MaxSacnUniverse);
    if (Protocol == TOutputProtocol::ArtNet && (FirstUniverse < 0 || FirstUniverse > MaxArtNetUniverse))
        return QStringLiteral("Universe %1 is outside 0 to %2 for Art-Net (net 0-127, subnet 0-15, universe 0-15)")
            .arg(FirstUniverse)
            .arg(MaxArtNetUniverse);
    return {};
}

QString TOutputSettings::CheckChannel() const
{
    if (Protocol == TOutputProtocol::None)
        return {};
    if (FirstChannel < 1 || FirstChannel > ChannelsPerUniverse)
        return QStringLiteral("Channel %1 is outside 1 to %2").arg(FirstChannel).arg(ChannelsPerUniverse);
    // DDP has no universes, so any start in the buffer leaves room.
    if (Protocol != TOutputProtocol::Ddp && FirstChannel > ChannelsPerUniverse - ChannelsPerLamp + 1)
        return QStringLiteral("Channel %1 leaves no room for a lamp's three channels (at most %2)")
            .arg(FirstChannel)
            .arg(ChannelsPerUniverse - ChannelsPerLamp + 1);
    return {};
}

QString TOutputSettings::CheckLampsPerUniverse() const
{
    if (Protocol == TOutputProtocol::None || Protocol == TOutputProtocol::Ddp)
        return {};
    if (LampsPerUniverse < 1 || LampsPerUniverse > MaxLampsPerUniverse)
        return QStringLiteral("%1 lamps per universe is outside 1 to %2 (three channels each)")
            .arg(LampsPerUniverse)
            .arg(MaxLampsPerUniverse);
    return {};
}

QString TOutputSettings::CheckLimit() const
{
    if (BrightnessLimit < 0 || BrightnessLimit > 100)
        return QStringLiteral("A brightness limit of %1% is outside 0 to 100%").arg(BrightnessLimit);
    return {};
}

QString TOutputSettings::CheckPriority() const
{
    if (Protocol == TOutputProtocol::Sacn && (Priority < 0 || Priority > 200))
        return QStringLiteral("Priority %1 is outside 0 to 200 for sACN").arg(Priority);
    return {};
}

QString TOutputSettings::Check() const
{
    // All six checks run while the list is built; the first message in this order is the one
    // returned, so the user sees one problem at a time.
    for (const QString& message : {CheckDestination(), CheckUniverse(), CheckChannel(), CheckLampsPerUniverse(),
                                   CheckLimit(), CheckPriority()})
        if (!message.isEmpty())
            return message;
    return {};
}

int TOutputSettings::UniverseCount(int lamps) const
{
    // 0 means that there is no range to speak of: no lamps, or a protocol without universes.
    if ((Protocol != TOutputProtocol::Sacn && Protocol != TOutputProtocol::ArtNet) || lamps <= 0)
        return 0;
    // Clamped because the settings may not have passed Check; a value of 0 would otherwise divide
    // by zero below.
    const int perUniverse = std::clamp(LampsPerUniverse, 1, MaxLampsPerUniverse);
    // A late first channel leaves the first universe fewer lamps.
    const int room = (ChannelsPerUniverse - std::clamp(FirstChannel, 1, ChannelsPerUniverse) + 1) / ChannelsPerLamp;
    const int first = std::max(std::min(perUniverse, room), 0);
    // From channel 511 or 512 no whole lamp fits. The first universe still counts, and all the
    // lamps fall into those after it.
    if (first == 0)
        return 1 + (lamps + perUniverse - 1) / perUniverse;
    if (lamps <= first)
        return 1;
    // Rounds up for the lamps beyond the first universe. With 50 per universe, a start at channel
    // 500 and 200 lamps, 4 go into the first and the other 196 need 4 more, so 5 in all.
    return 1 + (lamps - first + perUniverse - 1) / perUniverse;
}

QString TOutputSettings::Summary(const QString& controllerName, int lamps) const
{
    if (Protocol == TOutputProtocol::None)
        return QStringLiteral("%1: no output").arg(controllerName);
    const QString to = Destination.isEmpty() && Protocol == TOutputProtocol::Sacn ? QStringLiteral("multicast")
                                                                                 : Destination;
    const QString lampText = lamps == 1 ? QStringLiteral("1 lamp") : QStringLiteral("%1 lamps").arg(lamps);
    // One call with all the texts replaces the markers in a single pass, so a controller name that
    // holds "%2" stays as it is. Separate calls would fill it in.
    const QString head = QStringLiteral("%1: %2 to %3").arg(controllerName, ProtocolName(Protocol), to);
    const int universes = UniverseCount(lamps);
    // DDP ends here, as does a controller without lamps.
    if (universes == 0)
        return QStringLiteral("%1, %2").arg(head, lampText);
    // The last universe is included: 3 universes from 1 end at 3.
    const int last = FirstUniverse + universes - 1;
    QString range = universes == 1 ? QStringLiteral("universe %1").arg(FirstUniverse)
                                   : QStringLiteral("universes %1-%2").arg(FirstUniverse).arg(last);
    // Art-Net nodes are set up by net, subnet and universe: past the first
    // sixteen the plain number alone is hard to match with a node's page.
    if (Protocol == TOutputProtocol::ArtNet && last > 15)
        range += universes == 1 ? QStringLiteral(" (%1)").arg(ArtNetAddress(FirstUniverse))
                                : QStringLiteral(" (%1 to %2)").arg(ArtNetAddress(FirstUniverse), ArtNetAddress(last));
    return QStringLiteral("%1, %2, %3").arg(head, range, lampText);
}
