// The M-Bus gateways' compile: the meter table built twice, the two parameter blocks and,
// for the SNMP gateway, its SNMP objects. Expected bytes are worked out here from the
// record layouts.

#include "CompilerTestSupport.h"

#include "compiler/CompileMBus.h"
#include "tables_bus/MBusCsv.h"
#include "tables_bus/MBusNetworkFile.h"
#include "tables_bus/MBusNetworkSave.h"

#include "ProductTypes.h"
#include "shared/Errors.h"

#include <functional>

namespace {

// Big-endian, as the meter table stores the meter address.
void putU32BigEndian(QByteArray &bytes, int offset, quint32 value)
{
    // Byte i takes the bits from 8 * (3 - i) upwards, so 12345678, which is 0x00BC614E, is stored
    // as 00 BC 61 4E. The value fills exactly four bytes, so the array must already reach offset +
    // 4.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * (3 - i))) & 0xFF);
}

// Gives the 2048-byte block that opens "bank.bin" as it stands before project settings are
// applied. A test overwrites the fields its project changes and then adds the block sum; what it
// leaves alone is still compared, so a value changed here changes the expectation of the tests
// that use the block.
QByteArray initialBlockA(quint8 mode)
{
    QByteArray a(2048, '\0');
    putU32(a, 0, 125000);
    putU32(a, 12, 9600);
    putU16(a, 16, 8);
    putOctets(a, 40, 192, 168, 2, 205);
    putOctets(a, 44, 255, 255, 255, 0);
    putOctets(a, 48, 255, 255, 255, 255);
    putU16(a, 52, 10000);
    putU16(a, 54, 10001);
    putU16(a, 56, 10001);
    // The mode goes in twice, as 16 bits here and as a single byte at 96. The tests pass 192 for
    // product type 10.
    putU16(a, 58, mode);
    putU32(a, 60, 2400);
    putU16(a, 64, 8);
    putU16(a, 66, 2);
    putU8(a, 96, mode);
    return a;
}

// Counterpart of initialBlockA for "bank1.bin". The two blocks share several offsets but not their
// contents: 54 and 56 stay zero here until a test sets them, and the mode is the single byte at
// 59.
QByteArray initialBlockB(quint8 mode)
{
    QByteArray b(2048, '\0');
    putU32(b, 0, 250000);
    putU32(b, 4, 250000);
    putU32(b, 8, 9600);
    putOctets(b, 40, 192, 168, 0, 5);
    putOctets(b, 44, 255, 255, 255, 0);
    putOctets(b, 48, 255, 255, 255, 255);
    putU16(b, 52, 10000);
    putU8(b, 59, mode);
    putU32(b, 60, 9600);
    putOctets(b, 72, 192, 168, 0, 10);
    putU8(b, 526, 1);
    putU8(b, 529, 1);
    putU8(b, 532, 8);
    putU8(b, 535, 8);
    putU8(b, 570, 191);
    putU8(b, 590, 1);
    putU32(b, 596, 0x68800);
    putU32(b, 600, 120000);
    return b;
}

// Values of one 23-byte node record, declared in record order so that a brace initializer reads
// like the record itself. Moving a field here would silently shift the values of those
// initializers.
struct NodeRecord
{
    quint8 idType;
    quint32 id;
    quint16 variables;
    // Position of the node's first variable record, counted from the start of the file that holds
    // the table and not from the start of the table.
    quint32 add;
    quint8 sndNke, resetApp, nodeState;
    // Data-area address of the node state. It is filled in even when the node has no state byte,
    // and is then the address where the node's next item begins.
    quint16 addNs;
    quint8 identNum;
    quint16 addIn;
    quint8 bcd, swap, varType, cutAfter;
};

// Packs the fields without padding: 1 + 4 + 2 + 4 + 3 + 2 + 1 + 2 + 4 bytes make 23. The ID alone
// is written most significant byte first, so it needs its own helper.
QByteArray nodeRecord(const NodeRecord &n)
{
    QByteArray r(23, '\0');
    putU8(r, 0, n.idType);
    putU32BigEndian(r, 1, n.id);
    putU16(r, 5, n.variables);
    putU32(r, 7, n.add);
    putU8(r, 11, n.sndNke);
    putU8(r, 12, n.resetApp);
    putU8(r, 13, n.nodeState);
    putU16(r, 14, n.addNs);
    putU8(r, 16, n.identNum);
    putU16(r, 17, n.addIn);
    putU8(r, 19, n.bcd);
    putU8(r, 20, n.swap);
    putU8(r, 21, n.varType);
    putU8(r, 22, n.cutAfter);
    return r;
}

// Values of one variable record in record order. address and scaleAddress point into the data
// area, while textAddress is a position in the file, like the add field of a node record.
struct VariableRecord
{
    quint8 type, functionField, dataField;
    quint16 address;
    quint8 scale;
    // Address just past the value, set whether or not a scale byte exists. The value's size can
    // therefore be read back as scaleAddress minus address.
    quint16 scaleAddress;
    quint8 unit;
    quint32 storage, tariff;
    quint8 vife, options, length, textLength;
    quint32 textAddress;
    quint8 position;
    int postOperation = -1; // type 21 only
};

// Builds a record of 26 bytes, or 27 when a post operation is given. The extra byte comes last, so
// offsets 0 to 25 mean the same in both forms and only the step to the next record changes.
QByteArray variableRecord(const VariableRecord &v)
{
    // A negative post operation means that the byte is absent, which differs from a post operation
    // of 0: that one still yields a 27-byte record.
    QByteArray r(v.postOperation < 0 ? 26 : 27, '\0');
    putU8(r, 0, v.type);
    putU8(r, 1, v.functionField);
    putU8(r, 2, v.dataField);
    putU16(r, 3, v.address);
    putU8(r, 5, v.scale);
    putU16(r, 6, v.scaleAddress);
    putU8(r, 8, v.unit);
    putU32(r, 9, v.storage);
    putU32(r, 13, v.tariff);
    putU8(r, 17, v.vife);
    putU8(r, 18, v.options);
    putU8(r, 19, v.length);
    putU8(r, 20, v.textLength);
    putU32(r, 21, v.textAddress);
    putU8(r, 25, v.position);
    if (v.postOperation >= 0)
        putU8(r, 26, quint8(v.postOperation));
    return r;
}

// The first word points at the first node record, directly behind these eight bytes, and the
// second at the closing 26-byte part. Both are file positions: a table starting at 1 gets 9 in the
// first word, one starting at 2049 gets 2057.
QByteArray header(quint32 start, quint32 tail)
{
    QByteArray h(8, '\0');
    putU32(h, 0, start + 8);
    putU32(h, 4, tail);
    return h;
}

class CompileMBusTest : public CompilerProjectTest
{
protected:
    // "ParGen.xml" with extra elements, which come first and so win over the three
    // required M-Bus elements that follow.
    void writeParGen(const QByteArray &extra)
    {
        writeProjectFile("ParGen.xml", "<Par_Gen>" + extra +
                                           "<Meter_Baud>5</Meter_Baud><Meter_Par>0</Meter_Par>"
                                           "<Meter_Req_Delay>100</Meter_Req_Delay></Par_Gen>");
    }
    // Wraps the nodes in the root element. Empty content is a valid network without meters, and a
    // second call in the same project replaces the first network.
    void writeNetwork(const QByteArray &nodes)
    {
        writeProjectFile("M_Bus.xml", "<M-Bus_Network>" + nodes + "</M-Bus_Network>");
    }
    // The meter table of "bank2.bin", without its marker.
    QByteArray table2(const QMap<QString, QByteArray> &files)
    {
        // A missing "bank2.bin" gives an empty array here rather than a failure, so a caller that
        // goes on to index the result has to check it first.
        return files.value("bank2.bin").mid(1);
    }
};

// Compares whole files for one project that mixes enabled and disabled nodes, a scale byte, a unit
// text and non-default network settings. The other tests look at single bytes, so this is the one
// that notices a stray byte anywhere in the type 10 output.
TEST_F(CompileMBusTest, WorkedExampleOfTheFixture)
{
    openProject(10);
    copyFixture("mbus_type10");

    // Node A: state byte at 0, identification number at 1, then a 5-byte variable-length
    // value with its scale byte (5 to 10) and a six-byte time point (11 to 16). Node B is
    // disabled, C has no enabled variable. Node D, by its legacy ID, a forced 32-bit value
    // at 17 with its scale byte at 21.
    const auto table = [](quint32 s) {
        // s is the file position of the table. With s = 1 the variable records start at 1 + 8 + 46
        // = 55, the texts at 55 + 78 = 133 and the tail at 136. With s = 2049 the same positions
        // are 2103, 2181 and 2184, which is why the second copy is built anew and not copied.
        const quint32 vars = s + 8 + 2 * 23;
        const quint32 texts = vars + 3 * 26;
        QByteArray t = header(s, texts + 3);
        t += nodeRecord({1, 12345678, 2, vars, 1, 0, 1, 0, 1, 1, 1, 1, 0, 4});
        // Node D is the second record because B and C leave no gap. Its variables start two
        // records after those of node A, and with neither state nor identification both addresses
        // equal 17, where its value begins.
        t += nodeRecord({1, 200, 1, vars + 2 * 26, 0, 0, 0, 17, 0, 17, 0, 0, 0, 250});
        // The value takes bytes 5 to 9 and its scale byte is at 10, so the next value starts at
        // 11. The text address is that of the first text, three bytes long.
        t += variableRecord({21, 2, 13, 5, 1, 10, 2, 0xFFFFFFFF, 3, 4, 1 | 2, 5, 3, texts, 2});
        // Without a unit text the length is 0 and the address is where the next text would start,
        // here just after the three bytes of the first record's text.
        t += variableRecord({20, 1, 2, 11, 0, 17, 0, 0, 0, 0, 4, 0, 0, texts + 3, 1});
        t += variableRecord({5, 3, 5, 17, 1, 21, 0, 0, 0, 0, 8, 0, 0, texts + 3, 1});
        // The unit text is stored backwards. Its three bytes are what moves the tail from texts to
        // texts + 3 in the header.
        t += "CBA";
        QByteArray tail(26, '\0');
        putOctets(tail, 0, 10, 0, 0, 7);
        putOctets(tail, 4, 255, 255, 0, 0);
        putOctets(tail, 8, 10, 0, 0, 1);
        putU8(tail, 12, 0);
        putU16(tail, 13, 34964);
        putU16(tail, 15, 1439);
        putU8(tail, 17, 3);
        putU8(tail, 18, 1);
        putU32(tail, 19, 500);
        // Number of compiled meters: A and D, without the disabled node B and the node C that has
        // no enabled variable.
        putU8(tail, 23, 2);
        putU8(tail, 24, 0);
        putU8(tail, 25, 7);
        return t + tail;
    };

    // Starts from the unconfigured block and overwrites what the fixture's settings change, among
    // them the baud rate, the network addresses and the station name.
    QByteArray blockA = initialBlockA(192);
    putU32(blockA, 12, 2400);
    putU16(blockA, 18, 2);
    putOctets(blockA, 40, 10, 0, 0, 7);
    putOctets(blockA, 44, 255, 255, 0, 0);
    putU16(blockA, 54, 34964);
    putU16(blockA, 56, 34964);
    putU32(blockA, 60, 2400);
    putU16(blockA, 66, 2);
    putText(blockA, 80, "meterbus");
    putU32(blockA, 116, 4);
    // The same output size as at offset 15 of the table's tail; block B repeats it at 364.
    putU32(blockA, 120, 1439);
    // The sum can only come from the bytes of the block it is given, so it has to follow the last
    // field. A field set after this line would not be part of it.
    putBlockSum(blockA);

    QByteArray blockB = initialBlockB(192);
    putOctets(blockB, 40, 10, 0, 0, 7);
    putOctets(blockB, 44, 255, 255, 0, 0);
    putU16(blockB, 54, 502);
    putU16(blockB, 56, 502);
    putText(blockB, 344, "meterbus");
    putU32(blockB, 360, 4);
    putU32(blockB, 364, 1439);
    putU32(blockB, 508, 2400);
    putU8(blockB, 523, 2);
    putU8(blockB, 876, 1);
    putBlockSum(blockB);

    const auto files = compile();
    // "bank.bin" is block A, the marker byte and a table. The block fills 0 to 2047 and the marker
    // sits at 2048, so this copy starts at 2049; in "bank2.bin" the marker is byte 0 and the table
    // starts at 1. Hex text makes a mismatch readable in the failure message.
    EXPECT_EQ(files.value("bank.bin").toHex(' '), (blockA + '\xC0' + table(2049)).toHex(' '));
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), blockB.toHex(' '));
    EXPECT_EQ(files.value("bank2.bin").toHex(' '), ('\xC0' + table(1)).toHex(' '));
    // Looking up an absent name also gives an empty array, so the presence of "bank3.bin" is
    // checked apart from its emptiness.
    EXPECT_TRUE(files.contains("bank3.bin"));
    EXPECT_TRUE(files.value("bank3.bin").isEmpty());
    // The same configuration compiles to the same files.
    EXPECT_EQ(compile(), files);
}

// One project and the bytes worth checking in its output. The check gets the complete set of
// files, since a rule may show up in the table, in its tail or in a parameter block.
struct EdgeCase
{
    const char *name;
    QByteArray parGen;  // besides the three required elements
    QByteArray network; // the root's content
    std::function<void(const QMap<QString, QByteArray> &files)> check;
};

// Offsets inside a table of "bank2.bin" (without the marker) with one node.
constexpr int node0 = 8;
// First variable record, valid for a table with one compiled node. With n nodes the records start
// at 8 + 23 * n, which the checks for larger networks work out themselves.
constexpr int var0 = 8 + 23;

// Smallest node that is compiled: one enabled variable and no Enable_Node attribute, whose absence
// counts as enabled. Dim 0 makes the value one byte long.
const QByteArray oneVariable = "<Nodo Descrizione=\"n\"><Variabile Enable=\"1\" Desc=\"v\" "
                               "Type=\"0\" Fun_Field=\"0\" Dim=\"0\"/></Nodo>";

// Inserts the attributes as they are into a node with one enabled variable. Descrizione, Enable
// and Desc are already present, and repeating one would make the file ill-formed XML instead of
// testing the compile.
QByteArray nodeWith(const char *nodeAttributes, const char *variableAttributes)
{
    return QByteArray("<Nodo Descrizione=\"n\" ") + nodeAttributes +
           "><Variabile Enable=\"1\" Desc=\"v\" " + variableAttributes + "/></Nodo>";
}

// Reads the low byte first. The casts to quint8 matter because char may be signed: a byte such as
// 0xC0 would otherwise be sign-extended and spoil the other half.
quint16 u16At(const QByteArray &bytes, int offset)
{
    return quint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

TEST_F(CompileMBusTest, EdgeCases)
{
    const auto table = [](const QMap<QString, QByteArray> &files) {
        return files.value("bank2.bin").mid(1);
    };
    // The tail is taken from the end, as its position varies with the numbers of nodes and
    // variables and with the unit texts. The lambda holds a copy of table, so the checks can
    // capture it by value too.
    const auto tail = [table](const QMap<QString, QByteArray> &files) {
        const QByteArray t = table(files);
        return t.mid(t.size() - 26);
    };
    const EdgeCase cases[] = {
        {"secondary address most significant byte first", "",
         nodeWith("Node_ID_Type=\"1\" ID_Secondary=\"12345678\" ID_Primary=\"5\"",
                  "Type=\"0\" Fun_Field=\"0\" Dim=\"0\""),
         [table](const auto &f) {
             // One byte for the kind of ID, then 12345678 as 00 BC 61 4E. ID_Primary is 5 in this
             // node and must not show up, because the kind selects the secondary address.
             EXPECT_EQ(table(f).mid(node0, 5).toHex(' '), "01 00 bc 61 4e");
         }},
        {"legacy ID whatever the kind says", "",
         nodeWith("ID=\"9\" ID_Primary=\"5\"", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\""),
         [table](const auto &f) {
             // The kind stays 0, which would select ID_Primary, yet the stored number is the 9 of
             // the legacy attribute and not 5.
             EXPECT_EQ(table(f).mid(node0, 5).toHex(' '), "00 00 00 00 09");
         }},
        {"Enable_Node other than 1 is not compiled", "",
         nodeWith("Enable_Node=\"2\"", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\"") +
             nodeWith("Enable_Node=\"yes\"", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\"") +
             nodeWith("Enable_Node=\"$1\"", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\""),
         [tail](const auto &f) { EXPECT_EQ(quint8(tail(f)[23]), 1); }},
        {"node without enabled variable yields nothing", "",
         "<Nodo Descrizione=\"n\" Node_State=\"1\"><Variabile Desc=\"v\" Type=\"x\"/></Nodo>",
         [table](const auto &f) { EXPECT_EQ(table(f).size(), 8 + 26); }},
        {"variable length with its scale byte", "",
         nodeWith("", "Type=\"0\" Fun_Field=\"0\" Dim=\"7\" Length=\"5\" Scale=\"1\"") +
             oneVariable,
         [table](const auto &f) {
             const QByteArray t = table(f);
             // Both nodes are compiled, so the variable records begin at 8 + 46 = 54. The first
             // value takes bytes 0 to 4 and its scale byte 5, which leaves 6 as the first free
             // address.
             const int vars = 8 + 2 * 23;
             EXPECT_EQ(u16At(t, vars + 3), 0);
             EXPECT_EQ(u16At(t, vars + 6), 5);
             // The second node's value follows the scale byte.
             EXPECT_EQ(u16At(t, node0 + 23 + 14), 6);
             EXPECT_EQ(u16At(t, vars + 26 + 3), 6);
         }},
        {"length kept only for variable length", "",
         nodeWith("", "Type=\"0\" Fun_Field=\"0\" Dim=\"2\" Length=\"5\""),
         [table](const auto &f) {
             const QByteArray t = table(f);
             EXPECT_EQ(quint8(t[var0 + 19]), 0);
             // The value starts at 0, so its scale address equals its size: four bytes from Dim 2,
             // not the five of the Length attribute.
             EXPECT_EQ(u16At(t, var0 + 6), 4);
         }},
        {"32 Real has data-field code 5 and four bytes", "",
         nodeWith("", "Type=\"0\" Fun_Field=\"0\" Dim=\"6\""),
         [table](const auto &f) {
             const QByteArray t = table(f);
             EXPECT_EQ(quint8(t[var0 + 2]), 5);
             EXPECT_EQ(u16At(t, var0 + 6), 4);
         }},
        {"time point with and without forced integer", "",
         nodeWith("", "Type=\"20\" Fun_Field=\"0\" Dim=\"0\" TP_Mod_Regs=\"1\"") +
             nodeWith("", "Type=\"5\" Fun_Field=\"0\" Dim=\"0\" TP_Mod_Regs=\"1\" "
                          "ForceInteger32=\"1\""),
         [table](const auto &f) {
             const QByteArray t = table(f);
             // The first value is a time point of six bytes at 0 to 5. The second has the same
             // option but also a forced integer, which wins and gives four bytes: it starts at 6
             // and ends at 10.
             EXPECT_EQ(u16At(t, 8 + 2 * 23 + 6), 6);
             EXPECT_EQ(u16At(t, 8 + 2 * 23 + 26 + 3), 6);
             EXPECT_EQ(u16At(t, 8 + 2 * 23 + 26 + 6), 10);
         }},
        {"function fields 1 and 2 swap", "",
         nodeWith("", "Type=\"0\" Fun_Field=\"1\" Dim=\"0\"") +
             nodeWith("", "Type=\"0\" Fun_Field=\"2\" Dim=\"0\"") +
             nodeWith("", "Type=\"0\" Fun_Field=\"3\" Dim=\"0\""),
         [table](const auto &f) {
             const QByteArray t = table(f);
             const int vars = 8 + 3 * 23;
             // Configured 1, 2 and 3 are stored as 2, 1 and 3, so 3 passes unchanged.
             EXPECT_EQ(quint8(t[vars + 1]), 2);
             EXPECT_EQ(quint8(t[vars + 26 + 1]), 1);
             EXPECT_EQ(quint8(t[vars + 52 + 1]), 3);
         }},
        {"unit text only for its type, written backwards", "",
         nodeWith("", "Type=\"21\" Fun_Field=\"0\" Dim=\"0\" VIF_ASCII=\"ABC\"") +
             nodeWith("", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" VIF_ASCII=\"XYZ\""),
         [table](const auto &f) {
             const QByteArray t = table(f);
             const int vars = 8 + 2 * 23;
             EXPECT_EQ(quint8(t[vars + 20]), 3);
             EXPECT_EQ(quint8(t[vars + 26 + 20]), 0);
             EXPECT_EQ(t.mid(vars + 52, 3), "CBA");
             // Variables start at 54 and the texts at 54 + 52 = 106. With the marker byte and
             // three text bytes the tail is at 110, so the ignored "XYZ" takes no room either.
             EXPECT_EQ(readU32(t, 4), quint32(1 + vars + 52 + 3));
         }},
        {"Cut_After missing, then 3", "",
         oneVariable + nodeWith("Cut_After=\"3\"", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\""),
         [table](const auto &f) {
             // A missing Cut_After is stored as 250, while a given 3 is stored as 4, one more than
             // configured.
             EXPECT_EQ(quint8(table(f)[node0 + 22]), 250);
             EXPECT_EQ(quint8(table(f)[node0 + 23 + 22]), 4);
         }},
        {"output size 0 becomes 1", "<PROFINET_NB_OUT>0</PROFINET_NB_OUT>", oneVariable,
         [tail](const auto &f) { EXPECT_EQ(u16At(tail(f), 15), 1); }},
        {"output size missing", "", oneVariable,
         [tail](const auto &f) { EXPECT_EQ(u16At(tail(f), 15), 1439); }},
        {"single slave: every node's values from byte 4", "<Working_mode>1</Working_mode>",
         nodeWith("Node_State=\"1\"", "Type=\"0\" Fun_Field=\"0\" Dim=\"3\"") +
             nodeWith("Node_State=\"1\"", "Type=\"0\" Fun_Field=\"0\" Dim=\"3\""),
         [table, tail](const auto &f) {
             // Both nodes have the address 4: in this mode the second node does not continue after
             // the first, and even the first does not start at 0.
             EXPECT_EQ(u16At(table(f), node0 + 14), 4);
             EXPECT_EQ(u16At(table(f), node0 + 23 + 14), 4);
             EXPECT_EQ(quint8(tail(f)[24]), 1);
         }},
        {"enabled gateway and a baud index beyond the list",
         "<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_GAT4>9</PROFINET_GAT4>"
         "<Meter_Baud>8</Meter_Baud>",
         oneVariable,
         [](const auto &f) {
             const QByteArray a = f.value("bank.bin");
             EXPECT_EQ(a.mid(48, 4).toHex(' '), "c0 a8 00 09");
             EXPECT_EQ(f.value("bank1.bin").mid(48, 4).toHex(' '), "c0 a8 00 09");
             // The index 8 stands before the 5 that writeParGen adds and therefore wins. It is
             // outside the list and falls back to 2400, not to the 9600 that stands in the
             // unconfigured block.
             EXPECT_EQ(readU32(a, 12), 2400u);
         }},
        {"header offsets of both copies", "", "",
         [](const auto &f) {
             // Offset 1 skips the marker. The two copies hold different numbers for the same
             // network because their header counts from the start of its own file.
             EXPECT_EQ(readU32(f.value("bank2.bin"), 1), 9u);
             EXPECT_EQ(readU32(f.value("bank.bin"), 2049), 2057u);
         }},
    };
    // The project is opened anew for each case, so that no settings or network carry over from the
    // one before, and the trace names the case in a failure.
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(10);
        writeParGen(c.parGen);
        writeNetwork(c.network);
        c.check(compile());
    }
}

// Covers refused input and the limits of the table. Messages are compared with the file and the
// place they name, since that is what leads a user to the wrong entry.
TEST_F(CompileMBusTest, WhatStopsTheCompile)
{
    // An empty parGen keeps the settings file of the opened project and marks the fault as one of
    // the network, which also decides the file name expected in the message.
    const struct
    {
        const char *name;
        QByteArray parGen; // complete
        QByteArray network;
        QString message; // after "Error in <file>"
    } cases[] = {
        {"missing baud rate",
         "<Par_Gen><Meter_Par>0</Meter_Par><Meter_Req_Delay>1</Meter_Req_Delay></Par_Gen>", "",
         ", element Meter_Baud: the element is missing."},
        {"request delay that is no number",
         "<Par_Gen><Meter_Baud>1</Meter_Baud><Meter_Par>0</Meter_Par>"
         "<Meter_Req_Delay>soon</Meter_Req_Delay></Par_Gen>",
         "",
         ", element Meter_Req_Delay: the element holds 'soon', which is not a valid integer "
         "value."},
        {"taken variable without Type", "",
         "<Nodo><Variabile Enable=\"0\"/><Variabile Enable=\"1\" Fun_Field=\"0\" "
         "Dim=\"0\"/></Nodo>",
         ", node 1, variable 2: the attribute Type is missing."},
        {"station name longer than its field",
         "<Par_Gen><Meter_Baud>1</Meter_Baud><Meter_Par>0</Meter_Par><Meter_Req_Delay>1"
         "</Meter_Req_Delay><PROFINET_NAME_STA>seventeen-chars-x</PROFINET_NAME_STA></Par_Gen>",
         "", ", element PROFINET_NAME_STA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(10);
        if (!c.parGen.isEmpty())
            writeProjectFile("ParGen.xml", c.parGen);
        writeNetwork(c.network);
        const QString file =
            c.parGen.isEmpty() ? projectFile("M_Bus.xml") : projectFile("ParGen.xml");
        const QString error = compileError();
        // Only the beginning is compared, so a case can leave the end of the message open, as the
        // station name case does after the element's name.
        EXPECT_TRUE(error.startsWith("Error in " + file + c.message)) << error.toStdString();
    }

    // The meter table counts its meters in one byte.
    openProject(10);
    QByteArray many;
    // 255 meters is the largest count one byte can hold, so the 256th is the first refused one,
    // and the message names it by its place in the file.
    for (int i = 0; i < 256; ++i)
        many += oneVariable;
    writeNetwork(many);
    EXPECT_EQ(compileError(), "Error in " + projectFile("M_Bus.xml") +
                                  ", node 256: the meter table holds at "
                                  "most 255 meters.");
    // A unit text longer than its length byte.
    writeNetwork(nodeWith("", "Type=\"21\" Fun_Field=\"0\" Dim=\"0\" VIF_ASCII=\"" +
                                  QByteArray(256, 'u') + "\""));
    EXPECT_TRUE(compileError().contains("at most 255"));

    // The data of the meters pass the 16-bit addresses of the meter table with the second
    // compiled one, meter 5 (the first, meter 7, is followed by one left out): 258 values
    // of 255 bytes.
    const auto meter = [](int id, int values, const char *enable) {
        // Builds a meter whose values take 255 bytes each and have no scale byte, so its share of
        // the data area is simply 255 times the number of values.
        QByteArray node = "<Nodo Descrizione=\"n\" Enable_Node=\"" + QByteArray(enable) +
                          "\" ID_Primary=\"" + QByteArray::number(id) + "\">";
        for (int i = 0; i < values; ++i)
            node += "<Variabile Enable=\"1\" Desc=\"v\" Type=\"0\" Fun_Field=\"0\" Dim=\"7\" "
                    "Length=\"255\"/>";
        return node + "</Nodo>";
    };
    // 200 values make 51000 bytes and 58 more make 14790, together 65790. The total of 258 is the
    // smallest that overflows, as 257 values end at 65535. The disabled meter 6 adds nothing and
    // is not counted in the order, so meter 5 is number 2.
    writeNetwork(meter(7, 200, "1") + meter(6, 1, "0") + meter(5, 58, "1"));
    EXPECT_EQ(compileError(), "Error in " + projectFile("M_Bus.xml") +
                                  ": meter 5 (number 2 in the order compiled) ends at byte "
                                  "65790 of the data area, which holds at most 65536 bytes.");
}

// Every reader takes the file in one pass and stops using it at the first value it
// refuses; a file that is broken further on still reports the break, as the file is no
// network at all.
TEST_F(CompileMBusTest, BreakAfterARefusedValueIsWhatEveryReaderReports)
{
    openProject(10);
    // The variable lacks its Type, which is refused first, and the second Nodo is never closed,
    // which breaks the XML later on. The expected message is the one about the break.
    writeProjectFile("M_Bus.xml", "<M-Bus_Network><Nodo Descrizione=\"n\"><Variabile Enable=\"1\" "
                                  "Desc=\"v\" Fun_Field=\"0\"/></Nodo><Nodo></M-Bus_Network>");
    const QString path = projectFile("M_Bus.xml");
    // The column is left open on purpose of the comparison: the checks depend on the kind of error
    // and its line, not on the exact place the parser stops.
    const QString broken = path + " is not a valid XML file (line 1, column ";

    // This reader reports through its result, whereas the settings' count and the compile report
    // by exception. The node read before the break must not remain in the result.
    const MBusNetworkLoad load = loadMBusNetwork(path, productRow(10));
    EXPECT_FALSE(load.complete);
    EXPECT_TRUE(load.message.startsWith(broken)) << load.message.toStdString();
    EXPECT_TRUE(load.nodes.isEmpty());
    try {
        mbusSettingsByteCount(path);
        // Reached only if the count returns normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "counted";
    } catch (const TessalineError &e) {
        EXPECT_TRUE(e.message().startsWith(broken)) << e.message().toStdString();
    }
    EXPECT_TRUE(compileError().startsWith(broken)) << compileError().toStdString();
}

// With the fixed map each item has a fixed size: 3 bytes for a node state, 8 for an identification
// and 20 for a variable, whatever its own width. The same addresses must appear in the meter table
// and, as positions, in the objects of "bank3.bin".
TEST_F(CompileMBusTest, SnmpGatewayWithFixedObjects)
{
    openProject(21);
    writeParGen("<SNMP_MAP>FIXED</SNMP_MAP><SNMP_Contact>ops</SNMP_Contact>");
    writeNetwork(
        "<Nodo Descrizione=\"n\" Node_State=\"1\" Ident_Num=\"1\" NS_Community_Name=\"public\" "
        "NS_OnTimer=\"1\" NS_Timer=\"500\" NS_Desc=\"state\" NS_IP_Add=\"192.168.0.1\" "
        "IN_Desc=\"a-description-over-15\">"
        "<Variabile Enable=\"1\" Desc=\"a\" Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Scale=\"1\" "
        "Post_Operation=\"3\" Var_OnTimer=\"yes\"/>"
        "<Variabile Enable=\"1\" Desc=\"b\" Type=\"0\" Fun_Field=\"0\" Dim=\"3\"/></Nodo>" +
        oneVariable);
    const auto files = compile();
    const QByteArray t = files.value("bank2.bin").mid(1);
    // Node state 0, identification 3, variables at 11 and 31; the next node at 51.
    EXPECT_EQ(u16At(t, node0 + 14), 0);
    EXPECT_EQ(u16At(t, node0 + 17), 3);
    const int vars = 8 + 2 * 23;
    EXPECT_EQ(u16At(t, vars + 3), 11);
    EXPECT_EQ(u16At(t, vars + 6), 31);
    // The variable asks for a scale byte, and the record must still say 0; the next value follows
    // directly at 31.
    EXPECT_EQ(quint8(t[vars + 5]), 0);  // no scale byte on this gateway
    EXPECT_EQ(quint8(t[vars + 26]), 3); // post operation, in 27-byte records
    EXPECT_EQ(u16At(t, vars + 27 + 3), 31);
    // Two records of 27 bytes belong to the first node, so this is the second node's variable: 31
    // + 20 = 51. A step of 26 would read the wrong bytes.
    EXPECT_EQ(u16At(t, vars + 2 * 27 + 3), 51);

    QByteArray objects(4 * 48, '\0');
    const quint16 positions[] = {0, 3, 11, 31};
    // Sizes in bits of the items at those positions: 3, 8, 20 and 20 bytes. Position plus size
    // leads to the next one, for example 3 + 64 / 8 = 11.
    const quint16 bits[] = {24, 64, 160, 160};
    for (int i = 0; i < 4; ++i) {
        putU16(objects, i * 48, positions[i]);
        putU16(objects, i * 48 + 4, bits[i]);
    }
    putU8(objects, 7, 4);
    putU32(objects, 8, 500);
    putText(objects, 12, "public");
    putText(objects, 28, "state");
    putOctets(objects, 44, 1, 0, 168, 192);
    // The text is cut to 15 characters, which leaves a zero at the end of the 16 bytes between 28
    // and 44.
    putText(objects, 48 + 28, "a-description-o");
    // The fifth object is the variable of the second node. That node has neither state nor
    // identification, so it adds a single object.
    QByteArray withLast = objects + QByteArray(48, '\0');
    putU16(withLast, 4 * 48, 51);
    putU16(withLast, 4 * 48 + 4, 160);
    EXPECT_EQ(files.value("bank3.bin").toHex(' '), withLast.toHex(' '));

    const QByteArray b = files.value("bank1.bin");
    // Five objects to read, as many as the 48-byte entries of "bank3.bin", and none to write at
    // 764.
    EXPECT_EQ(readU32(b, 760), 5u);
    EXPECT_EQ(readU32(b, 764), 0u);
    EXPECT_EQ(readU32(b, 768), 0x80000u);
    EXPECT_EQ(readU32(b, 772), 0x80000u);
    // The length is given because a byte array made from the bare literal would end before the
    // zero, and the zero after the text is part of what is checked.
    EXPECT_EQ(b.mid(832, 4), QByteArray("ops\0", 4));
    EXPECT_EQ(quint8(b[876]), 0);
    // Without a configured output size this gateway gets 1024, where product type 10 gets 1439.
    EXPECT_EQ(u16At(files.value("bank2.bin").mid(1).right(26), 15), 1024);
}

// Here the objects come from the fixture's tables and not from the network, so "bank3.bin" is
// compared with the map worked out for those tables, while the meter table again uses the
// variables' own sizes.
TEST_F(CompileMBusTest, SnmpGatewayWithObjectTables)
{
    openProject(21);
    writeParGen("<SNMP_MAP>Variable</SNMP_MAP><SNMP_AUX_INT_DIM>2</SNMP_AUX_INT_DIM>" +
                agentParGenElements);
    copyFixture("snmp_objects");
    writeNetwork(nodeWith("", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Conv_Float=\"1\" "
                              "BCDtoINT=\"1\""));
    const auto files = compile();
    // No trap on command and no write object on this gateway, the enabled write row
    // notwithstanding.
    EXPECT_EQ(files.value("bank3.bin").toHex(' '),
              snmpObjectsFixtureMaps({.onCommand = false, .writeObjects = false}).toHex(' '));

    // Same block as for product type 10 but with mode 224. The fields set below are what the
    // settings and the SNMP agent add.
    QByteArray blockB = initialBlockB(224);
    putU16(blockB, 54, 502);
    putU16(blockB, 56, 502);
    putText(blockB, 344, "devicename1");
    putU32(blockB, 360, 4);
    putU32(blockB, 364, 1024);
    putU32(blockB, 508, 9600); // Meter_Baud 5
    putU32(blockB, 760, 2);    // the read objects; no write objects
    putU32(blockB, 768, 0x80000);
    putU32(blockB, 772, 0x80000);
    putAgentGroup(blockB, {776, 780, 800, 816, 832, 848});
    putU8(blockB, 876, 1);
    putBlockSum(blockB);
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), blockB.toHex(' '));

    EXPECT_EQ(readU32(files.value("bank.bin"), 324), 8u);
    const QByteArray t = files.value("bank2.bin").mid(1);
    // A float takes four bytes and sets its option next to the BCD conversion.
    EXPECT_EQ(quint8(t[var0 + 18]), 16 | 1);
    EXPECT_EQ(u16At(t, var0 + 6), 4);
}

// The readers of "M_Bus.xml" size the data area each by its own rules: the editor's count
// (and its CSV map), the communication settings' count and the compile.
TEST_F(CompileMBusTest, WhereTheByteRulesOfTheReadersDiffer)
{
    // The four numbers are sizes in bytes of the same network, one for each reader. They are meant
    // to differ where the rules do: a value of type 5 with Dim 1 and the time point option is 6
    // for the two counts but 2 for the compile and the CSV map.
    const struct
    {
        const char *name;
        int type;
        QByteArray network;
        qint32 editor;
        qint32 settings;
        quint32 compiled;
        qint64 csv;
    } cases[] = {
        {"all agree on a plain value", 10, nodeWith("", "Type=\"0\" Fun_Field=\"0\" Dim=\"2\""), 4,
         4, 4, 4},
        {"six bytes for any type by position count in the editor only", 10,
         nodeWith("Var_List_Type=\"1\"", "Type=\"5\" Fun_Field=\"0\" Dim=\"1\" TP_Mod_Regs=\"1\""),
         6, 6, 2, 2},
        {"a float counts in the settings only on type 10", 10,
         nodeWith("", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Conv_Float=\"1\""), 1, 4, 1, 1},
        {"a state byte of 257 is 1 for the 8-bit readers", 10,
         nodeWith("Node_State=\"257\"", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\""), 2, 1, 2, 2},
        {"a node enabled as 2 is not compiled", 10,
         nodeWith("Enable_Node=\"2\"", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\""), 1, 1, 0, 1},
        {"a node without enabled variable is not compiled", 10,
         "<Nodo Descrizione=\"n\" Node_State=\"1\"/>", 1, 1, 0, 1},
        {"the empty network counts 1 but takes nothing", 10, "", 1, 1, 0, 0},
        {"fixed SNMP objects take 20 bytes and no scale byte", 21,
         nodeWith("", "Type=\"0\" Fun_Field=\"0\" Dim=\"0\" Scale=\"1\""), 2, 2, 20, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(c.type);
        writeNetwork(c.network);
        const QString path = projectFile("M_Bus.xml");

        const MBusNetworkLoad load = loadMBusNetwork(path, productRow(c.type));
        ASSERT_TRUE(load.complete) << load.message.toStdString();
        EXPECT_EQ(Calcola_Byte_Usati(load.nodes), c.editor) << "editor";
        EXPECT_EQ(mbusSettingsByteCount(path), c.settings) << "settings";

        MBusCompile::Layout layout;
        // The rest of the layout keeps its defaults, as no settings are read here. For the gateway
        // with an agent that means the fixed map, hence 20 bytes for a one-byte value.
        layout.withSnmpAgent = mbusWithSnmpAgent(productRow(c.type));
        quint32 compiled = 0;
        // The addresses themselves are not needed; the total comes back through the last argument
        // and is 0 for an empty network.
        MBusCompile::dataAddresses(MBusCompile::readMBusNodes(path, layout), layout, path,
                                   &compiled);
        EXPECT_EQ(compiled, c.compiled) << "compile";

        const QStringList lines = mbusCsvLines(load.nodes);
        qint64 csv = 0;
        for (qsizetype i = 1; i < lines.size(); ++i)
            csv += lines[i].section(QStringLiteral("; "), 4, 4).chopped(1).toLongLong();
        EXPECT_EQ(csv, c.csv) << "CSV";
    }
}

// The network editor lays out the meter table of the network it holds with the compile's
// code: what it shows is what the compile then writes from the file the editor saves.
TEST_F(CompileMBusTest, TheEditorLaysOutTheMeterTableAsTheCompileWrites)
{
    // The remainders below mix the options so that they meet in many combinations without a random
    // choice. Meters 4 and 9 are disabled and meter 7 has no enabled value, which leaves 9 of the
    // 12 to be compiled.
    MBusNodes nodes;
    for (int m = 0; m < 12; ++m) {
        TNodo node;
        node.Enable = m % 5 != 4;
        node.Description = QStringLiteral("meter %1").arg(m);
        // Alternates between the two kinds of ID, so the comparison of IDs covers both the primary
        // and the secondary address.
        node.Node_ID_Type = quint8(m % 2);
        node.Node_ID_Primary = m + 1;
        node.Node_ID_Secondary = 12000000 + m;
        node.Node_State = quint8(m % 3 == 0);
        node.Ident_Num = quint8(m % 4 == 1);
        node.Var_List_Type = quint8(m % 6 == 2);
        for (int v = 0; v < 7; ++v) {
            TVariabile value;
            value.Enable = m == 7 ? false : (v + m) % 6 != 5;
            value.Description = QStringLiteral("value %1").arg(v);
            value.Type_Of_Data = (v * 7 + m) % 26;
            // The value 8 exercises the rule for an unknown dimension, on which the two ways must
            // agree as well.
            value.Dimension = (v + m) % 9; // 8: outside the list
            value.Length = 3 + v;
            value.Scale = (v + m) % 3 == 0;
            value.TP_Mod_Regs = v % 2 == 0;
            value.ForceInteger32 = (v + m) % 4 == 0;
            value.Conv_Float = (v + m) % 5 == 0;
            if (value.Type_Of_Data == mbusVifAsciiType)
                value.VIF_ASCII = QStringLiteral("kWh");
            node.Var_List.append(value);
        }
        nodes.append(node);
    }
    const struct
    {
        const char *name;
        int type;
        QByteArray parGen;
    } cases[] = {
        {"normal mode", 10, ""},
        {"single-slave mode", 10, "<Working_mode>1</Working_mode>"},
        {"agent with the fixed map", 21, "<SNMP_MAP>FIXED</SNMP_MAP>"},
        {"agent with the object tables", 21, "<SNMP_MAP>VARIABLE</SNMP_MAP>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(c.type);
        writeParGen(c.parGen);
        QString error;
        writeProjectFile("M_Bus.xml", mbusNetworkBytes(nodes, productRow(c.type), &error));
        const QByteArray t = table2(compile());
        ASSERT_FALSE(t.isEmpty());

        const MBusEditorSettings settings =
            readMBusEditorSettings(productRow(c.type), projectFile("ParGen.xml"));
        // The layout is derived from the settings file the compile has just used. With other
        // settings the two ways could differ in mode or map and the comparison would mean nothing.
        const MBusCompile::Layout layout = mbusCompileLayout(productRow(c.type), settings);
        const MBusCompile::CompiledNetwork compiled = MBusCompile::compiledMeters(nodes, layout);
        const MBusCompile::DataArea area = MBusCompile::layOutDataArea(compiled.meters, layout);
        ASSERT_EQ(area.overflowMeter, -1);
        // The loop below indexes addresses by meter, so a difference in size has to end the test
        // here.
        ASSERT_EQ(area.addresses.size(), compiled.meters.size());
        EXPECT_EQ(checkMeterTable(nodes, productRow(c.type), settings).meters, compiled.meters.size());

        const int meterCount = int(compiled.meters.size());
        const int variableSize = mbusWithSnmpAgent(productRow(c.type)) ? 27 : 26;
        // The variable records of all meters follow the last node record in one run. This offset
        // therefore moves on from meter to meter and is not reset in the loop.
        int variable = 8 + 23 * meterCount;
        for (int k = 0; k < meterCount; ++k) {
            SCOPED_TRACE(k);
            const int record = 8 + 23 * k;
            const MBusCompile::TNodo &meter = compiled.meters[k];
            // The ID is put together most significant byte first, unlike the other numbers of the
            // record, so u16At cannot be used for it.
            const quint32 id = quint32(quint8(t[record + 1])) << 24 |
                               quint32(quint8(t[record + 2])) << 16 |
                               quint32(quint8(t[record + 3])) << 8 | quint8(t[record + 4]);
            EXPECT_EQ(id, meter.ID);
            // Has to hold before going on: the offset of the variable records advances by the
            // in-memory count, and a mismatch would make the following meters read the wrong
            // records.
            ASSERT_EQ(u16At(t, record + 5), meter.Vars.size());
            EXPECT_EQ(u16At(t, record + 14), area.addresses[k].Add_NS);
            EXPECT_EQ(u16At(t, record + 17), area.addresses[k].Add_IN);
            quint32 x = area.addresses[k].Add_Start_Var;
            for (const MBusCompile::TVariabile &v : meter.Vars) {
                // The fixed map gives a variable 20 bytes whatever its type; otherwise the
                // compile's own rule for the value decides.
                const quint32 size = layout.fixedSnmp() ? 20 : MBusCompile::valueSize(v, layout);
                EXPECT_EQ(u16At(t, variable + 3), x);
                EXPECT_EQ(quint8(t[variable + 5]), v.Scale);
                EXPECT_EQ(u16At(t, variable + 6), x + size);
                EXPECT_EQ(quint8(t[variable + 20]), v.Len_VIF_ASCII);
                // A scale byte lies between a value and the next one, except in the fixed map. For
                // example, a four-byte value at 10 with a scale byte puts the next value at 15.
                x += size + (layout.fixedSnmp() ? 0 : v.Scale);
                variable += variableSize;
            }
        }
    }
}

} // namespace
