/*
 * Runs the shared table editor on the configuration's DMX editor spec.
 */
#include "UDMXDefVal.h"

#include "DmxDefaultValues.h"

TFDMXDefVal::TFDMXDefVal(ProgramState &state, QWidget *parent)
    : TableEditorDialog(dmxEditorSpec(state.configuration), QStringLiteral("FDMXDefVal"), state,
                        parent)
{
}
