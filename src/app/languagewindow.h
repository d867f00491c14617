#pragma once

#include <QDialog>

class QTextBrowser;

// The script language's reference: each keyword with its form, what it does
// and an example, then the operand forms. Written from the table that the
// interpreter, the lint and the editor's hover help read, so the three never
// disagree.
class TLanguageWindow : public QDialog {
    Q_OBJECT
public:
    explicit TLanguageWindow(QWidget* parent);

    QTextBrowser* Text() const { return FText; }

private:
    QTextBrowser* FText;
};
