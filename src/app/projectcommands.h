#pragma once

#include "document/filestamp.h"
#include "project/generator.h"
#include "project/projecthost.h"

#include <functional>
#include <memory>
#include <optional>

class TActions;
class TDocument;
class TLCW;
class TNewPrjDlg;
class TOptions;
class TPrompter;
class TProject;
class TProjectWatch;
class TScript;
class TWorkScreen;

// Makes projects current: opening, generating, asking before one is
// dropped. It is also the host through which the open project reaches the
// program (log, options, repaints, captions, the debugger).
class TProjectCommands : public TProjectHost {
public:
    // What the handlers work with, handed by the windows' composition root.
    struct TUses {
        TDocument& Document;
        std::function<TPrompter&()> Prompter;
        TLogSink& Log;
        const TOptions& Options;
        TNewPrjDlg& NewProjectDialog;
        // Shows the virtual screen and sets the captions.
        TLCW& Main;
        TWorkScreen& Screen;
        // Saved with the project by Save all; the debugger the project asks.
        TScript& Script;
    };
    explicit TProjectCommands(const TUses& uses);
    ~TProjectCommands() override;

    // Destroys the current project first, so the new one numbers its pixels
    // from its own count; then reads the file and makes the result current.
    void OpenProjectFile(const QString& fileName);
    // Generates a project from the given layout values and makes it current.
    void NewProject(const TNewProjectValues& values);
    void SetProject(std::unique_ptr<TProject> project, std::optional<TFileStamp> stamp = std::nullopt);
    // True when the caller may drop the current project: it is not modified,
    // or the user saved it or chose not to.
    bool QuerySaveProject();
    // Opens a file chosen elsewhere than in the open dialog (a recent file,
    // a file handed over by a later start) as Open does: only once the
    // current project may go. False when the user kept it.
    bool OpenProjectAsked(const QString& fileName);

    // The project file commands, wired once every window exists.
    void Wire(const TActions& actions);
    // Asks before the current project goes, then generates the layout that
    // the new project dialog describes.
    void ActNewExecute();
    void ActOpenExecute();
    // Writes only a modified project; the autosave timer calls it too.
    void ActSaveExecute();
    void ActSaveAsExecute();
    // Writes the project, asking for a name when it has none, and logs what
    // became of it. False when the user cancelled or the write failed.
    bool SaveProject();
    // The project if it is modified, then the script if it is.
    void ActSaveAllExecute();
    // Before a save replaces a file that another program wrote since it was
    // opened or saved here: true to overwrite it.
    bool ConfirmOverwrite(const QString& fileName);
    // The watch on the open project's file (there once wired).
    TProjectWatch* Watch() const { return FWatch.get(); }

    // TProjectHost
    TLogSink& Log() override;
    TOptionValues Options() const override;

private:
    TUses FUses;
    std::unique_ptr<TProjectWatch> FWatch;
};
