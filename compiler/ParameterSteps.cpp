/*
 * Moves settings from a ParameterFile into the general block and carries them on into the extended
 * block. The copy functions read what the general block holds at that moment, so they have to run
 * after the steps that set those fields. Steps that take both blocks read or receive a value once
 * and store it in each, which keeps the two in agreement. The last functions turn single file
 * values into the numbers the blocks store.
 */
#include "ParameterSteps.h"

void copyU8(const ByteRecord &g, ByteRecord &e, const RecordField &from, const RecordField &to)
{
    e.setU8(to, g.u8(from));
}

void copyU16(const ByteRecord &g, ByteRecord &e, const RecordField &from, const RecordField &to)
{
    e.setU16(to, g.u16(from));
}

void copyU32(const ByteRecord &g, ByteRecord &e, const RecordField &from, const RecordField &to)
{
    e.setU32(to, g.u32(from));
}

void copyBytes(const ByteRecord &g, ByteRecord &e, const RecordField &from, const RecordField &to)
{
    e.setBytes(to, g.fieldBytes(from));
}

void setModes(ByteRecord &g, ModeBytes modes)
{
    g.setU16(General::Option_Flags, 0);
    g.setU8(General::Mode_0, modes.mode0);
    g.setU8(General::Mode_1, modes.mode1);
    g.setU8(General::Mode_2, modes.mode2);
    g.setU8(General::Mode_3, modes.mode3);
}

// The mode bytes go through the shorter overload, so Option_Flags is cleared here too; flags have
// to be set after this call.
void setModes(ByteRecord &g, ModeBytes modes, quint16 applicationPort)
{
    setModes(g, modes);
    g.setU16(General::Application_Port, applicationPort);
}

void copyModes(const ByteRecord &g, ByteRecord &e)
{
    copyU8(g, e, General::Mode_0, Extended::Mode_0);
    copyU8(g, e, General::Mode_1, Extended::Mode_1);
    copyU8(g, e, General::Mode_3, Extended::Mode_3);
    copyU16(g, e, General::Application_Port, Extended::Application_Port);
}

void setProfinetAddress(ByteRecord &g, const ParameterFile &file)
{
    setAddressGroup(g, readProfinetAddress(file), General::PROFINET_IP,
                    General::PROFINET_Subnet_Mask, General::PROFINET_Gateway);
}

void setProfinetAddress(ByteRecord &g, ByteRecord &e, const ParameterFile &file)
{
    // One reading serves both blocks, so they cannot end up with different addresses.
    const AddressOctets address = readProfinetAddress(file);
    setAddressGroup(g, address, General::PROFINET_IP, General::PROFINET_Subnet_Mask,
                    General::PROFINET_Gateway);
    setAddressGroup(e, address, Extended::PROFINET_IP, Extended::PROFINET_Subnet_Mask,
                    Extended::PROFINET_Gateway);
}

void setStationNames(ByteRecord &g, ByteRecord &e, const ParameterFile &file)
{
    setStationName(g, General::Station_Name, file);
    setStationName(e, Extended::Station_Name, file);
}

AddressOctets readSecondAddress(const ParameterFile &file, const char *prefix)
{
    return readAddressGroup(file, prefix, {192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 1});
}

void setSnmpAgentBox(ByteRecord &g, ByteRecord *e, const ParameterFile &file)
{
    const AddressOctets group = readSecondAddress(file, "SNMP");
    setAddressGroup(g, group, General::Second_IP, General::Second_Subnet_Mask,
                    General::Second_Gateway);
    // A null e means that no extended block takes part; the general block is filled either way.
    if (e)
        setAddressGroup(*e, group, Extended::Second_IP, Extended::Second_Subnet_Mask,
                        Extended::Second_Gateway);
    g.setText(General::SNMP_Station_Name,
              file.textOr("SNMP_Name_of_Station", QStringLiteral("snmpname1")),
              file.source("SNMP_Name_of_Station"));
}

void copySizes(const ByteRecord &g, ByteRecord &e)
{
    copyU32(g, e, General::PROFINET_Input_Size, Extended::PROFINET_Input_Size);
    copyU32(g, e, General::PROFINET_Output_Size, Extended::PROFINET_Output_Size);
}

void setSerialLine(ByteRecord &g, ByteRecord &e, quint32 bitRate, quint16 parity)
{
    g.setU32(General::Serial_Baud_Rate, bitRate);
    g.setU32(General::Serial_Baud_Rate_2, bitRate);
    for (const RecordField &field : Extended::Serial_Bit_Rates)
        e.setU32(field, bitRate);
    g.setU16(General::Serial_Parity, parity);
    g.setU16(General::Serial_Parity_2, parity);
    // The extended block holds parity in one byte where the general block has 16 bits, so only the
    // low byte is carried over.
    for (const RecordField &field : Extended::Serial_Parities)
        e.setU8(field, quint8(parity));
}

quint32 canBusBitRate(qint32 index)
{
    static const quint32 rates[] = {10000,  20000,  50000,  100000, 125000,
                                    250000, 500000, 800000, 1000000};
    // Both ends are tested before the array is read, since a negative index would reach in front
    // of it. Index 4 gives 125000 and index 8 gives 1000000, while -1 and 9 give 250000.
    if (index < 0 || index >= qint32(std::size(rates)))
        return 250000;
    return rates[index];
}

quint32 enabledAddressPlusOne(const ParameterFile &file, const char *enable, const char *address)
{
    // The missing number needs its own test, because number() would turn it into 0 and the result
    // would be 1, which means enabled at address 0. With the box set, address 0 gives 1 and
    // address 5 gives 6.
    if (!file.flag(enable) || !file.text(address))
        return 0;
    return quint32(file.number(address, 0)) + 1u;
}

quint16 readTunnelPort(const ParameterFile &file, quint16 fallback)
{
    // The value is cut to 16 bits before the comparison, so 75536 becomes 10000 and is replaced as
    // well. The fallback itself is not compared with the reserved ports.
    const quint16 port = quint16(file.number("PROFINET_PORT", fallback));
    switch (port) {
    case 34962:
    case 34963:
    case 34964:
    case 10000:
        return fallback;
    default:
        return port;
    }
}
