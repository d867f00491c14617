/*
 * Builds the about dialog once, in its constructor: a picture beside a rich text with the version,
 * the libraries and the licence, and a Close button below. The texts are fixed at construction and
 * nothing updates them later. The widgets belong to the dialog through Qt's parent links, so they
 * are deleted with it.
 */
#include "aboutbox.h"

#include "version.h"

#include <Qsci/qsciglobal.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpAbout"));
    setWindowTitle(QStringLiteral("About Cuewright"));
    setModal(false);

    FPicture = new QLabel(this);
    FPicture->setObjectName(QStringLiteral("AboutPicture"));
    // The icon is drawn from the SVG at the size asked for, so it isn't scaled up from a smaller
    // bitmap.
    FPicture->setPixmap(QIcon(QStringLiteral(":/icons/cuewright.svg")).pixmap(96, 96));
    FPicture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    FText = new QLabel(this);
    FText->setObjectName(QStringLiteral("AboutText"));
    FText->setWordWrap(true);
    // The version line is what a report of a fault needs: it can be copied.
    FText->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The label opens the licence link itself in the system's browser; without this it would only
    // emit linkActivated, which nothing here handles.
    FText->setOpenExternalLinks(true);
    // The Qt found at run time, which may be newer than the one it was built
    // with; QScintilla tells only the version it was built with.
    FText->setText(
        QStringLiteral(
            "<h2>Cuewright %1</h2>"
            "<p>A design tool for LED light installations driven by Lumaweave light controllers.</p>"
            "<p>Running on Qt %2 with QScintilla %3.</p>"
            "<p>Cuewright is free software: you may share and change it under the terms of the "
            "<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">GNU General Public License</a>, version 3 or "
            "(at your choice) any later version (GPL-3.0-or-later). It comes with no warranty. The licence's full "
            "text is in the file LICENSE beside the sources; an installed program keeps it in "
            "share/doc/cuewright/copyright.</p>")
            .arg(QLatin1String(CuewrightVersion), QLatin1String(qVersion()), QLatin1String(QSCINTILLA_VERSION_STR)));
    // A word-wrapped label can be squeezed narrow and tall; this keeps the lines at a readable
    // width.
    FText->setMinimumWidth(420);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so pressing it emits rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->setSpacing(18);
    body->addWidget(FPicture);
    // The stretch of 1 gives spare width to the text, while the picture keeps its own.
    body->addWidget(FText, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    // The dialog stays at its layout's size hint: the user can't resize it, and it follows when
    // the contents need more room.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
