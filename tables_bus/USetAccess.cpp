/*
 * Creates one poll editor state for the RTU file and shares it between the table specification and
 * the dialog, whose getters read it.
 */
#include "USetAccess.h"

TFSetAccess::TFSetAccess(ProgramState &state, QWidget *parent)
    : TFSetAccess(state,
                  std::make_shared<ModbusPollEditorState>(
                      initialPollEditorState(ModbusPollFile::Rtu, *state.context.product)),
                  parent)
{
}

// The base class is initialized first, so the specification gets its pointer before m_editorState
// moves from it.
TFSetAccess::TFSetAccess(ProgramState &state, std::shared_ptr<ModbusPollEditorState> editorState,
                         QWidget *parent)
    : TableEditorDialog(modbusPollEditorSpec(ModbusPollFile::Rtu, *state.context.product,
                                             state.configuration, editorState),
                        QStringLiteral("FSetAccess"), state, parent)
    , m_editorState(std::move(editorState))
{
}
