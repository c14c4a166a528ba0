#include "CompileSmallVariants.h"

#include "CompileSnmpMaps.h"
#include "ParameterBlocks.h"
#include "SnmpAgents.h"

namespace {

constexpr int dmxChannels = 512;

// Write_DMX_Table: one default value per DMX channel.
qsizetype writeDmxTable(const QByteArray &channels, qsizetype position, BankImage &image)
{
    return image.write(position, channels, QStringLiteral("The DMX table"));
}

} // namespace

void Init_Ethernet_Block(ByteRecord &Ethernet_Block)
{
    ByteRecord &b = Ethernet_Block;
    b.clear();
    b.setU32({"bus rate", 0, 4}, 250000);
    b.setU32({"serial rate", 12, 4}, 9600);
    b.setOctets({"PROFINET_IP", 40, 4}, {192, 168, 2, 205});
    b.setOctets({"PROFINET_Subnet_Mask", 44, 4}, {255, 255, 255, 0});
    b.setOctets({"PROFINET_Gateway", 48, 4}, {255, 255, 255, 255});
    b.setU16({"Application_Port", 52, 2}, 5000);
    b.setU16({"TCP port", 54, 2}, 10001);
    b.setU16({"port", 56, 2}, 10001);
    b.setU32({"serial rate", 60, 4}, 9600);
}

void Compile_EtherNetIP(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.productType);
    // Driver plug-in point: Read_ParGen_EtherNetIP ("ParGen.xml") belongs here.
    images.Bank_Image_1.setLength(0);
    images.Bank_Image_2.setLength(0);
    if (snmp)
        Read_SNMP_Trap_Map(state);
    // "bank.bin" takes exactly the first 2048 bytes of image 0; its counter is not kept.
    Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0);
    images.Bank_Image_1.setLength(
        Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_1));
    if (snmp)
        images.Bank_Image_2.setLength(
            Write_SNMP_Map_Tables(state.snmpMaps, 0, images.Bank_Image_2));
}

void Compile_PROFINET_SNMP(CompileState &state)
{
    BankImage &bank0 = state.images.Bank_Image_0;
    // Driver plug-in point: Read_ParGen_PROFINET_SNMP ("ParGen.xml") belongs here.
    Read_SNMP_Trap_Map(state);
    bank0.setLength(0);
    bank0.setLength(Write_General_Block(state.General_Parameters, 0, bank0));
    bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, bank0.length(), bank0));
}

void Compile_DMX(CompileState &state)
{
    BankImages &images = state.images;
    // Clear_DMX_Table
    const QByteArray channels(dmxChannels, '\0');
    // Driver plug-in point: Read_ParGen_DMX ("ParGen.xml") and Read_DMX_Default_Values
    // ("DMX_Default_Values.xml") belong here. Until they are in, every channel is 0.
    images.Bank_Image_0.setLength(0);
    images.Bank_Image_0.setLength(
        Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_0));
    if (state.productType == 29) {
        images.Bank_Image_1.setLength(0);
        images.Bank_Image_1.setLength(writeDmxTable(channels, 0, images.Bank_Image_1));
    } else {
        images.Bank_Image_0.setLength(
            writeDmxTable(channels, images.Bank_Image_0.length(), images.Bank_Image_0));
    }
}

void Compile_PROFIBUS_SNMP(CompileState &state)
{
    BankImage &bank0 = state.images.Bank_Image_0;
    // Driver plug-in point: Read_ParGen_PROFIBUS_SNMP ("ParGen.xml") belongs here.
    Write_General_Block(state.General_Parameters, 0, bank0);
    bank0.setLength(parameterBlockSize);
}

void Compile_Ethernet(CompileState &state)
{
    BankImage &bank0 = state.images.Bank_Image_0;
    ByteRecord Ethernet_Block("Ethernet_Block", parameterBlockSize);
    Init_Ethernet_Block(Ethernet_Block);
    // Driver plug-in point: Read_ParGen_Ethernet ("ParGen.xml") belongs here.
    bank0.setLength(0);
    // Write_Ethernet_Block
    bank0.setLength(writeSummedBlock(Ethernet_Block, 0, bank0));
}
