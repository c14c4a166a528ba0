// "tessaline update": the compile, the reachability check and the updater of Update Device,
// with a stand-in updater that records its arguments and a stand-in echo probe, or real
// echo requests to 127.0.0.1 and nowhere else.

#include "cli/Update.h"

#include "comm_settings/ParGenFile.h"

#include "compiler/BankFolderLock.h"

#include "device/IcmpEcho.h"
#include "device/UpdateJobFile.h"
#include "device/Updater.h"

#include "shared/RunLock.h"
#include "shared/StartProgram.h"
#include "shared/Termination.h"
#include "shared/Workspace.h"

#include "CommandTestSupport.h"
#include "FakeEchoProbe.h"
#include "FakeUpdater.h"
#include "FormRows.h"
#include "WaitForCondition.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <functional>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class UpdateCommandTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        useRow(7);
        config = makeConfiguration(QStringLiteral("Plant 1"), QStringLiteral("nmea2000_rows"));
        for (const ProductInfo &product : productRows())
            installFirmwareImages(workspace + QStringLiteral("/MASTER"), product);
    }

    // The command with a device that answers or not, on a clock that moves 50 ms a step;
    // with sendError, the system refuses to send it anything.
    CommandRun update(bool deviceAnswers, const QStringList &options, int sendError = 0)
    {
        Update command;
        command.checkSeams() = {
            .probeFactory =
                [this, deviceAnswers, sendError] {
                    return std::make_unique<FakeEchoProbe>(deviceAnswers, &probesOpened,
                                                           sendError);
                },
            .clock = [this] { return now; },
            .idle = [this] { now += 50; },
        };
        return runCommand(command,
                          QStringList{QStringLiteral("update"), QStringLiteral("Plant 1")} +
                              options + inWorkspace());
    }

    // Runs body with an updater that takes a command line and with one that reads the job
    // file, each the stand-in of its product type's updater, on an empty configuration that
    // each type compiles with its defaults.
    void forEachKindOfUpdater(const std::function<void(const QString &program)> &body)
    {
        QDir(config).removeRecursively();
        makeConfiguration(QStringLiteral("Plant 1"));
        for (const int type : {7, 18}) {
            SCOPED_TRACE(type);
            useRow(type);
            body(installFakeUpdater(workspace, QLatin1String(productRow(type).updater.program)));
        }
    }

    QString bankPaths() const
    {
        return config + QStringLiteral("/bin/bank1.bin\n") + config +
               QStringLiteral("/bin/bank2.bin\n");
    }

    QString config;
    QList<uint32_t> probesOpened;
    qint64 now = 0;
};

TEST_F(UpdateCommandTest, OptionsAreTheDialogsCheckBoxes)
{
    const QString program = installFakeUpdater(workspace, QStringLiteral("TCP_PnNmea_Update.exe"));
    struct Case
    {
        QStringList options;
        QStringList choices;
    };
    const Case cases[] = {
        {{}, {"FW", "FR", "PW", "PR"}},
        {{"--no-firmware"}, {"NO", "FR", "PW", "PR"}},
        {{"--no-read-firmware", "--no-read-configuration"}, {"FW", "NO", "PW", "NO"}},
        {{"--no-configuration"}, {"FW", "FR", "NO", "PR"}},
        {{"--no-firmware", "--no-read-firmware", "--no-configuration"}, {"NO", "NO", "NO", "PR"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        QFile::remove(program + QStringLiteral(".args"));
        QDir(config + QStringLiteral("/bin")).removeRecursively();
        // Written as a user may type it; the updater gets it as the dialog hands it on.
        const CommandRun run = update(
            true, QStringList{QStringLiteral("--address"), QStringLiteral(" 192.168.002.205")} +
                      c.options);
        ASSERT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
        EXPECT_EQ(run.out, bankPaths());
        EXPECT_EQ(run.err, QString());
        const QStringList expected =
            QStringList{"192.168.2.205", "2007"} + c.choices +
            QStringList{workspace + "/MASTER/simPnNmea.sim", config + "/bin"};
        EXPECT_EQ(recordedArguments(program), expected);
        EXPECT_EQ(probesOpened.takeLast(), 0xC0A802CDu);
    }
}

TEST_F(UpdateCommandTest, JobFileIsTheDialogsAndTheSettingsStayUnwritten)
{
    useRow(18);
    const QString program = installFakeUpdater(workspace, QStringLiteral("Ethernet_Update.exe"));
    {
        // Type 18's own settings, the map type changed: the job file names it.
        ParGenValues values;
        applyParGenDefaultsWithoutFile(values, formOf(18));
        values.snmpMapType = 0;
        QString error;
        ASSERT_TRUE(
            saveParGenFile(config + QStringLiteral("/ParGen.xml"), values, productRow(18), &error))
            << error.toStdString();
    }
    const CommandRun run = update(true, {QStringLiteral("--address"), QStringLiteral("10.0.0.7"),
                                         QStringLiteral("--no-read-firmware")});
    ASSERT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
    const QString jobFile = workspace + QStringLiteral("/Ethernet_Update.xml");
    EXPECT_TRUE(run.out.endsWith(jobFile + QLatin1Char('\n'))) << run.out.toStdString();
    EXPECT_TRUE(fakeUpdaterRan(program));
    EXPECT_EQ(recordedArguments(program), QStringList());

    JobFileInput input;
    input.product = &productRow(18);
    input.address = QStringLiteral("10.0.0.7");
    input.choices.readFirmware = false;
    input.masterDir = workspace + QStringLiteral("/MASTER");
    input.projectDir = config;
    input.mapType = 0;
    EXPECT_EQ(readAll(jobFile), jobFileBytes(input));
    // The dialog's Next remembers the address for the settings file; a command writes none.
    EXPECT_FALSE(QFile::exists(workspace + QStringLiteral("/Tessaline.xml")));
}

TEST_F(UpdateCommandTest, DeviceThatDoesNotAnswerGetsNoUpdaterAndNoJobFile)
{
    for (const int type : {7, 18}) {
        SCOPED_TRACE(type);
        useRow(type);
        // The NMEA 2000 configuration is type 7's; type 18 compiles its defaults.
        if (type == 18)
            QFile::remove(config + QStringLiteral("/ParGen.xml"));
        const QString program =
            installFakeUpdater(workspace, type == 7 ? QStringLiteral("TCP_PnNmea_Update.exe")
                                                    : QStringLiteral("Ethernet_Update.exe"));
        now = 0;
        const CommandRun run =
            update(false, {QStringLiteral("--address"), QStringLiteral("192.168.2.205")});
        EXPECT_EQ(run.status, ExitStatus::Failed);
        EXPECT_EQ(run.err, QStringLiteral("Device not found in network (192.168.2.205)\n"));
        // The check ran its whole course.
        EXPECT_GT(now, ReachabilityCheck::checkLimitMs);
        EXPECT_FALSE(fakeUpdaterRan(program));
        EXPECT_FALSE(QFile::exists(workspace + QStringLiteral("/Ethernet_Update.xml")));
    }
}

// An address the system has no route to is a sound address: the system's reason is given
// with it, never the words for an address that cannot be.
TEST_F(UpdateCommandTest, AddressWithoutARouteGivesTheSystemsReason)
{
    forEachKindOfUpdater([this](const QString &program) {
        const CommandRun run = update(
            true, {QStringLiteral("--address"), QStringLiteral("10.1.2.3")}, ENETUNREACH);
        EXPECT_EQ(run.status, ExitStatus::Failed);
        EXPECT_EQ(run.err, QStringLiteral("Cannot send an echo request to 10.1.2.3: Network is "
                                          "unreachable\n"));
        EXPECT_EQ(run.out, QString());
        EXPECT_FALSE(fakeUpdaterRan(program));
        EXPECT_FALSE(QFile::exists(workspace + QStringLiteral("/Ethernet_Update.xml")));
    });
}

// With the firmware to write, each image the updater would be handed must be in MASTER: the
// missing ones are named before anything is compiled or sent, and nothing starts.
TEST_F(UpdateCommandTest, MissingFirmwareImagesAreNamedBeforeAnythingStarts)
{
    const QString master = workspace + QStringLiteral("/MASTER");
    struct Case
    {
        int type;
        QStringList images;
    };
    // Type 18 without settings: the dynamic SNMP map, one image a controller.
    const Case cases[] = {
        {7, {"simPnNmea.sim"}},
        {18, {"SimModMSnmp.sim", "SimModMSnmp_K64.sim"}},
    };
    int next = 0;
    forEachKindOfUpdater([&](const QString &program) {
        const Case &c = cases[next++];
        ASSERT_EQ(row().type, c.type);
        QDir(master).removeRecursively();
        QDir(config + QStringLiteral("/bin")).removeRecursively();
        probesOpened.clear();
        const QStringList address{QStringLiteral("--address"), QStringLiteral("192.168.2.205")};
        const CommandRun run = update(true, address);
        EXPECT_EQ(run.status, ExitStatus::Failed);
        QString expected;
        for (const QString &image : c.images)
            expected += QStringLiteral("Missing firmware image: %1/%2\n").arg(master, image);
        expected += QStringLiteral("Copy the firmware images into %1, or give --no-firmware to "
                                   "update without writing the firmware.\n")
                        .arg(master);
        EXPECT_EQ(run.err, expected);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(probesOpened.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/bin")));
        EXPECT_FALSE(fakeUpdaterRan(program));
        EXPECT_FALSE(QFile::exists(workspace + QStringLiteral("/Ethernet_Update.xml")));

        // Only one of them there: the other is named.
        installFirmwareImages(master, productRow(c.type));
        QFile::remove(master + QLatin1Char('/') + c.images.last());
        const CommandRun one = update(true, address);
        EXPECT_EQ(one.status, ExitStatus::Failed);
        EXPECT_TRUE(one.err.startsWith(QStringLiteral("Missing firmware image: %1/%2\nCopy")
                                           .arg(master, c.images.last())))
            << one.err.toStdString();
        EXPECT_FALSE(fakeUpdaterRan(program));

        // Without the firmware nothing is missing.
        QDir(master).removeRecursively();
        const CommandRun without = update(true, address + QStringList{"--no-firmware"});
        EXPECT_EQ(without.status, ExitStatus::Done) << without.err.toStdString();
        EXPECT_TRUE(fakeUpdaterRan(program));
    });
    EXPECT_EQ(next, 2);
}

// The updater starts in the workspace that holds it and its job file, wherever the command
// was started: an updater that reads "Ethernet_Update.xml" from where it stands finds it.
TEST_F(UpdateCommandTest, UpdaterStartsInTheWorkspace)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString cwd = QDir::currentPath();
    forEachKindOfUpdater([&](const QString &program) {
        ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
        const CommandRun run =
            update(true, {QStringLiteral("--address"), QStringLiteral("192.168.2.205")});
        QDir::setCurrent(cwd);
        EXPECT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
        EXPECT_EQ(recordedWorkingDirectory(program), QFileInfo(workspace).canonicalFilePath());
    });
}

TEST_F(UpdateCommandTest, RefusedCompileChecksNoDeviceAndStartsNothing)
{
    const QString program = installFakeUpdater(workspace, QStringLiteral("TCP_PnNmea_Update.exe"));
    ASSERT_TRUE(
        writeAll(config + QStringLiteral("/NMEA_Rec_Frames.xml"), "<Receive_NMEA_2000><row"));
    const CommandRun run =
        update(true, {QStringLiteral("--address"), QStringLiteral("192.168.2.205")});
    EXPECT_EQ(run.status, ExitStatus::Failed);
    EXPECT_TRUE(run.err.contains(QLatin1String("NMEA_Rec_Frames.xml"))) << run.err.toStdString();
    EXPECT_TRUE(probesOpened.isEmpty());
    EXPECT_FALSE(fakeUpdaterRan(program));
}

TEST_F(UpdateCommandTest, MissingUpdaterIsNamed)
{
    const CommandRun run =
        update(true, {QStringLiteral("--address"), QStringLiteral("192.168.2.205")});
    EXPECT_EQ(run.status, ExitStatus::Failed);
    EXPECT_EQ(run.err,
              QStringLiteral("Cannot start %1/TCP_PnNmea_Update.exe: the program does not exist\n")
                  .arg(workspace));
}

// The updater's own verdict is the command's: a script learns that the device was not
// written.
TEST_F(UpdateCommandTest, UpdaterThatFailsFailsTheCommand)
{
    const struct
    {
        const char *name;
        const char *script;
        const char *message;
    } cases[] = {
        {"exit status 0", "#!/bin/sh\nexit 0\n", nullptr},
        {"exit status 3", "#!/bin/sh\nexit 3\n", "%1 ended with exit status 3.\n"},
        {"ended by a signal", "#!/bin/sh\nkill -KILL $$\n", "%1 was ended by a signal.\n"},
    };
    const QString program = workspace + QStringLiteral("/TCP_PnNmea_Update.exe");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(program, c.script));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const CommandRun run =
            update(true, {QStringLiteral("--address"), QStringLiteral("192.168.2.205")});
        if (!c.message) {
            EXPECT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
            EXPECT_EQ(run.out, bankPaths());
            continue;
        }
        EXPECT_EQ(run.status, ExitStatus::Failed);
        EXPECT_EQ(run.err, QString::fromLatin1(c.message).arg(program));
        // The bank files were written all the same, but a run that failed names no results: a
        // script that reads them may take the device as written.
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(filesBelow(config + QStringLiteral("/bin")).keys(),
                  (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
    }
}

TEST_F(UpdateCommandTest, UpdaterPastTheLimitFailsAndRunsOn)
{
    // Waits for a file the test makes only after the command has given up on it.
    const QString program = workspace + QStringLiteral("/TCP_PnNmea_Update.exe");
    ASSERT_TRUE(writeAll(program, "#!/bin/sh\n: > \"$0.started\"\n"
                                  "while [ ! -e \"$0.release\" ]; do sleep 0.05; done\n"
                                  ": > \"$0.ended\"\n"));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Update command;
    command.checkSeams() = {
        .probeFactory = [this] { return std::make_unique<FakeEchoProbe>(true, &probesOpened); },
        .clock = [this] { return now; },
        .idle = [this] { now += 50; },
    };
    command.setWaitLimit(100ms);
    const CommandRun run = runCommand(
        command, QStringList{QStringLiteral("update"), QStringLiteral("Plant 1"),
                             QStringLiteral("--address"), QStringLiteral("192.168.2.205")} +
                     inWorkspace());
    EXPECT_EQ(run.status, ExitStatus::Failed);
    EXPECT_EQ(
        run.err,
        QStringLiteral("%1 has not ended within 0.1 s; it runs on by itself.\n").arg(program));
    ASSERT_TRUE(waitForCondition([&] { return QFile::exists(program + QStringLiteral(".started")); }));
    EXPECT_FALSE(QFile::exists(program + QStringLiteral(".ended")));
    ASSERT_TRUE(writeAll(program + QStringLiteral(".release"), ""));
    EXPECT_TRUE(waitForCondition([&] { return QFile::exists(program + QStringLiteral(".ended")); }));
}

// Real echo requests, to 127.0.0.1 only.
TEST_F(UpdateCommandTest, LoopbackAnswersAndTheUpdaterRuns)
{
    IcmpEchoProbe probe;
    QString error;
    if (!probe.open(0x7F000001, &error))
        GTEST_SKIP()
            << "No ICMP socket in this environment (" << error.toStdString()
            << "); datagram sockets need net.ipv4.ping_group_range to hold the user's group, "
               "raw sockets CAP_NET_RAW";
    const QString program = installFakeUpdater(workspace, QStringLiteral("TCP_PnNmea_Update.exe"));
    const CommandRun run =
        runLine(QStringList{QStringLiteral("update"), QStringLiteral("Plant 1"),
                            QStringLiteral("--address"), QStringLiteral("127.0.0.1")} +
                inWorkspace());
    ASSERT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
    EXPECT_EQ(run.out, bankPaths());
    EXPECT_EQ(recordedArguments(program).mid(0, 2), QStringList({"127.0.0.1", "2007"}));
}

} // namespace

namespace {

// Runs of "tessaline update" side by side, each in a process of its own as a fleet script
// starts them, with a stand-in "Ethernet_Update.exe" (product type 4: the updater that
// reads the job file when it starts). The stand-in keeps the job file it finds under the
// process ID of the run that started it, then waits while the file "hold" beside it stands.
class SideBySideUpdateTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        useRow(4);
        for (int n = 1; n <= 8; ++n)
            makeConfiguration(QStringLiteral("Plant %1").arg(n));
    }

    void TearDown() override
    {
        // Whatever happened, no updater waits on after the test.
        for (const QString &hold : holds)
            QFile::remove(hold);
        CommandTest::TearDown();
    }

    // A workspace with the stand-in updater; the test's own when folder is empty. The
    // stand-in notes its own process ID in "updater.PID" (PID: the run's) before the job.
    QString prepareWorkspace(const QString &folder = QString())
    {
        const QString ws = folder.isEmpty() ? workspace : folder;
        installFirmwareImages(ws + QStringLiteral("/MASTER"), productRow(4));
        const QString updater = ws + QStringLiteral("/Ethernet_Update.exe");
        writeAll(updater, "#!/bin/sh\n"
                          "dir=$(dirname \"$0\")\n"
                          "echo $$ > \"$dir/updater.$PPID\"\n"
                          "cp \"$dir/Ethernet_Update.xml\" \"$dir/job.$PPID\"\n"
                          "while [ -e \"$dir/hold\" ]; do sleep 0.02; done\n");
        QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        holds.append(ws + QStringLiteral("/hold"));
        return ws;
    }

    // Starts "update CONFIG --address address --workspace ws" in a child process, with the
    // signal handlers of the program, waiting for the updater at most waitLimit; its messages
    // go to the file "err.PID" of ws.
    pid_t startUpdate(const QString &config, const QString &address, const QString &ws,
                      std::chrono::milliseconds waitLimit = updaterWaitLimit)
    {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        Termination::install();
        Update command;
        command.setWaitLimit(waitLimit);
        QList<uint32_t> opened;
        qint64 clock = 0;
        command.checkSeams() = {
            .probeFactory = [&opened] { return std::make_unique<FakeEchoProbe>(true, &opened); },
            .clock = [&clock] { return clock; },
            .idle = [&clock] { clock += 50; },
        };
        const CommandRun run = runCommand(
            command, {QStringLiteral("update"), config, QStringLiteral("--address"), address,
                      QStringLiteral("--workspace"), ws});
        writeAll(ws + QStringLiteral("/err.%1").arg(::getpid()), run.err.toUtf8());
        ::_exit(static_cast<int>(run.status));
    }

    // The exit status of a child run; -1 when a signal ended it.
    static int statusOf(pid_t pid)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static QString jobOf(const QString &ws, pid_t run)
    {
        return ws + QStringLiteral("/job.%1").arg(run);
    }

    static QString errorsOf(const QString &ws, pid_t run)
    {
        return QString::fromUtf8(readAll(ws + QStringLiteral("/err.%1").arg(run)));
    }

    // Whether the stand-in updater that the run started has ended. Once its run is gone it
    // is no child of ours: it has ended when its process is gone or a zombie nobody reaps.
    static bool updaterHasEnded(const QString &ws, pid_t run)
    {
        const QByteArray pid = readAll(ws + QStringLiteral("/updater.%1").arg(run)).trimmed();
        if (pid.isEmpty())
            return false;
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(QLatin1String(pid)));
        if (stat.isEmpty())
            return true;
        // "PID (NAME) STATE ...": the name may hold blanks and parentheses.
        const qsizetype nameEnd = stat.lastIndexOf(')');
        const char state = nameEnd >= 0 && nameEnd + 2 < stat.size() ? stat.at(nameEnd + 2) : '?';
        return state == 'Z' || state == 'X';
    }

    QStringList holds;
};

TEST_F(SideBySideUpdateTest, SecondUpdateInOneWorkspaceStopsAtOnce)
{
    const QString ws = prepareWorkspace();
    ASSERT_TRUE(writeAll(ws + QStringLiteral("/hold"), ""));
    const pid_t first = startUpdate(QStringLiteral("Plant 1"), QStringLiteral("127.0.0.21"), ws);
    ASSERT_TRUE(waitForCondition([&] { return QFile::exists(jobOf(ws, first)); }));

    QList<pid_t> others;
    for (int n = 2; n <= 8; ++n)
        others.append(startUpdate(QStringLiteral("Plant %1").arg(n),
                                  QStringLiteral("127.0.0.2%1").arg(n), ws));
    const QString message = QStringLiteral(
        "Another update is running in this workspace (process %1). Give each device its own "
        "--workspace to update devices side by side.\n").arg(first);
    for (const pid_t other : others) {
        EXPECT_EQ(statusOf(other), 1);
        EXPECT_EQ(errorsOf(ws, other), message);
        EXPECT_FALSE(QFile::exists(jobOf(ws, other)));
    }

    QFile::remove(ws + QStringLiteral("/hold"));
    EXPECT_EQ(statusOf(first), 0) << errorsOf(ws, first).toStdString();
    const QByteArray job = readAll(jobOf(ws, first));
    EXPECT_TRUE(job.contains("127.0.0.21")) << job.toStdString();
    EXPECT_EQ(job, readAll(ws + QStringLiteral("/Ethernet_Update.xml")));
    EXPECT_FALSE(QFile::exists(ws + QStringLiteral("/Ethernet_Update.xml.lock")));
}

TEST_F(SideBySideUpdateTest, EachDeviceInItsOwnWorkspaceGetsItsOwnJob)
{
    QList<std::pair<pid_t, QString>> runs;
    for (int n = 1; n <= 8; ++n) {
        const QString ws = prepareWorkspace(workspace + QStringLiteral("/device%1").arg(n));
        const QString config = workspace + QStringLiteral("/PROJECTS/Plant %1").arg(n);
        runs.append({startUpdate(config, QStringLiteral("127.0.0.2%1").arg(n), ws), ws});
    }
    for (int n = 1; n <= 8; ++n) {
        const auto &[pid, ws] = runs.at(n - 1);
        SCOPED_TRACE(n);
        EXPECT_EQ(statusOf(pid), 0) << errorsOf(ws, pid).toStdString();
        const QByteArray job = readAll(jobOf(ws, pid));
        EXPECT_TRUE(job.contains(QStringLiteral("127.0.0.2%1").arg(n).toLatin1()))
            << job.toStdString();
    }
}

TEST_F(SideBySideUpdateTest, OneConfigurationIsUpdatedByOneRunAtATime)
{
    const QString first = prepareWorkspace(workspace + QStringLiteral("/first"));
    const QString second = prepareWorkspace(workspace + QStringLiteral("/second"));
    ASSERT_TRUE(writeAll(first + QStringLiteral("/hold"), ""));
    const QString config = workspace + QStringLiteral("/PROJECTS/Plant 1");
    const pid_t running = startUpdate(config, QStringLiteral("127.0.0.21"), first);
    ASSERT_TRUE(waitForCondition([&] { return QFile::exists(jobOf(first, running)); }));
    const QMap<QString, QByteArray> bankFiles = filesBelow(config + QStringLiteral("/bin"));

    const pid_t refused = startUpdate(config, QStringLiteral("127.0.0.22"), second);
    EXPECT_EQ(statusOf(refused), 1);
    EXPECT_EQ(errorsOf(second, refused),
              QStringLiteral("Another compile or update is writing %1/bin (process %2).\n")
                  .arg(config)
                  .arg(running));
    EXPECT_FALSE(QFile::exists(jobOf(second, refused)));
    // The refused run left the bank files the updater reads alone.
    EXPECT_EQ(filesBelow(config + QStringLiteral("/bin")), bankFiles);

    QFile::remove(first + QStringLiteral("/hold"));
    EXPECT_EQ(statusOf(running), 0) << errorsOf(first, running).toStdString();
}

TEST_F(SideBySideUpdateTest, LockOfARunThatWasKilledIsTakenOver)
{
    const QString ws = prepareWorkspace();
    ASSERT_TRUE(writeAll(ws + QStringLiteral("/hold"), ""));
    const pid_t killed = startUpdate(QStringLiteral("Plant 1"), QStringLiteral("127.0.0.21"), ws);
    ASSERT_TRUE(waitForCondition([&] { return QFile::exists(jobOf(ws, killed)); }));
    ::kill(killed, SIGKILL);
    EXPECT_EQ(statusOf(killed), -1);
    QFile::remove(ws + QStringLiteral("/hold"));
    // The killed run's updater holds the locks on until it has seen the hold go and ended.
    ASSERT_TRUE(waitForCondition([&] { return updaterHasEnded(ws, killed); }));

    const pid_t next = startUpdate(QStringLiteral("Plant 1"), QStringLiteral("127.0.0.22"), ws);
    EXPECT_EQ(statusOf(next), 0) << errorsOf(ws, next).toStdString();
    EXPECT_TRUE(readAll(jobOf(ws, next)).contains("127.0.0.22"));
}

// The updater holds the workspace and the bank folder until it ends, however the run that
// started it ended: a second update and a compile are refused meanwhile, and nothing is
// taken from under the updater; once it has ended, the next update runs and leaves no lock
// file behind.
TEST_F(SideBySideUpdateTest, UpdaterThatOutlivesItsRunHoldsTheLocks)
{
    struct Case
    {
        const char *name;
        int signal; // 0: the run gives up waiting
        std::chrono::milliseconds waitLimit;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, updaterWaitLimit},
        {"SIGHUP", SIGHUP, updaterWaitLimit},
        {"past the limit", 0, 100ms},
    };
    const QString config = workspace + QStringLiteral("/PROJECTS/Plant 1");
    const QString bin = config + QStringLiteral("/bin");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString ws = prepareWorkspace(workspace + QStringLiteral("/ws-") + QLatin1String(c.name));
        ASSERT_TRUE(writeAll(ws + QStringLiteral("/hold"), ""));
        const pid_t first = startUpdate(config, QStringLiteral("127.0.0.21"), ws, c.waitLimit);
        ASSERT_TRUE(waitForCondition([&] { return QFile::exists(jobOf(ws, first)); }));
        if (c.signal != 0) {
            ::kill(first, c.signal);
            EXPECT_EQ(statusOf(first), -1);
        } else {
            EXPECT_EQ(statusOf(first), 1);
            EXPECT_TRUE(errorsOf(ws, first).contains(QLatin1String("has not ended within 0.1 s")))
                << errorsOf(ws, first).toStdString();
        }
        const QMap<QString, QByteArray> bankFiles = filesBelow(bin);
        const QByteArray job = readAll(ws + QStringLiteral("/Ethernet_Update.xml"));

        const pid_t second = startUpdate(workspace + QStringLiteral("/PROJECTS/Plant 2"),
                                         QStringLiteral("127.0.0.22"), ws);
        EXPECT_EQ(statusOf(second), 1);
        EXPECT_EQ(errorsOf(ws, second),
                  QStringLiteral("Another update is running in this workspace (a program started "
                                 "by process %1, which has ended). Give each device its own "
                                 "--workspace to update devices side by side.\n")
                      .arg(first));
        EXPECT_EQ(readAll(ws + QStringLiteral("/Ethernet_Update.xml")), job);

        // What a compile of the configuration meets, without its wait.
        BankFolderLock compile(bin);
        QString error;
        EXPECT_FALSE(compile.lock(0ms, &error));
        EXPECT_EQ(error, QStringLiteral("Another compile or update is writing %1 (a program "
                                        "started by process %2, which has ended).")
                             .arg(bin)
                             .arg(first));
        EXPECT_EQ(filesBelow(bin), bankFiles);

        QFile::remove(ws + QStringLiteral("/hold"));
        ASSERT_TRUE(waitForCondition([&] {
            RunLock workspaceLock(ws + QStringLiteral("/Ethernet_Update.xml.lock"));
            return workspaceLock.lock(0ms, nullptr) == RunLock::Result::Locked;
        }));
        const pid_t next = startUpdate(config, QStringLiteral("127.0.0.23"), ws);
        EXPECT_EQ(statusOf(next), 0) << errorsOf(ws, next).toStdString();
        EXPECT_FALSE(QFile::exists(ws + QStringLiteral("/Ethernet_Update.xml.lock")));
        EXPECT_FALSE(QFile::exists(bin + QStringLiteral(".lock")));
    }
}

} // namespace
