#pragma once

#include "BankImage.h"
#include "ByteRecord.h"
#include "ParameterBlocks.h"

// What every compile driver works on: the images it fills and the two parameter
// records. One state per compile, so nothing of an earlier compile carries over.
struct CompileState
{
    CompileState(int type, BankImages &bankImages)
        : productType(type)
        , images(bankImages)
    {
    }

    int productType;
    BankImages &images;
    ByteRecord General_Parameters{"General_Parameters", General::recordSize};
    ByteRecord Extended_Parameters{"Extended_Parameters", Extended::recordSize};
};
