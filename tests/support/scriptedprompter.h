#pragma once

#include "ui/prompter.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

// Answers the program's questions from a queue a test fills, and records
// every question asked.
class TScriptedPrompter : public TPrompter {
public:
    TAnswer AskYesNoCancel(QMessageBox::Icon icon, const QString& caption, const QString& text) override
    {
        Icons << icon;
        Asked << caption + QLatin1Char('|') + text;
        return Pop(Answers, Cancel);
    }
    QString OpenFileName(TFileKind kind) override
    {
        Asked << QStringLiteral("open dialog %1").arg(int(kind));
        return Pop(FileNames, QString());
    }
    QString SaveFileName(TFileKind kind) override
    {
        Asked << QStringLiteral("save dialog %1").arg(int(kind));
        return Pop(FileNames, QString());
    }
    QString FolderName(TFileKind kind) override
    {
        Asked << QStringLiteral("folder dialog %1").arg(int(kind));
        return Pop(FileNames, QString());
    }
    void Inform(QMessageBox::Icon, const QString& caption, const QString& text, QMessageBox::StandardButton) override
    {
        Asked << caption + QLatin1Char('|') + text;
    }
    // The dialog is shown, as the real one would be, while the test's
    // callback works its controls; without a callback it is cancelled.
    bool Execute(QDialog& dialog) override
    {
        Asked << QStringLiteral("dialog ") + dialog.objectName();
        if (!OnDialog)
            return false;
        dialog.show();
        const bool accepted = OnDialog(dialog);
        dialog.hide();
        return accepted;
    }

    std::deque<TAnswer> Answers;
    std::function<bool(QDialog&)> OnDialog;
    std::deque<QString> FileNames;
    QStringList Asked;
    // The icon of each question box, in order.
    QList<QMessageBox::Icon> Icons;

private:
    template <class T>
    static T Pop(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
