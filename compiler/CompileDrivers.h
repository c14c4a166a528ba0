#pragma once

#include "CompileState.h"

#include <QList>

// Which compile driver serves which product types. A new driver is a row here (and, for
// an SNMP variant, in the SNMP agent table) plus the code that differs: its readers and
// writers in its own Compile*.cpp.

using CompileDriver = void (*)(CompileState &state);

enum class DriverStatus {
    Complete,
    // Its readers are not all in yet: compiled, the gateway would load the initial
    // values as the user's configuration. Compile_Project refuses these types.
    NotYetAvailable,
};

struct CompileDriverRow
{
    QList<int> productTypes;
    CompileDriver driver;
    DriverStatus status;
};

const QList<CompileDriverRow> &compileDriverTable();

// The row whose driver compiles productType; nullptr for a type that has none.
const CompileDriverRow *compileDriverRow(int productType);
