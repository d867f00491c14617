#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// How a controller's lamps reach it over the network while the program shows
// them live. A controller without an output is only ever a script target.
enum class TOutputProtocol : quint8 { None = 0, Sacn = 1, ArtNet = 2, Ddp = 3 };

// The order in which a lamp takes its three channels; many strips are GRB.
enum class TColourOrder : quint8 { Rgb = 0, Rbg, Grb, Gbr, Brg, Bgr };

// One controller's output. Lamps fill the universes from FirstChannel of the
// first universe on, at most LampsPerUniverse to a universe; every later
// universe starts at channel 1. DDP has no universes: the lamps go to byte
// offset FirstChannel - 1 of the receiver's buffer.
struct TOutputSettings {
    static constexpr int MaxSacnUniverse = 63999;
    static constexpr int MaxArtNetUniverse = 32767;
    static constexpr int MaxLampsPerUniverse = 170;

    TOutputProtocol Protocol = TOutputProtocol::None;
    // A host name or IPv4 address; empty with sACN sends each universe to
    // its multicast group.
    QString Destination;
    int FirstUniverse = 1;
    int FirstChannel = 1;
    int LampsPerUniverse = MaxLampsPerUniverse;
    TColourOrder Order = TColourOrder::Rgb;
    // Percent of full brightness the lamps are held to.
    int BrightnessLimit = 100;
    // sACN only: a receiver follows the source of the highest priority.
    int Priority = 100;

    bool operator==(const TOutputSettings&) const = default;

    // The message a user reads for a bad field, empty when it is good. The
    // dialog shows them as the user types; the tool refuses with them.
    QString CheckDestination() const;
    QString CheckUniverse() const;
    QString CheckChannel() const;
    QString CheckLampsPerUniverse() const;
    QString CheckLimit() const;
    QString CheckPriority() const;
    // The first problem of all fields, or empty.
    QString Check() const;

    // The universes a controller of that many lamps spans; 0 without
    // universes (no output, DDP).
    int UniverseCount(int lamps) const;
    // "Controller 2: sACN to 10.0.0.21, universes 3-4, 256 lamps".
    QString Summary(const QString& controllerName, int lamps) const;

    static QString ProtocolName(TOutputProtocol protocol);
    // "GRB" and back; case does not matter on reading.
    static QString OrderName(TColourOrder order);
    static std::optional<TColourOrder> OrderFromName(const QString& name);
};
