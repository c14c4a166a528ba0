/*
 * Builds the GSDML description of a PROFINET gateway from one base document kept as a table of
 * numbered lines. gsdmlProduct finds the row of the product's type. gsdmlLines turns the row's
 * layout into changes keyed by base line, and the row plus the caller's values into fill-ins; it
 * then walks the base lines, applies the changes and fills the {name} marks last. gsdmlDocument
 * encodes the result as bytes. The changes refer to base lines by number, so adding or deleting a
 * base line means renumbering the edits for the lines behind it.
 */
#include "GsdmlTemplates.h"

#include "MakerSettings.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Columns: type, file-name prefix, layout; product family, order number, station name
// in the access point, first subslot; application relations, module ident number,
// byte-order mark; texts.
// clang-format off
const GsdmlProduct gsdmlProducts[] = {
    {0, "GSDML-V2.31-Korvan-GW-PnCan", GsdmlTemplate::Can,
     "GW-PnCan", "GW-PnCan-A1", true, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", false,
     {"CAN", "Profinet CAN Adapter", "device CAN", "FAP for CAN", "Description of FAP for CAN",
      "CAN", "Description of CAN", "Module of a CAN", "Description of module of a CAN", "Digital input CAN", "Digital input bit CAN"}},
    {1, "GSDML-V2.31-Korvan-GW-PnDnetM", GsdmlTemplate::DnetM,
     "GW-PnDnetM", "GW-PnDnetM-A1", false, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"DEVICENET", "Profinet DEVICENET Master Adapter", "device DEVICENET", "FAP for DEVICENET", "Description of FAP for DEVICENET",
      "DEVICENET ", "Description of DEVICENET", "Module of a DEVICENET", "Description of module of a DEVICENET", "Digital input DEVICENET", "Digital input bit DEVICENET"}},
    {2, "GSDML-V2.31-Korvan-GW-PnDnetS", GsdmlTemplate::DnetS,
     "GW-PnDnetS", "GW-PnDnetS-A1", false, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"DEVICENET", "Profinet DEVICENET Slave Adapter", "device DEVICENET", "FAP for DEVICENET", "Description of FAP for DEVICENET",
      "DEVICENET ", "Description of DEVICENET", "Module of a DEVICENET", "Description of module of a DEVICENET", "Digital input DEVICENET", "Digital input bit DEVICENET"}},
    {3, "GSDML-V2.31-Korvan-GW-PnPbusS", GsdmlTemplate::PbusS,
     "GW-PnPbusS", "GW-PnPbusS-A1", false, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"PROFIBUSslave", "PROFIBUS Adapter", "device PROFIBUSSlave", "FAP for PROFIBUSSlave", "Description of FAP for PROFIBUSSlave",
      "PROFIBUSSlave ", "Description of PROFIBUSSlave", "Module of a PROFIBUSSlave", "Description of module of a PROFIBUSSlave", "Digital input PROFIBUSSlave", "Digital input bit PROFIBUSSlave"}},
    {4, "GSDML-V2.31-Korvan-GW-PnModM", GsdmlTemplate::ModbusMaster,
     "GW-PnModM", "GW-PnModM-A1", true, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"Serial", "Profinet MODBUS Master Adapter", "dispositivo MODBUS", "FAP for MODBUS", "Description of FAP for MODBUS",
      "PROFIBUS slave", "Description of MODBUS master", "Module of a MODBUS master", "Description of module of a MODBUS master", "Digital input MODBUS master", "Digital input bit MODBUS master"}},
    {5, "GSDML-V2.31-Korvan-GW-PnModS", GsdmlTemplate::ModbusSlave,
     "GW-PnModS", "GW-PnModS-A1", true, "0",
     "<ApplicationRelations>", "0x00000001", false,
     {"Serial", "Profinet MODBUS Slave Adapter", "dispositivo MODBUS", "FAP for MODBUS", "Description of FAP for MODBUS",
      "PROFIBUS slave", "Description of MODBUS Slave", "Module of a MODBUS Slave", "Description of module of a MODBUS Slave", "Digital input MODBUS Slave", "Digital input bit MODBUS Slave"}},
    {6, "GSDML-V2.31-Korvan-GW-PnSae", GsdmlTemplate::Sae,
     "GW-PnSae", "GW-PnSae", true, "0",
     "<ApplicationRelations>", "0x00000001", true,
     {"J1939Device", "Profinet J1939 Adapter", "device J1939", "FAP for J1939", "Description of FAP for J1939",
      "J1939 Slave ", "Description of J1939", "Module of a J1939", "Description of module of a J1939", "Digital input J1939", "Digital input bit J1939"}},
    {7, "GSDML-V2.31-Korvan-GW-PnNmea", GsdmlTemplate::Nmea,
     "GW-PnNmea", "GW-PnNmea", true, "0",
     "<ApplicationRelations>", "0x00000001", true,
     {"NMEA2000Device", "Profinet NMEA2000 Adapter", "device NMEA2000", "FAP for NMEA2000", "Description of FAP for NMEA2000",
      "NMEA2000 Slave ", "Description of NMEA2000", "Module of a NMEA2000", "Description of module of a NMEA2000", "Digital input NMEA2000", "Digital input bit NMEA2000"}},
    {8, "GSDML-V2.31-Korvan-GW-PnCopen", GsdmlTemplate::Copen,
     "GW-PnCopen", "GW-PnCopen", false, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"CANOPEN", "Profinet CANOPEN Adapter", "CANOPEN Device", "FAP for CANOPEN", "Description of FAP for CANOPEN",
      "CANOPEN Master ", "Description of CANOPEN", "Module of a CANOPEN", "Description of module of a CANOPEN module", "Digital input CANOPEN module", "Digital input bit CANOPEN module"}},
    {9, "GSDML-V2.31-Korvan-GW-PnSer", GsdmlTemplate::Serial,
     "GW-PnSer", "GW-PnSer", true, "0",
     "<ApplicationRelations>", "0x00000001", true,
     {"Serial", "Profinet SerialPort  Adapter", "device SerialPort ", "FAP for SerialPort ", "Description of FAP for SerialPort ",
      "SerialPort  Slave ", "Description of SerialPort ", "Module of a SerialPort ", "Description of module of a SerialPort ", "Digital input SerialPort ", "Digital input bit SerialPort "}},
    {10, "GSDML-V2.31-Korvan-GW-PnMbus", GsdmlTemplate::Mbus,
     "GW-PnMbus", "GW-PnMbus-B2", true, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"MBmaster", "Profinet MBUS master Adapter", "dispositivo MBUS", "FAP for MBUS", "Description of FAP for MBUS",
      "MBUS master ", "Description of MBUS master", "Module of a MBUS master", "Description of module of a MBUS master", "Digital input MBUS master", "Digital input bit MBUS master"}},
    {11, "GSDML-V2.31-Korvan-GW-PnMtcpM", GsdmlTemplate::ModbusTcpMaster,
     "GW-PnMtcpM", "GW-PnMtcpM", true, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"TCPmaster", "Modbus TCP Master Adapter", "Modbus TCP Device", "FAP for Modbus TCP", "Description of FAP for Modbus TCP",
      "Modbus TCP Master ", "Description of Modbus TCP", "Module of a Modbus TCP", "Description of module of a Modbus TCP Master", "Digital input Modbus TCP Master", "Digital input bit Modbus TCP Master"}},
    {12, "GSDML-V2.31-Korvan-GW-PnMtcpS", GsdmlTemplate::ModbusTcpSlave,
     "GW-PnMtcpS", "GW-PnMtcpS-A1", true, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"TCPSlave", "Modbus TCP Slave Adapter", "device ModBusTCPSlave", "FAP for ModBusTCPSlave", "Description of FAP for ModBusTCPSlave",
      "ModBusTCPSlave ", "Description of ModBusTCPSlave", "Module of a ModBusTCPSlave", "Description of module of a ModBusTCPSlave", "Digital input ModBusTCPSlave", "Digital input bit ModBusTCPSlave"}},
    {13, "GSDML-V2.31-Korvan-GW-PnEip", GsdmlTemplate::Eip,
     "GW-PnEip", "GW-PnEip-A1", false, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"EtherNet/IP", "Profinet EtherNet/IP Adapter", "device EtherNet/IP", "FAP for EtherNet/IP", "Description of FAP for EtherNet/IP",
      "EtherNet/IP", "Description of EtherNet/IP", "Module of a EtherNet/IP", "Description of module of a EtherNet/IP", "Digital input EtherNet/IP", "Digital input bit EtherNet/IP"}},
    {14, "GSDML-V2.31-Korvan-GW-PnSaeB", GsdmlTemplate::SaeB,
     "GW-PnSaeB", "GW-PnSaeB", false, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"J1939Device", "Profinet J1939 Adapter", "device J1939", "FAP for J1939", "Description of FAP for J1939",
      "J1939 Slave ", "Description of J1939", "Module of a J1939", "Description of module of a J1939", "Digital input J1939", "Digital input bit J1939"}},
    {20, "GSDML-V2.31-Korvan-GW-PnSnmp", GsdmlTemplate::Snmp,
     "GW-PnSnmp", "GW-PnSnmp-A1", true, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"SNMPAgent", "SNMP Agent Adapter", "device SNMPAgent", "FAP for SNMPAgent", "Description of FAP for SNMPAgent",
      "SNMPAgent ", "Description of SNMPAgent", "Module of a SNMPAgent", "Description of module of a SNMPAgent", "Digital input SNMPAgent", "Digital input bit SNMPAgent"}},
    {22, "GSDML-V2.31-Korvan-GW-DmxPn", GsdmlTemplate::Dmx,
     "GW-DmxPn", "GW-DmxPn-A1", false, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"DMXSlave", "DMX Adapter", "device DMXSlave", "FAP for DMXSlave", "Description of FAP for DMXSlave",
      "DMXSlave ", "Description of DMXSlave", "Module of a DMXSlave", "Description of module of a DMXSlave", "Digital input DMXSlave", "Digital input bit DMXSlave"}},
    {24, "GSDML-V2.31-Korvan-GW-PnCopenB", GsdmlTemplate::CopenB,
     "GW-PnCopenB", "GW-PnCopenB", true, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"CANOPEN", "Profinet CANOPEN Adapter", "CANOPEN Device", "FAP for CANOPEN", "Description of FAP for CANOPEN",
      "CANOPEN Master ", "Description of CANOPEN", "Module of a CANOPEN", "Description of module of a CANOPEN module", "Digital input CANOPEN module", "Digital input bit CANOPEN module"}},
    {25, "GSDML-V2.31-Korvan-GWPnModMB", GsdmlTemplate::ModbusMaster,
     "GW-PnModMB", "GW-PnModMB", true, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"Serial", "Profinet MODBUS Master Adapter", "dispositivo MODBUS", "FAP for MODBUS", "Description of FAP for MODBUS",
      "PROFIBUS slave", "Description of MODBUS master", "Module of a MODBUS master", "Description of module of a MODBUS master", "Digital input MODBUS master", "Digital input bit MODBUS master"}, 10},
    {26, "GSDML-V2.31-Korvan-GWPnModSB", GsdmlTemplate::ModbusSlave,
     "GW-PnModSB", "GW-PnModSB", true, "0",
     "<ApplicationRelations>", "0x00000001", false,
     {"Serial", "Profinet MODBUS Slave Adapter", "dispositivo MODBUS", "FAP for MODBUS", "Description of FAP for MODBUS",
      "PROFIBUS slave", "Description of MODBUS Slave", "Module of a MODBUS Slave", "Description of module of a MODBUS Slave", "Digital input MODBUS Slave", "Digital input bit MODBUS Slave"}, 10},
    {27, "GSDML-V2.31-Korvan-GW-PnCanB", GsdmlTemplate::Can,
     "GW-PnCanB", "GW-PnCanB", true, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", false,
     {"CAN", "Profinet CAN Adapter", "device CAN", "FAP for CAN", "Description of FAP for CAN",
      "CAN", "Description of CAN", "Module of a CAN", "Description of module of a CAN", "Digital input CAN", "Digital input bit CAN"}},
    {28, "GSDML-V2.31-Korvan-GW-PnNmeaB", GsdmlTemplate::NmeaB,
     "GW-PnNmeaB", "GW-PnNmeaB", true, "0",
     "<ApplicationRelations>", "0x00000001", false,
     {"NMEA2000Device", "Profinet NMEA 2000 Adapter", "device NMEA 2000", "FAP for NMEA 2000", "Description of FAP for NMEA 2000",
      "NMEA 2000 Slave ", "Description of NMEA 2000", "Module of a NMEA 2000", "Description of module of a NMEA 2000", "Digital input NMEA 2000", "Digital input bit NMEA 2000"}},
    {29, "GSDML-V2.31-Korvan-GWDmxPnB", GsdmlTemplate::Dmx,
     "GW-DmxPnB", "GW-DmxPnB", false, "1",
     R"(<ApplicationRelations NumberOfAR="2">)", "0x00000002", true,
     {"DMXSlave", "DMX Adapter", "device DMXSlave", "FAP for DMXSlave", "Description of FAP for DMXSlave",
      "DMXSlave ", "Description of DMXSlave", "Module of a DMXSlave", "Description of module of a DMXSlave", "Digital input DMXSlave", "Digital input bit DMXSlave"}, 10},
    {31, "GSDML-V2.31-Korvan-GW-EthPn", GsdmlTemplate::Eth,
     "GW-EthPn", "GW-EthPn", true, "0",
     "<ApplicationRelations>", "0x00000001", true,
     {"ETHERNETDevice", "Profinet ETHERNET Adapter", "device ETHERNET", "FAP for ETHERNET", "Description of FAP for ETHERNET",
      "ETHERNET Device ", "Description of ETHERNET", "Module of a ETHERNET", "Description of module of a ETHERNET", "Digital input ETHERNET", "Digital input bit ETHERNET"}},
};
// clang-format on

struct TemplateLine
{
    // The runs apply from left to right, so "T3 S2 T2" is three tabs, two spaces and two more
    // tabs. An empty string means no indent.
    const char *indent; // runs of tabs (T) and spaces (S), e.g. "T3 S2"
    const char *text;   // {name} marks a value filled in per document
};

// The document of the NMEA 2000 gateway; every other layout is this one with a few
// lines changed. The uneven indents are part of the published files and stay as they
// are.
// clang-format off
const TemplateLine baseLines[] = {
    /*   1 */ {"", R"(<?xml version="1.0" encoding="UTF-8"?>)"},
    /*   2 */ {"", R"(<!-- A fieldbus integration example. -->)"},
    /*   3 */ {"", R"(<ISO15745Profile xmlns="{gsdmlNamespace}" xmlns:xsi="{xsiNamespace}" xsi:schemaLocation="{gsdmlNamespace} ..\xsd\GSDML-DeviceProfile-v2.31.xsd">)"},
    /*   4 */ {"T1", R"(<ProfileHeader>)"},
    /*   5 */ {"T2", R"(<ProfileIdentification>PROFINET Device Profile</ProfileIdentification>)"},
    /*   6 */ {"T2", R"(<ProfileRevision>1.00</ProfileRevision>)"},
    /*   7 */ {"T2", R"(<ProfileName>Device Profile for PROFINET Devices</ProfileName>)"},
    /*   8 */ {"T2", R"(<ProfileSource>PROFIBUS Nutzerorganisation e. V. (PNO)</ProfileSource>)"},
    /*   9 */ {"T2", R"(<ProfileClassID>Device</ProfileClassID>)"},
    /*  10 */ {"T2", R"(<ISO15745Reference>)"},
    /*  11 */ {"T3", R"(<ISO15745Part>4</ISO15745Part>)"},
    /*  12 */ {"T3", R"(<ISO15745Edition>1</ISO15745Edition>)"},
    /*  13 */ {"T3", R"(<ProfileTechnology>GSDML</ProfileTechnology>)"},
    /*  14 */ {"T2", R"(</ISO15745Reference>)"},
    /*  15 */ {"T1", R"(</ProfileHeader>)"},
    /*  16 */ {"T1", R"(<ProfileBody>)"},
    /*  17 */ {"T2", R"(<DeviceIdentity VendorID="{vendorId}" DeviceID="{deviceId}">)"},
    /*  18 */ {"T3", R"(<InfoText TextId="IDT_INFO_Device"/>)"},
    /*  19 */ {"T3", R"(<VendorName Value="Korvan"/>)"},
    /*  20 */ {"T2", R"(</DeviceIdentity>)"},
    /*  21 */ {"T2", R"(<DeviceFunction>)"},
    /*  22 */ {"T3", R"(<Family MainFamily="Gateway" ProductFamily="{productFamily}"/>)"},
    /*  23 */ {"T2", R"(</DeviceFunction>)"},
    /*  24 */ {"T2", R"(<ApplicationProcess>)"},
    /*  25 */ {"T3", R"(<DeviceAccessPointList>)"},
    /*  26 */ {"T3 S2", R"(<DeviceAccessPointItem PNIO_Version="V2.3" RequiredSchemaVersion="V2.25" ID="IDD_1" PhysicalSlots="0..4" ModuleIdentNumber="0x00000001" MinDeviceInterval="64" ImplementationType="{accessPointName}" DNS_CompatibleName="{accessPointName}" FixedInSlots="0" ObjectUUID_LocalIndex="1" MultipleWriteSupported="true" MaxSupportedRecordSize="8192" ParameterizationSpeedupSupported="true" PowerOnToCommReady="350" DeviceAccessSupported="true" SharedDeviceSupported="true" CheckDeviceID_Allowed="false" NameOfStationNotTransferable="true">)"},
    /*  27 */ {"T5", R"(<ModuleInfo>)"},
    /*  28 */ {"T6", R"(<Name TextId="IDT_NAME_DAP1"/>)"},
    /*  29 */ {"T6", R"(<InfoText TextId="IDT_INFO_DAP1"/>)"},
    /*  30 */ {"T6", R"(<VendorName Value="Korvan"/>)"},
    /*  31 */ {"T6", R"(<OrderNumber Value="{orderNumber}"/>)"},
    /*  32 */ {"T5", R"(</ModuleInfo>)"},
    /*  33 */ {"T5", R"(<SubslotList>)"},
    /*  34 */ {"T6", R"(<SubslotItem SubslotNumber="{subslotNumber}" TextId="IDT_SUBSLOT_1"/>)"},
    /*  35 */ {"T6", R"(<SubslotItem SubslotNumber="32768" TextId="IDT_SUBSLOT_Interface"/>)"},
    /*  36 */ {"T6", R"(<SubslotItem SubslotNumber="32769" TextId="IDT_SUBSLOT_Port1"/>)"},
    /*  37 */ {"T6", R"(<SubslotItem SubslotNumber="32770" TextId="IDT_SUBSLOT_Port2"/>)"},
    /*  38 */ {"T5", R"(</SubslotList>)"},
    /*  39 */ {"T5", R"(<IOConfigData MaxInputLength="1440" MaxOutputLength="1440" MaxDataLength="2880"/>)"},
    /*  40 */ {"T5", R"(<UseableModules>)"},
    /*  41 */ {"T6", R"(<ModuleItemRef ModuleItemTarget="IDM_1" FixedInSlots="1"/>)"},
    /*  42 */ {"T5", R"(</UseableModules>)"},
    /*  43 */ {"T5", R"(<VirtualSubmoduleList>)"},
    /*  44 */ {"T6", R"(<VirtualSubmoduleItem ID="IDS_V1" SubmoduleIdentNumber="0x00000000" >)"},
    /*  45 */ {"T5 S4", R"(<IOData IOPS_Length="1" IOCS_Length="1"/>)"},
    /*  46 */ {"T7", R"(<ModuleInfo>)"},
    /*  47 */ {"T8", R"(<Name TextId="IDT_NAME_VS1"/>)"},
    /*  48 */ {"T8", R"(<InfoText TextId="IDT_INFO_VS1"/>)"},
    /*  49 */ {"T7", R"(</ModuleInfo>)"},
    /*  50 */ {"T6", R"(</VirtualSubmoduleItem>)"},
    /*  51 */ {"T5", R"(</VirtualSubmoduleList>)"},
    /*  52 */ {"T5", R"(<SystemDefinedSubmoduleList>)"},
    /*  53 */ {"T6", R"(<InterfaceSubmoduleItem ID="IDS_I" SubmoduleIdentNumber="0x00000001" SubslotNumber="32768" TextId="IDT_NAME_IS" SupportedRT_Classes="RT_CLASS_1" SupportedProtocols="SNMP;LLDP" SupportedMibs="MIB2">)"},
    /*  54 */ {"T7", R"({applicationRelations})"},
    /*  55 */ {"T8", R"(<TimingProperties SendClock="32" ReductionRatio="1 2 4 8 16 32 64 128 256 512"/>)"},
    /*  56 */ {"T7", R"(</ApplicationRelations>)"},
    /*  57 */ {"T6", R"(</InterfaceSubmoduleItem>)"},
    /*  58 */ {"T6", R"(<PortSubmoduleItem ID="IDS_P1" SubmoduleIdentNumber="0x00000002" SubslotNumber="32769" TextId="IDT_NAME_PS1" MaxPortRxDelay="350" MaxPortTxDelay="160"/>)"},
    /*  59 */ {"T6", R"(<PortSubmoduleItem ID="IDS_P2" SubmoduleIdentNumber="0x00000002" SubslotNumber="32770" TextId="IDT_NAME_PS2" MaxPortRxDelay="350" MaxPortTxDelay="160"/>)"},
    /*  60 */ {"T5", R"(</SystemDefinedSubmoduleList>)"},
    /*  61 */ {"T5", R"(<!-- This element tells the engineering tool that the DAP supports fieldbus integration (slot clusters). -->)"},
    /*  62 */ {"T5", R"(<!-- FieldbusIntegrationSlots MaxSupported="127" Range="100..9999"/-->)"},
    /*  63 */ {"T4", R"(</DeviceAccessPointItem>)"},
    /*  64 */ {"T3", R"(</DeviceAccessPointList>)"},
    /*  65 */ {"T3", R"(<ModuleList>)"},
    /*  66 */ {"T4", R"(<!-- The "normal" module carrying the FAP. -->)"},
    /*  67 */ {"T4", R"(<ModuleItem ID="IDM_1" ModuleIdentNumber="{moduleIdentNumber}">)"},
    /*  68 */ {"T5", R"(<ModuleInfo>)"},
    /*  69 */ {"T6", R"(<Name TextId="IDT_NAME_M1"/>)"},
    /*  70 */ {"T6", R"(<InfoText TextId="IDT_INFO_M1"/>)"},
    /*  71 */ {"T6", R"(<OrderNumber Value="12345-0040-M"/>)"},
    /*  72 */ {"T5", R"(</ModuleInfo>)"},
    /*  73 */ {"T5", R"(<VirtualSubmoduleList>)"},
    /*  74 */ {"T3 S2 T2", R"(<VirtualSubmoduleItem ID="IDM_1" SubmoduleIdentNumber="0x00000001" >)"},
    /*  75 */ {"T3 S2 T2 S2", R"(<IOData IOPS_Length="1" IOCS_Length="1" >)"},
    /*  76 */ {"S3 T3 S2 T2 S5", R"(<Input> <DataItem DataType="OctetString" Length="{inputLength}" TextId="IDT_Input_1"/> </Input>)"},
    /*  77 */ {"T3 S2 T2 S5", R"(<Output><DataItem DataType="OctetString" Length="{outputLength}" TextId="IDT_Output_1"/></Output>)"},
    /*  78 */ {"T3 S2 T2 S2", R"(</IOData>)"},
    /*  79 */ {"T3 S2 T1 S3 T1 S2", R"(<RecordDataList>)"},
    /*  80 */ {"S44", R"(<ParameterRecordDataItem Index="128" Length="2" >)"},
    /*  81 */ {"T6", R"(<Name TextId="IDT_NAME_M1_IDT_REF_channel"/>)"},
    /*  82 */ {"S48", R"(<Const ByteOffset="0" Data="0x00,0x00"/>)"},
    /*  83 */ {"S48", R"(<Ref TextId="IDT_REF_reaction_to_cpu_stop" Visible="true" DataType="BitArea" ByteOffset="0" BitOffset="0" BitLength="2" DefaultValue="2" AllowedValues="0..2" ValueItemTarget="IDV_reaction_to_cpu_stop" ID="IDT_REF_reaction_to_cpu_stop" />)"},
    /*  84 */ {"S47", R"(<MenuList>)"},
    /*  85 */ {"S22 T3 S10", R"(<MenuItem ID="IDT_NAME_M1_IDT_REF_channel">)"},
    /*  86 */ {"T7", R"(<Name TextId="IDT_NAME_M1_IDT_REF_channel"/>)"},
    /*  87 */ {"T7", R"(<MenuRef MenuTarget="IDT_NAME_M1_Base_Parameters"/>)"},
    /*  88 */ {"T6 S2", R"(</MenuItem>)"},
    /*  89 */ {"T6 S2", R"(<MenuItem ID="IDT_NAME_M1_Base_Parameters">)"},
    /*  90 */ {"T7", R"(<Name TextId="IDT_NAME_M1_Base_Parameters"/>)"},
    /*  91 */ {"T7", R"(<ParameterRef ParameterTarget="IDT_REF_reaction_to_cpu_stop"/>)"},
    /*  92 */ {"T6 S2", R"(</MenuItem>)"},
    /*  93 */ {"T5 S7", R"(</MenuList>)"},
    /*  94 */ {"S43", R"(</ParameterRecordDataItem>)"},
    /*  95 */ {"S38", R"(</RecordDataList>)"},
    /*  96 */ {"T3 S2 T1 S4", R"(<ModuleInfo>)"},
    /*  97 */ {"T3 S2 T1 S2 T1 S2", R"(<Name TextId="IDT_NAME_M1"/>)"},
    /*  98 */ {"T3 S2 T2 S4", R"(<InfoText TextId="IDT_INFO_M1"/>)"},
    /*  99 */ {"T1 S3 T2 S2 T1 S2", R"(</ModuleInfo>)"},
    /* 100 */ {"T2 S5 T2", R"(</VirtualSubmoduleItem>)"},
    /* 101 */ {"T5", R"(</VirtualSubmoduleList>)"},
    /* 102 */ {"T4", R"(</ModuleItem>)"},
    /* 103 */ {"T3", R"(</ModuleList>)"},
    /* 104 */ {"S9", R"(<ValueList>)"},
    /* 105 */ {"T4 S1", R"(<ValueItem ID="IDV_reaction_to_cpu_stop">)"},
    /* 106 */ {"T5", R"(<Assignments>)"},
    /* 107 */ {"T6", R"(<Assign TextId="IDT_ASSIGN_do_set_substitude_values" Content="0"/>)"},
    /* 108 */ {"T6", R"(<Assign TextId="IDT_ASSIGN_do_values_will_hold" Content="1"/>)"},
    /* 109 */ {"T6", R"(<Assign TextId="IDT_ASSIGN_do_continue_counting" Content="2"/>)"},
    /* 110 */ {"T5", R"(</Assignments>)"},
    /* 111 */ {"T3 S8", R"(</ValueItem>)"},
    /* 112 */ {"S9", R"(</ValueList>)"},
    /* 113 */ {"T3", R"(<CategoryList>)"},
    /* 114 */ {"T4", R"(<CategoryItem ID="IDC_DI" TextId="IDT_CATEGORY_DI">)"},
    /* 115 */ {"T5", R"(<InfoText TextId="IDT_INFO_DI"/>)"},
    /* 116 */ {"T4", R"(</CategoryItem>)"},
    /* 117 */ {"T4", R"(<CategoryItem ID="IDC_DO" TextId="IDT_CATEGORY_DO">)"},
    /* 118 */ {"T5", R"(<InfoText TextId="IDT_INFO_DO"/>)"},
    /* 119 */ {"T4", R"(</CategoryItem>)"},
    /* 120 */ {"T3", R"(</CategoryList>)"},
    /* 121 */ {"T3", R"(<ExternalTextList>)"},
    /* 122 */ {"T4", R"(<PrimaryLanguage>)"},
    /* 123 */ {"T5", R"(<Text TextId="IDT_INFO_Device" Value="Korvan Gateways"/>)"},
    /* 124 */ {"T5", R"(<Text TextId="IDT_NAME_DAP1" Value="{nameDap1}"/>)"},
    /* 125 */ {"T5", R"(<Text TextId="IDT_INFO_DAP1" Value="{infoDap1}"/>)"},
    /* 126 */ {"T5", R"(<Text TextId="IDT_SUBSLOT_1" Value="Subslot 1"/>)"},
    /* 127 */ {"T5", R"(<Text TextId="IDT_SUBSLOT_Interface" Value="Interface"/>)"},
    /* 128 */ {"T5", R"(<Text TextId="IDT_SUBSLOT_Port1" Value="Port 1"/>)"},
    /* 129 */ {"T5", R"(<Text TextId="IDT_SUBSLOT_Port2" Value="Port 2"/>)"},
    /* 130 */ {"T5", R"(<Text TextId="IDT_RECORD_NAME_Head" Value="Parameters of head module"/>)"},
    /* 131 */ {"T5", R"(<Text TextId="IDT_REF_Power" Value="Percent power"/>)"},
    /* 132 */ {"T5", R"(<Text TextId="IDT_NAME_VS1" Value="Submodule V1"/>)"},
    /* 133 */ {"T5", R"(<Text TextId="IDT_INFO_VS1" Value="Description of submodule V1"/>)"},
    /* 134 */ {"T5", R"(<Text TextId="IDT_NAME_IS" Value="I"/>)"},
    /* 135 */ {"T5", R"(<Text TextId="IDT_NAME_PS1" Value="P1"/>)"},
    /* 136 */ {"T5", R"(<Text TextId="IDT_NAME_PS2" Value="P2"/>)"},
    /* 137 */ {"T5", R"(<Text TextId="IDT_NAME_M1" Value="Module"/>)"},
    /* 138 */ {"T5", R"(<Text TextId="IDT_INFO_M1" Value="{infoM1}"/>)"},
    /* 139 */ {"T5", R"(<Text TextId="IDT_NAME_FAP" Value="{nameFap}"/>)"},
    /* 140 */ {"T5", R"(<Text TextId="IDT_INFO_FAP" Value="{infoFap}"/>)"},
    /* 141 */ {"T5", R"(<Text TextId="IDT_RECORD_NAME_SlotCluster" Value="Parameters of the FAP"/>)"},
    /* 142 */ {"T5", R"(<Text TextId="IDT_REF_SlotClusterBegin" Value="Beginning of slot cluster"/>)"},
    /* 143 */ {"T5", R"(<Text TextId="IDT_NAME_M_PB1" Value="{nameMPb1}"/>)"},
    /* 144 */ {"T5", R"(<Text TextId="IDT_INFO_M_PB1" Value="{infoMPb1}"/>)"},
    /* 145 */ {"T5", R"(<Text TextId="IDT_NAME_S_PB1" Value="{nameSPb1}"/>)"},
    /* 146 */ {"T5", R"(<Text TextId="IDT_INFO_S_PB1" Value="{infoSPb1}"/>)"},
    /* 147 */ {"T5", R"(<Text TextId="IDT_PB_Input" Value="{pbInput}"/>)"},
    /* 148 */ {"T5", R"(<Text TextId="IDT_PB_InputBit0" Value="{pbInputBit0}"/>)"},
    /* 149 */ {"T5", R"(<Text TextId="IDT_NAME_S1" Value="Submodule 1"/>)"},
    /* 150 */ {"T5", R"(<Text TextId="IDT_INFO_S1" Value="Description of submodule 1"/>)"},
    /* 151 */ {"T5", R"(<Text TextId="IDT_Input_1" Value="Input byte"/>)"},
    /* 152 */ {"T5", R"(<Text TextId="IDT_Output_1" Value="Output word"/>)"},
    /* 153 */ {"T5", R"(<Text TextId="IDT_CATEGORY_DI" Value="Digital Input"/>)"},
    /* 154 */ {"T5", R"(<Text TextId="IDT_INFO_DI" Value="Description of digital input"/>)"},
    /* 155 */ {"T5", R"(<Text TextId="IDT_CATEGORY_DO" Value="Digital output"/>)"},
    /* 156 */ {"T5", R"(<Text TextId="IDT_INFO_DO" Value="Description of digital output"/>)"},
    /* 157 */ {"T5", R"(<Text TextId="IDT_NAME_M1_IDT_REF_channel" Value="Canale x"/>)"},
    /* 158 */ {"S10", R"(<Text TextId="IDT_REF_reaction_to_cpu_stop" Value="Reaction to CPU STOP"/>)"},
    /* 159 */ {"S10", R"(<Text TextId="IDT_NAME_M1_Base_Parameters" Value="Base Parameters"/>)"},
    /* 160 */ {"S10", R"(<Text Value="Output substitute value" TextId="IDT_ASSIGN_do_set_substitude_values"/>)"},
    /* 161 */ {"T5", R"(<Text Value="Keep last value" TextId="IDT_ASSIGN_do_values_will_hold"/>)"},
    /* 162 */ {"T5", R"(<Text Value="Continue operation" TextId="IDT_ASSIGN_do_continue_counting"/>)"},
    /* 163 */ {"T4", R"(</PrimaryLanguage>)"},
    /* 164 */ {"T3", R"(</ExternalTextList>)"},
    /* 165 */ {"T2", R"(</ApplicationProcess>)"},
    /* 166 */ {"T1", R"(</ProfileBody>)"},
    /* 167 */ {"", R"(</ISO15745Profile>)"},
};
// clang-format on

constexpr int baseLineCount = int(std::size(baseLines));

const char gsdmlNamespace[] = "http://www.profibus.com/GSDML/2003/11/DeviceProfile";
// Binds the xsi prefix that the schemaLocation attribute of the same line uses; without it that
// attribute would have an undeclared prefix.
const char xsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// Indents of the Modbus layouts where they differ from the base document.
// clang-format off
const std::pair<int, const char *> modbusIndents[] = {
    {79, "T3 S2 T1 S3 T1"},    {80, "S19"},               {81, "T7 S8"},             {82, "S22"},
    {83, "S22"},               {84, "S22"},               {85, "S22 T3"},            {86, "T11 S14"},
    {87, "T11 S14"},           {88, "T10 S7"},            {89, "T10 S7"},            {90, "T11 S14"},
    {91, "T11 S14"},           {92, "T10 S7"},            {93, "T5 S12"},            {94, "S19"},
    {95, "S15"},               {96, "T3 S2 T1 S5"},       {97, "T3 S2 T1 S2 T1 S3"}, {98, "T3 S2 T2 S5"},
    {99, "T1 S3 T2 S2 T1 S3"}, {100, "T2 S5 T2 S8"},      {104, "T3"},               {111, "T4"},
    {112, "S7"},
};
// clang-format on

// The data items of the Modbus TCP master's modules hold at most this many bytes;
// the rest goes to a second module.
constexpr qint32 moduleDataLimit = 1024;

// A line of the document while it is being put together. Indent and text are kept apart so that a
// layout can change one and leave the other as in the base document.
struct Line
{
    // Real tabs and spaces, already expanded from the short notation; it is written as it stands
    // and not searched for marks.
    QString indent;
    // May still hold {name} marks; they are filled when the line is appended to the output, so
    // edits can insert lines with marks too.
    QString text;
};

// Turns the short notation into real blanks: "T5 S4" becomes five tabs followed by four spaces. A
// run is one letter and a count, and runs are separated by one or more spaces.
QString expandIndent(const char *notation)
{
    QString indent;
    // Skipping empty parts makes "" give an empty list and thus an empty indent, and it guarantees
    // that run.at(0) below has a character to read.
    const QStringList runs = QString::fromLatin1(notation).split(u' ', Qt::SkipEmptyParts);
    for (const QString &run : runs) {
        // Any letter other than T counts as a space, so a mistyped letter is not reported.
        const QChar c = run.at(0) == u'T' ? QChar(u'\t') : QChar(u' ');
        // The count is all that follows the letter, so "S44" gives 44 spaces. Text that is no
        // number converts to 0 and adds nothing.
        indent += QString(run.mid(1).toInt(), c);
    }
    return indent;
}

// Takes the number shown beside the entry in baseLines, which starts at 1, hence the subtraction
// below. The number must lie between 1 and baseLineCount; there is no range check.
Line baseLine(int number)
{
    const TemplateLine &line = baseLines[number - 1];
    // Gives a fresh copy, which the caller can change without touching the table that all
    // documents share.
    return {expandIndent(line.indent), QString::fromUtf8(line.text)};
}

// For lines that the base document does not have. The indent uses the same notation as the table,
// and the text may hold marks that slotValues fills.
Line makeLine(const char *indent, const char *text)
{
    return {expandIndent(indent), QString::fromUtf8(text)};
}

// Changes to the base document, by line number of the base document.
struct LineEdits
{
    // Replaces the text of a base line and keeps its indent, unless indent has an entry for the
    // same number.
    QHash<int, QString> text;
    // Replaces the indent alone, already expanded. The marks in the line are still filled as
    // usual.
    QHash<int, QString> indent;
    // Base lines to leave out. Lines listed in after for the same number are still written, which
    // is how a line is replaced by several.
    QSet<int> removed;
    // Lines to write behind a base line, in list order. As the keys are base numbers, not
    // positions in the output, insertions do not shift the other edits.
    QHash<int, QList<Line>> after;
};

// Changes shared by the Modbus master and slave layouts. They depend on no value: the lengths stay
// as marks and are filled later with the rest.
void addModbusEdits(LineEdits &edits)
{
    // One tab deeper than the "T3" part of the base indent and without its two spaces. This number
    // is not in modbusIndents, so the loop at the end does not override it.
    edits.indent[26] = expandIndent("T4");
    // The module is offered for slot 1 (AllowedInSlots) instead of being fixed there, as it is in
    // the base document.
    edits.text[41] =
        QStringLiteral(R"(<ModuleItemRef ModuleItemTarget="IDM_1" AllowedInSlots="1"/>)");
    // The reduction ratios end at 32 here; the base document goes on to 512.
    edits.text[55] =
        QStringLiteral(R"(<TimingProperties SendClock="32" ReductionRatio="1 2 4 8 16 32"/>)");
    // Differs from the base line only in having no blank before the closing bracket.
    edits.text[74] =
        QStringLiteral(R"(<VirtualSubmoduleItem ID="IDM_1" SubmoduleIdentNumber="0x00000001">)");
    // The text identifier is "IDT_Input" here, not "IDT_Input_1". It must match the entry added to
    // the text list below, or the reference would point to no text. The {inputLength} mark has to
    // be kept, since a replaced text is still filled.
    edits.text[76] = QStringLiteral(
        R"(<Input> <DataItem DataType="OctetString" Length="{inputLength}" TextId="IDT_Input"/> </Input>)");
    // Same pairing as for the input: "IDT_Output" is defined by the last of the lines added below.
    edits.text[77] = QStringLiteral(
        R"(<Output><DataItem DataType="OctetString" Length="{outputLength}" TextId="IDT_Output"/></Output>)");
    // A Line with neither indent nor text comes out as an empty line between the Ref element and
    // the MenuList.
    edits.after[83].append(Line{});
    // These two define "IDT_Input_1" and "IDT_Output_1", which no line of this layout refers to
    // after the edits above.
    edits.removed << 151 << 152;
    // Written in the place of the two removed lines, since gsdmlLines writes what follows a number
    // even when the numbered line itself is dropped. The order is part of the layout: the
    // submodule 2 texts stand between input and output.
    edits.after[152] = {
        makeLine("T5", R"(<Text TextId="IDT_Input" Value="Input byte"/>)"),
        makeLine("T5", R"(<Text TextId="IDT_NAME_S2" Value="Submodule 2"/>)"),
        makeLine("T5", R"(<Text TextId="IDT_INFO_S2" Value="Description of submodule 2"/>)"),
        makeLine("T5", R"(<Text TextId="IDT_Output" Value="Output byte"/>)"),
    };
    // Only the indents change here; the texts set above for lines such as 76 or 83 remain, because
    // text and indent are looked up separately.
    for (const auto &[number, indent] : modbusIndents)
        edits.indent[number] = expandIndent(indent);
}

// The Modbus TCP master carries at most 1024 bytes each way in module IDM_1; a
// longer length adds module IDM_2 with the rest. A length of 0 or less leaves its
// data item out.
void addModbusTcpMasterEdits(LineEdits &edits, const GsdmlValues &values)
{
    // Signed values as the caller gives them, so zero and negative lengths have to be handled
    // below.
    const qint32 in = values.GSDML_Input_Length;
    const qint32 out = values.GSDML_Output_Length;
    // Affects the first module only. The second module is copied from the untouched base table
    // further down and makes its own decision about this line.
    if (in <= 0)
        edits.removed << 76;
    if (out <= 0)
        edits.removed << 77;
    // One module is enough while both directions fit. Lengths of 1024 and 1024 stop here; 1025 in
    // either direction goes on and gives a second module holding the 1 remaining byte.
    if (in <= moduleDataLimit && out <= moduleDataLimit)
        return;

    // Lists the second module as usable and fixes it in slot 2, next to the first one in slot 1.
    // The ModuleItem it refers to is added below under the same identifier.
    edits.after[41].append(
        makeLine("T6", R"(<ModuleItemRef ModuleItemTarget="IDM_2" FixedInSlots="2"/>)"));
    // The second module is a copy of the first with its identifiers, texts and length marks
    // renamed, so a change to the module in the base table reaches both.
    QList<Line> second;
    for (int number = 67; number <= 102; ++number) {
        // Only a direction that overflows gets a data item here. With 1500 bytes in and 200 out,
        // the first module carries 1024 in and 200 out, and the second 476 in and no output item.
        if (number == 76 && in <= moduleDataLimit)
            continue;
        // The same test for the output direction; at least one of the two items is kept, because
        // the early return above has ruled out that both fit.
        if (number == 77 && out <= moduleDataLimit)
            continue;
        // Taken from the base table and not from edits, so a data item removed from the first
        // module for a length of 0 has no effect on this copy.
        Line line = baseLine(number);
        // Renames the module and also its virtual submodule, whose ID in the base document is
        // "IDM_1" as well.
        line.text.replace(QStringLiteral("IDM_1"), QStringLiteral("IDM_2"));
        // Works on the prefix, so "IDT_NAME_M1_IDT_REF_channel" and "IDT_NAME_M1_Base_Parameters"
        // become M2 names along with the plain module name. Each of the three needs a text of its
        // own, added below.
        line.text.replace(QStringLiteral("IDT_NAME_M1"), QStringLiteral("IDT_NAME_M2"));
        line.text.replace(QStringLiteral("IDT_INFO_M1"), QStringLiteral("IDT_INFO_M2"));
        // Points the copy at the remainder, which slotValues fills under this second name. Without
        // the renaming both modules would state the first module's length.
        line.text.replace(QStringLiteral("{inputLength}"), QStringLiteral("{inputLength2}"));
        line.text.replace(QStringLiteral("{outputLength}"), QStringLiteral("{outputLength2}"));
        if (number == 74)
            line.text.replace(QStringLiteral(R"(SubmoduleIdentNumber="0x00000001")"),
                              QStringLiteral(R"(SubmoduleIdentNumber="0x00000002")"));
        second.append(line);
    }
    edits.after[102] = second;
    // Name and description of the second module, placed right behind those of the first (137 and
    // 138).
    edits.after[138] = {
        makeLine("T5", R"(<Text TextId="IDT_NAME_M2" Value="Module2"/>)"),
        makeLine("T5", R"(<Text TextId="IDT_INFO_M2" Value="Modbus TCP Device 2"/>)"),
    };
    // Text for the renamed record and menu name. The lines copied above refer to it, so it is
    // added only when there is a second module.
    edits.after[157].append(
        makeLine("T5", R"(<Text TextId="IDT_NAME_M2_IDT_REF_channel" Value="Canale x 2"/>)"));
    edits.after[159].append(makeLine(
        "S10", R"(<Text TextId="IDT_NAME_M2_Base_Parameters" Value="Base Parameters 2"/>)"));
}

// Gives the changes that turn the base document into the given layout; an empty result means the
// base document as it stands, apart from the filled marks. The switch has no default, so a
// compiler that warns of unhandled enumerators points here when a layout is added.
LineEdits layoutEdits(GsdmlTemplate layout, const GsdmlValues &values)
{
    LineEdits edits;
    switch (layout) {
    // States at most 250 bytes each way instead of 1440 and leaves out MaxDataLength, the limit
    // for both directions together.
    case GsdmlTemplate::PbusS:
        edits.text[39] =
            QStringLiteral(R"(<IOConfigData MaxInputLength="250" MaxOutputLength="250"/>)");
        break;
    // Master and slave share their edits; what differs between them, such as texts, subslot and
    // application relations, comes from the product rows.
    case GsdmlTemplate::ModbusMaster:
    case GsdmlTemplate::ModbusSlave:
        addModbusEdits(edits);
        break;
    // The one layout whose lines depend on the lengths, which is why values is passed to this
    // function at all.
    case GsdmlTemplate::ModbusTcpMaster:
        addModbusTcpMasterEdits(edits, values);
        break;
    case GsdmlTemplate::DnetM:
    case GsdmlTemplate::Eip:
        edits.indent[113] = expandIndent("T2");
        break;
    case GsdmlTemplate::Eth:
        for (int number = 158; number <= 160; ++number)
            edits.indent[number] = expandIndent("S20");
        break;
    // These layouts use the base lines unchanged. They are still separate enumerators, and
    // slotValues singles out Mbus among them.
    case GsdmlTemplate::Can:
    case GsdmlTemplate::DnetS:
    case GsdmlTemplate::Sae:
    case GsdmlTemplate::Nmea:
    case GsdmlTemplate::Copen:
    case GsdmlTemplate::Serial:
    case GsdmlTemplate::Mbus:
    case GsdmlTemplate::ModbusTcpSlave:
    case GsdmlTemplate::SaeB:
    case GsdmlTemplate::Snmp:
    case GsdmlTemplate::Dmx:
    case GsdmlTemplate::CopenB:
    case GsdmlTemplate::NmeaB:
        break;
    }
    return edits;
}

// Gives the text for each {name} mark, keyed by the name without braces. A mark added to a base
// line or to an edit needs an entry here, or filled stops at its assertion. Entries that a
// document has no mark for do no harm.
QHash<QString, QString> slotValues(const GsdmlProduct &product, const GsdmlValues &values)
{
    // Copies, because two of the layouts below adjust the lengths before they are turned into
    // text.
    qint32 inputLength = values.GSDML_Input_Length;
    qint32 outputLength = values.GSDML_Output_Length;
    QHash<QString, QString> fills;
    switch (product.layout) {
    // Lengths of 10 for input and 20 for output therefore end up as 20 in the Input element and 10
    // in the Output element.
    case GsdmlTemplate::Mbus:
        // The M-Bus size reader names the two values from the meters' side: the
        // meter data, counted in PROFINET_NB_OUT, is what the IO controller receives.
        std::swap(inputLength, outputLength);
        break;
    case GsdmlTemplate::ModbusTcpMaster:
        // The part beyond the first module: 1500 gives 476. Computed in 64 bits because
        // subtracting from a qint32 near its lowest value would overflow. For a length up to 1024
        // the result is 0 or negative, but then addModbusTcpMasterEdits leaves out the line that
        // would show it.
        fills.insert(QStringLiteral("inputLength2"),
                     QString::number(qint64(inputLength) - moduleDataLimit));
        fills.insert(QStringLiteral("outputLength2"),
                     QString::number(qint64(outputLength) - moduleDataLimit));
        // The first module's share, so 1500 becomes 1024 and 200 stays 200. This has to come after
        // the remainders, which need the full lengths.
        inputLength = std::min(inputLength, moduleDataLimit);
        outputLength = std::min(outputLength, moduleDataLimit);
        break;
    // For these layouts the lengths go into the document as given, with no limit applied here.
    case GsdmlTemplate::Can:
    case GsdmlTemplate::DnetM:
    case GsdmlTemplate::DnetS:
    case GsdmlTemplate::PbusS:
    case GsdmlTemplate::ModbusMaster:
    case GsdmlTemplate::ModbusSlave:
    case GsdmlTemplate::Sae:
    case GsdmlTemplate::Nmea:
    case GsdmlTemplate::Copen:
    case GsdmlTemplate::Serial:
    case GsdmlTemplate::ModbusTcpSlave:
    case GsdmlTemplate::Eip:
    case GsdmlTemplate::SaeB:
    case GsdmlTemplate::Snmp:
    case GsdmlTemplate::Dmx:
    case GsdmlTemplate::CopenB:
    case GsdmlTemplate::NmeaB:
    case GsdmlTemplate::Eth:
        break;
    }

    const auto text = [](const char *s) { return QString::fromUtf8(s); };
    // Inserted after the switch, so that the swapped or limited lengths are the ones written.
    fills.insert(QStringLiteral("inputLength"), QString::number(inputLength));
    fills.insert(QStringLiteral("outputLength"), QString::number(outputLength));
    fills.insert(QStringLiteral("station"), xmlAttributeEscaped(values.GSDML_Station_Name));
    // The vendor number comes from the maker settings and not from the product table, so one
    // setting covers all products.
    fills.insert(QStringLiteral("vendorId"), profinetIdText(makerSettings().profinetVendorId));
    // Derived from the table row, so it can differ between products that share a layout.
    fills.insert(QStringLiteral("deviceId"), profinetIdText(profinetDeviceId(product)));
    fills.insert(QStringLiteral("gsdmlNamespace"), text(gsdmlNamespace));
    fills.insert(QStringLiteral("xsiNamespace"), text(xsiNamespace));
    fills.insert(QStringLiteral("productFamily"), text(product.productFamily));
    fills.insert(QStringLiteral("orderNumber"), text(product.orderNumber));
    // Goes into two attributes of the access point, ImplementationType and DNS_CompatibleName. The
    // station name is the caller's text and may hold characters that XML reserves, hence the
    // escaping; rows without a station there get the fixed word "SERIAL".
    fills.insert(QStringLiteral("accessPointName"),
                 product.stationInAccessPoint ? xmlAttributeEscaped(values.GSDML_Station_Name)
                                              : QStringLiteral("SERIAL"));
    fills.insert(QStringLiteral("subslotNumber"), text(product.subslotNumber));
    fills.insert(QStringLiteral("applicationRelations"), text(product.applicationRelations));
    fills.insert(QStringLiteral("moduleIdentNumber"), text(product.moduleIdentNumber));
    // The texts of the row go into attribute values without escaping, so an entry in the table
    // must not hold a raw "&", "<" or double quote. Blanks at the end of some entries are carried
    // into the document.
    const GsdmlTexts &t = product.texts;
    fills.insert(QStringLiteral("nameDap1"), text(t.nameDap1));
    fills.insert(QStringLiteral("infoDap1"), text(t.infoDap1));
    fills.insert(QStringLiteral("infoM1"), text(t.infoM1));
    fills.insert(QStringLiteral("nameFap"), text(t.nameFap));
    fills.insert(QStringLiteral("infoFap"), text(t.infoFap));
    fills.insert(QStringLiteral("nameMPb1"), text(t.nameMPb1));
    fills.insert(QStringLiteral("infoMPb1"), text(t.infoMPb1));
    fills.insert(QStringLiteral("nameSPb1"), text(t.nameSPb1));
    fills.insert(QStringLiteral("infoSPb1"), text(t.infoSPb1));
    fills.insert(QStringLiteral("pbInput"), text(t.pbInput));
    fills.insert(QStringLiteral("pbInputBit0"), text(t.pbInputBit0));
    return fills;
}

// Fills the {name} marks in one pass, so that a value holding braces stays as it is.
QString filled(const QString &text, const QHash<QString, QString> &fills)
{
    QString result;
    // Start of the part of text not yet copied. It only moves forward, which is what ends the
    // loop.
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'{', from);
        // The closing brace is looked for behind the opening one, so a "}" standing earlier in the
        // text is ordinary text.
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'}', open);
        // No complete mark is left. The rest is copied as it is, including an opening brace that
        // is never closed, and a text without marks comes back unchanged.
        if (close < 0) {
            result += QStringView(text).mid(from);
            return result;
        }
        result += QStringView(text).mid(from, open - from);
        // The name is what stands between the braces, taken exactly; a blank inside them would be
        // part of the key.
        const QString name = text.mid(open + 1, close - open - 1);
        // Catches a misspelled mark in debug builds. Where assertions are off, value() gives an
        // empty text and the mark vanishes from the document.
        Q_ASSERT(fills.contains(name));
        result += fills.value(name);
        // Continues behind the mark in the template, not in the inserted value: with x standing
        // for "{y}", the text "a{x}b" gives "a{y}b" and y is not looked up.
        from = close + 1;
    }
}

} // namespace

// Looks the product up by its type number, not by its position, since the numbers have gaps: 14 is
// followed by 20. The pointer refers to the constant table, so it stays valid for the whole run
// and must not be deleted.
const GsdmlProduct *gsdmlProduct(const ProductInfo &product)
{
    for (const GsdmlProduct &row : gsdmlProducts) {
        if (row.type == product.type)
            return &row;
    }
    // A type without a row has no GSDML document here, so callers have to test for null before
    // they use the row.
    return nullptr;
}

// The types that have a row, in table order: 0 to 14, 20, 22, 24 to 29 and 31. Built from the
// table itself, so a new row shows up without a change here.
QList<int> gsdmlProductTypes()
{
    QList<int> types;
    for (const GsdmlProduct &product : gsdmlProducts)
        types.append(product.type);
    return types;
}

QString gsdmlFileNamePrefix(const ProductInfo &product)
{
    if (const GsdmlProduct *row = gsdmlProduct(product))
        return QString::fromLatin1(row->fileNamePrefix);
    // A type without a row still gets a prefix, so a file name can be composed for it. Note that
    // this one says V2.25, while the rows of the table say V2.31.
    return QStringLiteral("GSDML-V2.25-Korvan-");
}

// Puts the document together line by line, without line ends. Each number is handled in a fixed
// order: the base line with its changes, then the lines added behind it.
QStringList gsdmlLines(const GsdmlProduct &product, const GsdmlValues &values)
{
    // Worked out once before the loop. The edits and the fill-ins must come from the same values,
    // because the edits decide which length marks appear and the fill-ins supply their numbers.
    const LineEdits edits = layoutEdits(product.layout, values);
    const QHash<QString, QString> fills = slotValues(product, values);

    QStringList lines;
    // Base lines and added lines both pass through here, so marks are filled the same way in
    // either. Filling comes last, after a changed text has replaced the base text.
    const auto append = [&](const Line &line) {
        lines.append(line.indent + filled(line.text, fills));
    };
    // Counts from 1, as baseLine and the edits do.
    for (int number = 1; number <= baseLineCount; ++number) {
        if (!edits.removed.contains(number)) {
            Line line = baseLine(number);
            // Looked up separately from the indent, so a line can have either change, both or
            // none.
            if (edits.text.contains(number))
                line.text = edits.text.value(number);
            if (edits.indent.contains(number))
                line.indent = edits.indent.value(number);
            append(line);
        }
        // Outside the test for removed lines on purpose: in the Modbus layouts 152 is dropped, yet
        // the four lines listed behind it have to appear. A number without an entry gives an empty
        // list.
        for (const Line &line : edits.after.value(number))
            append(line);
    }
    return lines;
}

// The bytes of the file, ready to be written in binary mode: the line ends are already CR LF, and
// a text-mode write on Windows would expand them again.
QByteArray gsdmlDocument(const GsdmlProduct &product, const GsdmlValues &values)
{
    QByteArray bytes;
    // The UTF-8 byte-order mark, for the rows that ask for it. It must come before the XML
    // declaration, which has to be the first text of the document. The encoding is UTF-8 with or
    // without it.
    if (product.byteOrderMark)
        bytes += "\xEF\xBB\xBF";
    for (const QString &line : gsdmlLines(product, values)) {
        bytes += line.toUtf8();
        // Follows the last line as well, so the document ends with a line end.
        bytes += "\r\n";
    }
    return bytes;
}

// Makes a text fit for an attribute value in double quotes. It must be applied once only: a second
// pass would turn "&amp;" into "&amp;amp;".
QString xmlAttributeEscaped(const QString &text)
{
    QString escaped;
    // Enough when nothing needs escaping; the string grows by itself where entities make it
    // longer.
    escaped.reserve(text.size());
    // Reads the original and appends to a separate string, so the "&" of an entity just written is
    // not escaped again: "a<b&c" gives "a&lt;b&amp;c".
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QStringLiteral("&amp;");
            break;
        case u'<':
            escaped += QStringLiteral("&lt;");
            break;
        case u'>':
            escaped += QStringLiteral("&gt;");
            break;
        // The attributes in the base lines are enclosed in double quotes, so a raw one would end
        // the value early. A single quote can stay as it is.
        case u'"':
            escaped += QStringLiteral("&quot;");
            break;
        // A parser turns a raw tab or line end inside an attribute into a blank.
        case u'\t':
            // Written as a character reference, which a parser gives back as a real tab.
            escaped += QStringLiteral("&#9;");
            break;
        case u'\n':
            escaped += QStringLiteral("&#10;");
            break;
        case u'\r':
            escaped += QStringLiteral("&#13;");
            break;
        // Other characters pass unchanged, including both halves of a surrogate pair, which come
        // through one after the other and stay together.
        default:
            escaped += c;
        }
    }
    return escaped;
}
