#pragma once

#include "ui/prompter.h"

// Nothing in a benchmark's run should ask; if something does, it gets the
// answer that changes nothing instead of a modal dialog that would hang it.
class TRefusingPrompter : public TPrompter {
public:
    TAnswer AskYesNoCancel(QMessageBox::Icon, const QString&, const QString&) override { return Cancel; }
    QString OpenFileName(TFileKind) override { return {}; }
    QString SaveFileName(TFileKind) override { return {}; }
    QString FolderName(TFileKind) override { return {}; }
    void Inform(QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButton) override {}
    bool Execute(QDialog&) override { return false; }
};
