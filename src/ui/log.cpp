#include "log.h"

#include "logicons.h"

#include "project/nativename.h"

#include <QHeaderView>
#include <QTableView>

void TLogModel::Append(int kind, const QString& time, const QString& text)
{
    const int row = rowCount();
    // First and last row are inclusive: with 3 rows stored, both are 3. FRows may change only
    // between the begin and end calls, or attached views lose track of the rows.
    beginInsertRows({}, row, row);
    FRows.push_back({kind, time, text});
    endInsertRows();
}

int TLogModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TRow& row = FRows[size_t(index.row())];
    switch (role) {
    case Qt::DecorationRole:
        // A kind without a picture, such as -1 or 5, leaves the cell empty instead of indexing
        // outside the list.
        if (index.column() == colKind && row.Kind >= 0 && row.Kind < LogImages().size())
            return LogImages()[row.Kind];
        return {};
    case Qt::DisplayRole:
        if (index.column() == colTime)
            return row.Time;
        if (index.column() == colMessage)
            return row.Text;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == colMessage)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant TLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char* const captions[] = {"#", "Time", "Message"};
        // The section indexes the captions directly, so a further column needs a caption here as
        // well as a higher columnCount().
        return QString::fromLatin1(captions[section]);
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(section == colMessage ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    return {};
}

TLog::TLog(TPanelHost* main)
    : TPanel(main, QStringLiteral("Log"), QStringLiteral("Log"), QStringLiteral("Log panel")),
      FModel(new TLogModel(this)),
      FLogList(new QTableView(this))
{
    setMinimumSize(50, 50);
    resize(600, 200);
    FLogList->setModel(FModel);
    FLogList->setShowGrid(true);
    FLogList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLogList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FLogList->setSelectionMode(QAbstractItemView::SingleSelection);
    FLogList->setWordWrap(false);
    FLogList->verticalHeader()->hide();
    FLogList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FLogList->verticalHeader()->setDefaultSectionSize(FLogList->fontMetrics().height() + 4);
    FLogList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FLogList->setStatusTip(statusTip());

    // The icon and time columns are as wide as their contents (the time at
    // most 100), the message column always takes the rest of the width.
    QHeaderView* header = FLogList->horizontalHeader();
    header->setSectionResizeMode(TLogModel::colKind, QHeaderView::Fixed);
    header->setSectionResizeMode(TLogModel::colTime, QHeaderView::Fixed);
    // An icon 16 wide gives 24; the floor of 22 counts only for icons narrower than 14.
    header->resizeSection(TLogModel::colKind, std::max(22, FLogList->iconSize().width() + 8));
    const int timeWidth = FLogList->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 12;
    header->resizeSection(TLogModel::colTime, std::min(100, std::max(42, timeWidth)));
    header->setStretchLastSection(true);
    setWidget(FLogList);

    AddInfo(QStringLiteral("Application started"));
}

void TLog::Add(const QString& text, int kind)
{
    const QTime now = QTime::currentTime();
    // A file name's byte that is not UTF-8 shows as other programs show it.
    FModel->Append(kind, FormatLogTime(now), NativeName::Display(text));
    EchoLogLine(now, kind, text);
    FLogList->scrollToBottom();
    // An error must be seen: a failed open or save changes nothing else in
    // the window.
    if (kind == 2 && isHidden()) {
        // Beside the window the user works in, without taking its keyboard
        // (the Log command activates it itself).
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
    }
}
