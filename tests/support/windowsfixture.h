#pragma once

#include "app/lcw.h"
#include "ui/log.h"
#include "app/windows.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "support/qtprint.h"
#include "support/scriptedprompter.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The program's windows as the start-up makes them, with the layout file in a
// folder of the test's own.
class WindowsFixture : public ::testing::Test {
protected:
    void SetUp() override { CreateWindows(); }
    // A fresh set, as on a first start: no stored settings.
    void CreateWindows()
    {
        // Only one set of windows may exist at a time.
        FWindows.reset();
        QFile::remove(SettingsFile());
        MakeWindows();
    }
    // The program started again: the new set reads what the last one wrote.
    void RestartWindows()
    {
        FWindows.reset();
        MakeWindows();
    }
    void MakeWindows()
    {
        FWindows = std::make_unique<TWindows>(SettingsFile());
        auto prompter = std::make_unique<TScriptedPrompter>();
        FPrompter = prompter.get();
        FWindows->SetPrompter(std::move(prompter));
    }
    void TearDown() override { FWindows.reset(); }

    QString TempPath(const QString& name) const { return FDir.filePath(name); }
    // Writes a file of the test's own folder; its path.
    QString WriteTempFile(const QString& name, const QByteArray& data) const
    {
        const QString path = TempPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(data);
        return path;
    }
    QString SettingsFile() const { return TempPath(QStringLiteral("cuewright.ini")); }

    // Lets the event loop go idle once, as it does between a user's inputs:
    // that is when the commands' states are set. QTest::qWait never idles.
    static void Idle()
    {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Gives a widget the keyboard as a click into it does: its window
    // becomes the active one.
    static void GiveKeyboard(QWidget& widget)
    {
        widget.window()->activateWindow();
        QApplication::setActiveWindow(widget.window());
        widget.setFocus();
        QApplication::processEvents();
    }

    // Lets the event loop run, idle moments included, until the condition
    // holds or two seconds pass.
    static bool RunUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 2000)
            Idle();
        return condition();
    }

    // Runs the command line with a layout file of the test's own unless the
    // arguments name one.
    void StartWith(QStringList arguments)
    {
        if (!arguments.contains(QStringLiteral("-L")))
            arguments << QStringLiteral("-L") << TempPath(QStringLiteral("test.layout"));
        FWindows->LCW->ProcessCommandLine(arguments);
    }

    // A new project in the window with its pixels deleted, for tests that
    // place their own.
    TProject* StartWithEmptyProject()
    {
        StartWith({QStringLiteral("-N")});
        TProject* project = FWindows->WorkScreen->Project();
        project->SelectAll();
        project->DeleteSelected();
        return project;
    }

    // Runs a command as the user does: its state is set at an idle moment
    // first, and a disabled command fails the test.
    void RunCommand(const char* name)
    {
        Idle();
        QAction* action = FWindows->LCW->Actions()[name];
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }

    using TEntry = std::pair<int, QString>;
    std::vector<TEntry> LogEntries(int from = 0) const
    {
        std::vector<TEntry> result;
        const TLogModel& log = FWindows->Log->Entries();
        for (int row = from; row < log.rowCount(); ++row)
            result.emplace_back(log.Kind(row), log.Text(row));
        return result;
    }
    int LogCount() const { return FWindows->Log->Entries().rowCount(); }

    QTemporaryDir FDir;
    std::unique_ptr<TWindows> FWindows;
    TScriptedPrompter* FPrompter = nullptr;
};
