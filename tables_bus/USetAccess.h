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
    explicit TFSetAccess(QWidget *parent = nullptr);

    // The byte areas and the SNMP map type as the last show found them.
    qint32 NByte_IN() const { return m_state->NByte_IN; }
    qint32 NByte_OUT() const { return m_state->NByte_OUT; }
    int Select_Type_Map() const { return m_state->Select_Type_Map; }

private:
    TFSetAccess(std::shared_ptr<ModbusPollEditorState> state, QWidget *parent);

    std::shared_ptr<ModbusPollEditorState> m_state;
};
