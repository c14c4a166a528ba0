/*
 * Runs prepared updates against a fake updater program that records its arguments, and compares
 * what that program was handed with expected values. A request from request() goes through
 * update(), which prepares it and, unless it is refused, starts the resulting program; the input
 * then travels either as eight arguments or in a job file beside the programs. The tests share no
 * folders, since SetUp builds a new tree in a temporary directory. A test must install the fake
 * program before a call to update() that is meant to succeed. The refusal tests check the message,
 * whether the program ran, or what became of the job file.
 */
#include "device/UpdateJobFile.h"
#include "device/Updater.h"

#include "shared/ProductTable.h"
#include "shared/StartProgram.h"

#include "FakeUpdater.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Expected values for one product type, written out here so that a mistake in the product table
// shows up as a difference. The image is joined to the MASTER folder with a slash, while
// bankArgument brings its own slash and is appended directly to the project folder.
struct CommandLineType
{
    int type;
    const char *program;
    const char *image;
    const char *bankArgument; // after the project folder
};

// The updaters that take a command line.
const CommandLineType commandLineTypes[] = {
    {1, "TCP_PnDnetM_Update.exe", "simPnDnetM.sim", "/bin/bank.bin"},
    {2, "TCP_PnDnetS_Update.exe", "simPnDnetS.sim", "/bin/bank.bin"},
    {3, "TCP_PnPbusS_Update.exe", "simPnPbusS.sim", "/bin/bank.bin"},
    {5, "TCP_PnModS_Update.exe", "simPnModS.sim", "/bin/bank.bin"},
    {7, "TCP_PnNmea_Update.exe", "simPnNmea.sim", "/bin"},
    {14, "TCP_PnSaeB_Update.exe", "simPnSaeB.sim", "/bin"},
    {22, "TCP_DmxPn_Update.exe", "simDmxPn.sim", "/bin/bank.bin"},
    {23, "TCP_PbusSSnmp_Update.exe", "simPbusSSnmp.sim", "/bin/bank.bin"},
    {24, "TCP_PnCopenB_Update.exe", "simPnCopenB.sim", "/bin"},
};

// Types without a case here are taken to use the common program. A job-file type with a program of
// its own needs a case, or the fake is installed under a name that prepareUpdate does not look for
// and the update is refused.
QString jobProgramOf(int type)
{
    switch (type) {
    case 1018:
        return QStringLiteral("Ethernet_Update_ZV.exe");
    case 2004:
        return QStringLiteral("Ethernet_Update_QRM.exe");
    default:
        return QStringLiteral("Ethernet_Update.exe");
    }
}

// Folders with blanks and both kinds of quotes, as users name them.
class UpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The blanks and quotes would split or alter an argument if the path were pasted into a
        // command line without quoting. The tests compare whole recorded arguments, so such damage
        // would show.
        exeDir = m_dir.filePath("Tessaline \"Test\" it's");
        masterDir = exeDir + "/MASTER";
        projectDir = exeDir + "/PROJECTS/Plant \"A\" & 'B'";
        ASSERT_TRUE(QDir().mkpath(masterDir));
        ASSERT_TRUE(QDir().mkpath(projectDir + "/bin"));
    }

    // Builds a request that is complete but for the files: parGenPath is just a path, and nothing
    // is written there until a test does so. Calling it with the type alone takes the default
    // choices, which include writing the firmware.
    UpdateRequest request(int type, UpdateChoices choices = {}) const
    {
        UpdateRequest r;
        r.product = &productRow(type);
        r.address = QStringLiteral("192.168.2.205");
        r.choices = choices;
        r.exeDir = exeDir;
        r.masterDir = masterDir;
        r.projectDir = projectDir;
        r.parGenPath = projectDir + "/ParGen.xml";
        return r;
    }

    // Prepares and runs the updater as the dialog does; false when it was refused.
    bool update(const UpdateRequest &r, QString *error = nullptr)
    {
        UpdaterStart start;
        QString message;
        // A refusal returns before Start_Program, so the caller can check that the fake updater
        // did not run. The message is passed on only if the caller gave a place for it.
        if (!prepareUpdate(r, &start, &message)) {
            if (error)
                *error = message;
            return false;
        }
        // A run that ends otherwise than by exiting is recorded as a test failure here. The result
        // is still true, because it says that the request was accepted, not how the run went.
        const ProgramRun run = Start_Program(start.program, start.arguments, 60s);
        EXPECT_EQ(run.outcome, ProgramOutcome::Exited) << run.error.toStdString();
        return true;
    }

    // One path serves all job-file types, including those with another program name, so each
    // update overwrites the job of the one before.
    QString jobFile() const { return exeDir + "/Ethernet_Update.xml"; }

    QTemporaryDir m_dir;
    QString exeDir;
    QString masterDir;
    QString projectDir;
};

TEST_F(UpdaterTest, CommandLineUpdatersGetTheirArgumentsForEveryChoice)
{
    for (const CommandLineType &t : commandLineTypes) {
        const QString program = installFakeUpdater(exeDir, QLatin1String(t.program));
        // Four bits count through all 16 combinations of the choices; 5, for example, sets the
        // first and third member and clears the other two.
        for (int bits = 0; bits < 16; ++bits) {
            const UpdateChoices choices{bool(bits & 1), bool(bits & 2), bool(bits & 4),
                                        bool(bits & 8)};
            SCOPED_TRACE(testing::Message() << "type " << t.type << " choices " << bits);
            // The record of the previous round is deleted, so its arguments cannot satisfy the
            // comparison if this run records nothing.
            QFile::remove(program + ".args");
            ASSERT_TRUE(update(request(t.type, choices)));
            // The arguments are positional. A choice that is not made still fills its place with
            // "NO", which keeps the firmware image at index 6, where a later test reads it.
            const QStringList expected{
                "192.168.2.205",
                "2007",
                choices.firmware ? "FW" : "NO",
                choices.readFirmware ? "FR" : "NO",
                choices.configuration ? "PW" : "NO",
                choices.readConfiguration ? "PR" : "NO",
                masterDir + "/" + QLatin1String(t.image),
                projectDir + QLatin1String(t.bankArgument),
            };
            EXPECT_EQ(recordedArguments(program), expected);
        }
        EXPECT_FALSE(QFile::exists(jobFile())) << "a command-line type wrote the job file";
    }
}

TEST_F(UpdaterTest, JobFileUpdatersStartWithoutArgumentsAfterTheJobFile)
{
    for (int type : allProductTypes()) {
        if (productRow(type).updater.input != UpdaterInput::JobFile)
            continue;
        SCOPED_TRACE(type);
        // The name comes from jobProgramOf() and not from the product table, so a wrong program in
        // the table makes the update fail here.
        const QString program = installFakeUpdater(exeDir, jobProgramOf(type));
        // Nothing chosen still starts the updater, with an empty list of operations.
        const UpdateChoices nothing{false, false, false, false};
        ASSERT_TRUE(update(request(type, nothing)));
        EXPECT_TRUE(fakeUpdaterRan(program));
        EXPECT_EQ(recordedArguments(program), QStringList());

        // The input is filled in by hand from the same values as the request. The comparison
        // therefore shows that the file on disk matches what jobFileBytes() gives for them; it
        // does not judge the format itself.
        JobFileInput input;
        input.product = &productRow(type);
        input.address = "192.168.2.205";
        input.choices = nothing;
        input.masterDir = masterDir;
        input.projectDir = projectDir;
        EXPECT_EQ(readAll(jobFile()), jobFileBytes(input));
        // Several types share a program name, so the program is removed to make the next round
        // depend on its own installation.
        QFile::remove(program);
    }
}

TEST_F(UpdaterTest, WritingAgainReplacesTheWholeJobFile)
{
    installFakeUpdater(exeDir, "Ethernet_Update.exe");
    ASSERT_TRUE(update(request(12)));
    const QByteArray everything = readAll(jobFile());
    ASSERT_TRUE(update(request(12, {false, false, false, false})));
    const QByteArray nothing = readAll(jobFile());
    // A shorter job written over a longer one without truncation would keep the old length and the
    // old tail. The size comparison catches that, which the check of the ending could not do if
    // both jobs end alike.
    EXPECT_LT(nothing.size(), everything.size());
    // The pattern matches the tags of a single Operation but not those of Operations, where an "s"
    // stands before the bracket, so an empty list element may remain.
    EXPECT_FALSE(nothing.contains("Operation>"));
    EXPECT_TRUE(nothing.endsWith("</STM32></Ethernet_Update>\r\n"));
}

// The file name of the job's first operation (Operations, Operation, Ope_FileName).
QString firstFirmwareImage(const QByteArray &jobFile)
{
    QXmlStreamReader xml(jobFile);
    const QStringList way = {"Operations", "Operation", "Ope_FileName"};
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            open.append(xml.name().toString());
            // Dropping the first entry ignores the name of the root element. The rest must match
            // exactly, so a file name nested deeper, or under another parent, is passed over.
            if (open.mid(1) == way) {
                const QString path = xml.readElementText();
                // Without a slash lastIndexOf gives -1, and -1 + 1 = 0 returns the whole text.
                return path.mid(path.lastIndexOf('/') + 1);
            }
        } else if (xml.isEndElement()) {
            open.removeLast();
        }
    }
    // Reached when no operation matches, and also on malformed XML, because atEnd() becomes true
    // after a parse error. The empty result then fails the caller's comparison.
    return QString();
}

TEST_F(UpdaterTest, SnmpMapTypeChoosesTheFirmwareImage)
{
    struct Case
    {
        const char *name;
        int type;
        const char *parGen;
        const char *image;
    };
    // A ParGen.xml that lacks the element counts as a fixed map, while a missing file selects the
    // plain image. Types 30 and 1018 keep their plain image even where the file says 0.
    const Case cases[] = {
        {"fixed map", 18, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>",
         "SimModMSnmp_FixMap.sim"},
        {"element missing", 18, "<Par_Gen></Par_Gen>", "SimModMSnmp_FixMap.sim"},
        {"no ParGen.xml", 18, nullptr, "SimModMSnmp.sim"},
        {"dynamic map", 16, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", "SimModSSnmp.sim"},
        {"type 17 fixed", 17, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>",
         "SimMtcpSSnmp_FixMap.sim"},
        {"type 19 fixed", 19, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>",
         "SimMtcpMSnmp_FixMap.sim"},
        {"type 30 never fixed", 30, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>",
         "SimModMSnmpB.sim"},
        {"type 1018 never fixed", 1018, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>",
         "SimModMSnmp.sim"},
    };
    installFakeUpdater(exeDir, "Ethernet_Update.exe");
    installFakeUpdater(exeDir, "Ethernet_Update_ZV.exe");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateRequest r = request(c.type);
        // The file outlives a round, so without this the case that needs no ParGen.xml would read
        // the one written just before it.
        QFile::remove(r.parGenPath);
        if (c.parGen) {
            ASSERT_TRUE(writeAll(r.parGenPath, c.parGen));
        }
        ASSERT_TRUE(update(r));
        EXPECT_EQ(firstFirmwareImage(readAll(jobFile())), QLatin1String(c.image));
    }
}

// The firmware files (Ope_Bank_Type 1) that a job file has the updater write, in order.
QStringList jobFirmwareOperations(const QByteArray &jobFile)
{
    QXmlStreamReader xml(jobFile);
    QStringList files;
    QString fileName;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The name is kept until the bank type arrives, which relies on Ope_FileName coming first
        // within an operation. The text of Ope_Bank_Type is read after its name has matched, since
        // readElementText() moves the reader forward.
        if (xml.name() == QLatin1String("Ope_FileName"))
            fileName = xml.readElementText();
        else if (xml.name() == QLatin1String("Ope_Bank_Type") && xml.readElementText() == "1")
            files.append(fileName);
    }
    return files;
}

// The images checked before an update are the ones its command line or job file hands the
// updater, for every type and either SNMP map; each missing one is named, and none is needed
// where the firmware is not written.
TEST_F(UpdaterTest, FirmwareImagesCheckedAreTheOnesTheUpdaterIsHanded)
{
    for (const int type : allProductTypes()) {
        for (const char *parGen : {"<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>",
                                   "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>"}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " " << parGen);
            const UpdateRequest r = request(type);
            ASSERT_TRUE(writeAll(r.parGenPath, parGen));
            QStringList images;
            QString error;
            ASSERT_TRUE(firmwareImagesToWrite(r, &images, &error)) << error.toStdString();
            ASSERT_FALSE(images.isEmpty());
            const QString program =
                installFakeUpdater(exeDir, QLatin1String(productRow(type).updater.program));
            ASSERT_TRUE(update(r));
            if (productRow(type).updater.input == UpdaterInput::JobFile)
                EXPECT_EQ(images, jobFirmwareOperations(readAll(jobFile())));
            else
                EXPECT_EQ(images, QStringList{recordedArguments(program).value(6)});
            QFile::remove(program);

            QStringList missing;
            // MASTER is still empty here, so every image counts as missing. The update above
            // succeeded all the same, which shows that prepareUpdate leaves this check to its
            // caller.
            ASSERT_TRUE(missingFirmwareImages(r, &missing, &error));
            EXPECT_EQ(missing, images);
            for (const QString &image : images)
                ASSERT_TRUE(writeAll(image, "image"));
            ASSERT_TRUE(missingFirmwareImages(r, &missing, &error));
            EXPECT_EQ(missing, QStringList());
            QFile::remove(images.last());
            ASSERT_TRUE(missingFirmwareImages(r, &missing, &error));
            EXPECT_EQ(missing, QStringList{images.last()});
            // The next round again expects all its images to be missing, so the ones written here
            // must go. It also leaves MASTER empty for the check without firmware that follows.
            QDir(masterDir).removeRecursively();
            QDir().mkpath(masterDir);

            UpdateChoices noFirmware;
            noFirmware.firmware = false;
            ASSERT_TRUE(missingFirmwareImages(request(type, noFirmware), &missing, &error));
            EXPECT_EQ(missing, QStringList());
        }
    }
}

TEST_F(UpdaterTest, MissingUpdaterIsAnErrorNamingItAndWritesNothing)
{
    // Type 7 takes a command line; 4 and 1018 take a job file but start different programs. The
    // absent job file shows that the program is looked for before anything is written.
    for (int type : {7, 4, 1018}) {
        SCOPED_TRACE(type);
        QString error;
        EXPECT_FALSE(update(request(type), &error));
        const QString program = exeDir + "/" + QLatin1String(productRow(type).updater.program);
        EXPECT_TRUE(error.contains(program)) << error.toStdString();
        EXPECT_FALSE(QFile::exists(jobFile()));
    }
}

TEST_F(UpdaterTest, UnwritableJobFileStartsNothing)
{
    const QString program = installFakeUpdater(exeDir, "Ethernet_Update.exe");
    // A folder where the file should be: not writable even by root.
    ASSERT_TRUE(QDir().mkpath(jobFile()));
    QString error;
    EXPECT_FALSE(update(request(4), &error));
    EXPECT_TRUE(error.contains("Ethernet_Update.xml")) << error.toStdString();
    EXPECT_FALSE(fakeUpdaterRan(program));
}

TEST_F(UpdaterTest, UnreadableParGenStartsNothingAndKeepsTheOldJobFile)
{
    const QString program = installFakeUpdater(exeDir, "Ethernet_Update.exe");
    ASSERT_TRUE(writeAll(jobFile(), "earlier job"));
    const UpdateRequest r = request(18);
    // SNMP_MapType is not closed, so the file is malformed rather than merely incomplete. Type 18
    // needs the map type to choose its image, and the untouched earlier job shows that ParGen.xml
    // is read before the job file is opened for writing.
    ASSERT_TRUE(writeAll(r.parGenPath, "<Par_Gen><SNMP_MapType>0</Par_Gen>"));
    QString error;
    EXPECT_FALSE(update(r, &error));
    EXPECT_TRUE(error.contains(r.parGenPath)) << error.toStdString();
    EXPECT_FALSE(fakeUpdaterRan(program));
    EXPECT_EQ(readAll(jobFile()), QByteArray("earlier job"));
}

TEST_F(UpdaterTest, NoConfigurationStartsNothing)
{
    const QString program = installFakeUpdater(exeDir, "TCP_PnNmea_Update.exe");
    UpdateRequest r = request(7);
    // Only the project folder is emptied. The program is installed and the other fields stay
    // filled, so the refusal comes from the missing folder.
    r.projectDir.clear();
    QString error;
    EXPECT_FALSE(update(r, &error));
    EXPECT_FALSE(fakeUpdaterRan(program));
}

TEST(Updater, PromptNamesTheHardwareModel)
{
    EXPECT_EQ(hardwareModelCode(productRow(7)), QStringLiteral("GW-PnNmea"));
    EXPECT_EQ(hardwareModelCode(productRow(31)), QStringLiteral("GW-EthPn"));
    EXPECT_EQ(hardwareModelCode(productRow(1018)), QStringLiteral("KVT-MSA Station"));
    EXPECT_EQ(hardwareModelCode(productRow(2004)), QStringLiteral("XL-NW193MDT-311913"));
}

} // namespace
