/*
 * Checks the GSDML documents made from a product's row and a set of values, and the maker settings
 * whose numbers go into them. The type-7 document is compared with a stored file, and the line
 * lists of other layouts are then compared with the type-7 lines, so a change to type 7 moves the
 * expectations of many tests. Documents are looked at in three forms: as lines for exact text and
 * indent, as bytes for line ends and the byte order mark, and parsed for what a reader gets out of
 * them. The fixture installs maker settings before each of its tests and resets them afterwards,
 * because they are shared by the whole process.
 */
#include "export/GsdmlTemplates.h"
#include "export/MakerSettings.h"

#include "OwnValues.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests that expect the vendor ID 0x01AB or one of the device IDs set here must use this fixture.
// The plain TEST cases in this file do not depend on them.
class GsdmlTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starting from the defaults keeps the device IDs of the other types. In modelCases those
        // are 0x0100 plus the type, such as 22 giving 0x0116, while types 7, 0 and 27 show the
        // numbers set below.
        MakerSettings settings = defaultMakerSettings();
        settings.profinetVendorId = 0x01AB;
        settings.profinetDeviceIds[7] = 0x0C07;
        settings.profinetDeviceIds[0] = 0x0A00;
        settings.profinetDeviceIds[27] = 0x0A27;
        setMakerSettings(settings);
    }
    // Without the reset the IDs set above would stay in force for whichever test runs next.
    void TearDown() override { resetMakerSettings(); }
};

// The input length comes first. Nothing is checked or limited here, so tests can pass zero,
// negative and very large lengths on to the document.
GsdmlValues values(qint32 in, qint32 out, const QString &station)
{
    GsdmlValues v;
    v.GSDML_Input_Length = in;
    v.GSDML_Output_Length = out;
    v.GSDML_Station_Name = station;
    return v;
}

// These are the values the stored type-7 file was filled with; changing one means changing that
// file too.
const GsdmlValues plain = values(1439, 1439, "nmea-gateway-1");

// The document row of the product type a test picks.
const GsdmlProduct &gsdml(int type)
{
    // gsdmlProduct gives a null pointer for a type without a document, so the pointer goes through
    // subsystemRow, which is told the type and the table, before it is used as a reference.
    return subsystemRow(gsdmlProduct(productRow(type)), type, "the GSDML table");
}

// Indents are compared character by character and mix tabs with spaces, so the expected lines
// spell them out as runs of each.
QString tabs(int n)
{
    return QString(n, u'\t');
}

QString spaces(int n)
{
    return QString(n, u' ');
}

// One data item of a module as the engineering tool reads it back.
struct DataItem
{
    QString module;
    QString direction; // "Input" or "Output"
    // Kept as text, so that a comparison sees exactly what was written, "-7" included.
    QString length;
};

// What the tests need from one document. It is filled by parse, and error stays empty when the
// reader reached the end without complaint.
struct ParsedDocument
{
    QString error;
    QList<DataItem> items;
    QStringList moduleRefs; // ModuleItemTarget of the access point
    QString implementationType;
    QString dnsName;
};

// Reads the document once from front to back. The last ModuleItem and the last Input or Output
// seen are remembered, and each DataItem is filed under them. That works because start tags arrive
// in document order, outer elements before the ones inside them.
ParsedDocument parse(const QByteArray &bytes)
{
    ParsedDocument doc;
    QXmlStreamReader xml(bytes);
    QString module;
    QString direction;
    while (!xml.atEnd()) {
        // On malformed input readNext returns an invalid token and atEnd becomes true, so the loop
        // ends and the error is picked up below.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name is a view into the reader's own data and holds only until the next readNext,
        // which is why whatever is kept gets copied with toString.
        const QStringView name = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == u"DeviceAccessPointItem") {
            // An absent attribute reads as an empty text, the same as an attribute that is present
            // but empty. Tests that care about the difference must look at the line itself.
            doc.implementationType = a.value("ImplementationType").toString();
            doc.dnsName = a.value("DNS_CompatibleName").toString();
        } else if (name == u"ModuleItemRef") {
            doc.moduleRefs << a.value("ModuleItemTarget").toString();
        } else if (name == u"ModuleItem") {
            // Only the ID of the ModuleItem is taken. The virtual submodule inside it has an ID of
            // its own, which must not replace this one.
            module = a.value("ID").toString();
        } else if (name == u"Input" || name == u"Output") {
            direction = name.toString();
        } else if (name == u"DataItem") {
            doc.items.append({module, direction, a.value("Length").toString()});
        }
    }
    if (xml.hasError())
        doc.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return doc;
}

// Returns the length of the first matching data item. "none" cannot be mistaken for a written
// length, so a table can expect an item to be absent as easily as it expects a number.
QString lengthOf(const ParsedDocument &doc, const QString &module, const QString &direction)
{
    for (const DataItem &item : doc.items) {
        if (item.module == module && item.direction == direction)
            return item.length;
    }
    return QStringLiteral("none");
}

TEST_F(GsdmlTemplatesTest, Type7DocumentIsTheTemplateLineForLine)
{
    const QByteArray expected = readAll(testDataDir("export") + "/gsdml_type7_station_1439.xml");
    // An empty expectation would make the comparisons below meaningless, so the test stops here.
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray bytes = gsdmlDocument(gsdml(7), plain);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml"));
    EXPECT_TRUE(bytes.endsWith("</ISO15745Profile>\r\n"));
    // Both counts being 167 means that each line feed has a carriage return before it and that the
    // document has exactly 167 lines.
    EXPECT_EQ(bytes.count("\r\n"), 167);
    EXPECT_EQ(bytes.count('\n'), 167);

    // Line by line first, so that a failure names the line.
    const QList<QByteArray> want = expected.mid(3).split('\n');
    // mid(3) drops the three bytes of the byte order mark. Splitting at the line feed leaves the
    // carriage return on each piece, so a wrong line end shows up as a difference as well. The
    // text after the last line end gives one more, empty piece.
    const QList<QByteArray> got = bytes.mid(3).split('\n');
    // The loop below indexes both lists by the same number, so unequal sizes have to stop the test
    // first.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    // The whole comparison also covers the three leading bytes that the split left out.
    EXPECT_EQ(bytes, expected);
}

TEST_F(GsdmlTemplatesTest, EveryDocumentIsWholeWithCrLfLineEnds)
{
    // The types come from the document table itself, so a newly added document is tested without a
    // change here.
    for (int type : gsdmlProductTypes()) {
        SCOPED_TRACE(type);
        const QByteArray bytes = gsdmlDocument(gsdml(type), plain);
        // Whether a model's document has a byte order mark is what its maker publishes (below).
        EXPECT_TRUE(bytes.startsWith("<?xml") || bytes.startsWith("\xEF\xBB\xBF<?xml"));
        EXPECT_TRUE(bytes.endsWith("</ISO15745Profile>\r\n"));
        // No bare line feed anywhere, and no insert left unfilled.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        // The station name in these values has no brace, so one found here could only come from
        // the template.
        EXPECT_FALSE(bytes.contains('{'));
    }
}

TEST_F(GsdmlTemplatesTest, EveryDocumentIsWellFormedAndCarriesItsLengths)
{
    // Besides the plain values: a zero length, a negative one with an empty name, and an input
    // just past 1024 with a name full of characters that XML reserves.
    const GsdmlValues cases[] = {
        plain,
        values(0, 1, "SERIAL"),
        values(-7, 2000, ""),
        values(1025, 10, "plant&<\"line\">'1'"),
    };
    for (int type : gsdmlProductTypes()) {
        for (const GsdmlValues &v : cases) {
            SCOPED_TRACE(QStringLiteral("type %1, lengths %2/%3")
                             .arg(type)
                             .arg(v.GSDML_Input_Length)
                             .arg(v.GSDML_Output_Length)
                             .toStdString());
            const ParsedDocument doc = parse(gsdmlDocument(gsdml(type), v));
            // Lengths read from a broken document would say nothing, so the first parse error ends
            // the test.
            ASSERT_EQ(doc.error, "");
            const GsdmlTemplate layout = gsdml(type).layout;
            // This layout splits long data and leaves out a length of zero or less, so the pair 0
            // and 1 would give no input item at all.
            if (layout == GsdmlTemplate::ModbusTcpMaster)
                continue; // its own test below
            // The M-Bus document carries the lengths in each other's place.
            const bool swapped = layout == GsdmlTemplate::Mbus;
            // With an input of 1025 and an output of 10, the M-Bus document must show 10 under
            // Input and 1025 under Output, while the other layouts tested here show them the
            // straight way round.
            const qint32 in = swapped ? v.GSDML_Output_Length : v.GSDML_Input_Length;
            const qint32 out = swapped ? v.GSDML_Input_Length : v.GSDML_Output_Length;
            EXPECT_EQ(lengthOf(doc, "IDM_1", "Input"), QString::number(in));
            EXPECT_EQ(lengthOf(doc, "IDM_1", "Output"), QString::number(out));
            // One input and one output, even for 2000 bytes: these layouts never split their data.
            EXPECT_EQ(doc.items.size(), 2);
        }
    }
}

TEST_F(GsdmlTemplatesTest, StationNameReadsBackUnchanged)
{
    // The tab is the hard part. An XML reader turns a bare tab in an attribute value into a space,
    // so it comes back as a tab only if the document writes it as a character reference.
    const QString station = "plant&<\"line\">\t'1'";
    const ParsedDocument doc = parse(gsdmlDocument(gsdml(7), values(8, 8, station)));
    ASSERT_EQ(doc.error, "");
    EXPECT_EQ(doc.implementationType, station);
    EXPECT_EQ(doc.dnsName, station);

    const ParsedDocument empty = parse(gsdmlDocument(gsdml(7), values(8, 8, "")));
    EXPECT_EQ(empty.implementationType, "");
    // The parsed text would also be empty if the attributes had been left out, so the line itself,
    // number 26 at index 25, is checked for both of them.
    EXPECT_TRUE(gsdmlLines(gsdml(7), values(8, 8, ""))[25].contains(
        R"(ImplementationType="" DNS_CompatibleName="")"));
}

TEST_F(GsdmlTemplatesTest, SerialTemplatesNeverWriteTheStationName)
{
    for (int type : gsdmlProductTypes()) {
        SCOPED_TRACE(type);
        if (gsdml(type).stationInAccessPoint)
            continue;
        // The name is one that no template text would contain by chance, so searching all the
        // bytes shows whether it leaked into some other place than the access point.
        const QByteArray bytes = gsdmlDocument(gsdml(type), values(8, 8, "zq-station"));
        EXPECT_FALSE(bytes.contains("zq-station"));
        const ParsedDocument doc = parse(bytes);
        // The two attributes must still be there with their fixed text; not finding the station
        // name would not prove that.
        EXPECT_EQ(doc.implementationType, "SERIAL");
        EXPECT_EQ(doc.dnsName, "SERIAL");
    }
}

// Lines of the type-7 document that carry the values of the model.
const QSet<int> modelLines = {17,  22,  26,  31,  34,  54,  67,  124, 125,
                              138, 139, 140, 143, 144, 145, 146, 147, 148};

// Lines a layout changes beyond those, with their text in that layout (indent included).
QHash<int, QString> layoutLines(GsdmlTemplate layout)
{
    const QString dataItems = tabs(3) + spaces(2) + tabs(2) + spaces(5);
    // The keys are line numbers counted from 1, as in modelLines. A layout needs a case here only
    // if it changes a line that modelLines does not already list.
    switch (layout) {
    case GsdmlTemplate::PbusS:
        return {{39, tabs(5) + R"(<IOConfigData MaxInputLength="250" MaxOutputLength="250"/>)"}};
    case GsdmlTemplate::DnetM:
    case GsdmlTemplate::Eip:
        return {{113, tabs(2) + "<CategoryList>"}};
    case GsdmlTemplate::Eth:
        // The comparison is of text, not of XML, so even the order of the attributes counts: in
        // the last of these lines Value stands before TextId.
        return {
            {158,
             spaces(20) +
                 R"(<Text TextId="IDT_REF_reaction_to_cpu_stop" Value="Reaction to CPU STOP"/>)"},
            {159, spaces(20) +
                      R"(<Text TextId="IDT_NAME_M1_Base_Parameters" Value="Base Parameters"/>)"},
            {160,
             spaces(20) +
                 R"(<Text Value="Output substitute value" TextId="IDT_ASSIGN_do_set_substitude_values"/>)"}};
    // The numbers belong to an input of 1100 and an output of 1200, the values used by
    // OtherLayoutsDifferOnlyWhereTheirModelDoes. Those values and these lines must change
    // together.
    case GsdmlTemplate::Mbus:
        // The lengths in each other's place.
        return {
            {76,
             spaces(3) + dataItems +
                 R"(<Input> <DataItem DataType="OctetString" Length="1200" TextId="IDT_Input_1"/> </Input>)"},
            {77,
             dataItems +
                 R"(<Output><DataItem DataType="OctetString" Length="1100" TextId="IDT_Output_1"/></Output>)"}};
    // A layout that is not named above must match type 7 on each line outside modelLines.
    default:
        return {};
    }
}

TEST_F(GsdmlTemplatesTest, OtherLayoutsDifferOnlyWhereTheirModelDoes)
{
    // The two lengths differ on purpose: with equal ones, lengths in each other's place would go
    // unnoticed.
    const GsdmlValues v = values(1100, 1200, "st");
    const QStringList base = gsdmlLines(gsdml(7), v);
    for (int type : gsdmlProductTypes()) {
        const GsdmlTemplate layout = gsdml(type).layout;
        if (layout == GsdmlTemplate::ModbusMaster || layout == GsdmlTemplate::ModbusSlave)
            continue; // the Modbus layouts move lines: their own test
        SCOPED_TRACE(type);
        // The Modbus TCP master's lengths stay within one module here.
        const bool tcpMaster = layout == GsdmlTemplate::ModbusTcpMaster;
        // An output of 1200 would pass the limit of 1024 and bring in a second module, whose extra
        // lines would shift the rest of the document.
        const GsdmlValues oneModule = values(1000, 1000, "st");
        const QStringList lines = gsdmlLines(gsdml(type), tcpMaster ? oneModule : v);
        const QStringList reference = tcpMaster ? gsdmlLines(gsdml(7), oneModule) : base;
        // The loop reads up to index 166, so a document of another size must stop the test before
        // it.
        ASSERT_EQ(lines.size(), 167);
        const QHash<int, QString> changed = layoutLines(layout);
        for (int n = 1; n <= 167; ++n) {
            if (modelLines.contains(n))
                continue;
            EXPECT_EQ(lines[n - 1], changed.value(n, reference[n - 1])) << "line " << n;
        }
    }
}

// The values of one product type on the lines that vary by model, for a document made with the
// station name "st".
struct ModelCase
{
    int type;
    const char *deviceId;
    const char *family;
    const char *orderNumber;
    // "st" where the station name is written into the access point, "SERIAL" where the template
    // has fixed text.
    const char *accessPoint;
    const char *subslot;
    const char *relations;
    const char *moduleIdent;
    const char *nameDap1;
    const char *infoPb1; // IDT_INFO_M_PB1
};

// A choice of types that covers both kinds of access point and both subslot numbers. Unlike
// publishedModels it also gives the device ID, which depends on the maker settings of the fixture.
const ModelCase modelCases[] = {
    {7, "0x0C07", "GW-PnNmea", "GW-PnNmea", "st", "0", "<ApplicationRelations>", "0x00000001",
     "NMEA2000Device", "Description of NMEA2000"},
    {0, "0x0A00", "GW-PnCan", "GW-PnCan-A1", "st", "1", R"(<ApplicationRelations NumberOfAR="2">)",
     "0x00000002", "CAN", "Description of CAN"},
    {27, "0x0A27", "GW-PnCanB", "GW-PnCanB", "st", "1", R"(<ApplicationRelations NumberOfAR="2">)",
     "0x00000002", "CAN", "Description of CAN"},
    {22, "0x0116", "GW-DmxPn", "GW-DmxPn-A1", "SERIAL", "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", "DMXSlave",
     "Description of DMXSlave"},
    {29, "0x011D", "GW-DmxPnB", "GW-DmxPnB", "SERIAL", "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", "DMXSlave",
     "Description of DMXSlave"},
    {10, "0x010A", "GW-PnMbus", "GW-PnMbus-B2", "st", "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", "MBmaster",
     "Description of MBUS master"},
    {28, "0x011C", "GW-PnNmeaB", "GW-PnNmeaB", "st", "0", "<ApplicationRelations>", "0x00000001",
     "NMEA2000Device", "Description of NMEA 2000"},
    {9, "0x0109", "GW-PnSer", "GW-PnSer", "st", "0", "<ApplicationRelations>", "0x00000001",
     "Serial", "Description of SerialPort "},
};

TEST_F(GsdmlTemplatesTest, ModelLinesOfEachProductType)
{
    for (const ModelCase &c : modelCases) {
        SCOPED_TRACE(c.type);
        const QStringList lines = gsdmlLines(gsdml(c.type), values(8, 8, "st"));
        EXPECT_EQ(lines[16],
                  tabs(2) + QStringLiteral(R"(<DeviceIdentity VendorID="0x01AB" DeviceID="%1">)")
                                .arg(c.deviceId));
        EXPECT_EQ(lines[21],
                  tabs(3) + QStringLiteral(R"(<Family MainFamily="Gateway" ProductFamily="%1"/>)")
                                .arg(c.family));
        EXPECT_TRUE(
            lines[25].contains(QStringLiteral(R"(ImplementationType="%1" DNS_CompatibleName="%1")")
                                   .arg(c.accessPoint)));
        EXPECT_EQ(lines[30],
                  tabs(6) + QStringLiteral(R"(<OrderNumber Value="%1"/>)").arg(c.orderNumber));
        EXPECT_EQ(lines[33],
                  tabs(6) +
                      QStringLiteral(R"(<SubslotItem SubslotNumber="%1" TextId="IDT_SUBSLOT_1"/>)")
                          .arg(c.subslot));
        EXPECT_EQ(lines[53], tabs(7) + c.relations);
        EXPECT_EQ(lines[66],
                  tabs(4) + QStringLiteral(R"(<ModuleItem ID="IDM_1" ModuleIdentNumber="%1">)")
                                .arg(c.moduleIdent));
        EXPECT_EQ(
            lines[123],
            tabs(5) +
                QStringLiteral(R"(<Text TextId="IDT_NAME_DAP1" Value="%1"/>)").arg(c.nameDap1));
        EXPECT_EQ(
            lines[143],
            tabs(5) +
                QStringLiteral(R"(<Text TextId="IDT_INFO_M_PB1" Value="%1"/>)").arg(c.infoPb1));
    }
}

// What each model's document says of itself, as the maker publishes it: identity and
// structure, then the eleven texts of the text list in list order.
struct PublishedModel
{
    int type;
    // The line numbers in these remarks are those of the type-7 document, counted from 1. The
    // Modbus layouts have some of them one line further down.
    const char *family;      // line 22
    const char *orderNumber; // line 31
    const char *accessPoint; // line 26; nullptr: the station name
    const char *subslot;     // line 34
    const char *relations;   // line 54
    const char *moduleIdent; // line 67
    bool byteOrderMark;
    // The order must match the arrays of text IDs and line numbers in the test below. Blanks at
    // the end belong to the text, as in "DMXSlave ", and are compared too.
    const char *texts[11];
};

// clang-format off
const PublishedModel publishedModels[] = {
    {0, "GW-PnCan", "GW-PnCan-A1",
     nullptr, "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", false,
     {"CAN", "Profinet CAN Adapter", "device CAN", "FAP for CAN", "Description of FAP for CAN",
      "CAN", "Description of CAN", "Module of a CAN", "Description of module of a CAN", "Digital input CAN", "Digital input bit CAN"}},
    {1, "GW-PnDnetM", "GW-PnDnetM-A1",
     "SERIAL", "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"DEVICENET", "Profinet DEVICENET Master Adapter", "device DEVICENET", "FAP for DEVICENET", "Description of FAP for DEVICENET",
      "DEVICENET ", "Description of DEVICENET", "Module of a DEVICENET", "Description of module of a DEVICENET", "Digital input DEVICENET", "Digital input bit DEVICENET"}},
    {2, "GW-PnDnetS", "GW-PnDnetS-A1",
     "SERIAL", "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"DEVICENET", "Profinet DEVICENET Slave Adapter", "device DEVICENET", "FAP for DEVICENET", "Description of FAP for DEVICENET",
      "DEVICENET ", "Description of DEVICENET", "Module of a DEVICENET", "Description of module of a DEVICENET", "Digital input DEVICENET", "Digital input bit DEVICENET"}},
    {3, "GW-PnPbusS", "GW-PnPbusS-A1",
     "SERIAL", "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"PROFIBUSslave", "PROFIBUS Adapter", "device PROFIBUSSlave", "FAP for PROFIBUSSlave", "Description of FAP for PROFIBUSSlave",
      "PROFIBUSSlave ", "Description of PROFIBUSSlave", "Module of a PROFIBUSSlave", "Description of module of a PROFIBUSSlave", "Digital input PROFIBUSSlave", "Digital input bit PROFIBUSSlave"}},
    {4, "GW-PnModM", "GW-PnModM-A1",
     nullptr, "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"Serial", "Profinet MODBUS Master Adapter", "dispositivo MODBUS", "FAP for MODBUS", "Description of FAP for MODBUS",
      "PROFIBUS slave", "Description of MODBUS master", "Module of a MODBUS master", "Description of module of a MODBUS master", "Digital input MODBUS master", "Digital input bit MODBUS master"}},
    {5, "GW-PnModS", "GW-PnModS-A1",
     nullptr, "0", "<ApplicationRelations>", "0x00000001", false,
     {"Serial", "Profinet MODBUS Slave Adapter", "dispositivo MODBUS", "FAP for MODBUS", "Description of FAP for MODBUS",
      "PROFIBUS slave", "Description of MODBUS Slave", "Module of a MODBUS Slave", "Description of module of a MODBUS Slave", "Digital input MODBUS Slave", "Digital input bit MODBUS Slave"}},
    {6, "GW-PnSae", "GW-PnSae",
     nullptr, "0", "<ApplicationRelations>", "0x00000001", true,
     {"J1939Device", "Profinet J1939 Adapter", "device J1939", "FAP for J1939", "Description of FAP for J1939",
      "J1939 Slave ", "Description of J1939", "Module of a J1939", "Description of module of a J1939", "Digital input J1939", "Digital input bit J1939"}},
    {7, "GW-PnNmea", "GW-PnNmea",
     nullptr, "0", "<ApplicationRelations>", "0x00000001", true,
     {"NMEA2000Device", "Profinet NMEA2000 Adapter", "device NMEA2000", "FAP for NMEA2000", "Description of FAP for NMEA2000",
      "NMEA2000 Slave ", "Description of NMEA2000", "Module of a NMEA2000", "Description of module of a NMEA2000", "Digital input NMEA2000", "Digital input bit NMEA2000"}},
    {8, "GW-PnCopen", "GW-PnCopen",
     "SERIAL", "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"CANOPEN", "Profinet CANOPEN Adapter", "CANOPEN Device", "FAP for CANOPEN", "Description of FAP for CANOPEN",
      "CANOPEN Master ", "Description of CANOPEN", "Module of a CANOPEN", "Description of module of a CANOPEN module", "Digital input CANOPEN module", "Digital input bit CANOPEN module"}},
    {9, "GW-PnSer", "GW-PnSer",
     nullptr, "0", "<ApplicationRelations>", "0x00000001", true,
     {"Serial", "Profinet SerialPort  Adapter", "device SerialPort ", "FAP for SerialPort ", "Description of FAP for SerialPort ",
      "SerialPort  Slave ", "Description of SerialPort ", "Module of a SerialPort ", "Description of module of a SerialPort ", "Digital input SerialPort ", "Digital input bit SerialPort "}},
    {10, "GW-PnMbus", "GW-PnMbus-B2",
     nullptr, "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"MBmaster", "Profinet MBUS master Adapter", "dispositivo MBUS", "FAP for MBUS", "Description of FAP for MBUS",
      "MBUS master ", "Description of MBUS master", "Module of a MBUS master", "Description of module of a MBUS master", "Digital input MBUS master", "Digital input bit MBUS master"}},
    {11, "GW-PnMtcpM", "GW-PnMtcpM",
     nullptr, "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"TCPmaster", "Modbus TCP Master Adapter", "Modbus TCP Device", "FAP for Modbus TCP", "Description of FAP for Modbus TCP",
      "Modbus TCP Master ", "Description of Modbus TCP", "Module of a Modbus TCP", "Description of module of a Modbus TCP Master", "Digital input Modbus TCP Master", "Digital input bit Modbus TCP Master"}},
    {12, "GW-PnMtcpS", "GW-PnMtcpS-A1",
     nullptr, "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"TCPSlave", "Modbus TCP Slave Adapter", "device ModBusTCPSlave", "FAP for ModBusTCPSlave", "Description of FAP for ModBusTCPSlave",
      "ModBusTCPSlave ", "Description of ModBusTCPSlave", "Module of a ModBusTCPSlave", "Description of module of a ModBusTCPSlave", "Digital input ModBusTCPSlave", "Digital input bit ModBusTCPSlave"}},
    {13, "GW-PnEip", "GW-PnEip-A1",
     "SERIAL", "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"EtherNet/IP", "Profinet EtherNet/IP Adapter", "device EtherNet/IP", "FAP for EtherNet/IP", "Description of FAP for EtherNet/IP",
      "EtherNet/IP", "Description of EtherNet/IP", "Module of a EtherNet/IP", "Description of module of a EtherNet/IP", "Digital input EtherNet/IP", "Digital input bit EtherNet/IP"}},
    {14, "GW-PnSaeB", "GW-PnSaeB",
     "SERIAL", "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"J1939Device", "Profinet J1939 Adapter", "device J1939", "FAP for J1939", "Description of FAP for J1939",
      "J1939 Slave ", "Description of J1939", "Module of a J1939", "Description of module of a J1939", "Digital input J1939", "Digital input bit J1939"}},
    {20, "GW-PnSnmp", "GW-PnSnmp-A1",
     nullptr, "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"SNMPAgent", "SNMP Agent Adapter", "device SNMPAgent", "FAP for SNMPAgent", "Description of FAP for SNMPAgent",
      "SNMPAgent ", "Description of SNMPAgent", "Module of a SNMPAgent", "Description of module of a SNMPAgent", "Digital input SNMPAgent", "Digital input bit SNMPAgent"}},
    {22, "GW-DmxPn", "GW-DmxPn-A1",
     "SERIAL", "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"DMXSlave", "DMX Adapter", "device DMXSlave", "FAP for DMXSlave", "Description of FAP for DMXSlave",
      "DMXSlave ", "Description of DMXSlave", "Module of a DMXSlave", "Description of module of a DMXSlave", "Digital input DMXSlave", "Digital input bit DMXSlave"}},
    {24, "GW-PnCopenB", "GW-PnCopenB",
     nullptr, "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"CANOPEN", "Profinet CANOPEN Adapter", "CANOPEN Device", "FAP for CANOPEN", "Description of FAP for CANOPEN",
      "CANOPEN Master ", "Description of CANOPEN", "Module of a CANOPEN", "Description of module of a CANOPEN module", "Digital input CANOPEN module", "Digital input bit CANOPEN module"}},
    {25, "GW-PnModMB", "GW-PnModMB",
     nullptr, "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"Serial", "Profinet MODBUS Master Adapter", "dispositivo MODBUS", "FAP for MODBUS", "Description of FAP for MODBUS",
      "PROFIBUS slave", "Description of MODBUS master", "Module of a MODBUS master", "Description of module of a MODBUS master", "Digital input MODBUS master", "Digital input bit MODBUS master"}},
    {26, "GW-PnModSB", "GW-PnModSB",
     nullptr, "0", "<ApplicationRelations>", "0x00000001", false,
     {"Serial", "Profinet MODBUS Slave Adapter", "dispositivo MODBUS", "FAP for MODBUS", "Description of FAP for MODBUS",
      "PROFIBUS slave", "Description of MODBUS Slave", "Module of a MODBUS Slave", "Description of module of a MODBUS Slave", "Digital input MODBUS Slave", "Digital input bit MODBUS Slave"}},
    {27, "GW-PnCanB", "GW-PnCanB",
     nullptr, "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", false,
     {"CAN", "Profinet CAN Adapter", "device CAN", "FAP for CAN", "Description of FAP for CAN",
      "CAN", "Description of CAN", "Module of a CAN", "Description of module of a CAN", "Digital input CAN", "Digital input bit CAN"}},
    {28, "GW-PnNmeaB", "GW-PnNmeaB",
     nullptr, "0", "<ApplicationRelations>", "0x00000001", false,
     {"NMEA2000Device", "Profinet NMEA 2000 Adapter", "device NMEA 2000", "FAP for NMEA 2000", "Description of FAP for NMEA 2000",
      "NMEA 2000 Slave ", "Description of NMEA 2000", "Module of a NMEA 2000", "Description of module of a NMEA 2000", "Digital input NMEA 2000", "Digital input bit NMEA 2000"}},
    {29, "GW-DmxPnB", "GW-DmxPnB",
     "SERIAL", "1", R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"DMXSlave", "DMX Adapter", "device DMXSlave", "FAP for DMXSlave", "Description of FAP for DMXSlave",
      "DMXSlave ", "Description of DMXSlave", "Module of a DMXSlave", "Description of module of a DMXSlave", "Digital input DMXSlave", "Digital input bit DMXSlave"}},
    {31, "GW-EthPn", "GW-EthPn",
     nullptr, "0", "<ApplicationRelations>", "0x00000001", true,
     {"ETHERNETDevice", "Profinet ETHERNET Adapter", "device ETHERNET", "FAP for ETHERNET", "Description of FAP for ETHERNET",
      "ETHERNET Device ", "Description of ETHERNET", "Module of a ETHERNET", "Description of module of a ETHERNET", "Digital input ETHERNET", "Digital input bit ETHERNET"}},
};
// clang-format on

TEST_F(GsdmlTemplatesTest, EveryModelSaysWhatItsMakerPublishes)
{
    const char *ids[] = {"IDT_NAME_DAP1",  "IDT_INFO_DAP1",  "IDT_INFO_M1",     "IDT_NAME_FAP",
                         "IDT_INFO_FAP",   "IDT_NAME_M_PB1", "IDT_INFO_M_PB1",  "IDT_NAME_S_PB1",
                         "IDT_INFO_S_PB1", "IDT_PB_Input",   "IDT_PB_InputBit0"};
    const int numbers[] = {124, 125, 138, 139, 140, 143, 144, 145, 146, 147, 148};
    // A model whose texts are not listed above yet shows those of its row.
    const auto published = [](const GsdmlProduct &row) {
        for (const PublishedModel &m : publishedModels) {
            if (m.type == row.type)
                return m;
        }
        // For such a model the test can still show that each field of the row reaches its own
        // line, but not that the wording is the published one.
        const GsdmlTexts &t = row.texts;
        // Only pointers to the texts are copied, which is enough because the row outlives the
        // result within the loop below.
        return PublishedModel{row.type,
                              row.productFamily,
                              row.orderNumber,
                              row.stationInAccessPoint ? nullptr : "SERIAL",
                              row.subslotNumber,
                              row.applicationRelations,
                              row.moduleIdentNumber,
                              row.byteOrderMark,
                              {t.nameDap1, t.infoDap1, t.infoM1, t.nameFap, t.infoFap, t.nameMPb1,
                               t.infoMPb1, t.nameSPb1, t.infoSPb1, t.pbInput, t.pbInputBit0}};
    };
    // The main loop visits only types that have a document, so a listed model without one would be
    // passed over silently. This check reports it.
    for (const PublishedModel &m : publishedModels)
        EXPECT_NE(gsdmlProduct(productRow(m.type)), nullptr) << m.type;
    for (const int type : gsdmlProductTypes()) {
        SCOPED_TRACE(type);
        const GsdmlProduct &row = gsdml(type);
        const PublishedModel m = published(row);
        // The station name "st" must agree with the text used below for models whose access point
        // is given as nullptr.
        const QStringList lines = gsdmlLines(gsdml(m.type), values(8, 8, "st"));
        // The Modbus layouts have one line more after line 83.
        const bool modbus =
            row.layout == GsdmlTemplate::ModbusMaster || row.layout == GsdmlTemplate::ModbusSlave;
        const auto line = [&](int n) { return lines.value(n - 1 + (modbus && n > 83 ? 1 : 0)); };

        EXPECT_EQ(line(22),
                  tabs(3) + QStringLiteral(R"(<Family MainFamily="Gateway" ProductFamily="%1"/>)")
                                .arg(m.family));
        const QString accessPoint = m.accessPoint ? QString(m.accessPoint) : QString("st");
        // The blanks at both ends of the searched text make sure that the two attributes stand
        // apart from their neighbours.
        EXPECT_TRUE(
            line(26).contains(QStringLiteral(R"( ImplementationType="%1" DNS_CompatibleName="%1" )")
                                  .arg(accessPoint)))
            << line(26).toStdString();
        EXPECT_EQ(line(31),
                  tabs(6) + QStringLiteral(R"(<OrderNumber Value="%1"/>)").arg(m.orderNumber));
        EXPECT_EQ(line(34),
                  tabs(6) +
                      QStringLiteral(R"(<SubslotItem SubslotNumber="%1" TextId="IDT_SUBSLOT_1"/>)")
                          .arg(m.subslot));
        EXPECT_EQ(line(54), tabs(7) + m.relations);
        EXPECT_EQ(line(67),
                  tabs(4) + QStringLiteral(R"(<ModuleItem ID="IDM_1" ModuleIdentNumber="%1">)")
                                .arg(m.moduleIdent));
        for (int i = 0; i < 11; ++i) {
            // Both texts go in with a single arg call, so a percent sign followed by a digit
            // inside the first could not be taken for the place of the second.
            EXPECT_EQ(line(numbers[i]),
                      tabs(5) + QStringLiteral(R"(<Text TextId="%1" Value="%2"/>)")
                                    .arg(QLatin1String(ids[i]), QString::fromUtf8(m.texts[i])))
                << "line " << numbers[i];
        }
        // Compared in both directions: a mark that should not be there fails the test just as a
        // lost one does.
        EXPECT_EQ(gsdmlDocument(gsdml(m.type), values(8, 8, "st")).startsWith("\xEF\xBB\xBF"),
                  m.byteOrderMark);
    }
}

// Builds each expected line from the type-7 line in two steps: a replacement text where one is
// listed, then a replacement indent where one is listed. The keys are type-7 line numbers
// throughout, and at() finds the matching line of the longer Modbus document.
TEST_F(GsdmlTemplatesTest, ModbusLayouts)
{
    // Table D and the other changes, as the line of the type-7 document they replace.
    const QHash<int, QString> indents = {
        {79, tabs(3) + spaces(2) + tabs(1) + spaces(3) + tabs(1)},
        {80, spaces(19)},
        {81, tabs(7) + spaces(8)},
        {82, spaces(22)},
        {83, spaces(22)},
        {84, spaces(22)},
        {85, spaces(22) + tabs(3)},
        {86, tabs(11) + spaces(14)},
        {87, tabs(11) + spaces(14)},
        {88, tabs(10) + spaces(7)},
        {89, tabs(10) + spaces(7)},
        {90, tabs(11) + spaces(14)},
        {91, tabs(11) + spaces(14)},
        {92, tabs(10) + spaces(7)},
        {93, tabs(5) + spaces(12)},
        {94, spaces(19)},
        {95, spaces(15)},
        {96, tabs(3) + spaces(2) + tabs(1) + spaces(5)},
        {97, tabs(3) + spaces(2) + tabs(1) + spaces(2) + tabs(1) + spaces(3)},
        {98, tabs(3) + spaces(2) + tabs(2) + spaces(5)},
        {99, tabs(1) + spaces(3) + tabs(2) + spaces(2) + tabs(1) + spaces(3)},
        {100, tabs(2) + spaces(5) + tabs(2) + spaces(8)},
        {104, tabs(3)},
        {111, tabs(4)},
        {112, spaces(7)},
        {26, tabs(4)},
    };
    const QString dataItems = tabs(3) + spaces(2) + tabs(2) + spaces(5);
    // Whole lines, indent included. The lengths 300 and 200 are those of the values used below and
    // must change with them.
    const QHash<int, QString> texts = {
        {41, tabs(6) + R"(<ModuleItemRef ModuleItemTarget="IDM_1" AllowedInSlots="1"/>)"},
        {55, tabs(8) + R"(<TimingProperties SendClock="32" ReductionRatio="1 2 4 8 16 32"/>)"},
        {74, tabs(3) + spaces(2) + tabs(2) +
                 R"(<VirtualSubmoduleItem ID="IDM_1" SubmoduleIdentNumber="0x00000001">)"},
        {76,
         spaces(3) + dataItems +
             R"(<Input> <DataItem DataType="OctetString" Length="300" TextId="IDT_Input"/> </Input>)"},
        {77,
         dataItems +
             R"(<Output><DataItem DataType="OctetString" Length="200" TextId="IDT_Output"/></Output>)"},
    };
    // Four lines stand where the type-7 document has two, 151 and 152, which moves the rest of the
    // text list two lines further down.
    const QStringList replacing151 = {
        tabs(5) + R"(<Text TextId="IDT_Input" Value="Input byte"/>)",
        tabs(5) + R"(<Text TextId="IDT_NAME_S2" Value="Submodule 2"/>)",
        tabs(5) + R"(<Text TextId="IDT_INFO_S2" Value="Description of submodule 2"/>)",
        tabs(5) + R"(<Text TextId="IDT_Output" Value="Output byte"/>)",
    };

    const GsdmlValues v = values(300, 200, "st");
    const QStringList base = gsdmlLines(gsdml(7), v);
    int modbusTypes = 0;
    for (int type : gsdmlProductTypes()) {
        const GsdmlTemplate layout = gsdml(type).layout;
        if (layout != GsdmlTemplate::ModbusMaster && layout != GsdmlTemplate::ModbusSlave)
            continue;
        SCOPED_TRACE(type);
        ++modbusTypes;
        const QStringList lines = gsdmlLines(gsdml(type), v);
        ASSERT_EQ(lines.size(), 170);
        EXPECT_EQ(lines[83], ""); // the empty line after line 83
        EXPECT_EQ(lines.mid(151, 4), replacing151);
        const auto at = [&lines](int n) { return lines[n <= 83 ? n - 1 : n <= 150 ? n : n + 2]; };
        for (int n = 1; n <= 167; ++n) {
            if (n == 151 || n == 152 || modelLines.contains(n))
                continue;
            // Without an entry in texts, the type-7 line itself is expected, indent and all.
            QString expected = texts.value(n, base[n - 1]);
            // trimmed removes the old indent before the new one is put in front, so only the
            // leading white space changes and the wording stays that of type 7.
            if (indents.contains(n))
                expected = indents.value(n) + expected.trimmed();
            EXPECT_EQ(at(n), expected) << "line " << n;
        }
    }
    // If no type used a Modbus layout, the loop would compare nothing and the test would pass all
    // the same.
    EXPECT_GT(modbusTypes, 0);
}

// Types 4 and 25 have the same eleven texts in publishedModels, and so do 5 and 26. The product
// family and the device ID therefore have to come from the row of the type and not from the
// layout.
TEST_F(GsdmlTemplatesTest, TwoTypeLayoutsFollowTheProductType)
{
    struct Pair
    {
        int type;
        const char *family;
    };
    for (const Pair &p : {Pair{4, "GW-PnModM"}, Pair{25, "GW-PnModMB"}, Pair{5, "GW-PnModS"},
                          Pair{26, "GW-PnModSB"}}) {
        SCOPED_TRACE(p.type);
        EXPECT_TRUE(gsdmlLines(gsdml(p.type), plain)[21].contains(
            QStringLiteral("ProductFamily=\"%1\"").arg(p.family)));
        // The expected ID is looked up from the settings in force, so this holds whatever number a
        // type has been given.
        EXPECT_TRUE(gsdmlLines(gsdml(p.type), plain)[16].contains(
            QStringLiteral("DeviceID=\"%1\"")
                .arg(profinetIdText(profinetDeviceId(gsdml(p.type))))));
    }
}

// The template writes whatever lengths it gets: zero, a negative number and the largest 32-bit
// value all appear as they are. Limits have to be applied before the values reach it.
TEST_F(GsdmlTemplatesTest, LengthsGoInUnchecked)
{
    const QStringList lines = gsdmlLines(gsdml(7), values(0, -7, "st"));
    EXPECT_TRUE(lines[75].contains(R"(Length="0")"));
    EXPECT_TRUE(lines[76].contains(R"(Length="-7")"));
    const QStringList big = gsdmlLines(gsdml(3), values(5000, 2147483647, "st"));
    EXPECT_TRUE(big[75].contains(R"(Length="5000")"));
    EXPECT_TRUE(big[76].contains(R"(Length="2147483647")"));
}

// Lengths given to the Modbus TCP master's document and the lengths expected in its first and
// second module, in the form lengthOf returns them.
struct TcpMasterCase
{
    qint32 in;
    qint32 out;
    const char *in1;
    const char *out1;
    const char *in2; // "none": no such data item
    const char *out2;
};

// The first module takes up to 1024 and the second the rest: 1439 gives 1024 and 415, 2000 gives
// 1024 and 976. Exactly 1024 still fits into one module. A part of zero or less gets no data item,
// so an input of -5 shows up nowhere. The last row shows that the largest 32-bit value is split
// without overflow.
const TcpMasterCase tcpMasterCases[] = {
    {1024, 1024, "1024", "1024", "none", "none"},
    {1025, 10, "1024", "10", "1", "none"},
    {1439, 1439, "1024", "1024", "415", "415"},
    {0, 2000, "none", "1024", "none", "976"},
    {-5, 3, "none", "3", "none", "none"},
    {2147483647, 1, "1024", "1", "2147482623", "none"},
};

TEST_F(GsdmlTemplatesTest, ModbusTcpMasterSplitsLongDataIntoASecondModule)
{
    for (const TcpMasterCase &c : tcpMasterCases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.in).arg(c.out).toStdString());
        const ParsedDocument doc = parse(gsdmlDocument(gsdml(11), values(c.in, c.out, "st")));
        ASSERT_EQ(doc.error, "");
        EXPECT_EQ(lengthOf(doc, "IDM_1", "Input"), c.in1);
        EXPECT_EQ(lengthOf(doc, "IDM_1", "Output"), c.out1);
        EXPECT_EQ(lengthOf(doc, "IDM_2", "Input"), c.in2);
        EXPECT_EQ(lengthOf(doc, "IDM_2", "Output"), c.out2);
        // One long direction is enough to bring in the second module. With 1025 and 10 it holds an
        // input of 1 and no output, yet the access point must still refer to it.
        const bool second = c.in > 1024 || c.out > 1024;
        EXPECT_EQ(doc.moduleRefs,
                  second ? QStringList({"IDM_1", "IDM_2"}) : QStringList({"IDM_1"}));
    }
}

TEST_F(GsdmlTemplatesTest, ModbusTcpMasterSecondModuleLines)
{
    // The one-module document supplies the expected wording; the other one, with 1439 each way,
    // must differ from it only by the added lines and the split lengths.
    const QStringList one = gsdmlLines(gsdml(11), values(1000, 1000, "st"));
    const QStringList two = gsdmlLines(gsdml(11), values(1439, 1439, "st"));
    ASSERT_EQ(two.size(), 167 + 1 + 36 + 2 + 1 + 1);
    EXPECT_EQ(two[41], tabs(6) + R"(<ModuleItemRef ModuleItemTarget="IDM_2" FixedInSlots="2"/>)");
    // The copy of lines 67 to 102 follows line 102 (one line further down now).
    const QStringList copy = two.mid(103, 36);
    for (int i = 0; i < 36; ++i) {
        const int n = 67 + i;
        QString expected = one[n - 1];
        // The IDs and text IDs of the copy must differ from those of the first module, because an
        // XML ID may occur only once in a document.
        expected.replace("IDM_1", "IDM_2")
            .replace("IDT_NAME_M1", "IDT_NAME_M2")
            .replace("IDT_INFO_M1", "IDT_INFO_M2");
        // The submodule number is not part of any renamed ID, so it is changed separately, and
        // only on this line.
        if (n == 74)
            expected.replace(R"(SubmoduleIdentNumber="0x00000001")",
                             R"(SubmoduleIdentNumber="0x00000002")");
        // The first document was made with 1000, while the copy holds what is left of 1439 after
        // the first 1024.
        if (n == 76 || n == 77)
            expected.replace(R"(Length="1000")", R"(Length="415")");
        EXPECT_EQ(copy[i], expected) << "copy of line " << n;
    }
    EXPECT_TRUE(copy[0].contains(R"(ModuleIdentNumber="0x00000002")"));
    // Text list: after line 138, 157 and 159 of the one-module document.
    const auto after = [&](int n) { return two.indexOf(one[n - 1]) + 1; };
    // after() searches for the text of the line, because the inserted lines have moved it, and
    // gives the index behind the first match. If the text is not found the result is 0, the first
    // line of the document, and the comparison fails.
    EXPECT_EQ(two[after(138)], tabs(5) + R"(<Text TextId="IDT_NAME_M2" Value="Module2"/>)");
    EXPECT_EQ(two[after(138) + 1],
              tabs(5) + R"(<Text TextId="IDT_INFO_M2" Value="Modbus TCP Device 2"/>)");
    EXPECT_EQ(two[after(157)],
              tabs(5) + R"(<Text TextId="IDT_NAME_M2_IDT_REF_channel" Value="Canale x 2"/>)");
    EXPECT_EQ(two[after(159)],
              spaces(10) +
                  R"(<Text TextId="IDT_NAME_M2_Base_Parameters" Value="Base Parameters 2"/>)");
}

TEST(GsdmlTemplates, TypesWithoutADocumentWriteNothing)
{
    const QList<int> withoutGsdml =
        productTypesWhere([](const ProductInfo &p) { return !p.offers(DescriptionFile::Gsdml); });
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(withoutGsdml.isEmpty());
    for (int type : withoutGsdml) {
        SCOPED_TRACE(type);
        EXPECT_EQ(gsdmlProduct(productRow(type)), nullptr);
    }
    // Nor has a type whose row offers no GSDML file a document row.
    for (int type : gsdmlProductTypes()) {
        // Together the two loops tie the document table to the offered files in both directions,
        // so a row added on one side alone is reported.
        const ProductInfo *product = productInfo(type);
        EXPECT_TRUE(product && product->offers(DescriptionFile::Gsdml)) << type;
    }
}

// The form is 0x followed by four upper-case hexadecimal digits, filled up with zeros: 0x1ab
// becomes "0x01AB". The documents carry vendor and device IDs in this form.
TEST(MakerSettings, IdsInTheirGsdmlForm)
{
    EXPECT_EQ(profinetIdText(0x01ab), "0x01AB");
    EXPECT_EQ(profinetIdText(0), "0x0000");
    EXPECT_EQ(profinetIdText(0xFFFF), "0xFFFF");
}

// The engineering tool files each GSDML document by its name and lists each device by its
// order number: a second model with either would replace the first one's description or be
// taken for it. Every document names the model its row is, by the model's hardware code
// (some published file names leave out its dash).
TEST(GsdmlTemplates, EveryDocumentNamesItsOwnModel)
{
    // Both collections live outside the loop, since a clash shows only between the values of
    // different products.
    OwnValues prefixes("GSDML file-name prefix");
    OwnValues orderNumbers("GSDML order number");
    for (const ProductInfo &product : productRows()) {
        const GsdmlProduct *row = gsdmlProduct(product);
        if (!row)
            continue;
        const std::string name = product.gatewayName().toStdString();
        const QString hardware = QString::fromLatin1(product.hardwareCode);
        // Each text starts and ends with an empty one, so without a hardware code the prefix and
        // order number checks below would hold for anything.
        ASSERT_FALSE(hardware.isEmpty()) << name << ": a GSDML document without a hardware code";
        // Dashes are removed on both sides, so a prefix ending in GWPnModMB matches the code
        // GW-PnModMB. The code is copied first because remove changes the text it is called on,
        // and the checks below need the dashes.
        EXPECT_TRUE(QString::fromLatin1(row->fileNamePrefix)
                        .remove(u'-')
                        .endsWith(QString(hardware).remove(u'-')))
            << name << ": file-name prefix " << row->fileNamePrefix;
        EXPECT_EQ(QString::fromLatin1(row->productFamily), hardware) << name << ": product family";
        // An order number may go on after the code, as GW-PnCan-A1 does, so only its beginning is
        // compared.
        EXPECT_TRUE(QString::fromLatin1(row->orderNumber).startsWith(hardware))
            << name << ": order number " << row->orderNumber;
        prefixes.take(product, QString::fromLatin1(row->fileNamePrefix));
        orderNumbers.take(product, QString::fromLatin1(row->orderNumber));
    }
}

// The engineering tools and masters accept a device by its identification number: two
// models with one number would each be taken for the other. Every gateway with a GSDML
// document, a GSD file or an EDS file has its number; an EDS file orders the model by its
// hardware code.
TEST(MakerSettings, EveryModelHasIdentificationNumbersOfItsOwn)
{
    // The defaults are read directly, not the settings in force, so the result does not depend on
    // what another test has installed.
    const MakerSettings settings = defaultMakerSettings();
    OwnValues deviceIds("PROFINET device ID");
    OwnValues identNumbers("PROFIBUS ident number");
    OwnValues productNumbers("EDS product number");
    for (const ProductInfo &product : productRows()) {
        const std::string name = product.gatewayName().toStdString();
        // A type without an entry gives 0, which therefore stands for having no number.
        const quint16 deviceId = settings.profinetDeviceIds.value(product.type);
        // Checked both ways: a type that offers the file must have a number, and a type that does
        // not must have none.
        EXPECT_EQ(deviceId != 0, product.offers(DescriptionFile::Gsdml))
            << name << ": PROFINET device ID " << deviceId;
        // Zeros stay out of the collection, or all products without a number would count as
        // sharing one.
        if (deviceId != 0)
            deviceIds.take(product, profinetIdText(deviceId));
        const quint16 identNumber = settings.profibusIdentNumbers.value(product.type);
        EXPECT_EQ(identNumber != 0, product.offers(DescriptionFile::Gsd))
            << name << ": PROFIBUS ident number " << identNumber;
        // The PROFINET form is borrowed only to show the number as four hexadecimal digits.
        if (identNumber != 0)
            identNumbers.take(product, profinetIdText(identNumber));
        // The entry is looked for first, because value() would return a default identity for an
        // absent type, and that could not be told from a real one.
        const std::optional<EdsIdentity> eds = settings.edsIdentities.contains(product.type)
                                                   ? settings.edsIdentities.value(product.type)
                                                   : std::optional<EdsIdentity>();
        EXPECT_EQ(eds.has_value(), product.offers(DescriptionFile::Eds)) << name << ": EDS identity";
        if (eds) {
            EXPECT_EQ(eds->orderCode, QString::fromLatin1(product.hardwareCode))
                << name << ": EDS order code";
            // Only the product number has to be unique on its own account; the order code is
            // already tied to the hardware code above.
            productNumbers.take(product, QString::number(eds->productNumber));
        }
    }
}

} // namespace
