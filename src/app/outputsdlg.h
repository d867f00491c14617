#pragma once

#include "project/output.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Where each controller's lamps go over the network. The list shows every
// controller's one-line summary as it is edited; the fields below edit the
// chosen one. Each field is checked as it is typed: a bad one turns red with
// its message under it, and OK stays disabled while any controller has one.
class TOutputsDlg : public QDialog {
    Q_OBJECT
public:
    struct TController {
        QString Name;
        int Lamps = 0;
        TOutputSettings Output;
    };
    TOutputsDlg(std::vector<TController> controllers, QWidget* parent);

    // The outputs as edited, one per controller; sound only when OK is enabled.
    std::vector<TOutputSettings> Outputs() const;
    void Choose(int controller);

    QListWidget* List() const { return FList; }
    QComboBox* ProtocolBox() const { return FProtocol; }
    QLineEdit* DestinationEdit() const { return FFields[fDestination].Edit; }
    QLineEdit* UniverseEdit() const { return FFields[fUniverse].Edit; }
    QLineEdit* ChannelEdit() const { return FFields[fChannel].Edit; }
    QLineEdit* LampsEdit() const { return FFields[fLamps].Edit; }
    QLineEdit* LimitEdit() const { return FFields[fLimit].Edit; }
    QLineEdit* PriorityEdit() const { return FFields[fPriority].Edit; }
    QComboBox* OrderBox() const { return FOrder; }
    // The message under a field; empty and hidden when it is good.
    QLabel* UniverseMessage() const { return FFields[fUniverse].Message; }
    QLabel* DestinationMessage() const { return FFields[fDestination].Message; }
    QLabel* ArtNetAddress() const { return FArtNet; }
    QPushButton* OkButton() const { return FOk; }

private:
    enum TField { fDestination, fUniverse, fChannel, fLamps, fLimit, fPriority, fCount };
    struct TFieldWidgets {
        QLineEdit* Edit = nullptr;
        QLabel* Message = nullptr;
    };
    // A controller as edited: its settings and the texts as typed, which
    // may not be numbers yet.
    struct TRow {
        TController Controller;
        QStringList Texts;
    };

    void Load();
    void Store();
    // The messages of a row's fields, by field; empty strings when good.
    static QStringList Messages(const TRow& row);
    static TOutputSettings Parsed(const TRow& row);
    void Update();

    std::vector<TRow> FRows;
    int FCurrent = -1;
    bool FLoading = false;
    QListWidget* FList;
    QComboBox* FProtocol;
    QComboBox* FOrder;
    TFieldWidgets FFields[fCount];
    QLabel* FArtNet;
    QPushButton* FOk;
};
