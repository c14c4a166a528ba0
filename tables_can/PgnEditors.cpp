#include "PgnEditors.h"

#include "PgnTables.h"

TFReceiveJ1939::TFReceiveJ1939(QWidget *parent)
    : TableEditorDialog(pgnEditorSpec(PgnTable::ReceiveJ1939), QStringLiteral("FReceiveJ1939"),
                        parent)
{
}

TFReceiveNMEA::TFReceiveNMEA(QWidget *parent)
    : TableEditorDialog(pgnEditorSpec(PgnTable::ReceiveNMEA), QStringLiteral("FReceiveNMEA"),
                        parent)
{
}

TFTransmitJ1939::TFTransmitJ1939(QWidget *parent)
    : TableEditorDialog(pgnEditorSpec(PgnTable::TransmitJ1939), QStringLiteral("FTransmitJ1939"),
                        parent)
{
}

TFTransmitNMEA::TFTransmitNMEA(QWidget *parent)
    : TableEditorDialog(pgnEditorSpec(PgnTable::TransmitNMEA), QStringLiteral("FTransmitNMEA"),
                        parent)
{
}
