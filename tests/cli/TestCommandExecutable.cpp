// The built executable, copied alone into a workspace and run as a CI job runs it: no
// display, no platform chosen, every command answered on stdout and stderr with its exit
// status. The build's own product type is the one these runs see.

#include "cli/CommandLine.h"
#include "cli/Export.h"

#include "compiler/USaveBincc.h"
#include "export/UEds.h"
#include "export/UProfibus_GSD.h"
#include "export/UProfinetXML.h"
#include "export/USNMP_MIB.h"

#include "shared/ProductTable.h"
#include "shared/Workspace.h"

#include "CommandTestSupport.h"


namespace {

class CommandExecutableTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        program = workspace + QStringLiteral("/tessaline");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALINE_EXE), program));
    }

    // Runs the copy in the workspace with no display of any kind in its environment.
    ChildRun run(const QStringList &arguments) const
    {
        return runExecutable(program, workspace, arguments);
    }

    QString program;
};

TEST_F(CommandExecutableTest, HelpVersionAndBadUse)
{
    const ChildRun version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, versionText() + QLatin1Char('\n'));
    EXPECT_EQ(version.err, QString());

    const ChildRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, commandLineHelp());

    const ChildRun unknown = run({QStringLiteral("build")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.out, QString());
    EXPECT_TRUE(
        unknown.err.startsWith(QLatin1String("Unknown command \"build\".\nUsage: tessaline")))
        << unknown.err.toStdString();

    const ChildRun noConfig = run({QStringLiteral("compile")});
    EXPECT_EQ(noConfig.exitCode, 2);
    EXPECT_TRUE(noConfig.err.contains(QLatin1String("Usage: tessaline compile [options] CONFIG")));

    const ChildRun missing = run({QStringLiteral("compile"), QStringLiteral("Plant 9")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith(QLatin1String("There is no configuration Plant 9")))
        << missing.err.toStdString();
}

TEST_F(CommandExecutableTest, CompileAndExportWriteWhatTheCoreWrites)
{
    const QString config = makeConfiguration(QStringLiteral("Plant 1"));
    // The executable's folder is its workspace; a command makes no folders in it.
    QDir(workspace + QStringLiteral("/MASTER")).removeRecursively();
    const ChildRun compiled = run({QStringLiteral("compile"), QStringLiteral("Plant 1")});
    ASSERT_EQ(compiled.exitCode, 0) << compiled.err.toStdString();
    EXPECT_EQ(compiled.err, QString());
    EXPECT_FALSE(QFileInfo::exists(workspace + QStringLiteral("/MASTER")));

    const CompiledBankFiles expected =
        compileInProcess(QStringLiteral("Plant 1"), config + QStringLiteral("/bin"));
    EXPECT_EQ(filesBelow(config + QStringLiteral("/bin")), expected.files);
    EXPECT_EQ(compiled.out, expected.printed);

    // An export of the build's product type; one it lacks is bad use.
    const QString output = workspace + QStringLiteral("/exported");
    for (const char *kind : {"gsdml", "gsd", "eds", "mib"}) {
        SCOPED_TRACE(kind);
        const ChildRun exported =
            run({QStringLiteral("export"), QLatin1String(kind), QStringLiteral("Plant 1"),
                 QStringLiteral("--output"), output, QStringLiteral("--force")});
        if (!productHasExport(Product_Type, QLatin1String(kind))) {
            EXPECT_EQ(exported.exitCode, 2);
            EXPECT_FALSE(QFileInfo::exists(output));
            continue;
        }
        const QString byCore = workspace + QStringLiteral("/byCore");
        const QString kindName = QLatin1String(kind);
        QString error;
        bool written = false;
        if (kindName == QLatin1String("gsdml")) {
            written = Write_GSDML(Product_Type, byCore, &error);
        } else if (kindName == QLatin1String("gsd")) {
            GsdLengths lengths;
            written = readGsdExportLengths(Product_Type, &lengths, &error) &&
                      Write_GSD_File(byCore, Product_Type, lengths, &error);
        } else if (kindName == QLatin1String("eds")) {
            written = Write_EDS_File(Product_Type, byCore, &error);
        } else {
            MibObjectLists lists;
            written = Read_SNMP_Trap_Lists(Product_Type, &lists, &error) &&
                      Write_MIB_File(byCore, lists, &error);
        }
        if (!written) {
            EXPECT_EQ(exported.exitCode, 1);
            EXPECT_EQ(exported.err, error + QLatin1Char('\n'));
            continue;
        }
        // The EDS file carries the minute it was made: not compared across a minute's turn.
        if (kindName != QLatin1String("eds")) {
            EXPECT_EQ(readAll(output), readAll(byCore));
        }
        EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        EXPECT_EQ(exported.out, output + QLatin1Char('\n'));
        QFile::remove(output);
    }
}

} // namespace
