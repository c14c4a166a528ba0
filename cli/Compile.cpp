/*
 * Turns a configuration into bank files from the command line. The constructor describes the
 * command for the parser and the help; run settles the target folder, sets up the workspace, opens
 * the configuration and compiles it. The steps that can fail share one error string, and the paths
 * are printed only after the whole compile has succeeded.
 */
#include "Compile.h"

#include "CommandSetup.h"
#include "Output.h"

#include "compiler/USaveBincc.h"

#include "shared/ULanguage.h"

#include <QCommandLineParser>
#include <QDir>

const QCommandLineOption Compile::OutputOption(
    {QStringLiteral("o"), QStringLiteral("output")},
    QStringLiteral("The folder to write the bank files into, in place of the configuration's "
                   "\"bin\" folder; missing parent folders are made."),
    QStringLiteral("DIR"));

Compile::Compile()
{
    name = QStringLiteral("compile");
    description = QStringLiteral("Compiles a configuration into the bank files of the gateway, as "
                                 "Update Device does, and prints the paths written.");
    positionalArguments = {{QStringLiteral("CONFIG"), configArgumentDescription(), QString()}};
    options = {OutputOption, WorkspaceOption};
    notes = {
        QStringLiteral(
            "A folder without any of the configuration's files compiles with the defaults. "
            "A configuration the compile refuses leaves the bank files as they were, and a new "
            "DIR is not made. Compiles of one folder at once take turns; the set of the last "
            "one stands."),
        QStringLiteral(
            "The new set replaces the folder whole, in one step, even under SIGKILL or a power "
            "cut: the folder holds bank files and nothing else, and one that holds anything "
            "else is refused by name. A link to the folder is followed."),
    };
    examples = {
        QStringLiteral("%1 compile PROJECTS/Plant1 --output build/Plant1")
            .arg(QLatin1String(programName)),
    };
}

ExitStatus Compile::run(const QCommandLineParser &parser, const ProductInfo &product)
{
    QString folder;
    if (parser.isSet(OutputOption)) {
        // An empty folder means further down that the option was not given, so an empty value must
        // stop here: it would otherwise compile into the configuration's own bank folder.
        if (parser.value(OutputOption).isEmpty())
            return badUse(QStringLiteral("--output names no folder."));
        // Normalised as text only: "build//Plant1/" becomes "build/Plant1".
        folder = QDir::cleanPath(parser.value(OutputOption));
    }
    QString error;
    const std::optional<ProgramContext> context = setUpWorkspace(parser, product, &error);
    if (!context)
        return failed(error);
    // Needs at least one positional argument: constFirst on an empty list is undefined.
    const QString config = parser.positionalArguments().constFirst();
    if (!isConfigArgument(config))
        return badUse(configArgumentError(config));
    const std::optional<Configuration> configuration =
        openCommandConfiguration(*context, config, &error);
    if (!configuration)
        return failed(error);
    if (folder.isEmpty())
        folder = bankFolder(*configuration);
    QStringList written;
    // The || stops at the first failure, so nothing is compiled for a folder that is refused, and
    // error holds the reason of the step that failed.
    if (!mayBecomeFolder(folder, &error) ||
        !compileIntoLockedFolder(product, *configuration, folder, &written, &error))
        return failed(error);
    for (const QString &path : written)
        Output::printResult(path);
    return ExitStatus::Done;
}
