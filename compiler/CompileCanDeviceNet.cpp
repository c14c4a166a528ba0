#include "CompileCanDeviceNet.h"

#include "CompileSnmpMaps.h"
#include "ParameterBlocks.h"
#include "SnmpAgents.h"

namespace {

constexpr int dnetNodeRecords = 64;
constexpr int dnetNodeRecordSize = 16;
constexpr int dnetMapEntries = 1536;
constexpr int dnetMapEntrySize = 4;

} // namespace

void Compile_CAN(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.productType);

    // Driver plug-in point: Init_CAN_Frames, Read_CAN_Parameters and Read_CAN_Frames
    // ("ParGen.xml", the CAN frame files and their byte maps) belong here, with the
    // table address of the extended block. Until they are in, the frame table holds no
    // frame and the blocks keep their initial values.
    if (snmp)
        Read_SNMP_Trap_Map(state);

    images.Bank_Image_0.setLength(0);
    images.Bank_Image_2.setLength(0);
    images.Bank_Image_0.setLength(
        Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0));
    // Write_CAN_Frames: the frame table of CAN_Frame_Count records (none yet).
    images.Bank_Image_1.setLength(0);
    if (snmp)
        images.Bank_Image_0.setLength(Write_SNMP_Map_Tables(
            state.snmpMaps, images.Bank_Image_0.length(), images.Bank_Image_0));
    if (state.productType == 0)
        images.Bank_Image_2.setLength(
            Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
}

void Compile_DeviceNet_Master(CompileState &state)
{
    BankImage &image = state.images.Bank_Image_0;

    // Driver plug-in point: Init_DeviceNet_Tables, Read_DeviceNet_Tables and
    // Read_DeviceNet_Master_Parameters ("DNETM_Net.xml", "DNETM_DefOff.xml",
    // "ParGen.xml") belong here. Until they are in, the node table and the two byte maps
    // hold their initial records.

    // Write_DeviceNet_Tables: 64 node records and 1024 zero bytes, then the input and
    // output maps, whose unused entries are 0xFFFF, 0xFFFF.
    image.setLength(0);
    qsizetype position = image.fill(0, dnetNodeRecords * dnetNodeRecordSize, 0,
                                    QStringLiteral("The DeviceNet node table"));
    position = image.fill(position, 1024, 0, QStringLiteral("The DeviceNet node table"));
    position = image.fill(position, dnetMapEntries * dnetMapEntrySize, 0xFF,
                          QStringLiteral("The DeviceNet input map"));
    position = image.fill(position, dnetMapEntries * dnetMapEntrySize, 0xFF,
                          QStringLiteral("The DeviceNet output map"));
    image.setLength(position);
    image.setLength(Write_General_Block(state.General_Parameters, image.length(), image));
}

void Compile_DeviceNet_Slave(CompileState &state)
{
    // Driver plug-in point: Read_DeviceNet_Slave_Parameters ("ParGen.xml") belongs here.
    Write_General_Block(state.General_Parameters, 0, state.images.Bank_Image_0);
}
