// "tessaline export" against the export windows' own entries on the same configuration:
// every kind, for every product type that has it, gives the same file byte for byte; a type
// without the kind gets bad use and no file.

#include "cli/Export.h"

#include "export/CreateEdsFile.h"
#include "export/CreateGsdFile.h"
#include "export/CreateMibFile.h"
#include "export/CreateProfinetXml.h"
#include "export/GsdmlTemplates.h"
#include "export/UEds.h"
#include "export/UProfinetFileName.h"
#include "export/USNMP_MIB.h"

#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/Workspace.h"

#include "CommandTestSupport.h"
#include "ProductTypes.h"
#include "SpecialFiles.h"

#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Every element a device description reads, each with a value of its own, the SNMP maps
// variable so that the main window offers the MIB file.
const QByteArray descriptionParGen =
    "<Par_Gen><PROFINET_NB_IN>101</PROFINET_NB_IN><PROFINET_NB_OUT>102</PROFINET_NB_OUT>"
    "<DNETS_NB_IN>103</DNETS_NB_IN><DNETS_NB_OUT>104</DNETS_NB_OUT>"
    "<PROFIBUS_SLAVE_NB_IN>105</PROFIBUS_SLAVE_NB_IN><PROFIBUS_SLAVE_NB_OUT>106</"
    "PROFIBUS_SLAVE_NB_OUT>"
    "<MODBUS_MASTER_NB_IN>107</MODBUS_MASTER_NB_IN><MODBUS_MASTER_NB_OUT>108</MODBUS_MASTER_NB_OUT>"
    "<MODBUS_SLAVE_NB_IN>109</MODBUS_SLAVE_NB_IN><MODBUS_SLAVE_NB_OUT>110</MODBUS_SLAVE_NB_OUT>"
    "<MODBUS_TCP_MASTER_NB_IN>111</MODBUS_TCP_MASTER_NB_IN>"
    "<MODBUS_TCP_MASTER_NB_OUT>112</MODBUS_TCP_MASTER_NB_OUT>"
    "<MODBUS_TCP_Slave_NB_IN>113</MODBUS_TCP_Slave_NB_IN><MODBUS_TCP_Slave_NB_OUT>114</"
    "MODBUS_TCP_Slave_NB_OUT>"
    "<DMX_TYPE>0</DMX_TYPE><PROFINET_NAME_STA>plc-1</PROFINET_NAME_STA>"
    "<SNMP_MapType>1</SNMP_MapType><SNMP_MAP>Variable</SNMP_MAP></Par_Gen>\r\n";

// Runs the same exports by two roads over one configuration: exportByWindow drives the windows'
// entries into the folder "window", exportByCommand runs the Export command into "command". A test
// picks a product with useRow, calls writeConfiguration for fresh input and empty output folders,
// and then compares the files and messages of the two roads.
class ExportCommandTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        // Both switches are static and so outlive the fixture. They let a test take the shown
        // texts and answer a save dialog from a queue, with no one at the screen.
        MessageBoxes::setTestMode(true);
        FileDialogs::setTestMode(true);
        writeConfiguration();
    }

    // One configuration for every kind: frame tables for the J1939 and NMEA 2000 GSDML,
    // the CANopen tables for the EDS, the SNMP objects for the MIB. Empty output folders.
    void writeConfiguration()
    {
        // The three calls name the same configuration, so their fixtures come together in one
        // folder, and the path kept from the first call holds for all of them. An ASSERT that
        // fails in this helper leaves only the helper; the calling test goes on.
        config = makeConfiguration(QStringLiteral("Plant 1"), QStringLiteral("j1939_rows"));
        makeConfiguration(QStringLiteral("Plant 1"), QStringLiteral("snmp_objects"));
        makeConfiguration(QStringLiteral("Plant 1"), QStringLiteral("eds_small"), "export");
        // Written after the fixtures, so that these settings stand whatever ParGen.xml a fixture
        // brings along.
        ASSERT_TRUE(writeAll(config + QStringLiteral("/ParGen.xml"), descriptionParGen));
        const std::pair<const char *, const char *> nmeaTables[] = {
            {"NMEA_Rec_Frames.xml", "nmea_rec_frames_compiler_rules.xml"},
            {"NMEA_Send_Frames.xml", "nmea_send_frames_compiler_rules.xml"},
        };
        // The fixtures have names of their own in the test data; each is copied under the table
        // name on the left of its pair.
        for (const auto &[table, fixture] : nmeaTables)
            ASSERT_TRUE(writeAll(
                config + QLatin1Char('/') + QLatin1String(table),
                readAll(testDataDir("export") + QLatin1Char('/') + QLatin1String(fixture))));
        // The result is dropped on purpose: a file that is not there is no failure.
        QDir(config).remove(QStringLiteral("expected_type8.eds"));
        // removeRecursively also succeeds on a folder that does not exist, so the first call
        // passes too. The folders have to be empty because the tests take any file below "command"
        // as written by the run they check.
        for (const char *folder : {"window", "command"}) {
            ASSERT_TRUE(
                QDir(workspace + QLatin1Char('/') + QLatin1String(folder)).removeRecursively());
            ASSERT_TRUE(QDir(workspace).mkpath(QLatin1String(folder)));
        }
    }
    // Without this the test modes would stay on for the tests of other fixtures in the same
    // process.
    void TearDown() override
    {
        MessageBoxes::setTestMode(false);
        FileDialogs::setTestMode(false);
    }

    // The export as the main window runs it for the open configuration; the file it wrote.
    QString exportByWindow(const QString &kind)
    {
        // The product is read through this state, so the state has to live until the export has
        // returned.
        ProgramState state = openForExports(QStringLiteral("Plant 1"));
        const ProductInfo &product = *state.context.product;
        const QString folder = workspace + QStringLiteral("/window/");
        if (kind == QLatin1String("gsdml")) {
            // The form is used as a person would: fill in the free part, press OK, then read the
            // composed name from Name_File_XML. The text has to equal the --name that
            // exportByCommand passes, or the two file names differ.
            TFProfinetFileName names(state, nullptr, today);
            names.E_XML_User->setText(QStringLiteral("line 2"));
            names.Btn_OK->click();
            // The save dialog only chooses the folder; the name is the one composed.
            FileDialogs::queueFileName(folder + QStringLiteral("typed.xml"));
            Create_PROFINET_XML(nullptr, product, state.configuration, names.Name_File_XML);
            return folder + names.Name_File_XML;
        }
        // The same file name as in exportByCommand, only in the other folder. The EDS entry is
        // given its path directly; the other two ask a save dialog, so the answer has to be queued
        // before the call. Nothing is queued for EDS, where it would be left over for a later
        // dialog.
        const QString path = folder + QStringLiteral("Plant1.") + kind;
        if (kind == QLatin1String("eds")) {
            Write_EDS_File(nullptr, product, state.configuration, path);
        } else {
            FileDialogs::queueFileName(path);
            if (kind == QLatin1String("gsd"))
                Create_GSD_File(nullptr, product, state.configuration);
            else
                Create_MIB_File(nullptr, product, state.configuration);
        }
        return path;
    }

    // Sets path to where the file is expected before the command runs, so it is filled in for a
    // refused export as well. The name comes from row(), so useRow has to come first.
    CommandRun exportByCommand(const QString &kind, QString *path)
    {
        QStringList arguments{QStringLiteral("export"), kind, QStringLiteral("Plant 1"),
                              QStringLiteral("--output")};
        // The command gets only the folder and the free part of the name. The expected name is put
        // together here from prefix, free part and date, so a command that composes it differently
        // leaves no file at path.
        if (kind == QLatin1String("gsdml")) {
            // An existing folder: the file takes the window's name.
            arguments += {workspace + QStringLiteral("/command"), QStringLiteral("--name"),
                          QStringLiteral("line 2")};
            *path = workspace + QStringLiteral("/command/") +
                    composeGsdmlFileName(gsdmlFileNamePrefix(row()), QStringLiteral("line 2"),
                                         gsdmlDateSuffix(today));
        } else {
            *path = workspace + QStringLiteral("/command/Plant1.") + kind;
            arguments += *path;
        }
        // The command object is made here, and not by runLine, because its date has to be fixed to
        // the one the window's form gets.
        Export command;
        command.setToday(today);
        return runCommand(command, arguments + inWorkspace());
    }

    // Set by writeConfiguration; the folder of "Plant 1" that tests damage or pass to the command
    // by path.
    QString config;
    // A fixed day for both roads, so that a run over midnight cannot give them different GSDML
    // names. The date part of the name is then 20270305.
    const QDate today{2027, 3, 5};
};

TEST_F(ExportCommandTest, EveryKindWritesTheWindowsFileOrIsBadUseWhereTheTypeLacksIt)
{
    int exported = 0;
    for (const char *kindName : {"gsdml", "gsd", "eds", "mib"}) {
        const QString kind = QLatin1String(kindName);
        for (const int type : allProductTypes()) {
            SCOPED_TRACE(QStringLiteral("%1 of type %2").arg(kind).arg(type).toStdString());
            // Every pair of kind and type starts again from fresh files. A file left by the pair
            // before would otherwise break the check for an empty folder or stand in the way of
            // the next export.
            useRow(type);
            writeConfiguration();
            if (kind == QLatin1String("gsdml")) {
                // Holds the command's own answer against the template lookup in both directions: a
                // type with a template has to offer the kind, and a type without one must not.
                EXPECT_EQ(productHasExport(productRow(type), kind),
                          gsdmlProduct(productRow(type)) != nullptr);
            }
            QString path;
            // A kind the type does not have is an error in the command line, so the status is
            // BadUse and not the Failed of an export that could not be carried out.
            if (!productHasExport(productRow(type), kind)) {
                const CommandRun run = exportByCommand(kind, &path);
                EXPECT_EQ(run.status, ExitStatus::BadUse);
                EXPECT_TRUE(run.err.contains(QLatin1String("has no"))) << run.err.toStdString();
                EXPECT_TRUE(filesBelow(workspace + QStringLiteral("/command")).isEmpty());
                continue;
            }
            // The EDS file carries the minute it was made: both within the same one.
            QByteArray byWindow;
            CommandRun run;
            // If the window writes at 10:13:59 and the command at 10:14:00, the EDS files differ
            // by their minute alone, and the next attempt makes both again. A real difference
            // comes back in all three attempts; the files are then gone, and the comparison below
            // the loop fails.
            for (int attempt = 0; attempt < 3; ++attempt) {
                const QString windowPath = exportByWindow(kind);
                byWindow = readAll(windowPath);
                run = exportByCommand(kind, &path);
                if (readAll(path) == byWindow)
                    break;
                // Both files go before the next attempt, since the command replaces a regular file
                // only with --force.
                QFile::remove(windowPath);
                QFile::remove(path);
            }
            // The window says only where it wrote its file.
            for (const QString &text : MessageBoxes::takeShownTexts())
                EXPECT_TRUE(text.startsWith("The ") && text.contains(" was written to\n" + workspace))
                    << text.toStdString();
            ASSERT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
            EXPECT_EQ(run.out, path + QLatin1Char('\n'));
            EXPECT_EQ(run.err, QString());
            // Two files that were never written could both read as empty and compare equal; this
            // check rules that out.
            EXPECT_FALSE(byWindow.isEmpty());
            EXPECT_EQ(readAll(path), byWindow);
            ++exported;
        }
    }
    // Guards against a productHasExport that answers no too often: the loop would then check
    // little but refusals and still pass.
    EXPECT_GT(exported, 30);
}

// Each case spoils one input, asks the core code for its message and expects the command to print
// just that message and a line end, with nothing on its output and no file.
TEST_F(ExportCommandTest, FailuresGiveTheWindowsMessageAndNoFile)
{
    struct Case
    {
        const char *name;
        int type;
        const char *kind;
        // Gets the configuration folder as an argument, so the lambdas in the table need not
        // capture the fixture.
        std::function<void(const QString &config)> breakIt;
        // The message the window shows, from the core code it calls.
        std::function<QString()> windowMessage;
    };
    // Reads exportState when called, not when defined, so openForExports has to have run for the
    // case by then. The path only fills the argument, as the call is expected to fail.
    const auto edsError = [this] {
        QString error;
        EXPECT_FALSE(Write_EDS_File(*exportState.context.product, exportState.configuration,
                                    QStringLiteral("unused"), &error));
        return error;
    };
    // The lists are needed only for the call; what counts is the error text that comes with the
    // failure.
    const auto mibError = [this] {
        MibObjectLists lists;
        QString error;
        EXPECT_FALSE(Read_SNMP_Trap_Lists(*exportState.context.product, exportState.configuration,
                                          &lists, &error));
        return error;
    };
    // Each type here does have the kind it is paired with, so the refusal comes from the
    // configuration, with status Failed, and not from the type, which would give BadUse.
    const Case cases[] = {
        {"GSD without communication settings", 3, "gsd",
         [](const QString &c) { QFile::remove(c + "/ParGen.xml"); }, [] { return uiText(336); }},
        {"EDS with a damaged PDO table", 8, "eds",
         [](const QString &c) { writeAll(c + "/PDO_CANopen.xml", "<PDO_CANopen><row"); }, edsError},
        {"MIB with a damaged object table", 16, "mib",
         [](const QString &c) { writeAll(c + "/SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>"); },
         mibError},
        // The window's button is disabled then: there is nothing of the user's to describe.
        {"MIB of a fixed SNMP map", 18, "mib",
         [](const QString &c) {
             // A copy, because replace changes the array it is called on and the shared constant
             // has to stay as it is for the other cases.
             QByteArray parGen = descriptionParGen;
             writeAll(c + "/ParGen.xml", parGen.replace("<SNMP_MapType>1<", "<SNMP_MapType>0<"));
         },
         [] {
             return QStringLiteral(
                 "The configuration uses the fixed SNMP map (\"ParGen.xml\"), for "
                 "which the main window offers no SNMP MIB file.");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useRow(c.type);
        writeConfiguration();
        // The order matters: writeConfiguration would mend the damage if it came later, and
        // openForExports has to read the configuration in its damaged state.
        c.breakIt(config);
        // Called for what it leaves in exportState, which edsError and mibError read; the returned
        // state is not needed.
        openForExports(QStringLiteral("Plant 1"));
        const QString message = c.windowMessage();
        // With an empty message the comparison below would be content with a bare line end.
        ASSERT_FALSE(message.isEmpty());
        QString path;
        const CommandRun run = exportByCommand(QLatin1String(c.kind), &path);
        EXPECT_EQ(run.status, ExitStatus::Failed);
        EXPECT_EQ(run.err, message + QLatin1Char('\n'));
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(filesBelow(workspace + QStringLiteral("/command")).isEmpty());
    }
}

TEST_F(ExportCommandTest, GsdmlNamesTheFileWithTodaysDateOrWritesExactlyThePathGiven)
{
    useRow(7);
    // This run goes by the real clock, so the day is taken before and after it. If midnight falls
    // in between, the name may carry either day, and both are accepted.
    const QDate before = QDate::currentDate();
    const CommandRun intoFolder =
        runLine(QStringList{QStringLiteral("export"), QStringLiteral("gsdml"), config,
                            QStringLiteral("--output"), workspace + QStringLiteral("/command")} +
                inWorkspace());
    const QDate after = QDate::currentDate();
    ASSERT_EQ(intoFolder.status, ExitStatus::Done) << intoFolder.err.toStdString();
    // Without --name nothing stands between the prefix and the date.
    const QString prefix =
        workspace + QStringLiteral("/command/") + gsdmlFileNamePrefix(productRow(7));
    EXPECT_TRUE(intoFolder.out == prefix + gsdmlDateSuffix(before) + QLatin1Char('\n') ||
                intoFolder.out == prefix + gsdmlDateSuffix(after) + QLatin1Char('\n'))
        << intoFolder.out.toStdString();

    // Neither an existing folder nor a path with a slash at its end, so it is the file itself: no
    // ".xml" is added and --name has no effect on it.
    const QString exact = workspace + QStringLiteral("/command/station");
    const CommandRun atPath =
        runLine(QStringList{QStringLiteral("export"), QStringLiteral("gsdml"), config,
                            QStringLiteral("--output"), exact, QStringLiteral("--name"),
                            QStringLiteral("ignored")} +
                inWorkspace());
    ASSERT_EQ(atPath.status, ExitStatus::Done) << atPath.err.toStdString();
    EXPECT_EQ(atPath.out, exact + QLatin1Char('\n'));
    // The printed path ends in a line end, which chopped(1) takes off. The content has to be the
    // same under either name.
    EXPECT_EQ(readAll(exact), readAll(intoFolder.out.chopped(1)));
}

// "DIR/" names a folder whether or not it stands yet: a missing one is what an existing one
// is for each kind. For gsdml it is made, with the file the window names in it; the other
// kinds write a file, and refuse a folder before anything is made.
TEST_F(ExportCommandTest, OutputEndingInASlashIsAFolderMadeWhereMissing)
{
    for (const char *kind : {"gsdml", "gsd", "eds", "mib"}) {
        SCOPED_TRACE(kind);
        // One type is enough for each kind, as the rule about folders is what is tested here; the
        // first type that offers the kind is taken.
        const QList<int> types = productTypesWhere([kind](const ProductInfo &product) {
            return productHasExport(product, QLatin1String(kind));
        });
        ASSERT_FALSE(types.isEmpty());
        useRow(types.constFirst());
        writeConfiguration();
        // The date is fixed so that the existing and the missing folder get the same file name,
        // whatever the clock says.
        const auto exportTo = [this, kind](const QString &output) {
            Export command;
            command.setToday(today);
            return runCommand(command, QStringList{QStringLiteral("export"), QLatin1String(kind),
                                                   QStringLiteral("Plant 1"),
                                                   QStringLiteral("--output"), output} +
                                           inWorkspace());
        };
        // The run into a folder that stands is the measure: its status, and for gsdml its file
        // name and content, are what a missing folder has to give too.
        const CommandRun existing = exportTo(workspace + QStringLiteral("/command/"));
        // The second path lacks two levels, so making only the last folder would not be enough.
        for (const QString &missing : {QStringLiteral("/new/"), QStringLiteral("/new/deeper/")}) {
            SCOPED_TRACE(missing.toStdString());
            const QString folder = workspace + missing;
            const CommandRun run = exportTo(folder);
            EXPECT_EQ(run.status, existing.status) << run.err.toStdString();
            if (QLatin1String(kind) == QLatin1String("gsdml")) {
                ASSERT_EQ(existing.status, ExitStatus::Done) << existing.err.toStdString();
                const QString name = QFileInfo(existing.out.trimmed()).fileName();
                EXPECT_EQ(run.out, folder + name + QLatin1Char('\n'));
                EXPECT_EQ(readAll(folder + name), readAll(existing.out.trimmed()));
            } else {
                EXPECT_EQ(run.err, folder + QStringLiteral(" names a folder; --output names the "
                                                           "file to write.\n"));
                // Looks at the upper folder, so that for "/new/deeper/" a half-made path would be
                // noticed as well.
                EXPECT_FALSE(QFileInfo::exists(workspace + QStringLiteral("/new")));
            }
            // Both paths lie below "new". Left standing, it would give the second one a parent
            // that exists already.
            QDir(workspace + QStringLiteral("/new")).removeRecursively();
        }
    }
}

} // namespace

namespace {

// SOURCE_DATE_EPOCH for one test; the time zone as given.
class SourceDateEpoch
{
public:
    // The variable belongs to the whole process and is read by the command and the window alike,
    // so it holds only as long as this object lives.
    explicit SourceDateEpoch(const QByteArray &seconds) { qputenv("SOURCE_DATE_EPOCH", seconds); }
    ~SourceDateEpoch()
    {
        qunsetenv("SOURCE_DATE_EPOCH");
        qunsetenv("TZ");
        ::tzset();
    }
    // Static, yet undone only by the destructor, so it is to be called while an object of this
    // class lives. tzset makes the C library take up the changed TZ.
    static void setTimeZone(const char *zone)
    {
        qputenv("TZ", zone);
        ::tzset();
    }
};

// Where SOURCE_DATE_EPOCH is set, it stands for now in every file written: two exports at two
// clock times, in two time zones, by the command or by the window, give the same bytes.
TEST_F(ExportCommandTest, SourceDateEpochStandsForNow)
{
    const SourceDateEpoch epoch("1700000000"); // 2023-11-14 22:13:20 UTC
    useRow(8);
    QByteArray first;
    // At this second it is 22:13 on 14 November in UTC but 07:13 on 15 November in Tokyo. A file
    // made with local time would differ in both its time and its date.
    for (const char *zone : {"UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        SourceDateEpoch::setTimeZone(zone);
        // Three letters keep the slash of "Asia/Tokyo" out of the file name: the files are UTC.eds
        // and Asi.eds, so neither run meets the other's file.
        const QString path = workspace + QStringLiteral("/command/%1.eds").arg(QLatin1String(zone).left(3));
        const CommandRun run = runLine(QStringList{QStringLiteral("export"), QStringLiteral("eds"),
                                                   config, QStringLiteral("--output"), path} +
                                       inWorkspace());
        ASSERT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
        const QByteArray bytes = readAll(path);
        EXPECT_TRUE(bytes.contains("CreationTime=10:13PM\r\nCreationDate=11-14-2023\r\n"))
            << bytes.left(400).toStdString();
        // The first round compares its bytes with themselves; the check that counts is the second
        // round against the first.
        if (first.isEmpty())
            first = bytes;
        EXPECT_EQ(bytes, first);
    }
    // Still runs with TZ set to Tokyo, so the window is held to the bytes of the UTC run too.
    EXPECT_EQ(readAll(exportByWindow(QStringLiteral("eds"))), first);

    useRow(7);
    const CommandRun gsdml =
        runLine(QStringList{QStringLiteral("export"), QStringLiteral("gsdml"), config,
                            QStringLiteral("--output"), workspace + QStringLiteral("/command")} +
                inWorkspace());
    ASSERT_EQ(gsdml.status, ExitStatus::Done) << gsdml.err.toStdString();
    // runLine sets no date, so the 20231114 in the name can only come from the variable and not
    // from the clock.
    EXPECT_TRUE(gsdml.out.endsWith(QStringLiteral("-20231114.xml\n"))) << gsdml.out.toStdString();
}

// A word, a negative number, a fraction, and a plain number too large to take: 999999999999999
// seconds are more than 31 million years. All four get the same message, and no file is made.
TEST_F(ExportCommandTest, SourceDateEpochThatIsNoNumberIsRefused)
{
    useRow(8);
    for (const char *value : {"yesterday", "-5", "1.5", "999999999999999"}) {
        SCOPED_TRACE(value);
        // Made anew in each round, so that its destructor has unset the variable before the next
        // value is set.
        const SourceDateEpoch epoch(value);
        const QString path = workspace + QStringLiteral("/command/Plant1.eds");
        const CommandRun run = runLine(QStringList{QStringLiteral("export"), QStringLiteral("eds"),
                                                   config, QStringLiteral("--output"), path} +
                                       inWorkspace());
        EXPECT_EQ(run.status, ExitStatus::Failed);
        EXPECT_EQ(run.err, QStringLiteral("SOURCE_DATE_EPOCH is no number of seconds since 1970: "
                                          "\"%1\".\n")
                               .arg(QLatin1String(value)));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

} // namespace

namespace {

// While one lives, what the process writes to its standard output goes into a file.
class StandardOutputToFile
{
public:
    explicit StandardOutputToFile(const QString &path)
    {
        // Text still in the buffer belongs to the old output; without the flush it would end up in
        // the file.
        std::fflush(stdout);
        // Keeps a second descriptor for the real output, as dup2 closes the one at STDOUT_FILENO.
        // The descriptor from open can be closed afterwards because STDOUT_FILENO refers to the
        // same open file.
        m_saved = ::dup(STDOUT_FILENO);
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ~StandardOutputToFile()
    {
        // Flushed before the descriptor is put back, so that the last text written meanwhile still
        // reaches the file.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }
    // A copy would put back and close the same saved descriptor a second time.
    StandardOutputToFile(const StandardOutputToFile &) = delete;
    StandardOutputToFile &operator=(const StandardOutputToFile &) = delete;

private:
    int m_saved = -1;
};

// lstat looks at a link itself and not at what it leads to, so a link replaced by a regular file
// is noticed. 0 means that nothing could be found at the path, and is none of the S_IF kinds.
mode_t nodeKind(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

} // namespace

// Only regular files are replaced, and only with --force: a FIFO or a character device is
// written into as it stands, as cp does, with or without it; "-" is stdout; a link is
// followed; a socket, a folder, a block device and a link that leads nowhere are refused by
// name. Never does a regular file take the place of a node.
TEST_F(ExportCommandTest, OutputTargetsAreWrittenIntoOrReplacedByTheirKind)
{
    useRow(3);
    writeConfiguration();
    // An export to a new path gives the bytes that every written target is compared with later.
    const QString fresh = workspace + QStringLiteral("/command/fresh.gsd");
    Export exportFresh;
    const CommandRun first = runCommand(
        exportFresh, QStringList{"export", "gsd", "Plant 1", "--output", fresh} + inWorkspace());
    ASSERT_EQ(first.status, ExitStatus::Done) << first.err.toStdString();
    const QByteArray exported = readAll(fresh);
    ASSERT_FALSE(exported.isEmpty());

    enum class Target { File, Link, Fifo, Device, Socket, Folder, BlockDevice, Stdout, BrokenLink };
    struct Case
    {
        const char *name;
        Target target;
        // What nodeKind has to find at the path after the run, whether it wrote or refused.
        // Standard output has no path, so its 0 is never compared.
        mode_t kindAfter;
        const char *refusedWithout; // nullptr: written without --force
        const char *refusedWith;    // nullptr: written with --force
    };
    const Case cases[] = {
        {"a regular file", Target::File, S_IFREG, "exists already; --force replaces it.", nullptr},
        {"a link to a regular file", Target::Link, S_IFLNK, "exists already; --force replaces it.",
         nullptr},
        {"a FIFO", Target::Fifo, S_IFIFO, nullptr, nullptr},
        {"a character device", Target::Device, S_IFCHR, nullptr, nullptr},
        // Named as what they are; --force, which replaces none of them, is not offered.
        {"a socket", Target::Socket, S_IFSOCK, "is a socket; --output names the file to write.",
         "is a socket; --output names the file to write."},
        {"a folder", Target::Folder, S_IFDIR, "is a folder; --output names the file to write.",
         "is a folder; --output names the file to write."},
        {"a block device", Target::BlockDevice, S_IFBLK,
         "is a block device; --output names the file to write.",
         "is a block device; --output names the file to write."},
        {"-", Target::Stdout, 0, nullptr, nullptr},
        {"a link that leads nowhere", Target::BrokenLink, S_IFLNK, "it is a link to ",
         "it is a link to "},
    };
    // A folder that holds nothing but the target, so that its listing before and after the run
    // shows any file the command leaves beside it.
    const QString scratch = workspace + QStringLiteral("/targets");
    for (const Case &c : cases) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(
                QStringLiteral("%1%2")
                    .arg(QLatin1String(c.name), force ? QStringLiteral(", --force") : QString())
                    .toStdString());
            QDir(scratch).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(scratch));
            const QString path = c.target == Target::Stdout
                                     ? QStringLiteral("-")
                                     : scratch + QStringLiteral("/device.gsd");
            const QString real = scratch + QStringLiteral("/real.gsd");
            int fifoReader = -1;
            // Making device nodes usually takes special rights. Where it fails, the case is
            // reported as skipped, and the continue at the call goes on with the next round of the
            // force loop.
            const auto makeDeviceNode = [&](mode_t mode, dev_t device) {
                if (::mknod(QFile::encodeName(path).constData(), mode, device) == 0)
                    return true;
                std::cout << "[  SKIPPED ] " << c.name << ": mknod is not allowed here\n";
                return false;
            };
            switch (c.target) {
            case Target::File:
                ASSERT_TRUE(writeAll(path, "mine"));
                break;
            case Target::Link:
                ASSERT_TRUE(writeAll(real, "mine"));
                ASSERT_TRUE(QFile::link(real, path));
                break;
            case Target::Fifo:
                ASSERT_TRUE(makeFifo(path));
                // A reader that is there already: the export's open does not wait.
                fifoReader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
                ASSERT_GE(fifoReader, 0);
                break;
            case Target::Device:
                // The null device's numbers, in a folder of the test's own.
                if (!makeDeviceNode(S_IFCHR | 0666, makedev(1, 3)))
                    continue;
                break;
            case Target::Socket:
                ASSERT_TRUE(makeSocketFile(path));
                break;
            case Target::Folder:
                ASSERT_TRUE(QDir().mkpath(path));
                break;
            case Target::BlockDevice:
                // The loop device's numbers; never opened, only named.
                if (!makeDeviceNode(S_IFBLK | 0600, makedev(7, 0)))
                    continue;
                break;
            case Target::BrokenLink:
                // The folder "unmounted" is never made, so the link has a target that does not
                // exist.
                ASSERT_TRUE(QFile::link(scratch + QStringLiteral("/unmounted/real.gsd"), path));
                break;
            case Target::Stdout:
                break;
            }
            // On Unix, QDir lists FIFOs, sockets, device nodes and broken links only with the
            // System flag, and names with a leading dot only with Hidden.
            const QStringList before = QDir(scratch).entryList(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            QStringList arguments{"export", "gsd", "Plant 1", "--output", path};
            if (force)
                arguments += QStringLiteral("--force");
            // Outside scratch, or the file would turn up in the second listing.
            const QString stdoutFile = workspace + QStringLiteral("/stdout");
            CommandRun run;
            {
                // The block ends the redirection before the checks, so failure messages go to the
                // real output, and the file is flushed by the time it is read.
                StandardOutputToFile redirect(stdoutFile);
                Export command;
                run = runCommand(command, arguments + inWorkspace());
            }
            const char *refusal = force ? c.refusedWith : c.refusedWithout;
            if (refusal) {
                EXPECT_EQ(run.status, ExitStatus::Failed);
                EXPECT_TRUE(run.err.contains(path) && run.err.contains(QLatin1String(refusal)))
                    << run.err.toStdString();
                // Only where --force would replace the file is it offered.
                EXPECT_EQ(run.err.contains(QLatin1String("--force")),
                          !force && (c.target == Target::File || c.target == Target::Link))
                    << run.err.toStdString();
            } else {
                EXPECT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
                // With "-" the export itself goes to the process's standard output, past run.out,
                // and no path is printed that could mix with it.
                EXPECT_EQ(run.out,
                          c.target == Target::Stdout ? QString() : path + QLatin1Char('\n'));
            }
            const bool written = !refusal;
            // Nothing beside the target: no temporary file, no regular file in a node's place.
            EXPECT_EQ(QDir(scratch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                              QDir::Hidden | QDir::System),
                      before);
            if (c.target != Target::Stdout)
                EXPECT_EQ(nodeKind(path), c.kindAfter);
            switch (c.target) {
            case Target::File:
                EXPECT_EQ(readAll(path), written ? exported : QByteArray("mine"));
                break;
            case Target::Link:
                // The link has to stay and still lead to the same file; the new bytes are expected
                // in that file.
                EXPECT_EQ(QFileInfo(path).symLinkTarget(), real);
                EXPECT_EQ(nodeKind(real), mode_t(S_IFREG));
                EXPECT_EQ(readAll(real), written ? exported : QByteArray("mine"));
                break;
            case Target::Fifo: {
                // One byte more than the export is asked for, so that extra output shows as a
                // longer result. The bytes wait in the pipe until this read, so the export has to
                // fit into its buffer, by default 65536 bytes on Linux.
                QByteArray received(exported.size() + 1, '\0');
                const ssize_t count = ::read(fifoReader, received.data(), size_t(received.size()));
                ::close(fifoReader);
                // read gives -1 on failure; qMax turns that into an empty result, which cannot
                // equal the export, as that was checked not to be empty.
                EXPECT_EQ(received.left(qMax<ssize_t>(count, 0)), exported);
                break;
            }
            case Target::Stdout:
                EXPECT_EQ(readAll(stdoutFile), exported);
                break;
            // Nothing can be read back from these; their status, message, kind and the folder
            // listing have been checked above.
            case Target::Device:
            case Target::Socket:
            case Target::Folder:
            case Target::BlockDevice:
            case Target::BrokenLink:
                break;
            }
            QFile::remove(stdoutFile);
        }
    }
}
