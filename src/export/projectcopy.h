#pragma once

#include "project/options.h"
#include "project/projecthost.h"

#include <QString>
#include <memory>

class TProject;

// A copy of a project to draw on, made through the project file's bytes:
// whatever an export draws leaves the original as it was, its template
// colours, picture, mode, modified flag and history alike. The copy keeps
// the original's screen size and clone visibility, which the file does not
// hold, and has a host of its own, so it never reaches the windows.
class TProjectCopy {
public:
    TProjectCopy(const TProject& source, const TOptionValues& options);
    ~TProjectCopy();
    TProjectCopy(const TProjectCopy&) = delete;
    TProjectCopy& operator=(const TProjectCopy&) = delete;

    // Null when the copy could not be made; Error() tells why.
    TProject* Project() const { return FError.isEmpty() ? FProject.get() : nullptr; }
    const QString& Error() const { return FError; }

private:
    TNullLogSink FLog;
    TBasicProjectHost FHost;
    std::unique_ptr<TProject> FProject;
    QString FError;
};
