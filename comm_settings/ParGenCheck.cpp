#include "ParGenCheck.h"

#include "comm_settings/ParGenFieldWidths.h"
#include "comm_settings/ParGenLayout.h"

#include "shared/IntText.h"
#include "shared/ULanguage.h"

#include <initializer_list>

namespace {

using namespace ParGenGroup;

// Text that is no number counts as -1, below every lower bound of the rules.
qint32 number(const QString &text)
{
    return intTextOr(text, -1);
}

// The privacy phrase may fill its whole field. Typing stops one character short of it on the
// gateways designed so, which keeps a zero byte after every phrase typed there; a phrase of
// the full width that a file brings along still reaches the gateway whole, since the compile
// writes the field without a terminator (ParGenLayout.cpp, parGenTypingLimits).
constexpr int privacyPhraseBytes = ParGenFieldWidth::snmpPrivKey;

class Checker
{
public:
    Checker(const ParGenForm &form, const ParGenValues &values, const ParGenPollBytes &pollBytes,
            QString *message)
        : m_form(form)
        , v(values)
        , polls(pollBytes)
        , m_message(message)
        , nbIn(number(values.nbIn))
        , nbOut(number(values.nbOut))
    {
    }

    bool run();

private:
    bool fail(const QString &message)
    {
        if (m_message)
            *m_message = message;
        return false;
    }

    // The value within low to high, else the message of text.
    bool range(const QString &value, qint32 low, qint32 high, int text)
    {
        const qint32 n = number(value);
        return (n >= low && n <= high) || fail(uiText(text));
    }

    // As range, the message followed by the upper bound.
    bool rangeToBound(const QString &value, qint32 high, int text)
    {
        const qint32 n = number(value);
        return (n >= 0 && n <= high) || fail(uiText(text) + QString::number(high));
    }

    bool rule(bool passes, int text) { return passes || fail(uiText(text)); }

    // Two stop bits go with no parity only.
    bool stopBits(int stopBits, int parity, int text)
    {
        return rule(!(stopBits == 1 && parity > 0), text);
    }

    bool octets(const AddressGroup &g, int first)
    {
        for (int i = 0; i < 4; ++i) {
            if (!range(g.ip[i], 0, 255, first + i))
                return false;
        }
        for (int i = 0; i < 4; ++i) {
            if (!range(g.mask[i], 0, 255, first + 4 + i))
                return false;
        }
        if (g.gatewayEnabled) {
            for (int i = 0; i < 4; ++i) {
                if (!range(g.gateway[i], 0, 255, first + 8 + i))
                    return false;
            }
        }
        return true;
    }

    static bool refused(qint32 port, std::initializer_list<qint32> ports)
    {
        for (qint32 p : ports) {
            if (port == p)
                return true;
        }
        return false;
    }

    // Runs check on the row's use of Group; a rule of a group that the row does not list
    // is a fault of the table, and never passes.
    template <typename Group, typename Check> bool with(Check check)
    {
        if (const Group *group = m_form.find<Group>())
            return check(*group);
        return fail(QStringLiteral("The checks of product type %1 read a group it does not have.")
                        .arg(m_form.type));
    }

    bool snmpVersion3();
    bool port();
    bool check(ParGenRule rule);
    bool canopen(const Canopen &g);

    const ParGenForm &m_form;
    const ParGenValues &v;
    const ParGenPollBytes &polls;
    QString *m_message;
    const qint32 nbIn;
    const qint32 nbOut;
};

bool Checker::run()
{
    const bool snmp = m_form.upperIsSnmpAgent();
    if (!octets(v.profinet, snmp ? 865 : 152) || (snmp && !snmpVersion3()) || !port())
        return false;
    for (const ParGenRule r : m_form.rules) {
        if (!check(r))
            return false;
    }
    return true;
}

bool Checker::snmpVersion3()
{
    const SnmpV3Settings &s = v.snmp;
    if (s.version != 2)
        return true;
    if (s.securityLevel > 0 && !rule(trimBlanks(s.authPass).size() >= 8, 1836))
        return false;
    if (s.securityLevel == 2) {
        const QString privacy = trimBlanks(s.privPass);
        if (privacyHexShown(v, m_form) && s.privHex) {
            return rule(privacy.size() % 2 == 0, 1801) &&
                   rule(check_Hex_Privacy_Pass(privacy), 1802);
        }
        return rule(privacy.size() <= privacyPhraseBytes, 1803);
    }
    return true;
}

bool Checker::port()
{
    const qint32 p = number(v.port);
    switch (m_form.station.port) {
    case Port::Tunnelling:
        return rule(p >= 1 && p <= 65535 && !refused(p, {5000, 10000, 10001, 34962, 34963, 34964}),
                    m_form.upperIsSnmpAgent() ? 877 : 164);
    case Port::Fixed:
        return !m_form.station.portShown || rule(p == 34964, 165);
    }
    return true;
}

bool Checker::check(ParGenRule r)
{
    switch (r) {
    case ParGenRule::ByteCounts:
        return with<ByteCounts>([this](const ByteCounts &g) {
            return range(v.nbIn, 1, g.high, g.inMessage) && range(v.nbOut, 1, g.high, g.outMessage);
        });
    case ParGenRule::Diagnostic:
        return with<Diagnostic>([this](const Diagnostic &g) {
            return !v.enableDiagnostic ||
                   rangeToBound(v.diagnosticAddress, nbOut - g.areaBytes, 712);
        });
    case ParGenRule::Polls:
        return with<Polls>([this](const Polls &g) {
            if (!v.enableModbusPolls)
                return true;
            switch (g.area) {
            case PollArea::CanFrames:
                return rangeToBound(v.modbusPollsAddress, nbOut - polls.canPolls, 1839);
            case PollArea::ModbusPolls:
                return rangeToBound(v.modbusPollsAddress, nbIn - polls.modbusPolls, 958);
            }
            return true;
        });
    case ParGenRule::CanopenCommand:
        // The command takes 14 bytes from its index on.
        return with<CanopenCommand>([this](const CanopenCommand &) {
            return !v.enableCanopenCmd || rangeToBound(v.canopenCmdIndex, nbOut - 14, 976);
        });
    case ParGenRule::DeviceNetMaster:
        return with<DeviceNetMaster>(
            [this](const DeviceNetMaster &) { return range(v.dnetMasterId, 0, 63, 168); });
    case ParGenRule::DeviceNetSlave:
        return with<DeviceNetSlave>([this](const DeviceNetSlave &) {
            return range(v.dnetSlaveId, 0, 63, 169) && range(v.dnetSlaveNbIn, 0, 455, 170) &&
                   range(v.dnetSlaveNbOut, 0, 455, 171);
        });
    case ParGenRule::ProfibusSlave:
        return with<ProfibusSlave>([this](const ProfibusSlave &) {
            return range(v.profibusId, 1, 125, 172) && range(v.profibusNbIn, 0, 244, 173) &&
                   range(v.profibusNbOut, 0, 244, 174);
        });
    case ParGenRule::ModbusMasterLine:
        return with<ModbusMaster>([this](const ModbusMaster &) {
            // RS232 goes no faster than 230400 baud.
            const bool rs232Fast = v.modbusMasterSerial == 0 && v.modbusMasterBaud >= 9;
            return rule(!rs232Fast, 967) && range(v.modbusMasterTimeout, 0, 100000, 175) &&
                   range(v.modbusMasterCyclicDelay, 0, 10000, 176);
        });
    case ParGenRule::ModbusMasterStopBits:
        return with<ModbusMaster>([this](const ModbusMaster &) {
            return stopBits(v.modbusMasterStopBits, v.modbusMasterParity, 960);
        });
    case ParGenRule::ModbusSlaveStopBits:
        return with<ModbusSlave>([this](const ModbusSlave &) {
            return stopBits(v.modbusSlaveStopBits, v.modbusSlaveParity, 1830);
        });
    case ParGenRule::ModbusSlaveId:
        return with<ModbusSlave>(
            [this](const ModbusSlave &) { return range(v.modbusSlaveId, 1, 247, 177); });
    case ParGenRule::J1939:
        return with<J1939>([this](const J1939 &) {
            return range(v.j1939Timeout, 0, 100000, 178) && range(v.j1939DeviceId, 0, 255, 998) &&
                   (!v.j1939NotStdCancelData || range(v.j1939NotStdCancelDataValue, 0, 255, 999));
        });
    case ParGenRule::Nmea2000:
        return with<Nmea2000>(
            [this](const Nmea2000 &) { return range(v.nmeaTimeout, 0, 100000, 179); });
    case ParGenRule::Canopen:
        return with<Canopen>([this](const Canopen &g) { return canopen(g); });
    case ParGenRule::SerialDataBits:
        return with<Serial>([this](const Serial &) {
            return rule(!(v.serialDataBits == 1 && v.serialParity == 0), 1834);
        });
    case ParGenRule::MBusStationName:
        // The M-Bus parameter blocks keep the station name short; a longer one, loaded
        // from a file, would pass here and stop the compile.
        return with<MBus>([this](const MBus &) {
            constexpr int stationNameBytes = ParGenFieldWidth::shortStationName;
            if (v.stationName.size() <= stationNameBytes)
                return true;
            const QString label = uiText(m_form.upperIsSnmpAgent() ? 864 : 93);
            return fail(QStringLiteral("Error!! The %1 may hold at most %2 characters")
                            .arg(label)
                            .arg(stationNameBytes));
        });
    case ParGenRule::OutputCount:
        return with<OutputCount>(
            [this](const OutputCount &) { return range(v.nbOut, 1, 1439, 167); });
    case ParGenRule::MBus:
        return with<MBus>([this](const MBus &) {
            return range(v.mbusCyclicDelay, 0, 864000, 185) &&
                   range(v.mbusNotPresentCode, 0, 255, 186);
        });
    case ParGenRule::ModbusTcpMasterTimes:
        return with<ModbusTcpMaster>([this](const ModbusTcpMaster &) {
            return range(v.modbusTcpMasterTimeout, 0, 100000, 651) &&
                   range(v.modbusTcpMasterCyclic, 0, 10000, 652);
        });
    case ParGenRule::ModbusTcpMasterAddress:
        return with<ModbusTcpMaster>(
            [this](const ModbusTcpMaster &) { return octets(v.modbusTcpMaster, 719); });
    case ParGenRule::ModbusTcpSlavePort:
        // Not the gateway's own port, fixed at 34964 (the SNMP gateways show none).
        return with<ModbusTcpSlave>([this](const ModbusTcpSlave &) {
            const qint32 port = number(v.modbusTcpSlavePort);
            const qint32 ownPort = number(v.port);
            const bool passes = port >= 0 && port <= 65535 && port != 10000 && port != ownPort;
            return passes || fail(uiText(653) + QString::number(ownPort));
        });
    case ParGenRule::ModbusTcpSlaveAddress:
        return with<ModbusTcpSlave>(
            [this](const ModbusTcpSlave &) { return octets(v.modbusTcpSlave, 731); });
    case ParGenRule::EtherNetIpAddress:
        return with<EtherNetIp>([this](const EtherNetIp &) { return octets(v.etherNetIp, 887); });
    case ParGenRule::EtherNetIpByteCounts:
        return with<EtherNetIpByteCounts>([this](const EtherNetIpByteCounts &) {
            return range(v.etherNetIpByteIn, 0, 500, 1842) &&
                   range(v.etherNetIpByteOut, 0, 496, 1843);
        });
    case ParGenRule::SnmpAgentAddress:
        return with<SnmpAgent>([this](const SnmpAgent &) { return octets(v.snmpAgent, 924); });
    case ParGenRule::SnmpAgentPrivacy:
        return with<SnmpAgent>([this](const SnmpAgent &) {
            const SnmpV3Settings &s = v.snmpAgentV3;
            return s.version != 2 || s.securityLevel != 2 ||
                   rule(trimBlanks(s.privPass).size() <= privacyPhraseBytes, 1803);
        });
    case ParGenRule::Dmx:
        return with<Dmx>([this](const Dmx &) { return range(v.dmxChannels, 1, 512, 939); });
    case ParGenRule::EthernetAddress:
        return with<Ethernet>([this](const Ethernet &) { return octets(v.ethernet, 1811); });
    case ParGenRule::EthernetPorts:
        return with<Ethernet>([this](const Ethernet &) {
            auto ethernetPort = [this](const QString &text, int message) {
                const qint32 p = number(text);
                return rule(p >= 0 && p <= 65535 &&
                                !refused(p, {5000, 36962, 36963, 36964, 49154, 49155}),
                            message);
            };
            return ethernetPort(v.ethernetTcpPort, 1823) && ethernetPort(v.ethernetUdpPort, 1824);
        });
    }
    return true;
}

bool Checker::canopen(const Canopen &g)
{
    if (!range(v.canopenId, 1, 127, 180))
        return false;
    if (v.canopenNetworkStart && !range(v.canopenDelay, 0, 255, 181))
        return false;
    if (!range(v.canopenSdoTimeout, 0, 100000, 182))
        return false;
    if (v.canopenSyncEnable && !range(v.canopenSyncTime, 1, 4000000, 905))
        return false;
    if (v.canopenTriggeredSdo) {
        if (!rule(nbIn >= 10, 993) || !rangeToBound(v.canopenTsdoAddressIn, nbIn - 10, 994) ||
            !rule(nbOut >= 5, 995) || !rangeToBound(v.canopenTsdoAddressOut, nbOut - 5, 996))
            return false;
    }
    if (!range(v.canopenHeartbeatTime, 10, 30000, 1832))
        return false;
    if (g.idBaud && v.canopenIdBaudFromProfinet) {
        const qint32 bound = nbIn - 2;
        const qint32 n = number(v.canopenIdBaudAddress);
        if (n < 0 || n > bound)
            return fail(uiText(1848).replace(QLatin1String("%d"), QString::number(bound)));
    }
    return true;
}

} // namespace

bool check_Hex_Privacy_Pass(const QString &text)
{
    for (const QChar c : text) {
        const bool hex =
            (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        if (!hex)
            return false;
    }
    return true;
}

bool Controllo_Dati(const ParGenValues &values, const ParGenPollBytes &pollBytes, QString *message,
                    const ParGenForm &form)
{
    return Checker(form, values, pollBytes, message).run();
}

bool Controllo_Dati(const ParGenValues &values, const ParGenPollBytes &pollBytes, QString *message,
                    const ProductInfo &product)
{
    if (const ParGenForm *form = parGenForm(product))
        return Controllo_Dati(values, pollBytes, message, *form);
    if (message)
        *message = noCommunicationSettings(product);
    return false;
}
