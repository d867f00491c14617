#pragma once

#include "panel.h"
#include "project/logsink.h"

#include <QAbstractTableModel>
#include <QTime>
#include <vector>

class QTableView;

// The rows of the log: kind, time text and message, never removed.
class TLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colKind = 0, colTime = 1, colMessage = 2 };

    using QAbstractTableModel::QAbstractTableModel;

    void Append(int kind, const QString& time, const QString& text);
    int Kind(int row) const { return FRows[size_t(row)].Kind; }
    const QString& TimeText(int row) const { return FRows[size_t(row)].Time; }
    const QString& Text(int row) const { return FRows[size_t(row)].Text; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct TRow {
        int Kind;
        QString Time;
        QString Text;
    };
    std::vector<TRow> FRows;
};

// The message log panel. Every entry is also echoed to standard error, so a
// program started from a terminal tells there what it reports here.
class TLog : public TPanel, public TLogSink {
    Q_OBJECT
public:
    explicit TLog(TPanelHost* main);

    void Add(const QString& text, int kind) override;

    QTableView* LogList() const { return FLogList; }
    const TLogModel& Entries() const { return *FModel; }

private:
    TLogModel* FModel;
    QTableView* FLogList;
};
