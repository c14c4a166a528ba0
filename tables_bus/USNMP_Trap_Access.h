#pragma once

#include "shared/TableEditorDialog.h"

#include <memory>

// The editor of the SNMP objects and traps, opened modally by the main window's Set SNMP
// Access button: the read objects on one page, the write objects on the other.
class TFSNMP_Trap_Access : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFSNMP_Trap_Access(ProgramState &state, QWidget *parent = nullptr);

    // The SNMP map type that the last show read (1 before any show).
    int mapType() const { return *m_mapType; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFSNMP_Trap_Access(ProgramState &state, std::shared_ptr<int> mapType, QWidget *parent);
    // Hide_Columns: the mnemonic columns take the room the hidden columns leave.
    void applyMnemonicWidths();

    const ProductInfo &m_product;
    std::shared_ptr<int> m_mapType;
};
