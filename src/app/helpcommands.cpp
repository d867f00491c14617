#include "helpcommands.h"

#include "aboutbox.h"
#include "keyswindow.h"
#include "languagewindow.h"
#include "ui/actiontable.h"

#include <QAction>

#include <utility>

namespace {

// The main window's one window of that kind, made on first use. True when it
// was hidden until now.
template <class TWindow>
std::pair<TWindow*, bool> Window(QWidget* main)
{
    if (auto* window = main->findChild<TWindow*>(QString(), Qt::FindDirectChildrenOnly))
        return {window, window->isHidden()};
    return {new TWindow(main), true};
}

void Show(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void THelpCommands::Wire(const TActions& actions)
{
    QWidget* main = &FUses.Main;
    QObject::connect(actions["ActHelpKeys"], &QAction::triggered, main, [main] {
        const auto [window, opening] = Window<TKeysWindow>(main);
        // Each opening reads the command table anew; one already open keeps
        // what was typed into its filter.
        if (opening)
            window->Fill();
        Show(window);
    });
    QObject::connect(actions["ActHelpLanguage"], &QAction::triggered, main,
                     [main] { Show(Window<TLanguageWindow>(main).first); });
    QObject::connect(actions["ActHelpAbout"], &QAction::triggered, main,
                     [main] { Show(Window<TAboutBox>(main).first); });
}
