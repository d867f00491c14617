#include "info.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QLabel* AddBox(QVBoxLayout* layout, const QString& title, const QString& hint, const QString& labelName)
{
    auto* box = new QGroupBox(title);
    box->setStatusTip(hint);
    auto* label = new QLabel(QStringLiteral(" "), box);
    label->setObjectName(labelName);
    label->setWordWrap(true);
    // The label keeps 3 pixels from the box's border at the sides and the
    // bottom. Styles already pad a group box's contents inside its border;
    // that padding counts, or two boxes would not fit into the panel.
    const QMargins padding = box->contentsMargins();
    constexpr int Margin = 3;
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(std::max(0, Margin - padding.left()), 0, std::max(0, Margin - padding.right()),
                                  std::max(0, Margin - padding.bottom()));
    boxLayout->addWidget(label);
    layout->addWidget(box);
    return label;
}

QString NonEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}
} // namespace

TInfo::TInfo(TPanelHost* main) : TPanel(main, QStringLiteral("Info"), QStringLiteral("Info"), QStringLiteral("Info panel"))
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    FHintText = AddBox(layout, QStringLiteral("Hint"), QStringLiteral("Hint of hint :-)"), QStringLiteral("HintText"));
    FInfoText = AddBox(layout, QStringLiteral("Info"), QStringLiteral("Additional info"), QStringLiteral("InfoText"));
    layout->addStretch();
    // The 80 pixels are the panel's own area. A docked panel's title bar
    // comes on top of them, as a floating window's title does.
    content->setFixedHeight(80);
    setWidget(content);
    resize(400, 80);
    FLine.SetOnChanged([this] { SetInfoText(FLine.Text()); });
}

void TInfo::SetHintText(const QString& text)
{
    FHintText->setText(NonEmpty(text));
}

void TInfo::SetInfoText(const QString& text)
{
    FInfoText->setText(NonEmpty(text));
}

QString TInfo::HintText() const
{
    return FHintText->text();
}

QString TInfo::InfoText() const
{
    return FInfoText->text();
}
