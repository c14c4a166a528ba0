/*
 * Binds each of the four dialog classes to one PgnTable value. The constructors only pass the spec
 * from pgnEditorSpec, a name, the program state and the parent to TableEditorDialog, so columns,
 * files and rules are changed in the spec, not here.
 */
#include "PgnEditors.h"

#include "PgnTables.h"

TFReceiveJ1939::TFReceiveJ1939(ProgramState &state, QWidget *parent)
    : TableEditorDialog(pgnEditorSpec(PgnTable::ReceiveJ1939), QStringLiteral("FReceiveJ1939"),
                        state, parent)
{
}

TFReceiveNMEA::TFReceiveNMEA(ProgramState &state, QWidget *parent)
    : TableEditorDialog(pgnEditorSpec(PgnTable::ReceiveNMEA), QStringLiteral("FReceiveNMEA"), state,
                        parent)
{
}

TFTransmitJ1939::TFTransmitJ1939(ProgramState &state, QWidget *parent)
    : TableEditorDialog(pgnEditorSpec(PgnTable::TransmitJ1939), QStringLiteral("FTransmitJ1939"),
                        state, parent)
{
}

TFTransmitNMEA::TFTransmitNMEA(ProgramState &state, QWidget *parent)
    : TableEditorDialog(pgnEditorSpec(PgnTable::TransmitNMEA), QStringLiteral("FTransmitNMEA"),
                        state, parent)
{
}
