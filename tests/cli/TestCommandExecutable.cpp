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

#include <QDeadlineTimer>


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

    const ChildRun unknown = run({QStringLiteral("--workspace"), workspace, QStringLiteral("build")});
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

// Anything but a command, --help, --version or --workspace goes to the windows; without a
// display they cannot start, and say so in one line instead of aborting.
TEST_F(CommandExecutableTest, WithoutADisplayTheWindowsSaySoInOneLine)
{
    const QString message = QStringLiteral(
        "tessaline: no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set); \"tessaline --help\" lists the commands, which need none.\n");
    QDir(workspace + QStringLiteral("/LANGUAGE")).removeRecursively();
    for (const QStringList &arguments :
         {QStringList{}, QStringList{QStringLiteral("build")},
          QStringList{QStringLiteral("-style"), QStringLiteral("Fusion")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ChildRun windows = run(arguments);
        EXPECT_EQ(windows.exitCode, 2);
        EXPECT_EQ(windows.out, QString());
        EXPECT_EQ(windows.err, message);
    }
    // The windows were never made: they would have made the workspace's folders.
    EXPECT_FALSE(QFileInfo::exists(workspace + QStringLiteral("/LANGUAGE")));
}

// Qt's own options start the windows, as they always did.
TEST_F(CommandExecutableTest, QtsOwnOptionsStartTheWindows)
{
    QDir(workspace + QStringLiteral("/LANGUAGE")).removeRecursively();
    QProcessEnvironment environment = environmentWithoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess windows;
    windows.setProcessEnvironment(environment);
    windows.setWorkingDirectory(workspace);
    windows.start(program, {QStringLiteral("-style"), QStringLiteral("Fusion")});
    // The main window makes the workspace's LANGUAGE folder as it starts; no command does.
    QDeadlineTimer deadline(generousWaitMs);
    while (!QFileInfo::exists(workspace + QStringLiteral("/LANGUAGE")) && !deadline.hasExpired() &&
           windows.state() != QProcess::NotRunning)
        windows.waitForFinished(20);
    EXPECT_TRUE(QFileInfo::exists(workspace + QStringLiteral("/LANGUAGE")));
    EXPECT_EQ(windows.state(), QProcess::Running) << windows.readAllStandardError().toStdString();
    windows.kill();
    windows.waitForFinished(generousWaitMs);
}

// A result that cannot be written is a failure a script must see.
TEST_F(CommandExecutableTest, ResultsThatCannotBeWrittenFailTheRun)
{
    makeConfiguration(QStringLiteral("Plant 1"));
    QProcess child;
    child.setStandardOutputFile(QStringLiteral("/dev/full"));
    startExecutable(child, program, workspace, {QStringLiteral("compile"), QStringLiteral("Plant 1")});
    ASSERT_TRUE(child.waitForFinished(generousWaitMs));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardError()),
              QStringLiteral("Cannot write the results to stdout: No space left on device\n"));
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
