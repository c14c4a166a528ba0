#pragma once

#include "compiler/BankImage.h"
#include "compiler/BlockLayouts.h"

#include <QList>
#include <QString>

#include <optional>

// The gateway's memory map, one row per product type: the bank files a compile writes, the
// device addresses at which the updater loads them and the addresses at which the compile
// tells the gateway to find its tables. The three must agree: a table's address has to lie in
// a bank file at the address the updater puts that file, or the gateway reads its tables from
// whatever else lies there. The compile, the bank files and the job file all read this one row.

// Where a bank file comes from: the first fixedSize bytes of an image, or, with
// fixedSize 0, as many bytes as the image's length counter says.
struct BankFileSource
{
    const char *fileName;
    ImageId image;
    int fixedSize;
};

// The controller that loads a bank file; the identification the updater checks before the
// load is that controller's.
enum class BankLoader {
    Only,       // the one controller of a gateway whose updater checks no identification
    First,      // the first controller (P1)
    Second,     // the second controller (P2)
    MBusMain,   // the M-Bus gateways' main controller
    MBusSecond, // the M-Bus gateways' second controller
    Stm32,      // the STM32 beside the second controller, in a part of the job file of its own
};

// One load of a bank file, in the order the updater writes them.
struct BankLoad
{
    const char *fileName;
    quint32 address;
    BankLoader loader;
    // The controller starts its application after this load.
    bool startsApplication;
};

// What lies at a place of the device: a parameter block, or a table whose device address the
// compile writes into a parameter block (named after the block that keeps the address: the
// general block for the first controller, the extended block for the second) or that the
// firmware reads at a place of its own.
enum class MappedTable {
    SnmpReadMap,
    SnmpWriteMap,
    SnmpReadMapSecond,
    SnmpWriteMapSecond,
    MBusSnmpObjects,
    ModbusPolls,
    ModbusPollsSecond,
    PgnReceive,
    PgnTransmit,
    PgnReceiveSecond,
    PgnTransmitSecond,
    CanFramesSecond,
    CanopenObjects, // the first of the six object tables, which lie one behind the other
    CanopenObjectsSecond,
    NodeGuard,
    NodeGuardSecond,
    DeviceNetNodes,
    DeviceNetInputMap,
    DeviceNetOutputMap,
    DmxValues,
    MBusDeviceData, // the second M-Bus controller's data behind block B
    CanFrames,      // the first controller's CAN frame table
    MBusMeterTable,
    GeneralBlock,
    ExtendedBlock,
    DmxBlock, // the extended block of the DMX gateways
    ProfibusBlock,
    EthernetBlock,
    MBusBlockA,
    MBusBlockB,
};

// The layout of a block; nullopt for a table.
std::optional<BlockKind> mappedBlock(MappedTable table);

// The field of the block that tells the gateway where the table lies; nullopt for a block
// and for the tables the firmware finds at fixed places.
struct AddressField
{
    BlockKind block;
    RecordField field;
};
std::optional<AddressField> tableAddressField(MappedTable table);

// The bytes a block or table always takes; 0 where that depends on the configuration.
int mappedSize(MappedTable table);

// Whether the compile writes the table's address (into tableAddressField), or the firmware
// of this gateway finds the table at the place without being told.
enum class TableAddress { Written, Fixed };

// The table as messages name it.
QString mappedTableName(MappedTable table);

// Where the gateway finds a block or table, and the bank file that carries it there.
struct TableHome
{
    MappedTable table;
    quint32 address;
    const char *fileName;
    TableAddress addressKind = TableAddress::Written;
};

struct MemoryMap
{
    int productType;
    // In writing order.
    QList<BankFileSource> files;
    // What the job file has the updater load, in its order; empty for the gateways whose
    // updater takes a command line and places the files itself.
    QList<BankLoad> loads;
    // What the loaded bytes carry: every block and table at its device address. Each load
    // starts with one of them.
    QList<TableHome> tables;

    const TableHome *find(MappedTable table) const;
};

// Where a block or table lies in its bank file of fileSize bytes: its address less that of
// the load of its file that reaches it, or, for a file no load takes, less the lowest
// address the map gives anything in that file. nullopt where no load of the file reaches it.
std::optional<qsizetype> fileOffset(const MemoryMap &map, const TableHome &home,
                                    qsizetype fileSize);

// Every row, in product table order.
const QList<MemoryMap> &memoryMaps();

// The row of the gateway; nullptr for one without it.
const MemoryMap *memoryMap(const ProductInfo &product);

// The address the compile writes for a table of the gateway. A gateway whose map lacks the
// table stops the compile with a message naming both.
quint32 mappedTableAddress(const ProductInfo &product, MappedTable table);
