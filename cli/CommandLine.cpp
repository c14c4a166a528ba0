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

QString commandLineHelp()
{
    const QString program = QLatin1String(programName);
    QString text = QStringLiteral("Usage: %1 [--workspace DIR] COMMAND [options] ARGUMENTS\n"
                                  "       %1 --help | --version\n")
                       .arg(program) +
                   helpParagraph(QStringLiteral("Without arguments %1 starts its windows, and so "
                                                "it does with options that are none of these "
                                                "(Qt's own, such as -style); with a command it "
                                                "works without a window or display.")
                                     .arg(program)) +
                   QStringLiteral("\nCommands:\n");
    const auto commands = allCommands();
    QList<std::pair<QString, QString>> rows;
    for (const auto &command : commands)
        rows.append({command->name, command->description});
    text += helpTable(rows);
    text += QStringLiteral("\nExamples:\n");
    for (const auto &command : commands) {
        for (const QString &example : command->examples)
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
    if (workspace.isEmpty() && (first == QLatin1String("--help") || first == QLatin1String("-h"))) {
        Output::printText(commandLineHelp());
        return ExitStatus::Done;
    }
    if (workspace.isEmpty() &&
        (first == QLatin1String("--version") || first == QLatin1String("-v"))) {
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

bool isCommandLine(const QString &first)
{
    static const QStringList programOptions{QStringLiteral("--help"), QStringLiteral("-h"),
                                            QStringLiteral("--version"), QStringLiteral("-v"),
                                            workspaceName};
    // Every bare word: a mistyped command is bad use, never the windows (a CI job would
    // wait on them). Only options, which are Qt's own, start the windows.
    return !first.startsWith(QLatin1Char('-')) || programOptions.contains(first) ||
           first.startsWith(workspaceName + QLatin1Char('='));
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

