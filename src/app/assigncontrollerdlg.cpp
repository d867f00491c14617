/*
 * Asks for an existing controller or the name of a new one. SetControllers fills the box and puts
 * an extra last row there for a new controller; it has to run before the dialog is shown, as the
 * constructor leaves the box empty. Follow runs on each change of row or name and decides whether
 * the name can be edited and OK pressed. The caller then reads Choice and, for -1, NewName.
 */
#include "assigncontrollerdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAssignControllerDlg::TAssignControllerDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AssignControllerDlg"));
    setWindowTitle(QStringLiteral("Assign selection to controller"));
    FBox = new QComboBox(this);
    FBox->setObjectName(QStringLiteral("ControllerBox"));
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("NameEdit"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Controller:"), FBox);
    form->addRow(QStringLiteral("Name:"), FName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(FBox, &QComboBox::currentIndexChanged, this, &TAssignControllerDlg::Follow);
    connect(FName, &QLineEdit::textChanged, this, &TAssignControllerDlg::Follow);
    // Wide enough for its caption: window managers cut a long title short.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 140);
}

void TAssignControllerDlg::SetControllers(const QStringList& names, int current)
{
    // Clearing and filling the box moves its current row while FCount still has the old number, so
    // Follow would judge the rows wrongly. It is called once at the end instead.
    const QSignalBlocker blocker(FBox);
    FBox->clear();
    FBox->addItems(names);
    FBox->addItem(QStringLiteral("New controller"));
    FCount = int(names.size());
    // The next free "Controller N", so that a new one never shares a name.
    int number = FCount + 1;
    // With "Controller 1" and "Controller 3" the search starts at 3, finds it taken and offers 4.
    while (names.contains(QStringLiteral("Controller %1").arg(number)))
        ++number;
    FName->setText(QStringLiteral("Controller %1").arg(number));
    // A current of -1 or past the end starts at the last row, "New controller".
    FBox->setCurrentIndex(current >= 0 && current < FCount ? current : FCount);
    Follow();
}

int TAssignControllerDlg::Choice() const
{
    // FCount is also the index of the "New controller" row, so that row and an empty box both give
    // -1.
    const int index = FBox->currentIndex();
    return index >= 0 && index < FCount ? index : -1;
}

QString TAssignControllerDlg::NewName() const
{
    return FName->text().trimmed();
}

void TAssignControllerDlg::Follow()
{
    const bool fresh = Choice() < 0;
    FName->setEnabled(fresh);
    // A new controller needs a name the panel and the file can show.
    if (QPushButton* ok = findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok))
        ok->setEnabled(!fresh || !NewName().isEmpty());
}
