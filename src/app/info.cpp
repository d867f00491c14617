#include "info.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* AddBox(QVBoxLayout* layout, const QString& title, const QString& hint, const QString& labelName)
{
    auto* box = new QGroupBox(title);
    box->setStatusTip(hint);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(3, 0, 3, 3);
    auto* label = new QLabel(QStringLiteral(" "), box);
    label->setObjectName(labelName);
    label->setWordWrap(true);
    boxLayout->addWidget(label);
    layout->addWidget(box);
    return label;
}

QString NonEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}
} // namespace

TInfo::TInfo(TLCW* main) : TPanel(main, QStringLiteral("Info"), QStringLiteral("Info"), QStringLiteral("Info panel"))
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    FHintText = AddBox(layout, QStringLiteral("Hint"), QStringLiteral("Hint of hint :-)"), QStringLiteral("HintText"));
    FInfoText = AddBox(layout, QStringLiteral("Info"), QStringLiteral("Additional info"), QStringLiteral("InfoText"));
    layout->addStretch();
    setWidget(content);
    setFixedHeight(80);
    resize(400, 80);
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
