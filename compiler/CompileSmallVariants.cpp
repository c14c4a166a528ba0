/*
 * Compiles five smaller gateway variants: EtherNet/IP, PROFINET with SNMP, DMX, PROFIBUS with
 * SNMP, and Ethernet. Each driver has a reader that stores fixed values first and then those of
 * the parameter file, and afterwards writes the block and any tables into the bank images. Without
 * a parameter file a reader returns early, and the block is written with what it held by then. The
 * length of an image doubles as the position where a following table starts, so blocks and tables
 * must be written in order.
 */
#include "CompileSmallVariants.h"

#include "CompileDrivers.h"
#include "CompileSnmpMaps.h"
#include "ConfigReaders.h"
#include "MemoryMaps.h"
#include "ParameterBlocks.h"
#include "ParameterSteps.h"
#include "SnmpAgents.h"

#include "comm_settings/DmxChannels.h"
#include "comm_settings/ParGenFieldWidths.h"

#include "shared/ULanguage.h"

namespace {

constexpr int dmxChannels = 512;

// Fills the general and extended blocks side by side, since Compile_EtherNetIP writes both. The
// product decides between the SNMP and the PROFINET variant, which differ in port, station name
// and the elements the sizes come from.
void Read_ParGen_EtherNetIP(CompileState &state)
{
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    // The SNMP agent takes the place of the PROFINET side.
    const bool snmp = state.product().snmpAgent.has_value();
    const quint16 applicationPort = snmp ? 10000 : 5000;
    g.setU16(General::Application_Port, applicationPort);
    g.setU16(General::Port_A, 0);
    g.setU16(General::Port_B, 0);
    e.setU16(Extended::Application_Port, applicationPort);
    e.setU16(Extended::Port_A, 0);
    e.setU16(Extended::Port_B, 0);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, e, *file);
    g.setU16(General::Tunnel_Port, 0);
    if (snmp) {
        // With an agent the name goes only into the SNMP name field of the extended block;
        // otherwise both blocks get a station name.
        setStationName(e, Extended::SNMP_Station_Name, *file);
        const SnmpAgentGroup agent = Read_SNMP_Agent_Group(*file);
        Set_SNMP_Agent_Group(g, agent, generalSnmpAgentFields);
        Set_SNMP_Agent_Group(e, agent, extendedSnmpAgentFields);
    } else {
        setStationNames(g, e, *file);
    }
    // Stands after the branch so that the extended block receives the flags as the general block
    // finally holds them.
    copyU32(g, e, General::SNMP_Flags, Extended::SNMP_Flags);

    // Sizes named from the gateway's side: what it receives is the PROFINET output.
    quint32 output = 0;
    quint32 input = 0;
    if (snmp) {
        // An EtherNetIP_Num_Byte_In of 128 with an EtherNetIP_Num_Byte_Out of 64 ends as
        // PROFINET_Output_Size 128 and PROFINET_Input_Size 64.
        output = quint32(file->number("EtherNetIP_Num_Byte_In", 496));
        input = quint32(file->number("EtherNetIP_Num_Byte_Out", 496));
    } else {
        output = quint32(file->number("PROFINET_NB_IN", 496));
        input = quint32(file->number("PROFINET_NB_OUT", 496));
    }
    const AddressOctets second = readSecondAddress(*file, "EtherNetIP");
    setAddressGroup(g, second, General::Second_IP, General::Second_Subnet_Mask,
                    General::Second_Gateway);
    setAddressGroup(e, second, Extended::Second_IP, Extended::Second_Subnet_Mask,
                    Extended::Second_Gateway);
    g.setU32(General::PROFINET_Output_Size, output);
    g.setU32(General::PROFINET_Input_Size, input);
    // Copies from the general block, so both sizes must be in place there first.
    copySizes(g, e);
}

// Fills the general block alone, because Compile_PROFINET_SNMP writes no extended block.
void Read_ParGen_PROFINET_SNMP(CompileState &state)
{
    ByteRecord &g = state.General_Parameters;
    g.setU16(General::Application_Port, 5000);
    g.setU16(General::Port_A, 44818);
    g.setU16(General::Port_B, 44818);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, *file);
    g.setU16(General::Tunnel_Port, 0);
    setStationName(g, General::Station_Name, *file);
    // Comes before the agent settings are read, so it can't overwrite anything they store.
    g.setU32(General::SNMP_Mode, 0);
    setSnmpAgentBox(g, nullptr, *file);
    Set_SNMP_Agent_Group(g, Read_SNMP_Agent_Group(*file), generalSnmpAgentFields);
    // The SNMP agent serves fixed areas of 1024 bytes each way.
    g.setU32(General::PROFINET_Input_Size, 1024);
    g.setU32(General::PROFINET_Output_Size, 1024);
}

// Fills the extended block, the only parameter block the DMX driver writes. The table address
// depends on the product and not on the file, so it is set before the file is loaded.
void Read_ParGen_DMX(CompileState &state)
{
    ByteRecord &e = state.Extended_Parameters;
    e.setU16(Extended::Application_Port, 5000);
    e.setU16(Dmx::Reserved_0, 0);
    e.setU16(Dmx::Reserved_1, 0);
    e.setU16(Dmx::Reserved_2, 0);
    e.setU32(Dmx::Table_Address, mappedTableAddress(state.product(), MappedTable::DmxValues));

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setAddressGroup(e, readProfinetAddress(*file), Extended::PROFINET_IP,
                    Extended::PROFINET_Subnet_Mask, Extended::PROFINET_Gateway);
    e.setU16(Extended::Tunnel_Port, 0);
    setStationName(e, Extended::Station_Name, *file);
    const DmxChannels dmx =
        readDmxChannels([&file](const char *element) { return file->text(element); });
    const quint32 channels = quint32(dmx.count);
    // The direction in use gets the channel count and the opposite one a size of 1, not 0. With
    // 100 channels in, PROFINET_Output_Size and In_Channels become 100 and PROFINET_Input_Size
    // becomes 1; Out_Channels is not touched.
    switch (dmx.direction) {
    case DmxDirection::In:
        e.setU32(Extended::PROFINET_Output_Size, channels);
        e.setU16(Dmx::In_Channels, quint16(channels));
        e.setU32(Extended::PROFINET_Input_Size, 1);
        break;
    case DmxDirection::Out:
        e.setU32(Extended::PROFINET_Input_Size, channels);
        e.setU16(Dmx::Out_Channels, quint16(channels));
        e.setU32(Extended::PROFINET_Output_Size, 1);
        break;
    }
}

// One default value per channel, channel 1 first; channels without a row stay 0 and
// rows beyond the 512 channels are not read.
void Read_DMX_Default_Values(const Configuration &configuration, QByteArray &channels)
{
    const auto file = TableFile::load(configuration.File_DMX_Default_Values);
    if (!file)
        return;
    // The caller must pass an array of at least 512 bytes, as rows are stored by index without
    // growing it: row 0 is channel 1, row 511 channel 512. The cast keeps the low 8 bits, so
    // values from 0 to 255 are stored unchanged.
    for (const TableRow &row : file->firstRows(dmxChannels))
        channels[row.index()] = char(row.intOr("Default_Value", 0));
}

// Returns the position behind the table, which Compile_DMX uses as the new image length.
qsizetype Write_DMX_Table(const QByteArray &channels, qsizetype position, BankImage &image)
{
    return image.write(position, channels, QStringLiteral("The DMX table"));
}

void Read_ParGen_PROFIBUS_SNMP(CompileState &state)
{
    ByteRecord &g = state.General_Parameters;
    g.setU16(General::Application_Port, 10000);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, *file);
    g.setU16(General::Tunnel_Port, 0);
    setStationName(g, General::Short_Station_Name, *file);
    g.setU8(General::PROFIBUS_Id, quint8(file->number("PROFIBUS_SLAVE_ID_DEV", 10)));
    // Sizes cross over here too: the PROFIBUS input count becomes the PROFINET output size, and
    // the output count the input size. Both fall back to 244.
    g.setU32(General::PROFINET_Output_Size, quint32(file->number("PROFIBUS_SLAVE_NB_IN", 244)));
    g.setU32(General::PROFINET_Input_Size, quint32(file->number("PROFIBUS_SLAVE_NB_OUT", 244)));
}

// Works on the block passed in and expects Init_Ethernet_Block to have run, since clearing the
// block afterwards would wipe these values.
void Read_ParGen_Ethernet(const Configuration &configuration, ByteRecord &block)
{
    const auto file = ParameterFile::load(configuration.File_ParGen);
    if (!file)
        return;
    setAddressGroup(block, readProfinetAddress(*file), Ethernet::PROFINET_IP,
                    Ethernet::PROFINET_Subnet_Mask, Ethernet::PROFINET_Gateway);
    setStationName(block, Ethernet::Short_Station_Name, *file);
    // Crossed as in the other readers of this file: a PROFINET_NB_IN of 200 is stored as
    // PROFINET_Output_Size 200.
    block.setU32(Ethernet::PROFINET_Output_Size, quint32(file->number("PROFINET_NB_IN", 1438)));
    block.setU32(Ethernet::PROFINET_Input_Size, quint32(file->number("PROFINET_NB_OUT", 1438)));
    setAddressGroup(block, readSecondAddress(*file, "Ethernet"), Ethernet::Ethernet_IP,
                    Ethernet::Ethernet_Subnet_Mask, Ethernet::Ethernet_Gateway);
    block.setU16(Ethernet::TCP_Port, quint16(file->number("Ethernet_TCP_Port", 10001)));
    block.setU16(Ethernet::UDP_Port, quint16(file->number("Ethernet_UDP_Port", 10001)));
}

} // namespace

// Clears the block and then sets the values that hold when there is no parameter file. The address
// and TCP port are replaced when one is read; the baud rates and the application port stay as set
// here.
void Init_Ethernet_Block(ByteRecord &Ethernet_Block)
{
    ByteRecord &b = Ethernet_Block;
    b.clear();
    b.setU32(Ethernet::Bus_Baud_Rate, 250000);
    b.setU32(Ethernet::Serial_Baud_Rate, 9600);
    setInitialProfinetAddress(b, {192, 168, 2, 205});
    b.setU16(Ethernet::Application_Port, 5000);
    b.setU16(Ethernet::TCP_Port, 10001);
    b.setU16(Ethernet::Port_B, 10001);
    b.setU32(Ethernet::Serial_Baud_Rate_2, 9600);
}

// Spreads the output over three images: general block in 0, extended block in 1, SNMP map tables
// in 2.
void Compile_EtherNetIP(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.product());
    Read_ParGen_EtherNetIP(state);
    images.Bank_Image_1.setLength(0);
    // Emptied for both variants, so without an agent image 2 stays at length 0.
    images.Bank_Image_2.setLength(0);
    // The maps have to be in the state before Write_SNMP_Map_Tables runs below.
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
    Read_ParGen_PROFINET_SNMP(state);
    Read_SNMP_Trap_Map(state);
    bank0.setLength(0);
    bank0.setLength(Write_General_Block(state.General_Parameters, 0, bank0));
    // The tables follow the general block directly, so the length must already have been moved
    // behind that block by the line above.
    bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, bank0.length(), bank0));
}

void Compile_DMX(CompileState &state)
{
    BankImages &images = state.images;
    // Starts with a zero for each channel, which is what channels without a default value keep.
    QByteArray channels(dmxChannels, '\0');
    Read_ParGen_DMX(state);
    Read_DMX_Default_Values(state.configuration, channels);
    images.Bank_Image_0.setLength(0);
    images.Bank_Image_0.setLength(
        Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_0));
    const CompileDriverRow *row = compileDriverRow(state.product());
    // The table gets image 1 to itself only if the product has a driver row that asks for it.
    // Without a row, or with the flag off, it is appended to the extended block in image 0. The
    // table address in the block is set separately in Read_ParGen_DMX, so a change of placement
    // has to be matched there.
    if (row && row->dmxTableInOwnBank) {
        images.Bank_Image_1.setLength(0);
        images.Bank_Image_1.setLength(Write_DMX_Table(channels, 0, images.Bank_Image_1));
    } else {
        images.Bank_Image_0.setLength(
            Write_DMX_Table(channels, images.Bank_Image_0.length(), images.Bank_Image_0));
    }
}

// Writes just the general block, without map tables. The length is set to the fixed block size of
// 2048 and not taken from the return value.
void Compile_PROFIBUS_SNMP(CompileState &state)
{
    BankImage &bank0 = state.images.Bank_Image_0;
    Read_ParGen_PROFIBUS_SNMP(state);
    Write_General_Block(state.General_Parameters, 0, bank0);
    bank0.setLength(parameterBlockSize);
}

// Uses a block of its own layout in place of the state's records. Initial values, then file
// values, then the write: the order matters, because each step builds on the one before.
void Compile_Ethernet(CompileState &state)
{
    BankImage &bank0 = state.images.Bank_Image_0;
    ByteRecord Ethernet_Block("Ethernet_Block", parameterBlockSize);
    Init_Ethernet_Block(Ethernet_Block);
    Read_ParGen_Ethernet(state.configuration, Ethernet_Block);
    bank0.setLength(0);
    // Write_Ethernet_Block
    bank0.setLength(writeSummedBlock(Ethernet_Block, 0, bank0));
}
