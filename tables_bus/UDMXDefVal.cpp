#include "UDMXDefVal.h"

#include "DmxDefaultValues.h"

TFDMXDefVal::TFDMXDefVal(QWidget *parent)
    : TableEditorDialog(dmxEditorSpec(), QStringLiteral("FDMXDefVal"), parent)
{
}
