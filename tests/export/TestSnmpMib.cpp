/*
 * Follows the export of an SNMP MIB module from the trap file through the object lists to the
 * finished text. A test writes the trap file, queues GATEWAY.mib for the save dialog, runs the
 * export and collects what was shown. The result is compared with stored modules, searched for
 * single lines or given to smilint. The maker settings are global and end up in the module, so
 * SetUp sets the ones that the stored modules were written with and TearDown restores the
 * defaults.
 */
#include "export/CreateMibFile.h"
#include "export/MakerSettings.h"
#include "export/USNMP_MIB.h"

#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using MessageBoxes::Answer;

// The maker data the fixtures were written with.
MakerSettings fixtureMaker()
{
    // Built on the defaults, so a field that is not set here keeps its default value.
    MakerSettings maker = defaultMakerSettings();
    maker.webAddress = "www.example.com";
    maker.streetAddress = "Via Uno 1";
    maker.postalCode = "12345";
    maker.town = "Town";
    maker.province = "PR";
    maker.country = "Italy";
    maker.mailDomain = "example.com";
    maker.snmpEnterpriseNumber = 32473;
    return maker;
}

// Both sections are present even without rows. A missing section is an error of its own, so the
// tests for it write their files by hand.
QByteArray trapFile(const QByteArray &readRows, const QByteArray &writeRows)
{
    return "<SNMP_Trap><SNMP_Trap_Read>" + readRows + "</SNMP_Trap_Read><SNMP_Trap_Write>" +
           writeRows + "</SNMP_Trap_Write></SNMP_Trap>\r\n<!--SW_VERSION = 1.700-->\r\n";
}

// The description goes in as it is, so characters special to XML must arrive escaped, as in
// "a&quot;b". The other attributes are the same for all rows.
QByteArray row(const char *enable, const char *type, const QByteArray &description)
{
    return QByteArray("<row Enable=\"") + enable + "\" Community_Name=\"public\" Type=\"" + type +
           "\" Position=\"0\" Bit=\"0\" NumBits=\"8\" Description=\"" + description + "\"/>";
}

// What smilint says of a module at the error levels (severity 3 and below): nothing for
// a module that SNMP managers load. The base modules it imports come with the Erlang
// SNMP application's MIB sources.
QString smilintErrors(const QString &path)
{
    const QString smilint = QStandardPaths::findExecutable("smilint");
    // A missing tool is returned as text and not skipped, so the comparison with an empty string
    // fails and names the package to install.
    if (smilint.isEmpty())
        return "smilint is not installed (Debian package smitools)";
    // The folder name carries a version, so it is searched for by pattern and the first match is
    // used.
    const QStringList mibDirs = QDir("/usr/lib/erlang/lib").entryList({"snmp-*"}, QDir::Dirs);
    if (mibDirs.isEmpty())
        return "the SNMPv2 base modules are not installed (Debian package erlang-snmp)";
    const QString mibs = "/usr/lib/erlang/lib/" + mibDirs.first() + "/mibs";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SMIPATH", mibs + ":" + mibs + "/v1");
    process.setProcessEnvironment(environment);
    // Puts error output and normal output into one stream, so that readAll misses neither.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(smilint, {"-s", "-l", "3", path});
    // Also false if the program could not be started, not just after 30 seconds.
    if (!process.waitForFinished(30000))
        return "smilint did not finish";
    return QString::fromLocal8Bit(process.readAll());
}

class SnmpMibTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The shown messages are compared word for word, so the default texts must be loaded
        // first.
        Load_Default_Texts();
        setMakerSettings(fixtureMaker());
        ASSERT_TRUE(m_dir.isValid());
        useType(18);
    }
    void TearDown() override { resetMakerSettings(); }

    // The configuration "Plant" in the test's folder, on the row of type.
    void useType(int type)
    {
        m_product = productInfo(type);
        ASSERT_TRUE(m_product) << type;
        m_configuration = configurationAt(m_product, "Plant", m_dir.path());
    }

    QString path(const char *name) const { return m_dir.filePath(name); }
    QString trapPath() const { return m_configuration.File_SNMP_Trap; }

    void createMibFile() { Create_MIB_File(nullptr, *m_product, m_configuration); }

    // What a successful export into GATEWAY.mib shows: where it wrote.
    QStringList written() const
    {
        return {QStringLiteral("The MIB module was written to\n") + path("GATEWAY.mib")};
    }

    // Runs the export into GATEWAY.mib and returns what was shown.
    QStringList exportMib()
    {
        // Queued before the call, because the export opens the save dialog while it runs. Taking
        // the texts afterwards also empties the list for the next export.
        FileDialogs::queueFileName(path("GATEWAY.mib"));
        createMibFile();
        return MessageBoxes::takeShownTexts();
    }

    MibObjectLists objectLists()
    {
        MibObjectLists lists;
        QString error;
        EXPECT_TRUE(Read_SNMP_Trap_Lists(*m_product, m_configuration, &lists, &error))
            << error.toStdString();
        return lists;
    }

    QTemporaryDir m_dir;
    const ProductInfo *m_product = nullptr;
    Configuration m_configuration;
};

TEST_F(SnmpMibTest, ModuleOfTheEnabledRowsIsByteForByteAndLintsClean)
{
    // "Y" and "y" enable a row, while "N" and " Y" with its blank do not. Enabled rows without a
    // description stay in as objects and are named by their place.
    ASSERT_TRUE(
        writeAll(trapPath(), trapFile(row("Y", "Int", "temp1") + row("N", "Int", "temp2") +
                                              row("y", "String", "") + row(" Y", "Int", "blank"),
                                          row("Y", "int", "setpoint") + row("Y", "", ""))));
    EXPECT_EQ(exportMib(), written());
    EXPECT_EQ(FileDialogs::lastDirectory(), m_dir.path());
    EXPECT_EQ(readAll(path("GATEWAY.mib")), readAll(testDataDir("export") + "/mib_read_write.mib"));
    EXPECT_EQ(smilintErrors(path("GATEWAY.mib")), "");
}

TEST_F(SnmpMibTest, WithoutObjectsOnlyTheFixedPart)
{
    for (const int type :
         productTypesWhere([](const ProductInfo &p) { return p.offers(DescriptionFile::Mib); })) {
        SCOPED_TRACE(type);
        useType(type);
        // Without the trap file there are no objects and no error. The old module goes too, or the
        // overwrite question would be added to the expected message.
        QFile::remove(trapPath());
        QFile::remove(path("GATEWAY.mib"));
        EXPECT_EQ(exportMib(), written());
        EXPECT_EQ(readAll(path("GATEWAY.mib")),
                  readAll(testDataDir("export") + "/mib_no_objects.mib"));
        // An agent without write objects describes none, whatever the file holds.
        ASSERT_TRUE(writeAll(trapPath(), "<SNMP_Trap><SNMP_Trap_Read/><SNMP_Trap_Write>" +
                                                 row("Y", "Int", "setpoint") +
                                                 "</SNMP_Trap_Write></SNMP_Trap>"));
        // The module of the first export is there now, so the question has to be answered with
        // Yes.
        MessageBoxes::queueAnswer(Answer::Yes);
        exportMib();
        EXPECT_EQ(readAll(path("GATEWAY.mib")).contains("setpoint"),
                  snmpWriteObjects(productRow(type)));
    }
    // Checks the module that the last round left behind.
    EXPECT_EQ(smilintErrors(path("GATEWAY.mib")), "");
}

TEST_F(SnmpMibTest, FullTablesLintClean)
{
    QByteArray readRows;
    QByteArray writeRows;
    // Even rows have no description and every third one, from 0, is a String. Objects are numbered
    // from 1, so row 255 becomes trapval256 with its own name "r255", while row 254 has no name
    // and becomes bufferoutval255, an Int.
    for (int i = 0; i < 256; ++i) {
        // Every other object named by its row, the others by their place.
        readRows +=
            row("Y", i % 3 ? "Int" : "String", i % 2 ? "r" + QByteArray::number(i) : QByteArray());
        writeRows +=
            row("Y", i % 3 ? "Int" : "String", i % 2 ? "w" + QByteArray::number(i) : QByteArray());
    }
    ASSERT_TRUE(writeAll(trapPath(), trapFile(readRows, writeRows)));
    EXPECT_EQ(exportMib(), written());
    const QByteArray mib = readAll(path("GATEWAY.mib"));
    EXPECT_TRUE(mib.contains("trapval256 NOTIFICATION-TYPE OBJECTS { r255 } STATUS current "
                             "DESCRIPTION \"r255\" ::= { trapsval 256 }\r\n"));
    EXPECT_TRUE(mib.contains("bufferoutval255 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write"));
    EXPECT_EQ(smilintErrors(path("GATEWAY.mib")), "");
}

TEST_F(SnmpMibTest, NamesTheModuleCannotTakeAreRefused)
{
    struct Case
    {
        const char *name;
        QByteArray readRows;
        QByteArray writeRows;
        const char *messagePart;
    };
    // Names must be unique across the module, the read rows, the write rows and the names given by
    // place: "bufferinval2" in row 1 collides with the unnamed row 2. The disabled row "x" shows
    // that the message counts the rows of the file and not only the enabled ones. The quote
    // arrives unescaped, and 65 letters are one more than allowed.
    const Case cases[] = {
        {"a name of the module", row("Y", "Int", "data"), "", "Row 1 of the SNMP Read table"},
        {"the same in read and write", row("Y", "Int", "level"),
         row("N", "Int", "x") + row("Y", "Int", "level"), "Row 2 of the SNMP Write table"},
        {"the name of another row's place", row("Y", "Int", "bufferinval2") + row("Y", "Int", ""),
         "", "\"bufferinval2\""},
        {"the name of a notification", row("Y", "Int", "level"), row("Y", "Int", "trapval1"),
         "\"trapval1\""},
        {"a name that is no identifier", row("Y", "Int", "Temp 1"), "", "\"Temp 1\""},
        {"a quote in the name", row("Y", "Int", "a&quot;b"), "", "\"a\"b\""},
        {"a name beyond 64 characters", row("Y", "Int", QByteArray(65, 'a')), "", "64"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed so that no question is asked and a file found afterwards can only come from this
        // export.
        QFile::remove(path("GATEWAY.mib"));
        ASSERT_TRUE(writeAll(trapPath(), trapFile(c.readRows, c.writeRows)));
        const QStringList shown = exportMib();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().contains(c.messagePart)) << shown.first().toStdString();
        EXPECT_FALSE(QFile::exists(path("GATEWAY.mib")));
    }
}

TEST_F(SnmpMibTest, RoadsThatWriteNothing)
{
    // Cancel: nothing read, nothing written.
    createMibFile();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.mib"}, QDir::Files), QStringList());

    // An existing file and Enter, which keeps it.
    ASSERT_TRUE(writeAll(path("GATEWAY.mib"), "old"));
    EXPECT_EQ(exportMib(), QStringList{"File already exists. Do you want to overwrite?"});
    EXPECT_EQ(readAll(path("GATEWAY.mib")), QByteArray("old"));

    // Tables the export cannot read: their error, and the old file stays.
    const std::pair<const char *, QByteArray> broken[] = {
        {"SNMP_Trap_Write", "<SNMP_Trap><SNMP_Trap_Read/></SNMP_Trap>"},
        {"SNMP_Trap_Read", "<SNMP_Trap><SNMP_Trap_Write/></SNMP_Trap>"},
        {"SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>"},
    };
    for (const auto &[part, file] : broken) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(writeAll(trapPath(), file));
        MessageBoxes::queueAnswer(Answer::Yes);
        const QStringList shown = exportMib();
        // The overwrite question, then the error: the Yes alone must not touch the old file.
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown.last().contains(part)) << shown.last().toStdString();
        EXPECT_EQ(readAll(path("GATEWAY.mib")), QByteArray("old"));
    }
}

TEST_F(SnmpMibTest, ObjectListsOfTheFile)
{
    // The first row has only its Enable attribute, so it shows what missing attributes become: an
    // empty description and no integer. "INT" shows that the case of the type does not matter.
    ASSERT_TRUE(writeAll(trapPath(), trapFile("<row Enable=\"Y\"/>" + row("N", "Int", "off") +
                                                      row("y", "INT", "level"),
                                                  row("Y", "String", "text"))));
    MibObjectLists lists = objectLists();
    ASSERT_EQ(lists.read.size(), 2);
    EXPECT_EQ(lists.read[0].description, "");
    EXPECT_FALSE(lists.read[0].isInteger);
    EXPECT_EQ(lists.read[1].description, "level");
    EXPECT_TRUE(lists.read[1].isInteger);
    // The place in the file, counting the disabled row, though the object is the second in the
    // list.
    EXPECT_EQ(lists.read[1].fileRow, 3);
    ASSERT_EQ(lists.write.size(), 1);
    // The number is the object's place from 1 and the flag marks a read object; both matter only
    // where the description is empty.
    EXPECT_EQ(mibObjectName(lists.read[0], 1, true), "bufferinval1");
    EXPECT_EQ(mibObjectName(lists.write[0], 1, false), "text");
    // An agent without write objects reads no write section.
    const QList<int> withoutWrites = productTypesWhere([](const ProductInfo &p) {
        return p.offers(DescriptionFile::Mib) && !snmpWriteObjects(p);
    });
    // Calling first() on an empty list is not allowed, so the test stops here if no such type
    // exists.
    ASSERT_FALSE(withoutWrites.isEmpty());
    useType(withoutWrites.first());
    // The file still holds the write row "text", so the empty list comes from the type and not
    // from the file.
    EXPECT_TRUE(objectLists().write.isEmpty());
}

} // namespace
