#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WorkspaceTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        initWorkspace(m_dir.path());
    }

    void writeSettings(const QByteArray &bytes)
    {
        ASSERT_TRUE(writeAll(settingsFilePath(), bytes));
    }

    QTemporaryDir m_dir;
};

TEST_F(WorkspaceTest, CreatesFoldersBesideTheProgram)
{
    EXPECT_EQ(Exe_Dir, m_dir.path());
    EXPECT_EQ(Master_Dir, m_dir.filePath("MASTER"));
    EXPECT_EQ(Projects_Dir, m_dir.filePath("PROJECTS"));
    EXPECT_EQ(Language_Dir, m_dir.filePath("LANGUAGE"));
    for (const QString &dir : {Master_Dir, Projects_Dir, Language_Dir})
        EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
    EXPECT_EQ(settingsFilePath(), m_dir.filePath("Tessaline.xml"));
}

TEST_F(WorkspaceTest, NoSettingsFileGivesDefaults)
{
    Project_Name = "stale";
    Project_Dir = "stale";
    Enable_Internet = Enable_Update = Enable_Jump_Field_Tables = Enable_DblClick_AutoSize = true;
    readSettingsFile();
    EXPECT_EQ(Project_Name, "");
    EXPECT_EQ(Project_Dir, "");
    EXPECT_EQ(Last_IP_Address, "192.168.2.205");
    EXPECT_EQ(Language_Name, "English");
    EXPECT_FALSE(Enable_Internet);
    EXPECT_FALSE(Enable_Update);
    EXPECT_FALSE(Enable_Jump_Field_Tables);
    EXPECT_FALSE(Enable_DblClick_AutoSize);
}

TEST_F(WorkspaceTest, ReadsEveryValue)
{
    writeSettings("<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj>"
                  "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                  "<lastlang><language>Italiano</language></lastlang>"
                  "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                  "<enable_jump_field_tables>1</enable_jump_field_tables>"
                  "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
    readSettingsFile();
    EXPECT_EQ(Project_Name, "Plant 1");
    EXPECT_EQ(Last_IP_Address, "10.0.0.7");
    EXPECT_EQ(Language_Name, "Italiano");
    EXPECT_TRUE(Enable_Internet);
    EXPECT_TRUE(Enable_Update);
    EXPECT_TRUE(Enable_Jump_Field_Tables);
    EXPECT_TRUE(Enable_DblClick_AutoSize);
}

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
        readSettingsFile();
        EXPECT_EQ(Project_Name, "");
        EXPECT_EQ(Last_IP_Address, c.ip);
        EXPECT_EQ(Language_Name, c.language);
        EXPECT_EQ(Enable_Internet, c.internet);
        EXPECT_EQ(Enable_Update, c.update);
    }
}

TEST_F(WorkspaceTest, WritesTheSettingsFileInItsForm)
{
    Project_Name = "A&B";
    Last_IP_Address = "192.168.2.10";
    Language_Name = "English";
    Enable_Internet = true;
    Enable_Update = false;
    Enable_Jump_Field_Tables = true;
    Enable_DblClick_AutoSize = false;
    QString error;
    ASSERT_TRUE(writeSettingsFile(&error)) << error.toStdString();
    EXPECT_EQ(readAll(settingsFilePath()),
              QByteArray("<Conf_Settings><lastproj><projectname>A&amp;B</projectname></lastproj>"
                         "<lastipadd><ipaddress>192.168.2.10</ipaddress></lastipadd>"
                         "<lastlang><language>English</language></lastlang>"
                         "<lastinternet><enable_internet>1</enable_internet>"
                         "<enable_update>0</enable_update>"
                         "<enable_jump_field_tables>1</enable_jump_field_tables>"
                         "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet>"
                         "</Conf_Settings>\r\n"));

    // What is written reads back unchanged.
    Project_Name.clear();
    Enable_Internet = false;
    readSettingsFile();
    EXPECT_EQ(Project_Name, "A&B");
    EXPECT_TRUE(Enable_Internet);
    EXPECT_TRUE(Enable_Jump_Field_Tables);
}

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
        writeSettings("<Conf_Settings><lastproj><projectname>" + c.text +
                      "</projectname></lastproj><lastipadd><ipaddress>" + c.text +
                      "</ipaddress></lastipadd><lastlang><language>" + c.text +
                      "</language></lastlang></Conf_Settings>");
        readSettingsFile();
        ASSERT_EQ(Project_Name, c.value);
        QString error;
        ASSERT_TRUE(writeSettingsFile(&error)) << error.toStdString();
        const QByteArray written = readAll(settingsFilePath());
        readSettingsFile();
        EXPECT_EQ(Project_Name, c.value);
        EXPECT_EQ(Last_IP_Address, c.value);
        EXPECT_EQ(Language_Name, c.value);
        ASSERT_TRUE(writeSettingsFile(&error)) << error.toStdString();
        EXPECT_EQ(readAll(settingsFilePath()), written);
    }
}

TEST_F(WorkspaceTest, SettingsWriteFailureKeepsOldFile)
{
    ASSERT_TRUE(QDir().mkpath(settingsFilePath() + "/blocked"));
    QString error;
    EXPECT_FALSE(writeSettingsFile(&error));
    EXPECT_TRUE(error.contains("Tessaline.xml"));
}

TEST_F(WorkspaceTest, ReopensOnlyAnExistingPlainFolder)
{
    ASSERT_TRUE(QDir().mkpath(Projects_Dir + "/Plant"));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("Outside")));

    Project_Name = "Plant";
    reopenLastConfiguration();
    EXPECT_EQ(Project_Dir, Projects_Dir + "/Plant");

    for (const char *name : {"Gone", "../Outside", "..", "", "a\\b"}) {
        Project_Name = name;
        reopenLastConfiguration();
        EXPECT_EQ(Project_Dir, "") << name;
        EXPECT_EQ(Project_Name, name) << "the remembered name is kept";
    }
}

TEST_F(WorkspaceTest, NameComponents)
{
    for (const char *good : {"Plant 1", "a.b", "...", "Ünïcode", " x "})
        EXPECT_TRUE(isValidNameComponent(QString::fromUtf8(good))) << good;
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "/abs", "tab\there", "nl\n"})
        EXPECT_FALSE(isValidNameComponent(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(isValidNameComponent(QString(QChar(0x7F))));
}

struct FilesCase
{
    QList<int> types;
    QStringList files; // besides ParGen.xml and SNMP_Trap.xml
};

QStringList setPaths()
{
    const std::pair<const char *, QString *> paths[] = {
        {"ParGen.xml", &File_ParGen},
        {"CAN_Rec_Frames.xml", &File_CAN_Rec_Frames},
        {"CAN_Send_Frames.xml", &File_CAN_Send_Frames},
        {"CAN_Rec_Info.xml", &File_CAN_Rec_Info},
        {"CAN_Send_Info.xml", &File_CAN_Send_Info},
        {"DNETM_Net.xml", &File_DNETM_Net},
        {"DNETM_DefOff.xml", &File_DNETM_DefOff},
        {"ModbusM_SetAccess.xml", &File_ModbusM_SetAccess},
        {"J1939_Rec_Frames.xml", &File_J1939_Rec_Frames},
        {"J1939_Send_Frames.xml", &File_J1939_Send_Frames},
        {"NMEA_Rec_Frames.xml", &File_NMEA_Rec_Frames},
        {"NMEA_Send_Frames.xml", &File_NMEA_Send_Frames},
        {"SDO_Server_CANopen.xml", &File_SDO_Server_CANopen},
        {"SDO_Client_CANopen.xml", &File_SDO_Client_CANopen},
        {"PDO_CANopen.xml", &File_PDO_CANopen},
        {"ReStart_CANopen.xml", &File_ReStart_CANopen},
        {"NodeGuard.xml", &File_NodeGuard},
        {"M_Bus.xml", &File_M_Bus},
        {"ModbusTCPM_SetAccess.xml", &File_ModbusTCPM_SetAccess},
        {"DMX_Default_Values.xml", &File_DMX_Default_Values},
        {"SNMP_Trap.xml", &File_SNMP_Trap},
    };
    QStringList names;
    for (const auto &[name, path] : paths) {
        if (path->isEmpty())
            continue;
        EXPECT_EQ(*path, Project_Dir + "/" + name);
        names.append(name);
    }
    return names;
}

TEST_F(WorkspaceTest, SetFilesPerProductType)
{
    const FilesCase cases[] = {
        {{0, 15, 27, 34},
         {"CAN_Rec_Frames.xml", "CAN_Send_Frames.xml", "CAN_Rec_Info.xml", "CAN_Send_Info.xml"}},
        {{1}, {"DNETM_Net.xml", "DNETM_DefOff.xml"}},
        {{4, 18, 25, 30, 1018, 2004}, {"ModbusM_SetAccess.xml"}},
        {{6, 14, 32}, {"J1939_Rec_Frames.xml", "J1939_Send_Frames.xml"}},
        {{7, 28}, {"NMEA_Rec_Frames.xml", "NMEA_Send_Frames.xml"}},
        {{8, 24, 33},
         {"SDO_Server_CANopen.xml", "SDO_Client_CANopen.xml", "PDO_CANopen.xml", "ReStart_CANopen.xml",
          "NodeGuard.xml"}},
        {{10, 21}, {"M_Bus.xml"}},
        {{11, 19}, {"ModbusTCPM_SetAccess.xml"}},
        {{22, 29}, {"DMX_Default_Values.xml"}},
        {{2, 3, 5, 9, 12, 13, 16, 17, 20, 23, 26, 31, 35}, {}},
    };
    int covered = 0;
    for (const FilesCase &c : cases) {
        for (int type : c.types) {
            SCOPED_TRACE(type);
            Product_Type = type;
            openConfiguration("Plant");
            QStringList expected = c.files;
            expected.prepend("ParGen.xml");
            expected.append("SNMP_Trap.xml");
            QStringList actual = setPaths();
            expected.sort();
            actual.sort();
            EXPECT_EQ(actual, expected);
            ++covered;
        }
    }
    EXPECT_EQ(covered, 38);
}

TEST_F(WorkspaceTest, NoOpenConfigurationMeansNoPaths)
{
    Product_Type = 7;
    openConfiguration("Plant");
    EXPECT_FALSE(File_NMEA_Rec_Frames.isEmpty());
    openConfiguration(QString());
    EXPECT_EQ(Project_Dir, "");
    EXPECT_EQ(setPaths(), QStringList());
}

TEST_F(WorkspaceTest, TheStartReturnsTheContextItReads)
{
    writeSettings("<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj>"
                  "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                  "<lastinternet><enable_internet>1</enable_internet>"
                  "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
    const ProductInfo &row = productRows().constLast();
    const WorkspaceStart start = startWorkspace(m_dir.path(), row, WorkspaceFolders::Leave);
    EXPECT_EQ(start.problems, QStringList());
    const ProgramContext &context = start.context;
    EXPECT_EQ(context.product, &row);
    EXPECT_EQ(context.workspace, workspaceAt(m_dir.path()));
    ProgramSettings expected = defaultSettings();
    expected.lastConfiguration = "Plant 1";
    expected.Last_IP_Address = "10.0.0.7";
    expected.Enable_Internet = true;
    expected.Enable_DblClick_AutoSize = true;
    EXPECT_EQ(context.settings, expected);
    EXPECT_EQ(context.UI_Texts, installedUiTexts());
    EXPECT_EQ(context.UI_Texts.value(17), "New Configuration");
}

// A configuration is a value built from a product row: no global is read or written, so a
// test reaches every variant without switching the program's product type.
TEST_F(WorkspaceTest, AConfigurationOnEveryRowNamesThatRowsFiles)
{
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        const ProgramContext context{.product = &row, .workspace = workspaceAt("/w")};
        const Configuration configuration = context.configurationNamed("Plant");
        EXPECT_EQ(configuration.Project_Dir, "/w/PROJECTS/Plant");
        EXPECT_EQ(context.configurationInFolder("/w/PROJECTS/./Plant/"), configuration);
        for (const ConfigurationFile &file : configurationFiles()) {
            SCOPED_TRACE(file.fileName);
            const bool used = !file.family || row.has(*file.family);
            EXPECT_EQ(configuration.*file.path,
                      used ? "/w/PROJECTS/Plant/" + QString::fromLatin1(file.fileName) : QString());
        }
    }
    EXPECT_EQ(File_ParGen, QString());
}

} // namespace
