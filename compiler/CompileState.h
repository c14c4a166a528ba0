#pragma once

#include "BankImage.h"
#include "ByteRecord.h"
#include "CompileError.h"
#include "CompileSnmpMaps.h"
#include "ParameterBlocks.h"

#include "shared/ProductTable.h"

// What every compile driver works on: the images it fills, the two parameter records
// and the SNMP map tables. One state per compile, so nothing of an earlier compile
// carries over; the records and tables start at their initial values, which is what
// each driver would otherwise set first. A driver that does not use a record simply
// never writes it out.
struct CompileState
{
    CompileState(int type, BankImages &bankImages)
        : productType(type)
        , images(bankImages)
    {
        Init_General_Parameters(General_Parameters);
        Init_Extended_Parameters(Extended_Parameters);
        Init_SNMP_Map_Tables(snmpMaps);
    }

    // The row of the compiled type; a driver asks it what its gateway has.
    const ProductInfo &product() const
    {
        if (const ProductInfo *row = productInfo(productType))
            return *row;
        throw CompileError(
            QStringLiteral("Internal error: product type %1 does not exist.").arg(productType));
    }

    int productType;
    BankImages &images;
    ByteRecord General_Parameters{"General_Parameters", General::recordSize};
    ByteRecord Extended_Parameters{"Extended_Parameters", Extended::recordSize};
    SnmpMapTables snmpMaps;
};
