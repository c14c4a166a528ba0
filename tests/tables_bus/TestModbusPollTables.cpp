/*
 * Checks the poll tables behind the RTU and TCP editors without opening a window: row rules and
 * their messages, the address check, the limits and map type taken from ParGen.xml, loading,
 * saving and versions. The helper editor builds a state, a spec that shares this state, and a core
 * made from the spec's file description. A load then fills state and grids from the paths the
 * configuration holds at that moment. The rule tests skip the load and set the state by hand, so
 * byte areas and map type are exactly those of the case.
 */
#include "tables_bus/ModbusPollTables.h"

#include "shared/GridRows.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using File = ModbusPollFile;

// Valid rows, as data cells in column order, that a case changes one cell of.
QStringList rtuRead()
{
    // The row number in column 0 is not part of the list, so the cell of column n is at index n -
    // 1. These are the 13 cells of columns 1 to 13; the empty ninth one is the start bit, which a
    // register row does not need.
    return {"Y", "1", "Holding Register", "0", "1", "1000", "0", "0", "", "N", "N", "Byte", ""};
}
QStringList rtuWrite()
{
    // Two cells more than a read row: On Change after the poll time, and Force F16 before the
    // mnemonic. The poll time of 0 is valid here, while a read row needs at least 1.
    return {"Y", "1", "Holding Register", "0", "1", "0", "N", "0", "0", "", "N", "N", "Byte",
            "N", ""};
}
QStringList tcpRead()
{
    // Address and port replace the Enable cell of the RTU rows, so a TCP row cannot be switched
    // off and is one cell longer.
    return {"192.168.1.5", "502",  "1", "Holding Register", "0", "1", "1000", "0", "0", "", "N",
            "N",           "Byte", ""};
}
QStringList tcpWrite()
{
    return {
        "192.168.1.5", "502", "1", "Holding Register", "0", "1", "0", "N", "0", "0", "", "N", "N",
        "Byte",        "N",   ""};
}

// Holds its own Configuration, whose paths a test may change between two loads to act as another
// project being opened.
class ModbusPollTablesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        // The expected messages are the default texts, so these have to be loaded before a check
        // builds one.
        Load_Default_Texts();
        ASSERT_TRUE(dir.isValid());
        // Both poll files in one folder, for the editors of every type.
        configuration.Project_Dir = dir.path();
        configuration.File_ParGen = dir.filePath("ParGen.xml");
        configuration.File_ModbusM_SetAccess = dir.filePath("ModbusM_SetAccess.xml");
        configuration.File_ModbusTCPM_SetAccess = dir.filePath("ModbusTCPM_SetAccess.xml");
    }
    // One editor without its window. The state is held by shared pointer because the spec works on
    // the same object: what a test or a load changes in it shows in the column choices, the width
    // and the rules.
    struct Editor
    {
        int type;
        std::shared_ptr<ModbusPollEditorState> state;
        TableEditorSpec spec;
        std::unique_ptr<TableEditorCore> core;

        QString version() const { return spec.version(productRow(type)); }
    };

    // The editor of file for product type, as created (before its first show).
    Editor editor(File file, int type)
    {
        const ProductInfo &product = productRow(type);
        Editor e;
        // The order matters: the spec needs the finished state, and the core is made from the file
        // description inside the spec.
        e.type = type;
        e.state = std::make_shared<ModbusPollEditorState>(initialPollEditorState(file, product));
        e.spec = modbusPollEditorSpec(file, product, configuration, e.state);
        e.core = std::make_unique<TableEditorCore>(e.spec.file, productRow(type));
        return e;
    }

    // The spec holds a pointer to a member of Configuration, not a path, so the file name is
    // looked up at each call and follows a later change of the configuration.
    TableLoadResult load(Editor &e) { return e.core->load(configuration.*e.spec.path); }

    void writeParGen(const QByteArray &elements)
    {
        // Written to the path the configuration holds now, so a test that moves to another folder
        // has to change File_ParGen first.
        ASSERT_TRUE(writeAll(configuration.File_ParGen, "<Par_Gen>" + elements + "</Par_Gen>\r\n"));
    }

    void copyData(const char *fixture, const QString &to)
    {
        ASSERT_TRUE(writeAll(to, readAll(testDataDir("tables_bus") + "/" + fixture)));
    }

    QTemporaryDir dir;
    Configuration configuration;
};

// One change to an otherwise valid pair of rows and the message it must give. Map type 0, the
// default here, is the fixed map, the one that makes Format SNMP required for types 18 and 19.
struct RuleCase
{
    const char *name;
    File file;
    int type;
    int grid;                             // modbusReadGrid or modbusWriteGrid
    QList<std::pair<int, QString>> cells; // changes to the valid row
    const char *message;                  // "" when the tables pass
    int selectTypeMap = 0;
};

// Every case puts one row into each of the two tables and changes cells in one of them, so a
// message can come from nothing but that change.
TEST_F(ModbusPollTablesTest, RulesAndTheirMessages)
{
    // The columns of the RTU read table.
    constexpr int Enable = rtuReadColumn(PollColumn::Enable);
    // An RTU read accepts 1 to 247, a write also 0. Numbers may be hexadecimal and may have a
    // leading blank: " $F7" is 247 and passes. This column is also the key of the RTU tables: a
    // blank one ends the table, so an invalid address in that row is not reported.
    constexpr int Slave_ID = rtuReadColumn(PollColumn::Slave_ID);
    // Case and surrounding blanks do not count: " coil status " is taken as a coil type, which is
    // why that case fails on the missing start bit and not on the type.
    constexpr int Type = rtuReadColumn(PollColumn::Type);
    constexpr int Address = rtuReadColumn(PollColumn::Address);
    // The limit depends on type and direction: 2000 bits or 125 registers for a read, 1968 bits or
    // 123 registers for a write. The cases just above a limit would still fit the byte area, for
    // example 126 registers are 252 of 512 bytes, so it is the count itself that is refused.
    constexpr int NPoint = rtuReadColumn(PollColumn::NPoint);
    constexpr int PollTime = rtuReadColumn(PollColumn::PollTime);
    // A trailing blank makes the text no number, so "1 " gives the range message although 1 is in
    // range.
    constexpr int MaxError = rtuReadColumn(PollColumn::MaxError);
    // Position is checked twice: by itself against the area, 0 to 511 for 512 bytes, and then
    // together with the length of the data. Position 511 passes the first check, but a register
    // there needs 2 bytes and fails the second.
    constexpr int Position = rtuReadColumn(PollColumn::Position);
    // The start bit is required, from 0 to 7, for bit types. It counts towards the length: at
    // position 511, bit 7 is the last bit of the 512 bytes, so one point fits and two do not.
    constexpr int Bit = rtuReadColumn(PollColumn::Bit);
    // Required for types 18 and 19 with map type 0. With map type 1 or 2, and for type 4, an empty
    // cell passes.
    constexpr int Format_SNMP = rtuReadColumn(PollColumn::Format_SNMP);
    // On Change comes before this column in the write table, so it is column 9 here and 8 in the
    // read table; using the read number would change Max Error instead.
    const int wPosition = rtuWriteColumn(PollColumn::Position);
    const int wNPoint = rtuWriteColumn(PollColumn::NPoint);
    const int wType = rtuWriteColumn(PollColumn::Type);
    // Rows with Enable set to N or left empty are skipped whole, whatever their other cells hold.
    // The TCP cases repeat the main rules where they differ: slaves from 0 to 255, a port up to
    // 65535, and a blank address instead of a blank Slave ID as the end of the table.
    const RuleCase cases[] = {
        {"valid rows", File::Rtu, 4, modbusReadGrid, {}, ""},
        {"read Slave ID 0",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Slave_ID, "0"}},
         "Error row 1!! [Modbus Read] Slave ID must be between 1 and 247"},
        {"read Slave ID 248",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Slave_ID, "248"}},
         "Error row 1!! [Modbus Read] Slave ID must be between 1 and 247"},
        {"read Slave ID $F7 with a leading blank",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Slave_ID, " $F7"}},
         ""},
        {"write Slave ID 0",
         File::Rtu,
         4,
         modbusWriteGrid,
         {{rtuWriteColumn(PollColumn::Slave_ID), "0"}},
         ""},
        {"write Slave ID 248",
         File::Rtu,
         4,
         modbusWriteGrid,
         {{rtuWriteColumn(PollColumn::Slave_ID), "248"}},
         "Error row 1!! [Modbus Write] Slave ID must be between 0 and 247"},
        {"no type",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Type, ""}},
         "Error row 1!! [Modbus Read] Type must be Coil Status or Input Status or Holding "
         "Register or Input Register"},
        {"write without type",
         File::Rtu,
         4,
         modbusWriteGrid,
         {{wType, ""}},
         "Error row 1!! [Modbus Write] Type must be Coil Status or Holding Register"},
        {"address 65536",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Address, "65536"}},
         "Error row 1!! [Modbus Read] Address must be between 0 and 65535"},
        {"2000 coils",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Type, "Coil Status"}, {NPoint, "2000"}, {Bit, "0"}},
         ""},
        {"2001 coils",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Type, "Coil Status"}, {NPoint, "2001"}, {Bit, "0"}},
         "Error row 1!! [Modbus Read] NPoint must be between 1 and 2000"},
        {"126 registers",
         File::Rtu,
         4,
         modbusReadGrid,
         {{NPoint, "126"}},
         "Error row 1!! [Modbus Read] NPoint must be between 1 and 125"},
        {"1969 coils written",
         File::Rtu,
         4,
         modbusWriteGrid,
         {{wType, "Coil Status"}, {wNPoint, "1969"}, {rtuWriteColumn(PollColumn::Bit), "0"}},
         "Error row 1!! [Modbus Write] NPoint must be between 1 and 1968"},
        {"124 registers written",
         File::Rtu,
         4,
         modbusWriteGrid,
         {{wNPoint, "124"}},
         "Error row 1!! [Modbus Write] NPoint must be between 1 and 123"},
        {"read poll time 0",
         File::Rtu,
         4,
         modbusReadGrid,
         {{PollTime, "0"}},
         "Error row 1!! [Modbus Read] Poll Time must be between 1 and 100000000"},
        {"max error no number",
         File::Rtu,
         4,
         modbusReadGrid,
         {{MaxError, "1 "}},
         "Error row 1!! [Modbus Read] Max Error must be between 0 and 100000000"},
        {"position beyond the read area",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Position, "512"}},
         "Error row 1!! [Modbus Read] Position must be between 0 and 511"},
        {"position beyond the write area",
         File::Rtu,
         4,
         modbusWriteGrid,
         {{wPosition, "600"}},
         "Error row 1!! [Modbus Write] Position must be between 0 and 255"},
        {"coils without start bit",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Type, " coil status "}},
         "Error row 1!! [Modbus Read] Bit must be between 0 and 7"},
        {"input status is a bit type only when read",
         File::Rtu,
         4,
         modbusWriteGrid,
         {{wType, "Input Status"}},
         ""},
        {"register at the last byte",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Position, "511"}},
         "Error row 1!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {"register ending at the last byte", File::Rtu, 4, modbusReadGrid, {{Position, "510"}}, ""},
        {"one bit at the last bit",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Type, "Input Status"}, {Position, "511"}, {Bit, "7"}},
         ""},
        {"two bits from the last bit",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Type, "Input Status"}, {Position, "511"}, {Bit, "7"}, {NPoint, "2"}},
         "Error row 1!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {"write beyond the write area",
         File::Rtu,
         4,
         modbusWriteGrid,
         {{wPosition, "250"}, {wNPoint, "4"}},
         "Error row 1!! [Modbus Write] Too many bytes to read starting from the Position "
         "indicate"},
        {"disabled invalid row",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Enable, "N"}, {Address, "x"}, {Type, ""}},
         ""},
        {"unticked row", File::Rtu, 4, modbusReadGrid, {{Enable, ""}, {Address, "x"}}, ""},
        {"blank key ends the table",
         File::Rtu,
         4,
         modbusReadGrid,
         {{Slave_ID, " "}, {Address, "x"}},
         ""},
        {"format required with the fixed map",
         File::Rtu,
         18,
         modbusReadGrid,
         {{Format_SNMP, ""}},
         "Error row 1!! [Modbus Read] Select a Format SNMP from the list"},
        {"format of the write table",
         File::Rtu,
         18,
         modbusWriteGrid,
         {{rtuWriteColumn(PollColumn::Format_SNMP), " "}},
         "Error row 1!! [Modbus Write] Select a Format SNMP from the list"},
        {"format not required with the dynamic map",
         File::Rtu,
         18,
         modbusReadGrid,
         {{Format_SNMP, ""}},
         "",
         1},
        {"format not required with map type 2",
         File::Rtu,
         18,
         modbusReadGrid,
         {{Format_SNMP, ""}},
         "",
         2},
        {"format never required of type 4", File::Rtu, 4, modbusReadGrid, {{Format_SNMP, ""}}, ""},
        {"TCP valid rows", File::Tcp, 11, modbusReadGrid, {}, ""},
        {"TCP address",
         File::Tcp,
         11,
         modbusReadGrid,
         {{tcpReadColumn(PollColumn::IP_Address), "1.2.3"}},
         "Error row 1!! [Modbus Read] Slave IP Address must be a valid TCP IP Address (Ex. "
         "192.168.1.125)"},
        {"TCP write address",
         File::Tcp,
         11,
         modbusWriteGrid,
         {{tcpWriteColumn(PollColumn::IP_Address), "1.2.3.4.5"}},
         "Error row 1!! [Modbus Write] Slave IP Address must be a valid TCP IP Address (Ex. "
         "192.168.1.125)"},
        {"TCP port",
         File::Tcp,
         11,
         modbusReadGrid,
         {{tcpReadColumn(PollColumn::Port), "65536"}},
         "Error row 1!! [Modbus Read] Port must be between 0 and 65535"},
        {"TCP slave 0 and 255",
         File::Tcp,
         11,
         modbusReadGrid,
         {{tcpReadColumn(PollColumn::Slave_ID), "255"}},
         ""},
        {"TCP slave 256",
         File::Tcp,
         11,
         modbusWriteGrid,
         {{tcpWriteColumn(PollColumn::Slave_ID), "256"}},
         "Error row 1!! [Modbus Write] Slave ID must be between 0 and 255"},
        {"TCP position",
         File::Tcp,
         11,
         modbusReadGrid,
         {{tcpReadColumn(PollColumn::Position), "-1"}},
         "Error row 1!! [Modbus Read] Position must be between 0 and 511"},
        {"TCP last byte",
         File::Tcp,
         11,
         modbusWriteGrid,
         {{tcpWriteColumn(PollColumn::Position), "255"}, {tcpWriteColumn(PollColumn::NPoint), "2"}},
         "Error row 1!! [Modbus Write] Too many bytes to read starting from the Position "
         "indicate"},
        {"TCP format with the fixed map",
         File::Tcp,
         19,
         modbusReadGrid,
         {{tcpReadColumn(PollColumn::Format_SNMP), ""}},
         "Error row 1!! [Modbus Read] Select a Format SNMP from the list"},
        {"TCP blank address ends the table",
         File::Tcp,
         11,
         modbusReadGrid,
         {{tcpReadColumn(PollColumn::IP_Address), "  "}, {tcpReadColumn(PollColumn::Port), "x"}},
         ""},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, so no cell or state of the case before is left over.
        Editor e = editor(c.file, c.type);
        // Different sizes for the two areas show which one a rule uses: a write at position 250
        // with 4 registers ends at 258, which is too much for 256 bytes but would fit in 512.
        e.state->NByte_IN = 512;
        e.state->NByte_OUT = 256;
        e.state->Select_Type_Map = c.selectTypeMap;
        const bool rtu = c.file == File::Rtu;
        QStringList read = rtu ? rtuRead() : tcpRead();
        QStringList write = rtu ? rtuWrite() : tcpWrite();
        // A reference, so that the change lands in the list that is put into the grid below.
        QStringList &changed = c.grid == modbusReadGrid ? read : write;
        // Column numbers count the row number as 0, the lists do not: Slave ID, column 2 of the
        // RTU table, is at index 1.
        for (const auto &[column, text] : c.cells)
            changed[column - 1] = text;
        e.core->grid(modbusReadGrid).setRowCells(0, read);
        e.core->grid(modbusWriteGrid).setRowCells(0, write);
        const TableCheckResult result =
            checkModbusPolls(c.file, productRow(c.type), *e.core, *e.state);
        // Both directions are checked: a case with a message must fail, and one without must pass.
        EXPECT_EQ(result.ok, QByteArray(c.message).isEmpty());
        EXPECT_EQ(result.message, QLatin1String(c.message));
    }
}

TEST_F(ModbusPollTablesTest, FailureNamesItsRowAndTheReadTableComesFirst)
{
    Editor e = editor(File::Rtu, 4);
    // Both areas are large enough for the rows, so the two planted errors are the only ones.
    e.state->NByte_IN = e.state->NByte_OUT = 512;
    GridModel &read = e.core->grid(modbusReadGrid);
    read.setRowCells(0, rtuRead());
    QStringList second = rtuRead();
    // The second read row and the first write row are both wrong. The read table is checked to its
    // end before the write table, so its later row is the one reported.
    second[rtuReadColumn(PollColumn::Address) - 1] = "-1";
    read.setRowCells(1, second);
    QStringList write = rtuWrite();
    write[rtuWriteColumn(PollColumn::Slave_ID) - 1] = "300";
    e.core->grid(modbusWriteGrid).setRowCells(0, write);
    TableCheckResult result = checkModbusPolls(File::Rtu, productRow(e.type), *e.core, *e.state);
    EXPECT_EQ(result.message, "Error row 2!! [Modbus Read] Address must be between 0 and 65535");
    // The result counts rows from 0, as the grid does, while the message counts from 1: row 1 here
    // is row 2 in the text.
    EXPECT_EQ(result.row, 1);
    // A cleared row has a blank key and ends the read table after its one valid row, so the check
    // now gets as far as the write table.
    read.clearRow(1);
    result = checkModbusPolls(File::Rtu, productRow(e.type), *e.core, *e.state);
    EXPECT_EQ(result.message, "Error row 1!! [Modbus Write] Slave ID must be between 0 and 247");
}

TEST_F(ModbusPollTablesTest, AddressCheck)
{
    // The second value is what the function returns, and true means the address is refused. Four
    // parts are needed, each from 0 to 255, and a part may be hexadecimal: $C0 is 192 and 0xA8 is
    // 168.
    const std::pair<const char *, bool> cases[] = {
        {"192.168.1.125", false},
        {"0.0.0.0", false},
        {"255.255.255.255", false},
        {" 192. 168.1.1", false}, // a leading blank belongs to the number
        {"$C0.0xA8.1.1", false},  // integer texts
        {"", true},
        {"192.168.1", true},
        {"192.168.1.125.1", true},
        {"192.168.1.256", true},
        {"192.168.1.-1", true},
        {"192 .168.1.1", true}, // a trailing blank does not
        {"192..1.1", true},
        {"a.b.c.d", true},
    };
    for (const auto &[text, invalid] : cases)
        EXPECT_EQ(Check_IP_Address(QLatin1String(text)), invalid) << text;
}

// A byte area of n gives the Position list n entries, 0 to n - 1, so an area of 200 ends with 199
// and an area of 0 gives an empty list.
TEST_F(ModbusPollTablesTest, ByteAreasBoundThePositionLists)
{
    struct Case
    {
        const char *name;
        File file;
        int type;
        QByteArray parGen; // elements; empty: no file
        int readItems;
        int writeItems;
    };
    // Type 4 and 11 take their limits from ParGen.xml, crosswise, and a missing file, a missing
    // element or a text that is no number gives 512. Types 18 and 19 have 1024, and type 18 keeps
    // it even with an element present. The "$20" of the type 11 case is hexadecimal and means 32.
    const Case cases[] = {
        {"type 4 without file", File::Rtu, 4, "", 512, 512},
        // The element named IN bounds the write table.
        {"type 4 crossed", File::Rtu, 4,
         "<MODBUS_MASTER_NB_IN>100</MODBUS_MASTER_NB_IN><MODBUS_MASTER_NB_OUT>200</"
         "MODBUS_MASTER_NB_OUT>",
         200, 100},
        {"type 25 without elements", File::Rtu, 25, "<PROFINET_IP1>1</PROFINET_IP1>", 512, 512},
        {"no number", File::Rtu, 4, "<MODBUS_MASTER_NB_OUT>x</MODBUS_MASTER_NB_OUT>", 512, 512},
        {"zero", File::Rtu, 4, "<MODBUS_MASTER_NB_OUT>0</MODBUS_MASTER_NB_OUT>", 0, 512},
        {"type 18 reads none", File::Rtu, 18, "<MODBUS_MASTER_NB_IN>100</MODBUS_MASTER_NB_IN>",
         1024, 1024},
        {"type 11 crossed", File::Tcp, 11,
         "<MODBUS_TCP_MASTER_NB_IN>10</MODBUS_TCP_MASTER_NB_IN>"
         "<MODBUS_TCP_MASTER_NB_OUT>$20</MODBUS_TCP_MASTER_NB_OUT>",
         32, 10},
        {"type 11 without file", File::Tcp, 11, "", 512, 512},
        {"type 19", File::Tcp, 19, "", 1024, 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name, so the limits of the case before would otherwise still
        // apply.
        QFile::remove(configuration.File_ParGen);
        if (!c.parGen.isEmpty())
            writeParGen(c.parGen);
        Editor e = editor(c.file, c.type);
        // There is no poll file in the folder, and the load is still complete: a missing table
        // file counts as an empty table.
        EXPECT_TRUE(load(e).complete);
        EXPECT_EQ(e.state->NByte_IN, c.readItems);
        EXPECT_EQ(e.state->NByte_OUT, c.writeItems);
        const int readPosition = c.file == File::Rtu ? rtuReadColumn(PollColumn::Position)
                                                     : tcpReadColumn(PollColumn::Position);
        const int writePosition = c.file == File::Rtu ? rtuWriteColumn(PollColumn::Position)
                                                      : tcpWriteColumn(PollColumn::Position);
        // Read after the load, because the lists follow the limits that the load has just taken
        // from ParGen.xml.
        const QStringList read = e.core->grid(modbusReadGrid).column(readPosition).choices;
        const QStringList write = e.core->grid(modbusWriteGrid).column(writePosition).choices;
        ASSERT_EQ(read.size(), c.readItems);
        ASSERT_EQ(write.size(), c.writeItems);
        // An empty list has no last entry to ask for, which is the case when the area is 0.
        if (c.readItems > 0)
            EXPECT_EQ(read.last(), QString::number(c.readItems - 1));
    }
}

// The editor lives as long as the program; each load reads the configuration open then.
TEST_F(ModbusPollTablesTest, EachLoadReadsTheConfigurationOpenThen)
{
    writeParGen("<MODBUS_MASTER_NB_IN>100</MODBUS_MASTER_NB_IN>");
    Editor e = editor(File::Rtu, 4);
    ASSERT_TRUE(load(e).complete);
    EXPECT_EQ(e.state->NByte_OUT, 100);

    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // The same Configuration object gets new paths and the editor is not made again, so the second
    // load can find them only by looking them up anew.
    configuration.File_ParGen = other.filePath("ParGen.xml");
    configuration.File_ModbusM_SetAccess = other.filePath("ModbusM_SetAccess.xml");
    writeParGen("<MODBUS_MASTER_NB_IN>40</MODBUS_MASTER_NB_IN>");
    copyData("set_access_4.xml", configuration.File_ModbusM_SetAccess);
    ASSERT_TRUE(load(e).complete);
    // If the first limit were kept this would still be 100. The three rows come from the new
    // folder too, as the first one had no poll file.
    EXPECT_EQ(e.state->NByte_OUT, 40);
    EXPECT_EQ(e.core->grid(modbusReadGrid).usedRowCount(), 3);
}

TEST_F(ModbusPollTablesTest, ParGenThatCannotBeReadEndsTheLoadOfTheLimitedTypes)
{
    // The XML breaks off inside an element, so the file exists but cannot be parsed, unlike a
    // missing file, which gives the default limits.
    ASSERT_TRUE(writeAll(configuration.File_ParGen, "<Par_Gen><MODBUS_MASTER_NB_IN>1"));
    copyData("set_access_4.xml", configuration.File_ModbusM_SetAccess);
    Editor e = editor(File::Rtu, 4);
    TableLoadResult result = load(e);
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.message.contains("ParGen.xml")) << result.message.toStdString();
    // The poll file itself is good and has three read rows. None of them arrives, so the limits
    // are read first and their failure ends the load before the rows.
    EXPECT_EQ(e.core->grid(modbusReadGrid).usedRowCount(), 0);
    EXPECT_TRUE(e.core->loadIncomplete());

    // Type 18 reads no limit from it, and its map type stays the dynamic one.
    Editor snmp = editor(File::Rtu, 18);
    result = load(snmp);
    EXPECT_TRUE(result.complete);
    // Unreadable is not the same as lacking the element: here the map type stays at 1, while a
    // good file without SNMP_MapType gives 0.
    EXPECT_EQ(snmp.state->Select_Type_Map, 1);
    EXPECT_EQ(snmp.core->grid(modbusReadGrid).usedRowCount(), 3);
}

// Loads each type with different ParGen contents and compares three results that depend on one
// another: the map type, whether Format SNMP is shown, and the width that goes with it.
TEST_F(ModbusPollTablesTest, MapTypeDecidesTheFormatColumnsAndTheWidth)
{
    struct Case
    {
        const char *name;
        File file;
        int type;
        QByteArray parGen; // empty: no file
        int mapType;
        bool shown;
        int width;
    };
    // For type 18 no file leaves map type 1, while a file whose element is missing or no number
    // gives 0. Types 30 and 1018 stay at 1 whatever the file says. The column is hidden for map
    // type 1 alone, so map type 2 shows it although the rules do not require it there. Types 4 and
    // 11 have no format column to show, even with map type 0.
    const Case cases[] = {
        {"18 without file", File::Rtu, 18, "", 1, false, 992},
        {"18 fixed map", File::Rtu, 18, "<SNMP_MapType>0</SNMP_MapType>", 0, true, 1132},
        {"18 dynamic map", File::Rtu, 18, "<SNMP_MapType>1</SNMP_MapType>", 1, false, 992},
        {"18 without element", File::Rtu, 18, "<PROFINET_IP1>1</PROFINET_IP1>", 0, true, 1132},
        {"18 no number", File::Rtu, 18, "<SNMP_MapType>x</SNMP_MapType>", 0, true, 1132},
        {"18 map type 2", File::Rtu, 18, "<SNMP_MapType>2</SNMP_MapType>", 2, true, 1132},
        {"30 always dynamic", File::Rtu, 30, "<SNMP_MapType>0</SNMP_MapType>", 1, false, 992},
        {"1018 always dynamic", File::Rtu, 1018, "<SNMP_MapType>0</SNMP_MapType>", 1, false, 992},
        {"4 has no format", File::Rtu, 4, "<SNMP_MapType>0</SNMP_MapType>", 0, false, 1020},
        {"19 fixed map", File::Tcp, 19, "<SNMP_MapType>0</SNMP_MapType>", 0, true, 1120},
        {"19 dynamic map", File::Tcp, 19, "<SNMP_MapType>1</SNMP_MapType>", 1, false, 980},
        {"11 has no format", File::Tcp, 11, "", 0, false, 1010},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(configuration.File_ParGen);
        if (!c.parGen.isEmpty())
            writeParGen(c.parGen);
        Editor e = editor(c.file, c.type);
        // The load sets the map type, so the width and the shown columns have to be asked for
        // after it.
        load(e);
        EXPECT_EQ(e.state->Select_Type_Map, c.mapType);
        EXPECT_EQ(formatSnmpShown(c.file, productRow(c.type), *e.state), c.shown);
        EXPECT_EQ(e.spec.clientWidthNow(), c.width);
    }
    // Before its first show the TCP editor of type 19 shows the columns.
    Editor created = editor(File::Tcp, 19);
    EXPECT_TRUE(formatSnmpShown(File::Tcp, productRow(created.type), *created.state));
    // The width before the first load is a value of its own, neither the 1120 nor the 980 that a
    // load of type 19 leads to.
    EXPECT_EQ(created.spec.clientWidthNow(), 1150);
}

// Loads a file and saves it unchanged; order, spacing, line ends and the version comment must all
// come out the same, or a mere OK would alter the user's file.
TEST_F(ModbusPollTablesTest, FilesReadBackByteForByte)
{
    struct Case
    {
        File file;
        int type;
        const char *fixture;
        int readRows;
        int writeRows;
    };
    const Case cases[] = {
        {File::Rtu, 4, "set_access_4.xml", 3, 1},
        {File::Rtu, 18, "set_access_18.xml", 2, 1},
        {File::Tcp, 11, "tcp_set_access_11.xml", 2, 0},
        {File::Tcp, 19, "tcp_set_access_19.xml", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        Editor e = editor(c.file, c.type);
        const QString path = configuration.*e.spec.path;
        // Works on a copy, since the save below overwrites the file it was loaded from.
        copyData(c.fixture, path);
        const TableLoadResult result = load(e);
        EXPECT_TRUE(result.complete) << result.message.toStdString();
        EXPECT_EQ(e.core->grid(modbusReadGrid).usedRowCount(), c.readRows);
        EXPECT_EQ(e.core->grid(modbusWriteGrid).usedRowCount(), c.writeRows);
        QString error;
        ASSERT_TRUE(e.core->save(path, e.version(), &error)) << error.toStdString();
        // Compared with the fixture, not with the copy, which by now holds the saved text.
        EXPECT_EQ(readAll(path), readAll(testDataDir("tables_bus") + "/" + c.fixture));
    }
}

TEST_F(ModbusPollTablesTest, MissingAttributesTakeTheirDefaultsOrEndTheLoad)
{
    // Enable, the check boxes and Format SNMP have defaults; Format SNMP is kept by the
    // SNMP types only, and written even while its column is hidden.
    Editor snmp = editor(File::Rtu, 18);
    copyData("only_required_attributes.xml", configuration.File_ModbusM_SetAccess);
    ASSERT_TRUE(load(snmp).complete);
    QString error;
    ASSERT_TRUE(snmp.core->save(configuration.File_ModbusM_SetAccess, snmp.version(), &error));
    // The expected file differs from the one loaded, because the defaults filled in by the load
    // are written out as attributes.
    EXPECT_EQ(readAll(configuration.File_ModbusM_SetAccess),
              readAll(testDataDir("tables_bus") + "/only_required_attributes_saved_18.xml"));

    // A file of type 18 opened as type 4: the load succeeds, but Format_SNMP is dropped, so the
    // cell stays empty and a save would lose the attribute.
    Editor plain = editor(File::Rtu, 4);
    copyData("set_access_18.xml", configuration.File_ModbusM_SetAccess);
    ASSERT_TRUE(load(plain).complete);
    EXPECT_EQ(plain.core->grid(modbusReadGrid).cell(0, rtuReadColumn(PollColumn::Format_SNMP)), "");
    EXPECT_FALSE(plain.core->fileBytes("1.815").contains("Format_SNMP"));

    // Without Mnemonic the load stops in that row; what was read stays, the cells of
    // that row before its Mnemonic included.
    copyData("missing_mnemonic.xml", configuration.File_ModbusM_SetAccess);
    TableLoadResult result = load(plain);
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.message.contains("Row 2")) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains("\"Mnemonic\"")) << result.message.toStdString();
    // The second row counts as used although it is incomplete, because its Slave ID was read
    // before the missing attribute was met. The third row is never reached.
    EXPECT_EQ(plain.core->grid(modbusReadGrid).usedRowCount(), 2);
    EXPECT_EQ(plain.core->grid(modbusReadGrid).cell(2, rtuReadColumn(PollColumn::Slave_ID)), "");
    // The read section comes first, so a load that ends there leaves the write table empty.
    EXPECT_EQ(plain.core->grid(modbusWriteGrid).usedRowCount(), 0);

    copyData("without_write_section.xml", configuration.File_ModbusM_SetAccess);
    result = load(plain);
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.message.contains("Modbus_Write")) << result.message.toStdString();
    // The same editor held two rows after the load before, so a count of 1 also shows that a load
    // clears the old rows first.
    EXPECT_EQ(plain.core->grid(modbusReadGrid).usedRowCount(), 1);
}

TEST_F(ModbusPollTablesTest, RowsStartEnabledButInsertedRowsDoNot)
{
    Editor e = editor(File::Rtu, 4);
    load(e);
    GridModel &read = e.core->grid(modbusReadGrid);
    EXPECT_EQ(read.rowCount(), 512);
    // Index 511 is the last of the 512 rows: the default covers the whole table, not just the rows
    // in view.
    EXPECT_EQ(read.cell(511, rtuReadColumn(PollColumn::Enable)), "Y");
    // The new row is blank in all cells, Enable included. A user who fills it in has to tick
    // Enable, or the rules pass over it.
    Grid_Insert_Row(3, read);
    EXPECT_EQ(read.cell(3, rtuReadColumn(PollColumn::Enable)), "");
    EXPECT_EQ(e.core->grid(modbusWriteGrid).cell(0, rtuWriteColumn(PollColumn::Enable)), "Y");

    // A file without rows: both sections written all the same.
    QString error;
    // All rows but the inserted one carry Enable Y, yet no row is written: without a Slave ID a
    // row does not count as used.
    ASSERT_TRUE(e.core->save(configuration.File_ModbusM_SetAccess, e.version(), &error));
    EXPECT_EQ(readAll(configuration.File_ModbusM_SetAccess),
              "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>\r\n"
              "<!--SW_VERSION = 1.815-->\r\n");
    // The TCP tables have their own length, 480 rows against the 512 of RTU.
    EXPECT_EQ(editor(File::Tcp, 11).core->grid(modbusWriteGrid).rowCount(), 480);
}

TEST_F(ModbusPollTablesTest, VersionByProductType)
{
    // The version goes into the comment at the end of a saved file and depends on the kind of file
    // and the type together. Types can share one: 4 and 2004 write 1.815, 18 and 1018 write 1.700,
    // and 25 and 30 write 1.002.
    const std::tuple<File, int, const char *> cases[] = {
        {File::Rtu, 4, "1.815"},  {File::Rtu, 18, "1.700"}, {File::Rtu, 1018, "1.700"},
        {File::Rtu, 25, "1.002"}, {File::Rtu, 30, "1.002"}, {File::Rtu, 2004, "1.815"},
        {File::Tcp, 11, "1.204"}, {File::Tcp, 19, "1.505"},
    };
    for (const auto &[file, type, version] : cases)
        EXPECT_EQ(pollTableVersion(file, productRow(type)), QLatin1String(version)) << type;
}

} // namespace
