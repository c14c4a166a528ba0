#include "ParGenForm.h"

namespace {

using namespace ParGenGroup;
using Rule = ParGenRule;

// The station of a PROFINET side: the fixed port shown, the station name below it.
constexpr Station profinetStation{};
// The station of a PROFINET side that tunnels: the user types the port.
constexpr Station tunnellingStation{.port = Port::Tunnelling};
// The station of the CAN gateways: the CAN rows stand between the port and the name.
constexpr Station canStation{.port = Port::Tunnelling, .nameTop = 291, .nameEditTop = 308};
// The SNMP agent as the upper side: no port row, and a station name that its parameter
// block keeps short.
constexpr Station snmpStation{.portShown = false,
                              .nameTop = 191,
                              .nameEditTop = 208,
                              .nameWidth = ParGenFieldWidth::shortStationName};
// The M-Bus and Ethernet gateways' parameter blocks keep the station name short, and take
// a name that fills the field.
constexpr Station shortNameStation{.nameWidth = ParGenFieldWidth::shortStationName,
                                   .nameFillsField = true};

// The byte counts of the Modbus sides, under their own element names.
constexpr ByteCounts modbusMasterCounts{.elements = "MODBUS_MASTER_NB", .whenMissing = "512"};
constexpr ByteCounts modbusSlaveCounts{.elements = "MODBUS_SLAVE_NB", .whenMissing = "512"};
constexpr ByteCounts modbusTcpMasterCounts{.elements = "MODBUS_TCP_MASTER_NB",
                                           .whenMissing = "512"};
constexpr ByteCounts modbusTcpSlaveCounts{.elements = "MODBUS_TCP_Slave_NB", .whenMissing = "512"};
constexpr ByteCounts serialCounts{
    .whenMissing = "500", .high = 500, .inMessage = 183, .outMessage = 184};
constexpr ByteCounts etherNetIpCounts{
    .whenMissing = "496", .high = 496, .inMessage = 885, .outMessage = 886};
// The largest count this side's check accepts, so that a new configuration passes its
// first OK.
constexpr ByteCounts snmpAgentCounts{
    .whenMissing = "1023", .high = 1023, .inMessage = 922, .outMessage = 923};

// The byte counts, in the upper box at top.
ByteCounts shownAt(ByteCounts counts, int top)
{
    counts.top = top;
    return counts;
}

// A second edition of a variant: the same form under its own type, writing alike.
ParGenForm edition(int type, ParGenForm form)
{
    form.writesAlikeAs = elementSetType(form);
    form.type = type;
    return form;
}

QList<ParGenForm> makeForms()
{
    // PROFINET / CAN
    const ParGenForm pnCan{
        .type = 0,
        .station = canStation,
        .groups = {CanTunnel{.top = 225}, shownAt({}, 345), Diagnostic{.top = 413},
                   Polls{.area = PollArea::CanFrames, .top = 447}, Can{}},
        .rules = {Rule::ByteCounts, Rule::Diagnostic, Rule::Polls},
    };
    // PROFINET / CAN, edition B: no CAN polls.
    const ParGenForm pnCanB{
        .type = 27,
        .station = canStation,
        .groups = {CanTunnel{.top = 225}, shownAt({}, 345), Diagnostic{.top = 413}, Can{}},
        .rules = {Rule::ByteCounts, Rule::Diagnostic},
    };
    // CAN / SNMP
    const ParGenForm canSnmp{
        .type = 15,
        .station = {.port = Port::Tunnelling,
                    .nameTop = 291,
                    .nameEditTop = 308,
                    .nameWidth = ParGenFieldWidth::shortStationName},
        .groups = {SnmpV3{.top = 413, .privacyFillsField = false}, CanTunnel{.top = 225},
                   AuxIntDim{}, SnmpContact{.top = 345}, Can{}},
        .rules = {},
    };
    // PROFINET / Modbus master
    const ParGenForm pnModbusMaster{
        .type = 4,
        .station = tunnellingStation,
        .groups = {shownAt(modbusMasterCounts, 279), Diagnostic{.areaBytes = 1, .top = 347},
                   Polls{.top = 381}, ModbusMaster{.profinetSide = true}},
        .rules = {Rule::ModbusMasterLine, Rule::ByteCounts, Rule::Diagnostic, Rule::Polls,
                  Rule::ModbusMasterStopBits},
    };
    // Modbus master / SNMP agent, edition B: the map is always the dynamic one.
    const ParGenForm modbusMasterSnmpB{
        .type = 30,
        .station = snmpStation,
        .groups = {SnmpV3{.top = 313}, SnmpContact{.top = 245}, SnmpMapType{.alwaysDynamic = true},
                   ModbusMaster{}},
        .rules = {Rule::ModbusMasterLine},
        // A new configuration of 18 starts with the dynamic map, this one always has it:
        // the file is the same.
        .writesAlikeAs = 18,
    };
    // PROFINET / Modbus slave
    const ParGenForm pnModbusSlave{
        .type = 5,
        .station = profinetStation,
        .groups = {shownAt(modbusSlaveCounts, 279), ModbusSlave{.stopBits = true}},
        .rules = {Rule::ModbusSlaveStopBits, Rule::ModbusSlaveId, Rule::ByteCounts},
    };
    // PROFINET / J1939
    const ParGenForm pnJ1939{
        .type = 6,
        .station = profinetStation,
        .groups = {J1939{}},
        .rules = {Rule::J1939},
    };
    // PROFINET / NMEA 2000
    const ParGenForm pnNmea2000{
        .type = 7,
        .station = profinetStation,
        .groups = {Nmea2000{}},
        .rules = {Rule::Nmea2000},
    };
    // DMX / PROFINET
    const ParGenForm dmxPn{
        .type = 22,
        .station = profinetStation,
        .groups = {Dmx{}},
        .rules = {Rule::Dmx},
    };

    return {
        pnCan,
        // PROFINET / DeviceNet master
        {
            .type = 1,
            .station = profinetStation,
            .groups = {shownAt({}, 279), Diagnostic{.top = 347}, DeviceNetMaster{}},
            .rules = {Rule::ByteCounts, Rule::Diagnostic, Rule::DeviceNetMaster},
        },
        // PROFINET / DeviceNet slave
        {
            .type = 2,
            .station = profinetStation,
            .groups = {DeviceNetSlave{}},
            .rules = {Rule::DeviceNetSlave},
        },
        // PROFINET / PROFIBUS slave
        {
            .type = 3,
            .station = profinetStation,
            .groups = {ProfibusSlave{.resetData = true}},
            .rules = {Rule::ProfibusSlave},
        },
        pnModbusMaster,
        pnModbusSlave,
        pnJ1939,
        pnNmea2000,
        // PROFINET / CANopen
        {
            .type = 8,
            .station = tunnellingStation,
            .groups = {shownAt({}, 279), Diagnostic{.top = 347}, CanopenCommand{.top = 381},
                       Canopen{.restart = true, .idBaud = true}},
            .rules = {Rule::ByteCounts, Rule::Diagnostic, Rule::CanopenCommand, Rule::Canopen},
        },
        // PROFINET / Serial
        {
            .type = 9,
            .station = profinetStation,
            .groups = {shownAt(serialCounts, 279), Serial{}},
            .rules = {Rule::ByteCounts, Rule::SerialDataBits},
        },
        // PROFINET / M-Bus
        {
            .type = 10,
            .station = shortNameStation,
            .groups = {OutputCount{.top = 370}, MBus{.workingModeTop = 272}},
            .rules = {Rule::MBusStationName, Rule::OutputCount, Rule::MBus},
        },
        // PROFINET / Modbus TCP master
        {
            .type = 11,
            .station = profinetStation,
            .groups = {shownAt(modbusTcpMasterCounts, 279), Diagnostic{.top = 347},
                       ModbusTcpMaster{}},
            .rules = {Rule::ModbusTcpMasterTimes, Rule::ByteCounts, Rule::ModbusTcpMasterAddress},
        },
        // PROFINET / Modbus TCP slave
        {
            .type = 12,
            .station = profinetStation,
            .groups = {shownAt(modbusTcpSlaveCounts, 279), ModbusTcpSlave{}},
            .rules = {Rule::ModbusTcpSlavePort, Rule::ByteCounts, Rule::ModbusTcpSlaveAddress},
        },
        // PROFINET / EtherNet/IP
        {
            .type = 13,
            .station = profinetStation,
            .groups = {shownAt(etherNetIpCounts, 279), EtherNetIp{}},
            .rules = {Rule::ByteCounts, Rule::EtherNetIpAddress},
        },
        edition(14, pnJ1939),
        canSnmp,
        // Modbus slave / SNMP
        {
            .type = 16,
            .station = snmpStation,
            .groups = {SnmpV3{.top = 347, .withDynamicMapOnly = true},
                       ModbusSlave{.swapBytes = true}, SnmpContact{.top = 245},
                       SnmpMapType{.top = 313}},
            .rules = {Rule::ModbusSlaveId},
        },
        // Modbus TCP slave / SNMP
        {
            .type = 17,
            .station = snmpStation,
            .groups = {SnmpV3{.top = 347, .withDynamicMapOnly = true}, ModbusTcpSlave{},
                       SnmpContact{.top = 245}, SnmpMapType{.top = 313}, ModbusTcpSlaveSwapBytes{}},
            .rules = {Rule::ModbusTcpSlavePort, Rule::ModbusTcpSlaveAddress},
        },
        // Modbus master / SNMP: a new configuration starts with the dynamic map.
        {
            .type = 18,
            .station = snmpStation,
            .groups = {SnmpV3{.top = 347, .withDynamicMapOnly = true}, SnmpContact{.top = 245},
                       SnmpMapType{.withoutFile = 1, .top = 313}, ModbusMaster{}},
            .rules = {Rule::ModbusMasterLine},
        },
        // Modbus TCP master / SNMP
        {
            .type = 19,
            .station = snmpStation,
            .groups = {SnmpV3{.top = 347, .withDynamicMapOnly = true}, SnmpContact{.top = 245},
                       SnmpMapType{.top = 313}, ModbusTcpMaster{}},
            .rules = {Rule::ModbusTcpMasterTimes, Rule::ModbusTcpMasterAddress},
        },
        // PROFINET slave / SNMP: the agent in a box of its own.
        {
            .type = 20,
            .station = profinetStation,
            .groups = {shownAt(snmpAgentCounts, 279), SnmpAgent{}},
            .rules = {Rule::ByteCounts, Rule::SnmpAgentAddress, Rule::SnmpAgentPrivacy},
        },
        // M-Bus master / SNMP agent
        {
            .type = 21,
            .station = snmpStation,
            .groups = {SnmpContact{.top = 279}, SnmpV3{.top = 347, .privacyFillsField = false},
                       SnmpMap{}, OutputCount{.fixedArea = true}, MBus{}, AuxIntDim{.top = 245}},
            .rules = {Rule::MBusStationName, Rule::MBus},
        },
        dmxPn,
        // PROFIBUS slave / SNMP agent: the upper box shows no SNMP rows.
        {
            .type = 23,
            .station = snmpStation,
            .groups = {SnmpV3{}, ProfibusSlave{}},
            .rules = {Rule::ProfibusSlave},
        },
        // PROFINET / CANopen, edition B
        {
            .type = 24,
            .station = tunnellingStation,
            .groups = {shownAt({}, 279), Canopen{.idBaud = true}},
            .rules = {Rule::ByteCounts, Rule::Canopen},
        },
        edition(25, pnModbusMaster),
        edition(26, pnModbusSlave),
        pnCanB,
        edition(28, pnNmea2000),
        edition(29, dmxPn),
        modbusMasterSnmpB,
        // Ethernet / PROFINET
        {
            .type = 31,
            .station = shortNameStation,
            .groups = {shownAt({}, 279), Ethernet{}},
            .rules = {Rule::ByteCounts, Rule::EthernetAddress, Rule::EthernetPorts},
        },
        // J1939 / SNMP agent
        {
            .type = 32,
            .station = snmpStation,
            .groups = {SnmpV3{.top = 313}, SnmpContact{.top = 245}, J1939{}},
            .rules = {Rule::J1939},
        },
        // CANopen / SNMP agent: its byte counts are checked, not shown.
        {
            .type = 33,
            .station = snmpStation,
            .groups = {SnmpV3{.top = 313}, SnmpContact{.top = 245}, ByteCounts{},
                       Canopen{.restart = true}},
            .rules = {Rule::ByteCounts, Rule::Canopen},
        },
        edition(34, canSnmp),
        // SNMP agent / EtherNet/IP slave: its byte counts are neither shown nor checked.
        {
            .type = 35,
            .station = snmpStation,
            .groups = {SnmpV3{.top = 313}, SnmpContact{.top = 245}, etherNetIpCounts, EtherNetIp{},
                       EtherNetIpByteCounts{}},
            .rules = {Rule::EtherNetIpAddress, Rule::EtherNetIpByteCounts},
        },
        // The other maker's edition of 30.
        edition(1018, modbusMasterSnmpB),
        // The other maker's edition of 4: its tunnelling port is checked but not shown.
        {
            .type = 2004,
            .station =
                {.port = Port::Tunnelling, .portShown = false, .nameTop = 191, .nameEditTop = 210},
            .groups = {modbusMasterCounts, Diagnostic{.areaBytes = 1}, Polls{},
                       ModbusMaster{.profinetSide = true}},
            .rules = {},
            .sidesShown = false,
            .writesAlikeAs = 4,
        },
    };
}

} // namespace

const QList<ParGenForm> &parGenForms()
{
    static const QList<ParGenForm> forms = makeForms();
    return forms;
}

const ParGenForm *parGenForm(const ProductInfo &product)
{
    for (const ParGenForm &form : parGenForms()) {
        if (form.type == product.type)
            return &form;
    }
    return nullptr;
}

const ParGenForm &stationOnlyForm()
{
    static const ParGenForm none{.type = -1, .station = {}, .groups = {}, .rules = {}};
    return none;
}

QString noCommunicationSettings(const ProductInfo &product)
{
    return QStringLiteral("Product type %1 has no communication settings.").arg(product.type);
}

int elementSetType(const ParGenForm &form)
{
    return form.writesAlikeAs.value_or(form.type);
}

bool writeAlike(const ParGenForm &one, const ParGenForm &other)
{
    return elementSetType(one) == elementSetType(other);
}
