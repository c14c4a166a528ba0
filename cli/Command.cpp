/*
 * Turns one command's declared name, arguments and options into both its parser and its help text,
 * so the two cannot drift apart. execute() parses, answers help or bad use itself, and calls run()
 * only with the exact number of positional arguments. Results travel back as an ExitStatus, with
 * messages already printed by badUse() or failed(). The layout helpers measure in characters and
 * keep descriptions in one column.
 */
#include "Command.h"

#include "Output.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

const QCommandLineOption &helpOption()
{
    // Built on the first call; the same object is then declared to the parser, queried with
    // isSet() and listed in the help.
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Shows this help."));
    return option;
}

QString optionNames(const QCommandLineOption &option)
{
    QStringList names;
    // One-letter names get one dash, longer ones two: h and help become "-h, --help".
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += QStringLiteral(" <%1>").arg(option.valueName());
    return text;
}

// The help fits a terminal of 80 columns.
constexpr qsizetype helpWidth = 79;

// text broken at blanks into lines of at most width characters (a longer word stands
// alone), each line after the first led by indent; the lines joined by line ends.
QString wrapped(const QString &text, qsizetype width, const QString &indent = QString())
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word: at width 10, "alpha beta" fits exactly (5 + 1 + 4)
        // and a following "gamma" starts a new line. The indent is not counted, so a caller that
        // passes one must subtract it from width first.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines.append(line);
    return lines.join(QLatin1Char('\n') + indent);
}

// The unknown option as it was typed, whole: "-Ship" is one argument, perhaps a CONFIG that
// happens to start with "-".
QString unknownOptionMessage(const QStringList &arguments, const QString &unknown)
{
    // The parser reports names without their dashes, so the typed form is looked up in the
    // arguments to tell "-Ship" from "--Ship".
    const QString single = QLatin1Char('-') + unknown;
    if (arguments.contains(single))
        return QStringLiteral("Unknown option \"%1\". An argument that starts with \"-\" goes "
                              "after \"--\": %2 %3 -- %1")
            .arg(shownArgument(single), QLatin1String(programName), arguments.constFirst());
    return QStringLiteral("Unknown option \"--%1\".").arg(shownArgument(unknown));
}

} // namespace

QString helpTable(const QList<std::pair<QString, QString>> &rows)
{
    qsizetype width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    // Two leading blanks plus a gap of two: a longest name of 10 gives an indent of 14 and leaves
    // 65 columns for descriptions.
    const QString indent(width + 4, QLatin1Char(' '));
    QString text;
    // Names longer than 55 characters would leave under 20 columns; the description then keeps 20
    // and the row may run past helpWidth.
    for (const auto &[name, description] : rows)
        text += QStringLiteral("  ") + name.leftJustified(width + 2) +
                wrapped(description, std::max<qsizetype>(helpWidth - indent.size(), 20), indent) +
                QLatin1Char('\n');
    return text;
}

QString helpParagraph(const QString &text)
{
    return wrapped(text, helpWidth) + QLatin1Char('\n');
}

Command::~Command() = default;

QString Command::usageLine() const
{
    QString line = QStringLiteral("Usage: %1 %2 [options]").arg(QLatin1String(programName), name);
    for (const PositionalArgument &argument : positionalArguments)
        line += QLatin1Char(' ') + (argument.syntax.isEmpty() ? argument.name : argument.syntax);
    return line;
}

QStringList Command::examplesFor(const ProductInfo &) const
{
    return examples;
}

QString Command::helpText(const ProductInfo &product) const
{
    QString text = usageLine() + QLatin1Char('\n') + helpParagraph(description);
    if (!positionalArguments.isEmpty()) {
        QList<std::pair<QString, QString>> rows;
        for (const PositionalArgument &argument : positionalArguments)
            rows.append({argument.name, argument.description});
        text += QStringLiteral("\nArguments:\n") + helpTable(rows);
    }
    QList<std::pair<QString, QString>> rows;
    for (const QCommandLineOption &option : options)
        rows.append({optionNames(option), option.description()});
    // The help option is not in options, so it is added by hand here and in execute().
    rows.append({optionNames(helpOption()), helpOption().description()});
    text += QStringLiteral("\nOptions:\n") + helpTable(rows);
    for (const QString &note : notes)
        text += QLatin1Char('\n') + helpParagraph(note);
    const QStringList shown = examplesFor(product);
    text += shown.size() == 1 ? QStringLiteral("\nExample:\n") : QStringLiteral("\nExamples:\n");
    for (const QString &example : shown)
        text += QStringLiteral("  ") + example + QLatin1Char('\n');
    return text;
}

const QCommandLineOption Command::WorkspaceOption(
    QStringLiteral("workspace"),
    QStringLiteral("The workspace folder (MASTER, PROJECTS, LANGUAGE, \"Tessaline.xml\", the "
                   "updaters) in place of the executable's folder; may also stand before the "
                   "command."),
    QStringLiteral("DIR"));

QString shownArgument(const QString &argument)
{
    constexpr qsizetype shown = 60;
    // Cutting 61 characters to 60 plus the ellipsis would save nothing, so shortening starts at
    // 62.
    if (argument.size() <= shown + 1)
        return argument;
    return argument.left(shown) + QChar(0x2026);
}

ExitStatus Command::execute(const QStringList &arguments, const ProductInfo &product)
{
    QCommandLineParser parser;
    // "-Ship" is one unknown option, not the options S, h, i and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options);
    parser.addOption(helpOption());
    for (const PositionalArgument &argument : positionalArguments)
        parser.addPositionalArgument(argument.name, argument.description, argument.syntax);
    // parse() only reports errors, whereas process() would end the program itself and bypass the
    // exit statuses. It skips the first argument as a program name, which here is the command's
    // name.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return badUse(unknownOptionMessage(arguments, unknown.constFirst()));
        return badUse(shownArgument(parser.errorText()));
    }
    // Checked before the argument counts, so help works without the positional arguments; an
    // unknown option beside it is still bad use.
    if (parser.isSet(helpOption())) {
        Output::printText(helpText(product));
        return ExitStatus::Done;
    }
    const QStringList given = parser.positionalArguments();
    // The count given is also the index of the first missing argument: with one of two given,
    // at(1) names the second.
    if (given.size() < positionalArguments.size())
        return badUse(
            QStringLiteral("Missing argument %1.").arg(positionalArguments.at(given.size()).name));
    if (given.size() > positionalArguments.size())
        return badUse(QStringLiteral("Unexpected argument \"%1\".")
                          .arg(shownArgument(given.at(positionalArguments.size()))));
    return run(parser, product);
}

// Returns the status so that a caller can report and leave in one statement; unlike failed(), it
// needs the object for its usage line.
ExitStatus Command::badUse(const QString &message) const
{
    Output::printError(message);
    Output::printError(usageLine());
    Output::printError(
        QStringLiteral("\"%1 %2 --help\" tells more.").arg(QLatin1String(programName), name));
    return ExitStatus::BadUse;
}

ExitStatus Command::failed(const QString &message)
{
    Output::printError(message);
    return ExitStatus::Failed;
}
