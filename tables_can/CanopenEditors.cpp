#include "CanopenEditors.h"

CanopenLimitedEditor::CanopenLimitedEditor(CanopenTable table, const QString &objectName,
                                           QWidget *parent)
    : CanopenLimitedEditor(table, std::make_shared<PositionLimits>(), objectName, parent)
{
}

CanopenLimitedEditor::CanopenLimitedEditor(CanopenTable table,
                                           std::shared_ptr<PositionLimits> limits,
                                           const QString &objectName, QWidget *parent)
    : TableEditorDialog(canopenEditorSpec(table, limits), objectName, parent)
    , PROFINET_NByte_IN(limits->PROFINET_NByte_IN)
    , PROFINET_NByte_OUT(limits->PROFINET_NByte_OUT)
    , m_limits(std::move(limits))
{
}

TFSet_SDO_Server_Access::TFSet_SDO_Server_Access(QWidget *parent)
    : CanopenLimitedEditor(CanopenTable::SdoServer, QStringLiteral("FSet_SDO_Server_Access"),
                           parent)
{
}

TFSet_SDO_Client_Access::TFSet_SDO_Client_Access(QWidget *parent)
    : CanopenLimitedEditor(CanopenTable::SdoClient, QStringLiteral("FSet_SDO_Client_Access"),
                           parent)
{
}

TFSet_PDO_Access::TFSet_PDO_Access(QWidget *parent)
    : CanopenLimitedEditor(CanopenTable::Pdo, QStringLiteral("FSet_PDO_Access"), parent)
{
}

TFReStart_Devices::TFReStart_Devices(QWidget *parent)
    : TableEditorDialog(canopenEditorSpec(CanopenTable::ReStart),
                        QStringLiteral("FReStart_Devices"), parent)
{
}

TFNodeGuard::TFNodeGuard(QWidget *parent)
    : TableEditorDialog(canopenEditorSpec(CanopenTable::NodeGuard), QStringLiteral("FNodeGuard"),
                        parent)
{
}
