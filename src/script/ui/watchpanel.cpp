#include "watchpanel.h"

#include "script/core/interpreter.h"
#include "ui/fonts.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Values are written as the script writes its operands: two hexadecimal
// digits at least, upper case. "TP" on a large project can give more.
QString Hex(qint32 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Room for this many digits from the start, so that the columns keep their
// width while the values change under the user's eyes.
QLabel* ValueLabel(const QString& name, const QString& hint, Qt::Alignment alignment = Qt::AlignRight, int digits = 0)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setStatusTip(hint);
    label->setFont(Fonts::Code());
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (digits > 0)
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))));
    return label;
}

QGroupBox* Box(const QString& title, QLayout* layout)
{
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

constexpr int SwatchSize = 14;
constexpr qreal UsualRefreshRate = 60;

} // namespace

TWatchPanel::TWatchPanel(TPanelHost* main, const TInterpreter& interpreter)
    : TPanel(main, QStringLiteral("Watch"), QStringLiteral("Watch"),
             QStringLiteral("The debugger's variables, pen and loops")),
      FInterpreter(interpreter)
{
    FClient = new QWidget(this);
    FClient->setObjectName(QStringLiteral("WatchClient"));

    // V0 to V7 in the left half, V8 to VF in the right: the sixteen rows
    // then fit beside the pen and the loops.
    auto* vars = new QGridLayout;
    vars->setHorizontalSpacing(8);
    vars->setVerticalSpacing(1);
    for (int i = 0; i < int(FVars.size()); ++i) {
        const QString name = QStringLiteral("V%1").arg(i, 1, 16).toUpper();
        const int row = i % 8;
        const int column = (i / 8) * 4;
        auto* caption = new QLabel(name);
        caption->setStatusTip(QStringLiteral("Variable %1").arg(name));
        vars->addWidget(caption, row, column);
        FVars[size_t(i)].Hex =
            ValueLabel(name + QStringLiteral("Hex"), QStringLiteral("%1, hexadecimal").arg(name), Qt::AlignRight, 2);
        FVars[size_t(i)].Dec =
            ValueLabel(name + QStringLiteral("Dec"), QStringLiteral("%1, decimal").arg(name), Qt::AlignRight, 3);
        vars->addWidget(FVars[size_t(i)].Hex, row, column + 1);
        vars->addWidget(FVars[size_t(i)].Dec, row, column + 2);
    }
    vars->setColumnMinimumWidth(3, 10);

    auto* pen = new QFormLayout;
    pen->setVerticalSpacing(1);
    auto* colorRow = new QHBoxLayout;
    colorRow->setSpacing(6);
    FPenSwatch = new QLabel;
    FPenSwatch->setObjectName(QStringLiteral("PenSwatch"));
    FPenSwatch->setStatusTip(QStringLiteral("Pen colour"));
    FPenSwatch->setFixedSize(SwatchSize, SwatchSize);
    FPenColor = ValueLabel(QStringLiteral("PenColor"),
                           QStringLiteral("Pen colour as \"PC=\" writes it: red, green, blue"), Qt::AlignLeft);
    colorRow->addWidget(FPenSwatch);
    colorRow->addWidget(FPenColor, 1);
    pen->addRow(QStringLiteral("Colour"), colorRow);
    const auto hexAndDec = [pen](const QString& caption, TValueRow& row, const QString& name, const QString& hint,
                                 const QString& decHint) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        row.Hex = ValueLabel(name + QStringLiteral("Hex"), hint, Qt::AlignRight, 2);
        row.Dec = ValueLabel(name + QStringLiteral("Dec"), decHint, Qt::AlignRight, 4);
        line->addWidget(row.Hex);
        line->addWidget(row.Dec);
        line->addStretch(1);
        pen->addRow(caption, line);
    };
    hexAndDec(QStringLiteral("Fade"), FPenFade, QStringLiteral("PenFade"), QStringLiteral("Pen fade, hexadecimal"),
              QStringLiteral("Pen fade as the pixels take it, a signed byte"));
    hexAndDec(QStringLiteral("Brightness"), FPenBright, QStringLiteral("PenBright"),
              QStringLiteral("Pen brightness, hexadecimal"), QStringLiteral("Pen brightness, decimal"));

    auto* run = new QFormLayout;
    run->setVerticalSpacing(1);
    FNextLine =
        ValueLabel(QStringLiteral("NextLine"), QStringLiteral("The line the next step executes"), Qt::AlignLeft);
    FWaitCounter = ValueLabel(QStringLiteral("WaitCounter"),
                              QStringLiteral("Wait steps still to show while running; -1: none pending"),
                              Qt::AlignLeft);
    FReverse = ValueLabel(QStringLiteral("Reverse"), QStringLiteral("Reverse order of \"PM=\", switched by \"REV\""),
                          Qt::AlignLeft);
    FLoops = ValueLabel(QStringLiteral("Loops"),
                        QStringLiteral("Open loops as line:column of their start, innermost last; column 0 is the "
                                       "line's start"),
                        Qt::AlignLeft);
    FLoops->setWordWrap(true);
    run->addRow(QStringLiteral("Next line"), FNextLine);
    run->addRow(QStringLiteral("Wait"), FWaitCounter);
    run->addRow(QStringLiteral("Reverse"), FReverse);
    run->addRow(QStringLiteral("Loops"), FLoops);

    auto* right = new QVBoxLayout;
    right->addWidget(Box(QStringLiteral("Pen"), pen));
    right->addWidget(Box(QStringLiteral("Execution"), run));
    right->addStretch(1);
    auto* layout = new QHBoxLayout(FClient);
    layout->setContentsMargins(3, 3, 3, 3);
    auto* varsBox = Box(QStringLiteral("Variables"), vars);
    layout->addWidget(varsBox, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
    setWidget(FClient);

    FRefreshTimer = new QTimer(this);
    FRefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    FRefreshTimer->setSingleShot(true);
    // A coarse timer may fire a little early, which would read more often
    // than the display shows.
    FRefreshTimer->setTimerType(Qt::PreciseTimer);
    connect(FRefreshTimer, &QTimer::timeout, this, &TWatchPanel::Refresh);

    resize(420, 250);
    Refresh();
}

int TWatchPanel::RefreshPeriodMs() const
{
    const QScreen* shown = screen();
    const qreal rate = shown && shown->refreshRate() >= 1 ? shown->refreshRate() : UsualRefreshRate;
    return int(std::ceil(1000.0 / rate));
}

void TWatchPanel::MarkDirty()
{
    FDirty = true;
    // A hidden panel reads the interpreter when it is shown.
    if (!isVisible() || FRefreshTimer->isActive())
        return;
    // Even the first change after a pause waits for the event loop: the
    // interpreter may be in the middle of a step (debugging starts by making
    // the editor read-only before it sets the next line).
    const int period = RefreshPeriodMs();
    const qint64 since = FLastRefresh.isValid() ? FLastRefresh.elapsed() : period;
    FRefreshTimer->start(int(std::max<qint64>(0, period - since)));
}

void TWatchPanel::showEvent(QShowEvent* event)
{
    TPanel::showEvent(event);
    if (FDirty)
        Refresh();
}

void TWatchPanel::Refresh()
{
    FRefreshTimer->stop();
    FDirty = false;
    FLastRefresh.start();
    ++FRefreshCount;
    const TInterpreter& it = FInterpreter;
    FClient->setEnabled(it.Debug());
    for (int i = 0; i < int(FVars.size()); ++i) {
        const qint32 value = it.Vars(i);
        FVars[size_t(i)].Hex->setText(Hex(value));
        FVars[size_t(i)].Dec->setText(QString::number(value));
    }
    ShowPen(it.PenColor());
    // The pixels take the fade's low byte as a signed byte.
    FPenFade.Hex->setText(Hex(it.PenFade()));
    FPenFade.Dec->setText(QString::number(int(qint8(quint8(it.PenFade() & 0xFF)))));
    FPenBright.Hex->setText(Hex(it.PenBright()));
    FPenBright.Dec->setText(QString::number(it.PenBright()));
    FReverse->setText(it.Reverse() ? QStringLiteral("on") : QStringLiteral("off"));
    QStringList loops;
    for (int i = 0; i < it.LoopDepth(); ++i) {
        const TLoopEntry loop = it.LoopStack(i);
        loops << QStringLiteral("%1:%2").arg(loop.Line).arg(loop.Column);
    }
    FLoops->setText(loops.isEmpty() ? QStringLiteral("none") : loops.join(QStringLiteral(", ")));
    FWaitCounter->setText(QString::number(it.WaitCounter()));
    // Outside debug mode no line is next.
    FNextLine->setText(it.NextLine() > 0 ? QString::number(it.NextLine()) : QStringLiteral("-"));
}

void TWatchPanel::ShowPen(TColor color)
{
    // Red is the colour's low byte, as "PC=" reads its operand; anything a
    // large "TP" spilled beyond blue is not shown.
    const int red = int(color & 0xFF);
    const int green = int((color >> 8) & 0xFF);
    const int blue = int((color >> 16) & 0xFF);
    FPenColor->setText(Hex(red) + Hex(green) + Hex(blue));
    const TColor rgb = color & 0xFFFFFF;
    if (FSwatchPainted && rgb == FSwatchColor)
        return;
    FSwatchPainted = true;
    FSwatchColor = rgb;
    // A pixmap, not a style sheet: a disabled label greys its pixmap, so the
    // swatch goes grey with the values outside debug mode.
    QPixmap swatch(SwatchSize, SwatchSize);
    swatch.fill(QColor(red, green, blue));
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(0, 0, SwatchSize - 1, SwatchSize - 1);
    painter.end();
    FPenSwatch->setPixmap(swatch);
}
