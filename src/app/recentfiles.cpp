#include "recentfiles.h"

#include "mainmenu.h"
#include "projectcommands.h"
#include "scriptcommands.h"
#include "ui/actiontable.h"
#include "ui/log.h"
#include "windows.h"

#include "document/document.h"
#include "project/project.h"
#include "script/ui/scriptpanel.h"
#include "project/nativename.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include <algorithm>

namespace {

// Indexed by TKind, so the order must match the enum. The strings are both the settings keys and
// the ends of the clear actions' object names; changing one would leave a stored list unread.
const char* const Keys[] = {"Projects", "Scripts"};

QString ListName(TRecentFiles::TKind kind)
{
    return kind == TRecentFiles::Projects ? QStringLiteral("recent projects") : QStringLiteral("recent scripts");
}

// "&1 hall.lcwbp" up to "1&0 hall.lcwbp": the last digit is the key.
QString EntryText(int index, const QString& fileName)
{
    QString number = QString::number(index + 1);
    number.insert(number.size() - 1, QLatin1Char('&'));
    QString name = NativeName::Display(QFileInfo(fileName).fileName());
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    return number + QLatin1Char(' ') + name;
}

// The settings file is UTF-8 text, which has no way of spelling a byte of a
// name that is not UTF-8: such a name is kept as its bytes. The list of
// names that are all UTF-8 stays as it always was.
QVariant Stored(const QStringList& files)
{
    if (std::all_of(files.cbegin(), files.cend(), [](const QString& file) { return NativeName::QtSpells(file); }))
        return files;
    QVariantList stored;
    for (const QString& file : files)
        stored << (NativeName::QtSpells(file) ? QVariant(file) : QVariant(NativeName::Encode(file)));
    return stored;
}

QStringList FilesOf(const QVariant& value)
{
    QVariantList items;
    if (value.typeId() == QMetaType::QVariantList)
        items = value.toList();
    else if (value.typeId() == QMetaType::QStringList)
        for (const QString& file : value.toStringList())
            items << file;
    else if (value.isValid())
        items << value;
    QStringList files;
    for (const QVariant& item : items)
        files << (item.typeId() == QMetaType::QByteArray ? NativeName::Decode(item.toByteArray()) : item.toString());
    return files;
}

} // namespace

void TRecentFiles::Add(TKind kind, const QString& fileName)
{
    FSides[kind].List.Add(fileName);
    Fill(kind);
}

void TRecentFiles::Clear(TKind kind)
{
    FSides[kind].List.Clear();
    Fill(kind);
}

void TRecentFiles::Restore(QSettings& settings)
{
    for (const TKind kind : {Projects, Scripts}) {
        FSides[kind].List.SetFiles(FilesOf(settings.value(QLatin1String(Keys[kind]))));
        Fill(kind);
    }
}

void TRecentFiles::Save(QSettings& settings) const
{
    for (const TKind kind : {Projects, Scripts})
        settings.setValue(QLatin1String(Keys[kind]), Stored(FSides[kind].List.Files()));
}

void TRecentFiles::Wire(const TActions& actions, const TMainMenus& menus, TProjectCommands& projects,
                        TScriptCommands& scripts)
{
    FProjects = &projects;
    FScripts = &scripts;
    FSides[Projects].Menu = menus.RecentProjects;
    FSides[Projects].Open = actions["ActOpen"];
    FSides[Scripts].Menu = menus.RecentScripts;
    FSides[Scripts].Open = actions["ActScriptOpen"];
    for (const TKind kind : {Projects, Scripts}) {
        connect(FSides[kind].Open, &QAction::changed, this, [this, kind] { FollowOpen(kind); });
        Fill(kind);
    }

    // A named project that becomes current was read from its file; new
    // projects have no name until they are saved.
    TDocument& document = Windows().Document();
    connect(&document, &TDocument::ProjectReplaced, this, [this, &document] {
        if (const TProject* project = document.Project(); project && !project->FileName().isEmpty())
            Add(Projects, project->FileName());
    });
    connect(&document, &TDocument::Saved, this, [this](const QString& fileName) { Add(Projects, fileName); });
    connect(Windows().Script, &TScript::FileOpenedOrSaved, this,
            [this](const QString& fileName) { Add(Scripts, fileName); });
}

void TRecentFiles::Choose(TKind kind, const QString& fileName)
{
    if (!NativeName::Exists(fileName)) {
        FSides[kind].List.Remove(fileName);
        Fill(kind);
        Windows().Log->AddError(
            QStringLiteral("File \"%1\" no longer exists; removed from the %2").arg(fileName, ListName(kind)));
        return;
    }
    // Opening puts the file at the top of its list again.
    if (kind == Projects)
        FProjects->OpenProjectAsked(fileName);
    else
        FScripts->OpenScriptAsked(fileName);
}

void TRecentFiles::Fill(TKind kind)
{
    TSide& side = FSides[kind];
    if (!side.Menu)
        return;
    // An entry may be the one whose choice changed the list: it goes once
    // its signal is done.
    for (QAction* old : side.Menu->actions()) {
        side.Menu->removeAction(old);
        old->deleteLater();
    }
    side.Entries.clear();
    const QStringList& files = side.List.Files();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        QAction* entry = side.Menu->addAction(EntryText(i, file));
        entry->setStatusTip(NativeName::Display(file));
        OnCommand(entry, *Windows().Log, [this, kind, file] { Choose(kind, file); });
        side.Entries << entry;
    }
    if (files.isEmpty())
        side.Menu->addAction(QStringLiteral("(none)"))->setEnabled(false);
    side.Menu->addSeparator();
    QAction* clear = side.Menu->addAction(QStringLiteral("Clear list"));
    clear->setObjectName(QStringLiteral("ClearRecent%1").arg(QLatin1String(Keys[kind])));
    clear->setStatusTip(QStringLiteral("Empty the list of %1").arg(ListName(kind)));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this, kind] { Clear(kind); });
    FollowOpen(kind);
}

void TRecentFiles::FollowOpen(TKind kind)
{
    // Choosing an entry is opening: it is offered exactly when Open is.
    const TSide& side = FSides[kind];
    if (!side.Open)
        return;
    for (QAction* entry : side.Entries)
        entry->setEnabled(side.Open->isEnabled());
}
