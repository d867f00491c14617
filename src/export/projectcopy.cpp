/*
 * Writes the source into a memory buffer and reads it back, stopping at a write error.
 */
#include "projectcopy.h"

#include "project/project.h"

#include <QBuffer>

TProjectCopy::TProjectCopy(const TProject& source, const TOptionValues& options)
    : FHost(FLog, options)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    FError = source.Write(buffer);
    if (FError.isEmpty()) {
        // Reading would otherwise start where writing stopped, at the end.
        buffer.seek(0);
        TOpenResult read = TProject::Read(FHost, buffer, QStringLiteral("copy"));
        FError = read.Error;
        FProject = std::move(read.Project);
    }
    if (!FProject)
        return;
    FProject->ResizeBitmap(source.Width(), source.Height());
    FProject->SetCloneVisible(source.CloneVisible());
}

// Defined here, where TProject is complete, as deleting FProject requires.
TProjectCopy::~TProjectCopy() = default;
