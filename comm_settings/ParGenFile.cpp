#include "ParGenFile.h"

#include "shared/AtomicFile.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/SharedRoutines.h"
#include "shared/XmlFile.h"

#include <QFile>

namespace {

using namespace ParGenGroup;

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

void contactAndLocation(ParGenVisitor &v, QString &contact, QString &location)
{
    text(v, "SNMP_Contact", contact, "");
    text(v, "SNMP_Location", location, "");
}

// The version-3 elements of an SNMP agent, with the lists of its box ("CB_PROFI_SNMP" for
// the upper box, "CB_SNMP" for the agent's own box).
void snmpVersion3(ParGenVisitor &v, SnmpV3Settings &s, const QString &lists)
{
    const auto list = [&lists](const char *suffix) {
        return parGenListItems(lists + QLatin1String(suffix));
    };
    v.versionFlags(s.version);
    text(v, "SNMP_VER3_USER", s.user, "");
    v.itemText("SNMP_VER3_SECURITY_LEVEL", s.securityLevel, list("_Secure_Lev"),
               SNMP_Security_Level_Code);
    text(v, "SNMP_VER3_AUTHORITY", s.authPass, "");
    v.itemText("SNMP_VER3_AUTHORITY_MODE", s.authMode, list("_Auth_Mode"), SNMP_Auth_Protocol_Code);
    text(v, "SNMP_VER3_PRIVACY", s.privPass, "");
    v.itemText("SNMP_VER3_PRIVACY_MODE", s.privMode, list("_Priv_Mode"), SNMP_Priv_Protocol_Code);
}

// Each group's elements in file order, with their defaults when the element is missing and
// without a file.

void elements(ParGenVisitor &v, ParGenValues &p, const Station &g)
{
    addressGroup(v, QStringLiteral("PROFINET"), p.profinet, {"192", "168", "0", "5"}, nullptr);
    switch (g.port) {
    case Port::Tunnelling:
        text(v, "PROFINET_PORT", p.port, "2000");
        break;
    case Port::Fixed:
        v.textFixedOnRead("PROFINET_PORT", p.port, QStringLiteral("34964"));
        break;
    }
    text(v, "PROFINET_NAME_STA", p.stationName, "devicename1");
}

void elements(ParGenVisitor &v, ParGenValues &p, const SnmpV3 &)
{
    snmpVersion3(v, p.snmp, QStringLiteral("CB_PROFI_SNMP"));
    flag(v, "SNMP_VER3_PRIVACY_HEX", p.snmp.privHex);
}

void elements(ParGenVisitor &v, ParGenValues &p, const SnmpContact &)
{
    contactAndLocation(v, p.snmpContact, p.snmpLocation);
}

void elements(ParGenVisitor &v, ParGenValues &p, const SnmpMapType &g)
{
    if (g.alwaysDynamic)
        v.fixedIndex("SNMP_MapType", p.snmpMapType, 1);
    else
        v.index("SNMP_MapType", p.snmpMapType, items("CB_SNMP_PROFINET_Map_Type"), 0,
                g.withoutFile);
}

void elements(ParGenVisitor &v, ParGenValues &p, const SnmpMap &)
{
    v.itemText("SNMP_MAP", p.snmpMap, items("CB_PROFI_SNMP_Map"), SNMP_Map_Type_Code);
}

void elements(ParGenVisitor &v, ParGenValues &p, const AuxIntDim &)
{
    index(v, "SNMP_AUX_INT_DIM", p.auxIntDim, "CB_Aux_Int_Dim", 0);
}

void elements(ParGenVisitor &v, ParGenValues &p, const CanTunnel &)
{
    flag(v, "PROFINET_SEND_BACK_CAN_MESS", p.sendBackCanMessages);
    flag(v, "PROFINET_SEND_REPLAY_TUNNEL_PORT", p.replyTunnelPort);
}

void elements(ParGenVisitor &v, ParGenValues &p, const ByteCounts &g)
{
    const QByteArray in = QByteArray(g.elements) + "_IN";
    const QByteArray out = QByteArray(g.elements) + "_OUT";
    text(v, in.constData(), p.nbIn, g.whenMissing);
    text(v, out.constData(), p.nbOut, g.whenMissing);
}

void elements(ParGenVisitor &v, ParGenValues &p, const OutputCount &g)
{
    if (g.fixedArea) {
        v.writeOnly("PROFINET_NB_OUT", QStringLiteral("1024"));
        v.writeOnly("PROFINET_AUTO_CALC_BYTE", QStringLiteral("0"));
        return;
    }
    text(v, "PROFINET_NB_OUT", p.nbOut, "1439");
    flag(v, "PROFINET_AUTO_CALC_BYTE", p.autoCalcBytes);
}

void elements(ParGenVisitor &v, ParGenValues &p, const Diagnostic &)
{
    flag(v, "PROFINET_ENABLE_DIAGNOSTIC", p.enableDiagnostic);
    text(v, "PROFINET_DIAGNOSTIC_ADDRESS", p.diagnosticAddress, "0");
}

void elements(ParGenVisitor &v, ParGenValues &p, const Polls &)
{
    flag(v, "PROFINET_ENABLE_MODBUS_POLLS", p.enableModbusPolls);
    text(v, "PROFINET_MODBUS_POLLS_ADDRESS", p.modbusPollsAddress, "0");
}

void elements(ParGenVisitor &v, ParGenValues &p, const CanopenCommand &)
{
    flag(v, "PROFINET_ENABLE_CANOPEN_CMD", p.enableCanopenCmd);
    text(v, "PROFINET_CANOPEN_CMD_INDEX", p.canopenCmdIndex, "0");
}

void elements(ParGenVisitor &v, ParGenValues &p, const Can &)
{
    index(v, "CAN_BAUDRATE", p.canBaud, "CAN_Baud", 9);
}

void elements(ParGenVisitor &v, ParGenValues &p, const DeviceNetMaster &)
{
    text(v, "DNETM_ID_DEV", p.dnetMasterId, "0");
    index(v, "DNETM_BAUDRATE", p.dnetMasterBaud, "CB_Baud_DNET_Master", 2);
}

void elements(ParGenVisitor &v, ParGenValues &p, const DeviceNetSlave &)
{
    text(v, "DNETS_ID_DEV", p.dnetSlaveId, "10");
    index(v, "DNETS_BAUDRATE", p.dnetSlaveBaud, "CB_Baud_DNET_Slave", 2);
    text(v, "DNETS_NB_IN", p.dnetSlaveNbIn, "455");
    text(v, "DNETS_NB_OUT", p.dnetSlaveNbOut, "455");
}

void elements(ParGenVisitor &v, ParGenValues &p, const ProfibusSlave &g)
{
    text(v, "PROFIBUS_SLAVE_ID_DEV", p.profibusId, "10");
    v.indexFixedOnRead("PROFIBUS_SLAVE_BAUDRATE", p.profibusBaud, 0);
    text(v, "PROFIBUS_SLAVE_NB_IN", p.profibusNbIn, "244");
    text(v, "PROFIBUS_SLAVE_NB_OUT", p.profibusNbOut, "244");
    if (g.resetData)
        flag(v, "PROFIBUS_SLAVE_RESET_DATA", p.profibusResetData);
}

void elements(ParGenVisitor &v, ParGenValues &p, const ModbusMaster &g)
{
    index(v, "MODBUS_MASTER_SERIAL", p.modbusMasterSerial, "CB_Serial_Modbus_Master", 0);
    index(v, "MODBUS_MASTER_BAUDRATE", p.modbusMasterBaud, "CB_Baud_Modbus_Master", 7);
    index(v, "MODBUS_MASTER_PARITY", p.modbusMasterParity, "CB_Par_Modbus_Master", 0);
    if (g.profinetSide)
        index(v, "MODBUS_MASTER_STOPBITS", p.modbusMasterStopBits, "CB_Stop_Modbus_Master", 0);
    text(v, "MODBUS_MASTER_TIMEOUT", p.modbusMasterTimeout, "1000");
    text(v, "MODBUS_MASTER_CYCLICDELAY", p.modbusMasterCyclicDelay, "100");
    if (g.profinetSide) {
        flag(v, "MODBUS_MASTER_ENABLE_POLL", p.modbusMasterEnablePoll);
        flag(v, "MODBUS_MASTER_CLEAR_DATA", p.modbusMasterClearData);
    }
}

void elements(ParGenVisitor &v, ParGenValues &p, const ModbusSlave &g)
{
    index(v, "MODBUS_SLAVE_SERIAL", p.modbusSlaveSerial, "CB_Serial_Modbus_Slave", 0);
    index(v, "MODBUS_SLAVE_BAUDRATE", p.modbusSlaveBaud, "CB_Baud_Modbus_Slave", 7);
    index(v, "MODBUS_SLAVE_PARITY", p.modbusSlaveParity, "CB_Par_Modbus_Slave", 0);
    if (g.stopBits)
        index(v, "MODBUS_SLAVE_STOPBITS", p.modbusSlaveStopBits, "CB_Stop_Modbus_Slave", 0);
    text(v, "MODBUS_SLAVE_IDDEVICE", p.modbusSlaveId, "10");
    if (g.swapBytes)
        flag(v, "MODBUS_SLAVE_SWAPBYTES", p.modbusSlaveSwapBytes);
    else
        v.flag("MODBUS_SLAVE_READ_INPUT_REG", p.modbusSlaveReadInputReg, false, true);
}

void elements(ParGenVisitor &v, ParGenValues &p, const J1939 &)
{
    index(v, "J1939_BAUDRATE", p.j1939Baud, "CB_Baud_J1939", 5);
    text(v, "J1939_TIMEOUT", p.j1939Timeout, "0");
    flag(v, "J1939_PEER_TO_PEER", p.j1939PeerToPeer);
    text(v, "J1939_ID", p.j1939DeviceId, "0");
    flag(v, "J1939_EN_NOT_STANDARD_CANCEL_DATA", p.j1939NotStdCancelData);
    text(v, "J1939_NOT_STANDARD_CANCEL_DATA_VALUE", p.j1939NotStdCancelDataValue, "255");
}

void elements(ParGenVisitor &v, ParGenValues &p, const Nmea2000 &)
{
    index(v, "NMEA2000_BAUDRATE", p.nmeaBaud, "CB_Baud_NMEA2000", 5);
    text(v, "NMEA2000_TIMEOUT", p.nmeaTimeout, "0");
    flag(v, "NMEA2000_PEER_TO_PEER", p.nmeaPeerToPeer);
}

void elements(ParGenVisitor &v, ParGenValues &p, const Canopen &g)
{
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
    if (g.restart) {
        flag(v, "CANopen_Enable_Restart", p.canopenEnableRestart);
        flag(v, "CANopen_Enable_Reset_Data", p.canopenEnableResetData);
    }
    flag(v, "CANopen_Triggered_SDO_Enable", p.canopenTriggeredSdo);
    text(v, "CANopen_Triggered_SDO_Address_Input", p.canopenTsdoAddressIn, "0");
    text(v, "CANopen_Triggered_SDO_Address_Output", p.canopenTsdoAddressOut, "0");
    text(v, "CANopen_HeartBeat_Time", p.canopenHeartbeatTime, "1000");
    if (g.idBaud) {
        flag(v, "CANopen_Reset_Data_PROFINET_Fault", p.canopenResetDataProfinetFault);
        flag(v, "CANopen_Enable_ID_Baud_ProfiNet", p.canopenIdBaudFromProfinet);
        text(v, "CANopen_ID_Baud_ProfiNet", p.canopenIdBaudAddress, "0");
    }
}

void elements(ParGenVisitor &v, ParGenValues &p, const Serial &)
{
    index(v, "SERIAL_SERIAL", p.serialLine, "CB_Serial_Serial", 0);
    index(v, "SERIAL_BAUDRATE", p.serialBaud, "CB_Baud_Serial", 7);
    index(v, "SERIAL_PARITY", p.serialParity, "CB_Parity_Serial", 0);
    index(v, "SERIAL_DATABITS", p.serialDataBits, "CB_Ser_DataBits", 0);
}

void elements(ParGenVisitor &v, ParGenValues &p, const MBus &)
{
    flag(v, "Working_mode", p.singleSlaveMode);
    index(v, "Meter_Baud", p.mbusBaud, "CB_Baud_Mbus", 0);
    index(v, "Meter_Par", p.mbusParity, "CB_Parity_Mbus", 2);
    text(v, "Meter_Req_Delay", p.mbusCyclicDelay, "100");
    text(v, "Meter_NS_Error_Code", p.mbusNotPresentCode, "0");
}

void elements(ParGenVisitor &v, ParGenValues &p, const ModbusTcpMaster &)
{
    text(v, "Modbus_TCP_Master_TimeOut", p.modbusTcpMasterTimeout, "1000");
    text(v, "Modbus_TCP_Master_Cyclic", p.modbusTcpMasterCyclic, "100");
    addressGroup(v, QStringLiteral("Modbus_TCP_Master"), p.modbusTcpMaster,
                 {"192", "168", "0", "5"}, nullptr);
}

void elements(ParGenVisitor &v, ParGenValues &p, const ModbusTcpSlave &)
{
    text(v, "Modbus_TCP_Slave_Port", p.modbusTcpSlavePort, "502");
    addressGroup(v, QStringLiteral("Modbus_TCP_Slave"), p.modbusTcpSlave, {"192", "168", "0", "5"},
                 nullptr);
    v.flag("Modbus_TCP_Slave_READ_INPUT_REG", p.modbusTcpSlaveReadInputReg, false, true);
}

void elements(ParGenVisitor &v, ParGenValues &p, const ModbusTcpSlaveSwapBytes &)
{
    flag(v, "Modbus_TCP_Slave_SWAPBYTES", p.modbusTcpSlaveSwapBytes);
}

void elements(ParGenVisitor &v, ParGenValues &p, const EtherNetIp &)
{
    addressGroup(v, QStringLiteral("EtherNetIP"), p.etherNetIp, {"192", "168", "0", "5"}, "10");
    v.textFixedOnRead("EtherNetIP_PORT", p.etherNetIpPort, QStringLiteral("44818"));
}

void elements(ParGenVisitor &v, ParGenValues &p, const EtherNetIpByteCounts &)
{
    text(v, "EtherNetIP_Num_Byte_In", p.etherNetIpByteIn, "500");
    text(v, "EtherNetIP_Num_Byte_Out", p.etherNetIpByteOut, "496");
}

void elements(ParGenVisitor &v, ParGenValues &p, const SnmpAgent &)
{
    addressGroup(v, QStringLiteral("SNMP"), p.snmpAgent, {"192", "168", "0", "11"}, nullptr);
    text(v, "SNMP_Name_of_Station", p.snmpAgentStationName, "snmpname1");
    contactAndLocation(v, p.snmpAgentContact, p.snmpAgentLocation);
    snmpVersion3(v, p.snmpAgentV3, QStringLiteral("CB_SNMP"));
}

void elements(ParGenVisitor &v, ParGenValues &p, const Dmx &)
{
    v.dmx(p.dmxDirection, p.dmxChannels);
}

void elements(ParGenVisitor &v, ParGenValues &p, const Ethernet &)
{
    addressGroup(v, QStringLiteral("Ethernet"), p.ethernet, {"192", "168", "0", "10"}, nullptr);
    text(v, "Ethernet_TCP_Port", p.ethernetTcpPort, "2000");
    text(v, "Ethernet_UDP_Port", p.ethernetUdpPort, "2000");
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

} // namespace

void visitParGen(ParGenVisitor &visitor, ParGenValues &values, const ParGenForm &form)
{
    elements(visitor, values, form.station);
    for (const ParGenFormGroup &group : form.groups)
        std::visit([&](const auto &g) { elements(visitor, values, g); }, group);
}

void readParGen(const XmlElementTexts &texts, ParGenValues &values, const ParGenForm &form)
{
    Reader reader(&texts);
    visitParGen(reader, values, form);
}

void applyParGenDefaultsWithoutFile(ParGenValues &values, const ParGenForm &form)
{
    Reader reader(nullptr);
    visitParGen(reader, values, form);
}

ParGenLoad loadParGenFile(const QString &path, ParGenValues &values, const ParGenForm &form,
                          QString *error)
{
    if (path.isEmpty() || !pathExists(path)) {
        applyParGenDefaultsWithoutFile(values, form);
        return ParGenLoad::NoFile;
    }
    XmlElementTexts texts;
    if (!texts.read(path, error)) {
        applyParGenDefaultsWithoutFile(values, form);
        return ParGenLoad::Broken;
    }
    readParGen(texts, values, form);
    return ParGenLoad::Loaded;
}

QByteArray parGenFileBytes(const ParGenValues &values, const ProductInfo &product, QString *error)
{
    const ParGenForm *form = parGenForm(product);
    if (!form) {
        if (error)
            *error = noCommunicationSettings(product);
        return QByteArray();
    }
    XmlFileWriter file;
    QXmlStreamWriter &xml = file.stream();
    xml.writeStartElement(QStringLiteral("Par_Gen"));
    ParGenValues copy = values;
    Writer writer(xml);
    visitParGen(writer, copy, *form);
    xml.writeEndElement();
    if (!writer.error().isEmpty()) {
        if (error)
            *error = writer.error();
        return QByteArray();
    }
    const QByteArray bytes = file.finish(QLatin1String(product.version));
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("The communication settings could not be put into XML.");
    return bytes;
}

bool saveParGenFile(const QString &path, const ParGenValues &values, const ProductInfo &product,
                    QString *error)
{
    QString message;
    const QByteArray bytes = parGenFileBytes(values, product, &message);
    if (bytes.isEmpty()) {
        if (error)
            *error = message;
        return false;
    }
    return writeFileWhole(path, bytes, error);
}

QStringList parGenElementNames(const ParGenForm &form)
{
    NameCollector collector;
    ParGenValues values;
    visitParGen(collector, values, form);
    return collector.names;
}
