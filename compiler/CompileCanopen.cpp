#include "CompileCanopen.h"

#include "CompileSnmpMaps.h"
#include "ParameterBlocks.h"
#include "SnmpAgents.h"

namespace {

// The six object tables (SDO server read and write, SDO client read and write, receive
// and transmit PDO) hold 1,792 records of 32 bytes in all.
constexpr int canopenObjectRecords = 512 + 512 + 256 + 256 + 128 + 128;
constexpr int canopenObjectRecordSize = 32;
constexpr int nodeGuardRecords = 128;
constexpr int nodeGuardRecordSize = 4;

// A record no row fills: zeros with the eight byte addresses 0xFFFF (unmapped).
QByteArray initialObjectRecord()
{
    QByteArray record(canopenObjectRecordSize, '\0');
    record.replace(12, 16, QByteArray(16, char(0xFF)));
    return record;
}

// Write_CANopen_Tables: every record of the six tables, whatever the counts.
qsizetype writeCanopenTables(qsizetype position, BankImage &image)
{
    const QByteArray record = initialObjectRecord();
    for (int i = 0; i < canopenObjectRecords; ++i)
        position = image.write(position, record, QStringLiteral("The CANopen object tables"));
    return position;
}

// Write_Node_Guard_Table: all 128 records.
qsizetype writeNodeGuardTable(qsizetype position, BankImage &image)
{
    return image.fill(position, nodeGuardRecords * nodeGuardRecordSize, 0,
                      QStringLiteral("The node-guarding table"));
}

bool hasNodeGuarding(const CompileState &state)
{
    switch (state.productType) {
    case 8:
    case 33:
        return true;
    default:
        return false;
    }
}

} // namespace

void Compile_CANopen(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.productType);

    // Driver plug-in point: Init_CANopen_Tables, Read_CANopen_Parameters and
    // Read_CANopen_Tables ("ParGen.xml", the SDO, PDO, node-guarding and restart files)
    // belong here, with the table addresses of the blocks. Until they are in, every
    // object and node-guarding record keeps its initial value.
    if (snmp)
        Read_SNMP_Trap_Map(state);

    images.Bank_Image_0.setLength(0);
    images.Bank_Image_1.setLength(0);
    images.Bank_Image_0.setLength(
        Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0));
    if (hasNodeGuarding(state))
        images.Bank_Image_0.setLength(
            writeNodeGuardTable(images.Bank_Image_0.length(), images.Bank_Image_0));
    if (snmp)
        images.Bank_Image_0.setLength(Write_SNMP_Map_Tables(
            state.snmpMaps, images.Bank_Image_0.length(), images.Bank_Image_0));
    images.Bank_Image_1.setLength(writeCanopenTables(0, images.Bank_Image_1));

    if (state.productType == 8) {
        images.Bank_Image_2.setLength(0);
        images.Bank_Image_3.setLength(0);
        images.Bank_Image_2.setLength(
            Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
        images.Bank_Image_3.setLength(writeCanopenTables(0, images.Bank_Image_3));
        images.Bank_Image_3.setLength(
            writeNodeGuardTable(images.Bank_Image_3.length(), images.Bank_Image_3));
    }
}
