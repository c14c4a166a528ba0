#pragma once

#include "CanopenObjects.h"

#include "shared/TableEditorCore.h"

#include <memory>

// The CANopen tables of the CANopen gateways: the objects the gateway serves as SDO
// server, the objects it reads and writes as SDO client, its receive and transmit PDOs,
// the devices it restarts and the devices it guards. Each is one file of the
// configuration; the first three hold two sections, one grid each.

enum class CanopenTable { SdoServer, SdoClient, Pdo, ReStart, NodeGuard };

// Grid columns; the numbers are the columns of the grid and the order of the attributes
// in the file.
namespace SdoServerColumn {
enum : int { Index = 1, SubIndex, NByte, Address_B1, Address_B2, Address_B3, Address_B4, Mnemonic };
}
namespace SdoClientReadColumn {
enum : int {
    Device_ID = 1,
    Index,
    SubIndex,
    NByte,
    Poll_Time,
    Address_B1,
    Address_B2,
    Address_B3,
    Address_B4,
    Mnemonic
};
}
namespace SdoClientWriteColumn {
enum : int {
    Device_ID = 1,
    Index,
    SubIndex,
    NByte,
    Poll_Time,
    On_Change,
    Address_B1,
    Address_B2,
    Address_B3,
    Address_B4,
    Mnemonic
};
}
namespace ReceivePdoColumn {
enum : int { COB_ID = 1, ADD_ID, Dimension, Address_B1, TimeOut = Address_B1 + 8, Mnemonic };
}
namespace TransmitPdoColumn {
enum : int {
    COB_ID = 1,
    ADD_ID,
    Dimension,
    Address_B1,
    Send_Time = Address_B1 + 8,
    On_Change,
    Mnemonic
};
}
namespace ReStartColumn {
enum : int { Enable_ReStart = 1, Mnemonic };
}
namespace NodeGuardColumn {
enum : int { NodeID = 1, GuardTime, LifeTimeFactor, Mnemonic };
}

// Rows of each grid.
inline constexpr int sdoServerRows = 500;
inline constexpr int sdoClientRows = 256;
inline constexpr int pdoRows = canopenPdoCount;
inline constexpr int restartRows = 127; // one per CANopen node ID, 1 to 127
inline constexpr int nodeGuardRows = 32;

// Byte counts that bound the positions of the SDO and PDO tables: the first grid's
// positions run from 0 to PROFINET_NByte_IN - 1, the second grid's to
// PROFINET_NByte_OUT - 1. Which of the byte counts of "ParGen.xml" each holds depends
// on the table (readPositionLimits), so that a table is bounded by the byte array its
// data belong to.
struct PositionLimits
{
    qint32 PROFINET_NByte_IN = 1440;
    qint32 PROFINET_NByte_OUT = 1440;
};

// The limits of a table from the configuration's "ParGen.xml": 1440 where the file, the
// element or the number is missing. The SDO server takes `PROFINET_NB_IN` and
// `PROFINET_NB_OUT` straight; the SDO client and the PDO table take them crossed. A file
// that cannot be read gives the defaults and its message.
PositionLimits readPositionLimits(CanopenTable table, const Configuration &configuration,
                                  QString *error);

// The editor of a table as data. The SDO and PDO editors read their limits into *limits
// from the "ParGen.xml" of configuration, the open one, at every load and check against
// them; configuration must outlive the spec. The other two take no limits (nullptr).
TableEditorSpec canopenEditorSpec(CanopenTable table, const Configuration &configuration,
                                  std::shared_ptr<PositionLimits> limits = {});

// The rules of a table (Controllo_dati): the first grid whole, then the second.
TableCheckResult checkCanopenTable(CanopenTable table, const TableEditorCore &core,
                                   const PositionLimits &limits = {});

// Select All and Clear All of the restart table: every node's flag "Y" or "N".
void selectClearAllRestart(GridModel &grid, bool select);

// The version named in the files' comment: the firmware of the gateway.
QString canopenTableVersion(const ProductInfo &product);
