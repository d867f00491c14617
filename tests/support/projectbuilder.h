#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

// Builds little-endian test data field by field, for data below the level of
// a whole project file (one record, one stream field).
class TBytes {
public:
    TBytes& I32(qint32 value)
    {
        char b[4];
        qToLittleEndian(value, b);
        FData.append(b, 4);
        return *this;
    }
    TBytes& U8(quint8 value)
    {
        FData.append(char(value));
        return *this;
    }
    TBytes& Raw(const QByteArray& bytes)
    {
        FData.append(bytes);
        return *this;
    }
    const QByteArray& Data() const { return FData; }

private:
    QByteArray FData;
};

// Writes data as the whole file at path and returns the path.
inline QString WriteTestFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size())
        << path.toStdString();
    return path;
}

// A project file as a test describes it: description, pixels, clones and
// frames, and where a test needs it, how the file is damaged. The bytes are
// laid out here from the format itself and never by the program's writer, so
// that a fault in the writer cannot also sit in what a test expects.
//
//     TProjectBuilder().Description("hall").Pixel(26, 26, 0).Clone(0, 52, 26)
//         .Frame(10).Entry(0, 255, 0, 0, 255).WriteTo(dir, "hall.lcwbp");
//
// Nothing is checked: a clone may name a parent no pixel has, and a frame may
// hold more or fewer entries than there are pixels.
class TProjectBuilder {
public:
    // Where a damaged file ends (see CutIn): each part starts with its first
    // field, the description's length, the pixel count, the clone count and
    // the frame count.
    enum TPart { ptDescription, ptTemplate, ptClones, ptFrames };

    TProjectBuilder& Description(const QByteArray& bytes)
    {
        FDescription = bytes;
        return *this;
    }
    TProjectBuilder& Pixel(qint32 x, qint32 y, qint32 id, quint8 r = 0, quint8 g = 0, quint8 b = 0,
                           quint8 bright = 0, qint8 fade = 0)
    {
        FPixels.push_back({x, y, id, r, g, b, bright, fade});
        return *this;
    }
    TProjectBuilder& Clone(qint32 parentId, qint32 x, qint32 y)
    {
        FClones.push_back({parentId, x, y});
        return *this;
    }
    // Starts a frame; the entries that follow belong to it.
    TProjectBuilder& Frame(quint8 time)
    {
        FFrames.push_back({time, {}, std::nullopt});
        return *this;
    }
    // An entry of the last frame, at position 0 as the program leaves them.
    TProjectBuilder& Entry(qint32 id, quint8 r = 0, quint8 g = 0, quint8 b = 0, quint8 bright = 0, qint8 fade = 0)
    {
        return EntryAt(0, 0, id, r, g, b, bright, fade);
    }
    // An entry with a position of its own: the program leaves the positions
    // of frame entries at 0, but keeps whatever a file holds.
    TProjectBuilder& EntryAt(qint32 x, qint32 y, qint32 id, quint8 r = 0, quint8 g = 0, quint8 b = 0,
                             quint8 bright = 0, qint8 fade = 0)
    {
        if (FFrames.empty()) {
            ADD_FAILURE() << "a frame entry before any frame";
            return *this;
        }
        FFrames.back().Entries.push_back({x, y, id, r, g, b, bright, fade});
        return *this;
    }

    // Damage. The signature's bytes, and the length its record states.
    TProjectBuilder& Signature(const QByteArray& bytes)
    {
        FSignature = bytes;
        return *this;
    }
    TProjectBuilder& SignatureLength(qint32 length)
    {
        FSignatureLength = length;
        return *this;
    }
    // Counts written in place of the number of records that follow.
    TProjectBuilder& PixelCount(qint32 count)
    {
        FPixelCount = count;
        return *this;
    }
    TProjectBuilder& CloneCount(qint32 count)
    {
        FCloneCount = count;
        return *this;
    }
    TProjectBuilder& FrameCount(qint32 count)
    {
        FFrameCount = count;
        return *this;
    }
    // For the last frame.
    TProjectBuilder& EntryCount(qint32 count)
    {
        if (FFrames.empty())
            ADD_FAILURE() << "an entry count before any frame";
        else
            FFrames.back().Count = count;
        return *this;
    }
    // Bytes after the last frame.
    TProjectBuilder& Trailing(const QByteArray& bytes)
    {
        FTrailing = bytes;
        return *this;
    }
    // The file ends offset bytes into part.
    TProjectBuilder& CutIn(TPart part, qsizetype offset)
    {
        FCut = std::pair{part, offset};
        return *this;
    }
    // The file loses its last count bytes.
    TProjectBuilder& DropLast(qsizetype count)
    {
        FDropLast = count;
        return *this;
    }

    // The pixel count, pixel records, clone count and clone records.
    QByteArray TemplateBytes() const { return PixelBytes() + CloneBytes(); }
    // One frame record: time, entry count, entries.
    QByteArray FrameBytes(size_t index) const
    {
        const TFrameRecord& frame = FFrames.at(index);
        TBytes bytes;
        bytes.U8(frame.Time).I32(frame.Count.value_or(qint32(frame.Entries.size())));
        for (const TRecord& entry : frame.Entries)
            Put(bytes, entry);
        return bytes.Data();
    }
    // The whole file, damage included.
    QByteArray Bytes() const
    {
        QByteArray data = TBytes().I32(FSignatureLength.value_or(qint32(FSignature.size()))).Raw(FSignature).Data();
        qsizetype starts[4] = {};
        const auto part = [&](TPart which, const QByteArray& bytes) {
            starts[which] = data.size();
            data += bytes;
        };
        part(ptDescription, TBytes().I32(qint32(FDescription.size())).Raw(FDescription).Data());
        part(ptTemplate, PixelBytes());
        part(ptClones, CloneBytes());
        TBytes frames;
        frames.I32(FFrameCount.value_or(qint32(FFrames.size())));
        for (size_t i = 0; i < FFrames.size(); ++i)
            frames.Raw(FrameBytes(i));
        part(ptFrames, frames.Data());
        data += FTrailing;
        if (FCut)
            data.truncate(starts[FCut->first] + FCut->second);
        data.chop(FDropLast);
        return data;
    }

    QString WriteTo(const QString& path) const { return WriteTestFile(path, Bytes()); }
    QString WriteTo(const QTemporaryDir& dir, const QString& name) const { return WriteTo(dir.filePath(name)); }

private:
    QByteArray PixelBytes() const
    {
        TBytes bytes;
        bytes.I32(FPixelCount.value_or(qint32(FPixels.size())));
        for (const TRecord& pixel : FPixels)
            Put(bytes, pixel);
        return bytes.Data();
    }
    QByteArray CloneBytes() const
    {
        TBytes bytes;
        bytes.I32(FCloneCount.value_or(qint32(FClones.size())));
        for (const TCloneRecord& clone : FClones)
            bytes.I32(clone.ParentId).I32(clone.X).I32(clone.Y);
        return bytes.Data();
    }

    struct TRecord {
        qint32 X, Y, Id;
        quint8 R, G, B, Bright;
        qint8 Fade;
    };
    struct TCloneRecord {
        qint32 ParentId, X, Y;
    };
    struct TFrameRecord {
        quint8 Time;
        std::vector<TRecord> Entries;
        std::optional<qint32> Count;
    };
    // X, Y, Id, R, G, B, Bright, Fade: the 17 bytes of a pixel record.
    static void Put(TBytes& bytes, const TRecord& record)
    {
        bytes.I32(record.X).I32(record.Y).I32(record.Id);
        bytes.U8(record.R).U8(record.G).U8(record.B).U8(record.Bright).U8(quint8(record.Fade));
    }

    QByteArray FSignature = "LCW project";
    std::optional<qint32> FSignatureLength;
    QByteArray FDescription;
    std::vector<TRecord> FPixels;
    std::vector<TCloneRecord> FClones;
    std::vector<TFrameRecord> FFrames;
    std::optional<qint32> FPixelCount;
    std::optional<qint32> FCloneCount;
    std::optional<qint32> FFrameCount;
    QByteArray FTrailing;
    std::optional<std::pair<TPart, qsizetype>> FCut;
    qsizetype FDropLast = 0;
};
