#pragma once

#include "tables_bus/ModbusPollTables.h"

#include "shared/TableEditorDialog.h"

#include <memory>

// The poll table of the Modbus RTU masters ("Set Modbus Access"), opened modally by the
// main window's Modbus step button. Its read and write polls stand on two pages; a row
// copied in one table is pasted only into that table.
class TFSetAccess : public TableEditorDialog
{
    Q_OBJECT

public:
    TFSetAccess(ProgramState &state, QWidget *parent = nullptr);

    // The byte areas and the SNMP map type as the last show found them.
    qint32 NByte_IN() const { return m_editorState->NByte_IN; }
    qint32 NByte_OUT() const { return m_editorState->NByte_OUT; }
    int Select_Type_Map() const { return m_editorState->Select_Type_Map; }

private:
    TFSetAccess(ProgramState &state, std::shared_ptr<ModbusPollEditorState> editorState,
                QWidget *parent);

    std::shared_ptr<ModbusPollEditorState> m_editorState;
};
