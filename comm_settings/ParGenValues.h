#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The values of the communication-settings dialog, one member per control. "ParGen.xml"
// stores them per product type (ParGenFile.h); several elements of different product
// types share one control (the byte counts above all), and so share one member here.
//
// Edits hold their text exactly as typed: nothing is validated before OK. Lists hold the
// zero-based position of their item, -1 for no selection. The initial values are those of
// the form before anything was loaded.

// An IP address, subnet mask and gateway as four octet edits each, and the gateway box.
struct AddressGroup
{
    std::array<QString, 4> ip;
    std::array<QString, 4> mask;
    std::array<QString, 4> gateway;
    bool gatewayEnabled = false;

    bool operator==(const AddressGroup &) const = default;
};

// The SNMP version 3 rows of an SNMP agent.
struct SnmpV3Settings
{
    int version = 2; // "1", "2", "3"
    QString user;
    int securityLevel = 0; // "NoAuth NoPriv", "Auth NoPriv", "Auth Priv"
    QString authPass;
    int authMode = 0; // "MD5", "SHA"
    QString privPass;
    int privMode = 0;     // "DES", "AES"
    bool privHex = false; // the privacy pass phrase is written in hexadecimal

    bool operator==(const SnmpV3Settings &) const = default;
};

struct ParGenValues
{
    // Upper box: PROFINET station, or the SNMP agent of the SNMP product types.
    AddressGroup profinet{
        {"192", "168", "0", "5"}, {"255", "255", "255", "0"}, {"192", "168", "0", "1"}};
    QString port = QStringLiteral("34964");
    QString stationName = QStringLiteral("devicename1");
    bool sendBackCanMessages = false;
    bool replyTunnelPort = false;
    QString nbIn = QStringLiteral("1439");
    QString nbOut = QStringLiteral("1439");
    bool enableDiagnostic = false;
    QString diagnosticAddress = QStringLiteral("0");
    bool enableModbusPolls = false;
    QString modbusPollsAddress = QStringLiteral("0");
    bool enableCanopenCmd = false;
    QString canopenCmdIndex = QStringLiteral("0");
    bool autoCalcBytes = false;
    bool singleSlaveMode = false; // M-Bus working mode; false: Normal Mode
    QString snmpContact;
    QString snmpLocation;
    int snmpMapType = 0; // "Fixed Map", "Dynamic Map (Recommended)"
    int auxIntDim = 0;   // "2 Bytes", "4 Bytes", "8 Bytes"
    SnmpV3Settings snmp;
    int snmpMap = 0; // "Fixed", "Variable"

    // CAN
    int canBaud = 9;

    // DeviceNet master and slave
    QString dnetMasterId = QStringLiteral("0");
    int dnetMasterBaud = 2;
    QString dnetSlaveId = QStringLiteral("10");
    int dnetSlaveBaud = 2;
    QString dnetSlaveNbIn = QStringLiteral("455");
    QString dnetSlaveNbOut = QStringLiteral("455");

    // PROFIBUS slave
    QString profibusId = QStringLiteral("10");
    int profibusBaud = 0;
    QString profibusNbIn = QStringLiteral("244");
    QString profibusNbOut = QStringLiteral("244");
    bool profibusResetData = false;

    // Modbus RTU master
    int modbusMasterSerial = 0;
    int modbusMasterBaud = 7;
    int modbusMasterParity = 0;
    int modbusMasterStopBits = 0;
    QString modbusMasterTimeout = QStringLiteral("1000");
    QString modbusMasterCyclicDelay = QStringLiteral("100");
    bool modbusMasterEnablePoll = false;
    bool modbusMasterClearData = false;

    // Modbus RTU slave
    int modbusSlaveSerial = 0;
    int modbusSlaveBaud = 7;
    int modbusSlaveParity = 0;
    int modbusSlaveStopBits = 0;
    QString modbusSlaveId = QStringLiteral("10");
    bool modbusSlaveReadInputReg = false;
    bool modbusSlaveSwapBytes = false;

    // NMEA 2000
    int nmeaBaud = 5;
    QString nmeaTimeout = QStringLiteral("0");
    bool nmeaPeerToPeer = false;

    // J1939
    int j1939Baud = 5;
    QString j1939Timeout = QStringLiteral("0");
    bool j1939PeerToPeer = false;
    QString j1939DeviceId = QStringLiteral("0");
    bool j1939NotStdCancelData = false;
    QString j1939NotStdCancelDataValue = QStringLiteral("255");

    // CANopen
    QString canopenId = QStringLiteral("1");
    int canopenBaud = 5;
    bool canopenSetOperational = false;
    bool canopenNetworkStart = false;
    QString canopenDelay = QStringLiteral("0");
    QString canopenSdoTimeout = QStringLiteral("10000");
    bool canopenSyncEnable = false;
    QString canopenSyncTime = QStringLiteral("1000");
    bool canopenEnableRestart = false;
    bool canopenEnableResetData = false;
    bool canopenTriggeredSdo = false;
    QString canopenTsdoAddressIn = QStringLiteral("0");
    QString canopenTsdoAddressOut = QStringLiteral("0");
    QString canopenHeartbeatTime = QStringLiteral("1000");
    bool canopenResetDataProfinetFault = false;
    bool canopenIdBaudFromProfinet = false;
    QString canopenIdBaudAddress = QStringLiteral("0");

    // Serial line
    int serialLine = 0;
    int serialBaud = 7;
    int serialParity = 0;
    int serialDataBits = 0;

    // M-Bus
    int mbusBaud = 0;
    int mbusParity = 2;
    QString mbusCyclicDelay = QStringLiteral("100");
    QString mbusNotPresentCode = QStringLiteral("0");

    // Modbus TCP master
    QString modbusTcpMasterTimeout = QStringLiteral("1000");
    QString modbusTcpMasterCyclic = QStringLiteral("100");
    AddressGroup modbusTcpMaster{
        {"192", "168", "0", "5"}, {"255", "255", "255", "0"}, {"192", "168", "0", "1"}};

    // Modbus TCP slave
    QString modbusTcpSlavePort = QStringLiteral("502");
    AddressGroup modbusTcpSlave{
        {"192", "168", "0", "5"}, {"255", "255", "255", "0"}, {"192", "168", "0", "1"}};
    bool modbusTcpSlaveReadInputReg = false;
    bool modbusTcpSlaveSwapBytes = false;

    // EtherNet/IP
    AddressGroup etherNetIp{
        {"192", "168", "0", "10"}, {"255", "255", "255", "0"}, {"192", "168", "0", "1"}};
    QString etherNetIpPort = QStringLiteral("44818");
    QString etherNetIpByteIn = QStringLiteral("500");
    QString etherNetIpByteOut = QStringLiteral("496");

    // The SNMP agent in a box of its own
    AddressGroup snmpAgent{
        {"192", "168", "0", "11"}, {"255", "255", "255", "0"}, {"192", "168", "0", "1"}};
    QString snmpAgentStationName = QStringLiteral("snmpname1");
    QString snmpAgentContact;
    QString snmpAgentLocation;
    SnmpV3Settings snmpAgentV3;

    // DMX
    int dmxDirection = 1; // "IN", "OUT"
    QString dmxChannels = QStringLiteral("512");

    // Ethernet
    AddressGroup ethernet{
        {"192", "168", "0", "10"}, {"255", "255", "255", "0"}, {"192", "168", "0", "1"}};
    QString ethernetTcpPort = QStringLiteral("2000");
    QString ethernetUdpPort = QStringLiteral("2000");

    bool operator==(const ParGenValues &) const = default;
};

// Items of the dialog's fixed drop-down lists, by list name ("CAN_Baud", "CB_Baud_Mbus",
// ...); the empty list for a name that is not one of them. The positions are what
// "ParGen.xml" stores; the texts of the SNMP lists are what it stores for them.
const QStringList &parGenListItems(const QString &listName);
