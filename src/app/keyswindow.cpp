/*
 * Lists the command table and the extra keys in a two-level tree, headings above rows, and narrows
 * it as the user types. Fill builds the tree and empties the filter; ApplyFilter then hides rows
 * and headings without removing them, so clearing the filter brings them back. A delegate measures
 * each cell for its column's width so that long texts wrap, and the list is laid out again when a
 * column changes.
 */
#include "keyswindow.h"

#include "helpkeys.h"
#include "ui/actiontable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order must match the header labels and the texts given to each row. ColCount stays last,
// since it serves as the number of columns.
enum TColumn { ColKeys, ColCommand, ColWhere, ColDescription, ColCount };

// The categories in the order of the menu bar; one the list does not know
// yet follows them, so that no command is ever left out.
QStringList CategoryOrder()
{
    // The check runs against the growing list, so a new category is added once, at its first row,
    // however many commands it has.
    QStringList order = {"File", "Edit", "Script", "Debug", "Tool", "Transform", "Service", "View", "Help"};
    for (const TActionRow& row : ActionRows())
        if (!order.contains(QLatin1String(row.Category)))
            order << QLatin1String(row.Category);
    return order;
}

// A tree view asks its items for their height without telling them their
// column's width, so long texts could not wrap: this tells them.
class TWrappingDelegate : public QStyledItemDelegate {
public:
    // The view becomes the delegate's parent and so deletes it; setItemDelegate does not take
    // ownership.
    explicit TWrappingDelegate(QTreeView* view) : QStyledItemDelegate(view), FView(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem sized = option;
        // A group's heading spans the whole row; a row's first column is
        // indented.
        int width = FView->viewport()->width();
        // An item with a parent is a row, one without is a heading. In a first column of 200
        // pixels with an indentation of 20, a row's text wraps at 180. One indentation is enough
        // only while the tree has two levels.
        if (index.parent().isValid()) {
            width = FView->header()->sectionSize(index.column());
            if (index.column() == 0)
                width -= FView->indentation();
        }
        // The style wraps only within a valid rectangle, one of some height.
        sized.rect.setSize(QSize(std::max(1, width), std::max(1, option.rect.height())));
        return QStyledItemDelegate::sizeHint(sized, index);
    }

private:
    QTreeView* FView;
};

QTreeWidgetItem* AddGroup(QTreeWidget* list, const QString& title)
{
    auto* group = new QTreeWidgetItem(list, {title});
    group->setFlags(Qt::ItemIsEnabled);
    QFont font = group->font(ColKeys);
    font.setBold(true);
    group->setFont(ColKeys, font);
    // This works only on an item that is already in a tree, which the constructor call above sees
    // to.
    group->setFirstColumnSpanned(true);
    return group;
}

// A wrapped description reads with its row's first line.
void AlignTop(QTreeWidgetItem* item)
{
    for (int column = 0; column < ColCount; ++column)
        item->setTextAlignment(column, Qt::AlignLeft | Qt::AlignTop);
}

} // namespace

TKeysWindow::TKeysWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpKeys"));
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    setModal(false);
    resize(980, 640);

    FFilter = new QLineEdit(this);
    FFilter->setObjectName(QStringLiteral("KeyFilter"));
    FFilter->setPlaceholderText(QStringLiteral("Type to find a command, a key or a description"));
    FFilter->setClearButtonEnabled(true);
    FFilter->setStatusTip(QStringLiteral("Shows the rows that hold every word typed here"));

    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("KeyList"));
    FList->setColumnCount(ColCount);
    FList->setHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Command"), QStringLiteral("Where"),
                            QStringLiteral("Description")});
    // Headings cannot be folded by the user; Fill opens them with expandAll.
    FList->setRootIsDecorated(false);
    FList->setItemsExpandable(false);
    FList->setWordWrap(true);
    FList->setItemDelegate(new TWrappingDelegate(FList));
    // Wrapped rows differ in height, so the view must not take one row's height for all.
    FList->setUniformRowHeights(false);
    FList->setAlternatingRowColors(true);
    FList->setSelectionMode(QAbstractItemView::NoSelection);
    // The list takes no keyboard focus, so a click in it leaves the typing in the filter.
    FList->setFocusPolicy(Qt::NoFocus);
    FList->header()->setStretchLastSection(true);
    FList->header()->setSectionsMovable(false);
    FList->setColumnWidth(ColKeys, 200);
    FList->setColumnWidth(ColCommand, 170);
    FList->setColumnWidth(ColWhere, 180);
    // The rows are measured for the widths of one moment: when a column
    // changes its width they are measured again.
    connect(FList->header(), &QHeaderView::sectionResized, FList, [this] { FList->doItemsLayout(); });

    FNothing = new QLabel(this);
    FNothing->setObjectName(QStringLiteral("NothingFound"));
    FNothing->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected. Rejecting only hides
    // the window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FFilter);
    layout->addWidget(FList, 1);
    layout->addWidget(FNothing);
    layout->addWidget(buttons);

    connect(FFilter, &QLineEdit::textChanged, this, &TKeysWindow::ApplyFilter);
    // Fill comes last because it uses the filter, the list and the label, and relies on the
    // connection made just before.
    Fill();
}

void TKeysWindow::Fill()
{
    FList->clear();
    const QStringList order = CategoryOrder();
    for (const QString& category : order) {
        QTreeWidgetItem* group = nullptr;
        for (const TActionRow& row : ActionRows()) {
            if (QLatin1String(row.Category) != category)
                continue;
            // The heading is made at the first command found, so a category without commands shows
            // none. Within a category the rows keep the table's order.
            if (!group)
                group = AddGroup(FList, category);
            auto* item = new QTreeWidgetItem(group, {KeysText(row), QString::fromUtf8(row.Caption), KeysPlace(row),
                                                     QString::fromUtf8(row.Hint)});
            // Keeps the command's name with its row unseen; the filter reads only the shown texts.
            item->setData(ColKeys, Qt::UserRole, QLatin1String(row.Name));
            AlignTop(item);
        }
    }
    QTreeWidgetItem* beyond = AddGroup(FList, QStringLiteral("Keys and mouse beyond the menus"));
    for (const TKeyHelp& key : KeysBeyondMenus())
        AlignTop(new QTreeWidgetItem(beyond, {QString::fromUtf8(key.Keys), QString(), QString::fromUtf8(key.Where),
                                              QString::fromUtf8(key.Does)}));
    FList->expandAll();
    // Clearing a field that is already empty sends no textChanged, so the filter is then applied
    // directly. Otherwise clear() triggers it, and either way it runs once.
    if (FFilter->text().isEmpty())
        ApplyFilter();
    else
        FFilter->clear();
    FFilter->setFocus();
}

void TKeysWindow::ApplyFilter()
{
    // Extra blanks vanish here, and an empty filter gives no words, which lets every row match.
    // Each word may be found in a different column, but none may be missing.
    const QStringList words = FFilter->text().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto matches = [&words](const QTreeWidgetItem* item) {
        for (const QString& word : words) {
            bool found = false;
            for (int column = 0; column < ColCount && !found; ++column)
                found = item->text(column).contains(word, Qt::CaseInsensitive);
            if (!found)
                return false;
        }
        return true;
    };
    bool any = false;
    for (int g = 0; g < FList->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = FList->topLevelItem(g);
        bool shown = false;
        for (int i = 0; i < group->childCount(); ++i) {
            const bool match = matches(group->child(i));
            group->child(i)->setHidden(!match);
            shown = shown || match;
        }
        // A heading shows only while one of its rows does; its own title is not searched.
        group->setHidden(!shown);
        any = any || shown;
    }
    FNothing->setText(QStringLiteral("Nothing matches \"%1\".").arg(FFilter->text()));
    FNothing->setVisible(!any);
}
