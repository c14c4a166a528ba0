#pragma once

#include <optional>

// Whether the SNMP buttons of the main window are enabled, as the SNMP variants with
// a map type derive it from "ParGen.xml". Both throw TessalineError when the file
// exists but is not well-formed XML.

struct SnmpButtonsCheck
{
    int result = 1;
    std::optional<bool> enabled; // no value: the product type leaves the buttons alone
};

// Product types 18, 19, 30 and 1018 (map type element SNMP_MapType).
SnmpButtonsCheck Select_Type_Check();

// Product type 21 (map element SNMP_MAP, "Variable" enables).
SnmpButtonsCheck Select_Map_SNMP_Check();
