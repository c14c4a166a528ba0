#include "Compile.h"

#include "CommandSetup.h"
#include "Output.h"

#include "shared/ULanguage.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

const QString outputName = QStringLiteral("output");

} // namespace

Compile::Compile()
{
    name = QStringLiteral("compile");
    description = QStringLiteral("Compiles a configuration into the bank files of the gateway, as "
                                 "Update Device does, and prints the paths written.");
    positionalArguments = {{QStringLiteral("CONFIG"), configArgumentDescription(), QString()}};
    options = {
        QCommandLineOption({QStringLiteral("o"), outputName},
                           QStringLiteral("The folder to write the bank files into, in place of "
                                          "the configuration's \"bin\" folder."),
                           QStringLiteral("DIR")),
        workspaceOption(),
    };
    notes = {
        QStringLiteral(
            "A folder without any of the configuration's files compiles with the defaults. "
            "A configuration the compile refuses leaves the bank files as they were."),
    };
    examples = {
        QStringLiteral("%1 compile PROJECTS/Plant1 --output build/Plant1")
            .arg(QLatin1String(programName)),
    };
}

ExitStatus Compile::execute(const QStringList &arguments)
{
    ExitStatus status = ExitStatus::Done;
    const auto parser = parse(arguments, &status);
    if (!parser)
        return status;
    if (parser->isSet(outputName) && parser->value(outputName).isEmpty())
        return badUse(QStringLiteral("--output names no folder."));
    QString error;
    if (!setUpWorkspace(*parser, &error) ||
        !openCommandConfiguration(parser->positionalArguments().constFirst(), &error))
        return failed(error);
    const QString folder = parser->isSet(outputName) ? QDir::cleanPath(parser->value(outputName))
                                                     : Project_Dir + QStringLiteral("/bin");
    QStringList written;
    if (!compileIntoLockedFolder(folder, &written, &error))
        return failed(error);
    for (const QString &path : written)
        Output::printResult(path);
    return ExitStatus::Done;
}
