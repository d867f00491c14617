#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TControllers;

// Where each controller's script lies in a folder that "Export all
// controllers" wrote: one file per controller, named from its name.
namespace ShowScripts {

// The file name (no folder) of each controller's script, in controller order.
QStringList FileNames(const TControllers& controllers);

// Reads every controller's script from folder; the error of the first that
// cannot be read, or an empty string. A show with one controller dark for
// want of its script would look like a fault of that script.
QString ReadFolder(const TControllers& controllers, const QString& folder, std::vector<QStringList>& scripts);

} // namespace ShowScripts
