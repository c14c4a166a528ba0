/*
 * Keeps one map type in a shared integer, handed both to the editor specification and to the
 * dialog, and derives the mnemonic column widths from it at construction and at each show the
 * program asks for.
 */
#include "USNMP_Trap_Access.h"

#include "SnmpTrapTables.h"

#include "shared/GridView.h"

#include <QShowEvent>

namespace {

std::shared_ptr<int> initialMapType()
{
    return std::make_shared<int>(1);
}

} // namespace

TFSNMP_Trap_Access::TFSNMP_Trap_Access(ProgramState &state, QWidget *parent)
    : TFSNMP_Trap_Access(state, initialMapType(), parent)
{
}

TFSNMP_Trap_Access::TFSNMP_Trap_Access(ProgramState &state, std::shared_ptr<int> mapType,
                                       QWidget *parent)
    : TableEditorDialog(snmpTrapEditorSpec(*state.context.product, state.configuration, mapType),
                        QStringLiteral("FSNMP_Trap_Access"), state, parent)
    , m_product(*state.context.product)
    , m_mapType(std::move(mapType))
{
    // Before any show the map type is 1, so these are the widths for that type.
    applyMnemonicWidths();
}

void TFSNMP_Trap_Access::showEvent(QShowEvent *event)
{
    TableEditorDialog::showEvent(event);
    // The base class has run first, so the widths follow the map type this show read.
    if (!event->spontaneous())
        applyMnemonicWidths();
}

void TFSNMP_Trap_Access::applyMnemonicWidths()
{
    const SnmpTableLayout layout = snmpTableLayout(m_product, *m_mapType);
    gridView(0)->setColumnWidth(SnmpReadColumn::Mnemonic, layout.readMnemonicWidth);
    gridView(1)->setColumnWidth(SnmpWriteColumn::Mnemonic, layout.writeMnemonicWidth);
}
