#pragma once

#include "CompileState.h"

#include <QList>

// Which compile driver serves which product type, one row per type. A new type is a row
// here and a row of the memory map (MemoryMaps.cpp), which names its bank files, where the
// updater loads them and where its tables lie; a new driver is its readers and writers in
// its own Compile*.cpp, which ask the product row (CompileState::product) what differs.

using CompileDriver = void (*)(CompileState &state);

enum class DriverStatus {
    Complete,
    // Its readers are not all in yet: compiled, the gateway would load the initial
    // values as the user's configuration. Compile_Project refuses these types.
    NotYetAvailable,
};

struct CompileDriverRow
{
    int productType;
    CompileDriver driver;
    DriverStatus status = DriverStatus::Complete;
    // The DMX table goes into a bank file of its own rather than behind the block.
    bool dmxTableInOwnBank = false;
};

const QList<CompileDriverRow> &compileDriverTable();

// The row of the gateway; nullptr for one that has none.
const CompileDriverRow *compileDriverRow(const ProductInfo &product);
