#pragma once

#include "document/filestamp.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>

class TDocument;
class TPrompter;
class TProjectCommands;

// Keeps an eye on the open project's file while the window runs: when
// another program (or another window of this one) writes it, the user is
// offered to reload it. The program's own saves go unremarked, since the
// document takes the file's stamp right after writing.
class TProjectWatch : public QObject {
    Q_OBJECT
public:
    // The prompter is looked up at each question: tests put in their own.
    TProjectWatch(TDocument& document, std::function<TPrompter&()> prompter, TProjectCommands& commands);

    // How long the file must stay quiet before it is looked at: a writer
    // that takes several writes is not caught half-way.
    static constexpr int SettleMs = 150;

    // Looks at the file now; the question comes when it changed.
    void Check();

private:
    // The watch follows the project's file name, and comes back after a
    // save that replaced the file by renaming another onto it.
    void Follow();

    TDocument& FDocument;
    std::function<TPrompter&()> FPrompter;
    TProjectCommands& FCommands;
    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    // The state of the file the user chose not to reload: not asked again.
    TFileStamp FDeclined;
    bool FAsking = false;
};
