/*
 * Checks the arithmetic and the rules behind the general parameters without a window: how many
 * bytes poll tables take, how the output size is set in a ParGen file, and which broken rule
 * Controllo_Dati reports. The builders at the top make XML tables with a chosen number of rows,
 * which the count tests write into a temporary folder and read back through a Configuration. The
 * order test is driven by data: a case lists Steps, which are broken together and then mended one
 * at a time while the message is compared. The M-Bus counter outlives a single test, so the test
 * that sets it clears it.
 */
#include "comm_settings/ParGenCheck.h"
#include "comm_settings/ParGenCounts.h"
#include "comm_settings/ParGenFile.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include "FormRows.h"
#include "ParGenTestSupport.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Enable alternates, starting with Y, so a count that skipped disabled rows would show up: 8 read
// rows and 1 write row hold 5 enabled ones, which would fit in one byte, yet 2 are expected.
QByteArray rows(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += "<row Enable=\"" + QByteArray(i % 2 ? "N" : "Y") + "\" Slave_ID=\"1\"/>";
    return out;
}

// The counts go by the section names and not by the root: the dialog's tests put the same sections
// under another root and expect the same bytes. A version comment follows the root element, so
// reading must not fail on what comes behind it.
QByteArray setAccess(int read, int write)
{
    return "<EtherNetIP_to_Modbus><Modbus_Read>" + rows(read) + "</Modbus_Read><Modbus_Write>" +
           rows(write) + "</Modbus_Write></EtherNetIP_to_Modbus>\r\n<!--SW_VERSION = 1.815-->\r\n";
}

// Root and section are the caller's, as received and sent CAN frames lie in separate files with
// different names for both.
QByteArray frames(const char *root, const char *section, int n)
{
    return "<" + QByteArray(root) + "><" + section + ">" + rows(n) + "</" + section + "></" + root +
           ">";
}

struct ModbusCase
{
    // Serves as the trace text and as the file name, so it has to be unique in the table and valid
    // in a path.
    const char *name;
    int type;
    QByteArray file; // empty: no file
    // Expected size: the rows of both sections together, divided by 8 and rounded up, so 9 rows
    // give 2 and 17 give 3; 0 where nothing is counted.
    int bytes;
};

TEST(ParGenCounts, ModbusPollBytes)
{
    // The case with 3 read and 5 write rows shows that the sections are added before rounding:
    // together they fill 1 byte, while rounding them apart would give 2. Types 18 and 2004 get the
    // very table that gives type 4 its 2 bytes and must answer 0.
    const ModbusCase cases[] = {
        {"8 read and 1 write row", 4, setAccess(8, 1), 2},
        {"9 read rows", 4, setAccess(9, 0), 2},
        {"8 rows fill one byte", 25, setAccess(3, 5), 1},
        {"no rows", 4, setAccess(0, 0), 0},
        {"no file", 4, QByteArray(), 0},
        {"only the PROFINET-side masters count", 18, setAccess(8, 1), 0},
        {"2004 has no polls area", 2004, setAccess(8, 1), 0},
        {"a missing section counts no rows", 4,
         "<EtherNetIP_to_Modbus><Modbus_Read>" + rows(9) + "</Modbus_Read></EtherNetIP_to_Modbus>",
         2},
        {"a file that is not XML counts nothing", 4, "<EtherNetIP_to_Modbus><Modbus_Read>", 0},
        {"declaration before the root", 4, "<?xml version=\"1.0\"?>\n" + setAccess(17, 0), 3},
    };
    QTemporaryDir dir;
    for (const ModbusCase &c : cases) {
        SCOPED_TRACE(c.name);
        Configuration configuration;
        // A file name of its own for each case keeps a table written earlier from being found by
        // the case without a file. That case has its path set too, so it names a missing file
        // rather than being empty.
        configuration.File_ModbusM_SetAccess = dir.filePath(QStringLiteral("%1.xml").arg(c.name));
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(writeAll(configuration.File_ModbusM_SetAccess, c.file));
        }
        EXPECT_EQ(modbusPollBytes(formOf(c.type), configuration), c.bytes);
    }
}

TEST(ParGenCounts, CanPollBytes)
{
    QTemporaryDir dir;
    const Configuration configuration = configurationAt(productInfo(0), "Plant", dir.path());
    // References into configuration, so the writes below land in the very files that canPollBytes
    // looks up through it.
    const QString &receive = configuration.File_CAN_Rec_Frames;
    const QString &send = configuration.File_CAN_Send_Frames;
    // Neither table exists yet, which counts as no frames rather than as a failure.
    EXPECT_EQ(canPollBytes(formOf(0), configuration), 0);

    // Sent frames count without a table of received ones: 8 frames fill 1 byte.
    ASSERT_TRUE(writeAll(send, frames("PROFINET_to_Send_CAN", "Send_Frames", 8)));
    EXPECT_EQ(canPollBytes(formOf(0), configuration), 1);

    ASSERT_TRUE(writeAll(receive, frames("PROFINET_to_Receive_CAN", "Receive_Frames", 16)));
    // Replaces the 8 sent frames by 1, so the two tables now hold 16 + 1 = 17 frames, which need 3
    // bytes.
    ASSERT_TRUE(writeAll(send, frames("PROFINET_to_Send_CAN", "Send_Frames", 1)));
    EXPECT_EQ(canPollBytes(formOf(0), configuration), 3);

    // The edition without CAN polls counts none in the same files.
    EXPECT_EQ(canPollBytes(formOf(27), configuration), 0);
}

TEST(ParGenCounts, MBusByteCountComesFromTheNetworkModel)
{
    Configuration configuration;
    configuration.File_M_Bus = QStringLiteral("M_Bus.xml");
    // Without a counter set there is no count at all, which nullopt keeps apart from a count of 0.
    EXPECT_EQ(mbusByteCount(configuration), std::nullopt);
    // This counter returns the length of the path it gets, so the 9 expected next, the characters
    // of M_Bus.xml, shows that File_M_Bus was handed to it.
    setMBusByteCounter([](const QString &path) { return qint32(path.size()); });
    EXPECT_EQ(mbusByteCount(configuration), 9);
    // The counter is not tied to the configuration; setting an empty function takes it away, so
    // later tests start without one.
    setMBusByteCounter({});
}

// parGenWithOutputSize hands back the changed content through bytes. Whole contents are compared,
// so white space, line ends, comments and other elements around PROFINET_NB_OUT have to come
// through byte for byte.
TEST(ParGenCounts, OutputSizeIsSetAloneInTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ParGen.xml");
    // The UTF-8 byte-order mark, held in a QByteArray because + cannot join two string literals.
    const QByteArray bom("\xEF\xBB\xBF");
    // A missing element goes in right before the root's end tag. An element nested in G keeps its
    // 1, and of two direct children of the root the first becomes 42 while the second keeps its 8.
    // The > inside an attribute value must not be taken for the end of the tag, nor the / in the
    // root's attribute for a self-closing root.
    const struct
    {
        const char *name;
        QByteArray before;
        QByteArray after; // empty: refused
    } cases[] = {
        {"text replaced",
         "<Par_Gen><A>1</A><PROFINET_NB_OUT>1439</PROFINET_NB_OUT><B/></Par_Gen>\r\n"
         "<!--SW_VERSION = 2.0-->\r\n",
         "<Par_Gen><A>1</A><PROFINET_NB_OUT>42</PROFINET_NB_OUT><B/></Par_Gen>\r\n"
         "<!--SW_VERSION = 2.0-->\r\n"},
        {"empty element filled", "<Par_Gen><PROFINET_NB_OUT></PROFINET_NB_OUT></Par_Gen>",
         "<Par_Gen><PROFINET_NB_OUT>42</PROFINET_NB_OUT></Par_Gen>"},
        {"self-closing element", "<Par_Gen><PROFINET_NB_OUT /><C>x</C></Par_Gen>",
         "<Par_Gen><PROFINET_NB_OUT>42</PROFINET_NB_OUT><C>x</C></Par_Gen>"},
        {"missing element added last", "<Par_Gen>\n  <A>1</A>\n</Par_Gen>\n",
         "<Par_Gen>\n  <A>1</A>\n<PROFINET_NB_OUT>42</PROFINET_NB_OUT></Par_Gen>\n"},
        {"self-closing root", "<?xml version=\"1.0\"?><Par_Gen a=\"/\"/>",
         "<?xml version=\"1.0\"?><Par_Gen a=\"/\"><PROFINET_NB_OUT>42</PROFINET_NB_OUT>"
         "</Par_Gen>"},
        {"only the first child of the root",
         "<Par_Gen><G><PROFINET_NB_OUT>1</PROFINET_NB_OUT></G><PROFINET_NB_OUT a=\">\">7"
         "<!--old--></PROFINET_NB_OUT><PROFINET_NB_OUT>8</PROFINET_NB_OUT></Par_Gen>",
         "<Par_Gen><G><PROFINET_NB_OUT>1</PROFINET_NB_OUT></G><PROFINET_NB_OUT a=\">\">42"
         "</PROFINET_NB_OUT><PROFINET_NB_OUT>8</PROFINET_NB_OUT></Par_Gen>"},
        {"byte-order mark and other text kept",
         bom + "<Par_Gen><N>caf\xC3\xA9</N><PROFINET_NB_OUT>1</PROFINET_NB_OUT></Par_Gen>",
         bom + "<Par_Gen><N>caf\xC3\xA9</N><PROFINET_NB_OUT>42</PROFINET_NB_OUT></Par_Gen>"},
        {"not UTF-8", "<Par_Gen><N>caf\xE9</N></Par_Gen>", ""},
        {"not well-formed", "<Par_Gen><PROFINET_NB_OUT>1</Par_Gen>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path, c.before));
        QByteArray bytes;
        QString error;
        // The result must be true just where the case expects new content.
        EXPECT_EQ(parGenWithOutputSize(path, 42, &bytes, &error), !c.after.isEmpty());
        if (c.after.isEmpty()) {
            // A refusal has to give its reason; bytes is not looked at then.
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(bytes, c.after);
    }
    QByteArray bytes;
    QString error;
    // A file that does not exist is refused too, not treated as an empty one to be filled.
    EXPECT_FALSE(parGenWithOutputSize(dir.filePath("none.xml"), 1, &bytes, &error));
}

// Defaults are reached by two roads, for a configuration without a file and for elements missing
// from a file, and the values of both have to pass the checks as they stand.
TEST(ParGenCheck, DefaultsPass)
{
    for (int type : allProductTypes()) {
        SCOPED_TRACE(type);
        for (const bool withFile : {false, true}) {
            SCOPED_TRACE(withFile ? "elements missing" : "no file");
            ParGenValues values;
            if (withFile)
                readParGen(XmlElementTexts(), values, formOf(type));
            else
                applyParGenDefaultsWithoutFile(values, formOf(type));
            QString message;
            EXPECT_TRUE(Controllo_Dati(values, {}, &message, productRow(type)))
                << message.toStdString();
        }
    }
}

// The order of the checks: every rule of a product type is broken at once, and each OK
// must name the next rule in turn until, with every value mended, the check passes.
struct Step
{
    // UI text number of the message that the check has to give while this step is the first one
    // not mended.
    int text;
    const char *appended; // what follows the text (for 1848: what replaces %d)
    // Runs before the first check, together with those of the other steps and in list order, so a
    // field that two steps share holds what the later one set.
    std::function<void(ParGenValues &)> breakIt;
    // Runs once the step's message was seen. It may leave a value that breaks the next rule on
    // purpose, as snmpV3 does with the pass phrase ag.
    std::function<void(ParGenValues &)> mend;
};

struct OrderCase
{
    int type;
    // Bytes of Modbus polls first, of CAN polls second: type 0 has {0, 2} and type 4 has {2, 0}.
    // They lower the highest poll address that the check accepts.
    ParGenPollBytes polls;
    // Listed in the order in which the rules are expected to run; swapping two steps makes the
    // test fail.
    QList<Step> steps;
};

using V = ParGenValues;

// The octet rules of an address group that the chain visits: the first IP octet, the last
// mask octet and, with the gateway box ticked, the last gateway octet.
QList<Step> octetSteps(AddressGroup V::*group, int k)
{
    // The texts of a group follow one another from k: IP octets k to k + 3, mask k + 4 to k + 7,
    // gateway k + 8 to k + 11. With k = 152 the three steps expect texts 152, 159 and 163. The
    // pointer to member lets one function serve the upper box and the groups of the protocol side.
    return {
        {k, "", [group](V &v) { (v.*group).ip[0] = "x"; },
         [group](V &v) { (v.*group).ip[0] = "1"; }},
        {k + 7, "", [group](V &v) { (v.*group).mask[3] = "256"; },
         [group](V &v) { (v.*group).mask[3] = "0"; }},
        {k + 11, "",
         [group](V &v) {
             (v.*group).gatewayEnabled = true;
             (v.*group).gateway[3] = "";
         },
         [group](V &v) { (v.*group).gateway[3] = "1"; }},
    };
}

QList<OrderCase> orderCases()
{
    // The upper box has two sets of octet texts, one from 152 and one from 865 for the SNMP types.
    const auto upper = [](int k) { return octetSteps(&V::profinet, k); };
    // Text 164 belongs to the tunnelling port and 165 to the fixed one. The lambdas keep bare
    // pointers, which is enough because the arguments are string literals.
    const auto port = [](int text, const char *bad, const char *good) {
        return QList<Step>{
            {text, "", [bad](V &v) { v.port = bad; }, [good](V &v) { v.port = good; }}};
    };
    // 0 and 1440 are refused. Mending gives 100, the size from which the address bounds of later
    // steps are worked out.
    const QList<Step> bytes = {
        {166, "", [](V &v) { v.nbIn = "0"; }, [](V &v) { v.nbIn = "100"; }},
        {167, "", [](V &v) { v.nbOut = "1440"; }, [](V &v) { v.nbOut = "100"; }},
    };
    // bound is the highest address at which the diagnostic bytes still fit in the output bytes.
    // They take 8, so 100 output bytes give 92; for type 4 they take 1 and give 99. The address
    // 100 is beyond both.
    const auto diagnostic = [](const char *bound) {
        return Step{712, bound,
                    [](V &v) {
                        v.enableDiagnostic = true;
                        v.diagnosticAddress = "100";
                    },
                    [](V &v) { v.diagnosticAddress = "0"; }};
    };
    // Level 2 from the first step is what makes the privacy rules apply. The privacy pass phrase
    // goes from abc, odd in length (1801), to ag, even but not hexadecimal (1802), to ab, so the
    // last step has nothing of its own to break.
    const QList<Step> snmpV3 = {
        {1836, "",
         [](V &v) {
             v.snmp.securityLevel = 2;
             v.snmp.authPass = "1234567";
         },
         [](V &v) { v.snmp.authPass = "12345678"; }},
        {1801, "",
         [](V &v) {
             v.snmp.privMode = 1;
             v.snmp.privHex = true;
             v.snmp.privPass = "abc";
         },
         [](V &v) { v.snmp.privPass = "ag"; }},
        {1802, "", [](V &) {}, [](V &v) { v.snmp.privPass = "ab"; }},
    };
    return {
        {0,
         {0, 2},
         upper(152) + port(164, "34964", "2000") + bytes + QList<Step>{diagnostic("92")} +
             QList<Step>{{1839, "98",
                          [](V &v) {
                              // 2 bytes of CAN polls in 100 output bytes leave 98 as the last
                              // address, so 99 is one too far.
                              v.enableModbusPolls = true;
                              v.modbusPollsAddress = "99";
                          },
                          [](V &v) { v.modbusPollsAddress = "98"; }}}},
        // The CAN / SNMP gateway: its version 3 rules come before its port, and it has no
        // protocol rules at all.
        {15,
         {},
         upper(865) + snmpV3 +
             QList<Step>{{877, "",
                          [](V &v) {
                              v.port = "10000";
                              // No step mends this 0. The check passes at the end all the same,
                              // which shows that this type's byte counts are not looked at.
                              v.nbIn = "0";
                          },
                          [](V &v) { v.port = "65535"; }}}},
        {1,
         {},
         upper(152) + port(165, "2000", "34964") + bytes + QList<Step>{diagnostic("92")} +
             QList<Step>{{168, "", [](V &v) { v.dnetMasterId = "64"; },
                          [](V &v) { v.dnetMasterId = "63"; }}}},
        {2,
         {},
         upper(152) + port(165, "1", "34964") +
             QList<Step>{
                 {169, "", [](V &v) { v.dnetSlaveId = "-1"; }, [](V &v) { v.dnetSlaveId = "0"; }},
                 {170, "", [](V &v) { v.dnetSlaveNbIn = "456"; },
                  [](V &v) { v.dnetSlaveNbIn = "0"; }},
                 {171, "", [](V &v) { v.dnetSlaveNbOut = "x"; },
                  [](V &v) { v.dnetSlaveNbOut = "455"; }},
             }},
        {23,
         {},
         upper(865) +
             QList<Step>{
                 {172, "", [](V &v) { v.profibusId = "0"; }, [](V &v) { v.profibusId = "125"; }},
                 {173, "", [](V &v) { v.profibusNbIn = "245"; },
                  [](V &v) { v.profibusNbIn = "0"; }},
                 {174, "", [](V &v) { v.profibusNbOut = ""; },
                  [](V &v) { v.profibusNbOut = "244"; }},
             }},
        {4,
         {2, 0},
         upper(152) + port(164, "10001", "2000") +
             QList<Step>{
                 {967, "",
                  [](V &v) {
                      // Serial position 0 and baud position 9 are refused as a pair; position 8 is
                      // accepted with the same serial setting.
                      v.modbusMasterSerial = 0;
                      v.modbusMasterBaud = 9;
                  },
                  [](V &v) { v.modbusMasterBaud = 8; }},
                 {175, "", [](V &v) { v.modbusMasterTimeout = "100001"; },
                  [](V &v) { v.modbusMasterTimeout = "100000"; }},
                 {176, "", [](V &v) { v.modbusMasterCyclicDelay = "10001"; },
                  [](V &v) { v.modbusMasterCyclicDelay = "10000"; }},
             } +
             bytes + QList<Step>{diagnostic("99")} +
             QList<Step>{
                 {958, "98",
                  [](V &v) {
                      // Here the polls lie in the input bytes: 100 less 2 bytes of Modbus polls
                      // gives 98.
                      v.enableModbusPolls = true;
                      v.modbusPollsAddress = "99";
                  },
                  [](V &v) { v.modbusPollsAddress = "98"; }},
                 {960, "",
                  [](V &v) {
                      // Two stop bits exclude a parity, so clearing the parity is enough to mend
                      // the pair.
                      v.modbusMasterStopBits = 1;
                      v.modbusMasterParity = 1;
                  },
                  [](V &v) { v.modbusMasterParity = 0; }},
             }},
        {5,
         {},
         upper(152) + port(165, "34963", "34964") +
             QList<Step>{
                 {1830, "",
                  [](V &v) {
                      // The same exclusion for the slave, mended from the other side: the parity
                      // stays and the stop bits give way.
                      v.modbusSlaveStopBits = 1;
                      v.modbusSlaveParity = 2;
                  },
                  [](V &v) { v.modbusSlaveStopBits = 0; }},
                 {177, "", [](V &v) { v.modbusSlaveId = "248"; },
                  [](V &v) { v.modbusSlaveId = "247"; }},
             } +
             bytes},
        {32,
         {},
         upper(865) + snmpV3 +
             QList<Step>{
                 {178, "", [](V &v) { v.j1939Timeout = "-1"; }, [](V &v) { v.j1939Timeout = "0"; }},
                 {998, "", [](V &v) { v.j1939DeviceId = "256"; },
                  [](V &v) { v.j1939DeviceId = "255"; }},
                 {999, "",
                  [](V &v) {
                      // The value is checked while its box is ticked, so the step has to tick it
                      // as well as set 256.
                      v.j1939NotStdCancelData = true;
                      v.j1939NotStdCancelDataValue = "256";
                  },
                  [](V &v) { v.j1939NotStdCancelDataValue = "0"; }},
             }},
        {8,
         {},
         upper(152) + port(164, "34962", "2000") +
             QList<Step>{
                 // Room for the triggered SDO areas is short until its own rules are met.
                 {166, "", [](V &v) { v.nbIn = "0"; }, [](V &v) { v.nbIn = "9"; }},
                 {167, "", [](V &v) { v.nbOut = "1440"; }, [](V &v) { v.nbOut = "4"; }},
                 {712, "-4",
                  [](V &v) {
                      // nbOut is down to 4 here, so the 8 diagnostic bytes give 4 - 8 = -4 and no
                      // address fits. Unticking the box is the way to mend it, since nbOut has to
                      // stay short for step 995.
                      v.enableDiagnostic = true;
                      v.diagnosticAddress = "0";
                  },
                  [](V &v) { v.enableDiagnostic = false; }},
                 {976, "-10",
                  [](V &v) {
                      // The highest index lies 14 below the output bytes: 4 - 14 = -10. This one
                      // is mended by unticking too.
                      v.enableCanopenCmd = true;
                      v.canopenCmdIndex = "0";
                  },
                  [](V &v) { v.enableCanopenCmd = false; }},
                 {180, "", [](V &v) { v.canopenId = "0"; }, [](V &v) { v.canopenId = "127"; }},
                 {181, "",
                  [](V &v) {
                      v.canopenNetworkStart = true;
                      v.canopenDelay = "256";
                  },
                  [](V &v) { v.canopenDelay = "255"; }},
                 {182, "", [](V &v) { v.canopenSdoTimeout = "100001"; },
                  [](V &v) { v.canopenSdoTimeout = "100000"; }},
                 {905, "",
                  [](V &v) {
                      // Without the tick the time of 0 would pass unseen.
                      v.canopenSyncEnable = true;
                      v.canopenSyncTime = "0";
                  },
                  [](V &v) { v.canopenSyncTime = "4000000"; }},
                 {993, "",
                  [](V &v) {
                      // These values drive four steps. nbIn is 9, under the 10 bytes needed (993);
                      // at 20 the input address 11 is beyond 20 - 10 = 10 (994); nbOut is 4, under
                      // the 5 needed (995); at 10 the output address 6 is beyond 10 - 5 = 5 (996).
                      // The three later steps therefore break nothing themselves.
                      v.canopenTriggeredSdo = true;
                      v.canopenTsdoAddressIn = "11";
                      v.canopenTsdoAddressOut = "6";
                  },
                  [](V &v) { v.nbIn = "20"; }},
                 {994, "10", [](V &) {}, [](V &v) { v.canopenTsdoAddressIn = "10"; }},
                 {995, "", [](V &) {}, [](V &v) { v.nbOut = "10"; }},
                 {996, "5", [](V &) {}, [](V &v) { v.canopenTsdoAddressOut = "5"; }},
                 {1832, "", [](V &v) { v.canopenHeartbeatTime = "9"; },
                  [](V &v) { v.canopenHeartbeatTime = "10"; }},
                 {1848, "18",
                  [](V &v) {
                      // Two of the input bytes are needed, now 20 in number, so 18 is the last
                      // address.
                      v.canopenIdBaudFromProfinet = true;
                      v.canopenIdBaudAddress = "19";
                  },
                  [](V &v) { v.canopenIdBaudAddress = "18"; }},
             }},
        {31,
         {},
         upper(152) + port(165, "", "34964") + bytes + octetSteps(&V::ethernet, 1811) +
             QList<Step>{
                 {1823, "", [](V &v) { v.ethernetTcpPort = "36963"; },
                  [](V &v) { v.ethernetTcpPort = "34963"; }},
                 {1824, "", [](V &v) { v.ethernetUdpPort = "65536"; },
                  [](V &v) { v.ethernetUdpPort = "0"; }},
             }},
        {12,
         {},
         upper(152) + port(165, "34962", "34964") +
             QList<Step>{{653, "34964", [](V &v) { v.modbusTcpSlavePort = "34964"; },
                          [](V &v) { v.modbusTcpSlavePort = "502"; }}} +
             bytes + octetSteps(&V::modbusTcpSlave, 731)},
        {19,
         {},
         upper(865) +
             QList<Step>{
                 {651, "", [](V &v) { v.modbusTcpMasterTimeout = "x"; },
                  [](V &v) { v.modbusTcpMasterTimeout = "1"; }},
                 {652, "", [](V &v) { v.modbusTcpMasterCyclic = "10001"; },
                  [](V &v) { v.modbusTcpMasterCyclic = "1"; }},
             } +
             octetSteps(&V::modbusTcpMaster, 719)},
        {35,
         {},
         upper(865) + snmpV3 + octetSteps(&V::etherNetIp, 887) +
             QList<Step>{
                 {1842, "", [](V &v) { v.etherNetIpByteIn = "501"; },
                  [](V &v) { v.etherNetIpByteIn = "0"; }},
                 {1843, "", [](V &v) { v.etherNetIpByteOut = "497"; },
                  [](V &v) { v.etherNetIpByteOut = "0"; }},
             }},
        {20,
         {},
         upper(152) + port(165, "0", "34964") +
             QList<Step>{
                 {922, "", [](V &v) { v.nbIn = "1024"; }, [](V &v) { v.nbIn = "1023"; }},
                 {923, "", [](V &v) { v.nbOut = "0"; }, [](V &v) { v.nbOut = "1"; }},
             } +
             octetSteps(&V::snmpAgent, 924) +
             QList<Step>{{1803, "",
                          [](V &v) {
                              // 17 characters against a limit of 16.
                              v.snmpAgentV3.securityLevel = 2;
                              v.snmpAgentV3.privPass = "12345678901234567";
                          },
                          [](V &v) { v.snmpAgentV3.privPass = "1234567890123456"; }}}},
    };
}

TEST(ParGenCheck, RulesRunInTheirOrderAndTheFirstFailureStops)
{
    // Several messages read alike (every group's "IP Address 1"): number each one.
    const ScopedGlobals globals;
    // Has to come before the numbering, which rewrites the texts already loaded.
    Load_Default_Texts();
    setEveryUiText([](int n, const QString &text) { return QStringLiteral("#%1 ").arg(n) + text; });
    for (const OrderCase &c : orderCases()) {
        ParGenValues values;
        applyParGenDefaultsWithoutFile(values, formOf(c.type));
        // Fixed sizes for the bounds written in the steps, whatever the type's defaults are.
        values.nbIn = values.nbOut = QStringLiteral("100");
        // The breaking is finished before the first check, so the message shows which rule runs
        // first and not merely that a rule works.
        for (const Step &s : c.steps)
            s.breakIt(values);
        for (const Step &s : c.steps) {
            SCOPED_TRACE(QStringLiteral("type %1, text %2").arg(c.type).arg(s.text).toStdString());
            QString expected = uiText(s.text);
            // Text 1848 has the bound inside it; the other texts take it at their end.
            if (s.text == 1848)
                expected.replace(QLatin1String("%d"), QLatin1String(s.appended));
            else
                expected += QLatin1String(s.appended);
            QString message;
            EXPECT_FALSE(Controllo_Dati(values, c.polls, &message, productRow(c.type)));
            EXPECT_EQ(message, expected);
            s.mend(values);
        }
        QString message;
        // A message here would come from a rule that the steps leave out or that a mend left
        // broken.
        EXPECT_TRUE(Controllo_Dati(values, c.polls, &message, productRow(c.type)))
            << "type " << c.type << ": " << message.toStdString();
    }
}

TEST(ParGenCheck, MBusStationNameFitsItsBlockField)
{
    // Type 10 labels the field with text 93 and type 21 with 864; the message has to quote the
    // label that goes with the type.
    for (const auto &[type, label] : {std::pair{10, 93}, std::pair{21, 864}}) {
        SCOPED_TRACE(type);
        ParGenValues values;
        applyParGenDefaultsWithoutFile(values, formOf(type));
        values.stationName = QString(16, QLatin1Char('s'));
        QString message;
        EXPECT_TRUE(Controllo_Dati(values, {}, &message, productRow(type)))
            << message.toStdString();
        // One more character on the same values, so the length alone turns the result.
        values.stationName += QLatin1Char('s');
        EXPECT_FALSE(Controllo_Dati(values, {}, &message, productRow(type)));
        EXPECT_EQ(message, "Error!! The " + uiText(label) + " may hold at most 16 characters");
    }
}

TEST(ParGenCheck, HexPrivacyPass)
{
    EXPECT_TRUE(check_Hex_Privacy_Pass(""));
    EXPECT_TRUE(check_Hex_Privacy_Pass("0123456789abcdefABCDEF"));
    EXPECT_FALSE(check_Hex_Privacy_Pass("0g"));
    EXPECT_FALSE(check_Hex_Privacy_Pass("01 2"));
    // U+FF10 is a fullwidth zero, a digit to Unicode-aware tests such as QChar::isDigit, but not a
    // hexadecimal digit in ASCII.
    EXPECT_FALSE(check_Hex_Privacy_Pass(QString::fromUtf16(u"\uFF10")));
}

} // namespace
