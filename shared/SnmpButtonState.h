#pragma once

#include "Configuration.h"

#include <QString>

#include <optional>

struct ProductInfo;

// The SNMP map type of a configuration and what the main window's SNMP buttons make of it.

// What a configuration's "ParGen.xml" (at parGenPath) says of the SNMP map type, the element
// SNMP_MapType: 1 (the dynamic map) while there is no such file; 0 when the file has no
// SNMP_MapType; otherwise the element's number, 0 when it holds no number. A file that exists but
// is not well-formed leaves the value at 1 and says why in error: each reader decides whether that
// stops it (the main window) or not (the poll and SNMP table editors).
struct SnmpMapTypeReading
{
    int value = 1;
    bool readable = true;
    QString error;
};
SnmpMapTypeReading readSnmpMapType(const QString &parGenPath);

struct SnmpButtonsCheck
{
    int result = 1;
    std::optional<bool> enabled; // no value: the product type leaves the buttons alone
};

// Both throw TessalineError when "ParGen.xml" exists but is not well-formed XML.

// The Modbus masters with an SNMP agent (map type element SNMP_MapType).
SnmpButtonsCheck Select_Type_Check(const ProductInfo &product, const Configuration &configuration);

// The agents whose map SNMP_MAP chooses ("Variable" enables).
SnmpButtonsCheck Select_Map_SNMP_Check(const Configuration &configuration);

// The check of a configuration of the product: Select_Type_Check for the map-type
// gateways, Select_Map_SNMP_Check for the SNMP_MAP agents, and no check (buttons left
// alone) for the others. Throws as they do.
SnmpButtonsCheck snmpButtonsCheck(const ProductInfo &product, const Configuration &configuration);
