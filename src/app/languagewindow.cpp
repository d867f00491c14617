/*
 * Builds the script reference as one HTML page and shows it in a window that does not block the
 * rest of the program. The small helpers turn table texts into escaped HTML, ReferenceHtml() joins
 * them into a table of commands and a list of operands, and the constructor loads the result once.
 */
#include "languagewindow.h"

#include "script/core/language.h"
#include "ui/fonts.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString Code(const QString& text)
{
    return QStringLiteral("<code>%1</code>").arg(text.toHtmlEscaped());
}

// A form with several spellings parts them by two spaces; each gets a line.
QString Forms(const char* form)
{
    // "a  b" gives two lines. SkipEmptyParts drops the empty piece that four blanks in a row would
    // leave, and trimmed() the odd blank left by three.
    QStringList lines;
    for (const QString& spelling : QString::fromUtf8(form).split(QStringLiteral("  "), Qt::SkipEmptyParts))
        lines << Code(spelling.trimmed());
    return lines.join(QStringLiteral("<br>"));
}

// "nn: two hexadecimal digits ..." names its operand first.
QString Operand(const QString& line)
{
    // "nn: two digits" has its colon at 2, so "nn" is set as code. A blank before the colon means
    // an ordinary sentence, which stays plain.
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon > 0 && !line.left(colon).contains(QLatin1Char(' ')))
        return Code(line.left(colon)) + line.mid(colon).toHtmlEscaped();
    return line.toHtmlEscaped();
}

QString ReferenceHtml()
{
    using namespace ScriptLanguage;
    QString html = QStringLiteral(
        "<h2>LUMAWEAVE script</h2>"
        "<p>The script editor tells the same when the pointer rests on a keyword.</p>"
        "<h3>Commands</h3>"
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\" style=\"border-collapse: collapse\">"
        "<tr><th align=\"left\">Keyword</th><th align=\"left\">Form</th><th align=\"left\">Meaning</th>"
        "<th align=\"left\">Example</th></tr>");
    // One arg() call takes all four texts, so a "%1" inside a table text is not replaced in turn.
    for (const TCommandHelp& row : CommandHelp())
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(Code(QString::fromUtf8(row.Keyword)), Forms(row.Form),
                         QString::fromUtf8(row.Meaning).toHtmlEscaped(), Code(QString::fromUtf8(row.Example)));
    html += QStringLiteral("</table><h3>Operands</h3><ul>");
    for (const QString& line : OperandHelp())
        html += QStringLiteral("<li>%1</li>").arg(Operand(line));
    return html + QStringLiteral("</ul>");
}

} // namespace

TLanguageWindow::TLanguageWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpLanguage"));
    setWindowTitle(QStringLiteral("Script language"));
    setModal(false);
    resize(820, 640);

    FText = new QTextBrowser(this);
    FText->setObjectName(QStringLiteral("LanguageText"));
    FText->setOpenLinks(false);
    // The style sheet applies to HTML set after it, so it has to come before setHtml().
    FText->document()->setDefaultStyleSheet(Fonts::CodeStyleSheet());
    FText->setHtml(ReferenceHtml());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FText, 1);
    layout->addWidget(buttons);
}
