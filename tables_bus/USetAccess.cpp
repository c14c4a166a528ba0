#include "USetAccess.h"

TFSetAccess::TFSetAccess(QWidget *parent)
    : TFSetAccess(
          std::make_shared<ModbusPollEditorState>(initialPollEditorState(ModbusPollFile::Rtu)),
          parent)
{
}

TFSetAccess::TFSetAccess(std::shared_ptr<ModbusPollEditorState> state, QWidget *parent)
    : TableEditorDialog(modbusPollEditorSpec(ModbusPollFile::Rtu, state),
                        QStringLiteral("FSetAccess"), parent)
    , m_state(std::move(state))
{
}
