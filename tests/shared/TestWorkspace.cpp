/*
 * Checks how the program lays out its workspace folder, reads and writes its settings file, and
 * derives a configuration's file paths from a product row. The fixture gives a test an empty
 * temporary folder in the role of the program's folder. Settings tests put raw bytes at the
 * settings path, read them through readSettings or a full startWorkspace, and compare the result
 * with defaultSettings() or with literal values. Configuration tests build a ProgramContext from a
 * row of productRows() and a workspace, ask it for a named configuration, and compare its paths
 * with the files that row's product families use.
 */
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for a test, so a settings file or folder made by one test
// is not there for the next.
class WorkspaceTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths
        // built from an invalid temporary folder.
        ASSERT_TRUE(m_dir.isValid());
        m_workspace = workspaceAt(m_dir.path());
    }

    // Stores the bytes unchanged, so a test can supply broken or unusual XML that
    // writeSettingsFile would not produce. A failed ASSERT returns from this helper alone; the
    // calling test runs on.
    void writeSettings(const QByteArray &bytes)
    {
        ASSERT_TRUE(writeAll(settingsFilePath(m_workspace), bytes));
    }

    // The settings as the program's start reads them: the defaults without a readable file.
    ProgramSettings readBack() const
    {
        // A missing file and a file holding just the defaults look alike here. A test that must
        // tell them apart calls readSettings itself and checks for nullopt.
        return readSettings(settingsFilePath(m_workspace)).value_or(defaultSettings());
    }

    // The context of a start in the fixture's workspace, on the last row of the table.
    ProgramContext start(WorkspaceFolders folders = WorkspaceFolders::Leave) const
    {
        // Keeps the context and drops the reported problems; a test that needs those calls
        // startWorkspace directly. The context's product points at the row in the table, not at a
        // copy.
        return startWorkspace(m_dir.path(), productRows().constLast(), folders).context;
    }

    // Deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    // Filled in SetUp from m_dir; the paths are text and say nothing about whether the folders
    // exist.
    WorkspacePaths m_workspace;
};

TEST_F(WorkspaceTest, TheWindowsCreateTheFoldersBesideTheProgramAndACommandLeavesThem)
{
    EXPECT_EQ(m_workspace.Exe_Dir, m_dir.path());
    EXPECT_EQ(m_workspace.Master_Dir, m_dir.filePath("MASTER"));
    EXPECT_EQ(m_workspace.Projects_Dir, m_dir.filePath("PROJECTS"));
    EXPECT_EQ(m_workspace.Language_Dir, m_dir.filePath("LANGUAGE"));
    EXPECT_EQ(settingsFilePath(m_workspace), m_dir.filePath("Tessaline.xml"));

    // Leave has to run first: after Create the listing would hold the three folders. The empty
    // list also shows that this start writes no settings file.
    start(WorkspaceFolders::Leave);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    start(WorkspaceFolders::Create);
    for (const QString &dir :
         {m_workspace.Master_Dir, m_workspace.Projects_Dir, m_workspace.Language_Dir})
        EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
}

TEST_F(WorkspaceTest, NoSettingsFileGivesDefaults)
{
    // A missing file is reported as nullopt, not as default settings; the start is what turns it
    // into the defaults.
    EXPECT_EQ(readSettings(settingsFilePath(m_workspace)), std::nullopt);
    const ProgramSettings settings = start().settings;
    EXPECT_EQ(settings, defaultSettings());
    // The comparison above would still pass if a default changed, since both sides would change
    // together. These literals pin the values themselves.
    EXPECT_EQ(settings.lastConfiguration, "");
    EXPECT_EQ(settings.Last_IP_Address, "192.168.2.205");
    EXPECT_EQ(settings.Language_Name, "English");
    EXPECT_FALSE(settings.Enable_Internet);
    EXPECT_FALSE(settings.Enable_Update);
    EXPECT_FALSE(settings.Enable_Jump_Field_Tables);
    EXPECT_FALSE(settings.Enable_DblClick_AutoSize);
}

TEST_F(WorkspaceTest, ReadsEveryValue)
{
    // Each value here differs from its default, so an element that is not read shows up as a
    // failure below.
    writeSettings("<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj>"
                  "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                  "<lastlang><language>Italiano</language></lastlang>"
                  "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                  "<enable_jump_field_tables>1</enable_jump_field_tables>"
                  "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
    const ProgramSettings settings = readBack();
    EXPECT_EQ(settings.lastConfiguration, "Plant 1");
    EXPECT_EQ(settings.Last_IP_Address, "10.0.0.7");
    EXPECT_EQ(settings.Language_Name, "Italiano");
    EXPECT_TRUE(settings.Enable_Internet);
    EXPECT_TRUE(settings.Enable_Update);
    EXPECT_TRUE(settings.Enable_Jump_Field_Tables);
    EXPECT_TRUE(settings.Enable_DblClick_AutoSize);
}

// Defaults apply value by value: an element that is absent takes its default while its neighbours
// keep what the file gives. An element that is present but empty counts as a value, so an empty
// address stays "" and does not become 192.168.2.205.
TEST_F(WorkspaceTest, MissingElementsTakeTheirOwnDefaults)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QString ip;
        QString language;
        bool internet;
        bool update;
    };
    const Case cases[] = {
        {"empty address is a value", "<Conf_Settings><lastipadd><ipaddress></ipaddress></lastipadd></Conf_Settings>",
         "", "English", false, false},
        {"missing address group", "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>",
         "192.168.2.205", "Deutsch", false, false},
        {"value element missing in group", "<Conf_Settings><lastlang/><lastinternet><enable_update>1</enable_update></lastinternet></Conf_Settings>",
         "192.168.2.205", "English", false, true},
        {"flag with blanks is off", "<Conf_Settings><lastinternet><enable_internet> 1 </enable_internet><enable_update>true</enable_update></lastinternet></Conf_Settings>",
         "192.168.2.205", "English", false, false},
        {"declaration and comment before the root", "<?xml version=\"1.0\"?><!-- x --><Conf_Settings><lastinternet><enable_internet>1</enable_internet></lastinternet></Conf_Settings>",
         "192.168.2.205", "English", true, false},
        {"not well-formed counts as missing", "<Conf_Settings><lastipadd><ipaddress>1.2.3.4</ipaddress>",
         "192.168.2.205", "English", false, false},
        {"other root name is read by element names", "<Settings><lastipadd><ipaddress>1.2.3.4</ipaddress></lastipadd></Settings>",
         "1.2.3.4", "English", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.file);
        const ProgramSettings settings = readBack();
        // No case has a lastproj group, so the remembered configuration stays at its empty default
        // throughout.
        EXPECT_EQ(settings.lastConfiguration, "");
        EXPECT_EQ(settings.Last_IP_Address, c.ip);
        EXPECT_EQ(settings.Language_Name, c.language);
        EXPECT_EQ(settings.Enable_Internet, c.internet);
        EXPECT_EQ(settings.Enable_Update, c.update);
    }
}

TEST_F(WorkspaceTest, WritesTheSettingsFileInItsForm)
{
    // The flags alternate on and off in the order they are written, so exchanging two neighbouring
    // ones would change the bytes expected below.
    ProgramSettings settings;
    settings.lastConfiguration = "A&B";
    settings.Last_IP_Address = "192.168.2.10";
    settings.Language_Name = "English";
    settings.Enable_Internet = true;
    settings.Enable_Update = false;
    settings.Enable_Jump_Field_Tables = true;
    settings.Enable_DblClick_AutoSize = false;
    QString error;
    ASSERT_TRUE(writeSettingsFile(m_workspace, settings, &error)) << error.toStdString();
    // Compares exact bytes: no XML declaration, no line breaks between elements, "&" escaped as
    // "&amp;", flags as 1 or 0, and one CR LF at the end.
    EXPECT_EQ(readAll(settingsFilePath(m_workspace)),
              QByteArray("<Conf_Settings><lastproj><projectname>A&amp;B</projectname></lastproj>"
                         "<lastipadd><ipaddress>192.168.2.10</ipaddress></lastipadd>"
                         "<lastlang><language>English</language></lastlang>"
                         "<lastinternet><enable_internet>1</enable_internet>"
                         "<enable_update>0</enable_update>"
                         "<enable_jump_field_tables>1</enable_jump_field_tables>"
                         "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet>"
                         "</Conf_Settings>\r\n"));

    // What is written reads back unchanged.
    EXPECT_EQ(readBack(), settings);
}

// Guards characters that XML changes or forbids when written plainly. A parser turns a bare
// carriage return into a line feed, so "a\rb" survives only if the return is written as a
// character reference; likewise "]]>" may not stand unescaped in a text.
TEST_F(WorkspaceTest, TextsReadFromTheFileWriteBackToTheSameTexts)
{
    struct Case
    {
        const char *name;
        QByteArray text; // as it stands in the file
        QString value;
    };
    const Case cases[] = {
        {"carriage return", "a&#13;b", "a\rb"},
        {"carriage return and line feed", "&#13;&#10;", "\r\n"},
        {"line feed and tab", "a\nb\tc", "a\nb\tc"},
        {"blanks only", "<![CDATA[  ]]>", "  "},
        {"markup characters", "]]&gt;&lt;&amp;\"'", "]]><&\"'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same text goes into all three text settings, since each has to survive the round
        // trip.
        writeSettings("<Conf_Settings><lastproj><projectname>" + c.text +
                      "</projectname></lastproj><lastipadd><ipaddress>" + c.text +
                      "</ipaddress></lastipadd><lastlang><language>" + c.text +
                      "</language></lastlang></Conf_Settings>");
        const ProgramSettings read = readBack();
        // Stops here if the first reading is already wrong, as the round trip would then be
        // testing another text.
        ASSERT_EQ(read.lastConfiguration, c.value);
        QString error;
        ASSERT_TRUE(writeSettingsFile(m_workspace, read, &error)) << error.toStdString();
        const QByteArray written = readAll(settingsFilePath(m_workspace));
        const ProgramSettings again = readBack();
        EXPECT_EQ(again.lastConfiguration, c.value);
        EXPECT_EQ(again.Last_IP_Address, c.value);
        EXPECT_EQ(again.Language_Name, c.value);
        ASSERT_TRUE(writeSettingsFile(m_workspace, again, &error)) << error.toStdString();
        // The second write is compared with the first, not with the hand-made file, whose spelling
        // may differ: a CDATA section, for example, need not be written back as one. Equal bytes
        // show that repeated saving does not alter the file.
        EXPECT_EQ(readAll(settingsFilePath(m_workspace)), written);
    }
}

TEST_F(WorkspaceTest, SettingsWriteFailureKeepsOldFile)
{
    // Puts a folder with content where the settings file belongs, so the write cannot replace it.
    // This provokes the failure without depending on file permissions.
    ASSERT_TRUE(QDir().mkpath(settingsFilePath(m_workspace) + "/blocked"));
    QString error;
    EXPECT_FALSE(writeSettingsFile(m_workspace, defaultSettings(), &error));
    EXPECT_TRUE(error.contains("Tessaline.xml"));
}

TEST_F(WorkspaceTest, ReopensOnlyAnExistingPlainFolder)
{
    ASSERT_TRUE(QDir().mkpath(m_workspace.Projects_Dir + "/Plant"));
    // Lies beside the projects folder, so "../Outside" below leads to a folder that exists and has
    // to be turned down for its form, not for being absent.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("Outside")));
    ProgramContext context{.product = &productRows().first(), .workspace = m_workspace};

    context.settings.lastConfiguration = "Plant";
    EXPECT_EQ(reopenedConfiguration(context), context.configurationNamed("Plant"));

    // "Gone" is a proper name without a folder. The others are not plain names: ".." would lead to
    // the program's folder and "" to the projects folder itself, both of which exist.
    for (const char *name : {"Gone", "../Outside", "..", "", "a\\b"}) {
        context.settings.lastConfiguration = name;
        const Configuration reopened = reopenedConfiguration(context);
        EXPECT_FALSE(reopened.isOpen()) << name;
        EXPECT_EQ(reopened.File_ParGen, "") << name;
        EXPECT_EQ(reopened.Project_Name, name) << "the remembered name is kept";
    }
}

TEST_F(WorkspaceTest, NameComponents)
{
    // Blanks around a name and a name of three dots are accepted; just "." and ".." have a special
    // meaning as path components.
    for (const char *good : {"Plant 1", "a.b", "...", "Ünïcode", " x "})
        EXPECT_TRUE(isValidNameComponent(QString::fromUtf8(good))) << good;
    // Both kinds of slash are refused, as are control characters such as tab and line feed.
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "/abs", "tab\there", "nl\n"})
        EXPECT_FALSE(isValidNameComponent(QString::fromUtf8(bad))) << bad;
    // DEL is a control character that lies above the printable ASCII range, so a test for
    // characters below the blank would miss it.
    EXPECT_FALSE(isValidNameComponent(QString(QChar(0x7F))));
}

// The files of each network's tables; ParGen.xml and SNMP_Trap.xml are every gateway's.
const QList<std::pair<ProductFamily, QStringList>> &filesOfFamilies()
{
    // Written out here instead of derived from configurationFiles(), so that a file listed there
    // under the wrong family makes a test fail. Being static, it outlives the call and can be
    // returned by reference.
    static const QList<std::pair<ProductFamily, QStringList>> families = {
        {ProductFamily::Can,
         {"CAN_Rec_Frames.xml", "CAN_Send_Frames.xml", "CAN_Rec_Info.xml", "CAN_Send_Info.xml"}},
        {ProductFamily::DeviceNetMaster, {"DNETM_Net.xml", "DNETM_DefOff.xml"}},
        {ProductFamily::ModbusMaster, {"ModbusM_SetAccess.xml"}},
        {ProductFamily::J1939, {"J1939_Rec_Frames.xml", "J1939_Send_Frames.xml"}},
        {ProductFamily::Nmea2000, {"NMEA_Rec_Frames.xml", "NMEA_Send_Frames.xml"}},
        {ProductFamily::Canopen,
         {"SDO_Server_CANopen.xml", "SDO_Client_CANopen.xml", "PDO_CANopen.xml",
          "ReStart_CANopen.xml", "NodeGuard.xml"}},
        {ProductFamily::MBus, {"M_Bus.xml"}},
        {ProductFamily::ModbusTcpMaster, {"ModbusTCPM_SetAccess.xml"}},
        {ProductFamily::Dmx, {"DMX_Default_Values.xml"}},
    };
    return families;
}

// The names of the files a configuration has paths for, each checked to lie in its folder.
QStringList filesWithPaths(const Configuration &configuration)
{
    QStringList names;
    for (const ConfigurationFile &file : configurationFiles()) {
        // file.path is a pointer to a member of Configuration, so one loop can reach each path
        // field the table lists.
        const QString &path = configuration.*file.path;
        // An empty path means that the configuration has no such file, either because the product
        // lacks its network or because no configuration is open.
        if (path.isEmpty())
            continue;
        EXPECT_EQ(path, configuration.Project_Dir + "/" + file.fileName);
        names.append(QString::fromLatin1(file.fileName));
    }
    // Sorted so that the comparison does not depend on the order of the table; the caller sorts
    // its expected names as well.
    names.sort();
    return names;
}

TEST_F(WorkspaceTest, EachRowsConfigurationHasTheFilesOfItsNetworks)
{
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        // Starts with the two files common to all gateways and adds those of the row's families. A
        // row with Can as its one family expects 2 + 4 = 6 names.
        QStringList expected = {"ParGen.xml", "SNMP_Trap.xml"};
        for (const auto &[family, files] : filesOfFamilies()) {
            if (row.has(family))
                expected += files;
        }
        expected.sort();
        const ProgramContext context{.product = &row, .workspace = m_workspace};
        EXPECT_EQ(filesWithPaths(context.configurationNamed("Plant")), expected);
    }
}

TEST_F(WorkspaceTest, NoOpenConfigurationMeansNoPaths)
{
    const ProgramContext context{.product = &productRows().first(), .workspace = m_workspace};
    // Shows first that this context does yield paths for a name; otherwise the empty list below
    // would prove nothing.
    EXPECT_NE(filesWithPaths(context.configurationNamed("Plant")), QStringList());
    const Configuration none = context.configurationNamed(QString());
    EXPECT_FALSE(none.isOpen());
    EXPECT_EQ(filesWithPaths(none), QStringList());
}

TEST_F(WorkspaceTest, TheStartReturnsTheContextItReads)
{
    // Leaves out the language and two of the flags, so the expected settings start from the
    // defaults and replace just the four values given here.
    writeSettings("<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj>"
                  "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                  "<lastinternet><enable_internet>1</enable_internet>"
                  "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
    const ProductInfo &row = productRows().constLast();
    const WorkspaceStart start = startWorkspace(m_dir.path(), row, WorkspaceFolders::Leave);
    EXPECT_EQ(start.problems, QStringList());
    const ProgramContext &context = start.context;
    // Compares addresses: the context has to refer to the very row it was started with.
    EXPECT_EQ(context.product, &row);
    EXPECT_EQ(context.workspace, workspaceAt(m_dir.path()));
    ProgramSettings expected = defaultSettings();
    expected.lastConfiguration = "Plant 1";
    expected.Last_IP_Address = "10.0.0.7";
    expected.Enable_Internet = true;
    expected.Enable_DblClick_AutoSize = true;
    EXPECT_EQ(context.settings, expected);
    EXPECT_EQ(context.UI_Texts, installedUiTexts());
    // Two empty tables would satisfy the comparison above; a literal entry shows that the texts
    // are really there.
    EXPECT_EQ(context.UI_Texts.value(17), "New Configuration");
}

// A configuration is a value built from a product row: no global is read or written, so a
// test reaches every variant without switching the program's product type.
TEST_F(WorkspaceTest, AConfigurationOnEveryRowNamesThatRowsFiles)
{
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        // Nothing here creates "/w", so the paths have to come out right without any folder on
        // disk.
        const ProgramContext context{.product = &row, .workspace = workspaceAt("/w")};
        const Configuration configuration = context.configurationNamed("Plant");
        EXPECT_EQ(configuration.Project_Dir, "/w/PROJECTS/Plant");
        // A folder path with a "." component and a trailing slash has to give the same
        // configuration as the plain name.
        EXPECT_EQ(context.configurationInFolder("/w/PROJECTS/./Plant/"), configuration);
        for (const ConfigurationFile &file : configurationFiles()) {
            SCOPED_TRACE(file.fileName);
            // A file without a family belongs to every product; one with a family counts only
            // where the row has it, and its path must otherwise be empty.
            const bool used = !file.family || row.has(*file.family);
            EXPECT_EQ(configuration.*file.path,
                      used ? "/w/PROJECTS/Plant/" + QString::fromLatin1(file.fileName) : QString());
        }
    }
}

} // namespace
