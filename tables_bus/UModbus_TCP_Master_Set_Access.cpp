#include "UModbus_TCP_Master_Set_Access.h"

TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(QWidget *parent)
    : TFModbus_TCP_Master_Set_Access(
          std::make_shared<ModbusPollEditorState>(initialPollEditorState(ModbusPollFile::Tcp)),
          parent)
{
}

TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(
    std::shared_ptr<ModbusPollEditorState> state, QWidget *parent)
    : TableEditorDialog(modbusPollEditorSpec(ModbusPollFile::Tcp, state),
                        QStringLiteral("FModbus_TCP_Master_Set_Access"), parent)
    , m_state(std::move(state))
{
}
