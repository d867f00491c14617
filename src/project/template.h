#pragma once

#include "owninglist.h"
#include "pixel.h"

// The layout of a project: its lamps and the further places they are shown.
// Owns both lists; every clone's parent is one of its pixels.
class TTemplate {
public:
    explicit TTemplate(TProject* project) : FProject(project) {}

    // The most a file may bring. Scripts name 256 lamps; a layout far
    // beyond that is a damaged or hostile file, and each item costs memory
    // many times its record.
    static constexpr qint32 MaxPixels = 65536;
    static constexpr qint32 MaxClones = 1'000'000;

    // The template section of a project file. Any failure (a short stream, a
    // clone whose parent id no pixel has) raises EError and frees everything
    // read so far.
    static std::unique_ptr<TTemplate> Load(TProject* project, TReadStream& stream);
    void Save(TWriteStream& stream) const;

    TProject* Project() const { return FProject; }
    TOwningList<TPixel>& Pixels() { return FPixels; }
    const TOwningList<TPixel>& Pixels() const { return FPixels; }
    TOwningList<TClone>& Clones() { return FClones; }
    const TOwningList<TClone>& Clones() const { return FClones; }

    // The first pixel in list order with that id; raises
    // "Error loading clone parent <id>" when there is none.
    TPixel* FindPixelById(qint32 id) const;

    // Every pixel takes colour, brightness and fade from source, or all zero
    // without one. Ids, positions and the modified flag stay.
    void SetAllColors(const TPixel* source);

private:
    TProject* FProject;
    TOwningList<TPixel> FPixels;
    TOwningList<TClone> FClones;
};
