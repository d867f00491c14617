/*
 * Maps the controller list to script file names and loads those files from one folder. The scripts
 * come back in the order of the names, so a position in the list identifies the controller.
 */
#include "showscripts.h"

#include "scriptfile.h"

#include "project/controllers.h"
#include "scriptgen/controllerscripts.h"

#include <QDir>

namespace ShowScripts {

QStringList FileNames(const TControllers& controllers)
{
    QStringList names;
    for (const TController& controller : controllers.List())
        names << controller.Name();
    // Named exactly as "Export all controllers" writes them.
    return ControllerScripts::FileNames(names);
}

QString ReadFolder(const TControllers& controllers, const QString& folder, std::vector<QStringList>& scripts)
{
    scripts.clear();
    const QDir dir(folder);
    for (const QString& name : FileNames(controllers)) {
        ScriptFile::TContent content;
        // Stops at the first failure; scripts then holds only the files read before it.
        if (const QString error = ScriptFile::Read(dir.filePath(name), content); !error.isEmpty())
            return error;
        scripts.push_back(std::move(content.Lines));
    }
    return {};
}

} // namespace ShowScripts
