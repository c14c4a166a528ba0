#include "CommandLine.h"

#include "Compile.h"
#include "Export.h"
#include "Output.h"
#include "Update.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

std::vector<std::unique_ptr<Command>> allCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<Compile>());
    commands.push_back(std::make_unique<Export>());
    commands.push_back(std::make_unique<Update>());
    return commands;
}

QString commandLineHelp(const ProductInfo &product)
{
    const QString program = QLatin1String(programName);
    QString text = QStringLiteral("Usage: %1 [--workspace DIR] COMMAND [options] ARGUMENTS\n"
                                  "       %1 --help | --version\n")
                       .arg(program) +
                   helpParagraph(QStringLiteral("Without arguments %1 starts its windows, and so "
                                                "it does with Qt's own options of the windows "
                                                "only (such as -style Fusion); with a command it "
                                                "works without a window or display, and any "
                                                "other option is bad use.")
                                     .arg(program)) +
                   QStringLiteral("\nCommands:\n");
    const auto commands = allCommands();
    QList<std::pair<QString, QString>> rows;
    for (const auto &command : commands)
        rows.append({command->name, command->description});
    text += helpTable(rows);
    text += QStringLiteral("\nExamples:\n");
    for (const auto &command : commands) {
        for (const QString &example : command->examplesFor(product))
            text += QStringLiteral("  ") + example + QLatin1Char('\n');
    }
    text +=
        QLatin1Char('\n') +
        helpParagraph(QStringLiteral("Exit status: 0 done; 1 the work failed (the message says "
                                     "why); 2 bad use (the usage line follows).")) +
        helpParagraph(QStringLiteral("\"%1 COMMAND --help\" describes a command.").arg(program));
    return text;
}

QString versionText(const ProductInfo &product)
{
    // The type too: a script can tell which gateway's bank files the program writes.
    return QStringLiteral("%1 %2 (product type %3)")
        .arg(QLatin1String(product.swCode), QLatin1String(product.version))
        .arg(product.type);
}

namespace {

const QString workspaceName = QStringLiteral("--workspace");

// The options of the windows that QGuiApplication and QApplication document, X11's
// included; Qt takes each from the arguments before the windows see them, with one dash or
// two.
struct QtWindowOption
{
    const char *name;
    bool takesValue; // the next argument, or "=VALUE" where attachedValue
    bool attachedValue = false;
};

const QtWindowOption qtWindowOptions[] = {
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qmljsdebugger", true, true},
    {"-qwindowgeometry", true},
    {"-qwindowicon", true},
    {"-qwindowtitle", true},
    {"-reverse", false},
    {"-session", true},
    {"-display", true},
    {"-geometry", true},
    {"-style", true},
    {"-style", true, true},
    {"-stylesheet", true},
    {"-stylesheet", true, true},
    {"-widgetcount", false},
};

// How far the arguments (the program's left out) are Qt's options of the windows: the
// count of arguments they take, and whether the next one is such an option whose value is
// missing.
struct WindowArguments
{
    qsizetype taken = 0;
    bool valueMissing = false;
};

WindowArguments windowArguments(const QStringList &arguments)
{
    WindowArguments scan;
    while (scan.taken < arguments.size()) {
        // Qt takes its options with two dashes as well ("--style Fusion").
        const QString &given = arguments.at(scan.taken);
        const QString argument = given.startsWith(QLatin1String("--")) ? given.mid(1) : given;
        qsizetype width = 0;
        for (const QtWindowOption &option : qtWindowOptions) {
            const QLatin1String name(option.name);
            if (option.attachedValue) {
                if (argument.startsWith(name + QLatin1Char('=')))
                    width = 1;
            } else if (argument == name) {
                width = option.takesValue ? 2 : 1;
            }
            if (width > 0)
                break;
        }
        if (width == 0)
            break;
        if (scan.taken + width > arguments.size()) {
            scan.valueMissing = true;
            break;
        }
        scan.taken += width;
    }
    return scan;
}

ExitStatus commandLineBadUse(const QString &message)
{
    Output::printError(message);
    Output::printError(
        QStringLiteral("Usage: %1 [--workspace DIR] COMMAND [options] ARGUMENTS; \"%1 --help\" "
                       "lists the commands.")
            .arg(QLatin1String(programName)));
    return ExitStatus::BadUse;
}

// The command line without the check of stdout at its end.
ExitStatus runArguments(const QStringList &arguments, const ProductInfo &product)
{
    // Texts are there before any message, even when no language file is read.
    Load_Default_Texts();
    QStringList rest = arguments.mid(1);
    // Qt's options of the windows with something else: that is no start of the windows.
    // (main starts the windows where they stand alone.)
    const WindowArguments window = windowArguments(rest);
    if (window.valueMissing)
        return commandLineBadUse(
            QStringLiteral("Missing value after '%1'.").arg(rest.at(window.taken)));
    if (window.taken > 0 && window.taken < rest.size()) {
        const QString &other = rest.at(window.taken);
        return commandLineBadUse(
            other.startsWith(u'-')
                ? QStringLiteral("Unknown option \"%1\".").arg(shownArgument(other))
                : QStringLiteral("Unexpected argument \"%1\": the windows take Qt's options only.")
                      .arg(shownArgument(other)));
    }
    // "--workspace DIR" may stand before the command, as git's -C does; the command takes it
    // as its own.
    QStringList workspace;
    if (!rest.isEmpty() && rest.constFirst() == workspaceName) {
        if (rest.size() < 2)
            return commandLineBadUse(QStringLiteral("Missing value after '--workspace'."));
        workspace = rest.mid(0, 2);
        rest = rest.mid(2);
    } else if (!rest.isEmpty() && rest.constFirst().startsWith(workspaceName + QLatin1Char('='))) {
        workspace = rest.mid(0, 1);
        rest = rest.mid(1);
    }
    const QString first = rest.value(0);
    // As git's "-C DIR --version": the workspace changes neither.
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        Output::printText(commandLineHelp(product));
        return ExitStatus::Done;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        Output::printResult(versionText(product));
        return ExitStatus::Done;
    }
    for (const auto &command : allCommands()) {
        if (command->name == first)
            return command->execute(QStringList{first} + workspace + rest.mid(1), product);
    }
    if (rest.isEmpty())
        return commandLineBadUse(QStringLiteral("Missing command after --workspace."));
    return commandLineBadUse(first.startsWith(u'-')
                                 ? QStringLiteral("Unknown option \"%1\".").arg(shownArgument(first))
                                 : QStringLiteral("Unknown command \"%1\".").arg(shownArgument(first)));
}

} // namespace

bool startsTheWindows(const QStringList &arguments)
{
    const QStringList rest = arguments.mid(1);
    const WindowArguments window = windowArguments(rest);
    return !window.valueMissing && window.taken == rest.size();
}

ExitStatus runCommandLine(const QStringList &arguments, const ProductInfo &product)
{
    const ExitStatus status = runArguments(arguments, product);
    const QString failure = Output::resultsWriteFailure();
    if (failure.isEmpty())
        return status;
    Output::printError(QStringLiteral("Cannot write the results to stdout: %1").arg(failure));
    return status == ExitStatus::Done ? ExitStatus::Failed : status;
}

