/*
 * Holds a fixed table of device memory layouts, one per product type, and answers questions about
 * it. Each layout ties together the bank files to write, the loads that put them into the device
 * and the addresses at which blocks and tables are found there. The table is built once, on first
 * use, and not changed afterwards; lookups go from product to layout, then to a table's place in
 * it, and from there to an address or an offset within a bank file. A separate group of functions
 * classifies a table by its kind alone, giving its message name, block layout, address field and
 * constant size, whatever the product.
 */
#include "MemoryMaps.h"

#include "CompileError.h"
#include "CompileSnmpMaps.h"
#include "ParameterBlocks.h"

#include "shared/ProductTable.h"

namespace {

// As the third value of a file entry this makes the file exactly one parameter block long, while 0
// leaves the length to the image's counter. Several maps place a table 0x800 bytes behind a block
// in the same file, such as 0x68800 behind 0x68000, so a block larger than 0x800 bytes would run
// into it.
constexpr int block = parameterBlockSize;

using enum ImageId;
using enum MappedTable;
constexpr BankLoader only = BankLoader::Only;
constexpr BankLoader p1 = BankLoader::First;
constexpr BankLoader p2 = BankLoader::Second;
constexpr BankLoader la = BankLoader::MBusMain;
constexpr BankLoader lb = BankLoader::MBusSecond;
// Marks a table this gateway finds without being told. Places without it take the default,
// Written. The mark belongs to the gateway and not to the table: the receive PGN table is fixed
// for type 28 but written for type 32.
constexpr TableAddress fixed = TableAddress::Fixed;

// The SNMP agents' two map tables, the write table 0x3000 bytes behind the read table.
QList<TableHome> snmpMaps(quint32 read, const char *fileName)
{
    // A read address of 0x62000 puts the write map at 0x65000, and the general block at 0x68000
    // then follows another 0x3000 bytes on. Both maps get the same file name, so one bank file has
    // to cover both addresses.
    return {{SnmpReadMap, read, fileName}, {SnmpWriteMap, read + 0x3000, fileName}};
}

// The same, loaded by the second controller from a bank file of its own at 0x80000.
QList<TableHome> secondSnmpMaps(const char *fileName)
{
    // These use table values of their own, so a map such as type 17 can hold both pairs and find()
    // can tell them apart. The write map leaves 0x3000 bytes up to 0x86000, where type 18 puts its
    // second poll table.
    return {{SnmpReadMapSecond, 0x80000, fileName}, {SnmpWriteMapSecond, 0x83000, fileName}};
}

// Each row gives the product type, files, loads and tables, in that order. The lists are joined
// only by the text of the file names, and an offset in a file is a table's address less its load's
// address. Moving a load therefore means moving the tables in that file by the same amount, and a
// file name has to be spelled alike in all three lists.
QList<MemoryMap> makeMaps()
{
    // The first controller's general block and the tables behind it start at 0x68000, the
    // second controller's extended block at 0x07000 and its tables at 0x80000. The maps of the
    // gateways whose updater places the files itself give the general block 0x68000 too.
    // clang-format off
    const MemoryMap pnCan{0,
        {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}},
        {{"bank1.bin", 0x68000, p1, false}, {"bank3.bin", 0x07000, p2, false},
         {"bank2.bin", 0x50000, p1, true}, {"bank2.bin", 0x80000, p2, true}},
        {{GeneralBlock, 0x68000, "bank1.bin"}, {ExtendedBlock, 0x07000, "bank3.bin"},
         {CanFrames, 0x50000, "bank2.bin", fixed}, {CanFramesSecond, 0x80000, "bank2.bin"}}};
    // Used for type 4 and, through as(), for type 2004, so a change here reaches both. The second
    // controller takes two files, and only the later load has the start flag set; setting it on
    // the first would start the application before the polls are loaded.
    const MemoryMap pnModbusMaster{4,
        {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}},
        {{"bank.bin", 0x68000, p1, true}, {"bank1.bin", 0x07000, p2, false},
         {"bank2.bin", 0x80000, p2, true}},
        {{GeneralBlock, 0x68000, "bank.bin"}, {ExtendedBlock, 0x07000, "bank1.bin"},
         {ModbusPollsSecond, 0x80000, "bank2.bin"}}};
    // The agent's maps stand before the general block in "bank.bin", and before the polls in
    // the second controller's "bank2.bin".
    const MemoryMap modbusMasterSnmp{18,
        {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}},
        {{"bank.bin", 0x62000, p1, true}, {"bank1.bin", 0x07000, p2, false},
         {"bank2.bin", 0x80000, p2, true}},
        snmpMaps(0x62000, "bank.bin") + secondSnmpMaps("bank2.bin") +
            QList<TableHome>{{GeneralBlock, 0x68000, "bank.bin"}, {ExtendedBlock, 0x07000, "bank1.bin"},
                             {ModbusPollsSecond, 0x86000, "bank2.bin"}}};
    // A pattern for the gateways with one file and one load. The type -1 is no row's type and is
    // replaced by as() before the map enters the list.
    const MemoryMap singleBank{-1, {{"bank.bin", Bank_Image_0, 0}}, {{"bank.bin", 0x68000, only, true}},
                               {{GeneralBlock, 0x68000, "bank.bin"}}};
    // The map is taken by value, so the pattern passed in stays as it was and can serve several
    // types.
    const auto as = [](int type, MemoryMap map) {
        map.productType = type;
        return map;
    };
    // Adds places only, neither files nor loads, so the tables passed in must name a file the map
    // already has. For type 16 the read map at 0x68800 in "bank.bin", which is loaded at 0x68000,
    // lies at offset 0x800.
    const auto withTables = [](MemoryMap map, const QList<TableHome> &tables) {
        map.tables += tables;
        return map;
    };
    // A gateway of one block, whose updater places "bank.bin" itself.
    const auto oneBlock = [](int type, MappedTable block, int fixedSize) {
        // Inside this lambda the name block is the table parameter and hides the size constant of
        // the same name; the call for type 2 passes the constant as fixedSize. With no loads,
        // fileOffset counts from the lowest address in the file, which is the block itself, so the
        // block lies at offset 0.
        return MemoryMap{type, {{"bank.bin", Bank_Image_0, fixedSize}}, {}, {{block, 0x68000, "bank.bin"}}};
    };
    // The M-Bus gateways: block A and a copy of the meter table for the main controller, block
    // B and the other copy for the second.
    const QList<TableHome> mbusHomes = {
        {MBusBlockA, 0x50000, "bank.bin"}, {MBusMeterTable, 0x50800, "bank.bin", fixed},
        {MBusBlockB, 0x68000, "bank1.bin"}, {MBusDeviceData, 0x68800, "bank1.bin"},
        {MBusMeterTable, 0x50800, "bank2.bin", fixed}};

    // The order here is the order memoryMaps() hands out. Each type may appear once only, because
    // memoryMap() stops at the first match and a second row of the same type would never be found.
    return {
        pnCan,
        {1, {{"bank.bin", Bank_Image_0, 0}}, {},
         {{DeviceNetNodes, 0x64800, "bank.bin"}, {DeviceNetInputMap, 0x65000, "bank.bin"},
          {DeviceNetOutputMap, 0x66800, "bank.bin"}, {GeneralBlock, 0x68000, "bank.bin"}}},
        oneBlock(2, GeneralBlock, block),
        oneBlock(3, ProfibusBlock, 0),
        pnModbusMaster,
        oneBlock(5, GeneralBlock, 0),
        {6, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}},
         {{"bank1.bin", 0x68000, p1, false}, {"bank3.bin", 0x07000, p2, false},
          {"bank2.bin", 0x58000, p1, true}, {"bank2.bin", 0x80000, p2, true}},
         {{GeneralBlock, 0x68000, "bank1.bin"}, {ExtendedBlock, 0x07000, "bank3.bin"},
          {PgnReceive, 0x58000, "bank2.bin", fixed}, {PgnTransmit, 0x5C000, "bank2.bin", fixed},
          {PgnReceiveSecond, 0x80000, "bank2.bin"}, {PgnTransmitSecond, 0x84000, "bank2.bin"}}},
        {7, {{"bank1.bin", Bank_Image_0, block}, {"bank2.bin", Bank_Image_1, 0}}, {},
         {{GeneralBlock, 0x68000, "bank1.bin"}}},
        {8, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}, {"bank4.bin", Bank_Image_3, 0}},
         {{"bank1.bin", 0x68000, p1, false}, {"bank3.bin", 0x07000, p2, false},
          {"bank2.bin", 0x56000, p1, true}, {"bank4.bin", 0x80000, p2, true}},
         // The node-guarding tables follow the general block and the second controller's
         // object tables.
         {{GeneralBlock, 0x68000, "bank1.bin"}, {NodeGuard, 0x68800, "bank1.bin"},
          {ExtendedBlock, 0x07000, "bank3.bin"}, {CanopenObjects, 0x56000, "bank2.bin", fixed},
          {CanopenObjectsSecond, 0x80000, "bank4.bin"}, {NodeGuardSecond, 0x8E000, "bank4.bin"}}},
        {9, {{"bank.bin", Bank_Image_0, block}, {"bank_K64.bin", Bank_Image_2, 0}},
         {{"bank.bin", 0x68000, p1, true}, {"bank_K64.bin", 0x07000, p2, true}},
         {{GeneralBlock, 0x68000, "bank.bin"}, {ExtendedBlock, 0x07000, "bank_K64.bin"}}},
        {10, {{"bank.bin", MBus_Image_0, 0}, {"bank1.bin", MBus_Image_1, 0}, {"bank2.bin", MBus_Image_2, 0}, {"bank3.bin", MBus_Image_3, 0}},
         {{"bank.bin", 0x50000, la, true}, {"bank1.bin", 0x68000, lb, false},
          {"bank2.bin", 0x50800, lb, true}},
         mbusHomes},
        {11, {{"bank1.bin", Bank_Image_0, block}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}},
         {{"bank1.bin", 0x68000, p1, false}, {"bank3.bin", 0x07000, p2, false},
          {"bank2.bin", 0x58000, p1, true}, {"bank2.bin", 0x80000, p2, true}},
         {{GeneralBlock, 0x68000, "bank1.bin"}, {ExtendedBlock, 0x07000, "bank3.bin"},
          {ModbusPolls, 0x58000, "bank2.bin"}, {ModbusPollsSecond, 0x80000, "bank2.bin"}}},
        // The STM32 takes the second controller's block too.
        {12, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_2, 0}},
         {{"bank.bin", 0x68000, p1, true}, {"bank1.bin", 0x07000, p2, true},
          {"bank1.bin", 0x08020800, BankLoader::Stm32, true}},
         {{GeneralBlock, 0x68000, "bank.bin"}, {ExtendedBlock, 0x07000, "bank1.bin"},
          {ExtendedBlock, 0x08020800, "bank1.bin"}}},
        {13, {{"bank.bin", Bank_Image_0, block}, {"bank1.bin", Bank_Image_1, 0}},
         {{"bank.bin", 0x68000, p1, true}, {"bank1.bin", 0x07000, p2, true}},
         {{GeneralBlock, 0x68000, "bank.bin"}, {ExtendedBlock, 0x07000, "bank1.bin"}}},
        {14, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}, {},
         {{GeneralBlock, 0x68000, "bank1.bin"}}},
        // The agent's maps follow the general block.
        {15, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x50000, only, true}},
         snmpMaps(0x68800, "bank1.bin") +
             QList<TableHome>{{GeneralBlock, 0x68000, "bank1.bin"}, {CanFrames, 0x50000, "bank2.bin", fixed}}},
        withTables(as(16, singleBank), snmpMaps(0x68800, "bank.bin")),
        // "bank1.bin" is a copy of the second controller's block that no load takes.
        {17, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_2, 0}, {"bank1_K64.bin", Bank_Image_2, 0}, {"bank2_K64.bin", Bank_Image_3, 0}},
         {{"bank.bin", 0x68000, p1, true}, {"bank1_K64.bin", 0x07000, p2, false},
          {"bank2_K64.bin", 0x80000, p2, true}},
         snmpMaps(0x68800, "bank.bin") + secondSnmpMaps("bank2_K64.bin") +
             QList<TableHome>{{GeneralBlock, 0x68000, "bank.bin"}, {ExtendedBlock, 0x07000, "bank1_K64.bin"}}},
        modbusMasterSnmp,
        // The polls follow the agent's maps and the general block.
        {19, {{"bank.bin", Bank_Image_0, 0}}, {{"bank.bin", 0x62000, only, true}},
         snmpMaps(0x62000, "bank.bin") +
             QList<TableHome>{{GeneralBlock, 0x68000, "bank.bin"}, {ModbusPolls, 0x68800, "bank.bin"}}},
        withTables(as(20, singleBank), snmpMaps(0x68800, "bank.bin")),
        {21, {{"bank.bin", MBus_Image_0, 0}, {"bank1.bin", MBus_Image_1, 0}, {"bank2.bin", MBus_Image_2, 0}, {"bank3.bin", MBus_Image_3, 0}},
         {{"bank.bin", 0x50000, la, true}, {"bank1.bin", 0x68000, lb, false},
          {"bank2.bin", 0x50800, lb, false}, {"bank3.bin", 0x80000, p2, true}},
         mbusHomes + QList<TableHome>{{MBusSnmpObjects, 0x80000, "bank3.bin"}}},
        {22, {{"bank.bin", Bank_Image_0, 0}}, {},
         {{DmxBlock, 0x68000, "bank.bin"}, {DmxValues, 0x68800, "bank.bin"}}},
        oneBlock(23, GeneralBlock, 0),
        {24, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}, {},
         {{GeneralBlock, 0x68000, "bank1.bin"}}},
        as(25, singleBank),
        as(26, singleBank),
        {27, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x50000, only, true}},
         {{GeneralBlock, 0x68000, "bank1.bin"}, {CanFrames, 0x50000, "bank2.bin", fixed}}},
        {28, {{"bank1.bin", Bank_Image_0, block}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x58000, only, true}},
         {{GeneralBlock, 0x68000, "bank1.bin"}, {PgnReceive, 0x58000, "bank2.bin", fixed},
          {PgnTransmit, 0x5C000, "bank2.bin", fixed}}},
        // Loaded by the new boot loader.
        {29, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x07000, only, false}, {"bank2.bin", 0x68800, only, true}},
         {{DmxBlock, 0x07000, "bank1.bin"}, {DmxValues, 0x68800, "bank2.bin"}}},
        {30, {{"bank.bin", Bank_Image_0, 0}}, {{"bank.bin", 0x62000, only, true}},
         snmpMaps(0x62000, "bank.bin") + QList<TableHome>{{GeneralBlock, 0x68000, "bank.bin"}}},
        {31, {{"bank.bin", Bank_Image_0, 0}}, {{"bank.bin", 0x07000, only, true}},
         {{EthernetBlock, 0x07000, "bank.bin"}}},
        {32, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x58000, only, true}},
         snmpMaps(0x68800, "bank1.bin") +
             QList<TableHome>{{GeneralBlock, 0x68000, "bank1.bin"},
                              {PgnReceive, 0x58000, "bank2.bin"}, {PgnTransmit, 0x5C000, "bank2.bin"}}},
        // The agent's maps follow the node-guarding table behind the general block.
        {33, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x56000, only, true}},
         snmpMaps(0x68A00, "bank1.bin") +
             QList<TableHome>{{GeneralBlock, 0x68000, "bank1.bin"}, {NodeGuard, 0x68800, "bank1.bin"},
                              {CanopenObjects, 0x56000, "bank2.bin"}}},
        {34, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x50000, only, true}},
         snmpMaps(0x68800, "bank1.bin") +
             QList<TableHome>{{GeneralBlock, 0x68000, "bank1.bin"}, {CanFrames, 0x50000, "bank2.bin", fixed}}},
        // One controller of the second kind: the general block in "bank.bin" is not loaded.
        {35, {{"bank.bin", Bank_Image_0, block}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}},
         {{"bank1.bin", 0x07000, p1, false}, {"bank2.bin", 0x80000, p1, true}},
         secondSnmpMaps("bank2.bin") + QList<TableHome>{{ExtendedBlock, 0x07000, "bank1.bin"}}},
        as(1018, modbusMasterSnmp),
        as(2004, pnModbusMaster),
    };
    // clang-format on
}

} // namespace

// The names begin with an article or a proper name and carry no full stop, so that they fit into
// the middle of a sentence, as in the message of mappedTableAddress.
QString mappedTableName(MappedTable table)
{
    // There is no default branch, so a compiler that checks switches over enumerations can report
    // a new table that has no name yet.
    switch (table) {
    case SnmpReadMap:
        return QStringLiteral("the SNMP read map");
    case SnmpWriteMap:
        return QStringLiteral("the SNMP write map");
    case SnmpReadMapSecond:
        return QStringLiteral("the second controller's SNMP read map");
    case SnmpWriteMapSecond:
        return QStringLiteral("the second controller's SNMP write map");
    case MBusSnmpObjects:
        return QStringLiteral("the SNMP objects of block B");
    case ModbusPolls:
        return QStringLiteral("the Modbus poll table");
    case ModbusPollsSecond:
        return QStringLiteral("the second controller's Modbus poll table");
    case PgnReceive:
        return QStringLiteral("the receive PGN table");
    case PgnTransmit:
        return QStringLiteral("the transmit PGN table");
    case PgnReceiveSecond:
        return QStringLiteral("the second controller's receive PGN table");
    case PgnTransmitSecond:
        return QStringLiteral("the second controller's transmit PGN table");
    case CanFramesSecond:
        return QStringLiteral("the second controller's CAN frame table");
    case CanopenObjects:
        return QStringLiteral("the CANopen object tables");
    case CanopenObjectsSecond:
        return QStringLiteral("the second controller's CANopen object tables");
    case NodeGuard:
        return QStringLiteral("the node-guarding table");
    case NodeGuardSecond:
        return QStringLiteral("the second controller's node-guarding table");
    case DeviceNetNodes:
        return QStringLiteral("the DeviceNet node table");
    case DeviceNetInputMap:
        return QStringLiteral("the DeviceNet input map");
    case DeviceNetOutputMap:
        return QStringLiteral("the DeviceNet output map");
    case DmxValues:
        return QStringLiteral("the DMX table");
    case MBusDeviceData:
        return QStringLiteral("the device data behind block B");
    case CanFrames:
        return QStringLiteral("the CAN frame table");
    case MBusMeterTable:
        return QStringLiteral("the meter table");
    case GeneralBlock:
        return QStringLiteral("the general parameter block");
    case ExtendedBlock:
        return QStringLiteral("the extended parameter block");
    case DmxBlock:
        return QStringLiteral("the DMX parameter block");
    case ProfibusBlock:
        return QStringLiteral("the PROFIBUS parameter block");
    case EthernetBlock:
        return QStringLiteral("the Ethernet parameter block");
    case MBusBlockA:
        return QStringLiteral("M-Bus block A");
    case MBusBlockB:
        return QStringLiteral("M-Bus block B");
    }
    // Reached only by a value that is none of the enumerators.
    return QString();
}

// This is also the test for being a block at all: mappedSize relies on it to tell blocks from
// tables.
std::optional<BlockKind> mappedBlock(MappedTable table)
{
    switch (table) {
    case GeneralBlock:
        return BlockKind::General;
    case ExtendedBlock:
        return BlockKind::Extended;
    case DmxBlock:
        return BlockKind::Dmx;
    case ProfibusBlock:
        return BlockKind::Profibus;
    case EthernetBlock:
        return BlockKind::Ethernet;
    case MBusBlockA:
        return BlockKind::MBusA;
    case MBusBlockB:
        return BlockKind::MBusB;
    // A new block has to be added above. Otherwise it lands here, counts as a table, and
    // mappedSize reports 0 for it.
    default:
        return std::nullopt;
    }
}

// The answer depends on the table alone, not on the gateway. A table can have a field here and
// still be marked Fixed in a gateway's map, as the receive PGN table is for type 6, so whoever
// writes addresses has to look at the place's addressKind too. The reverse holds as well: blocks
// carry the default Written but have no field.
std::optional<AddressField> tableAddressField(MappedTable table)
{
    using enum BlockKind;
    switch (table) {
    case SnmpReadMap:
        // General stands for two things here: alone it is the BlockKind enumerator, while before
        // :: the language looks only for a type or namespace, and so finds the block's layout.
        return AddressField{General, General::SNMP_Read_Table_Address};
    case SnmpWriteMap:
        return AddressField{General, General::SNMP_Write_Table_Address};
    case SnmpReadMapSecond:
        return AddressField{Extended, Extended::SNMP_Read_Table_Address};
    case SnmpWriteMapSecond:
        return AddressField{Extended, Extended::SNMP_Write_Table_Address};
    case MBusSnmpObjects:
        return AddressField{MBusB, MBusB::SNMP_Read_Table_Address};
    case ModbusPolls:
        return AddressField{General, General::Modbus_TCP_Table_Address};
    case ModbusPollsSecond:
        return AddressField{Extended, Extended::Modbus_Table_Address};
    case PgnReceive:
        return AddressField{General, General::Rx_Table_Address};
    case PgnTransmit:
        return AddressField{General, General::Tx_Table_Address};
    case PgnReceiveSecond:
        return AddressField{Extended, Extended::Rx_Table_Address};
    case PgnTransmitSecond:
        return AddressField{Extended, Extended::Tx_Table_Address};
    case CanFramesSecond:
        return AddressField{Extended, Extended::CAN_Table_Address};
    case CanopenObjects:
        // The map places only the first of the object tables, so only the first element of the
        // address array is named here.
        return AddressField{General, fieldElement(General::CANopen_Table_Addresses, 0, 4)};
    case CanopenObjectsSecond:
        return AddressField{Extended, fieldElement(Extended::CANopen_Table_Addresses, 0, 4)};
    case NodeGuard:
        return AddressField{General, General::Node_Guard_Table_Address};
    case NodeGuardSecond:
        return AddressField{Extended, Extended::Node_Guard_Table_Address};
    case DeviceNetNodes:
        return AddressField{General, General::DNET_Node_Table_Address};
    case DeviceNetInputMap:
        return AddressField{General, General::DNET_In_Map_Address};
    case DeviceNetOutputMap:
        return AddressField{General, General::DNET_Out_Map_Address};
    case DmxValues:
        return AddressField{Dmx, Dmx::Table_Address};
    case MBusDeviceData:
        return AddressField{MBusB, MBusB::Device_Address};
    // Takes in the blocks as well as the first controller's CAN frames and the M-Bus meter table,
    // which every map that has them marks as fixed. A new table whose address is to be written
    // needs a case above, or it ends up here without any warning.
    default:
        return std::nullopt;
    }
}

int mappedSize(MappedTable table)
{
    // Blocks are settled first, so the switch below deals with tables only.
    if (mappedBlock(table))
        return parameterBlockSize;
    switch (table) {
    case SnmpReadMap:
    case SnmpWriteMap:
    case SnmpReadMapSecond:
    case SnmpWriteMapSecond:
        // The size comes from the full number of records, not from the number in use. It must not
        // exceed the 0x3000 bytes between the read and the write map, or the first would run into
        // the second.
        return snmpMapTableRecords * snmpObjectRecordSize;
    default:
        return 0;
    }
}

// The result points into this map's own list, so it is valid only while the map exists and its
// tables are not changed.
const TableHome *MemoryMap::find(MappedTable table) const
{
    // The first match wins, which matters where a table is listed twice. For type 12 the extended
    // block is found at 0x07000 and not at 0x08020800; for the M-Bus gateways the meter table is
    // found in "bank.bin" and not in "bank2.bin". Code that needs every copy has to go through
    // tables itself.
    for (const TableHome &home : tables) {
        if (home.table == table)
            return &home;
    }
    return nullptr;
}

std::optional<qsizetype> fileOffset(const MemoryMap &map, const TableHome &home,
                                    qsizetype fileSize)
{
    // The names are compared as text; comparing the plain pointers would compare addresses, and
    // equal literals need not share one.
    const QLatin1StringView file(home.fileName);
    bool loaded = false;
    // A file may be loaded more than once, so a load that does not reach the address is passed
    // over and the next is tried. For type 6 the second transmit table at 0x84000 lies beyond the
    // load at 0x58000 as long as the file is shorter than 0x2C000 bytes; the load at 0x80000 then
    // gives offset 0x4000, the same bytes the first controller reads at 0x5C000.
    for (const BankLoad &load : map.loads) {
        if (file != QLatin1StringView(load.fileName))
            continue;
        loaded = true;
        // The end is included, so a place directly behind the last byte gives an offset equal to
        // fileSize; a caller that reads from there has to check the length itself. The sum is made
        // in 64 bits so that it cannot wrap round at the top of the 32-bit addresses.
        if (home.address >= load.address && home.address <= load.address + quint64(fileSize))
            return qsizetype(home.address - load.address);
    }
    // A file that is loaded, but never over this address, gets no offset. Going on to the rule
    // below would give a number that does not match where the updater puts the file.
    if (loaded)
        return std::nullopt;
    // For a file that no load names, the lowest address in it counts as its start. For type 1 that
    // is the node table at 0x64800, so the input map at 0x65000 lies at offset 0x800 and the
    // general block at 0x68000 at 0x3800. Starting from the place's own address keeps the result
    // from going below 0. The file's size is not checked on this path.
    quint32 base = home.address;
    for (const TableHome &other : map.tables) {
        if (file == QLatin1StringView(other.fileName))
            base = qMin(base, other.address);
    }
    return qsizetype(home.address - base);
}

const QList<MemoryMap> &memoryMaps()
{
    // Built on the first call, once even if several threads get here together. The list stays
    // unchanged until the program ends, so pointers from memoryMap() and find() can be kept that
    // long.
    static const QList<MemoryMap> maps = makeMaps();
    return maps;
}

const MemoryMap *memoryMap(const ProductInfo &product)
{
    // Goes through the reference to the shared list, not a copy, since the address of the element
    // found is handed out.
    for (const MemoryMap &map : memoryMaps()) {
        if (map.productType == product.type)
            return &map;
    }
    return nullptr;
}

// For a table listed twice this gives the first place. The addressKind is not looked at, so the
// address of a fixed table comes back just like a written one.
quint32 mappedTableAddress(const ProductInfo &product, MappedTable table)
{
    const MemoryMap *map = memoryMap(product);
    // A gateway without a map and a map without the table both end as a null home, so one check
    // and one message serve for both.
    const TableHome *home = map ? map->find(table) : nullptr;
    // Both texts go into one arg() call, which fills the two places together; a percent sign and
    // digit within the gateway's name is then not taken for a place to fill.
    if (!home)
        throw CompileError(QStringLiteral("Internal error: the memory map of the gateway %1 has "
                                          "no place for %2.")
                               .arg(product.gatewayName(), mappedTableName(table)));
    return home->address;
}
