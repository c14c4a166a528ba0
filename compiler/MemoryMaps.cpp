#include "MemoryMaps.h"

#include "CompileError.h"
#include "ParameterBlocks.h"

#include "shared/ProductTable.h"

namespace {

constexpr int block = parameterBlockSize;

using enum ImageId;
using enum MappedTable;
constexpr BankLoader only = BankLoader::Only;
constexpr BankLoader p1 = BankLoader::First;
constexpr BankLoader p2 = BankLoader::Second;
constexpr BankLoader la = BankLoader::MBusMain;
constexpr BankLoader lb = BankLoader::MBusSecond;

// The SNMP agents' two map tables, the write table 0x3000 bytes behind the read table.
QList<TableHome> snmpMaps(quint32 read, const char *fileName)
{
    return {{SnmpReadMap, read, fileName}, {SnmpWriteMap, read + 0x3000, fileName}};
}

// The same, loaded by the second controller from a bank file of its own at 0x80000.
QList<TableHome> secondSnmpMaps(const char *fileName)
{
    return {{SnmpReadMapSecond, 0x80000, fileName}, {SnmpWriteMapSecond, 0x83000, fileName}};
}

QList<MemoryMap> makeMaps()
{
    // The first controller's general block and the tables behind it start at 0x68000, the
    // second controller's extended block at 0x07000 and its tables at 0x80000.
    // clang-format off
    const MemoryMap pnCan{0,
        {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}},
        {{"bank1.bin", 0x68000, p1, false}, {"bank3.bin", 0x07000, p2, false},
         {"bank2.bin", 0x50000, p1, true}, {"bank2.bin", 0x80000, p2, true}},
        {{CanFramesSecond, 0x80000, "bank2.bin"}}};
    const MemoryMap pnModbusMaster{4,
        {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}},
        {{"bank.bin", 0x68000, p1, true}, {"bank1.bin", 0x07000, p2, false},
         {"bank2.bin", 0x80000, p2, true}},
        {{ModbusPollsSecond, 0x80000, "bank2.bin"}}};
    // The agent's maps stand before the general block in "bank.bin", and before the polls in
    // the second controller's "bank2.bin".
    const MemoryMap modbusMasterSnmp{18,
        {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}},
        {{"bank.bin", 0x62000, p1, true}, {"bank1.bin", 0x07000, p2, false},
         {"bank2.bin", 0x80000, p2, true}},
        snmpMaps(0x62000, "bank.bin") + secondSnmpMaps("bank2.bin") +
            QList<TableHome>{{ModbusPollsSecond, 0x86000, "bank2.bin"}}};
    const MemoryMap singleBank{-1, {{"bank.bin", Bank_Image_0, 0}}, {{"bank.bin", 0x68000, only, true}}, {}};
    const auto as = [](int type, MemoryMap map) {
        map.productType = type;
        return map;
    };
    const auto withTables = [](MemoryMap map, const QList<TableHome> &tables) {
        map.tables = tables;
        return map;
    };

    return {
        pnCan,
        {1, {{"bank.bin", Bank_Image_0, 0}}, {},
         {{DeviceNetNodes, 0x64800, "bank.bin"}, {DeviceNetInputMap, 0x65000, "bank.bin"},
          {DeviceNetOutputMap, 0x66800, "bank.bin"}}},
        {2, {{"bank.bin", Bank_Image_0, block}}, {}, {}},
        {3, {{"bank.bin", Bank_Image_0, 0}}, {}, {}},
        pnModbusMaster,
        {5, {{"bank.bin", Bank_Image_0, 0}}, {}, {}},
        {6, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}},
         {{"bank1.bin", 0x68000, p1, false}, {"bank3.bin", 0x07000, p2, false},
          {"bank2.bin", 0x58000, p1, true}, {"bank2.bin", 0x80000, p2, true}},
         {{PgnReceiveSecond, 0x80000, "bank2.bin"}, {PgnTransmitSecond, 0x84000, "bank2.bin"}}},
        {7, {{"bank1.bin", Bank_Image_0, block}, {"bank2.bin", Bank_Image_1, 0}}, {}, {}},
        {8, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}, {"bank4.bin", Bank_Image_3, 0}},
         {{"bank1.bin", 0x68000, p1, false}, {"bank3.bin", 0x07000, p2, false},
          {"bank2.bin", 0x56000, p1, true}, {"bank4.bin", 0x80000, p2, true}},
         // The node-guarding tables follow the general block and the second controller's
         // object tables.
         {{NodeGuard, 0x68800, "bank1.bin"}, {CanopenObjectsSecond, 0x80000, "bank4.bin"},
          {NodeGuardSecond, 0x8E000, "bank4.bin"}}},
        {9, {{"bank.bin", Bank_Image_0, block}, {"bank_K64.bin", Bank_Image_2, 0}},
         {{"bank.bin", 0x68000, p1, true}, {"bank_K64.bin", 0x07000, p2, true}}, {}},
        {10, {{"bank.bin", MBus_Image_0, 0}, {"bank1.bin", MBus_Image_1, 0}, {"bank2.bin", MBus_Image_2, 0}, {"bank3.bin", MBus_Image_3, 0}},
         {{"bank.bin", 0x50000, la, true}, {"bank1.bin", 0x68000, lb, false},
          {"bank2.bin", 0x50800, lb, true}}, {}},
        {11, {{"bank1.bin", Bank_Image_0, block}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}},
         {{"bank1.bin", 0x68000, p1, false}, {"bank3.bin", 0x07000, p2, false},
          {"bank2.bin", 0x58000, p1, true}, {"bank2.bin", 0x80000, p2, true}},
         {{ModbusPolls, 0x58000, "bank2.bin"}, {ModbusPollsSecond, 0x80000, "bank2.bin"}}},
        {12, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_2, 0}},
         {{"bank.bin", 0x68000, p1, true}, {"bank1.bin", 0x07000, p2, true},
          {"bank1.bin", 0x08020800, BankLoader::Stm32, true}},
         {}},
        {13, {{"bank.bin", Bank_Image_0, block}, {"bank1.bin", Bank_Image_1, 0}},
         {{"bank.bin", 0x68000, p1, true}, {"bank1.bin", 0x07000, p2, true}}, {}},
        {14, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}, {}, {}},
        // The agent's maps follow the general block.
        {15, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x50000, only, true}},
         snmpMaps(0x68800, "bank1.bin")},
        withTables(as(16, singleBank), snmpMaps(0x68800, "bank.bin")),
        {17, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_2, 0}, {"bank1_K64.bin", Bank_Image_2, 0}, {"bank2_K64.bin", Bank_Image_3, 0}},
         {{"bank.bin", 0x68000, p1, true}, {"bank1_K64.bin", 0x07000, p2, false},
          {"bank2_K64.bin", 0x80000, p2, true}},
         snmpMaps(0x68800, "bank.bin") + secondSnmpMaps("bank2_K64.bin")},
        modbusMasterSnmp,
        // The polls follow the agent's maps and the general block.
        {19, {{"bank.bin", Bank_Image_0, 0}}, {{"bank.bin", 0x62000, only, true}},
         snmpMaps(0x62000, "bank.bin") + QList<TableHome>{{ModbusPolls, 0x68800, "bank.bin"}}},
        withTables(as(20, singleBank), snmpMaps(0x68800, "bank.bin")),
        {21, {{"bank.bin", MBus_Image_0, 0}, {"bank1.bin", MBus_Image_1, 0}, {"bank2.bin", MBus_Image_2, 0}, {"bank3.bin", MBus_Image_3, 0}},
         {{"bank.bin", 0x50000, la, true}, {"bank1.bin", 0x68000, lb, false},
          {"bank2.bin", 0x50800, lb, false}, {"bank3.bin", 0x80000, p2, true}},
         {{MBusSnmpObjects, 0x80000, "bank3.bin"}}},
        {22, {{"bank.bin", Bank_Image_0, 0}}, {}, {{DmxValues, 0x68800, "bank.bin"}}},
        {23, {{"bank.bin", Bank_Image_0, 0}}, {}, {}},
        {24, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}, {}, {}},
        as(25, singleBank),
        as(26, singleBank),
        {27, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x50000, only, true}}, {}},
        {28, {{"bank1.bin", Bank_Image_0, block}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x58000, only, true}}, {}},
        // Loaded by the new boot loader.
        {29, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x07000, only, false}, {"bank2.bin", 0x68800, only, true}},
         {{DmxValues, 0x68800, "bank2.bin"}}},
        {30, {{"bank.bin", Bank_Image_0, 0}}, {{"bank.bin", 0x62000, only, true}},
         snmpMaps(0x62000, "bank.bin")},
        {31, {{"bank.bin", Bank_Image_0, 0}}, {{"bank.bin", 0x07000, only, true}}, {}},
        {32, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x58000, only, true}},
         snmpMaps(0x68800, "bank1.bin") +
             QList<TableHome>{{PgnReceive, 0x58000, "bank2.bin"}, {PgnTransmit, 0x5C000, "bank2.bin"}}},
        // The agent's maps follow the node-guarding table behind the general block.
        {33, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x56000, only, true}},
         snmpMaps(0x68A00, "bank1.bin") +
             QList<TableHome>{{NodeGuard, 0x68800, "bank1.bin"}, {CanopenObjects, 0x56000, "bank2.bin"}}},
        {34, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}},
         {{"bank1.bin", 0x68000, only, false}, {"bank2.bin", 0x50000, only, true}},
         snmpMaps(0x68800, "bank1.bin")},
        // One controller of the second kind: the general block in "bank.bin" is not loaded.
        {35, {{"bank.bin", Bank_Image_0, block}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}},
         {{"bank1.bin", 0x07000, p1, false}, {"bank2.bin", 0x80000, p1, true}},
         secondSnmpMaps("bank2.bin")},
        as(1018, modbusMasterSnmp),
        as(2004, pnModbusMaster),
    };
    // clang-format on
}

} // namespace

QString mappedTableName(MappedTable table)
{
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
    }
    return QString();
}

const TableHome *MemoryMap::find(MappedTable table) const
{
    for (const TableHome &home : tables) {
        if (home.table == table)
            return &home;
    }
    return nullptr;
}

const QList<MemoryMap> &memoryMaps()
{
    static const QList<MemoryMap> maps = makeMaps();
    return maps;
}

const MemoryMap *memoryMap(int productType)
{
    for (const MemoryMap &map : memoryMaps()) {
        if (map.productType == productType)
            return &map;
    }
    return nullptr;
}

quint32 mappedTableAddress(int productType, MappedTable table)
{
    const MemoryMap *map = memoryMap(productType);
    const TableHome *home = map ? map->find(table) : nullptr;
    if (!home)
        throw CompileError(QStringLiteral("Internal error: the memory map of the gateway %1 has "
                                          "no place for %2.")
                               .arg(productGatewayName(productType), mappedTableName(table)));
    return home->address;
}
