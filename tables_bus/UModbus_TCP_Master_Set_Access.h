#pragma once

#include "tables_bus/ModbusPollTables.h"

#include "shared/TableEditorDialog.h"

#include <memory>

// The poll table of the Modbus TCP masters ("Set Modbus TCP Master Access"), opened
// modally by the main window's Modbus step button for product types 11 and 19. Each poll
// names its server's address and port; there is no Enable column and no copy and paste.
class TFModbus_TCP_Master_Set_Access : public TableEditorDialog
{
    Q_OBJECT

public:
    TFModbus_TCP_Master_Set_Access(ProgramState &state, QWidget *parent = nullptr);

    // The first UI_Texts entry of the dialog's texts.
    static constexpr int Ind_Lang = 654;

    qint32 NByte_IN() const { return m_editorState->NByte_IN; }
    qint32 NByte_OUT() const { return m_editorState->NByte_OUT; }
    int Select_Type_Map() const { return m_editorState->Select_Type_Map; }

private:
    TFModbus_TCP_Master_Set_Access(ProgramState &state,
                                   std::shared_ptr<ModbusPollEditorState> editorState,
                                   QWidget *parent);

    std::shared_ptr<ModbusPollEditorState> m_editorState;
};
