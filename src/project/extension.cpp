/*
 * Turns the data a project keeps beyond its frames (controllers, venue picture, lamp outputs and
 * parts with unknown tags) into a block of bytes, and back. The block is a magic, a version, a
 * length, a run of tagged parts and a checksum over all that precedes it. Reading checks this
 * frame first, then parses the parts into locals, and changes the project once the whole run has
 * been accepted. A fault up to that point resets controllers, venue and kept parts with a warning;
 * later trouble with outputs or the picture costs just that item. The project's pixels must be in
 * place before reading, because the controllers part is matched against their number.
 */
#include "extension.h"

#include "project.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <optional>

// The length is given because the text holds a zero byte, at which a plain C string would end
// after 5 bytes. Read counts on these 8 bytes in its fixed head of 16.
const QByteArray TExtensionSection::Magic = QByteArray("CWEXT\0\r\n", 8);
// A tag has to be exactly 4 bytes: it is written without a length, and Read takes 4 bytes for it.
const QByteArray TExtensionSection::ControllersTag = QByteArrayLiteral("CTRL");
const QByteArray TExtensionSection::VenueTag = QByteArrayLiteral("VENU");
const QByteArray TExtensionSection::OutputsTag = QByteArrayLiteral("OUTP");

// The common reflected CRC-32, one table step per byte. Passing the result for one block as crc
// for the next gives the checksum of both joined, since the inversion on entry undoes the one on
// exit.
quint32 Crc32(const char* data, qint64 size, quint32 crc)
{
    // Built on the first call and shared afterwards. An entry is its index after eight shift
    // steps: 128 shifts down to 1 in seven, and the eighth finds the low bit set and yields
    // 0xEDB88320.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (qint64 i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

namespace {

// The byte order is fixed, whatever the machine: 0x12345678 goes out as 78 56 34 12. TByteReader's
// U32 is the counterpart.
void PutU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void PutU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// Reads fields from a byte range; every read past its end leaves the
// reader failed, so a parser checks once at the end of each record.
class TByteReader {
public:
    // Borrows the bytes without copying them, so they must outlive the reader.
    TByteReader(const char* data, qint64 size) : FData(data), FSize(size) {}
    // A read that does not fit returns nothing and leaves the position alone: with 3 bytes left
    // U32 refuses, yet a U16 after it would succeed. Parsers therefore have to test or chain their
    // reads and not rely on the last one alone.
    std::optional<quint32> U32()
    {
        if (FSize - FPos < 4)
            return std::nullopt;
        const quint32 value = qFromLittleEndian<quint32>(FData + FPos);
        FPos += 4;
        return value;
    }
    std::optional<quint16> U16()
    {
        if (FSize - FPos < 2)
            return std::nullopt;
        const quint16 value = qFromLittleEndian<quint16>(FData + FPos);
        FPos += 2;
        return value;
    }
    std::optional<quint8> U8()
    {
        if (FSize - FPos < 1)
            return std::nullopt;
        return quint8(FData[FPos++]);
    }
    // The count comes from the data, so it is compared with what is left before anything is
    // allocated. The result is a copy of its own.
    std::optional<QByteArray> Bytes(qint64 count)
    {
        if (count < 0 || FSize - FPos < count)
            return std::nullopt;
        QByteArray value(FData + FPos, qsizetype(count));
        FPos += count;
        return value;
    }
    bool AtEnd() const { return FPos == FSize; }
    qint64 Left() const { return FSize - FPos; }

private:
    const char* FData;
    qint64 FSize;
    qint64 FPos = 0;
};

// The controller count, the names with their lengths, the pixel count, then a controller index per
// pixel. Lengths count UTF-8 bytes, not characters: controllers "A" and "Bé" with 3 pixels take 4
// + 5 + 7 + 4 + 12 = 32 bytes. ReadControllers takes the fields in the same order.
QByteArray ControllersPart(const TProject& project)
{
    const TControllers& controllers = project.Controllers();
    QByteArray out;
    PutU32(out, quint32(controllers.Count()));
    for (const TController& controller : controllers.List()) {
        const QByteArray name = controller.Name().toUtf8();
        PutU32(out, quint32(name.size()));
        out.append(name);
    }
    const int pixels = project.PixelCount();
    PutU32(out, quint32(pixels));
    for (int i = 0; i < pixels; ++i)
        PutU32(out, quint32(controllers.ControllerOf(i)));
    return out;
}

// The controllers part as a plan for the project's layout, or nothing
// when it does not fit it.
std::optional<TControllerPlan> ReadControllers(const QByteArray& bytes, qint32 pixelCount)
{
    TByteReader reader(bytes.constData(), bytes.size());
    const std::optional<quint32> count = reader.U32();
    // Each controller takes at least its name's length: a count beyond the
    // bytes is refused before anything is reserved for it.
    if (!count || *count == 0 || *count > quint32(TControllers::MaxControllers) || *count > reader.Left() / 4)
        return std::nullopt;
    TControllerPlan plan;
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<quint32> length = reader.U32();
        if (!length)
            return std::nullopt;
        const std::optional<QByteArray> name = reader.Bytes(qint64(*length));
        if (!name)
            return std::nullopt;
        plan.Controllers.emplace_back(QString::fromUtf8(*name));
    }
    const std::optional<quint32> pixels = reader.U32();
    // What is left must be exactly 4 bytes per pixel, so trailing bytes are refused and the
    // unchecked reads in the loop below cannot fail.
    if (!pixels || *pixels != quint32(pixelCount) || reader.Left() != qint64(*pixels) * 4)
        return std::nullopt;
    plan.Assignment.reserve(*pixels);
    for (quint32 i = 0; i < *pixels; ++i)
        plan.Assignment.push_back(qint32(*reader.U32()));
    // Until here the indices are raw numbers from the file, and one with its top bit set has
    // become negative; the plan as a whole is judged before it is handed out.
    if (!plan.IsValid(pixelCount))
        return std::nullopt;
    return plan;
}

// A record is 14 bytes plus the destination: 23 for a destination of 9 bytes. It carries no length
// of its own, so a field added or moved here must change in ReadOutputs as well.
QByteArray OutputsPart(const TControllers& controllers)
{
    QByteArray out;
    PutU32(out, quint32(controllers.Count()));
    for (const TController& controller : controllers.List()) {
        const TOutputSettings& output = controller.Output();
        out.append(char(output.Protocol));
        const QByteArray destination = output.Destination.toUtf8();
        PutU32(out, quint32(destination.size()));
        out.append(destination);
        PutU16(out, quint16(output.FirstUniverse));
        PutU16(out, quint16(output.FirstChannel));
        PutU16(out, quint16(output.LampsPerUniverse));
        out.append(char(output.Order));
        out.append(char(output.BrightnessLimit));
        out.append(char(output.Priority));
    }
    return out;
}

// The outputs, one per controller, or nothing when the part does not hold
// exactly that many sound ones.
std::optional<std::vector<TOutputSettings>> ReadOutputs(const QByteArray& bytes, int controllers)
{
    TByteReader reader(bytes.constData(), bytes.size());
    const std::optional<quint32> count = reader.U32();
    if (!count || *count != quint32(controllers))
        return std::nullopt;
    std::vector<TOutputSettings> outputs;
    outputs.reserve(*count);
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<quint8> protocol = reader.U8();
        // From here a read is tried only if the one before it succeeded, so testing the last,
        // priority, covers the whole record.
        const std::optional<quint32> length = protocol ? reader.U32() : std::nullopt;
        const std::optional<QByteArray> destination = length ? reader.Bytes(qint64(*length)) : std::nullopt;
        const std::optional<quint16> universe = destination ? reader.U16() : std::nullopt;
        const std::optional<quint16> channel = universe ? reader.U16() : std::nullopt;
        const std::optional<quint16> lamps = channel ? reader.U16() : std::nullopt;
        const std::optional<quint8> order = lamps ? reader.U8() : std::nullopt;
        const std::optional<quint8> limit = order ? reader.U8() : std::nullopt;
        const std::optional<quint8> priority = limit ? reader.U8() : std::nullopt;
        // The numbers are checked before they are cast to the enums. Ddp and Bgr serve as the
        // highest values, so an enumerator placed after either would be refused until its bound is
        // moved.
        if (!priority || *protocol > quint8(TOutputProtocol::Ddp) || *order > quint8(TColourOrder::Bgr))
            return std::nullopt;
        TOutputSettings output;
        output.Protocol = TOutputProtocol(*protocol);
        output.Destination = QString::fromUtf8(*destination);
        output.FirstUniverse = *universe;
        output.FirstChannel = *channel;
        output.LampsPerUniverse = *lamps;
        output.Order = TColourOrder(*order);
        output.BrightnessLimit = *limit;
        output.Priority = *priority;
        // What the dialog and the tool refuse cannot come in by the file.
        if (!output.Check().isEmpty())
            return std::nullopt;
        outputs.push_back(output);
    }
    if (!reader.AtEnd())
        return std::nullopt;
    return outputs;
}

QByteArray VenuePart(const TVenue& venue, const QString& folder)
{
    QByteArray out;
    PutU32(out, quint32(venue.Opacity()));
    const QByteArray path = venue.StoredPath(folder).toUtf8();
    PutU32(out, quint32(path.size()));
    out.append(path);
    return out;
}

// The venue as the file states it, with the path not yet resolved; it waits here until the whole
// section has been accepted.
struct TStoredVenue {
    QString Path;
    int Opacity;
};

std::optional<TStoredVenue> ReadVenue(const QByteArray& bytes)
{
    TByteReader reader(bytes.constData(), bytes.size());
    const std::optional<quint32> opacity = reader.U32();
    const std::optional<quint32> length = reader.U32();
    // The path must fill the rest of the part exactly: a path of 5 bytes makes a part of 13. An
    // empty path is refused, as is an opacity above 100.
    if (!opacity || *opacity > 100 || !length || *length == 0 || reader.Left() != qint64(*length))
        return std::nullopt;
    return TStoredVenue{QString::fromUtf8(*reader.Bytes(qint64(*length))), int(*opacity)};
}

} // namespace

// A project with nothing to store gives no bytes at all, which Read accepts silently. The folder
// is passed on for the form in which the venue's path is stored.
QByteArray TExtensionSection::Write(const TProject& project, const QString& folder)
{
    const bool controllers = !project.Controllers().IsDefault();
    const bool venue = project.Venue().IsSet();
    const bool outputs = project.Controllers().HasOutputs();
    if (!controllers && !venue && !outputs && project.ExtensionParts().empty())
        return {};
    QByteArray parts;
    const auto addPart = [&parts](const QByteArray& tag, const QByteArray& bytes) {
        parts.append(tag);
        PutU32(parts, quint32(bytes.size()));
        parts.append(bytes);
    };
    if (controllers)
        addPart(ControllersTag, ControllersPart(project));
    if (venue)
        addPart(VenueTag, VenuePart(project.Venue(), folder));
    if (outputs)
        addPart(OutputsTag, OutputsPart(project.Controllers()));
    // Parts that Read did not recognise go out again unchanged, after the known ones, so saving
    // does not lose them.
    for (const TExtensionPart& part : project.ExtensionParts())
        addPart(part.Tag, part.Bytes);
    QByteArray out = Magic;
    PutU32(out, Version);
    PutU32(out, quint32(parts.size()));
    out.append(parts);
    // The checksum is computed before PutU32 appends it, so it covers the magic, version, length
    // and parts but not itself. A lone venue part with a 5-byte path gives 16 + 21 + 4 = 41 bytes.
    PutU32(out, Crc32(out.constData(), out.size()));
    return out;
}

void TExtensionSection::Read(TProject& project, const QByteArray& bytes, const QString& fileName)
{
    if (bytes.isEmpty())
        return;
    // The common way out for a section that cannot be used. It must run before anything is
    // applied, or it would also wipe parts already accepted.
    const auto ignore = [&project, &fileName](const QString& why) {
        project.Controllers().Reset();
        project.ExtensionParts().clear();
        project.Venue().Clear();
        project.Host().Log().AddWarning(
            QStringLiteral("The data after the frames of \"%1\" was ignored (%2): the project has one controller")
                .arg(fileName, why));
    };
    // Magic 8, version 4 and length 4 bytes; the length counts the parts alone, without this head
    // or the checksum.
    constexpr qint64 Head = 16;
    if (bytes.size() < Magic.size() || !bytes.startsWith(Magic))
        return ignore(QStringLiteral("not a section this version knows"));
    TByteReader head(bytes.constData() + Magic.size(), bytes.size() - Magic.size());
    const std::optional<quint32> version = head.U32();
    const std::optional<quint32> length = head.U32();
    if (!version || !length)
        return ignore(QStringLiteral("the section is cut short"));
    if (*version != Version)
        return ignore(QStringLiteral("a section of version %1, which this version does not know").arg(*version));
    // Together with the next test this demands exactly length + 20 bytes, which keeps the
    // checksum's indices below in range.
    if (*length > MaxLength || bytes.size() < Head + qint64(*length) + 4)
        return ignore(QStringLiteral("the section is cut short"));
    if (bytes.size() > Head + qint64(*length) + 4)
        return ignore(QStringLiteral("more data follows the section"));
    quint32 stored = 0;
    // Puts the little-endian checksum together by hand. The cast to quint8 keeps a byte of 0x80 or
    // more from being sign-extended over the higher bits.
    for (int i = 0; i < 4; ++i)
        stored |= quint32(quint8(bytes.at(Head + qsizetype(*length) + i))) << (8 * i);
    if (Crc32(bytes.constData(), Head + *length) != stored)
        return ignore(QStringLiteral("the section's checksum does not match"));

    // Ends before the checksum, so AtEnd means that the parts are used up. A remainder too short
    // for a tag and a size counts as a part cut short.
    TByteReader reader(bytes.constData() + Head, *length);
    std::optional<TControllerPlan> plan;
    std::optional<TStoredVenue> venue;
    std::optional<QByteArray> outputs;
    TExtensionParts foreign;
    while (!reader.AtEnd()) {
        const std::optional<QByteArray> tag = reader.Bytes(4);
        const std::optional<quint32> size = tag ? reader.U32() : std::nullopt;
        const std::optional<QByteArray> body = size ? reader.Bytes(qint64(*size)) : std::nullopt;
        if (!body)
            return ignore(QStringLiteral("a part of the section is cut short"));
        if (*tag == ControllersTag) {
            if (plan)
                return ignore(QStringLiteral("the controllers are given twice"));
            plan = ReadControllers(*body, project.PixelCount());
            if (!plan)
                return ignore(QStringLiteral("the controllers do not fit the layout"));
        } else if (*tag == VenueTag) {
            if (venue)
                return ignore(QStringLiteral("the venue picture is given twice"));
            venue = ReadVenue(*body);
            if (!venue)
                return ignore(QStringLiteral("the venue picture's part is damaged"));
        } else if (*tag == OutputsTag) {
            // Read once the controllers are in place, since it must match them.
            if (outputs)
                return ignore(QStringLiteral("the outputs are given twice"));
            outputs = *body;
        } else {
            foreign.push_back({*tag, *body});
        }
    }
    // The plan goes in before the outputs are read, because their number is compared with the
    // controllers the project has by then. Without a controllers part that is whatever the project
    // already held.
    if (plan)
        project.Controllers().SetPlan(*plan);
    project.ExtensionParts() = std::move(foreign);
    if (outputs) {
        TControllers& controllers = project.Controllers();
        // One bad record rejects the whole list, so no controller gets settings from a damaged
        // part; controllers and venue stay.
        const std::optional<std::vector<TOutputSettings>> read = ReadOutputs(*outputs, controllers.Count());
        if (read) {
            for (int i = 0; i < controllers.Count(); ++i)
                controllers.SetOutput(i, (*read)[size_t(i)]);
        } else {
            project.Host().Log().AddWarning(
                QStringLiteral("The lamp outputs of \"%1\" are damaged and were ignored: no controller sends to lamps")
                    .arg(fileName));
        }
    }
    if (venue) {
        TVenue& shown = project.Venue();
        // A picture that is gone keeps its path: the file goes on naming it,
        // so putting the picture back brings it back on the screen.
        const bool loaded = shown.Load(TVenue::Resolve(venue->Path, QFileInfo(fileName).absolutePath()));
        // Set after loading, and also when loading failed, so the stored opacity stays with the
        // kept path.
        shown.SetOpacity(venue->Opacity);
        if (!loaded)
            project.Host().Log().AddWarning(
                QStringLiteral("The venue picture \"%1\" of \"%2\" cannot be read: the screen shows no picture")
                    .arg(QDir::toNativeSeparators(shown.Path()), fileName));
    }
}
