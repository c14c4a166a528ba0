/*
 * Checks how the byte counts and the station name of a GSDML document are derived from a
 * configuration's files, and how the document is written. A test puts "ParGen.xml" or frame tables
 * into a temporary folder, selects a product row with useType, then reads the values or writes the
 * document. Three tables give the expected values per type for a full settings file, for none and
 * for one without elements. The other tests cover the reading rules, the error messages and what
 * is left on disk after a failure. useType has to come before read and writeGsdml, which
 * dereference the product it selects.
 */
#include "export/MakerSettings.h"
#include "export/UProfinetXML.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "compiler/ParameterBlocks.h"
#include "compiler/USaveBincc.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

class ProfinetXmlTest : public GlobalsTest
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The configuration "Plant" in the test's folder, on the row of type.
    void useType(int type)
    {
        m_product = productInfo(type);
        // An unknown type fails here with its number. The assertion leaves only this method; the
        // calling test itself goes on.
        ASSERT_TRUE(m_product) << type;
        m_configuration = configurationAt(m_product, QStringLiteral("Plant"), m_dir.path());
    }

    bool writeGsdml(const QString &path, QString *error)
    {
        return Write_GSDML(*m_product, m_configuration, path, error);
    }

    // A "ParGen.xml" as the settings dialog writes it, with the given elements.
    void writeParGen(const QList<std::pair<const char *, QString>> &elements)
    {
        // An empty list still writes the root element, which gives a file that exists but lacks
        // its elements. That is a different case from no file at all. Values go in unescaped, so
        // they must not contain markup characters.
        QByteArray bytes = "<Par_Gen>";
        for (const auto &[name, value] : elements)
            bytes += "<" + QByteArray(name) + ">" + value.toUtf8() + "</" + QByteArray(name) + ">";
        bytes += "</Par_Gen>\r\n<!--SW_VERSION = 1.004-->\r\n";
        // The path comes from the folder and not from the configuration, so this also works before
        // useType.
        ASSERT_TRUE(writeAll(m_dir.filePath("ParGen.xml"), bytes));
    }

    void writeTable(const char *fileName, const QByteArray &rows)
    {
        ASSERT_TRUE(writeAll(m_dir.filePath(fileName),
                             "<Receive_NMEA_2000>" + rows + "</Receive_NMEA_2000>\r\n"));
    }

    // Returns the values even when the read was expected to fail; the message is then found in
    // m_error. The default also checks that the read succeeded, so callers need no check of their
    // own.
    GsdmlValues read(bool expectOk = true)
    {
        // A new object for each read, so no value of an earlier one can hide a field that was not
        // set.
        GsdmlValues values;
        QString error;
        EXPECT_EQ(Read_GSDML_Sizes(*m_product, m_configuration, &values, &error), expectOk)
            << error.toStdString();
        m_error = error;
        return values;
    }

    QTemporaryDir m_dir;
    // Null until useType has run. It points at a product row that the fixture does not own.
    const ProductInfo *m_product = nullptr;
    Configuration m_configuration;
    QString m_error;
};

// The lengths are those of the document, which for many types cross over to the settings: type 0
// takes its input from PROFINET_NB_OUT and its output from PROFINET_NB_IN, while type 1 takes them
// straight.
struct Expected
{
    int type;
    qint32 in;
    qint32 out;
    // Empty for the types whose document takes no station name, even if the settings file holds
    // one.
    const char *station;
};

// Every reader of a "ParGen.xml" that holds each byte count with a value of its own:
// which element goes where shows in the numbers.
const Expected fromElements[] = {
    {0, 102, 101, "plc-1"},  {27, 102, 101, "plc-1"}, {1, 101, 102, ""},
    {2, 104, 103, ""},       {3, 106, 105, ""},       {4, 108, 107, "plc-1"},
    {25, 108, 107, "plc-1"}, {5, 110, 109, "plc-1"},  {26, 110, 109, "plc-1"},
    {8, 102, 101, "plc-1"},  {24, 102, 101, "plc-1"}, {9, 101, 102, "plc-1"},
    {10, 4, 102, "plc-1"},   {11, 112, 111, "plc-1"}, {12, 114, 113, "plc-1"},
    {13, 102, 101, ""},      {20, 101, 102, "plc-1"}, {22, 102, 1, ""},
    {29, 102, 1, ""},        {31, 102, 101, "plc-1"},
};

TEST_F(ProfinetXmlTest, EachTypeReadsItsOwnElements)
{
    // The counts run from 101 to 114 without a repeat, so a wrong element shows as a wrong number:
    // type 2 must give 104 and 103, the two DNETS counts. The input of 4 for type 10 and the
    // output of 1 for types 22 and 29 come from no element.
    writeParGen({{"PROFINET_NB_IN", "101"},
                 {"PROFINET_NB_OUT", "102"},
                 {"DNETS_NB_IN", "103"},
                 {"DNETS_NB_OUT", "104"},
                 {"PROFIBUS_SLAVE_NB_IN", "105"},
                 {"PROFIBUS_SLAVE_NB_OUT", "106"},
                 {"MODBUS_MASTER_NB_IN", "107"},
                 {"MODBUS_MASTER_NB_OUT", "108"},
                 {"MODBUS_SLAVE_NB_IN", "109"},
                 {"MODBUS_SLAVE_NB_OUT", "110"},
                 {"MODBUS_TCP_MASTER_NB_IN", "111"},
                 {"MODBUS_TCP_MASTER_NB_OUT", "112"},
                 {"MODBUS_TCP_Slave_NB_IN", "113"},
                 {"MODBUS_TCP_Slave_NB_OUT", "114"},
                 {"DMX_TYPE", "0"},
                 {"PROFINET_NAME_STA", "plc-1"}});
    // One file serves all the rows, since reading does not change it.
    for (const Expected &e : fromElements) {
        SCOPED_TRACE(e.type);
        useType(e.type);
        const GsdmlValues v = read();
        EXPECT_EQ(v.GSDML_Input_Length, e.in);
        EXPECT_EQ(v.GSDML_Output_Length, e.out);
        EXPECT_EQ(v.GSDML_Station_Name, e.station);
    }
}

// Type 10 is the row that differs from withoutElements: its output is 1 without the file, but 1439
// when the file exists and lacks the element. Types 6, 14, 7 and 28 give 1 and 1 because there are
// no frame tables to add up.
const Expected withoutParGen[] = {
    {0, 1438, 1438, "SERIAL"},
    {27, 1438, 1438, "SERIAL"},
    {1, 1438, 1438, ""},
    {2, 455, 455, ""},
    {3, 0, 0, ""},
    {4, 512, 512, "SERIAL"},
    {25, 512, 512, "SERIAL"},
    {5, 512, 512, "gw-pnmods"},
    {26, 512, 512, "gw-pnmods"},
    {8, 1440, 1440, "SERIAL"},
    {24, 1440, 1440, "SERIAL"},
    {9, 500, 500, "SERIAL"},
    {10, 4, 1, "devicefl"},
    {11, 512, 512, "SERIAL"},
    {12, 512, 512, "SERIAL"},
    {13, 496, 496, ""},
    {20, 1024, 1024, "SERIAL"},
    {22, 1, 512, ""},
    {29, 1, 512, ""},
    {31, 512, 512, "SERIAL"},
    {6, 1, 1, "SERIAL"},
    {14, 1, 1, "SERIAL"},
    {7, 1, 1, "SERIAL"},
    {28, 1, 1, "SERIAL"},
};

// The folder stays empty, so this also shows that absent files are no error for the types listed.
TEST_F(ProfinetXmlTest, WithoutParGenEachTypeTakesItsDefaults)
{
    for (const Expected &e : withoutParGen) {
        SCOPED_TRACE(e.type);
        useType(e.type);
        const GsdmlValues v = read();
        EXPECT_EQ(v.GSDML_Input_Length, e.in);
        EXPECT_EQ(v.GSDML_Output_Length, e.out);
        EXPECT_EQ(v.GSDML_Station_Name, e.station);
    }
}

// A "ParGen.xml" that lacks every element: each value takes the default of its
// element, which for most types equals the value without the file, not for all.
const Expected withoutElements[] = {
    {0, 1438, 1438, "SERIAL"},
    {27, 1438, 1438, "SERIAL"},
    {1, 1438, 1438, ""},
    {2, 455, 455, ""},
    {3, 0, 0, ""},
    {4, 512, 512, "SERIAL"},
    {25, 512, 512, "SERIAL"},
    {5, 512, 512, "gw-pnmods"},
    {26, 512, 512, "gw-pnmods"},
    {8, 1440, 1440, "SERIAL"},
    {24, 1440, 1440, "SERIAL"},
    {9, 500, 500, "SERIAL"},
    {10, 4, 1439, "devicefl"},
    {11, 512, 512, "SERIAL"},
    {12, 512, 512, "SERIAL"},
    {13, 496, 496, ""},
    {20, 1024, 1024, "SERIAL"},
    {22, 1, 512, ""},
    {29, 1, 512, ""},
    {31, 512, 512, "SERIAL"},
    {6, 1, 1, "SERIAL"},
    {14, 1, 1, "SERIAL"},
    {7, 1, 1, "SERIAL"},
    {28, 1, 1, "SERIAL"},
};

TEST_F(ProfinetXmlTest, MissingElementsTakeTheirDefaults)
{
    // Writes only the root element, so the file is found but each lookup in it fails.
    writeParGen({});
    for (const Expected &e : withoutElements) {
        SCOPED_TRACE(e.type);
        useType(e.type);
        const GsdmlValues v = read();
        EXPECT_EQ(v.GSDML_Input_Length, e.in);
        EXPECT_EQ(v.GSDML_Output_Length, e.out);
        EXPECT_EQ(v.GSDML_Station_Name, e.station);
    }
}

// A settings file with a few elements and the values it must lead to. Elements not listed are
// missing from the file and so take their defaults.
struct ParGenCase
{
    // Printed when a check of the row fails.
    const char *what;
    int type;
    QList<std::pair<const char *, QString>> elements;
    qint32 in;
    qint32 out;
    const char *station;
};

// Counts may be decimal or hexadecimal, with "$" or "0x" in front: "$10" is 16 and "0x20" is 32.
// Text that is no number counts as missing, while a negative number is kept. An output of 0 is
// raised to 1 for type 10, but a count of 0 stays 0 for type 3. For types 22 and 29 DMX_TYPE picks
// the direction that carries data: exactly "0" gives the input the value of PROFINET_NB_OUT,
// anything else gives the output that of PROFINET_NB_IN, and the other side is 1.
const ParGenCase parGenCases[] = {
    {"missing elements take the default", 8, {}, 1440, 1440, "SERIAL"},
    {"no number takes the default",
     2,
     {{"DNETS_NB_OUT", "abc"}, {"DNETS_NB_IN", ""}},
     455,
     455,
     ""},
    {"hexadecimal and negative counts",
     0,
     {{"PROFINET_NB_OUT", "$10"}, {"PROFINET_NB_IN", "-5"}},
     16,
     -5,
     "SERIAL"},
    {"0x counts",
     31,
     {{"PROFINET_NB_OUT", "0x20"}, {"PROFINET_NB_IN", "2000"}},
     32,
     2000,
     "SERIAL"},
    {"a count of 0 stays 0",
     3,
     {{"PROFIBUS_SLAVE_NB_IN", "0"}, {"PROFIBUS_SLAVE_NB_OUT", "7"}},
     7,
     0,
     ""},
    {"M-Bus output 0 becomes 1", 10, {{"PROFINET_NB_OUT", "0"}}, 4, 1, "devicefl"},
    {"M-Bus output missing takes 1439", 10, {}, 4, 1439, "devicefl"},
    {"M-Bus blank station", 10, {{"PROFINET_NAME_STA", "  "}}, 4, 1439, "devicefl"},
    {"Modbus slave keeps a station of blanks", 5, {{"PROFINET_NAME_STA", "  "}}, 512, 512, "  "},
    {"Modbus slave empty station", 5, {{"PROFINET_NAME_STA", ""}}, 512, 512, "gw-pnmods"},
    {"Modbus master blank station", 4, {{"PROFINET_NAME_STA", "  "}}, 512, 512, "SERIAL"},
    {"station untrimmed", 9, {{"PROFINET_NAME_STA", " plc "}}, 500, 500, " plc "},
    {"DMX in", 22, {{"DMX_TYPE", "0"}, {"PROFINET_NB_OUT", "100"}}, 100, 1, ""},
    {"DMX out", 22, {{"DMX_TYPE", "1"}, {"PROFINET_NB_IN", "200"}}, 1, 200, ""},
    {"DMX direction missing counts as out", 29, {{"PROFINET_NB_OUT", "100"}}, 1, 512, ""},
    {"DMX direction must be exactly 0",
     29,
     {{"DMX_TYPE", " 0"}, {"PROFINET_NB_IN", "9"}},
     1,
     9,
     ""},
};

// The station names follow three rules. Type 5 replaces only an empty name, so two blanks survive;
// types 4 and 10 replace a name of blanks too; type 9 keeps the blanks around a name, as " plc "
// shows.
TEST_F(ProfinetXmlTest, ParGenReadingRules)
{
    for (const ParGenCase &c : parGenCases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, so no element of the row before is left in the file.
        writeParGen(c.elements);
        useType(c.type);
        const GsdmlValues v = read();
        EXPECT_EQ(v.GSDML_Input_Length, c.in);
        EXPECT_EQ(v.GSDML_Output_Length, c.out);
        EXPECT_EQ(v.GSDML_Station_Name, c.station);
    }
}

TEST_F(ProfinetXmlTest, StationNameOfAnEarlierExportDoesNotLinger)
{
    writeParGen({});
    useType(9);
    GsdmlValues values;
    // A value set beforehand must be overwritten by the default. The read helper cannot show this,
    // since it starts from an empty object.
    values.GSDML_Station_Name = "earlier-station";
    QString error;
    ASSERT_TRUE(Read_GSDML_Sizes(*m_product, m_configuration, &values, &error));
    EXPECT_EQ(values.GSDML_Station_Name, "SERIAL");
}

// Every gateway's document reads "ParGen.xml", for its byte counts or its station name.
TEST_F(ProfinetXmlTest, BrokenParGenStopsTheExport)
{
    // The inner element is never closed, so the file is not well-formed XML. The frame tables are
    // absent and cause no error, so the settings file is the one to be named, also for the types
    // that read their tables first.
    ASSERT_TRUE(writeAll(m_dir.filePath("ParGen.xml"), "<Par_Gen><PROFINET_NB_IN>1</Par_Gen>"));
    for (const int type : productTypesWhere(
             [](const ProductInfo &product) { return product.offers(DescriptionFile::Gsdml); })) {
        SCOPED_TRACE(type);
        useType(type);
        read(false);
        EXPECT_TRUE(m_error.contains("ParGen.xml")) << m_error.toStdString();
    }
}

// With the settings file and a frame table both broken, the message names the file
// that is read first: the settings for NMEA 2000, the frame table for J1939.
TEST_F(ProfinetXmlTest, BrokenFilesAreReportedInReadingOrder)
{
    struct Case
    {
        int type;
        const char *table;
        // The file that the message must name, which is the first of the two broken ones to be
        // read.
        const char *named;
    };
    for (const Case &c : {Case{7, "NMEA_Rec_Frames.xml", "ParGen.xml"},
                          Case{28, "NMEA_Send_Frames.xml", "ParGen.xml"},
                          Case{6, "J1939_Rec_Frames.xml", "J1939_Rec_Frames.xml"},
                          Case{14, "J1939_Send_Frames.xml", "J1939_Send_Frames.xml"}}) {
        SCOPED_TRACE(c.type);
        // Clears the round before: a broken J1939_Rec_Frames.xml left by type 6 could otherwise be
        // named for type 14. The call removes the folder too, so it has to be created again.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        ASSERT_TRUE(writeAll(m_dir.filePath("ParGen.xml"), "<Par_Gen><PROFINET_NAME_STA>"));
        ASSERT_TRUE(writeAll(m_dir.filePath(c.table), "<Receive><row>"));
        useType(c.type);
        read(false);
        EXPECT_TRUE(m_error.contains(c.named)) << m_error.toStdString();
    }
}

// A single frame counts 8 and a transport row counts its TP_NByte, so the receive table gives 8 +
// 20 = 28. In the send table an empty TP_NByte counts 8, which gives 8 + 12 = 20.
TEST_F(ProfinetXmlTest, J1939FrameSums)
{
    useType(6);
    ASSERT_TRUE(
        writeAll(m_dir.filePath("J1939_Rec_Frames.xml"),
                 R"(<Receive_J1939>)"
                 R"(<row DP="0" PGN="65262" SA="0" TP="N" TP_Start="" TP_NByte="" Delete="N"/>)"
                 R"(<row DP="0" PGN="65263" SA="0" TP="Y" TP_Start="0" TP_NByte="20" Delete="N"/>)"
                 R"(</Receive_J1939>)"));
    ASSERT_TRUE(writeAll(m_dir.filePath("J1939_Send_Frames.xml"),
                         R"(<Receive_J1939>)"
                         R"(<row Priority="6" DP="0" PGN="65280" SA="0" TP_NByte=""/>)"
                         R"(<row Priority="6" DP="0" PGN="65281" SA="0" TP_NByte="12"/>)"
                         R"(</Receive_J1939>)"));
    writeParGen({{"PROFINET_NAME_STA", "j1939-gw"}});
    GsdmlValues v = read();
    EXPECT_EQ(v.GSDML_Input_Length, 28);
    EXPECT_EQ(v.GSDML_Output_Length, 20);
    EXPECT_EQ(v.GSDML_Station_Name, "j1939-gw");

    // Tables without rows still describe one byte each way.
    ASSERT_TRUE(writeAll(m_dir.filePath("J1939_Rec_Frames.xml"), "<Receive_J1939/>"));
    ASSERT_TRUE(writeAll(m_dir.filePath("J1939_Send_Frames.xml"), "<Receive_J1939/>"));
    // Type 14 reads the same two J1939 tables, so the switch also covers the second J1939 row.
    useType(14);
    v = read();
    EXPECT_EQ(v.GSDML_Input_Length, 1);
    EXPECT_EQ(v.GSDML_Output_Length, 1);
}

// A frame table that cannot be counted, and the text that tells the user where to look.
struct FrameErrorCase
{
    const char *what;
    int type;
    // The name decides which table is replaced; the other one stays absent, which is no error.
    const char *fileName;
    QByteArray table;
    const char *named; // what the message must name
};

// The message has to lead to the fault: by file and row, by the unreadable text in quotes, or by
// the missing attribute. Rows are counted from 1. The first case puts a valid row in front, so
// that "row 2" can only mean the second.
const FrameErrorCase frameErrorCases[] = {
    {"NMEA 2000 send row without its count", 7, "NMEA_Send_Frames.xml",
     R"(<Receive_NMEA_2000><row Priority="2" PGN="1" SA="0" FP="N" TP_NByte="8"/>)"
     R"(<row Priority="2" PGN="2" SA="0" FP="N" TP_NByte=""/></Receive_NMEA_2000>)",
     "NMEA_Send_Frames.xml, row 2"},
    {"NMEA 2000 fast packet without its count", 28, "NMEA_Rec_Frames.xml",
     R"(<Receive_NMEA_2000><row PGN="1" SA="0" TP="N" FP="Y" TP_Start="0" TP_NByte="many"/></Receive_NMEA_2000>)",
     "\"many\""},
    {"J1939 transport row without its count", 6, "J1939_Rec_Frames.xml",
     R"(<Receive_J1939><row DP="0" PGN="1" SA="0" TP="Y" TP_Start="0"/></Receive_J1939>)",
     "TP_NByte"},
    {"broken frame table", 7, "NMEA_Rec_Frames.xml", "<Receive_NMEA_2000><row>",
     "NMEA_Rec_Frames.xml"},
};

TEST_F(ProfinetXmlTest, UnreadableFrameCountsStopTheExportAndWriteNoFile)
{
    for (const FrameErrorCase &c : frameErrorCases) {
        SCOPED_TRACE(c.what);
        // Only the table of the current case may be in the folder, or an earlier broken one could
        // be reported instead.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        ASSERT_TRUE(writeAll(m_dir.filePath(c.fileName), c.table));
        useType(c.type);
        read(false);
        EXPECT_TRUE(m_error.contains(c.named)) << m_error.toStdString();

        const QString target = m_dir.filePath("out.xml");
        QString error;
        // The sizes are read before anything is written, so the target must not even exist as an
        // empty file.
        EXPECT_FALSE(writeGsdml(target, &error));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The same empty count in a J1939 send table adds 8.
    ASSERT_TRUE(writeAll(
        m_dir.filePath("J1939_Send_Frames.xml"),
        R"(<Receive_J1939><row Priority="2" DP="0" PGN="2" SA="0" TP_NByte=""/></Receive_J1939>)"));
    // The broken NMEA 2000 table of the last round is still in the folder, but type 6 does not
    // read it.
    useType(6);
    EXPECT_EQ(read().GSDML_Output_Length, 8);
}

// The NMEA 2000 gateway's PROFINET sizes as the compiler works them out for the same
// tables: single frames count 8 unless both start and count are given (and neither
// is -1), multi-packet rows count their number, only "Y" marks a multi-packet row, a
// comment is no row, and an empty table counts 1.
TEST_F(ProfinetXmlTest, NmeaLengthsEqualTheCompiledSizes)
{
    useType(7);
    // QFile::copy does not overwrite, which is no obstacle in a new folder. It returns false if
    // the source is missing, so the assertion also guards the test data.
    ASSERT_TRUE(QFile::copy(testDataDir("export") + "/nmea_rec_frames_compiler_rules.xml",
                            m_configuration.File_NMEA_Rec_Frames));
    ASSERT_TRUE(QFile::copy(testDataDir("export") + "/nmea_send_frames_compiler_rules.xml",
                            m_configuration.File_NMEA_Send_Frames));
    writeParGen({{"PROFINET_NAME_STA", "nmea-gw"}});
    const GsdmlValues v = read();
    // One term for each row that counts, 173 in all; the output below adds up to 140. The same two
    // numbers are searched for in the document.
    EXPECT_EQ(v.GSDML_Input_Length, 8 + 3 + 100 + 20 + 16 + 8 + 8 + 8 + 2);
    EXPECT_EQ(v.GSDML_Output_Length, 8 + 100 + 32 + 0);
    EXPECT_EQ(v.GSDML_Station_Name, "nmea-gw");

    // The document carries the same numbers.
    const QString target = m_dir.filePath("nmea.xml");
    QString error;
    ASSERT_TRUE(writeGsdml(target, &error)) << error.toStdString();
    const QByteArray bytes = readAll(target);
    EXPECT_TRUE(bytes.contains(R"(Length="173" TextId="IDT_Input_1")"));
    EXPECT_TRUE(bytes.contains(R"(Length="140" TextId="IDT_Output_1")"));

    // And the compiler writes the same sizes into the general parameter block.
    BankImages images;
    // Compiles from the very same configuration, so both sides start from the same tables.
    ASSERT_TRUE(Compile_Project(*m_product, m_configuration, &images, &error))
        << error.toStdString();
    // The piece taken must reach past both offsets used below, plus the four bytes of each value.
    const QByteArray block = images.image(ImageId::Bank_Image_0).bytes(2048);
    // The block holds the size as a 32-bit little-endian number; the conversion makes the check
    // independent of the machine's own byte order.
    EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + General::PROFINET_Input_Size.offset),
              v.GSDML_Input_Length);
    EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + General::PROFINET_Output_Size.offset),
              v.GSDML_Output_Length);
}

TEST_F(ProfinetXmlTest, ExistingFileIsReplacedWhole)
{
    useType(7);
    const QString target = m_dir.filePath("gsdml.xml");
    // Longer than a small document on purpose: if the new text were written over the start of the
    // old, a tail of "x" would stay behind and the comparison would fail.
    ASSERT_TRUE(writeAll(target, QByteArray(20000, 'x')));
    QString error;
    ASSERT_TRUE(writeGsdml(target, &error)) << error.toStdString();
    GsdmlValues v;
    ASSERT_TRUE(Read_GSDML_Sizes(*m_product, m_configuration, &v, &error));
    EXPECT_EQ(readAll(target), gsdmlDocument(*gsdmlProduct(productRow(7)), v));
}

TEST_F(ProfinetXmlTest, ExistingFileSurvivesAFailedWrite)
{
    useType(7);
    const QString target = m_dir.filePath("gsdml.xml");
    const QByteArray old = "<old/>\r\n";
    ASSERT_TRUE(writeAll(target, old));

    // A file-size limit makes the write fail part way, as a full disk would; it holds
    // for root too.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write call return an error that the export can handle.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = writeGsdml(target, &error);
    // Restored before any check, because the limit and the signal handler hold for the whole
    // process, including a log file that the test run may write.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
    EXPECT_EQ(readAll(target), old);
    // Only the old file may remain, so a partly written helper file next to it would be noticed.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"gsdml.xml"}));
}

TEST_F(ProfinetXmlTest, MissingFolderWritesNothing)
{
    useType(7);
    // The folder "gone" does not exist, and the export must report that rather than create it.
    const QString target = m_dir.filePath("gone/gsdml.xml");
    QString error;
    EXPECT_FALSE(writeGsdml(target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A type without a document is refused by name rather than reported as written.
TEST_F(ProfinetXmlTest, TypeWithoutADocumentIsRefusedByName)
{
    useType(16);
    const QString target = m_dir.filePath("gsdml.xml");
    QString error;
    EXPECT_FALSE(writeGsdml(target, &error));
    EXPECT_EQ(error, "The gateway CFG-ModSSnmp (product type 16) has no GSDML file.");
    EXPECT_FALSE(QFileInfo::exists(target));
    GsdmlValues values;
    // Cleared so that the second check cannot pass on the message of the first call. Reading the
    // sizes and writing the file must refuse with the same sentence.
    error.clear();
    EXPECT_FALSE(Read_GSDML_Sizes(*m_product, m_configuration, &values, &error));
    EXPECT_EQ(error, "The gateway CFG-ModSSnmp (product type 16) has no GSDML file.");
}

// Without its device ID a document would name the device "0x0000", which no engineering tool
// finds on the network.
TEST_F(ProfinetXmlTest, TypeWithoutADeviceIdIsRefusedByName)
{
    const QString target = m_dir.filePath("gsdml.xml");
    for (const int type : productTypesWhere(
             [](const ProductInfo &product) { return product.offers(DescriptionFile::Gsdml); })) {
        SCOPED_TRACE(type);
        useType(type);
        // Starts from the defaults and takes out just this type's ID, so nothing else can be the
        // reason for the refusal.
        MakerSettings maker = defaultMakerSettings();
        maker.profinetDeviceIds.remove(type);
        setMakerSettings(maker);
        QString error;
        EXPECT_FALSE(writeGsdml(target, &error));
        // The maker settings are global, so they are put back before the checks and before the
        // next round.
        resetMakerSettings();
        EXPECT_EQ(error, "The gateway " + productRow(type).gatewayName() + " has no PROFINET device ID.");
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

} // namespace
