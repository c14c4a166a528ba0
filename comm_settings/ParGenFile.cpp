#include "ParGenFile.h"

#include "shared/AtomicFile.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QFile>

namespace {

const QStringList &items(const char *listName)
{
    return parGenListItems(QLatin1String(listName));
}

// The three octet rows and the gateway box of an address group; missing and without-file
// defaults differ only in the last IP octet of some groups.
void addressGroup(ParGenVisitor &v, const QString &prefix, AddressGroup &g,
                  const std::array<const char *, 4> &ip, const char *lastIpWithoutFile)
{
    static const char *const mask[] = {"255", "255", "255", "0"};
    static const char *const gateway[] = {"192", "168", "0", "1"};
    QByteArray names[12];
    for (int i = 0; i < 4; ++i) {
        names[i] = (prefix + QStringLiteral("_IP%1").arg(i + 1)).toLatin1();
        names[4 + i] = (prefix + QStringLiteral("_SM%1").arg(i + 1)).toLatin1();
        names[8 + i] = (prefix + QStringLiteral("_GAT%1").arg(i + 1)).toLatin1();
    }
    for (int i = 0; i < 4; ++i) {
        const QString missing = QLatin1String(ip[i]);
        const QString withoutFile =
            i == 3 && lastIpWithoutFile ? QLatin1String(lastIpWithoutFile) : missing;
        v.text(names[i].constData(), g.ip[i], missing, withoutFile);
    }
    for (int i = 0; i < 4; ++i)
        v.text(names[4 + i].constData(), g.mask[i], QLatin1String(mask[i]), QLatin1String(mask[i]));
    for (int i = 0; i < 4; ++i)
        v.text(names[8 + i].constData(), g.gateway[i], QLatin1String(gateway[i]),
               QLatin1String(gateway[i]));
    const QByteArray enGat = (prefix + QStringLiteral("_EN_GAT")).toLatin1();
    v.flag(enGat.constData(), g.gatewayEnabled, false, false);
}

void text(ParGenVisitor &v, const char *name, QString &value, const char *missing)
{
    v.text(name, value, QLatin1String(missing), QLatin1String(missing));
}

void flag(ParGenVisitor &v, const char *name, bool &value)
{
    v.flag(name, value, false, false);
}

void index(ParGenVisitor &v, const char *name, int &value, const char *listName, int missing)
{
    v.index(name, value, items(listName), missing, missing);
}

void contactAndLocation(ParGenVisitor &v, ParGenValues &p)
{
    text(v, "SNMP_Contact", p.snmpContact, "");
    text(v, "SNMP_Location", p.snmpLocation, "");
}

void upperBoxGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    addressGroup(v, QStringLiteral("PROFINET"), p.profinet, {"192", "168", "0", "5"}, nullptr);
    if (isTunnellingPortType(t))
        text(v, "PROFINET_PORT", p.port, "2000");
    else
        v.textFixedOnRead("PROFINET_PORT", p.port, QStringLiteral("34964"));
    text(v, "PROFINET_NAME_STA", p.stationName, "devicename1");
}

void snmpGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    if (t == 21)
        contactAndLocation(v, p);
    v.versionFlags(p.snmp.version);
    text(v, "SNMP_VER3_USER", p.snmp.user, "");
    v.itemText("SNMP_VER3_SECURITY_LEVEL", p.snmp.securityLevel, items("CB_PROFI_SNMP_Secure_Lev"),
               SNMP_Security_Level_Code);
    text(v, "SNMP_VER3_AUTHORITY", p.snmp.authPass, "");
    v.itemText("SNMP_VER3_AUTHORITY_MODE", p.snmp.authMode, items("CB_PROFI_SNMP_Auth_Mode"),
               SNMP_Auth_Protocol_Code);
    text(v, "SNMP_VER3_PRIVACY", p.snmp.privPass, "");
    v.itemText("SNMP_VER3_PRIVACY_MODE", p.snmp.privMode, items("CB_PROFI_SNMP_Priv_Mode"),
               SNMP_Priv_Protocol_Code);
    flag(v, "SNMP_VER3_PRIVACY_HEX", p.snmp.privHex);
    if (t == 21)
        v.itemText("SNMP_MAP", p.snmpMap, items("CB_PROFI_SNMP_Map"), SNMP_Map_Type_Code);
}

void byteCounts(ParGenVisitor &v, ParGenValues &p, const char *inName, const char *outName,
                const char *missing)
{
    text(v, inName, p.nbIn, missing);
    text(v, outName, p.nbOut, missing);
}

void diagnostic(ParGenVisitor &v, ParGenValues &p)
{
    flag(v, "PROFINET_ENABLE_DIAGNOSTIC", p.enableDiagnostic);
    text(v, "PROFINET_DIAGNOSTIC_ADDRESS", p.diagnosticAddress, "0");
}

void modbusPolls(ParGenVisitor &v, ParGenValues &p)
{
    flag(v, "PROFINET_ENABLE_MODBUS_POLLS", p.enableModbusPolls);
    text(v, "PROFINET_MODBUS_POLLS_ADDRESS", p.modbusPollsAddress, "0");
}

void canGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    flag(v, "PROFINET_SEND_BACK_CAN_MESS", p.sendBackCanMessages);
    flag(v, "PROFINET_SEND_REPLAY_TUNNEL_PORT", p.replyTunnelPort);
    if (t == 15 || t == 34) {
        index(v, "SNMP_AUX_INT_DIM", p.auxIntDim, "CB_Aux_Int_Dim", 0);
        contactAndLocation(v, p);
    } else {
        byteCounts(v, p, "PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
        diagnostic(v, p);
        if (t == 0)
            modbusPolls(v, p);
    }
    index(v, "CAN_BAUDRATE", p.canBaud, "CAN_Baud", 9);
}

void deviceNetMasterGroup(ParGenVisitor &v, ParGenValues &p)
{
    byteCounts(v, p, "PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    diagnostic(v, p);
    text(v, "DNETM_ID_DEV", p.dnetMasterId, "0");
    index(v, "DNETM_BAUDRATE", p.dnetMasterBaud, "CB_Baud_DNET_Master", 2);
}

void deviceNetSlaveGroup(ParGenVisitor &v, ParGenValues &p)
{
    text(v, "DNETS_ID_DEV", p.dnetSlaveId, "10");
    index(v, "DNETS_BAUDRATE", p.dnetSlaveBaud, "CB_Baud_DNET_Slave", 2);
    text(v, "DNETS_NB_IN", p.dnetSlaveNbIn, "455");
    text(v, "DNETS_NB_OUT", p.dnetSlaveNbOut, "455");
}

void profibusSlaveGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    text(v, "PROFIBUS_SLAVE_ID_DEV", p.profibusId, "10");
    v.indexFixedOnRead("PROFIBUS_SLAVE_BAUDRATE", p.profibusBaud, 0);
    text(v, "PROFIBUS_SLAVE_NB_IN", p.profibusNbIn, "244");
    text(v, "PROFIBUS_SLAVE_NB_OUT", p.profibusNbOut, "244");
    if (t == 3)
        flag(v, "PROFIBUS_SLAVE_RESET_DATA", p.profibusResetData);
}

void modbusMasterGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    const bool profinetSide = t == 4 || t == 25 || t == 2004;
    if (profinetSide) {
        byteCounts(v, p, "MODBUS_MASTER_NB_IN", "MODBUS_MASTER_NB_OUT", "512");
        diagnostic(v, p);
        modbusPolls(v, p);
    } else {
        contactAndLocation(v, p);
        if (t == 18)
            v.index("SNMP_MapType", p.snmpMapType, items("CB_SNMP_PROFINET_Map_Type"), 0, 1);
        else
            v.fixedIndex("SNMP_MapType", p.snmpMapType, 1);
    }
    index(v, "MODBUS_MASTER_SERIAL", p.modbusMasterSerial, "CB_Serial_Modbus_Master", 0);
    index(v, "MODBUS_MASTER_BAUDRATE", p.modbusMasterBaud, "CB_Baud_Modbus_Master", 7);
    index(v, "MODBUS_MASTER_PARITY", p.modbusMasterParity, "CB_Par_Modbus_Master", 0);
    if (profinetSide)
        index(v, "MODBUS_MASTER_STOPBITS", p.modbusMasterStopBits, "CB_Stop_Modbus_Master", 0);
    text(v, "MODBUS_MASTER_TIMEOUT", p.modbusMasterTimeout, "1000");
    text(v, "MODBUS_MASTER_CYCLICDELAY", p.modbusMasterCyclicDelay, "100");
    if (profinetSide) {
        flag(v, "MODBUS_MASTER_ENABLE_POLL", p.modbusMasterEnablePoll);
        flag(v, "MODBUS_MASTER_CLEAR_DATA", p.modbusMasterClearData);
    }
}

void modbusSlaveGroup(ParGenVisitor &v, ParGenValues &p)
{
    byteCounts(v, p, "MODBUS_SLAVE_NB_IN", "MODBUS_SLAVE_NB_OUT", "512");
    index(v, "MODBUS_SLAVE_SERIAL", p.modbusSlaveSerial, "CB_Serial_Modbus_Slave", 0);
    index(v, "MODBUS_SLAVE_BAUDRATE", p.modbusSlaveBaud, "CB_Baud_Modbus_Slave", 7);
    index(v, "MODBUS_SLAVE_PARITY", p.modbusSlaveParity, "CB_Par_Modbus_Slave", 0);
    index(v, "MODBUS_SLAVE_STOPBITS", p.modbusSlaveStopBits, "CB_Stop_Modbus_Slave", 0);
    text(v, "MODBUS_SLAVE_IDDEVICE", p.modbusSlaveId, "10");
    v.flag("MODBUS_SLAVE_READ_INPUT_REG", p.modbusSlaveReadInputReg, false, true);
}

void modbusSlaveSnmpGroup(ParGenVisitor &v, ParGenValues &p)
{
    index(v, "MODBUS_SLAVE_SERIAL", p.modbusSlaveSerial, "CB_Serial_Modbus_Slave", 0);
    index(v, "MODBUS_SLAVE_BAUDRATE", p.modbusSlaveBaud, "CB_Baud_Modbus_Slave", 7);
    index(v, "MODBUS_SLAVE_PARITY", p.modbusSlaveParity, "CB_Par_Modbus_Slave", 0);
    text(v, "MODBUS_SLAVE_IDDEVICE", p.modbusSlaveId, "10");
    flag(v, "MODBUS_SLAVE_SWAPBYTES", p.modbusSlaveSwapBytes);
    contactAndLocation(v, p);
    index(v, "SNMP_MapType", p.snmpMapType, "CB_SNMP_PROFINET_Map_Type", 0);
}

void j1939Group(ParGenVisitor &v, ParGenValues &p, int t)
{
    if (t == 32)
        contactAndLocation(v, p);
    index(v, "J1939_BAUDRATE", p.j1939Baud, "CB_Baud_J1939", 5);
    text(v, "J1939_TIMEOUT", p.j1939Timeout, "0");
    flag(v, "J1939_PEER_TO_PEER", p.j1939PeerToPeer);
    text(v, "J1939_ID", p.j1939DeviceId, "0");
    flag(v, "J1939_EN_NOT_STANDARD_CANCEL_DATA", p.j1939NotStdCancelData);
    text(v, "J1939_NOT_STANDARD_CANCEL_DATA_VALUE", p.j1939NotStdCancelDataValue, "255");
}

void nmea2000Group(ParGenVisitor &v, ParGenValues &p)
{
    index(v, "NMEA2000_BAUDRATE", p.nmeaBaud, "CB_Baud_NMEA2000", 5);
    text(v, "NMEA2000_TIMEOUT", p.nmeaTimeout, "0");
    flag(v, "NMEA2000_PEER_TO_PEER", p.nmeaPeerToPeer);
}

void canopenGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    if (t == 33)
        contactAndLocation(v, p);
    byteCounts(v, p, "PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    if (t == 8) {
        diagnostic(v, p);
        flag(v, "PROFINET_ENABLE_CANOPEN_CMD", p.enableCanopenCmd);
        text(v, "PROFINET_CANOPEN_CMD_INDEX", p.canopenCmdIndex, "0");
    }
    text(v, "CANopen_IDDev", p.canopenId, "1");
    index(v, "CANopen_BAUDRATE", p.canopenBaud, "CB_Baud_CANopen", 5);
    flag(v, "CANopen_Set_Operational", p.canopenSetOperational);
    flag(v, "CANopen_Network_Start", p.canopenNetworkStart);
    text(v, "CANopen_Delay", p.canopenDelay, "0");
    text(v, "CANopen_SDO_TimeOut", p.canopenSdoTimeout, "10000");
    // Without a file the sync controls take the values of a missing element as well, so a
    // new configuration never inherits them from the configuration shown before.
    flag(v, "CANopen_Sync_Enable", p.canopenSyncEnable);
    text(v, "CANopen_Sync_Time", p.canopenSyncTime, "1000");
    if (t == 8 || t == 33) {
        flag(v, "CANopen_Enable_Restart", p.canopenEnableRestart);
        flag(v, "CANopen_Enable_Reset_Data", p.canopenEnableResetData);
    }
    flag(v, "CANopen_Triggered_SDO_Enable", p.canopenTriggeredSdo);
    text(v, "CANopen_Triggered_SDO_Address_Input", p.canopenTsdoAddressIn, "0");
    text(v, "CANopen_Triggered_SDO_Address_Output", p.canopenTsdoAddressOut, "0");
    text(v, "CANopen_HeartBeat_Time", p.canopenHeartbeatTime, "1000");
    if (t == 8 || t == 24) {
        flag(v, "CANopen_Reset_Data_PROFINET_Fault", p.canopenResetDataProfinetFault);
        flag(v, "CANopen_Enable_ID_Baud_ProfiNet", p.canopenIdBaudFromProfinet);
        text(v, "CANopen_ID_Baud_ProfiNet", p.canopenIdBaudAddress, "0");
    }
}

void serialGroup(ParGenVisitor &v, ParGenValues &p)
{
    byteCounts(v, p, "PROFINET_NB_IN", "PROFINET_NB_OUT", "500");
    index(v, "SERIAL_SERIAL", p.serialLine, "CB_Serial_Serial", 0);
    index(v, "SERIAL_BAUDRATE", p.serialBaud, "CB_Baud_Serial", 7);
    index(v, "SERIAL_PARITY", p.serialParity, "CB_Parity_Serial", 0);
    index(v, "SERIAL_DATABITS", p.serialDataBits, "CB_Ser_DataBits", 0);
}

void mbusGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    if (t == 10) {
        text(v, "PROFINET_NB_OUT", p.nbOut, "1439");
        flag(v, "PROFINET_AUTO_CALC_BYTE", p.autoCalcBytes);
    } else {
        // The M-Bus / SNMP gateway has a fixed output area and no automatic count.
        v.writeOnly("PROFINET_NB_OUT", QStringLiteral("1024"));
        v.writeOnly("PROFINET_AUTO_CALC_BYTE", QStringLiteral("0"));
    }
    flag(v, "Working_mode", p.singleSlaveMode);
    index(v, "Meter_Baud", p.mbusBaud, "CB_Baud_Mbus", 0);
    index(v, "Meter_Par", p.mbusParity, "CB_Parity_Mbus", 2);
    text(v, "Meter_Req_Delay", p.mbusCyclicDelay, "100");
    text(v, "Meter_NS_Error_Code", p.mbusNotPresentCode, "0");
    if (t == 21)
        index(v, "SNMP_AUX_INT_DIM", p.auxIntDim, "CB_Aux_Int_Dim", 0);
}

void modbusTcpMasterGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    if (t == 11) {
        byteCounts(v, p, "MODBUS_TCP_MASTER_NB_IN", "MODBUS_TCP_MASTER_NB_OUT", "512");
        diagnostic(v, p);
    } else {
        contactAndLocation(v, p);
        index(v, "SNMP_MapType", p.snmpMapType, "CB_SNMP_PROFINET_Map_Type", 0);
    }
    text(v, "Modbus_TCP_Master_TimeOut", p.modbusTcpMasterTimeout, "1000");
    text(v, "Modbus_TCP_Master_Cyclic", p.modbusTcpMasterCyclic, "100");
    addressGroup(v, QStringLiteral("Modbus_TCP_Master"), p.modbusTcpMaster,
                 {"192", "168", "0", "5"}, nullptr);
}

void modbusTcpSlaveGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    if (t == 12)
        byteCounts(v, p, "MODBUS_TCP_Slave_NB_IN", "MODBUS_TCP_Slave_NB_OUT", "512");
    text(v, "Modbus_TCP_Slave_Port", p.modbusTcpSlavePort, "502");
    addressGroup(v, QStringLiteral("Modbus_TCP_Slave"), p.modbusTcpSlave, {"192", "168", "0", "5"},
                 nullptr);
    v.flag("Modbus_TCP_Slave_READ_INPUT_REG", p.modbusTcpSlaveReadInputReg, false, true);
    if (t == 17) {
        contactAndLocation(v, p);
        index(v, "SNMP_MapType", p.snmpMapType, "CB_SNMP_PROFINET_Map_Type", 0);
        flag(v, "Modbus_TCP_Slave_SWAPBYTES", p.modbusTcpSlaveSwapBytes);
    }
}

void etherNetIpGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    if (t == 35)
        contactAndLocation(v, p);
    byteCounts(v, p, "PROFINET_NB_IN", "PROFINET_NB_OUT", "496");
    addressGroup(v, QStringLiteral("EtherNetIP"), p.etherNetIp, {"192", "168", "0", "5"}, "10");
    v.textFixedOnRead("EtherNetIP_PORT", p.etherNetIpPort, QStringLiteral("44818"));
    if (t == 35) {
        text(v, "EtherNetIP_Num_Byte_In", p.etherNetIpByteIn, "500");
        text(v, "EtherNetIP_Num_Byte_Out", p.etherNetIpByteOut, "496");
    }
}

void snmpAgentGroup(ParGenVisitor &v, ParGenValues &p)
{
    // The largest count this type's check accepts (1 to 1023), so that a new
    // configuration passes its first OK.
    byteCounts(v, p, "PROFINET_NB_IN", "PROFINET_NB_OUT", "1023");
    addressGroup(v, QStringLiteral("SNMP"), p.snmpAgent, {"192", "168", "0", "11"}, nullptr);
    text(v, "SNMP_Name_of_Station", p.snmpAgentStationName, "snmpname1");
    text(v, "SNMP_Contact", p.snmpAgentContact, "");
    text(v, "SNMP_Location", p.snmpAgentLocation, "");
    SnmpV3Settings &s = p.snmpAgentV3;
    v.versionFlags(s.version);
    text(v, "SNMP_VER3_USER", s.user, "");
    v.itemText("SNMP_VER3_SECURITY_LEVEL", s.securityLevel, items("CB_SNMP_Secure_Lev"),
               SNMP_Security_Level_Code);
    text(v, "SNMP_VER3_AUTHORITY", s.authPass, "");
    v.itemText("SNMP_VER3_AUTHORITY_MODE", s.authMode, items("CB_SNMP_Auth_Mode"),
               SNMP_Auth_Protocol_Code);
    text(v, "SNMP_VER3_PRIVACY", s.privPass, "");
    v.itemText("SNMP_VER3_PRIVACY_MODE", s.privMode, items("CB_SNMP_Priv_Mode"),
               SNMP_Priv_Protocol_Code);
}

void ethernetGroup(ParGenVisitor &v, ParGenValues &p)
{
    byteCounts(v, p, "PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    addressGroup(v, QStringLiteral("Ethernet"), p.ethernet, {"192", "168", "0", "10"}, nullptr);
    text(v, "Ethernet_TCP_Port", p.ethernetTcpPort, "2000");
    text(v, "Ethernet_UDP_Port", p.ethernetUdpPort, "2000");
}

void protocolGroup(ParGenVisitor &v, ParGenValues &p, int t)
{
    switch (t) {
    case 0:
    case 27:
    case 15:
    case 34:
        canGroup(v, p, t);
        break;
    case 1:
        deviceNetMasterGroup(v, p);
        break;
    case 2:
        deviceNetSlaveGroup(v, p);
        break;
    case 3:
    case 23:
        profibusSlaveGroup(v, p, t);
        break;
    case 4:
    case 25:
    case 2004:
    case 18:
    case 30:
    case 1018:
        modbusMasterGroup(v, p, t);
        break;
    case 5:
    case 26:
        modbusSlaveGroup(v, p);
        break;
    case 16:
        modbusSlaveSnmpGroup(v, p);
        break;
    case 6:
    case 14:
    case 32:
        j1939Group(v, p, t);
        break;
    case 7:
    case 28:
        nmea2000Group(v, p);
        break;
    case 8:
    case 24:
    case 33:
        canopenGroup(v, p, t);
        break;
    case 9:
        serialGroup(v, p);
        break;
    case 10:
    case 21:
        mbusGroup(v, p, t);
        break;
    case 11:
    case 19:
        modbusTcpMasterGroup(v, p, t);
        break;
    case 12:
    case 17:
        modbusTcpSlaveGroup(v, p, t);
        break;
    case 13:
    case 35:
        etherNetIpGroup(v, p, t);
        break;
    case 20:
        snmpAgentGroup(v, p);
        break;
    case 22:
    case 29:
        v.dmx(p.dmxDirection, p.dmxChannels);
        break;
    case 31:
        ethernetGroup(v, p);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------

// Reads from the texts of a read file, or, without texts, sets the defaults without a file.
class Reader : public ParGenVisitor
{
public:
    explicit Reader(const XmlElementTexts *texts)
        : m_texts(texts)
    {
    }

    void text(const char *name, QString &value, const QString &whenMissing,
              const QString &withoutFile) override
    {
        if (noFile())
            value = withoutFile;
        else
            value = elementText(name).value_or(whenMissing);
    }

    void flag(const char *name, bool &value, bool whenMissing, bool withoutFile) override
    {
        if (noFile()) {
            value = withoutFile;
            return;
        }
        const std::optional<QString> t = elementText(name);
        value = t ? *t == QLatin1String("1") : whenMissing;
    }

    void index(const char *name, int &value, const QStringList &items, int whenMissing,
               int withoutFile) override
    {
        if (noFile()) {
            value = withoutFile;
            return;
        }
        // A position outside the list reads like a text that is no number: the user's
        // list then shows the default rather than nothing, and OK never writes -1.
        value = whenMissing;
        if (const std::optional<QString> t = elementText(name)) {
            const std::optional<qint32> n = parseIntText(*t);
            if (n && *n >= 0 && *n < items.size())
                value = *n;
        }
    }

    void itemText(const char *name, int &value, const QStringList &,
                  int (*code)(const QString &)) override
    {
        if (noFile()) {
            value = 0;
            return;
        }
        const std::optional<QString> t = elementText(name);
        value = t ? code(*t) : 0;
    }

    void versionFlags(int &version) override
    {
        version = 2;
        if (noFile())
            return;
        static const char *const names[] = {"SNMP_VERSION1", "SNMP_VERSION2", "SNMP_VERSION3"};
        for (int i = 0; i < 3; ++i) {
            if (elementText(names[i]) == QStringLiteral("1"))
                version = i;
        }
    }

    void textFixedOnRead(const char *, QString &value, const QString &constant) override
    {
        value = constant;
    }

    void indexFixedOnRead(const char *, int &value, int constant) override { value = constant; }

    void fixedIndex(const char *, int &value, int constant) override { value = constant; }

    void writeOnly(const char *, const QString &) override {}

    void dmx(int &direction, QString &channels) override
    {
        if (noFile()) {
            direction = 1;
            channels = QStringLiteral("512");
            return;
        }
        // The direction is read first: it says which of the two counts is the channel count.
        const std::optional<QString> type = elementText("DMX_TYPE");
        direction = type && *type == QLatin1String("0") ? 0 : 1;
        channels = elementText(direction == 1 ? "PROFINET_NB_IN" : "PROFINET_NB_OUT")
                       .value_or(QStringLiteral("512"));
    }

private:
    bool noFile() const { return m_texts == nullptr; }

    std::optional<QString> elementText(const char *name) const
    {
        return m_texts->text(QLatin1StringView(name));
    }

    const XmlElementTexts *m_texts;
};

class Writer : public ParGenVisitor
{
public:
    explicit Writer(QXmlStreamWriter &xml)
        : m_xml(xml)
    {
    }

    QString error() const { return m_error; }

    void text(const char *name, QString &value, const QString &, const QString &) override
    {
        element(name, value);
    }

    void flag(const char *name, bool &value, bool, bool) override
    {
        element(name, value ? QStringLiteral("1") : QStringLiteral("0"));
    }

    void index(const char *name, int &value, const QStringList &, int, int) override
    {
        element(name, QString::number(value));
    }

    void itemText(const char *name, int &value, const QStringList &items,
                  int (*)(const QString &)) override
    {
        element(name, value >= 0 && value < items.size() ? items[value] : QString());
    }

    void versionFlags(int &version) override
    {
        static const char *const names[] = {"SNMP_VERSION1", "SNMP_VERSION2", "SNMP_VERSION3"};
        for (int i = 0; i < 3; ++i)
            element(names[i], version == i ? QStringLiteral("1") : QStringLiteral("0"));
    }

    void textFixedOnRead(const char *name, QString &value, const QString &) override
    {
        element(name, value);
    }

    void indexFixedOnRead(const char *name, int &value, int) override
    {
        element(name, QString::number(value));
    }

    void fixedIndex(const char *name, int &, int constant) override
    {
        element(name, QString::number(constant));
    }

    void writeOnly(const char *name, const QString &constant) override { element(name, constant); }

    void dmx(int &direction, QString &channels) override
    {
        const bool out = direction == 1;
        element("PROFINET_NB_IN", out ? channels : QStringLiteral("1"));
        element("PROFINET_NB_OUT", out ? QStringLiteral("1") : channels);
        element("DMX_TYPE", QString::number(direction));
    }

private:
    void element(const char *name, const QString &value)
    {
        if (m_error.isEmpty()) {
            // Such a character would make a file that no XML reader loads again, and so
            // cost the user every setting in it.
            if (const QString bad = firstUnstorableCharacter(value); !bad.isEmpty())
                m_error =
                    QStringLiteral("The value of %1 holds a character that cannot be saved (%2).")
                        .arg(QLatin1String(name), bad);
        }
        m_xml.writeTextElement(QLatin1String(name), value);
    }

    QXmlStreamWriter &m_xml;
    QString m_error;
};

class NameCollector : public ParGenVisitor
{
public:
    QStringList names;

    void text(const char *name, QString &, const QString &, const QString &) override { add(name); }
    void flag(const char *name, bool &, bool, bool) override { add(name); }
    void index(const char *name, int &, const QStringList &, int, int) override { add(name); }
    void itemText(const char *name, int &, const QStringList &, int (*)(const QString &)) override
    {
        add(name);
    }
    void versionFlags(int &) override
    {
        add("SNMP_VERSION1");
        add("SNMP_VERSION2");
        add("SNMP_VERSION3");
    }
    void textFixedOnRead(const char *name, QString &, const QString &) override { add(name); }
    void indexFixedOnRead(const char *name, int &, int) override { add(name); }
    void fixedIndex(const char *name, int &, int) override { add(name); }
    void writeOnly(const char *name, const QString &) override { add(name); }
    void dmx(int &, QString &) override
    {
        add("PROFINET_NB_IN");
        add("PROFINET_NB_OUT");
        add("DMX_TYPE");
    }

private:
    void add(const char *name) { names.append(QLatin1String(name)); }
};

QString versionOfProductType()
{
    const ProductInfo *info = productInfo(Product_Type);
    return info ? QLatin1String(info->version) : QString();
}

} // namespace

void visitParGen(ParGenVisitor &visitor, ParGenValues &values, int type)
{
    upperBoxGroup(visitor, values, type);
    if (isSnmpType(type))
        snmpGroup(visitor, values, type);
    protocolGroup(visitor, values, type);
}

void readParGen(const XmlElementTexts &texts, ParGenValues &values)
{
    Reader reader(&texts);
    visitParGen(reader, values);
}

void applyParGenDefaultsWithoutFile(ParGenValues &values)
{
    Reader reader(nullptr);
    visitParGen(reader, values);
}

ParGenLoad loadParGenFile(const QString &path, ParGenValues &values, QString *error)
{
    if (path.isEmpty() || !QFile::exists(path)) {
        applyParGenDefaultsWithoutFile(values);
        return ParGenLoad::NoFile;
    }
    XmlElementTexts texts;
    if (!texts.read(path, error)) {
        applyParGenDefaultsWithoutFile(values);
        return ParGenLoad::Broken;
    }
    readParGen(texts, values);
    return ParGenLoad::Loaded;
}

QByteArray parGenFileBytes(const ParGenValues &values, QString *error)
{
    XmlFileWriter file;
    QXmlStreamWriter &xml = file.stream();
    xml.writeStartElement(QStringLiteral("Par_Gen"));
    ParGenValues copy = values;
    Writer writer(xml);
    visitParGen(writer, copy);
    xml.writeEndElement();
    if (!writer.error().isEmpty()) {
        if (error)
            *error = writer.error();
        return QByteArray();
    }
    const QByteArray bytes = file.finish(versionOfProductType());
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("The communication settings could not be put into XML.");
    return bytes;
}

bool saveParGenFile(const QString &path, const ParGenValues &values, QString *error)
{
    QString message;
    const QByteArray bytes = parGenFileBytes(values, &message);
    if (bytes.isEmpty()) {
        if (error)
            *error = message;
        return false;
    }
    return writeFileWhole(path, bytes, error);
}

QStringList parGenElementNames(int type)
{
    NameCollector collector;
    ParGenValues values;
    visitParGen(collector, values, type);
    return collector.names;
}
