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
    QString text = QStringLiteral("Usage: %1 COMMAND [options] ARGUMENTS\n"
                                  "       %1 --help | --version\n")
                       .arg(program) +
                   helpParagraph(QStringLiteral("Without arguments %1 starts its windows; with a "
                                                "command it works without a window.")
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

QString versionText()
{
    const ProductInfo *product = productInfo(Product_Type);
    if (!product)
        return QStringLiteral("product type %1").arg(Product_Type);
    // The type too: a script can tell which gateway's bank files the program writes.
    return QStringLiteral("%1 %2 (product type %3)")
        .arg(QLatin1String(product->swCode), QLatin1String(product->version))
        .arg(Product_Type);
}

ExitStatus runCommandLine(const QStringList &arguments)
{
    // Texts are there before any message, even when no language file is read.
    Load_Default_Texts();
    const QString first = arguments.value(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        Output::printText(commandLineHelp());
        return ExitStatus::Done;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        Output::printResult(versionText());
        return ExitStatus::Done;
    }
    for (const auto &command : allCommands()) {
        if (command->name == first)
            return command->execute(arguments.mid(1));
    }
    Output::printError(first.startsWith(u'-')
                           ? QStringLiteral("Unknown option \"%1\".").arg(first)
                           : QStringLiteral("Unknown command \"%1\".").arg(first));
    Output::printError(
        QStringLiteral("Usage: %1 COMMAND [options] ARGUMENTS; \"%1 --help\" lists the "
                       "commands.")
            .arg(QLatin1String(programName)));
    return ExitStatus::BadUse;
}
