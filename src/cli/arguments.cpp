/*
 * Collects what a verb accepts, then fills the verb's variables from the command line. The Add
 * methods store a description of each argument with a pointer to the caller's variable. Parse
 * walks the list once, finds options through FindOption and hands their text to SetValue, which
 * checks and converts it. Because pointers are kept, the target variables must still exist when
 * Parse runs, and the declarations have to come before it.
 */
#include "arguments.h"

#include <QRegularExpression>

void TArguments::AddPositional(const QString& name, QString& target)
{
    // Order of declaration is the order of matching: with FILE added before EFFECT, the first
    // positional argument goes to FILE.
    FPositionals.push_back({name, &target});
}

void TArguments::AddInteger(const QString& name, qint32 min, qint32 max, qint32& target)
{
    TOption option;
    option.Name = name;
    option.Kind = kInteger;
    option.Min = min;
    option.Max = max;
    option.Integer = &target;
    FOptions.push_back(std::move(option));
}

void TArguments::AddNumber(const QString& name, double min, double max, double& target)
{
    TOption option;
    option.Name = name;
    option.Kind = kNumber;
    option.NumberMin = min;
    option.NumberMax = max;
    option.Number = &target;
    FOptions.push_back(std::move(option));
}

void TArguments::AddChoice(const QString& name, std::vector<TWord> words, int& target)
{
    TOption option;
    option.Name = name;
    option.Kind = kChoice;
    option.Words = std::move(words);
    option.Choice = &target;
    FOptions.push_back(std::move(option));
}

void TArguments::AddFlag(const QString& name, bool& target)
{
    TOption option;
    option.Name = name;
    option.Kind = kFlag;
    option.Flag = &target;
    FOptions.push_back(std::move(option));
}

const TArguments::TOption* TArguments::FindOption(const QString& arg) const
{
    // The whole argument must match, so neither an abbreviation like "--fr" nor a joined form like
    // "--frames=5" is found. If two options shared a spelling, the one declared first would win.
    for (const TOption& option : FOptions)
        if (arg == (option.Spelling.isEmpty() ? QStringLiteral("--") + option.Name : option.Spelling))
            return &option;
    return nullptr;
}

void TArguments::AddText(const QString& spelling, QString& target)
{
    // The spelling is kept with its dashes and compared as it stands, which is how "-o" can have a
    // single dash.
    TOption option;
    option.Name = spelling;
    option.Spelling = spelling;
    option.Kind = kText;
    option.Text = &target;
    FOptions.push_back(std::move(option));
}

// Handles text, integer and number in turn; what remains is treated as a choice, because Parse
// sets flags itself and never passes them here. The target is written only after the checks, so a
// rejected value leaves it unchanged.
void TArguments::SetValue(const TOption& option, const QString& value)
{
    if (option.Kind == kText) {
        *option.Text = value;
        return;
    }
    if (option.Kind == kInteger) {
        // Checked by pattern first: toLongLong would also accept spaces, and a
        // run of digits too long for any integer is out of range, not malformed.
        static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
        if (!number.match(value).hasMatch())
            throw EUsageError(QStringLiteral("option --%1: \"%2\" is not a whole number").arg(option.Name, value));
        bool ok = false;
        // Read as 64 bits so that "3000000000" is compared with the limits instead of being cut to
        // 32 bits. With still more digits ok turns false, which gives the same range message. The
        // cast below loses nothing, as Min and Max are themselves qint32.
        const qint64 n = value.toLongLong(&ok);
        if (!ok || n < option.Min || n > option.Max)
            throw EUsageError(QStringLiteral("option --%1: %2 is out of range %3..%4")
                                  .arg(option.Name, value)
                                  .arg(option.Min)
                                  .arg(option.Max));
        *option.Integer = static_cast<qint32>(n);
        return;
    }
    if (option.Kind == kNumber) {
        // By pattern, as for integers: toDouble would also take "1e3", "inf"
        // and "nan", which nobody types for a zoom.
        static const QRegularExpression number(QStringLiteral("^-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
        if (!number.match(value).hasMatch())
            throw EUsageError(QStringLiteral("option --%1: \"%2\" is not a number").arg(option.Name, value));
        // Needs no ok flag: the pattern has settled the form, and a value too large for a double
        // becomes infinity, which is above any finite maximum. Both limits are themselves allowed.
        const double n = value.toDouble();
        if (n < option.NumberMin || n > option.NumberMax)
            throw EUsageError(QStringLiteral("option --%1: %2 is out of range %3..%4")
                                  .arg(option.Name, value)
                                  .arg(option.NumberMin)
                                  .arg(option.NumberMax));
        *option.Number = n;
        return;
    }
    // Gathered during the search so that a failed one can list the accepted words. The comparison
    // is exact, including case.
    QStringList words;
    for (const TWord& word : option.Words) {
        if (word.Word == value) {
            *option.Choice = word.Value;
            return;
        }
        words << word.Word;
    }
    throw EUsageError(QStringLiteral("option --%1: \"%2\" is not one of %3")
                          .arg(option.Name, value, words.join(QStringLiteral(", "))));
}

void TArguments::Parse(const QStringList& args) const
{
    // Counts the positional arguments filled so far and is thereby also the index of the next one
    // to fill.
    size_t positional = 0;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A lone "-" is an ordinary argument, as in most tools.
        if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            if (arg == QStringLiteral("--")) {
                // Only the first "--" is swallowed. A second one skips the option test and is
                // taken as a positional argument.
                optionsEnded = true;
                continue;
            }
            const TOption* option = FindOption(arg);
            if (!option)
                throw EUsageError(QStringLiteral("unknown option \"%1\"").arg(arg));
            if (option->Kind == kFlag) {
                *option->Flag = true;
                continue;
            }
            if (i + 1 >= args.size())
                throw EUsageError(QStringLiteral("option %1 needs a value")
                                      .arg(option->Spelling.isEmpty() ? QStringLiteral("--") + option->Name
                                                                      : option->Spelling));
            // Stepping i here keeps the loop from reading the value again as an argument of its
            // own. A repeated option simply overwrites, so the last value stands.
            SetValue(*option, args[++i]);
            continue;
        }
        if (positional >= FPositionals.size())
            throw EUsageError(QStringLiteral("unexpected argument \"%1\"").arg(arg));
        // An empty name would only make the core ask for one, which the tool
        // cannot answer.
        if (arg.isEmpty())
            throw EUsageError(QStringLiteral("argument %1 is empty").arg(FPositionals[positional].Name));
        *FPositionals[positional++].Target = arg;
    }
    // Targets are filled in order, so this index names the first one missing.
    if (positional < FPositionals.size())
        throw EUsageError(QStringLiteral("missing argument %1").arg(FPositionals[positional].Name));
}
