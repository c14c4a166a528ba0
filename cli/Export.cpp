#include "Export.h"

#include "CommandSetup.h"
#include "Output.h"

#include "comm_settings/ParGenProductType.h"

#include "export/GsdmlFileName.h"
#include "export/GsdmlTemplates.h"
#include "export/UEds.h"
#include "export/UProfibus_GSD.h"
#include "export/UProfinetXML.h"
#include "export/USNMP_MIB.h"

#include "shared/AtomicFile.h"
#include "shared/Errors.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/SnmpButtonState.h"
#include "shared/SourceDate.h"
#include "shared/ULanguage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// Each export by its name on the command line; a product type has the exports its row
// offers, the ones its main window shows a button for.
struct ExportKindRow
{
    DescriptionFile kind;
    const char *name;
    const char *title; // as messages name the file
    const char *example; // the help's, after the program's name
};

const ExportKindRow exportKinds[] = {
    {DescriptionFile::Gsdml, "gsdml", "PROFINET GSDML",
     "export gsdml Plant1 --output out/ --name line2"},
    {DescriptionFile::Gsd, "gsd", "PROFIBUS GSD", "export gsd Plant1 --output out/Plant1.gsd"},
    {DescriptionFile::Eds, "eds", "CANopen EDS",
     "export eds PROJECTS/Plant1 --output out/Plant1.eds --force"},
    {DescriptionFile::Mib, "mib", "SNMP MIB", "export mib Plant1 --output out/Plant1.mib"},
};

const ExportKindRow *exportKindRow(const QString &name)
{
    for (const ExportKindRow &row : exportKinds) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

// The main window leaves its SNMP MIB button disabled while the configuration's SNMP map
// is the gateway's fixed one: there are no objects of the user's to describe then.
bool mibIsOffered(const ProductInfo &product, const Configuration &configuration, QString *error)
{
    try {
        if (snmpButtonsCheck(product, configuration).enabled == false) {
            *error =
                QStringLiteral("The configuration uses the fixed SNMP map (\"ParGen.xml\"), for "
                               "which the main window offers no SNMP MIB file.");
            return false;
        }
    } catch (const TessalineError &e) {
        *error = e.message();
        return false;
    }
    return true;
}

QString existsWithoutForce(const QString &path)
{
    return QStringLiteral("%1 exists already; --force replaces it.").arg(path);
}

// The window asks before it replaces a file; a script cannot answer, so --force says it.
// A FIFO or a device (/dev/stdout, /dev/null, "-") is written into, with or without --force:
// it holds no file that could be lost.
bool mayWrite(const QString &path, bool force, QString *error)
{
    if (isWrittenInto(path))
        return true;
    const QString broken = brokenLinkReason(path);
    if (!broken.isEmpty()) {
        *error = QStringLiteral("Cannot write %1: %2.").arg(path, broken);
        return false;
    }
    const QFileInfo target(path);
    // Only a regular file is replaced: --force is offered for nothing else.
    if (target.exists() && !target.isFile()) {
        *error = QStringLiteral("%1 is %2; --output names the file to write.")
                     .arg(path, nodeKindName(path));
        return false;
    }
    if (target.exists() && !force) {
        *error = existsWithoutForce(path);
        return false;
    }
    // "out/" asks for a folder, as an existing folder is: refused alike, before anything is
    // made.
    if (path.endsWith(QLatin1Char('/'))) {
        *error = QStringLiteral("%1 names a folder; --output names the file to write.").arg(path);
        return false;
    }
    // One rule with the compile's --output: missing parent folders are made.
    return mayBecomeFolder(target.path(), error) && makeFolder(target.path(), error);
}

// Without --force a file is only ever created: one that appears while the export runs
// (another run's) is kept as well.
IfExists ifExists(bool force)
{
    return force ? IfExists::Replace : IfExists::Keep;
}

// As the window: the lengths are read before the file is chosen.
bool exportGsd(const ProductInfo &product, const Configuration &configuration, const QString &path,
               bool force, QString *error)
{
    GsdLengths lengths;
    return readGsdExportLengths(product, configuration, &lengths, error) &&
           mayWrite(path, force, error) &&
           Write_GSD_File(path, product, lengths, error, ifExists(force));
}

bool exportMib(const ProductInfo &product, const Configuration &configuration, const QString &path,
               bool force, QString *error)
{
    MibObjectLists lists;
    return mibIsOffered(product, configuration, error) && mayWrite(path, force, error) &&
           Read_SNMP_Trap_Lists(product, configuration, &lists, error) &&
           Write_MIB_File(path, lists, error, ifExists(force));
}

// The export of kind from the configuration into path, as the window writes it.
bool writeExport(DescriptionFile kind, const ProductInfo &product,
                 const Configuration &configuration, const QString &path, bool force,
                 QString *error)
{
    switch (kind) {
    case DescriptionFile::Gsdml:
        return mayWrite(path, force, error) &&
               Write_GSDML(product, configuration, path, error, ifExists(force));
    case DescriptionFile::Gsd:
        return exportGsd(product, configuration, path, force, error);
    case DescriptionFile::Eds:
        return mayWrite(path, force, error) &&
               Write_EDS_File(product, configuration, path, error, fileTimeNow(), ifExists(force));
    case DescriptionFile::Mib:
        return exportMib(product, configuration, path, force, error);
    }
    return false;
}

} // namespace

bool productHasExport(const ProductInfo &product, const QString &kind)
{
    const ExportKindRow *row = exportKindRow(kind);
    return row && product.offers(row->kind);
}

const QCommandLineOption Export::OutputOption(
    {QStringLiteral("o"), QStringLiteral("output")},
    QStringLiteral("The file to write; missing parent folders are made. \"-\" writes the export "
                   "to stdout. For gsdml a folder too, an existing one or a name ending in \"/\", "
                   "which is made where missing: the file in it takes the name the export window "
                   "composes."),
    QStringLiteral("PATH"));

const QCommandLineOption Export::NameOption(
    QStringLiteral("name"),
    QStringLiteral("gsdml only: the part of the file name that the export window asks for, "
                   "between the fixed prefix and the date."),
    QStringLiteral("TEXT"));

const QCommandLineOption Export::ForceOption(QStringLiteral("force"),
                                             QStringLiteral("Replaces a file that exists already."));

Export::Export()
{
    name = QStringLiteral("export");
    description = QStringLiteral("Writes a device description file of a configuration, the same "
                                 "file as the main window's export writes.");
    positionalArguments = {
        {QStringLiteral("KIND"),
         QStringLiteral("gsdml (PROFINET), gsd (PROFIBUS), eds (CANopen) or mib (SNMP); a gateway "
                        "has the exports its main window offers."),
         QStringLiteral("gsdml|gsd|eds|mib")},
        {QStringLiteral("CONFIG"), configArgumentDescription(), QString()},
    };
    options = {OutputOption, NameOption, ForceOption, WorkspaceOption};
    notes = {
        QStringLiteral(
            "The file is written exactly at PATH, with no extension added. For gsdml, when "
            "PATH is an existing folder or ends in \"/\", the file in it is named as the "
            "export window names it: the gateway's fixed prefix, \"_\" and TEXT when given, "
            "and today's date (\"-YYYYMMDD.xml\"); --name counts only then. An existing file "
            "is replaced only with --force; a failed export leaves no file, and no folder it "
            "made. A link is followed; a FIFO or a device (/dev/stdout) is written into, never "
            "replaced."),
        QStringLiteral(
            "Where SOURCE_DATE_EPOCH is set, it stands for now, in UTC: the date in the GSDML "
            "file's name and the times in the EDS file, so that two exports give the same "
            "bytes."),
    };
}

QStringList Export::examplesFor(const ProductInfo &product) const
{
    // An example of an export the gateway lacks would only be bad use.
    QStringList shown;
    for (const ExportKindRow &row : exportKinds) {
        if (product.offers(row.kind))
            shown.append(QStringLiteral("%1 %2").arg(QLatin1String(programName),
                                                     QLatin1String(row.example)));
    }
    return shown;
}

ExitStatus Export::run(const QCommandLineParser &parser, const ProductInfo &product)
{
    const QString kindName = parser.positionalArguments().at(0);
    const ExportKindRow *kind = exportKindRow(kindName);
    if (!kind)
        return badUse(QStringLiteral("There is no export \"%1\": gsdml, gsd, eds or mib.")
                          .arg(shownArgument(kindName)));
    if (!parser.isSet(OutputOption))
        return badUse(QStringLiteral("Missing option --output."));
    const QString output = parser.value(OutputOption);
    if (output.isEmpty())
        return badUse(QStringLiteral("--output names no file."));
    if (parser.isSet(NameOption) && kind->kind != DescriptionFile::Gsdml)
        return badUse(QStringLiteral("--name belongs to gsdml only."));
    if (!productHasExport(product, kindName))
        return badUse(QStringLiteral("The gateway %1 has no %2 export.")
                          .arg(product.gatewayName(), QLatin1String(kind->title)));
    const QString userPart = parser.value(NameOption);
    // The name goes into a file name below the folder given: it may not climb out of it.
    if (!isValidGsdmlUserPart(userPart))
        return badUse(profinetUserPartError());

    QString error;
    if (!checkSourceDateEpoch(&error))
        return failed(error);
    const std::optional<ProgramContext> context = setUpWorkspace(parser, product, &error);
    if (!context)
        return failed(error);
    const QString config = parser.positionalArguments().at(1);
    if (!isConfigArgument(config))
        return badUse(configArgumentError(config));
    const std::optional<Configuration> configuration =
        openCommandConfiguration(*context, config, &error);
    if (!configuration || !checkParGenProductType(configuration->File_ParGen,
                                                  configuration->Project_Name, product, &error))
        return failed(error);
    QString path = output;
    // "out/" is a folder whether it stands already or is yet to be made.
    if (kind->kind == DescriptionFile::Gsdml &&
        (output.endsWith(QLatin1Char('/')) || QFileInfo(output).isDir())) {
        const QDate today = m_today.isValid() ? m_today : fileTimeNow().date();
        path = QDir(output).filePath(
            composeGsdmlFileName(gsdmlFileNamePrefix(product), userPart, gsdmlDateSuffix(today)));
    }
    // The folders a failed export made go again, as a failed compile's do.
    const QStringList missing = missingFolders(QFileInfo(path).path());
    const bool written = writeExport(kind->kind, product, *configuration, path,
                                     parser.isSet(ForceOption), &error);
    if (!written) {
        removeFoldersMade(missing);
        return failed(error == existsAlreadyMessage(path) ? existsWithoutForce(path) : error);
    }
    // The export itself went to stdout.
    if (path != QLatin1String("-"))
        Output::printResult(path);
    return ExitStatus::Done;
}
