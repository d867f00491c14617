/*
 * Fills a tree widget with one flat row per lint finding and reports the chosen row's place
 * through a callback. Each call to SetFindings rebuilds the list from scratch and puts the count
 * in the panel's caption. A row carries its own line and column as item data, so Activate needs no
 * access to the findings, which are not kept here.
 */
#include "problemspanel.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace {

enum TColumn { clSeverity, clPlace, clMessage, ColumnCount };
// Both roles are stored on the severity column, so reading them from another column gives an
// invalid QVariant, whose toInt() is 0.
constexpr int LineRole = Qt::UserRole;
constexpr int ColumnRole = Qt::UserRole + 1;
// A script full of typos gives many findings; beyond these the list would
// only be slow to fill and nobody reads on.
constexpr size_t MaxRows = 5000;

QIcon SeverityIcon(const QStyle* style, ScriptLint::TSeverity severity)
{
    switch (severity) {
    case ScriptLint::TSeverity::Error: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case ScriptLint::TSeverity::Warning: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case ScriptLint::TSeverity::Info: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    }
    // Reached only by a value outside the three cases above; the row then shows no icon.
    return {};
}

} // namespace

TProblemsPanel::TProblemsPanel(TPanelHost* main)
    : TPanel(main, QStringLiteral("Problems"), QStringLiteral("Problems"),
             QStringLiteral("What the script does that was probably not meant"))
{
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("ProblemList"));
    FList->setColumnCount(ColumnCount);
    FList->setHeaderLabels({QStringLiteral("Severity"), QStringLiteral("Place"), QStringLiteral("Problem")});
    FList->setRootIsDecorated(false);
    // The view measures one row and uses its height for the rest, so a message of several lines
    // would be cut off.
    FList->setUniformRowHeights(true);
    FList->setAlternatingRowColors(true);
    FList->header()->setStretchLastSection(true);
    FList->setColumnWidth(clSeverity, 84);
    FList->setColumnWidth(clPlace, 56);
    FList->setStatusTip(QStringLiteral("Double-click a problem to go to its place in the script"));
    connect(FList, &QTreeWidget::itemActivated, this, &TProblemsPanel::Activate);
    setWidget(FList);
    resize(520, 180);
}

void TProblemsPanel::SetFindings(const std::vector<ScriptLint::TFinding>& findings)
{
    FList->setUpdatesEnabled(false);
    // Deletes the old items, so no QTreeWidgetItem pointer may be kept across this call.
    FList->clear();
    QList<QTreeWidgetItem*> items;
    const size_t shown = std::min(findings.size(), MaxRows);
    items.reserve(qsizetype(shown));
    for (size_t i = 0; i < shown; ++i) {
        const ScriptLint::TFinding& finding = findings[i];
        // Made without a parent; the tree takes ownership in addTopLevelItems, which inserts the
        // rows in one go.
        auto* item = new QTreeWidgetItem;
        item->setIcon(clSeverity, SeverityIcon(style(), finding.Severity));
        item->setText(clSeverity, ScriptLint::SeverityName(finding.Severity));
        item->setText(clPlace, QStringLiteral("%1:%2").arg(finding.Line).arg(finding.Column));
        item->setText(clMessage, finding.Message);
        item->setData(clSeverity, LineRole, finding.Line);
        item->setData(clSeverity, ColumnRole, finding.Column);
        items << item;
    }
    FList->addTopLevelItems(items);
    FList->setUpdatesEnabled(true);
    // With 7200 findings the caption reads "Problems (5000 of 7200)", with 12 "Problems (12)".
    const QString count = findings.size() > MaxRows
                              ? QStringLiteral("%1 of %2").arg(MaxRows).arg(findings.size())
                              : QString::number(findings.size());
    SetCaption(findings.empty() ? QStringLiteral("Problems") : QStringLiteral("Problems (%1)").arg(count));
}

void TProblemsPanel::Activate(QTreeWidgetItem* item)
{
    // Until SetOnGoTo has supplied a callback, activating a row does nothing.
    if (item && FGoTo)
        FGoTo(item->data(clSeverity, LineRole).toInt(), item->data(clSeverity, ColumnRole).toInt());
}
