/*
 * Edits the output settings of several controllers in one form that serves whichever row is
 * chosen. Each row keeps both the settings and the raw texts of its fields, so half-typed input
 * survives a change of row. A user's edit runs Store, which copies the widgets into the current
 * row, then Update, which checks the rows through Messages and recolours the list and the fields.
 * Choosing a row runs Load, which goes the opposite way. OK is enabled only while every row is
 * good, and Outputs gives the results.
 */
#include "outputsdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// A whole number as typed, or nothing; "0:1:1" for an Art-Net universe.
std::optional<int> Number(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Exactly two colons make three parts, so the indexes below hold. The parts are packed into one
// number with the net on top: "1:2:3" gives 256 + 32 + 3 = 291. Other text goes to Number, where
// "1:2" yields nothing; a plain number is returned without a range check, which Messages leaves to
// CheckUniverse.
std::optional<int> Universe(const QString& text, TOutputProtocol protocol)
{
    if (protocol == TOutputProtocol::ArtNet && text.count(u':') == 2) {
        const QStringList parts = text.trimmed().split(u':');
        const std::optional<int> net = Number(parts[0]);
        const std::optional<int> subnet = Number(parts[1]);
        const std::optional<int> universe = Number(parts[2]);
        if (!net || !subnet || !universe || *net < 0 || *net > 127 || *subnet < 0 || *subnet > 15 || *universe < 0 ||
            *universe > 15)
            return std::nullopt;
        return (*net << 8) | (*subnet << 4) | *universe;
    }
    return Number(text);
}

// Indexed by field, as are the captions, the row's texts, the enabled flags and the number
// pointers further down; a new field has to take the same place in each.
const char* const FieldNames[] = {"Destination", "Universe", "Channel", "LampsPerUniverse", "Limit", "Priority"};

} // namespace

TOutputsDlg::TOutputsDlg(std::vector<TController> controllers, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OutputsDlg"));
    setWindowTitle(QStringLiteral("Outputs"));
    for (TController& controller : controllers) {
        const TOutputSettings& o = controller.Output;
        // The texts first: the controller is moved into the row after.
        QStringList texts{o.Destination,
                          QString::number(o.FirstUniverse),
                          QString::number(o.FirstChannel),
                          QString::number(o.LampsPerUniverse),
                          QString::number(o.BrightnessLimit),
                          QString::number(o.Priority)};
        FRows.push_back({std::move(controller), std::move(texts)});
    }

    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("OutputList"));
    for (size_t i = 0; i < FRows.size(); ++i)
        FList->addItem(QString());

    FProtocol = new QComboBox(this);
    FProtocol->setObjectName(QStringLiteral("Protocol"));
    // The item index is cast to and from TOutputProtocol, so the order here has to follow the
    // enumeration's values.
    FProtocol->addItems({QStringLiteral("None"), QStringLiteral("E1.31 / sACN"), QStringLiteral("Art-Net"),
                         QStringLiteral("DDP")});
    FOrder = new QComboBox(this);
    FOrder->setObjectName(QStringLiteral("Order"));
    // Relies on Bgr being the last order; adding the names by value keeps index and TColourOrder
    // equal.
    for (int i = 0; i <= int(TColourOrder::Bgr); ++i)
        FOrder->addItem(TOutputSettings::OrderName(TColourOrder(i)));
    FArtNet = new QLabel(this);
    FArtNet->setObjectName(QStringLiteral("ArtNetAddress"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Protocol:"), FProtocol);
    const char* const captions[] = {"Destination:", "First universe:", "First channel:", "Lamps per universe:",
                                    "Brightness limit (%):", "sACN priority:"};
    for (int f = 0; f < fCount; ++f) {
        TFieldWidgets& field = FFields[f];
        field.Edit = new QLineEdit(this);
        field.Edit->setObjectName(QLatin1String(FieldNames[f]));
        field.Message = new QLabel(this);
        field.Message->setObjectName(QLatin1String(FieldNames[f]) + QLatin1String("Message"));
        field.Message->setStyleSheet(QStringLiteral("color: red"));
        field.Message->setWordWrap(true);
        field.Message->hide();
        auto* box = new QVBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(field.Edit);
        if (f == fUniverse)
            box->addWidget(FArtNet);
        box->addWidget(field.Message);
        form->addRow(QLatin1String(captions[f]), box);
        if (f == fLamps)
            form->addRow(QStringLiteral("Colour order:"), FOrder);
        // textEdited comes from the user's editing and not from setText, so Load can fill the
        // edits without running Store.
        connect(field.Edit, &QLineEdit::textEdited, this, [this] {
            Store();
            Update();
        });
    }
    FFields[fDestination].Edit->setPlaceholderText(QStringLiteral("host, IPv4 address or host:port"));
    FFields[fUniverse].Edit->setToolTip(QStringLiteral("Art-Net also as net:subnet:universe, e.g. 0:1:3"));
    for (QComboBox* box : {FProtocol, FOrder})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            Store();
            Update();
        });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FOk = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (FOk->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(560, 560);

    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) { Choose(row); });
    // Choose does nothing with -1, so with no controllers the Update below is the one that sets
    // the OK button.
    Choose(FRows.empty() ? -1 : 0);
    Update();
}

void TOutputsDlg::Choose(int controller)
{
    // The test for the same row also ends a round trip: setCurrentRow emits currentRowChanged,
    // which calls Choose again with that row. FCurrent is therefore set before the list is
    // touched.
    if (controller < 0 || controller >= int(FRows.size()) || controller == FCurrent)
        return;
    FCurrent = controller;
    if (FList->currentRow() != controller)
        FList->setCurrentRow(controller);
    Load();
    Update();
}

void TOutputsDlg::Load()
{
    // Changing a combo box's index from code also emits currentIndexChanged, which runs Store in
    // the middle of the load. Without the flag, Store would write the previous row's texts, still
    // in the edits, into the new row.
    const QScopedValueRollback<bool> loading(FLoading, true);
    const TRow& row = FRows[size_t(FCurrent)];
    FProtocol->setCurrentIndex(int(row.Controller.Output.Protocol));
    FOrder->setCurrentIndex(int(row.Controller.Output.Order));
    for (int f = 0; f < fCount; ++f)
        FFields[f].Edit->setText(row.Texts[f]);
}

void TOutputsDlg::Store()
{
    if (FLoading || FCurrent < 0)
        return;
    TRow& row = FRows[size_t(FCurrent)];
    for (int f = 0; f < fCount; ++f)
        row.Texts[f] = FFields[f].Edit->text();
    // The protocol goes in before Parsed, which reads it from the row to decide whether
    // net:subnet:universe is understood.
    row.Controller.Output.Protocol = TOutputProtocol(FProtocol->currentIndex());
    row.Controller.Output.Order = TColourOrder(FOrder->currentIndex());
    row.Controller.Output = Parsed(row);
}

// Starts from the row's present settings, so a number that cannot be read leaves the former one in
// place: with channel 10 stored, the text "x" still gives 10. Ranges are not checked here; -5 goes
// through for the Check methods to judge.
TOutputSettings TOutputsDlg::Parsed(const TRow& row)
{
    TOutputSettings output = row.Controller.Output;
    output.Destination = row.Texts[fDestination];
    if (const auto value = Universe(row.Texts[fUniverse], output.Protocol))
        output.FirstUniverse = *value;
    // The two null places stand for destination and universe, handled above; the loop starts at
    // fChannel and never reaches them.
    int* const numbers[] = {nullptr, nullptr, &output.FirstChannel, &output.LampsPerUniverse,
                            &output.BrightnessLimit, &output.Priority};
    for (int f = fChannel; f < fCount; ++f)
        if (const auto value = Number(row.Texts[f]))
            *numbers[f] = *value;
    return output;
}

// Gives one message per field, empty when the field is good or unused. Without a protocol nothing
// is checked, so such a row is good whatever its texts say.
QStringList TOutputsDlg::Messages(const TRow& row)
{
    const TOutputSettings output = Parsed(row);
    QStringList messages;
    for (int f = 0; f < fCount; ++f)
        messages << QString();
    if (output.Protocol == TOutputProtocol::None)
        return messages;
    messages[fDestination] = output.CheckDestination();
    const bool universes = output.Protocol != TOutputProtocol::Ddp;
    const bool sacn = output.Protocol == TOutputProtocol::Sacn;
    // A field that means nothing to the protocol is not held against it.
    if (universes && !Universe(row.Texts[fUniverse], output.Protocol))
        messages[fUniverse] = output.Protocol == TOutputProtocol::ArtNet
                                  ? QStringLiteral("\"%1\" is not a universe number or net:subnet:universe "
                                                   "(net 0-127, subnet 0-15, universe 0-15)")
                                        .arg(row.Texts[fUniverse])
                                  : QStringLiteral("\"%1\" is not a universe number").arg(row.Texts[fUniverse]);
    else
        messages[fUniverse] = output.CheckUniverse();
    // The check was made on the parsed settings, which hold an older number if the text is
    // unreadable, so the text is tested first and its message wins.
    const auto number = [&](TField f, const QString& check, bool used) {
        if (!used)
            return;
        messages[f] = Number(row.Texts[f]) ? check : QStringLiteral("\"%1\" is not a number").arg(row.Texts[f]);
    };
    number(fChannel, output.CheckChannel(), true);
    number(fLamps, output.CheckLampsPerUniverse(), universes);
    number(fLimit, output.CheckLimit(), true);
    number(fPriority, output.CheckPriority(), sacn);
    return messages;
}

void TOutputsDlg::Update()
{
    bool allGood = true;
    for (size_t i = 0; i < FRows.size(); ++i) {
        const TRow& row = FRows[i];
        const QStringList messages = Messages(row);
        const bool good = std::all_of(messages.begin(), messages.end(), [](const QString& m) { return m.isEmpty(); });
        allGood = allGood && good;
        QListWidgetItem* item = FList->item(int(i));
        item->setText(row.Controller.Output.Summary(row.Controller.Name, row.Controller.Lamps));
        item->setForeground(good ? palette().text() : QBrush(Qt::red));
        // The list item is renewed for each row, but the form's widgets show just the current one.
        if (int(i) != FCurrent)
            continue;
        const TOutputProtocol protocol = row.Controller.Output.Protocol;
        const bool on = protocol != TOutputProtocol::None;
        const bool universes = on && protocol != TOutputProtocol::Ddp;
        const bool enabled[fCount] = {on, universes, on, universes, on, protocol == TOutputProtocol::Sacn};
        for (int f = 0; f < fCount; ++f) {
            FFields[f].Edit->setEnabled(enabled[f]);
            FFields[f].Edit->setStyleSheet(messages[f].isEmpty() ? QString() : QStringLiteral("color: red"));
            FFields[f].Message->setText(messages[f]);
            FFields[f].Message->setVisible(!messages[f].isEmpty());
        }
        FOrder->setEnabled(on);
        const int universe = row.Controller.Output.FirstUniverse;
        // Undoes the packing for display: 291 gives net 291 >> 8 = 1, subnet (291 >> 4) & 15 = 2
        // and universe 291 & 15 = 3. It is hidden while the universe has a message, since the
        // stored number may then differ from the text.
        FArtNet->setVisible(protocol == TOutputProtocol::ArtNet && messages[fUniverse].isEmpty());
        FArtNet->setText(QStringLiteral("net %1, subnet %2, universe %3")
                             .arg((universe >> 8) & 0x7F)
                             .arg((universe >> 4) & 0x0F)
                             .arg(universe & 0x0F));
    }
    FOk->setEnabled(allGood);
}

// Gives one entry per row in the order the constructor received the controllers, so a caller can
// match them by index.
std::vector<TOutputSettings> TOutputsDlg::Outputs() const
{
    std::vector<TOutputSettings> outputs;
    for (const TRow& row : FRows) {
        TOutputSettings output = Parsed(row);
        // A field that means nothing to the protocol keeps what it had, so
        // a good value typed there is kept and a bad one never reaches the
        // project.
        if (!Messages(row).join(QString()).isEmpty())
            output = row.Controller.Output;
        outputs.push_back(output);
    }
    return outputs;
}
