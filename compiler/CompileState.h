#pragma once

#include "BankImage.h"
#include "ByteRecord.h"
#include "CompileSnmpMaps.h"
#include "ParameterBlocks.h"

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

    int productType;
    BankImages &images;
    ByteRecord General_Parameters{"General_Parameters", General::recordSize};
    ByteRecord Extended_Parameters{"Extended_Parameters", Extended::recordSize};
    SnmpMapTables snmpMaps;
};
