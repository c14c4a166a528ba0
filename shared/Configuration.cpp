/*
 * Builds the paths of a configuration from one table that pairs each path member with a file name
 * and, where needed, a product family. The table is created once, on the first call, and shared by
 * reference afterwards. A path is filled in by joining folder and file name as text, without
 * looking at the disk, so a filled path doesn't prove that the file exists.
 */
#include "Configuration.h"

const QList<ConfigurationFile> &configurationFiles()
{
    using enum ProductFamily;
    using C = Configuration;
    // A row without a family applies to every product. ParGen.xml has to stay the first row, as
    // the header promises that order.
    static const QList<ConfigurationFile> files = {
        {&C::File_ParGen, "ParGen.xml", std::nullopt},
        {&C::File_SNMP_Trap, "SNMP_Trap.xml", std::nullopt},
        {&C::File_CAN_Rec_Frames, "CAN_Rec_Frames.xml", Can},
        {&C::File_CAN_Send_Frames, "CAN_Send_Frames.xml", Can},
        {&C::File_CAN_Rec_Info, "CAN_Rec_Info.xml", Can},
        {&C::File_CAN_Send_Info, "CAN_Send_Info.xml", Can},
        {&C::File_DNETM_Net, "DNETM_Net.xml", DeviceNetMaster},
        {&C::File_DNETM_DefOff, "DNETM_DefOff.xml", DeviceNetMaster},
        {&C::File_ModbusM_SetAccess, "ModbusM_SetAccess.xml", ModbusMaster},
        {&C::File_J1939_Rec_Frames, "J1939_Rec_Frames.xml", J1939},
        {&C::File_J1939_Send_Frames, "J1939_Send_Frames.xml", J1939},
        {&C::File_NMEA_Rec_Frames, "NMEA_Rec_Frames.xml", Nmea2000},
        {&C::File_NMEA_Send_Frames, "NMEA_Send_Frames.xml", Nmea2000},
        {&C::File_SDO_Server_CANopen, "SDO_Server_CANopen.xml", Canopen},
        {&C::File_SDO_Client_CANopen, "SDO_Client_CANopen.xml", Canopen},
        {&C::File_PDO_CANopen, "PDO_CANopen.xml", Canopen},
        {&C::File_ReStart_CANopen, "ReStart_CANopen.xml", Canopen},
        {&C::File_NodeGuard, "NodeGuard.xml", Canopen},
        {&C::File_M_Bus, "M_Bus.xml", MBus},
        {&C::File_ModbusTCPM_SetAccess, "ModbusTCPM_SetAccess.xml", ModbusTcpMaster},
        {&C::File_DMX_Default_Values, "DMX_Default_Values.xml", Dmx},
    };
    return files;
}

Configuration configurationAt(const ProductInfo *product, const QString &name, const QString &dir)
{
    Configuration configuration;
    configuration.Project_Name = name;
    configuration.Project_Dir = dir;
    // Without this return, an empty folder would give paths such as "/ParGen.xml" in the root
    // folder.
    if (dir.isEmpty())
        return configuration;
    for (const ConfigurationFile &file : configurationFiles()) {
        // The test for a null product comes before has(). With a null product and dir "/c",
        // File_ParGen becomes "/c/ParGen.xml" while File_M_Bus stays empty.
        if (!file.family || (product && product->has(*file.family)))
            configuration.*file.path = dir + QLatin1Char('/') + QLatin1String(file.fileName);
    }
    return configuration;
}
