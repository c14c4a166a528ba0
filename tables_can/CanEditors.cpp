/*
 * Binds each of the two dialogs to its table's spec and object name; columns, rules and loading
 * behaviour all come from canFrameEditorSpec.
 */
#include "CanEditors.h"

#include "CanFrameTables.h"

TFCAN_Rec_Frames::TFCAN_Rec_Frames(ProgramState &state, QWidget *parent)
    : TableEditorDialog(canFrameEditorSpec(CanFrameTable::Receive),
                        QStringLiteral("FCAN_Rec_Frames"), state, parent)
{
}

TFCAN_Send_Frame::TFCAN_Send_Frame(ProgramState &state, QWidget *parent)
    : TableEditorDialog(canFrameEditorSpec(CanFrameTable::Send), QStringLiteral("FCAN_Send_Frame"),
                        state, parent)
{
}
