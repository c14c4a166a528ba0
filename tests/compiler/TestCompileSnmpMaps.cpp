// The SNMP objects of "SNMP_Trap.xml" as the agent of every SNMP gateway loads them, and
// the SNMP agent group of "ParGen.xml".

#include "compiler/CompileError.h"
#include "compiler/CompileSnmpMaps.h"
#include "compiler/ConfigReaders.h"
#include "compiler/ParameterBlocks.h"
#include "shared/TableEditorCore.h"
#include "shared/Workspace.h"
#include "tables_bus/SnmpTrapTables.h"

#include "CompilerTestSupport.h"

#include <memory>

namespace {

// "SNMP_Trap.xml" with rows given by their attributes.
QByteArray trapFile(const QList<QByteArray> &readRows, const QList<QByteArray> &writeRows)
{
    // Each row is inserted as raw attribute text, so the caller controls spelling, blanks and
    // missing attributes. Both sections are written even when their lists are empty; a file that
    // lacks a section has to be spelled out by hand.
    QByteArray xml = "<SNMP_Trap><SNMP_Trap_Read>";
    for (const QByteArray &row : readRows)
        xml += "<row " + row + "/>";
    xml += "</SNMP_Trap_Read><SNMP_Trap_Write>";
    for (const QByteArray &row : writeRows)
        xml += "<row " + row + "/>";
    return xml + "</SNMP_Trap_Write></SNMP_Trap>\r\n<!--SW_VERSION = 1.700-->\r\n";
}

// Keeps the order of the pairs and escapes nothing, so texts must be free of markup characters.
QByteArray parGen(const QList<std::pair<const char *, const char *>> &elements)
{
    QByteArray xml = "<Par_Gen>";
    for (const auto &[name, text] : elements)
        xml += QByteArray("<") + name + ">" + text + "</" + name + ">";
    return xml + "</Par_Gen>";
}

// Copies size() bytes, zeros included, so the result can be compared as a whole and does not
// change with the record afterwards.
QByteArray sectionBytes(const ByteRecord &table)
{
    return QByteArray(table.bytes().data(), table.size());
}

class SnmpMapsTest : public CompilerProjectTest
{
protected:
    // Read_SNMP_Trap_Map for the open product type on fresh records.
    void readMaps(BankImages &images, std::unique_ptr<CompileState> &state,
                  ByteRecord *blockB = nullptr)
    {
        // A new state for each call keeps counts and tables of an earlier case out of the next
        // one. Callers declare images before state, so the state is destroyed first. blockB may
        // stay null except for the M-Bus gateway (21), which keeps its counts there.
        state = std::make_unique<CompileState>(product(), configuration(), images);
        Read_SNMP_Trap_Map(*state, blockB);
    }
};

// Each row probes one rule of the conversion from attributes to a 48-byte record. The expected
// objects list, in order: position, bit, size in bits, conversion code, flags, time, community,
// description and the address with its last octet first.
TEST_F(SnmpMapsTest, EnabledRowsBecomeRecordsPackedInFileOrder)
{
    openProject(18);
    writeProjectFile(
        "SNMP_Trap.xml",
        trapFile(
            {
                R"(Enable="Y" Community_Name="public" Type="Int" On_Change="Y" On_Command="Y" On_Timer="Y" Time="1500" Position="12" Bit="3" NumBits="4" Description="temp1" IP_Address="192.168.0.1" Conversion=" Float * 10 " Mnemonic="m")",
                // Not enabled: no record, and the next enabled row takes its place.
                R"(Enable="N" Community_Name="skipped" Type="Int" Position="1" Bit="0" NumBits="8")",
                R"(Community_Name="noenable" Type="Int" Position="1" Bit="0" NumBits="8")",
                R"(Enable=" Y" Community_Name="blank" Type="Int" Position="1" Bit="0" NumBits="8")",
                // Lower case counts; a string gives its size in bytes.
                R"(Enable="y" Community_Name="Private" Type="String" On_Change="n" Time="x" Position="$10" Bit="0" NumBits="4" Description="" IP_Address="10.0.0.300" Conversion="None")",
                // A size that is no number is one unit; a missing one is none.
                R"(Enable="Y" Community_Name="abcdefghijklmnopqrst" Type="int" Position="70000" NumBits="many" Description="descriptionlong12345" Conversion="INT*10")",
                R"(Enable="Y" Type="String" NumBits="x")",
                R"(Enable="Y" Type="Int")",
            },
            {
                // Write objects take no time, trap flags or address.
                R"(Enable="Y" Community_Name="private" Type="Int" On_Change="Y" On_Timer="Y" Time="9" Position="4" Bit="1" NumBits="16" Description="setp" IP_Address="1.2.3.4" Conversion="Int * 1000")",
                R"(Enable="N" Community_Name="off" Type="Int")",
                R"(Enable="Y" Community_Name="w2" Type="String" Position="8" Bit="0" NumBits="2" Conversion="Float / 1000")",
            }));
    BankImages images;
    std::unique_ptr<CompileState> state;
    readMaps(images, state);

    // The first row sets every flag (0x0F), and its conversion is found despite the blanks around
    // it. In the second, "$10" is hexadecimal 16, four bytes make 32 bits, the time "x" becomes 0,
    // and the octet 300 becomes 0 and not its low byte 44. In the third, 70000 - 65536 leaves
    // 4464, both texts are cut to 15 characters, and "INT*10" matches no conversion. The last two
    // have sizes "x" and none: one byte is 8 bits, none is 0.
    const QList<TrapObject> read = {
        {12, 3, 4, 2, 0x0F, 1500, "public", "temp1", {1, 0, 168, 192}},
        {16, 0, 32, 0, 0, 0, "Private", "", {0, 0, 0, 10}},
        {4464, 0, 1, 0, 0x08, 0, "abcdefghijklmno", "descriptionlong", {}},
        {0, 0, 8, 0, 0, 0, "", "", {}},
        {0, 0, 0, 0, 0x08, 0, "", "", {}},
    };
    // 0x08 alone remains of the flags of the first row although it ticks On_Change and On_Timer;
    // time and address stay zero as well. For the string row, NumBits 2 gives 16 bits.
    const QList<TrapObject> write = {
        {4, 1, 16, 8, 0x08, 0, "private", "setp", {}},
        {8, 0, 16, 7, 0, 0, "w2", "", {}},
    };
    // Both tables in one run, the read table in the first 12288 bytes. The two comparisons below
    // split it there.
    const QByteArray expected = snmpMapTableBytes(read, write);
    EXPECT_EQ(sectionBytes(state->snmpMaps.SNMP_Read_Table).toHex(' '),
              expected.left(12288).toHex(' '));
    EXPECT_EQ(sectionBytes(state->snmpMaps.SNMP_Write_Table).toHex(' '),
              expected.mid(12288).toHex(' '));
    EXPECT_EQ(state->snmpMaps.readCount, 5);
    EXPECT_EQ(state->snmpMaps.writeCount, 2);

    BankImage image("image", 30000);
    // The return value is the offset behind both tables, where a caller can go on writing: 100 + 2
    // * 12288. The start of 100 shows that the tables follow the given offset and do not assume 0.
    EXPECT_EQ(Write_SNMP_Map_Tables(state->snmpMaps, 100, image), 100 + 24576);
    EXPECT_EQ(image.bytes(100 + 24576).mid(100), expected);
}

// Conversions and traps on a command exist only on some gateways.
TEST_F(SnmpMapsTest, ConversionAndOnCommandFollowTheProductType)
{
    struct Case
    {
        int type;
        quint8 conversion; // of "Float * 10"
        quint8 flags;      // of a row with every trap flag ticked
    };
    // A gateway without conversions stores code 0 for "Float * 10", the others 2. One without
    // traps on a command loses the bit 0x02, which turns 0x0F into 0x0D. The two are independent:
    // 20 lacks both, 21 and 35 lack just the command trap.
    const Case cases[] = {
        {15, 0, 0x0F}, {16, 0, 0x0F}, {17, 2, 0x0F},   {18, 2, 0x0F}, {19, 2, 0x0F},
        {20, 0, 0x0D}, {21, 2, 0x0D}, {30, 2, 0x0F},   {32, 0, 0x0F}, {33, 2, 0x0F},
        {34, 0, 0x0F}, {35, 2, 0x0D}, {1018, 2, 0x0F},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        openProject(c.type);
        writeProjectFile(
            "SNMP_Trap.xml",
            trapFile(
                {R"(Enable="Y" Type="Int" On_Change="Y" On_Command="Y" On_Timer="Y" Conversion="Float * 10")"},
                {R"(Enable="Y" Type="Int" Conversion="Float * 10")"}));
        BankImages images;
        std::unique_ptr<CompileState> state;
        // Needed for type 21; the other types are handed it too, which keeps the loop uniform.
        ByteRecord blockB("MBus_Block_B", 2048);
        readMaps(images, state, &blockB);
        const QByteArray read = sectionBytes(state->snmpMaps.SNMP_Read_Table);
        // Bytes 6 and 7 of the first record hold the conversion code and the flags.
        EXPECT_EQ(quint8(read[6]), c.conversion);
        EXPECT_EQ(quint8(read[7]), c.flags);
        // The M-Bus / SNMP gateway compiles no write object at all.
        const QByteArray write = sectionBytes(state->snmpMaps.SNMP_Write_Table);
        // For type 21 the enabled write row must leave its record zero and the count at 0, so even
        // the integer flag 0x08 is missing.
        EXPECT_EQ(quint8(write[6]), c.type == 21 ? 0 : c.conversion);
        EXPECT_EQ(quint8(write[7]), c.type == 21 ? 0 : 0x08);
        EXPECT_EQ(state->snmpMaps.writeCount, c.type == 21 ? 0 : 1);
    }
}

// Where each gateway keeps the counts of its tables and the addresses it loads them at.
TEST_F(SnmpMapsTest, CountsAddressesAndCopiesOfEveryAgent)
{
    struct Case
    {
        int type;
        quint32 generalRead, generalWrite;   // general block 424, 428
        quint32 extendedRead, extendedWrite; // extended block 1444, 1448
        bool extendedCounts;                 // copies at 1436, 1440
    };
    // Where a gateway has table addresses, the write table starts 0x3000 = 12288 bytes behind the
    // read table. A zero means the block must not receive that address: type 35 has its addresses
    // in the extended block alone, yet still keeps the counts in the general block.
    const Case cases[] = {
        {15, 0x68800, 0x6B800, 0, 0, false},
        {16, 0x68800, 0x6B800, 0, 0, false},
        {17, 0x68800, 0x6B800, 0x80000, 0x83000, true},
        {18, 0x62000, 0x65000, 0x80000, 0x83000, true},
        {19, 0x62000, 0x65000, 0, 0, false},
        {20, 0x68800, 0x6B800, 0, 0, false},
        {30, 0x62000, 0x65000, 0, 0, false},
        {32, 0x68800, 0x6B800, 0, 0, false},
        {33, 0x68A00, 0x6BA00, 0, 0, false},
        {34, 0x68800, 0x6B800, 0, 0, false},
        {35, 0, 0, 0x80000, 0x83000, true},
        // An edition of 18: same firmware, same bank files, same copies.
        {1018, 0x62000, 0x65000, 0x80000, 0x83000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        openProject(c.type);
        // The disabled row between two enabled ones would make the read count 3 if rows were
        // counted instead of records.
        writeProjectFile(
            "SNMP_Trap.xml",
            trapFile({R"(Enable="Y")", R"(Enable="N")", R"(Enable="Y")"}, {R"(Enable="Y")"}));
        BankImages images;
        std::unique_ptr<CompileState> state;
        readMaps(images, state);

        // The general record is 712 bytes long, shorter than the block built by the helper, so the
        // expectation is cut to match.
        QByteArray general = initialGeneralBlock().left(712);
        putU32(general, 416, 2);
        putU32(general, 420, 1);
        putU32(general, 424, c.generalRead);
        putU32(general, 428, c.generalWrite);
        EXPECT_EQ(sectionBytes(state->General_Parameters).toHex(' '), general.toHex(' '));

        QByteArray extended = initialExtendedBlock();
        if (c.extendedCounts) {
            putU32(extended, 1436, 2);
            putU32(extended, 1440, 1);
        }
        // Outside the condition on purpose of the comparison: a gateway without copies must show
        // zeros here, and the whole block is compared, so a stray write anywhere in it fails.
        putU32(extended, 1444, c.extendedRead);
        putU32(extended, 1448, c.extendedWrite);
        EXPECT_EQ(sectionBytes(state->Extended_Parameters).toHex(' '), extended.toHex(' '));
    }
}

TEST_F(SnmpMapsTest, MBusGatewayKeepsCountsAndAddressesInBlockB)
{
    openProject(21);
    writeProjectFile("SNMP_Trap.xml", trapFile({R"(Enable="Y")", R"(Enable="Y")", R"(Enable="Y")"},
                                               {R"(Enable="Y")"}));
    BankImages images;
    std::unique_ptr<CompileState> state;
    ByteRecord blockB("MBus_Block_B", 2048);
    // The filler shows which bytes are written. All but the sixteen from 760 to 775 must still be
    // 0xEE afterwards.
    blockB.fillField({"all", 0, 2048}, 0xEE);
    readMaps(images, state, &blockB);
    QByteArray expected(2048, char(0xEE));
    putU32(expected, 760, 3);
    // The write count is 0 in spite of the enabled write row. As there is no write table to place,
    // both addresses are the same.
    putU32(expected, 764, 0);
    putU32(expected, 768, 0x80000);
    putU32(expected, 772, 0x80000);
    EXPECT_EQ(sectionBytes(blockB).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(sectionBytes(state->snmpMaps.SNMP_Write_Table), QByteArray(12288, '\0'));
}

// The editor ticks and numbers exactly the rows that the compile takes, however their
// Enable is written.
TEST_F(SnmpMapsTest, TheEditorShowsEnabledTheRowsTheCompileTakes)
{
    openProject(21);
    // Eight spellings, of which just "Y" and "y" count. A leading blank, a longer word, an empty
    // text and a missing attribute all leave the row disabled.
    const QList<QByteArray> enables = {
        R"(Enable="Y")", R"(Enable="y")",  R"(Enable="N")",   R"(Enable="n")",
        R"(Enable="")",  R"(Enable=" Y")", R"(Enable="YES")", "",
    };
    QList<QByteArray> rows;
    // The community name carries the row index, so the names found later tell which rows were
    // taken.
    for (qsizetype i = 0; i < enables.size(); ++i)
        rows.append(enables[i] + " Community_Name=\"row" + QByteArray::number(i) +
                    "\" Type=\"Int\"");
    writeProjectFile("SNMP_Trap.xml", trapFile(rows, {}));

    BankImages images;
    std::unique_ptr<CompileState> state;
    ByteRecord blockB("MBus_Block_B", 2048);
    readMaps(images, state, &blockB);
    const QByteArray records = sectionBytes(state->snmpMaps.SNMP_Read_Table);
    QStringList compiled;
    for (int record = 0; record < state->snmpMaps.readCount; ++record)
        compiled.append(QString::fromLatin1(records.mid(record * 48 + 12, 16).constData()));
    EXPECT_EQ(compiled, QStringList({"row0", "row1"}));

    TableEditorCore editor(
        snmpTrapEditorSpec(product(), configuration(), std::make_shared<int>(1)).file, product());
    // The editor reads the same file the compile has just read, so a difference between the two
    // lists can come from nothing but their rules for Enable.
    editor.load(configuration().File_SNMP_Trap);
    const GridModel &grid = editor.grid(0);
    QStringList ticked;
    QStringList numbers;
    for (int row = 0; row < rows.size(); ++row) {
        const QString name = grid.cell(row, SnmpReadColumn::Community_Name);
        if (grid.data(grid.index(row, SnmpReadColumn::Enable), Qt::CheckStateRole) == Qt::Checked)
            ticked.append(name);
        // Column 0 is the running number. It is empty for a disabled row, so numbers has as many
        // entries as there are numbered rows.
        if (!grid.cell(row, 0).isEmpty())
            numbers.append(name + "=" + grid.cell(row, 0));
    }
    EXPECT_EQ(ticked, compiled);
    // Numbers start at 1 and count enabled rows, matching the order of the compiled records.
    EXPECT_EQ(numbers, QStringList({"row0=1", "row1=2"}));
}

// A missing file and a missing section are valid and mean no objects, while a file that cannot be
// parsed stops the compile. The scopes give each stage its own images and state.
TEST_F(SnmpMapsTest, MissingFileOrSectionGivesNoObjectsAndBrokenFileStops)
{
    openProject(20);
    {
        BankImages images;
        std::unique_ptr<CompileState> state;
        readMaps(images, state);
        EXPECT_EQ(state->General_Parameters.u32(General::SNMP_Read_Count), 0u);
        // The table address is set even when there are no objects.
        EXPECT_EQ(state->General_Parameters.u32(General::SNMP_Read_Table_Address), 0x68800u);
    }
    // Only the read section: its objects, and no write object.
    writeProjectFile("SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\"/>"
                                      "</SNMP_Trap_Read></SNMP_Trap>");
    {
        BankImages images;
        std::unique_ptr<CompileState> state;
        readMaps(images, state);
        EXPECT_EQ(state->snmpMaps.readCount, 1);
        EXPECT_EQ(state->snmpMaps.writeCount, 0);
    }
    // The open elements make the XML malformed. The error must give the full path of the file, so
    // the user can find it.
    writeProjectFile("SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>");
    const QString error = compileError();
    EXPECT_TRUE(error.contains(projectFile("SNMP_Trap.xml"))) << error.toStdString();
}

TEST_F(SnmpMapsTest, MoreEnabledRowsThanTheTableHoldsStopTheCompile)
{
    openProject(20);
    // 256 records of 48 bytes fill the 12288 bytes of a table exactly, so this is the largest
    // number that may pass.
    QList<QByteArray> rows(256, R"(Enable="Y")");
    // Disabled rows take no record, wherever they stand.
    rows.insert(3, R"(Enable="N")");
    // A disabled row behind the 256th enabled one must not trigger the limit. The list now has 258
    // rows and 256 records.
    rows.append(R"(Enable="N")");
    writeProjectFile("SNMP_Trap.xml", trapFile(rows, rows));
    const auto files = compile();
    EXPECT_EQ(readU32(files.value("bank.bin"), 416), 256u);
    EXPECT_EQ(readU32(files.value("bank.bin"), 420), 256u);

    rows.append(R"(Enable="y")");
    // The read section is left empty so that the error can come from the write table alone.
    writeProjectFile("SNMP_Trap.xml", trapFile({}, rows));
    const QString error = compileError();
    EXPECT_TRUE(error.contains(projectFile("SNMP_Trap.xml"))) << error.toStdString();
    // The message counts rows as they stand in the file, from 1 and with the disabled ones: the
    // 257th enabled row is row 259.
    EXPECT_TRUE(error.contains("row 259")) << error.toStdString();
    EXPECT_TRUE(error.contains("SNMP write table")) << error.toStdString();
    EXPECT_TRUE(error.contains("256")) << error.toStdString();
}

// Where the drivers of the SNMP gateways put the tables and their counts; types 16 to 19
// read them with the dynamic map.
TEST_F(SnmpMapsTest, EveryDriverAppendsTheTablesWhereItsGatewayLoadsThem)
{
    struct Place
    {
        const char *file;
        int offset;
    };
    struct Case
    {
        int type;
        int generalBlock; // offset of the general block in the first file
        QList<Place> maps;
    };
    // The file offsets fit the addresses checked in CountsAddressesAndCopiesOfEveryAgent: 0x68800
    // - 2048 and, for type 33, 0x68A00 - 2560 both give 0x68000. Types 18, 19 and 30 put the maps
    // first and the general block behind them, at 24576. A generalBlock of -1 skips the count
    // check.
    const Case cases[] = {
        {15, 0, {{"bank1.bin", 2048}}},
        {16, 0, {{"bank.bin", 2048}}},
        {17, 0, {{"bank.bin", 2048}, {"bank2_K64.bin", 0}}},
        {18, 24576, {{"bank.bin", 0}, {"bank2.bin", 0}}},
        {19, 24576, {{"bank.bin", 0}}},
        {20, 0, {{"bank.bin", 2048}}},
        {30, 24576, {{"bank.bin", 0}}},
        {32, 0, {{"bank1.bin", 2048}}},
        {33, 0, {{"bank1.bin", 2560}}},
        {34, 0, {{"bank1.bin", 2048}}},
        {35, -1, {{"bank2.bin", 0}}},
        {1018, 24576, {{"bank.bin", 0}, {"bank2.bin", 0}}},
    };
    // One object per table with different positions, sizes and names, so swapped tables would be
    // noticed.
    const QByteArray expected = snmpMapTableBytes({{7, 0, 16, 0, 0x08, 0, "public", "level", {}}},
                                                  {{9, 2, 1, 0, 0x08, 0, "w", "", {}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        openProject(c.type);
        writeProjectFile("ParGen.xml", parGen({{"SNMP_MapType", "1"}}));
        writeProjectFile(
            "SNMP_Trap.xml",
            trapFile(
                {R"(Enable="Y" Community_Name="public" Type="Int" Position="7" Bit="0" NumBits="16" Description="level" Conversion="None")"},
                {R"(Enable="Y" Community_Name="w" Type="Int" Position="9" Bit="2" NumBits="1" Description="" Conversion="None")"}));
        const auto files = compile();
        for (const Place &place : c.maps)
            EXPECT_EQ(files.value(place.file).mid(place.offset, 24576).toHex(' '),
                      expected.toHex(' '))
                << place.file;
        // The general block is looked up in the first file of the result, which need not be the
        // one with the maps: for type 15 the maps are in bank1.bin.
        const QByteArray first = files.first();
        if (c.generalBlock >= 0) {
            EXPECT_EQ(readU32(first, c.generalBlock + 416), 1u);
            EXPECT_EQ(readU32(first, c.generalBlock + 420), 1u);
        }
    }
}

// The SNMP agent group: which elements are read depends on the version and security
// chosen before them.
TEST(SnmpAgentGroup, VersionsSecurityAndPassPhrases)
{
    struct Case
    {
        const char *name;
        QList<std::pair<const char *, const char *>> elements;
        // Bits by element: 0x1, 0x2 and 0x4 for versions 1, 2 and 3, 0x10 authentication, 0x20
        // privacy, 0x40 MD5, 0x80 SHA, 0x100 DES, 0x200 AES. So 0x94 is version 3 with SHA
        // authentication, and 0x2B4 adds privacy with AES.
        quint32 flags;
        QByteArray user, auth, priv;
    };
    // Every version 3 element filled in, so a case that must ignore some of them proves it by
    // empty fields and clear bits.
    const QList<std::pair<const char *, const char *>> secrets = {
        {"SNMP_VER3_USER", "admin"},       {"SNMP_VER3_AUTHORITY", "authpass"},
        {"SNMP_VER3_PRIVACY", "0A1bzz3"},  {"SNMP_VER3_AUTHORITY_MODE", "SHA"},
        {"SNMP_VER3_PRIVACY_MODE", "AES"}, {"SNMP_VER3_PRIVACY_HEX", "1"},
    };
    const auto with = [&](QList<std::pair<const char *, const char *>> first) {
        return first + secrets;
    };
    // The level is matched without regard to case or outer blanks, as " auth priv " shows, but a
    // version needs exactly "1". In the hexadecimal case the pairs 0A, 1b and zz give the bytes
    // 0a, 1b and 00, and the single last digit is dropped. The hexadecimal switch works with AES
    // alone: under DES the same phrase is kept as text.
    const Case cases[] = {
        {"nothing set", {}, 0, "", "", ""},
        {"versions 1 and 2", {{"SNMP_VERSION1", "1"}, {"SNMP_VERSION2", "1"}}, 0x3, "", "", ""},
        {"only the text 1 sets a version",
         {{"SNMP_VERSION1", "true"}, {"SNMP_VERSION2", " 1"}},
         0,
         "",
         "",
         ""},
        {"version 3 elements need version 3",
         with({{"SNMP_VERSION1", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"}}), 0x1, "", "",
         ""},
        {"no authentication: only the user",
         with({{"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "NoAuth NoPriv"}}), 0x4,
         "admin", "", ""},
        {"authentication without privacy",
         with({{"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "Auth NoPriv"}}), 0x94, "admin",
         "authpass", ""},
        {"AES in hexadecimal: pairs that are no number give 0, an odd digit is dropped",
         with({{"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", " auth priv "}}), 0x2B4,
         "admin", "authpass", QByteArray::fromHex("0a1b00")},
        {"missing modes: MD5 and DES, and the phrase as text",
         {{"SNMP_VERSION3", "1"},
          {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
          {"SNMP_VER3_PRIVACY", "0A1bzz3"},
          {"SNMP_VER3_PRIVACY_HEX", "1"}},
         0x174,
         "",
         "",
         "0A1bzz3"},
        {"AES without the hexadecimal form",
         {{"SNMP_VERSION3", "1"},
          {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
          {"SNMP_VER3_PRIVACY_MODE", "aes"},
          {"SNMP_VER3_PRIVACY", "0A1b"}},
         0x274,
         "",
         "",
         "0A1b"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto elements = c.elements;
        // Contact and location are added to every case and expected in every case, as they depend
        // on neither version nor security level.
        elements.append({{"SNMP_Contact", "ops@plant"}, {"SNMP_Location", "hall 3"}});
        const QString path = dir.filePath("ParGen.xml");
        ASSERT_TRUE(writeAll(path, parGen(elements)));
        const SnmpAgentGroup group = Read_SNMP_Agent_Group(*ParameterFile::load(path));
        EXPECT_EQ(group.SNMP_Flags, c.flags);
        EXPECT_EQ(group.user, c.user);
        EXPECT_EQ(group.authKey, c.auth);
        EXPECT_EQ(group.privKey, c.priv);
        EXPECT_EQ(group.contact, "ops@plant");
        EXPECT_EQ(group.location, "hall 3");
    }
}

TEST(SnmpAgentGroup, TextsLongerThanTheirFieldsStopWithoutShowingThem)
{
    // Version 3, the full level and AES are needed here: without them the reader would skip the
    // user, the phrases or the hexadecimal form, and no error could arise.
    const QList<std::pair<const char *, const char *>> base = {
        {"SNMP_VERSION3", "1"},
        {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
        {"SNMP_VER3_PRIVACY_MODE", "AES"},
    };
    struct Case
    {
        const char *element;
        const char *text;
        bool hex;
    };
    // Each text is one too long: 21 characters for the user's 20, 17 for the fields of 16. The
    // hexadecimal one has 34 digits, which make 17 bytes; the limit applies to the decoded bytes
    // and not to the digits.
    const Case cases[] = {
        {"SNMP_VER3_USER", "user4567890123456789x", false},
        {"SNMP_VER3_AUTHORITY", "secret7890123456x", false},
        {"SNMP_VER3_PRIVACY", "secret7890123456x", false},
        {"SNMP_VER3_PRIVACY", "00112233445566778899aabbccddeeff00", true},
        {"SNMP_Contact", "contact890123456x", false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element);
        auto elements = base;
        elements.append(std::pair(c.element, c.text));
        elements.append(std::pair("SNMP_VER3_PRIVACY_HEX", c.hex ? "1" : "0"));
        const QString path = dir.filePath("ParGen.xml");
        ASSERT_TRUE(writeAll(path, parGen(elements)));
        const auto file = ParameterFile::load(path);
        try {
            Read_SNMP_Agent_Group(*file);
            ADD_FAILURE() << "no error";
        } catch (const CompileError &e) {
            EXPECT_TRUE(e.message().contains(c.element)) << e.message().toStdString();
            // The message may name the element but must not repeat its text, since pass phrases
            // would otherwise end up on screen or in logs.
            EXPECT_FALSE(e.message().contains(c.text)) << e.message().toStdString();
        }
    }
    // Texts as long as their fields fit.
    const QString path = dir.filePath("ParGen.xml");
    ASSERT_TRUE(
        writeAll(path, parGen({{"SNMP_VERSION3", "1"},
                               {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
                               {"SNMP_VER3_USER", "user4567890123456789"},
                               {"SNMP_VER3_AUTHORITY", "secret7890123456"},
                               {"SNMP_VER3_PRIVACY_MODE", "AES"},
                               {"SNMP_VER3_PRIVACY_HEX", "1"},
                               {"SNMP_VER3_PRIVACY", "00112233445566778899aabbccddeeff"}})));
    const SnmpAgentGroup group = Read_SNMP_Agent_Group(*ParameterFile::load(path));
    // These fields may be filled to the last byte, 20 for the user and 16 for the key, with no
    // room for a closing zero. The texts of the trap objects differ: they are cut to 15 of 16.
    EXPECT_EQ(group.user.size(), 20);
    // 32 hexadecimal digits give 16 bytes.
    EXPECT_EQ(group.privKey.size(), 16);
}

// The same group is written through three offset tables, one per block type. The numbers are
// repeated here on purpose of comparison, so a shifted entry in one of the tables fails its case.
TEST(SnmpAgentGroup, FieldsOfEachBlock)
{
    SnmpAgentGroup group;
    group.SNMP_Flags = 0x2B4;
    group.user = "u";
    group.authKey = "a";
    // Bytes that are no text, to show that the key is copied as it is.
    group.privKey = QByteArray::fromHex("ff01");
    group.contact = "c";
    group.location = "l";
    struct Case
    {
        const char *name;
        const SnmpAgentFields &fields;
        int flags, user, auth, priv, contact, location;
    };
    const Case cases[] = {
        {"general", generalSnmpAgentFields, 432, 488, 508, 524, 456, 472},
        {"extended", extendedSnmpAgentFields, 1452, 1456, 1476, 1492, 1856, 1872},
        {"M-Bus block B", mbusBlockBSnmpAgentFields, 776, 780, 800, 816, 832, 848},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ByteRecord record("record", 2048);
        // A shorter text than the field held before leaves no old byte behind.
        record.fillField({"all", 0, 2048}, 0xEE);
        Set_SNMP_Agent_Group(record, group, c.fields);
        QByteArray expected(2048, char(0xEE));
        putU32(expected, c.flags, 0x2B4);
        // Expects the whole width of a field to be overwritten: the bytes, then zeros up to width.
        // For the user "u" that is one byte and 19 zeros. Everything outside the fields must keep
        // the filler 0xEE, which exposes a write past the end of a field.
        const auto field = [&expected](int offset, int width, const QByteArray &bytes) {
            expected.replace(offset, width, bytes + QByteArray(width - bytes.size(), '\0'));
        };
        field(c.user, 20, "u");
        field(c.auth, 16, "a");
        field(c.priv, 16, QByteArray::fromHex("ff01"));
        field(c.contact, 16, "c");
        field(c.location, 16, "l");
        EXPECT_EQ(sectionBytes(record).toHex(' '), expected.toHex(' '));
    }
}

} // namespace
