/*
 * Checks how the communication settings of a product type travel between a ParGenValues object and
 * its XML file, in both directions. The helpers turn values into file bytes, load bytes back
 * through a temporary file and split a written file into name and text pairs, which the tests
 * compare with tables written out by hand. Loops over the product rows check the rules common to
 * the types, and sample cases add the exact elements and values of the types they name. Two
 * sources of defaults are kept apart throughout: a load that finds no file, and a file that lacks
 * an element. Each test builds its own values and folder, so the order of the tests does not
 * matter.
 */
#include "comm_settings/ParGenFile.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include "FormRows.h"
#include "ParGenTestSupport.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The loops hand this text to SCOPED_TRACE, so that a failed check inside them names the product
// type it was working on.
QString trace(int type)
{
    return QStringLiteral("product type %1").arg(type);
}

// The product type's values read from bytes, over start.
ParGenValues valuesFromBytes(int type, const QByteArray &bytes, ParGenValues start = ParGenValues())
{
    // The XML reader takes a path, so the bytes go through a file in a folder that is removed when
    // this function returns. The checks are EXPECT and not ASSERT because ASSERT can only be used
    // in a function returning void; after a failed one the reading still goes on.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    EXPECT_TRUE(writeAll(path, bytes));
    XmlElementTexts texts;
    QString error;
    EXPECT_TRUE(texts.read(path, &error)) << error.toStdString();
    // start is this function's own copy, so the caller's values stay as they were. What the type's
    // form reads is replaced in it, and the rest keeps what the caller passed. A test therefore
    // picks start so that a value left standing can be told from one that was replaced.
    readParGen(texts, start, formOf(type));
    return start;
}

ParGenValues defaultsWithoutFile(int type)
{
    // The defaults are laid over a default-constructed object, so two calls for one type compare
    // equal as whole objects. MissingAndBrokenFiles relies on that.
    ParGenValues values;
    applyParGenDefaultsWithoutFile(values, formOf(type));
    return values;
}

// The file as the product type's row writes it.
QByteArray fileBytes(int type, const ParGenValues &values)
{
    // Writing takes the product's row where reading takes its form: the comment that closes the
    // file carries the version held in the row.
    return parGenFileBytes(values, productRow(type));
}

// The root's child elements of a written file with their texts, in file order.
QList<std::pair<QString, QString>> writtenPairs(const QByteArray &bytes)
{
    // The first call enters the root. Each later one moves to the next child, whose text
    // readElementText consumes up to its end tag, and the loop stops at the root's end tag. What
    // follows the root, such as the version comment, is not seen here, which is why that comment
    // has a test of its own.
    QXmlStreamReader xml(bytes);
    EXPECT_TRUE(xml.readNextStartElement());
    QList<std::pair<QString, QString>> out;
    while (xml.readNextStartElement())
        out.append({xml.name().toString(), xml.readElementText()});
    // readNextStartElement returns false both at the end of the root and on malformed XML. Without
    // this check a damaged file would pass for a short one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// The text of one element of a written file; "<missing>" when it is not there.
QString elementOf(const QByteArray &bytes, const QString &name)
{
    // The first element of that name wins. An element that is present but empty gives an empty
    // text, so it can be told from one that is absent.
    for (const auto &[element, text] : writtenPairs(bytes)) {
        if (element == name)
            return text;
    }
    return QStringLiteral("<missing>");
}

// Wraps ready-made markup in a root element, without escaping it and without a version comment. An
// empty argument gives a root with no children, which the tests use as the file that lacks every
// element.
QByteArray fileWith(const QString &elements)
{
    return (QStringLiteral("<Par_Gen>") + elements + QStringLiteral("</Par_Gen>\r\n")).toUtf8();
}

// ---------------------------------------------------------------------------------------
// What each product type writes, in order, written out from the element tables.

const char *const upperBox = "PROFINET_IP1 PROFINET_IP2 PROFINET_IP3 PROFINET_IP4 PROFINET_SM1 "
                             "PROFINET_SM2 PROFINET_SM3 PROFINET_SM4 PROFINET_GAT1 PROFINET_GAT2 "
                             "PROFINET_GAT3 PROFINET_GAT4 PROFINET_EN_GAT PROFINET_PORT "
                             "PROFINET_NAME_STA";
// The ten names that follow the upper box when that box is the SNMP agent's. Product type 20 lists
// the first nine in its own part, without SNMP_VER3_PRIVACY_HEX, so a search for this whole run
// does not find it there.
const char *const snmpGroup = "SNMP_VERSION1 SNMP_VERSION2 SNMP_VERSION3 SNMP_VER3_USER "
                              "SNMP_VER3_SECURITY_LEVEL SNMP_VER3_AUTHORITY "
                              "SNMP_VER3_AUTHORITY_MODE SNMP_VER3_PRIVACY SNMP_VER3_PRIVACY_MODE "
                              "SNMP_VER3_PRIVACY_HEX";

// Gives the 13 address names of a prefix: for "SNMP" these are SNMP_IP1 to SNMP_IP4, SNMP_SM1 to
// SNMP_SM4, SNMP_GAT1 to SNMP_GAT4 and SNMP_EN_GAT. The result has no blank at either end, so
// whoever appends more names must add one first.
QString octets(const QString &prefix)
{
    QStringList names;
    for (const char *kind : {"IP", "SM", "GAT"}) {
        for (int i = 1; i <= 4; ++i)
            names << prefix + QLatin1Char('_') + QLatin1String(kind) + QString::number(i);
    }
    names << prefix + QStringLiteral("_EN_GAT");
    return names.join(QLatin1Char(' '));
}

// The expected element names of product types that write the same list. snmp tells whether the ten
// names of snmpGroup come between the upper box and protocol, which holds the remaining names in
// file order, separated by blanks.
struct GroupCase
{
    QList<int> types;
    bool snmp;
    QString protocol;
};

// Builds the lists from fragments that several types share. Some fragments end in a blank and
// others, such as mbus and j1939, do not; the test simplifies the joined text, so a surplus blank
// does no harm, but a missing one would fuse two names. Types not named here get only the general
// checks of the test.
QList<GroupCase> groupCases()
{
    const QString nb = "PROFINET_NB_IN PROFINET_NB_OUT ";
    const QString diag = "PROFINET_ENABLE_DIAGNOSTIC PROFINET_DIAGNOSTIC_ADDRESS ";
    const QString polls = "PROFINET_ENABLE_MODBUS_POLLS PROFINET_MODBUS_POLLS_ADDRESS ";
    const QString contact = "SNMP_Contact SNMP_Location ";
    // The CANopen part is cut up by what the three types leave out. Type 8 writes the common
    // names, then restart, tsdo and idBaud; type 24 skips restart; type 33 skips idBaud. The order
    // of the pieces stays the same in the three.
    const QString canopenCommon = "CANopen_IDDev CANopen_BAUDRATE CANopen_Set_Operational "
                                  "CANopen_Network_Start CANopen_Delay CANopen_SDO_TimeOut "
                                  "CANopen_Sync_Enable CANopen_Sync_Time ";
    const QString tsdo = "CANopen_Triggered_SDO_Enable CANopen_Triggered_SDO_Address_Input "
                         "CANopen_Triggered_SDO_Address_Output CANopen_HeartBeat_Time ";
    const QString restart = "CANopen_Enable_Restart CANopen_Enable_Reset_Data ";
    const QString idBaud = "CANopen_Reset_Data_PROFINET_Fault CANopen_Enable_ID_Baud_ProfiNet "
                           "CANopen_ID_Baud_ProfiNet";
    const QString mbus = "Working_mode Meter_Baud Meter_Par Meter_Req_Delay Meter_NS_Error_Code";
    const QString modbusMasterSerial = "MODBUS_MASTER_SERIAL MODBUS_MASTER_BAUDRATE "
                                       "MODBUS_MASTER_PARITY ";
    const QString j1939 = "J1939_BAUDRATE J1939_TIMEOUT J1939_PEER_TO_PEER J1939_ID "
                          "J1939_EN_NOT_STANDARD_CANCEL_DATA J1939_NOT_STANDARD_CANCEL_DATA_VALUE";
    const QString eip = nb + octets("EtherNetIP") + " EtherNetIP_PORT";
    return {
        {{0},
         false,
         "PROFINET_SEND_BACK_CAN_MESS PROFINET_SEND_REPLAY_TUNNEL_PORT " + nb + diag + polls +
             "CAN_BAUDRATE"},
        {{27},
         false,
         "PROFINET_SEND_BACK_CAN_MESS PROFINET_SEND_REPLAY_TUNNEL_PORT " + nb + diag +
             "CAN_BAUDRATE"},
        {{15, 34},
         true,
         "PROFINET_SEND_BACK_CAN_MESS PROFINET_SEND_REPLAY_TUNNEL_PORT SNMP_AUX_INT_DIM " +
             contact + "CAN_BAUDRATE"},
        {{1}, false, nb + diag + "DNETM_ID_DEV DNETM_BAUDRATE"},
        {{2}, false, "DNETS_ID_DEV DNETS_BAUDRATE DNETS_NB_IN DNETS_NB_OUT"},
        {{3},
         false,
         "PROFIBUS_SLAVE_ID_DEV PROFIBUS_SLAVE_BAUDRATE PROFIBUS_SLAVE_NB_IN PROFIBUS_SLAVE_NB_OUT "
         "PROFIBUS_SLAVE_RESET_DATA"},
        {{23},
         true,
         "PROFIBUS_SLAVE_ID_DEV PROFIBUS_SLAVE_BAUDRATE PROFIBUS_SLAVE_NB_IN "
         "PROFIBUS_SLAVE_NB_OUT"},
        {{4, 25, 2004},
         false,
         "MODBUS_MASTER_NB_IN MODBUS_MASTER_NB_OUT " + diag + polls + modbusMasterSerial +
             "MODBUS_MASTER_STOPBITS MODBUS_MASTER_TIMEOUT MODBUS_MASTER_CYCLICDELAY "
             "MODBUS_MASTER_ENABLE_POLL MODBUS_MASTER_CLEAR_DATA"},
        {{18, 30, 1018},
         true,
         contact + "SNMP_MapType " + modbusMasterSerial +
             "MODBUS_MASTER_TIMEOUT MODBUS_MASTER_CYCLICDELAY"},
        {{5, 26},
         false,
         "MODBUS_SLAVE_NB_IN MODBUS_SLAVE_NB_OUT MODBUS_SLAVE_SERIAL MODBUS_SLAVE_BAUDRATE "
         "MODBUS_SLAVE_PARITY MODBUS_SLAVE_STOPBITS MODBUS_SLAVE_IDDEVICE "
         "MODBUS_SLAVE_READ_INPUT_REG"},
        {{16},
         true,
         "MODBUS_SLAVE_SERIAL MODBUS_SLAVE_BAUDRATE MODBUS_SLAVE_PARITY MODBUS_SLAVE_IDDEVICE "
         "MODBUS_SLAVE_SWAPBYTES " +
             contact + "SNMP_MapType"},
        {{6, 14}, false, j1939},
        {{32}, true, contact + j1939},
        {{7, 28}, false, "NMEA2000_BAUDRATE NMEA2000_TIMEOUT NMEA2000_PEER_TO_PEER"},
        {{8},
         false,
         nb + diag + "PROFINET_ENABLE_CANOPEN_CMD PROFINET_CANOPEN_CMD_INDEX " + canopenCommon +
             restart + tsdo + idBaud},
        {{24}, false, nb + canopenCommon + tsdo + idBaud},
        {{33}, true, contact + nb + canopenCommon + restart + tsdo.trimmed()},
        {{9}, false, nb + "SERIAL_SERIAL SERIAL_BAUDRATE SERIAL_PARITY SERIAL_DATABITS"},
        {{10}, false, "PROFINET_NB_OUT PROFINET_AUTO_CALC_BYTE " + mbus},
        {{21}, true, "PROFINET_NB_OUT PROFINET_AUTO_CALC_BYTE " + mbus + " SNMP_AUX_INT_DIM"},
        {{11},
         false,
         "MODBUS_TCP_MASTER_NB_IN MODBUS_TCP_MASTER_NB_OUT " + diag +
             "Modbus_TCP_Master_TimeOut Modbus_TCP_Master_Cyclic " + octets("Modbus_TCP_Master")},
        {{19},
         true,
         contact + "SNMP_MapType Modbus_TCP_Master_TimeOut Modbus_TCP_Master_Cyclic " +
             octets("Modbus_TCP_Master")},
        {{12},
         false,
         "MODBUS_TCP_Slave_NB_IN MODBUS_TCP_Slave_NB_OUT Modbus_TCP_Slave_Port " +
             octets("Modbus_TCP_Slave") + " Modbus_TCP_Slave_READ_INPUT_REG"},
        {{17},
         true,
         "Modbus_TCP_Slave_Port " + octets("Modbus_TCP_Slave") +
             " Modbus_TCP_Slave_READ_INPUT_REG " + contact +
             "SNMP_MapType Modbus_TCP_Slave_SWAPBYTES"},
        {{13}, false, eip},
        {{35}, true, contact + eip + " EtherNetIP_Num_Byte_In EtherNetIP_Num_Byte_Out"},
        {{20},
         false,
         nb + octets("SNMP") + " SNMP_Name_of_Station SNMP_Contact SNMP_Location " +
             "SNMP_VERSION1 SNMP_VERSION2 SNMP_VERSION3 SNMP_VER3_USER SNMP_VER3_SECURITY_LEVEL "
             "SNMP_VER3_AUTHORITY SNMP_VER3_AUTHORITY_MODE SNMP_VER3_PRIVACY "
             "SNMP_VER3_PRIVACY_MODE"},
        {{22, 29}, false, "PROFINET_NB_IN PROFINET_NB_OUT DMX_TYPE"},
        {{31}, false, nb + octets("Ethernet") + " Ethernet_TCP_Port Ethernet_UDP_Port"},
    };
}

// The elements of the settings of a network start so; none for the networks whose
// settings are the upper box's (PROFINET's and the SNMP agent's, whichever stands there).
const char *elementPrefix(ProductFamily family)
{
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point at a newly added family. Until such a family gets a case here it reaches the nullptr
    // at the end, and the prefix check passes over it.
    switch (family) {
    case ProductFamily::Profinet:
    case ProductFamily::SnmpAgent:
        return nullptr;
    case ProductFamily::Can:
        // The underscore is part of the prefix for a reason: without it "CAN" would also match the
        // CANopen_ names. In the same way "Ethernet_" stays apart from "EtherNetIP_" although the
        // comparison ignores case.
        return "CAN_";
    case ProductFamily::DeviceNetMaster:
        return "DNETM_";
    case ProductFamily::DeviceNetSlave:
        return "DNETS_";
    case ProductFamily::ProfibusSlave:
        return "PROFIBUS_SLAVE_";
    case ProductFamily::ModbusMaster:
        return "MODBUS_MASTER_";
    case ProductFamily::ModbusSlave:
        return "MODBUS_SLAVE_";
    case ProductFamily::ModbusTcpMaster:
        return "Modbus_TCP_Master_";
    case ProductFamily::ModbusTcpSlave:
        return "Modbus_TCP_Slave_";
    case ProductFamily::J1939:
        return "J1939_";
    case ProductFamily::Nmea2000:
        return "NMEA2000_";
    case ProductFamily::Canopen:
        return "CANopen_";
    case ProductFamily::Serial:
        return "SERIAL_";
    case ProductFamily::MBus:
        // The M-Bus types also write Working_mode, which does not start like this. The check asks
        // only whether at least one name has the prefix, so the Meter_ names are enough.
        return "Meter_";
    case ProductFamily::EtherNetIp:
        return "EtherNetIP_";
    case ProductFamily::Dmx:
        return "DMX_";
    case ProductFamily::Ethernet:
        return "Ethernet_";
    }
    return nullptr;
}

bool writesElementStarting(const QStringList &names, const QString &prefix)
{
    // Upper and lower case are mixed within one network: type 11 writes both
    // MODBUS_TCP_MASTER_NB_IN and Modbus_TCP_Master_TimeOut. Ignoring case lets one prefix cover
    // both spellings.
    return std::any_of(names.cbegin(), names.cend(), [&prefix](const QString &name) {
        return name.startsWith(prefix, Qt::CaseInsensitive);
    });
}

// Whether whole stands in list as one run, in order.
template <typename T> bool holdsRun(const QList<T> &list, const QList<T> &whole)
{
    // Compares a window as long as whole at each position where it still fits: a run of 2 in a
    // list of 3 is tried at 0 and 1. A run longer than the list is never tried and gives false,
    // and an empty one is found at once.
    for (qsizetype at = 0; at + whole.size() <= list.size(); ++at) {
        if (list.mid(at, whole.size()) == whole)
            return true;
    }
    return false;
}

// Every row writes the upper box first, the SNMP version-3 group where the upper box is the
// agent's, the settings of the networks it joins and none of another network's; the sample
// types write exactly the groups of their case.
TEST(ParGenFile, EveryProductTypeWritesItsGroupsInOrder)
{
    const QList<GroupCase> cases = groupCases();
    expectCasesNameRows(cases);
    const QStringList upper = QString::fromLatin1(upperBox).split(QLatin1Char(' '));
    const QStringList snmp = QString::fromLatin1(snmpGroup).split(QLatin1Char(' '));
    // Collects each family that stands on a side of some product row, once. Every row is then
    // tested against the whole collection, so that elements of a network it does not join are
    // noticed as well as missing ones of its own.
    QList<ProductFamily> families;
    for (const ProductInfo &row : productRows()) {
        for (const ProductFamily family : row.sides) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    for (const ProductInfo &row : productRows()) {
        const int type = row.type;
        SCOPED_TRACE(trace(type).toStdString());
        // ASSERT ends the test at this row, since the lines below work on the form of the type.
        // The later rows are then not checked in that run.
        ASSERT_NE(parGenForm(productRow(type)), nullptr) << "no row in the form table";
        const QStringList names = parGenElementNames(formOf(type));
        // mid returns fewer names when the list is too short, so a row that writes too little
        // fails the comparison instead of reading past the end.
        EXPECT_EQ(names.mid(0, upper.size()), upper);
        EXPECT_GT(names.size(), upper.size());
        // Comparing two truth values checks both directions: the group must be there when the
        // upper box is the agent's and must not be there otherwise.
        EXPECT_EQ(holdsRun(names, snmp), formOf(type).upperIsSnmpAgent());
        // An SNMP_ name can come from the agent in the upper box or from an agent the product
        // joins as a network of its own. A row with neither, such as type 7, must write no name
        // that starts so.
        EXPECT_EQ(writesElementStarting(names, QStringLiteral("SNMP_")),
                  row.has(ProductFamily::SnmpAgent) || row.snmpAgent.has_value());
        for (const ProductFamily family : families) {
            // A null prefix marks a family whose settings stand in the upper box. There is no
            // prefix to look for, so the family is skipped here.
            if (const char *prefix = elementPrefix(family)) {
                EXPECT_EQ(writesElementStarting(names, QLatin1String(prefix)), row.has(family))
                    << prefix;
            }
        }

        const GroupCase *c = caseNaming(cases, type);
        if (!c)
            continue;
        QString expected = QLatin1String(upperBox);
        if (c->snmp) {
            expected += QLatin1Char(' ');
            // Type 21 puts the contact and the location before the version-3 group and SNMP_MAP
            // behind it. Other types that write a contact with this group, such as 16, have it in
            // their protocol part, so only this type needs names inserted around the group.
            if (type == 21)
                expected += QStringLiteral("SNMP_Contact SNMP_Location ");
            expected += QLatin1String(snmpGroup);
            if (type == 21)
                expected += QStringLiteral(" SNMP_MAP");
        }
        expected += QLatin1Char(' ') + c->protocol;
        // simplified trims the ends and reduces each run of blanks to one, so only the names and
        // their order are compared, not how the fragments were joined.
        EXPECT_EQ(names.join(QLatin1Char(' ')), expected.simplified());
        EXPECT_EQ(c->snmp, formOf(type).upperIsSnmpAgent());
    }
}

// Compares whole bytes and so fixes what the parsing tests cannot see: no white space between
// elements, the CRLF line ends and the place of the version comment. Type 7 keeps the text short,
// with the 15 elements of the upper box and 3 of its own.
TEST(ParGenFile, ProductType7DefaultsExactly)
{
    const int type = 7;
    EXPECT_EQ(fileBytes(type, defaultsWithoutFile(type)),
              QByteArray("<Par_Gen>"
                         "<PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
                         "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4>"
                         "<PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255</PROFINET_SM2>"
                         "<PROFINET_SM3>255</PROFINET_SM3><PROFINET_SM4>0</PROFINET_SM4>"
                         "<PROFINET_GAT1>192</PROFINET_GAT1><PROFINET_GAT2>168</PROFINET_GAT2>"
                         "<PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>"
                         "<PROFINET_EN_GAT>0</PROFINET_EN_GAT><PROFINET_PORT>34964</PROFINET_PORT>"
                         "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
                         "<NMEA2000_BAUDRATE>5</NMEA2000_BAUDRATE>"
                         "<NMEA2000_TIMEOUT>0</NMEA2000_TIMEOUT>"
                         "<NMEA2000_PEER_TO_PEER>0</NMEA2000_PEER_TO_PEER>"
                         "</Par_Gen>\r\n"
                         "<!--SW_VERSION = 1.004-->\r\n"));
}

TEST(ParGenFile, VersionCommentFollowsTheProductTable)
{
    for (int type : allProductTypes()) {
        SCOPED_TRACE(trace(type).toStdString());
        const QByteArray bytes = fileBytes(type, defaultsWithoutFile(type));
        EXPECT_TRUE(bytes.endsWith(
            "</Par_Gen>\r\n<!--SW_VERSION = " + QByteArray(productRow(type).version) + "-->\r\n"));
    }
    // The loop takes the expected version from the product table itself, so a changed table entry
    // would still pass there. These two literal versions tie the table down for types 1018 and
    // 2004.
    EXPECT_TRUE(
        fileBytes(1018, defaultsWithoutFile(1018)).endsWith("<!--SW_VERSION = 1.700-->\r\n"));
    EXPECT_TRUE(
        fileBytes(2004, defaultsWithoutFile(2004)).endsWith("<!--SW_VERSION = 1.815-->\r\n"));
}

TEST(ParGenFile, RoundTripsChangeNothing)
{
    for (int type : allProductTypes()) {
        SCOPED_TRACE(trace(type).toStdString());

        const QByteArray defaults = fileBytes(type, defaultsWithoutFile(type));
        // The reading starts from a default-constructed object, not from the type's defaults, so
        // the values written again must have come out of the file.
        EXPECT_EQ(fileBytes(type, valuesFromBytes(type, defaults)), defaults);

        const ParGenValues changed = scrambledValues(type);
        const QByteArray bytes = fileBytes(type, changed);
        // Guards the rest of the loop body: if the changed values gave the same bytes as the
        // defaults, the round trip below would prove nothing about them.
        EXPECT_NE(bytes, defaults);
        const ParGenValues reread = valuesFromBytes(type, bytes, defaultsWithoutFile(type));
        // Compares whole objects, including the settings that this type does not write. Those keep
        // what the defaults gave them, so scrambledValues may only change settings that the type's
        // file carries. A setting changed there but not written would fail here.
        EXPECT_TRUE(reread == changed);
        EXPECT_EQ(fileBytes(type, reread), bytes);
    }
}

// Type 7 reads the upper box and the NMEA 2000 settings only. The file offers CAN_BAUDRATE 1 and
// CANopen_Sync_Time 9, yet the 3 and the 55 set beforehand must survive, while the NMEA 2000 baud
// rate, which the file lacks, goes from 0 to 5.
TEST(ParGenFile, ReadingLeavesOtherGroupsAlone)
{
    const int type = 7;
    ParGenValues values;
    values.canBaud = 3;
    values.canopenSyncTime = QStringLiteral("55");
    values.nmeaBaud = 0;
    const ParGenValues read = valuesFromBytes(
        type, fileWith("<CAN_BAUDRATE>1</CAN_BAUDRATE><CANopen_Sync_Time>9</CANopen_Sync_Time>"),
        values);
    EXPECT_EQ(read.canBaud, 3);
    EXPECT_EQ(read.canopenSyncTime, "55");
    EXPECT_EQ(read.nmeaBaud, 5); // missing: its default
    // ...and elements of another product type's groups are dropped at the next write.
    EXPECT_EQ(elementOf(fileBytes(type, read), "CAN_BAUDRATE"), "<missing>");
}

// One element of one product type, with the text it is written as after each of the two loads.
// name serves only as the label of a failure.
struct DefaultCase
{
    const char *name;
    int type;
    const char *element;
    const char *withoutFile; // the element as written after a load without a file
    const char *whenMissing; // the element as written after a load of a file without it
};

// The two texts differ in a few rows only: the read-input-register flags go from 1 to 0, the
// EtherNet/IP address from 10 to 5 and the map type of 18 from 1 to 0. The map type of 30 stays 1
// because that type writes a fixed value.
const DefaultCase defaultCases[] = {
    {"read input register set without file", 5, "MODBUS_SLAVE_READ_INPUT_REG", "1", "0"},
    {"read input register of 26", 26, "MODBUS_SLAVE_READ_INPUT_REG", "1", "0"},
    {"TCP slave read input register", 12, "Modbus_TCP_Slave_READ_INPUT_REG", "1", "0"},
    {"TCP slave read input register of 17", 17, "Modbus_TCP_Slave_READ_INPUT_REG", "1", "0"},
    {"map type 18 dynamic without file", 18, "SNMP_MapType", "1", "0"},
    {"map type 30 is fixed", 30, "SNMP_MapType", "1", "1"},
    {"EtherNet/IP address without file", 13, "EtherNetIP_IP4", "10", "5"},
    {"EtherNet/IP address of 35", 35, "EtherNetIP_IP4", "10", "5"},
    {"Ethernet address", 31, "Ethernet_IP4", "10", "10"},
    {"SNMP agent address", 20, "SNMP_IP4", "11", "11"},
    {"tunnelling port", 0, "PROFINET_PORT", "2000", "2000"},
    {"tunnelling port of 2004", 2004, "PROFINET_PORT", "2000", "2000"},
    {"fixed port", 7, "PROFINET_PORT", "34964", "34964"},
    {"SNMP version 3", 15, "SNMP_VERSION3", "1", "1"},
    {"SNMP version 1 cleared", 15, "SNMP_VERSION1", "0", "0"},
    {"agent version 3", 20, "SNMP_VERSION3", "1", "1"},
    {"security level", 18, "SNMP_VER3_SECURITY_LEVEL", "NoAuth NoPriv", "NoAuth NoPriv"},
    {"privacy mode", 21, "SNMP_VER3_PRIVACY_MODE", "DES", "DES"},
    {"SNMP map", 21, "SNMP_MAP", "Fixed", "Fixed"},
    // No file takes the values of a missing element: nothing is inherited from the
    // configuration shown before.
    {"CANopen sync cleared", 8, "CANopen_Sync_Enable", "0", "0"},
    {"CANopen sync time", 24, "CANopen_Sync_Time", "1000", "1000"},
    {"DMX direction OUT", 22, "DMX_TYPE", "1", "1"},
    {"DMX channels", 29, "PROFINET_NB_IN", "512", "512"},
    {"DMX other count", 29, "PROFINET_NB_OUT", "1", "1"},
    {"M-Bus parity ODD", 10, "Meter_Par", "2", "2"},
    {"CANopen SDO time-out", 33, "CANopen_SDO_TimeOut", "10000", "10000"},
    {"J1939 cancel value", 6, "J1939_NOT_STANDARD_CANCEL_DATA_VALUE", "255", "255"},
    {"Modbus master byte count", 4, "MODBUS_MASTER_NB_IN", "512", "512"},
    {"serial byte count", 9, "PROFINET_NB_OUT", "500", "500"},
    {"EtherNet/IP byte count", 13, "PROFINET_NB_IN", "496", "496"},
    {"DeviceNet slave ID", 2, "DNETS_ID_DEV", "10", "10"},
    {"type 21 output area", 21, "PROFINET_NB_OUT", "1024", "1024"},
};

TEST(ParGenFile, DefaultsWithoutFileAndForMissingElements)
{
    for (const DefaultCase &c : defaultCases) {
        SCOPED_TRACE(c.name);
        const int type = c.type;
        EXPECT_EQ(elementOf(fileBytes(type, defaultsWithoutFile(type)), c.element), c.withoutFile);
        // Start from the values without file: the missing defaults must replace them.
        const ParGenValues missing =
            valuesFromBytes(type, fileWith(QString()), defaultsWithoutFile(type));
        // Both results are looked up in a newly written file and not in the values object, so a
        // value that the writer fixes is covered along with those that the reader fills in.
        EXPECT_EQ(elementOf(fileBytes(type, missing), c.element), c.whenMissing);
    }
}

// ---------------------------------------------------------------------------------------
// The value of every element after a load without a file, written out from the element
// tables ("name=value", separated by "|"). A file that lacks every element gives the same
// values but for the few elements whose two defaults differ.

QString addressDefaults(const QString &prefix, const char *lastIp)
{
    // The call of arg with two texts replaces every %1 and %2 in one pass. The last number of the
    // address is a parameter because the networks differ in it: 5, 10 or 11 in the tables below.
    // The result does not end in a separator, so a caller that goes on must add "|".
    return QStringLiteral("%1_IP1=192|%1_IP2=168|%1_IP3=0|%1_IP4=%2|%1_SM1=255|%1_SM2=255|"
                          "%1_SM3=255|%1_SM4=0|%1_GAT1=192|%1_GAT2=168|%1_GAT3=0|%1_GAT4=1|"
                          "%1_EN_GAT=0")
        .arg(prefix, QLatin1String(lastIp));
}

// The expected values of product types that share them. withoutFile is complete and in file order;
// whenMissing lists only the exceptions, so an empty text means that both loads give the same
// values.
struct ValueCase
{
    QList<int> types;
    QString withoutFile; // the protocol group's elements
    QString whenMissing; // those elements whose value differs for a file without them
};

// The values stand in the order in which the type writes its elements, because the test compares
// ordered lists. A surplus "|" at the end of a fragment, as in tsdo for type 33, is dropped when
// pairs splits the text.
QList<ValueCase> valueCases()
{
    const QString nb1439 = "PROFINET_NB_IN=1439|PROFINET_NB_OUT=1439|";
    const QString diag = "PROFINET_ENABLE_DIAGNOSTIC=0|PROFINET_DIAGNOSTIC_ADDRESS=0|";
    const QString polls = "PROFINET_ENABLE_MODBUS_POLLS=0|PROFINET_MODBUS_POLLS_ADDRESS=0|";
    const QString contact = "SNMP_Contact=|SNMP_Location=|";
    const QString canBack = "PROFINET_SEND_BACK_CAN_MESS=0|PROFINET_SEND_REPLAY_TUNNEL_PORT=0|";
    const QString serialMaster = "MODBUS_MASTER_SERIAL=0|MODBUS_MASTER_BAUDRATE=7|"
                                 "MODBUS_MASTER_PARITY=0|";
    const QString masterTimes = "MODBUS_MASTER_TIMEOUT=1000|MODBUS_MASTER_CYCLICDELAY=100|";
    const QString j1939 = "J1939_BAUDRATE=5|J1939_TIMEOUT=0|J1939_PEER_TO_PEER=0|J1939_ID=0|"
                          "J1939_EN_NOT_STANDARD_CANCEL_DATA=0|"
                          "J1939_NOT_STANDARD_CANCEL_DATA_VALUE=255";
    const QString canopen = "CANopen_IDDev=1|CANopen_BAUDRATE=5|CANopen_Set_Operational=0|"
                            "CANopen_Network_Start=0|CANopen_Delay=0|CANopen_SDO_TimeOut=10000|"
                            "CANopen_Sync_Enable=0|CANopen_Sync_Time=1000|";
    const QString restart = "CANopen_Enable_Restart=0|CANopen_Enable_Reset_Data=0|";
    const QString tsdo = "CANopen_Triggered_SDO_Enable=0|CANopen_Triggered_SDO_Address_Input=0|"
                         "CANopen_Triggered_SDO_Address_Output=0|CANopen_HeartBeat_Time=1000|";
    const QString idBaud = "CANopen_Reset_Data_PROFINET_Fault=0|"
                           "CANopen_Enable_ID_Baud_ProfiNet=0|CANopen_ID_Baud_ProfiNet=0";
    const QString meters = "Working_mode=0|Meter_Baud=0|Meter_Par=2|Meter_Req_Delay=100|"
                           "Meter_NS_Error_Code=0";
    const QString tcpMasterTimes = "Modbus_TCP_Master_TimeOut=1000|Modbus_TCP_Master_Cyclic=100|";
    const QString eip = "PROFINET_NB_IN=496|PROFINET_NB_OUT=496|" +
                        addressDefaults("EtherNetIP", "10") + "|EtherNetIP_PORT=44818";
    // Serves type 20 alone, which writes no SNMP_VER3_PRIVACY_HEX. For the types whose upper box
    // is the agent's, the test adds the version-3 values itself, with that element at the end.
    const QString v3 = "SNMP_VERSION1=0|SNMP_VERSION2=0|SNMP_VERSION3=1|SNMP_VER3_USER=|"
                       "SNMP_VER3_SECURITY_LEVEL=NoAuth NoPriv|SNMP_VER3_AUTHORITY=|"
                       "SNMP_VER3_AUTHORITY_MODE=MD5|SNMP_VER3_PRIVACY=|"
                       "SNMP_VER3_PRIVACY_MODE=DES";
    // Types 18, 30 and 1018 write the same elements but need two cases here. A file without
    // SNMP_MapType gives 0 for type 18, while 30 and 1018 write 1 whatever was read.
    return {
        {{0}, canBack + nb1439 + diag + polls + "CAN_BAUDRATE=9", ""},
        {{27}, canBack + nb1439 + diag + "CAN_BAUDRATE=9", ""},
        {{15, 34}, canBack + "SNMP_AUX_INT_DIM=0|" + contact + "CAN_BAUDRATE=9", ""},
        {{1}, nb1439 + diag + "DNETM_ID_DEV=0|DNETM_BAUDRATE=2", ""},
        {{2}, "DNETS_ID_DEV=10|DNETS_BAUDRATE=2|DNETS_NB_IN=455|DNETS_NB_OUT=455", ""},
        {{3},
         "PROFIBUS_SLAVE_ID_DEV=10|PROFIBUS_SLAVE_BAUDRATE=0|PROFIBUS_SLAVE_NB_IN=244|"
         "PROFIBUS_SLAVE_NB_OUT=244|PROFIBUS_SLAVE_RESET_DATA=0",
         ""},
        {{23},
         "PROFIBUS_SLAVE_ID_DEV=10|PROFIBUS_SLAVE_BAUDRATE=0|PROFIBUS_SLAVE_NB_IN=244|"
         "PROFIBUS_SLAVE_NB_OUT=244",
         ""},
        {{4, 25, 2004},
         "MODBUS_MASTER_NB_IN=512|MODBUS_MASTER_NB_OUT=512|" + diag + polls + serialMaster +
             "MODBUS_MASTER_STOPBITS=0|" + masterTimes +
             "MODBUS_MASTER_ENABLE_POLL=0|MODBUS_MASTER_CLEAR_DATA=0",
         ""},
        {{18}, contact + "SNMP_MapType=1|" + serialMaster + masterTimes, "SNMP_MapType=0"},
        {{30, 1018}, contact + "SNMP_MapType=1|" + serialMaster + masterTimes, ""},
        {{5, 26},
         "MODBUS_SLAVE_NB_IN=512|MODBUS_SLAVE_NB_OUT=512|MODBUS_SLAVE_SERIAL=0|"
         "MODBUS_SLAVE_BAUDRATE=7|MODBUS_SLAVE_PARITY=0|MODBUS_SLAVE_STOPBITS=0|"
         "MODBUS_SLAVE_IDDEVICE=10|MODBUS_SLAVE_READ_INPUT_REG=1",
         "MODBUS_SLAVE_READ_INPUT_REG=0"},
        {{16},
         "MODBUS_SLAVE_SERIAL=0|MODBUS_SLAVE_BAUDRATE=7|MODBUS_SLAVE_PARITY=0|"
         "MODBUS_SLAVE_IDDEVICE=10|MODBUS_SLAVE_SWAPBYTES=0|" +
             contact + "SNMP_MapType=0",
         ""},
        {{6, 14}, j1939, ""},
        {{32}, contact + j1939, ""},
        {{7, 28}, "NMEA2000_BAUDRATE=5|NMEA2000_TIMEOUT=0|NMEA2000_PEER_TO_PEER=0", ""},
        {{8},
         nb1439 + diag + "PROFINET_ENABLE_CANOPEN_CMD=0|PROFINET_CANOPEN_CMD_INDEX=0|" + canopen +
             restart + tsdo + idBaud,
         ""},
        {{24}, nb1439 + canopen + tsdo + idBaud, ""},
        {{33}, contact + nb1439 + canopen + restart + tsdo, ""},
        {{9},
         "PROFINET_NB_IN=500|PROFINET_NB_OUT=500|SERIAL_SERIAL=0|SERIAL_BAUDRATE=7|"
         "SERIAL_PARITY=0|SERIAL_DATABITS=0",
         ""},
        {{10}, "PROFINET_NB_OUT=1439|PROFINET_AUTO_CALC_BYTE=0|" + meters, ""},
        {{21},
         "PROFINET_NB_OUT=1024|PROFINET_AUTO_CALC_BYTE=0|" + meters + "|SNMP_AUX_INT_DIM=0",
         ""},
        {{11},
         "MODBUS_TCP_MASTER_NB_IN=512|MODBUS_TCP_MASTER_NB_OUT=512|" + diag + tcpMasterTimes +
             addressDefaults("Modbus_TCP_Master", "5"),
         ""},
        {{19},
         contact + "SNMP_MapType=0|" + tcpMasterTimes + addressDefaults("Modbus_TCP_Master", "5"),
         ""},
        {{12},
         "MODBUS_TCP_Slave_NB_IN=512|MODBUS_TCP_Slave_NB_OUT=512|Modbus_TCP_Slave_Port=502|" +
             addressDefaults("Modbus_TCP_Slave", "5") + "|Modbus_TCP_Slave_READ_INPUT_REG=1",
         "Modbus_TCP_Slave_READ_INPUT_REG=0"},
        {{17},
         "Modbus_TCP_Slave_Port=502|" + addressDefaults("Modbus_TCP_Slave", "5") +
             "|Modbus_TCP_Slave_READ_INPUT_REG=1|" + contact +
             "SNMP_MapType=0|Modbus_TCP_Slave_SWAPBYTES=0",
         "Modbus_TCP_Slave_READ_INPUT_REG=0"},
        {{13}, eip, "EtherNetIP_IP4=5"},
        {{35},
         contact + eip + "|EtherNetIP_Num_Byte_In=500|EtherNetIP_Num_Byte_Out=496",
         "EtherNetIP_IP4=5"},
        {{20},
         "PROFINET_NB_IN=1023|PROFINET_NB_OUT=1023|" + addressDefaults("SNMP", "11") +
             "|SNMP_Name_of_Station=snmpname1|SNMP_Contact=|SNMP_Location=|" + v3,
         ""},
        {{22, 29}, "PROFINET_NB_IN=512|PROFINET_NB_OUT=1|DMX_TYPE=1", ""},
        {{31},
         nb1439 + addressDefaults("Ethernet", "10") +
             "|Ethernet_TCP_Port=2000|Ethernet_UDP_Port=2000",
         ""},
    };
}

QList<std::pair<QString, QString>> pairs(const QString &list)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &item : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // Cuts at the first "=", so a later one would belong to the value. "SNMP_Contact=" gives
        // the name with an empty text, which is how an element without content is expected.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        out.append({item.left(eq), item.mid(eq + 1)});
    }
    return out;
}

// Every row's upper box, and where the upper box is the agent's its version-3 group, start
// from the same defaults; a file without elements writes every element the row writes. The
// sample types write exactly the values of their case.
TEST(ParGenFile, EveryElementsDefaultsForEveryProductType)
{
    const QList<ValueCase> cases = valueCases();
    expectCasesNameRows(cases);
    for (const ProductInfo &row : productRows()) {
        const int type = row.type;
        SCOPED_TRACE(trace(type).toStdString());
        // Built anew for each row because of the port: a type that tunnels starts with 2000, the
        // others with 34964. The remaining upper box values do not depend on the type.
        const QList<std::pair<QString, QString>> upper =
            pairs(addressDefaults("PROFINET", "5") + "|PROFINET_PORT=" +
                  (formOf(type).tunnels() ? "2000" : "34964") + "|PROFINET_NAME_STA=devicename1|");
        const QList<std::pair<QString, QString>> snmp =
            pairs("SNMP_VERSION1=0|SNMP_VERSION2=0|SNMP_VERSION3=1|SNMP_VER3_USER=|"
                  "SNMP_VER3_SECURITY_LEVEL=NoAuth NoPriv|SNMP_VER3_AUTHORITY=|"
                  "SNMP_VER3_AUTHORITY_MODE=MD5|SNMP_VER3_PRIVACY=|"
                  "SNMP_VER3_PRIVACY_MODE=DES|SNMP_VER3_PRIVACY_HEX=0|");
        const QList<std::pair<QString, QString>> withoutFile =
            writtenPairs(fileBytes(type, defaultsWithoutFile(type)));
        EXPECT_EQ(withoutFile.mid(0, upper.size()), upper);
        EXPECT_GT(withoutFile.size(), upper.size());
        if (formOf(type).upperIsSnmpAgent()) {
            EXPECT_TRUE(holdsRun(withoutFile, snmp));
        }
        // Start from values that differ from every default: each must be replaced.
        const ParGenValues missing =
            valuesFromBytes(type, fileWith(QString()), scrambledValues(type));
        const QList<std::pair<QString, QString>> whenMissing =
            writtenPairs(fileBytes(type, missing));
        EXPECT_EQ(whenMissing.mid(0, upper.size()), upper);
        // The loop below uses one index for both lists, so a difference in length has to end the
        // test before an element past the end is read.
        ASSERT_EQ(whenMissing.size(), withoutFile.size());
        // Only the names are compared here. A few values may differ between the two loads, and
        // which ones is known only for the types that have a case.
        for (qsizetype i = 0; i < whenMissing.size(); ++i)
            EXPECT_EQ(whenMissing[i].first, withoutFile[i].first);

        const ValueCase *c = caseNaming(cases, type);
        if (!c)
            continue;
        QString expected;
        if (formOf(type).upperIsSnmpAgent()) {
            if (type == 21)
                expected += "SNMP_Contact=|SNMP_Location=|";
            // Turns the pairs back into text, so that the extra elements of type 21 can be put
            // before and after the group in file order. The finished text is then split once more
            // by pairs.
            for (const auto &[name, value] : snmp)
                expected += name + QLatin1Char('=') + value + QLatin1Char('|');
            if (type == 21)
                expected += "SNMP_MAP=Fixed|";
        }
        expected += c->withoutFile;
        const QList<std::pair<QString, QString>> expectedWithoutFile = upper + pairs(expected);
        EXPECT_EQ(withoutFile, expectedWithoutFile);

        // Starts from the values expected without a file and overwrites the exceptions by name.
        // For type 18 that changes SNMP_MapType from 1 to 0 and leaves the other elements alone.
        // The positions do not change, so the order is still checked.
        QList<std::pair<QString, QString>> expectedWhenMissing = expectedWithoutFile;
        for (const auto &[name, value] : pairs(c->whenMissing)) {
            for (auto &element : expectedWhenMissing) {
                if (element.first == name)
                    element.second = value;
            }
        }
        EXPECT_EQ(whenMissing, expectedWhenMissing);
    }
}

// One reading of given elements followed by a write. element need not be one that the file
// contained, because a text read from one element can decide what is written in another.
struct FormCase
{
    const char *name;
    int type;
    const char *elements; // the file's elements
    const char *element;  // the element looked at after the round trip
    const char *written;  // what the next write holds for it
};

// The rows show three rules. A flag is set by exactly "1", so "true", "01" and " 1" clear it. An
// index that is no number or lies outside the list takes the default: 9 becomes 5 for NMEA 2000,
// whereas the CAN list still has a 9 and turns 10 into it. A free text keeps its blanks, but a
// choice stored as words is matched without regard to case or outer blanks, so " auth PRIV " is
// written as "Auth Priv".
const FormCase formCases[] = {
    {"flag exactly 1", 7, "<NMEA2000_PEER_TO_PEER>1</NMEA2000_PEER_TO_PEER>",
     "NMEA2000_PEER_TO_PEER", "1"},
    {"flag true clears", 7, "<NMEA2000_PEER_TO_PEER>true</NMEA2000_PEER_TO_PEER>",
     "NMEA2000_PEER_TO_PEER", "0"},
    {"flag 01 clears", 7, "<NMEA2000_PEER_TO_PEER>01</NMEA2000_PEER_TO_PEER>",
     "NMEA2000_PEER_TO_PEER", "0"},
    {"flag blank 1 clears", 7, "<NMEA2000_PEER_TO_PEER> 1</NMEA2000_PEER_TO_PEER>",
     "NMEA2000_PEER_TO_PEER", "0"},
    {"empty flag clears", 7, "<NMEA2000_PEER_TO_PEER/>", "NMEA2000_PEER_TO_PEER", "0"},
    {"index", 7, "<NMEA2000_BAUDRATE>3</NMEA2000_BAUDRATE>", "NMEA2000_BAUDRATE", "3"},
    {"index not a number", 7, "<NMEA2000_BAUDRATE>fast</NMEA2000_BAUDRATE>", "NMEA2000_BAUDRATE",
     "5"},
    {"empty index", 7, "<NMEA2000_BAUDRATE></NMEA2000_BAUDRATE>", "NMEA2000_BAUDRATE", "5"},
    {"index beyond the list", 7, "<NMEA2000_BAUDRATE>9</NMEA2000_BAUDRATE>", "NMEA2000_BAUDRATE",
     "5"},
    {"negative index", 7, "<NMEA2000_BAUDRATE>-1</NMEA2000_BAUDRATE>", "NMEA2000_BAUDRATE", "5"},
    {"CAN list has 62.5K", 0, "<CAN_BAUDRATE>9</CAN_BAUDRATE>", "CAN_BAUDRATE", "9"},
    {"CAN index not a number", 0, "<CAN_BAUDRATE>x</CAN_BAUDRATE>", "CAN_BAUDRATE", "9"},
    {"CAN index beyond", 0, "<CAN_BAUDRATE>10</CAN_BAUDRATE>", "CAN_BAUDRATE", "9"},
    {"meter baud not a number", 10, "<Meter_Baud>?</Meter_Baud>", "Meter_Baud", "0"},
    {"text kept as typed", 7, "<PROFINET_IP1> 19x </PROFINET_IP1>", "PROFINET_IP1", " 19x "},
    {"empty text", 7, "<PROFINET_NAME_STA/>", "PROFINET_NAME_STA", ""},
    {"blank text kept", 7, "<PROFINET_NAME_STA>  </PROFINET_NAME_STA>", "PROFINET_NAME_STA", "  "},
    {"references and CDATA", 7,
     "<PROFINET_NAME_STA>a&amp;<![CDATA[<b>]]>&#x41;</PROFINET_NAME_STA>", "PROFINET_NAME_STA",
     "a&<b>A"},
    {"element with children takes its default", 7,
     "<PROFINET_NAME_STA><a>x</a></PROFINET_NAME_STA>", "PROFINET_NAME_STA", "devicename1"},
    {"first of two elements", 7, "<PROFINET_IP4>7</PROFINET_IP4><PROFINET_IP4>8</PROFINET_IP4>",
     "PROFINET_IP4", "7"},
    {"fixed port whatever the file", 7, "<PROFINET_PORT>2000</PROFINET_PORT>", "PROFINET_PORT",
     "34964"},
    {"tunnelling port from the file", 4, "<PROFINET_PORT>3000</PROFINET_PORT>", "PROFINET_PORT",
     "3000"},
    {"EtherNet/IP port fixed", 13, "<EtherNetIP_PORT>1</EtherNetIP_PORT>", "EtherNetIP_PORT",
     "44818"},
    {"PROFIBUS baud rate fixed", 3, "<PROFIBUS_SLAVE_BAUDRATE>5</PROFIBUS_SLAVE_BAUDRATE>",
     "PROFIBUS_SLAVE_BAUDRATE", "0"},
    {"map type of 1018 fixed", 1018, "<SNMP_MapType>0</SNMP_MapType>", "SNMP_MapType", "1"},
    {"map type of 18 from the file", 18, "<SNMP_MapType>0</SNMP_MapType>", "SNMP_MapType", "0"},
    {"type 21 byte count not read", 21, "<PROFINET_NB_OUT>7</PROFINET_NB_OUT>", "PROFINET_NB_OUT",
     "1024"},
    {"type 21 automatic count not read", 21, "<PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>",
     "PROFINET_AUTO_CALC_BYTE", "0"},
    {"type 10 automatic count read", 10, "<PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>",
     "PROFINET_AUTO_CALC_BYTE", "1"},
    {"working mode single", 10, "<Working_mode>1</Working_mode>", "Working_mode", "1"},
    {"working mode other text", 10, "<Working_mode>2</Working_mode>", "Working_mode", "0"},
    {"security level case and blanks", 15,
     "<SNMP_VER3_SECURITY_LEVEL> auth PRIV </SNMP_VER3_SECURITY_LEVEL>", "SNMP_VER3_SECURITY_LEVEL",
     "Auth Priv"},
    {"security level with hyphen", 15,
     "<SNMP_VER3_SECURITY_LEVEL>Auth-Priv</SNMP_VER3_SECURITY_LEVEL>", "SNMP_VER3_SECURITY_LEVEL",
     "NoAuth NoPriv"},
    {"authority mode", 16, "<SNMP_VER3_AUTHORITY_MODE>sha</SNMP_VER3_AUTHORITY_MODE>",
     "SNMP_VER3_AUTHORITY_MODE", "SHA"},
    {"privacy mode", 20, "<SNMP_VER3_PRIVACY_MODE>AES</SNMP_VER3_PRIVACY_MODE>",
     "SNMP_VER3_PRIVACY_MODE", "AES"},
    {"SNMP map", 21, "<SNMP_MAP>variable</SNMP_MAP>", "SNMP_MAP", "Variable"},
    {"versions 1 and 3 select 3", 15,
     "<SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION3>1</SNMP_VERSION3>", "SNMP_VERSION3", "1"},
    {"versions 1 and 3: 1 cleared", 15,
     "<SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION3>1</SNMP_VERSION3>", "SNMP_VERSION1", "0"},
    {"all versions 0 select 3", 15,
     "<SNMP_VERSION1>0</SNMP_VERSION1><SNMP_VERSION2>0</SNMP_VERSION2>"
     "<SNMP_VERSION3>0</SNMP_VERSION3>",
     "SNMP_VERSION3", "1"},
    {"version 2", 30, "<SNMP_VERSION2>1</SNMP_VERSION2><SNMP_VERSION3>0</SNMP_VERSION3>",
     "SNMP_VERSION2", "1"},
    {"DMX IN count from NB_OUT", 22,
     "<PROFINET_NB_IN>1</PROFINET_NB_IN><PROFINET_NB_OUT>100</PROFINET_NB_OUT>"
     "<DMX_TYPE>0</DMX_TYPE>",
     "PROFINET_NB_OUT", "100"},
    {"DMX type other text is OUT", 22, "<PROFINET_NB_IN>40</PROFINET_NB_IN><DMX_TYPE> 0</DMX_TYPE>",
     "PROFINET_NB_IN", "40"},
};

TEST(ParGenFile, ValueForms)
{
    for (const FormCase &c : formCases) {
        SCOPED_TRACE(c.name);
        const int type = c.type;
        // The reading starts from a default-constructed object, so a default seen in the result
        // was put there by the reading or the writing of this type and not by an earlier load.
        const ParGenValues read = valuesFromBytes(type, fileWith(QLatin1String(c.elements)));
        EXPECT_EQ(elementOf(fileBytes(type, read), c.element), c.written);
    }
}

// The channel count is held once, in dmxChannels, and the direction decides which element carries
// it. Direction 0 takes it from PROFINET_NB_OUT, here 100. After the switch to 1 the same 100 is
// written as PROFINET_NB_IN, and the other count becomes 1.
TEST(ParGenFile, DmxDirectionDecidesWhichCountHoldsTheChannels)
{
    const int type = 22;
    ParGenValues values =
        valuesFromBytes(type, fileWith("<PROFINET_NB_IN>1</PROFINET_NB_IN><PROFINET_NB_OUT>100</"
                                       "PROFINET_NB_OUT><DMX_TYPE>0</DMX_TYPE>"));
    EXPECT_EQ(values.dmxDirection, 0);
    EXPECT_EQ(values.dmxChannels, "100");
    values.dmxDirection = 1;
    const QByteArray bytes = fileBytes(type, values);
    EXPECT_TRUE(
        bytes.contains("<PROFINET_NB_IN>100</PROFINET_NB_IN><PROFINET_NB_OUT>1</PROFINET_NB_OUT>"
                       "<DMX_TYPE>1</DMX_TYPE>"))
        << bytes.toStdString();
}

// Type 21 writes 1024 and 0 for these two elements even when the values hold 5 and true, so a
// value changed in memory cannot reach the file by this way.
TEST(ParGenFile, FixedValuesAreWrittenWhateverTheValuesHold)
{
    const int type = 21;
    ParGenValues values = defaultsWithoutFile(type);
    values.nbOut = QStringLiteral("5");
    values.autoCalcBytes = true;
    const QByteArray bytes = fileBytes(type, values);
    EXPECT_EQ(elementOf(bytes, "PROFINET_NB_OUT"), "1024");
    EXPECT_EQ(elementOf(bytes, "PROFINET_AUTO_CALC_BYTE"), "0");

    // One object can be written for several product types, since each takes only its own settings
    // from it. The same map type 0 is written as 1 for type 30, which fixes it, and as 0 for type
    // 18, which does not.
    values.snmpMapType = 0;
    EXPECT_EQ(elementOf(fileBytes(30, values), "SNMP_MapType"), "1");
    EXPECT_EQ(elementOf(fileBytes(18, values), "SNMP_MapType"), "0");
}

TEST(ParGenFile, LoadsTheRootElementWhateverComesBeforeIt)
{
    const int type = 7;
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // An XML declaration, a comment and a processing instruction may all stand before the root.
    // The loader has to pass over them to the first element and not expect the root at the start
    // of the file.
    const QByteArray prefixes[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
        "<!-- edited by hand -->\n",
        "<?xml version=\"1.0\"?>\r\n<!-- a -->\r\n<?pi data?>\r\n",
    };
    for (const QByteArray &prefix : prefixes) {
        SCOPED_TRACE(prefix.toStdString());
        ASSERT_TRUE(writeAll(path, prefix + "<Par_Gen><PROFINET_IP4>77</PROFINET_IP4>"
                                            "<NMEA2000_BAUDRATE>2</NMEA2000_BAUDRATE></Par_Gen>"));
        // Declared inside the loop, so the 77 and the 2 cannot be left over from the prefix tried
        // before.
        ParGenValues values;
        QString error;
        EXPECT_EQ(loadParGenFile(path, values, formOf(type), &error), ParGenLoad::Loaded)
            << error.toStdString();
        EXPECT_EQ(values.profinet.ip[3], "77");
        EXPECT_EQ(values.nmeaBaud, 2);
    }
    // The root's name is not compared.
    ASSERT_TRUE(writeAll(path, "<Other><PROFINET_IP4>9</PROFINET_IP4></Other>"));
    ParGenValues values;
    // The error argument may be null, at least for a load that succeeds.
    EXPECT_EQ(loadParGenFile(path, values, formOf(type), nullptr), ParGenLoad::Loaded);
    EXPECT_EQ(values.profinet.ip[3], "9");
}

TEST(ParGenFile, MissingAndBrokenFiles)
{
    const int type = 8;
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");

    // The object is filled before the load to show that a missing file does not leave it as it
    // was. Both changed settings belong to type 8, so its defaults replace them and the whole
    // object equals a fresh set of defaults.
    ParGenValues values;
    values.canopenSyncEnable = true; // as left by another configuration
    values.canopenSyncTime = QStringLiteral("5");
    QString error;
    EXPECT_EQ(loadParGenFile(path, values, formOf(type), &error), ParGenLoad::NoFile);
    EXPECT_TRUE(values == defaultsWithoutFile(type));
    EXPECT_FALSE(values.canopenSyncEnable);
    EXPECT_EQ(values.canopenSyncTime, "1000");

    // The ID element is complete and comes before the mismatched tags, so a reader that stored
    // values as it went would have taken the 5. The expected 1 shows that a broken file gives the
    // defaults: neither its own 5 nor the 9 set just before remains.
    ASSERT_TRUE(writeAll(path, "<Par_Gen><CANopen_IDDev>5</CANopen_IDDev>\n<A></B></Par_Gen>"));
    values.canopenId = QStringLiteral("9");
    EXPECT_EQ(loadParGenFile(path, values, formOf(type), &error), ParGenLoad::Broken);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(values.canopenId, "1");
}

TEST(ParGenFile, SaveReplacesTheFileOrReportsWhy)
{
    const int type = 7;
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // The old content is there to be replaced: after the save the file must equal the new bytes
    // completely, with nothing of the former text left in it.
    ASSERT_TRUE(writeAll(path, "old"));
    ParGenValues values = defaultsWithoutFile(type);
    QString error;
    ASSERT_TRUE(saveParGenFile(path, values, productRow(type), &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), fileBytes(type, values));
    // The folder may list no second file, so a save that works through a temporary file must not
    // leave one behind under a visible name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ParGen.xml"});

    // A file where the configuration's folder should be: nothing can be written there.
    ASSERT_TRUE(writeAll(dir.filePath("notADir"), "x"));
    // notADir is an ordinary file, so no path below it can be created. The save has to return
    // false and name the path it could not write.
    EXPECT_FALSE(
        saveParGenFile(dir.filePath("notADir/ParGen.xml"), values, productRow(type), &error));
    EXPECT_TRUE(error.contains("notADir/ParGen.xml")) << error.toStdString();
}

TEST(ParGenFile, RefusesTextsThatNoReaderCouldLoadAgain)
{
    const int type = 7;
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ASSERT_TRUE(writeAll(path, "old"));
    ParGenValues values = defaultsWithoutFile(type);
    // The character 0x01 is not allowed in XML 1.0, not even as a character reference, so a file
    // holding it could not be parsed again. The writer must refuse it and name the element
    // concerned.
    values.stationName = QStringLiteral("name") + QChar(0x01);
    QString error;
    EXPECT_FALSE(saveParGenFile(path, values, productRow(type), &error));
    EXPECT_TRUE(error.contains("PROFINET_NAME_STA")) << error.toStdString();
    // The refusal must come before the existing file is touched. The user then keeps the last
    // configuration that could be loaded.
    EXPECT_EQ(readAll(path), QByteArray("old"));

    // Text outside ASCII is fine and comes back as it was.
    values.stationName = QString::fromUtf16(u"st\u00E4tion");
    ASSERT_TRUE(saveParGenFile(path, values, productRow(type), &error)) << error.toStdString();
    ParGenValues read;
    // Loads into a new object, so that the name compared below can only come from the file. ASSERT
    // stops the test when the load fails, as the comparison would then look at a default.
    ASSERT_EQ(loadParGenFile(path, read, formOf(type), &error), ParGenLoad::Loaded);
    EXPECT_EQ(read.stationName, values.stationName);
}

} // namespace
