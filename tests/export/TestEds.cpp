/*
 * Exports EDS files from PDO and SDO tables that the tests write as XML into a temporary folder,
 * then reads the result back with a separate reader. The tables have to be in place before
 * exported() or refused() is called, and both of these use the same output path. exported() also
 * runs the general consistency check, which leaves the tests to look at particular values, while
 * refused() checks that a failed export leaves the earlier file alone. Maker settings are shared
 * state that one test changes, so they are reset after each test.
 */
#include "EdsReader.h"

#include "export/MakerSettings.h"
#include "export/UEds.h"

#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fixed moment keeps the output repeatable, which the comparison with the stored file needs. The
// afternoon hour also takes the export through the PM half of the clock.
const QDateTime created(QDate(2026, 12, 15), QTime(13, 7));

// A null value leaves its attribute out, whereas an empty but non-null one would write an empty
// attribute. {"0x181", "2"} gives a row with COB-ID="0x181" and Dimension="2". Values are inserted
// without escaping, so they must not hold quotes or markup characters.
QByteArray pdoRows(const QList<std::pair<QByteArray, QByteArray>> &rows)
{
    QByteArray out;
    for (const auto &[cobId, dimension] : rows) {
        out += "<row";
        if (!cobId.isNull())
            out += " COB-ID=\"" + cobId + "\"";
        if (!dimension.isNull())
            out += " Dimension=\"" + dimension + "\"";
        out += " TimeOut=\"0\" Mnemonic=\"\"/>";
    }
    return out;
}

// Both sections are written even when their rows are empty. A test that needs a section to be
// absent has to spell out its XML itself.
QByteArray pdoFile(const QByteArray &receive, const QByteArray &transmit)
{
    return "<EtherNetIP_to_SDO_CANopen><Receive_PDO>" + receive + "</Receive_PDO><Transmit_PDO>" +
           transmit + "</Transmit_PDO></EtherNetIP_to_SDO_CANopen>\r\n";
}

// The numbers are passed as text so that a test can choose the notation, such as 8192, 0x2000 or
// $01, or give something that is no number at all.
QByteArray sdoRow(const QByteArray &index, const QByteArray &sub, const QByteArray &size)
{
    return "<row Index=\"" + index + "\" SubIndex=\"" + sub + "\" NByte=\"" + size +
           "\" Address_B1=\"0\"/>";
}

QByteArray sdoFile(const QByteArray &read, const QByteArray &write)
{
    return "<EtherNetIP_to_SDO_CANopen><SDO_Read>" + read + "</SDO_Read><SDO_Write>" + write +
           "</SDO_Write></EtherNetIP_to_SDO_CANopen>\r\n";
}

class EdsTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The refusal tests compare message texts, so the default texts have to be loaded first.
        Load_Default_Texts();
        m_out = m_dir.filePath("out/gateway.eds");
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("out"));
    }
    // setMakerSettings() changes settings that outlive the fixture; without the reset a changed
    // maker name would reach the tests that run afterwards.
    void TearDown() override { resetMakerSettings(); }

    // Puts the two tables where the export looks for them. A null argument means that the file
    // does not exist, which differs from an empty file. An ASSERT that fails in here leaves this
    // helper but not the calling test.
    void writeTables(const QByteArray &pdo, const QByteArray &sdo)
    {
        const QString pdoPath = m_dir.filePath("PDO_CANopen.xml");
        const QString sdoPath = m_dir.filePath("SDO_Server_CANopen.xml");
        // Both files are removed first, so a test that calls this repeatedly does not keep a table
        // from an earlier case.
        QFile::remove(pdoPath);
        QFile::remove(sdoPath);
        if (!pdo.isNull())
            ASSERT_TRUE(writeAll(pdoPath, pdo));
        if (!sdo.isNull())
            ASSERT_TRUE(writeAll(sdoPath, sdo));
    }

    // The export into path of the configuration "Plant" in the test's folder, on the row of
    // type.
    bool writeEds(int type, const QString &path, QString *error)
    {
        const ProductInfo *product = productInfo(type);
        EXPECT_TRUE(product) << type;
        // The null check comes first because the product is dereferenced for the call; an unknown
        // type thus ends as a failed export instead of a crash.
        return product && Write_EDS_File(*product, configurationAt(product, "Plant", m_dir.path()),
                                         path, error, created);
    }

    // The file exported for type, read back; fails the test when the export fails.
    EdsFile exported(int type = 8)
    {
        QString error;
        // This check does not stop the helper. After a failed export the reader goes on with
        // whatever is at the path, so the first message is the one to look at.
        EXPECT_TRUE(writeEds(type, m_out, &error)) << error.toStdString();
        const EdsFile file = readEds(readAll(m_out));
        expectConsistentEds(file);
        return file;
    }

    // The message of an export that must fail; the file at the path stays as it was.
    QString refused(int type = 8)
    {
        // Old content is put in place before each attempt. Finding it unchanged afterwards shows
        // that a refused export neither truncates nor replaces the file.
        EXPECT_TRUE(writeAll(m_out, "old file"));
        QString error;
        EXPECT_FALSE(writeEds(type, m_out, &error));
        EXPECT_EQ(readAll(m_out), QByteArray("old file"));
        EXPECT_FALSE(error.isEmpty());
        return error;
    }

    QTemporaryDir m_dir;
    QString m_out;
};

TEST_F(EdsTest, SmallConfigurationLineForLine)
{
    const QString fixture = testDataDir("export") + "/eds_small/";
    writeTables(readAll(fixture + "PDO_CANopen.xml"), readAll(fixture + "SDO_Server_CANopen.xml"));
    QString error;
    ASSERT_TRUE(writeEds(8, m_out, &error)) << error.toStdString();
    const QByteArray bytes = readAll(m_out);
    const QList<QByteArray> lines = bytes.split('\n');
    const QList<QByteArray> expected = readAll(fixture + "expected_type8.eds").split('\n');
    // Stops at the first line that differs and gives its number, which is easier to read than a
    // difference between whole files. The loop covers only the length that both have in common;
    // the full comparison after it catches missing or extra lines.
    for (int i = 0; i < qMin(lines.size(), expected.size()); ++i)
        ASSERT_EQ(lines.at(i), expected.at(i)) << "line " << i + 1;
    EXPECT_EQ(bytes, readAll(fixture + "expected_type8.eds"));
    expectConsistentEds(readEds(bytes));
}

TEST_F(EdsTest, IdentityOfEachProductTypeAndMaker)
{
    writeTables({}, {});
    struct Case
    {
        int type;
        const char *fileName, *description, *productNumber, *orderCode;
    };
    // Types 8 and 24 share the file name and description, so the product number and order code are
    // what tells them apart.
    const Case cases[] = {
        {8, "PROFINET_CANopen.eds", "Converter PROFINET / CANopen", "108", "GW-PnCopen"},
        {24, "PROFINET_CANopen.eds", "Converter PROFINET / CANopen", "124", "GW-PnCopenB"},
        {33, "CANopen_SNMP_Agent.eds", "Converter CANopen / SNMP Agent", "133", "GW-CopenSnmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const EdsFile file = exported(c.type);
        // The name inside is the model's, whatever the file is called.
        EXPECT_EQ(file.value("FileInfo", "FileName"), c.fileName);
        EXPECT_EQ(file.value("FileInfo", "Description"), c.description);
        EXPECT_EQ(file.value("DeviceInfo", "ProductName"), c.description);
        EXPECT_EQ(file.value("DeviceInfo", "ProductNumber"), c.productNumber);
        EXPECT_EQ(file.value("DeviceInfo", "OrderCode"), c.orderCode);
        EXPECT_EQ(file.value("DeviceInfo", "VendorName"), "Korvan");
        EXPECT_EQ(file.value("DeviceInfo", "VendorNumber"), "0x00");
    }

    // Starts from a copy of the defaults, so just the three values set below differ. Type 33 is
    // then exported again to show that they reach the file.
    MakerSettings maker = defaultMakerSettings();
    maker.makerName = "Other Maker";
    maker.canopenVendorNumber = 0x1A2B3;
    maker.edsIdentities[33].productNumber = 7;
    setMakerSettings(maker);
    const EdsFile file = exported(33);
    EXPECT_EQ(file.value("FileInfo", "CreatedBy"), "Other Maker");
    EXPECT_EQ(file.value("FileInfo", "ModifiedBy"), "Other Maker");
    EXPECT_EQ(file.value("DeviceInfo", "VendorName"), "Other Maker");
    // The vendor number is written in hexadecimal with at least two digits: zero gave 0x00 above,
    // and longer values are not cut.
    EXPECT_EQ(file.value("DeviceInfo", "VendorNumber"), "0x1A2B3");
    // The product number is decimal and padded to three digits, so 7 becomes 007.
    EXPECT_EQ(file.value("DeviceInfo", "ProductNumber"), "007");
}

TEST_F(EdsTest, DateAndTimeOnATwelveHourClock)
{
    // Hour 0 and hour 12 are both written as 12 and differ only in AM or PM. Later hours lose 12,
    // as 13:07 becomes 01:07PM, and hours below ten keep a leading zero.
    const std::pair<QTime, const char *> times[] = {
        {QTime(12, 40), "12:40PM"}, {QTime(0, 15), "12:15AM"},  {QTime(23, 59), "11:59PM"},
        {QTime(0, 5), "12:05AM"},   {QTime(9, 30), "09:30AM"},  {QTime(12, 0), "12:00PM"},
        {QTime(13, 7), "01:07PM"},  {QTime(11, 59), "11:59AM"},
    };
    for (const auto &[time, text] : times)
        EXPECT_EQ(edsTime(time), text);
    // The month comes first, and month and day are padded to two digits.
    EXPECT_EQ(edsDate(QDate(2026, 12, 15)), "12-15-2026");
    EXPECT_EQ(edsDate(QDate(2027, 1, 5)), "01-05-2027");
}

TEST_F(EdsTest, PdoObjectsAndTheirEntries)
{
    // One receive PDO, no transmit PDO.
    writeTables(pdoFile(pdoRows({{"0x181", "2"}}), {}), {});
    EdsFile file = exported();
    EXPECT_EQ(file.value("DeviceInfo", "NrOfRXPDO"), "1");
    EXPECT_EQ(file.value("DeviceInfo", "NrOfTXPDO"), "0");
    // Eight optional objects exist without any PDO. One receive PDO adds its communication object
    // 0x1400, its mapping object 0x1600 and its data object 0x7000, so 8 + 3 = 11, and the new
    // ones take the numbers 9 to 11.
    EXPECT_EQ(file.value("OptionalObjects", "SupportedObjects"), "11");
    EXPECT_EQ(file.value("OptionalObjects", "9"), "0x1400");
    EXPECT_EQ(file.value("OptionalObjects", "10"), "0x1600");
    EXPECT_EQ(file.value("OptionalObjects", "11"), "0x7000");
    EXPECT_EQ(file.value("1400sub1", "DefaultValue"), "0x00000181");
    // SubNumber counts sub 0 as well: a dimension of 2 gives two entries plus sub 0, that is 3.
    EXPECT_EQ(file.value("1600", "SubNumber"), "3");
    // A mapping entry packs the object, its sub-index and the length in bits: 0x7000, 02 and 08
    // make 0x70000208.
    EXPECT_EQ(file.value("1600sub2", "DefaultValue"), "0x70000208");
    EXPECT_EQ(file.value("7000sub1", "ParameterName"), "b1");

    // Thirty PDOs each way, named as the gateway's tools know them; a row without a
    // dimension maps 8 bytes, one without a COB-ID has 0.
    QList<std::pair<QByteArray, QByteArray>> receive;
    QList<std::pair<QByteArray, QByteArray>> transmit;
    for (int i = 0; i < 30; ++i) {
        // The receive dimensions run from 1 to 8 and start again, while the transmit ones run from
        // 8 down to 1, so every size appears in both directions.
        receive.append({QByteArray::number(0x181 + i), QByteArray::number(i % 8 + 1)});
        transmit.append({QByteArray::number(0x201 + i), QByteArray::number(8 - i % 8)});
    }
    // By the formula this row would have 5 bytes, so the 8 entries checked below can only come
    // from the default.
    receive[4] = {QByteArray(), QByteArray()};
    // A COB-ID of -1 ends up as 0xFFFFFFFF, and a dimension that is no number counts as 8 bytes.
    // The formula would have given 3 here, so SubNumber 9 for object 0x706D proves the default.
    transmit[29] = {"-1", "x"};
    writeTables(pdoFile(pdoRows(receive), pdoRows(transmit)), {});
    file = exported();
    // The order is not alphabetical: "i" stands tenth, after "k", and "al" follows "ai". The
    // position decides which object gets the name, so the lists must not be sorted.
    const QStringList receiveNames = {"b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",
                                      "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "al",
                                      "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
    const QStringList transmitNames = {"l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",
                                       "ca", "cb", "cc", "cd", "ce", "cf", "cg", "ch", "ci", "cl",
                                       "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const QString rx = objectName(0x7000 + i);
        // Transmit data objects start at 0x7050, so the thirtieth is 0x7050 + 29 = 0x706D. The
        // receive ones end at 0x701D.
        const QString tx = objectName(0x7050 + i);
        EXPECT_EQ(file.value(rx, "ParameterName"), QString("RPDO%1").arg(i + 1));
        EXPECT_EQ(file.value(tx, "ParameterName"), QString("TPDO%1").arg(i + 1));
        EXPECT_EQ(file.value(rx + "sub1", "ParameterName"), receiveNames.at(i) + "1");
        EXPECT_EQ(file.value(tx + "sub1", "ParameterName"), transmitNames.at(i) + "1");
        EXPECT_EQ(file.value(objectName(0x1600 + i), "ParameterName"),
                  "Receive PDO Mapping Parameter");
        EXPECT_EQ(file.value(objectName(0x1A00 + i), "ParameterName"),
                  QString("Transmit PDO Mapping Parameter %1").arg(i + 1));
    }
    EXPECT_EQ(file.value("7007sub2", "ParameterName"), "j2");
    EXPECT_EQ(file.value("7009sub1", "ParameterName"), "i1");
    EXPECT_EQ(file.value("1404sub1", "DefaultValue"), "0x00000000");
    EXPECT_EQ(file.value("1604", "SubNumber"), "9");
    EXPECT_EQ(file.value("1604sub8", "DefaultValue"), "0x70040808");
    EXPECT_EQ(file.value("181Dsub1", "DefaultValue"), "0xFFFFFFFF");
    EXPECT_EQ(file.value("706D", "SubNumber"), "9");
    EXPECT_EQ(file.value("706Dsub0", "AccessType"), "rw");
    EXPECT_EQ(file.value("706Dsub8", "AccessType"), "rwr");
    // Thirty PDOs each way with three objects apiece make 180, and the eight basic objects bring
    // the list to 188.
    EXPECT_EQ(file.value("OptionalObjects", "SupportedObjects"), "188");
    EXPECT_EQ(file.value("OptionalObjects", "188"), "0x706D");
}

TEST_F(EdsTest, ManufacturerObjectsFromTheSdoServerTable)
{
    // Records in order of first appearance, the read section first; entries sorted;
    // a sub 0 is added where the smallest entry is not 0.
    writeTables({}, sdoFile(sdoRow("0x2100", "12", "1") + sdoRow("0x2000", "3", "2") +
                                sdoRow("0x2100", "3", "4"),
                            sdoRow("0x2200", "0", "3") + sdoRow("0x2000", "1", "1")));
    const EdsFile file = exported();
    EXPECT_EQ(file.value("ManufacturerObjects", "SupportedObjects"), "3");
    EXPECT_EQ(file.value("ManufacturerObjects", "1"), "0x2100");
    EXPECT_EQ(file.value("ManufacturerObjects", "2"), "0x2000");
    EXPECT_EQ(file.value("ManufacturerObjects", "3"), "0x2200");
    // Two rows name object 0x2100, with sub-indexes 12 and 3. Neither is 0, so a sub 0 is added,
    // which makes 3 entries, and it holds the largest sub-index, 12 or 0x0C.
    EXPECT_EQ(file.value("2100", "SubNumber"), "3");
    EXPECT_EQ(file.value("2100sub0", "ParameterName"), "Largest Sub-Index supported");
    EXPECT_EQ(file.value("2100sub0", "DefaultValue"), "0x0C");
    EXPECT_EQ(file.value("2100sub3", "DataType"), "0x0007");
    EXPECT_EQ(file.value("2100subC", "DataType"), "0x0005");
    // Object 0x2000 collects rows from both sections: sub 1 comes from the write section and is
    // rw, sub 3 comes from the read section and is ro.
    EXPECT_EQ(file.value("2000sub1", "AccessType"), "rw");
    EXPECT_EQ(file.value("2000sub3", "AccessType"), "ro");
    // A size the editor does not offer counts as 4 bytes.
    EXPECT_EQ(file.value("2200", "SubNumber"), "1");
    EXPECT_EQ(file.value("2200sub0", "DataType"), "0x0007");
    // The only row of 0x2200 is itself sub 0, so it keeps its variable and no counting entry is
    // put in its place.
    EXPECT_EQ(file.value("2200sub0", "ParameterName"), "Application Variable");
    QStringList order;
    for (const EdsSection &s : file.sections) {
        if (s.name.startsWith("21"))
            order.append(s.name);
    }
    // The rows came as 12, then 3. In the file they are sorted by number, and the section names
    // give the sub-index in hexadecimal.
    EXPECT_EQ(order, QStringList({"2100", "2100sub0", "2100sub3", "2100subC"}));
}

// A gateway without a CANopen side has no identity to describe; another's would be wrong.
TEST_F(EdsTest, TypeWithoutAnIdentityIsRefusedByName)
{
    writeTables({}, {});
    EXPECT_EQ(refused(7), "The gateway CFG-PnNmea (product type 7) has no EDS file.");
}

TEST_F(EdsTest, MissingTablesDescribeAGatewayWithoutThem)
{
    writeTables({}, {});
    const EdsFile file = exported();
    EXPECT_EQ(file.value("DeviceInfo", "NrOfRXPDO"), "0");
    EXPECT_EQ(file.value("DeviceInfo", "NrOfTXPDO"), "0");
    EXPECT_EQ(file.value("OptionalObjects", "SupportedObjects"), "8");
    EXPECT_EQ(file.value("ManufacturerObjects", "SupportedObjects"), "0");
    // The last object section, then the empty line that ends the file.
    EXPECT_TRUE(readAll(m_out).endsWith("[1280sub3]\r\nParameterName=Node ID of the SDO Server\r\n"
                                        "ObjectType=0x07\r\nDataType=0x0005\r\nAccessType=rw\r\n"
                                        "PDOMapping=0\r\n\r\n\r\n"));
}

TEST_F(EdsTest, TablesTheFileCannotDescribeAreRefused)
{
    // One row more than the limit of 30. The rows are valid otherwise, so the count is the reason
    // for the refusal.
    QByteArray rows31;
    for (int i = 0; i < 31; ++i)
        rows31 += "<row COB-ID=\"1\" Dimension=\"1\"/>";
    struct Case
    {
        const char *name;
        QByteArray pdo;
        QByteArray sdo;
        QStringList words; // the message holds each of them
    };
    // An empty entry for a table is a null array, so that file does not exist and the message must
    // come from the other one. Duplicates are found by value, not by spelling: "8192" with "$01"
    // is the same entry as "0x2000" with "1", and "255" equals "0xFF". Row numbers start at 1
    // within each section. The objects 0x7000 and 0x706D are refused although these cases have no
    // PDO table.
    const Case cases[] = {
        {"PDO table not well-formed",
         "<EtherNetIP_to_SDO_CANopen><Receive_PDO>",
         {},
         {"PDO_CANopen.xml"}},
        {"no transmit section",
         "<EtherNetIP_to_SDO_CANopen><Receive_PDO/></EtherNetIP_to_SDO_CANopen>",
         {},
         {"PDO_CANopen.xml", "\"Transmit_PDO\""}},
        {"31 receive PDOs", pdoFile(rows31, {}), {}, {"PDO_CANopen.xml", "31 receive PDOs", "30"}},
        {"31 transmit PDOs", pdoFile({}, rows31), {}, {"31 transmit PDOs"}},
        {"receive PDO of 9 bytes",
         pdoFile(pdoRows({{"1", "1"}, {"2", "9"}}), {}),
         {},
         {"PDO_CANopen.xml", "Error row 2!! [Receive PDO] Dimension must be between 1 and 8"}},
        {"transmit PDO of 0 bytes",
         pdoFile({}, pdoRows({{"1", "0"}})),
         {},
         {"Error row 1!! [Transmit PDO] Dimension must be between 1 and 8"}},
        {"no write section",
         {},
         "<EtherNetIP_to_SDO_CANopen><SDO_Read/></EtherNetIP_to_SDO_CANopen>",
         {"SDO_Server_CANopen.xml", "\"SDO_Write\""}},
        {"SDO row without its size",
         {},
         sdoFile("<row Index=\"0x2000\" SubIndex=\"0\"/>", {}),
         {"SDO_Server_CANopen.xml", "row 1 of SDO_Read", "NByte is missing"}},
        {"SDO index no number",
         {},
         sdoFile({}, sdoRow("0x2000", "0", "1") + sdoRow("x2000g", "0", "1")),
         {"row 2 of SDO_Write", "Index holds 'x2000g'"}},
        {"the same entry read and written",
         {},
         sdoFile(sdoRow("0x2000", "1", "2"),
                 sdoRow("0x3000", "0", "1") + sdoRow("8192", "$01", "4")),
         {"SDO_Server_CANopen.xml", "row 2 of \"SDO in Write\"", "row 1 of \"SDO in Read\"",
          "index 0x2000, sub-index 0x01"}},
        {"the same entry read twice",
         {},
         sdoFile(sdoRow("0x2FFF", "255", "1") + sdoRow("0x2FFF", "0xFF", "1"), {}),
         {"row 2 of \"SDO in Read\"", "row 1 of \"SDO in Read\""}},
        {"an object of a receive PDO",
         {},
         sdoFile(sdoRow("0x7000", "0", "1"), {}),
         {"Error row 1!! [SDO in Read] Index must be different from 0x7000 to 0x701D"}},
        {"an object of a transmit PDO",
         {},
         sdoFile({}, sdoRow("0x706D", "0", "1")),
         {"Error row 1"}},
        {"a communication object",
         {},
         sdoFile({}, sdoRow("0x1000", "0", "1")),
         {"Error row 1!! [SDO in Write] Index must be between 0x2000 and 0x7FFF"}},
        {"sub-index 256",
         {},
         sdoFile(sdoRow("0x2000", "256", "1"), {}),
         {"Error row 1!! [SDO in Read] SubIndex must be between 0x00 and 0xFF"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeTables(c.pdo, c.sdo);
        const QString error = refused();
        for (const QString &word : c.words)
            EXPECT_TRUE(error.contains(word))
                << error.toStdString() << "\n  lacks: " << word.toStdString();
    }

    // A file that cannot be written: a folder stands where it would go.
    writeTables({}, {});
    // Opening a folder for writing fails whatever rights the user has. The tables are absent,
    // which is acceptable, so the output path is the cause of the failure.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("out/folder.eds"));
    QString error;
    EXPECT_FALSE(writeEds(8, m_dir.filePath("out/folder.eds"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(EdsTest, LargestConfigurationReadsBackConsistently)
{
    QList<std::pair<QByteArray, QByteArray>> pdos;
    for (int i = 0; i < 30; ++i)
        pdos.append({QByteArray::number(0x180 + i), "8"});
    QByteArray read;
    QByteArray write;
    // The read rows fill 0x2000 and 0x2001 with 200 entries each and 0x2002 with 100, with
    // sub-indexes counting down from 255. The write rows give 0x7FFF all 256 sub-indexes and
    // 0x7FFE the remaining 244. Sizes of the read rows alternate between 1, 2 and 4.
    for (int i = 0; i < 500; ++i) {
        // Objects of up to 256 entries, the entries out of order.
        read += sdoRow(QByteArray::number(0x2000 + i / 200), QByteArray::number(255 - i % 200),
                       QByteArray::number(1 << (i % 3)));
        write += sdoRow(QByteArray::number(0x7FFF - i / 256), QByteArray::number(i % 256), "4");
    }
    writeTables(pdoFile(pdoRows(pdos), pdoRows(pdos)), sdoFile(read, write));
    const QList<int> withEds =
        productTypesWhere([](const ProductInfo &p) { return p.offers(DescriptionFile::Eds); });
    // With an empty list the loop below would run no checks and the test would pass.
    ASSERT_FALSE(withEds.isEmpty());
    for (const int type : withEds) {
        SCOPED_TRACE(type);
        const EdsFile file = exported(type);
        EXPECT_EQ(file.value("DeviceInfo", "NrOfRXPDO"), "30");
        // Three objects come from the read rows and two from the write rows.
        EXPECT_EQ(file.value("ManufacturerObjects", "SupportedObjects"), "5");
        // All 256 possible sub-indexes are used, including 0, so none is added. Object 0x2000 goes
        // from 56 to 255 and does get a sub 0, which holds 0xFF.
        EXPECT_EQ(file.value("7FFF", "SubNumber"), "256");
        EXPECT_EQ(file.value("2000sub0", "DefaultValue"), "0xFF");
    }
}

// Find_SDO_Index gives the position in the list, or -1 for an index that is not there.
// Sort_Sub_Indexs sorts the entries in place, here from 3, 1, 1 to 1, 1, 3, and the quantities 2
// and 4 tell the two equal ones apart.
TEST(EdsLists, FindAndSortSubIndexes)
{
    QList<SDO_Index> objects = {{0x2000, {{3, 1, true}, {1, 2, true}, {1, 4, false}}},
                                {0x2100, {{0, 1, true}}}};
    EXPECT_EQ(Find_SDO_Index(objects, 0x2100), 1);
    EXPECT_EQ(Find_SDO_Index(objects, 0x2200), -1);
    Sort_Sub_Indexs(objects);
    // Equal sub-indexes keep their order.
    EXPECT_EQ(objects[0].Sub_Indexs[0].Quantity, 2);
    EXPECT_EQ(objects[0].Sub_Indexs[1].Quantity, 4);
    EXPECT_EQ(objects[0].Sub_Indexs[2].Sub, 3);
}

} // namespace
