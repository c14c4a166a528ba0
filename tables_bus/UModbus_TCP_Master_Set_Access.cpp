/*
 * Builds one poll editor state for the TCP file and shares it between the table editor's spec and
 * this dialog, whose accessors read their values from it.
 */
#include "UModbus_TCP_Master_Set_Access.h"

TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(ProgramState &state, QWidget *parent)
    : TFModbus_TCP_Master_Set_Access(state,
                                     std::make_shared<ModbusPollEditorState>(initialPollEditorState(
                                         ModbusPollFile::Tcp, *state.context.product)),
                                     parent)
{
}

// The base is initialised before the member, so the spec receives editorState while it still holds
// the state; the move empties it only afterwards.
TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(
    ProgramState &state, std::shared_ptr<ModbusPollEditorState> editorState, QWidget *parent)
    : TableEditorDialog(modbusPollEditorSpec(ModbusPollFile::Tcp, *state.context.product,
                                             state.configuration, editorState),
                        QStringLiteral("FModbus_TCP_Master_Set_Access"), state, parent)
    , m_editorState(std::move(editorState))
{
}
