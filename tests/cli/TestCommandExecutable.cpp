// The built executable, copied alone into a workspace and run as a CI job runs it: no
// display, no platform chosen, every command answered on stdout and stderr with its exit
// status. The build's own product type is the one these runs see.

#include "cli/CommandLine.h"
#include "cli/Export.h"

#include "comm_settings/ParGenFile.h"
#include "comm_settings/ParGenProductType.h"

#include "compiler/USaveBincc.h"
#include "device/IcmpEcho.h"
#include "device/Updater.h"
#include "export/UEds.h"
#include "export/UProfibus_GSD.h"
#include "export/UProfinetXML.h"
#include "export/USNMP_MIB.h"

#include "shared/ProductTable.h"
#include "shared/Workspace.h"

#include "CommandTestSupport.h"
#include "FakeUpdater.h"
#include "FormRows.h"
#include "ProductTypes.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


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
    EXPECT_EQ(version.out, versionText(row()) + QLatin1Char('\n'));
    EXPECT_EQ(version.err, QString());

    const ChildRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, commandLineHelp(row()));

    // As git's "-C DIR --version".
    const ChildRun inWorkspace =
        run({QStringLiteral("--workspace"), workspace, QStringLiteral("--version")});
    EXPECT_EQ(inWorkspace.exitCode, 0) << inWorkspace.err.toStdString();
    EXPECT_EQ(inWorkspace.out, version.out);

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

// No arguments, or Qt's own options, go to the windows; without a display they cannot start,
// and say so in one line instead of aborting.
TEST_F(CommandExecutableTest, WithoutADisplayTheWindowsSaySoInOneLine)
{
    const QString message = QStringLiteral(
        "tessaline: no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set); \"tessaline --help\" lists the commands, which need none.\n");
    QDir(workspace + QStringLiteral("/LANGUAGE")).removeRecursively();
    for (const QStringList &arguments :
         {QStringList{}, QStringList{QStringLiteral("-style"), QStringLiteral("Fusion")}}) {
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

// A word that is no command is bad use, with a display or without: a mistyped command never
// starts the windows (a CI job would wait on them) nor makes their folders.
TEST_F(CommandExecutableTest, MistypedCommandIsBadUse)
{
    const QStringList folders{QStringLiteral("MASTER"), QStringLiteral("PROJECTS"),
                              QStringLiteral("LANGUAGE")};
    for (const QString &folder : folders)
        QDir(workspace + QLatin1Char('/') + folder).removeRecursively();
    for (const bool display : {false, true}) {
        for (const QStringList &arguments :
             {QStringList{QStringLiteral("complie"), QStringLiteral("Plant1")},
              QStringList{QStringLiteral("Plant1")}}) {
            SCOPED_TRACE((arguments.join(' ') + (display ? " with a display" : "")).toStdString());
            QProcessEnvironment environment = environmentWithoutDisplay();
            if (display)
                environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            QProcess child;
            child.setProcessEnvironment(environment);
            child.setWorkingDirectory(workspace);
            child.start(program, arguments);
            ASSERT_TRUE(child.waitForFinished(generousWaitMs)) << "the windows started";
            EXPECT_EQ(child.exitCode(), 2);
            EXPECT_EQ(child.readAllStandardOutput(), QByteArray());
            const QString err = QString::fromUtf8(child.readAllStandardError());
            EXPECT_TRUE(err.startsWith(QStringLiteral("Unknown command \"%1\".\nUsage: tessaline")
                                           .arg(arguments.constFirst())))
                << err.toStdString();
        }
    }
    for (const QString &folder : folders)
        EXPECT_FALSE(QFileInfo::exists(workspace + QLatin1Char('/') + folder)) << folder.toStdString();
}

// A mistyped option is bad use as a mistyped command is, with a display or without: a CI job
// that has DISPLAY set must not wait on windows. The display named here does not exist, so
// that windows which started would fail at once instead of passing unseen.
TEST_F(CommandExecutableTest, MistypedOptionIsBadUseWithOrWithoutADisplay)
{
    QDir(workspace + QStringLiteral("/LANGUAGE")).removeRecursively();
    QProcessEnvironment withDisplay = environmentWithoutDisplay();
    withDisplay.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65000"));
    const struct
    {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"--verison"}, "Unknown option \"--verison\"."},
        {{"--hlep"}, "Unknown option \"--hlep\"."},
        {{"--workspace", workspace, "--verison"}, "Unknown option \"--verison\"."},
        {{"-style", "Fusion", "--verison"}, "Unknown option \"--verison\"."},
        {{"-style"}, "Missing value after '-style'."},
    };
    for (const bool display : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE((c.arguments.join(' ') + (display ? " with DISPLAY set" : "")).toStdString());
            const ChildRun bad = runExecutable(program, workspace, c.arguments,
                                               display ? withDisplay : environmentWithoutDisplay());
            EXPECT_EQ(bad.exitCode, 2) << bad.err.toStdString();
            EXPECT_EQ(bad.out, QString());
            EXPECT_TRUE(bad.err.startsWith(QLatin1String(c.message) +
                                           QStringLiteral("\nUsage: tessaline [--workspace DIR] "
                                                          "COMMAND [options] ARGUMENTS")))
                << bad.err.toStdString();
        }
    }
    // The windows were never made: they would have made the workspace's folders.
    EXPECT_FALSE(QFileInfo::exists(workspace + QStringLiteral("/LANGUAGE")));
}

// A device whose network has no route: the address is sound, and the system's reason is the
// one to give. A network namespace of the run's own has no route at all.
TEST_F(CommandExecutableTest, AddressWithoutARouteGivesTheSystemsReason)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const QStringList ownNetwork{QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                 QStringLiteral("--net")};
    if (unshare.isEmpty() ||
        runExecutable(unshare, workspace, ownNetwork + QStringList{QStringLiteral("true")})
                .exitCode != 0)
        GTEST_SKIP() << "No network namespace of its own can be made here (unshare -rn); "
                        "TestUpdateCommand covers the message with a stand-in probe";
    makeConfiguration(QStringLiteral("Plant 1"));
    installFirmwareImages(workspace + QStringLiteral("/MASTER"), row());
    const ChildRun update =
        runExecutable(unshare, workspace,
                      ownNetwork + QStringList{program, QStringLiteral("update"),
                                               QStringLiteral("Plant 1"),
                                               QStringLiteral("--address"),
                                               QStringLiteral("10.1.2.3")});
    if (update.err.startsWith(QLatin1String("Cannot open an ICMP socket")))
        GTEST_SKIP() << update.err.toStdString();
    EXPECT_EQ(update.exitCode, 1);
    EXPECT_EQ(update.err,
              QStringLiteral("Cannot send an echo request to 10.1.2.3: Network is unreachable\n"));
    EXPECT_EQ(update.out, QString());
}

// The fenced block of kind ("sh", "console") that follows intro in README.md.
QString readmeBlock(const QString &intro, const QString &kind)
{
    const QString readme =
        QString::fromUtf8(readAll(QStringLiteral(TESSALINE_TEST_DATA_ROOT "/../README.md")));
    const qsizetype at = readme.indexOf(intro);
    if (at < 0)
        return QString();
    const QString fence = QStringLiteral("```%1\n").arg(kind);
    const qsizetype start = readme.indexOf(fence, at);
    const qsizetype end = readme.indexOf(QLatin1String("\n```"), start);
    if (start < 0 || end < 0)
        return QString();
    return readme.mid(start + fence.size(), end + 1 - start - fence.size());
}

// Makes path a small shell script that the program starts as it would the maker's updater.
void writeStandInUpdater(const QString &path, const QByteArray &script)
{
    ASSERT_TRUE(writeAll(path, script));
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// The README's fleet script, as it stands there, for the updater of the build's product
// type: each device's workspace gets the updater and MASTER, the program writes the job file
// itself, and every updater starts in its own workspace. Real echo requests, to 127.0.0.x.
TEST_F(CommandExecutableTest, ReadmeFleetScriptUpdatesEachDeviceInItsOwnWorkspace)
{
    IcmpEchoProbe probe;
    QString error;
    if (!probe.open(0x7F000001, &error))
        GTEST_SKIP() << "No ICMP socket in this environment (" << error.toStdString() << ")";
    const QString script = readmeBlock(QStringLiteral("A fleet script"), QStringLiteral("sh"));
    ASSERT_FALSE(script.isEmpty());

    // The updater the type uses; it notes where it started and what it was handed, and keeps
    // the job file it finds beside it.
    const UpdaterInfo *updater = &row().updater;
    ASSERT_NE(updater, nullptr);
    const QString updaterName = QLatin1String(updater->program);
    writeStandInUpdater(workspace + QLatin1Char('/') + updaterName,
                        "#!/bin/sh\npwd -P > started-in\nprintf '%s\\n' \"$@\" > arguments\n"
                        "if [ -e Ethernet_Update.xml ]; then cp Ethernet_Update.xml job; fi\n");
    ASSERT_TRUE(writeAll(workspace + QStringLiteral("/MASTER/firmware.bin"), "firmware"));
    installFirmwareImages(workspace + QStringLiteral("/MASTER"), row());
    const QStringList addresses{QStringLiteral("127.0.0.21"), QStringLiteral("127.0.0.22")};
    QByteArray fleet;
    for (qsizetype k = 0; k < addresses.size(); ++k) {
        makeConfiguration(QStringLiteral("Plant%1").arg(k + 1));
        fleet += QStringLiteral("PROJECTS/Plant%1 %2\n").arg(k + 1).arg(addresses[k]).toUtf8();
    }
    ASSERT_TRUE(writeAll(workspace + QStringLiteral("/fleet.txt"), fleet));

    const ChildRun run =
        runExecutable(QStringLiteral("bash"), workspace, {QStringLiteral("-c"), script});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const QString own = workspace + QStringLiteral("/fleet/") + address;
        EXPECT_EQ(readAll(own + QLatin1Char('/') + updaterName),
                  readAll(workspace + QLatin1Char('/') + updaterName));
        EXPECT_EQ(readAll(own + QStringLiteral("/MASTER/firmware.bin")), QByteArray("firmware"));
        EXPECT_EQ(QString::fromUtf8(readAll(own + QStringLiteral("/started-in"))).trimmed(),
                  QFileInfo(own).canonicalFilePath());
        const QByteArray handed = updater->input == UpdaterInput::JobFile
                                      ? readAll(own + QStringLiteral("/job"))
                                      : readAll(own + QStringLiteral("/arguments"));
        EXPECT_TRUE(handed.contains(address.toLatin1())) << handed.toStdString();
    }
}

// Each example of --help, read from the help text itself, run as written in a fresh workspace
// that holds the configuration Plant1 and a stand-in for the updater: every one succeeds. The
// update's device is the one change: tests send to this machine only.
TEST_F(CommandExecutableTest, HelpExamplesRunAsWrittenInAFreshWorkspace)
{
    const ChildRun help = run({QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0);
    const qsizetype from = help.out.indexOf(QLatin1String("\nExamples:\n"));
    ASSERT_GE(from, 0) << help.out.toStdString();
    QStringList examples;
    for (const QString &line : help.out.mid(from).split(QLatin1Char('\n')).mid(2)) {
        if (line.isEmpty())
            break;
        examples.append(line.trimmed());
    }
    for (const auto &command : allCommands()) {
        const QString start = QStringLiteral("tessaline %1 ").arg(command->name);
        EXPECT_TRUE(std::any_of(examples.cbegin(), examples.cend(),
                                [&start](const QString &e) { return e.startsWith(start); }))
            << command->name.toStdString() << " has no example";
    }

    IcmpEchoProbe probe;
    QString error;
    const bool echoes = probe.open(0x7F000001, &error);
    ASSERT_TRUE(QDir(workspace).mkpath(QStringLiteral("PROJECTS/Plant1")));
    const UpdaterInfo *updater = &row().updater;
    ASSERT_NE(updater, nullptr);
    writeStandInUpdater(workspace + QLatin1Char('/') + QLatin1String(updater->program),
                        "#!/bin/sh\nexit 0\n");
    installFirmwareImages(workspace + QStringLiteral("/MASTER"), row());
    bool updateRun = true;
    for (const QString &example : examples) {
        SCOPED_TRACE(example.toStdString());
        QStringList arguments = QProcess::splitCommand(example);
        ASSERT_EQ(arguments.takeFirst(), QLatin1String("tessaline"));
        const qsizetype address = arguments.indexOf(QStringLiteral("--address"));
        if (address >= 0) {
            if (!echoes) {
                updateRun = false;
                continue;
            }
            arguments[address + 1] = QStringLiteral("127.0.0.1");
        }
        const ChildRun ran = run(arguments);
        EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
        EXPECT_EQ(ran.err, QString());
        // What each printed, it wrote.
        for (const QString &path : ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(QFileInfo(QDir(workspace).filePath(path)).isFile()) << path.toStdString();
    }
    if (!updateRun)
        GTEST_SKIP() << "The update's example needs an ICMP socket (" << error.toStdString() << ")";
}

// The README's first steps, as its console block shows them: each command run in turn from a
// clone with the program in workspace/, as ./run.sh leaves it, prints what the README shows
// (the clone's path and the date aside) and succeeds. They show product type 7, which
// ./run.sh builds.
TEST_F(CommandExecutableTest, ReadmeFirstStepsPrintWhatTheReadmeShows)
{
    if (row().type != 7)
        GTEST_SKIP() << "The README's first steps show product type 7";
    IcmpEchoProbe probe;
    QString error;
    if (!probe.open(0x7F000001, &error))
        GTEST_SKIP() << "No ICMP socket in this environment (" << error.toStdString() << ")";
    const QString block =
        readmeBlock(QStringLiteral("\n## First steps\n"), QStringLiteral("console"));
    ASSERT_FALSE(block.isEmpty());
    QStringList commands;
    QStringList shown;
    for (const QString &line : block.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("$ "))) {
            commands.append(line.mid(2));
            shown.append(QString());
        } else if (!line.isEmpty()) {
            ASSERT_FALSE(commands.isEmpty()) << "output before any command: " << line.toStdString();
            shown.last() += line + QLatin1Char('\n');
        }
    }
    ASSERT_GE(commands.size(), 4);

    const QString clone = workspace + QStringLiteral("/clone");
    ASSERT_TRUE(QDir().mkpath(clone + QStringLiteral("/workspace")));
    ASSERT_TRUE(QFile::copy(program, clone + QStringLiteral("/workspace/tessaline")));
    // One shell, as in the terminal; each command's output (stderr with stdout, as a terminal
    // shows them) between marks.
    QString script = QStringLiteral("exec 2>&1\n");
    for (qsizetype k = 0; k < commands.size(); ++k)
        script += QStringLiteral("echo '<<<%1'\n%2\nprintf '\\n>>>%s\\n' \"$?\"\n")
                      .arg(k)
                      .arg(commands[k]);
    const ChildRun ran =
        runExecutable(QStringLiteral("bash"), clone, {QStringLiteral("-c"), script});
    ASSERT_EQ(ran.exitCode, 0) << ran.out.toStdString();

    // The README's clone is /home/me/tessaline; a GSDML file name carries the day's date.
    const auto normalised = [&clone](QString text) {
        text.replace(QFileInfo(clone).canonicalFilePath(), QStringLiteral("/home/me/tessaline"));
        text.replace(clone, QStringLiteral("/home/me/tessaline"));
        static const QRegularExpression date(QStringLiteral("-\\d{8}\\.xml"));
        return text.replace(date, QStringLiteral("-YYYYMMDD.xml"));
    };
    for (qsizetype k = 0; k < commands.size(); ++k) {
        SCOPED_TRACE(commands[k].toStdString());
        const QString begin = QStringLiteral("<<<%1\n").arg(k);
        const qsizetype start = ran.out.indexOf(begin);
        ASSERT_GE(start, 0) << ran.out.toStdString();
        const qsizetype end = ran.out.indexOf(QLatin1String("\n>>>"), start);
        ASSERT_GE(end, 0) << ran.out.toStdString();
        const QString status = ran.out.mid(end + 4).section(QLatin1Char('\n'), 0, 0);
        EXPECT_EQ(status, QStringLiteral("0"));
        QString printed = ran.out.mid(start + begin.size(), end - start - begin.size());
        // The mark starts a line of its own: after output without a line end, it adds one.
        if (!printed.isEmpty() && !printed.endsWith(QLatin1Char('\n')))
            printed += QLatin1Char('\n');
        EXPECT_EQ(normalised(printed).toStdString(), normalised(shown[k]).toStdString());
    }
}

// The README's CI loop over configs/, with two folders named Ship of which another product
// type made one: the run stops at that one, and its message names it by the path the loop
// gave, so that the log tells which Ship it was.
TEST_F(CommandExecutableTest, ReadmeCiLoopNamesTheRefusedConfigurationByItsPath)
{
    const QString script = readmeBlock(QStringLiteral("A CI job that compiles every configuration"),
                                       QStringLiteral("sh"));
    ASSERT_FALSE(script.isEmpty());
    ASSERT_TRUE(QDir(workspace).mkpath(QStringLiteral("configs/site1/Ship")));
    ASSERT_TRUE(
        writeAll(workspace + QStringLiteral("/configs/site1/Ship/ParGen.xml"), "<Par_Gen/>\r\n"));
    // The settings file of the first product type whose file this program refuses.
    const QString other = workspace + QStringLiteral("/configs/site2/Ship");
    ASSERT_TRUE(QDir().mkpath(other));
    std::optional<int> maker;
    for (const int type : allProductTypes()) {
        ParGenValues values;
        applyParGenDefaultsWithoutFile(values, formOf(type));
        QString error;
        ASSERT_TRUE(
            saveParGenFile(other + QStringLiteral("/ParGen.xml"), values, productRow(type), &error))
            << error.toStdString();
        if (!checkParGenProductType(other + QStringLiteral("/ParGen.xml"), QString(), row(),
                                    &error)) {
            maker = type;
            break;
        }
    }
    ASSERT_TRUE(maker.has_value());

    const ChildRun ran =
        runExecutable(QStringLiteral("bash"), workspace, {QStringLiteral("-c"), script});
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_TRUE(ran.out.startsWith(QLatin1String("build/configs/site1/Ship/")))
        << ran.out.toStdString();
    const auto productText = [](int type) {
        return QStringLiteral("product type %1 (%2)")
            .arg(type)
            .arg(QLatin1String(productRow(type).swCode));
    };
    EXPECT_TRUE(ran.err.startsWith(
        QStringLiteral("configs/site2/Ship/ was made for %1; this program is %2.")
            .arg(productText(*maker), productText(row().type))))
        << ran.err.toStdString();
}

// A result that cannot be written is a failure a script must see, with the system's reason;
// a reader that has gone never ends the compile halfway.
TEST_F(CommandExecutableTest, ResultsThatCannotBeWrittenFailTheRun)
{
    const QString config = makeConfiguration(QStringLiteral("Plant 1"));
    const CompiledBankFiles compiled = compileInProcess(QStringLiteral("Plant 1"), config + "/bin");
    const QString errPath = workspace + QStringLiteral("/err.txt");
    // Made before the fork: the child only makes system calls until it runs the program.
    const QByteArray path = QFile::encodeName(program);
    const QByteArray errNative = QFile::encodeName(errPath);
    const QByteArray folder = QFile::encodeName(workspace);
    QList<QByteArray> texts{path, "compile", "Plant 1"};
    QList<QByteArray> environmentTexts;
    for (const QString &entry : environmentWithoutDisplay().toStringList())
        environmentTexts.append(entry.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (QByteArray &text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    struct Case
    {
        const char *name;
        QString reason;
    };
    const Case cases[] = {
        {"a pipe whose reader has gone", QStringLiteral("Broken pipe")},
        {"closed", QStringLiteral("Bad file descriptor")},
        {"a full disk", QStringLiteral("No space left on device")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(config + QStringLiteral("/bin")).removeRecursively();
        int pipe[2] = {-1, -1};
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        ::close(pipe[0]);
        const std::string name = c.name;
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int err = ::open(errNative.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, STDERR_FILENO);
            if (name == "closed") {
                ::close(STDOUT_FILENO);
            } else {
                const int out = name == "a full disk" ? ::open("/dev/full", O_WRONLY) : pipe[1];
                ::dup2(out, STDOUT_FILENO);
            }
            if (::chdir(folder.constData()) == 0)
                ::execve(path.constData(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(pipe[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(QString::fromUtf8(readAll(errPath)),
                  QStringLiteral("Cannot write the results to stdout: %1\n").arg(c.reason));
        EXPECT_EQ(filesBelow(config + QStringLiteral("/bin")), compiled.files);
    }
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
    const ProgramState state = openForExports(QStringLiteral("Plant 1"));
    const ProductInfo &product = *state.context.product;
    const QString output = workspace + QStringLiteral("/exported");
    for (const char *kind : {"gsdml", "gsd", "eds", "mib"}) {
        SCOPED_TRACE(kind);
        const ChildRun exported =
            run({QStringLiteral("export"), QLatin1String(kind), QStringLiteral("Plant 1"),
                 QStringLiteral("--output"), output, QStringLiteral("--force")});
        if (!productHasExport(row(), QLatin1String(kind))) {
            EXPECT_EQ(exported.exitCode, 2);
            EXPECT_FALSE(QFileInfo::exists(output));
            continue;
        }
        const QString byCore = workspace + QStringLiteral("/byCore");
        const QString kindName = QLatin1String(kind);
        QString error;
        bool written = false;
        if (kindName == QLatin1String("gsdml")) {
            written = Write_GSDML(product, state.configuration, byCore, &error);
        } else if (kindName == QLatin1String("gsd")) {
            GsdLengths lengths;
            written = readGsdExportLengths(product, state.configuration, &lengths, &error) &&
                      Write_GSD_File(byCore, product, lengths, &error);
        } else if (kindName == QLatin1String("eds")) {
            written = Write_EDS_File(product, state.configuration, byCore, &error);
        } else {
            MibObjectLists lists;
            written = Read_SNMP_Trap_Lists(product, state.configuration, &lists, &error) &&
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
