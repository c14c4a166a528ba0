#include "ParGenCheck.h"

#include "comm_settings/ParGenFieldWidths.h"
#include "comm_settings/ParGenLayout.h"

#include "shared/IntText.h"
#include "shared/ULanguage.h"

#include <initializer_list>

namespace {

// Text that is no number counts as -1, below every lower bound of the rules.
qint32 number(const QString &text)
{
    return intTextOr(text, -1);
}

class Checker
{
public:
    Checker(const ParGenValues &values, const ParGenPollBytes &pollBytes, QString *message)
        : v(values)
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

    bool byteCounts(qint32 high = 1439, int inText = 166, int outText = 167)
    {
        return range(v.nbIn, 1, high, inText) && range(v.nbOut, 1, high, outText);
    }

    bool diagnostic(qint32 areaBytes)
    {
        return !v.enableDiagnostic || rangeToBound(v.diagnosticAddress, nbOut - areaBytes, 712);
    }

    static bool refused(qint32 port, std::initializer_list<qint32> ports)
    {
        for (qint32 p : ports) {
            if (port == p)
                return true;
        }
        return false;
    }

    bool snmpVersion3();
    bool mbusStationName();
    bool port();
    bool protocol();
    bool canopen();

    const ParGenValues &v;
    const ParGenPollBytes &polls;
    QString *m_message;
    const qint32 nbIn;
    const qint32 nbOut;
};

bool Checker::run()
{
    const bool snmp = isSnmpType(Product_Type);
    return octets(v.profinet, snmp ? 865 : 152) && (!snmp || snmpVersion3()) && port() &&
           protocol();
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
        if (privacyHexShown(v) && s.privHex) {
            return rule(privacy.size() % 2 == 0, 1801) &&
                   rule(check_Hex_Privacy_Pass(privacy), 1802);
        }
        return rule(privacy.size() <= 16, 1803);
    }
    return true;
}

// The M-Bus parameter blocks keep the station name short; a longer one, loaded from a
// file, would pass here and stop the compile.
bool Checker::mbusStationName()
{
    constexpr int stationNameBytes = ParGenFieldWidth::shortStationName;
    if (v.stationName.size() <= stationNameBytes)
        return true;
    const QString label = uiText(isSnmpType(Product_Type) ? 864 : 93);
    return fail(QStringLiteral("Error!! The %1 may hold at most %2 characters")
                    .arg(label)
                    .arg(stationNameBytes));
}

bool Checker::port()
{
    const int t = Product_Type;
    const qint32 p = number(v.port);
    if (isTunnellingPortType(t)) {
        const bool passes =
            p >= 1 && p <= 65535 && !refused(p, {5000, 10000, 10001, 34962, 34963, 34964});
        return rule(passes, t == 15 || t == 34 ? 877 : 164);
    }
    if (isSnmpType(t))
        return true;
    return rule(p == 34964, 165);
}

bool Checker::protocol()
{
    const int t = Product_Type;
    switch (t) {
    case 0:
    case 27:
        // The CAN polls' enable area lies in the output bytes.
        return byteCounts() && diagnostic(8) &&
               (t != 0 || !v.enableModbusPolls ||
                rangeToBound(v.modbusPollsAddress, nbOut - polls.canPolls, 1839));
    case 1:
        return byteCounts() && diagnostic(8) && range(v.dnetMasterId, 0, 63, 168);
    case 2:
        return range(v.dnetSlaveId, 0, 63, 169) && range(v.dnetSlaveNbIn, 0, 455, 170) &&
               range(v.dnetSlaveNbOut, 0, 455, 171);
    case 3:
    case 23:
        return range(v.profibusId, 1, 125, 172) && range(v.profibusNbIn, 0, 244, 173) &&
               range(v.profibusNbOut, 0, 244, 174);
    case 4:
    case 25:
    case 18:
    case 30:
    case 1018: {
        const bool rs232Fast = v.modbusMasterSerial == 0 && v.modbusMasterBaud >= 9;
        if (!rule(!rs232Fast, 967) || !range(v.modbusMasterTimeout, 0, 100000, 175) ||
            !range(v.modbusMasterCyclicDelay, 0, 10000, 176))
            return false;
        if (t != 4 && t != 25)
            return true;
        // The Modbus master's diagnostic area is one byte; its polls' area lies in the
        // input bytes.
        return byteCounts() && diagnostic(1) &&
               (!v.enableModbusPolls ||
                rangeToBound(v.modbusPollsAddress, nbIn - polls.modbusPolls, 958)) &&
               rule(!(v.modbusMasterStopBits == 1 && v.modbusMasterParity > 0), 960);
    }
    case 5:
    case 26:
        return rule(!(v.modbusSlaveStopBits == 1 && v.modbusSlaveParity > 0), 1830) &&
               range(v.modbusSlaveId, 1, 247, 177) && byteCounts();
    case 16:
        return range(v.modbusSlaveId, 1, 247, 177);
    case 6:
    case 14:
    case 32:
        return range(v.j1939Timeout, 0, 100000, 178) && range(v.j1939DeviceId, 0, 255, 998) &&
               (!v.j1939NotStdCancelData || range(v.j1939NotStdCancelDataValue, 0, 255, 999));
    case 7:
    case 28:
        return range(v.nmeaTimeout, 0, 100000, 179);
    case 8:
    case 24:
    case 33:
        return canopen();
    case 9:
        return byteCounts(500, 183, 184) &&
               rule(!(v.serialDataBits == 1 && v.serialParity == 0), 1834);
    case 10:
    case 21:
        return mbusStationName() && (t != 10 || range(v.nbOut, 1, 1439, 167)) &&
               range(v.mbusCyclicDelay, 0, 864000, 185) && range(v.mbusNotPresentCode, 0, 255, 186);
    case 11:
    case 19:
        return range(v.modbusTcpMasterTimeout, 0, 100000, 651) &&
               range(v.modbusTcpMasterCyclic, 0, 10000, 652) && (t != 11 || byteCounts()) &&
               octets(v.modbusTcpMaster, 719);
    case 12:
    case 17: {
        // The gateway's own port is fixed at 34964 for both (the SNMP gateway shows none).
        const qint32 port = number(v.modbusTcpSlavePort);
        const qint32 ownPort = number(v.port);
        const bool passes = port >= 0 && port <= 65535 && port != 10000 && port != ownPort;
        return (passes || fail(uiText(653) + QString::number(ownPort))) &&
               (t != 12 || byteCounts()) && octets(v.modbusTcpSlave, 731);
    }
    case 13:
    case 35:
        return (t != 13 || byteCounts(496, 885, 886)) && octets(v.etherNetIp, 887) &&
               (t != 35 || (range(v.etherNetIpByteIn, 0, 500, 1842) &&
                            range(v.etherNetIpByteOut, 0, 496, 1843)));
    case 20: {
        const SnmpV3Settings &s = v.snmpAgentV3;
        return byteCounts(1023, 922, 923) && octets(v.snmpAgent, 924) &&
               (s.version != 2 || s.securityLevel != 2 ||
                rule(trimBlanks(s.privPass).size() <= 16, 1803));
    }
    case 22:
    case 29:
        return range(v.dmxChannels, 1, 512, 939);
    case 31: {
        auto ethernetPort = [this](const QString &text, int message) {
            const qint32 p = number(text);
            return rule(p >= 0 && p <= 65535 &&
                            !refused(p, {5000, 36962, 36963, 36964, 49154, 49155}),
                        message);
        };
        return byteCounts() && octets(v.ethernet, 1811) && ethernetPort(v.ethernetTcpPort, 1823) &&
               ethernetPort(v.ethernetUdpPort, 1824);
    }
    default: // 15, 34, 2004: the upper box and the port are all there is to check
        return true;
    }
}

bool Checker::canopen()
{
    const int t = Product_Type;
    if (!byteCounts())
        return false;
    if (t == 8) {
        if (!diagnostic(8))
            return false;
        if (v.enableCanopenCmd && !rangeToBound(v.canopenCmdIndex, nbOut - 14, 976))
            return false;
    }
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
    if ((t == 8 || t == 24) && v.canopenIdBaudFromProfinet) {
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

bool Controllo_Dati(const ParGenValues &values, const ParGenPollBytes &pollBytes, QString *message)
{
    return Checker(values, pollBytes, message).run();
}
