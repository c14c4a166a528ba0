#include "CompileSnmpMaps.h"

#include "CompileState.h"

void Init_SNMP_Map_Tables(SnmpMapTables &tables)
{
    tables.SNMP_Read_Table.clear();
    tables.SNMP_Write_Table.clear();
}

void Read_SNMP_Trap_Map(CompileState &state)
{
    Q_UNUSED(state);
}

qsizetype Write_SNMP_Map_Tables(const SnmpMapTables &tables, qsizetype position, BankImage &image)
{
    position = image.write(position, tables.SNMP_Read_Table.bytes(),
                           QStringLiteral("The SNMP read table"));
    return image.write(position, tables.SNMP_Write_Table.bytes(),
                       QStringLiteral("The SNMP write table"));
}
