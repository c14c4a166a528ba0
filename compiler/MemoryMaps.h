#pragma once

#include "compiler/BankImage.h"

#include <QList>
#include <QString>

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

// A table whose device address the compile writes into a parameter block, named after the
// block that keeps the address: the general block (the first controller) or the extended
// block (the second).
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
};

// The table as messages name it.
QString mappedTableName(MappedTable table);

// Where the gateway finds a table, and the bank file that carries it there.
struct TableHome
{
    MappedTable table;
    quint32 address;
    const char *fileName;
};

struct MemoryMap
{
    int productType;
    // In writing order.
    QList<BankFileSource> files;
    // What the job file has the updater load, in its order; empty for the gateways whose
    // updater takes a command line and places the files itself.
    QList<BankLoad> loads;
    QList<TableHome> tables;

    const TableHome *find(MappedTable table) const;
};

// Every row, in product table order.
const QList<MemoryMap> &memoryMaps();

// The row of a product type; nullptr for a type without one.
const MemoryMap *memoryMap(int productType);

// The address the compile writes for a table of the product type. A type whose map lacks
// the table stops the compile with a message naming both.
quint32 mappedTableAddress(int productType, MappedTable table);
