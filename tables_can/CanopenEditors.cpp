/*
 * Builds the five CANopen dialogs from canopenEditorSpec, each under a fixed object name. In the
 * three with position limits, the spec and the dialog hold the same PositionLimits object, so a
 * load that rewrites it also changes what the two public reference fields show.
 */
#include "CanopenEditors.h"

// Creates the limits object and delegates, since the spec and the fields must both be given the
// same one.
CanopenLimitedEditor::CanopenLimitedEditor(CanopenTable table, const QString &objectName,
                                           ProgramState &state, QWidget *parent)
    : CanopenLimitedEditor(table, std::make_shared<PositionLimits>(), objectName, state, parent)
{
}

// The references are bound while limits still holds its pointer: m_limits is declared after them,
// so the move comes last. Declared earlier, it would leave them dereferencing null.
CanopenLimitedEditor::CanopenLimitedEditor(CanopenTable table,
                                           std::shared_ptr<PositionLimits> limits,
                                           const QString &objectName, ProgramState &state,
                                           QWidget *parent)
    : TableEditorDialog(canopenEditorSpec(table, state.configuration, limits), objectName, state,
                        parent)
    , PROFINET_NByte_IN(limits->PROFINET_NByte_IN)
    , PROFINET_NByte_OUT(limits->PROFINET_NByte_OUT)
    , m_limits(std::move(limits))
{
}

TFSet_SDO_Server_Access::TFSet_SDO_Server_Access(ProgramState &state, QWidget *parent)
    : CanopenLimitedEditor(CanopenTable::SdoServer, QStringLiteral("FSet_SDO_Server_Access"), state,
                           parent)
{
}

TFSet_SDO_Client_Access::TFSet_SDO_Client_Access(ProgramState &state, QWidget *parent)
    : CanopenLimitedEditor(CanopenTable::SdoClient, QStringLiteral("FSet_SDO_Client_Access"), state,
                           parent)
{
}

TFSet_PDO_Access::TFSet_PDO_Access(ProgramState &state, QWidget *parent)
    : CanopenLimitedEditor(CanopenTable::Pdo, QStringLiteral("FSet_PDO_Access"), state, parent)
{
}

TFReStart_Devices::TFReStart_Devices(ProgramState &state, QWidget *parent)
    : TableEditorDialog(canopenEditorSpec(CanopenTable::ReStart, state.configuration),
                        QStringLiteral("FReStart_Devices"), state, parent)
{
}

TFNodeGuard::TFNodeGuard(ProgramState &state, QWidget *parent)
    : TableEditorDialog(canopenEditorSpec(CanopenTable::NodeGuard, state.configuration),
                        QStringLiteral("FNodeGuard"), state, parent)
{
}
