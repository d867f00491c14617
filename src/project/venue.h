#pragma once

#include <QImage>
#include <QString>

// A picture of the venue behind the layout in template design, so lamps
// can be laid where they hang. It fills the screen keeping its aspect
// ratio, anchored top-left, so it needs no placement of its own.
//
// The path is held absolute; the file stores it relative to its own
// folder, so a project moved or saved elsewhere with its pictures still
// finds them.
class TVenue {
public:
    static constexpr int DefaultOpacity = 50;

    bool IsSet() const { return !FPath.isEmpty(); }
    const QString& Path() const { return FPath; }
    // Opacity in percent, 0..100.
    int Opacity() const { return FOpacity; }
    void SetOpacity(int percent) { FOpacity = qBound(0, percent, 100); }
    // The decoded picture; null when it is missing or cannot be read (the
    // path is kept all the same, so the file keeps naming it).
    const QImage& Picture() const { return FPicture; }

    // Takes path and decodes its picture once; false when the picture
    // cannot be read.
    bool Load(const QString& path);
    // Takes path and picture as already decoded.
    void Set(const QString& path, const QImage& picture);
    void Clear() { *this = TVenue(); }

    // The path as the file keeps it: relative to folder where one exists,
    // else absolute. Folder empty: absolute.
    QString StoredPath(const QString& folder) const;
    // A stored path read back against the file's folder.
    static QString Resolve(const QString& stored, const QString& folder);

    bool operator==(const TVenue& other) const { return FPath == other.FPath && FOpacity == other.FOpacity; }

private:
    QString FPath;
    int FOpacity = DefaultOpacity;
    QImage FPicture;
};
