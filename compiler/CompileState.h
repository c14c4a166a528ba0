#pragma once

#include "BankImage.h"
#include "ByteRecord.h"
#include "CompileError.h"
#include "CompileSnmpMaps.h"
#include "ParameterBlocks.h"

#include "shared/Configuration.h"
#include "shared/ProductTable.h"

// What every compile driver works on: the row of the compiled type, the configuration whose
// files it reads, the images it fills, the two parameter records and the SNMP map tables.
// One state per compile, so nothing of an earlier compile carries over; the records and
// tables start at their initial values, which is what each driver would otherwise set
// first. A driver that does not use a record simply never writes it out.
struct CompileState
{
    CompileState(const ProductInfo &row, const Configuration &compiled, BankImages &bankImages)
        : configuration(compiled)
        , images(bankImages)
        , m_product(row)
    {
        Init_General_Parameters(General_Parameters);
        Init_Extended_Parameters(Extended_Parameters);
        Init_SNMP_Map_Tables(snmpMaps);
    }

    // The row of the compiled type; a driver asks it what its gateway has.
    const ProductInfo &product() const { return m_product; }

    // The paths of "ParGen.xml" and the table files the drivers read.
    const Configuration &configuration;
    BankImages &images;
    ByteRecord General_Parameters{"General_Parameters", General::recordSize};
    ByteRecord Extended_Parameters{"Extended_Parameters", Extended::recordSize};
    SnmpMapTables snmpMaps;

private:
    const ProductInfo &m_product;
};
