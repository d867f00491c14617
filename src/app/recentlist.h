#pragma once

#include <QString>
#include <QStringList>

// The files of one kind opened or saved last, the most recent first. Names
// are kept absolute; two names of the same file (a link and its target, a
// path with "..") count as one, so a file opened again only moves up.
class TRecentList {
public:
    static constexpr int MaxCount = 10;

    const QStringList& Files() const { return FFiles; }
    // Puts the file at the top; relative names are taken from the program's
    // working folder.
    void Add(const QString& fileName);
    void Remove(const QString& fileName);
    void Clear() { FFiles.clear(); }
    // A list as the settings kept it: names that are not absolute, repeated
    // or beyond the first MaxCount are dropped.
    void SetFiles(const QStringList& files);

private:
    QStringList FFiles;
};
