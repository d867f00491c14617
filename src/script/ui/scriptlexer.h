#pragma once

#include <Qsci/qscilexercustom.h>

#include <QString>
#include <vector>

// Colours script text as the controller reads it: commands by kind, their
// operands, variables, and in plain grey every word and character that the
// controller skips, which is how people write comments. Each line is read
// with the interpreter's own token reading, so a word that looks like a
// command but is none (pc=FF0000) stays grey.
class TScriptLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    enum TStyle { stIgnored = 0, stCommand, stOperand, stVariable, stLoop, stWait, StyleCount };

    explicit TScriptLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

    // The editor's font for every style; commands are shown bold in it.
    void SetBaseFont(const QFont& font);

    // The style of each character of a line, as the lexer gives it.
    static std::vector<TStyle> LineStyles(const QString& line);

private:
    QFont FBaseFont;
};
