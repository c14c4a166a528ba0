#pragma once

#include "shared/TableEditorCore.h"

#include <QString>
#include <QStringList>

#include <memory>

// The SNMP object tables of "SNMP_Trap.xml": the objects an SNMP manager reads (and that
// the agent may send as traps) and the objects it sets, each a place in the gateway's
// data area. Two grids of 256 rows on two pages; an Enable column numbers the enabled
// rows, which are the objects the gateway and the MIB module know, in this order.

// Grid columns; the numbers are the columns of the grid and the order of the attributes
// in the file.
namespace SnmpReadColumn {
enum : int {
    Enable = 1,
    Community_Name,
    Type,
    On_Change,
    On_Command,
    On_Timer,
    Time,
    Position,
    Bit,
    NumBits,
    Description,
    IP_Address,
    Conversion,
    Mnemonic
};
}
namespace SnmpWriteColumn {
enum : int {
    Enable = 1,
    Community_Name,
    Type,
    Position,
    Bit,
    NumBits,
    Description,
    Conversion,
    Mnemonic
};
}

constexpr int snmpTableRows = 256;
// Byte positions the Position lists offer (NByte_IN, NByte_OUT).
constexpr int snmpDataAreaBytes = 1024;

// "None", "Float", ..., "Int * 1000", in list order.
QStringList snmpConversionItems();

// What the editor shows for a gateway and SNMP map type (1: the dynamic map).
struct SnmpTableLayout
{
    bool onCommandShown = true;
    bool conversionShown = false;
    bool writePageShown = true;
    int readMnemonicWidth = 230;
    int writeMnemonicWidth = 600;
};
SnmpTableLayout snmpTableLayout(const ProductInfo &product, int mapType);

// The SNMP map type of a configuration of the product: for the agents that convert values
// and whose map type the user chooses, the SNMP_MapType of its "ParGen.xml" (0 when the
// element is missing or no number; 1 when no file is there or it cannot be read); 1 for
// every other type.
int snmpMapTypeOfConfiguration(const ProductInfo &product, const Configuration &configuration);

// The version named in the file's comment for a gateway: its firmware's.
QString snmpTrapVersion(const ProductInfo &product);

// The rules of both tables (Controllo_dati): each table from its first row to the first
// row whose Community Name is empty after trimming, disabled rows skipped; then the
// descriptions of the enabled rows of both tables must all differ.
TableCheckResult checkSnmpTables(const GridModel &read, const GridModel &write,
                                 bool conversionShown);

// The editor as data. Its layout follows the map type that every show reads from the
// configuration as it is then into *mapType (which starts at 1, the map type before any
// show); the configuration must outlive the spec (the run's open one).
TableEditorSpec snmpTrapEditorSpec(const ProductInfo &product, const Configuration &configuration,
                                   const std::shared_ptr<int> &mapType);
