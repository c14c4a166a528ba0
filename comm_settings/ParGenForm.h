#pragma once

#include "comm_settings/ParGenFieldWidths.h"
#include "shared/ProductTable.h"

#include <QList>

#include <optional>
#include <variant>

// Set Communication as data. Each product type has one row: the groups of "ParGen.xml" and
// of the form, in the order the file holds them, each with the few values in which this
// type's use of it differs from another's (positions in the upper box, byte counts and their
// range, defaults, optional rows), and the checks that OK runs, in order.
//
// Each group is defined once, for every row that lists it: its elements with their defaults
// in ParGenFile.cpp, its checks with their messages in ParGenCheck.cpp, its rows of geometry
// in ParGenLayout.cpp. Code asks the row what it holds; a new variant is a new row, plus code
// only for a group that no row had before.
//
// A position "top" is the top of the group's first label in the upper box; 0 leaves the
// group's rows hidden (the file still holds its elements).
namespace ParGenGroup {

enum class Port {
    Tunnelling, // the port the user types for the gateway's tunnel
    Fixed,      // PROFINET's own 34964, shown but not editable
};

// The upper box's own part, first in every file: the address, the port and the station name.
struct Station
{
    Port port = Port::Fixed;
    bool portShown = true; // a hidden fixed port is not checked: it always holds 34964
    int nameTop = 223;
    int nameEditTop = 242;
    // The field the compile fills with the station name.
    int nameWidth = ParGenFieldWidth::stationName;
    // Typing may fill the whole field; otherwise it stops one character short of it.
    bool nameFillsField = false;
};

// The SNMP version-3 rows of the upper box. A row with this group has the SNMP agent as its
// upper side: the box, its station name and its messages take the SNMP captions.
struct SnmpV3
{
    int top = 0;
    // The rows show only while the map type is "Dynamic Map (Recommended)".
    bool withDynamicMapOnly = false;
    // Typing may fill the privacy phrase's whole field; otherwise it stops one short.
    bool privacyFillsField = true;
};

// The SNMP agent's contact and location in the upper box.
struct SnmpContact
{
    int top = 0;
};

// The SNMP map type list, "Fixed Map" or "Dynamic Map (Recommended)".
struct SnmpMapType
{
    int withoutFile = 0;
    // Always the dynamic map: written so, read so, never shown.
    bool alwaysDynamic = false;
    int top = 0;
};

// The SNMP map, "Fixed" or "Variable", below the version-3 rows.
struct SnmpMap
{
};

// The size of the SNMP agent's auxiliary integers.
struct AuxIntDim
{
    int top = 0;
};

// Sending CAN messages back and replying on the tunnelling port.
struct CanTunnel
{
    int top = 0;
};

// The byte counts of the two sides, shown in the upper box.
struct ByteCounts
{
    const char *elements = "PROFINET_NB"; // elements + "_IN", elements + "_OUT"
    const char *whenMissing = "1439";     // without a file as well
    int high = 1439;                      // the check's range is 1 to high
    int inMessage = 166;
    int outMessage = 167;
    int top = 0;
};

// The output byte count of an M-Bus gateway, with its automatic count.
struct OutputCount
{
    // A fixed area of 1024 bytes without an automatic count, written but never read.
    bool fixedArea = false;
    int top = 0; // the automatic count's box; the byte count follows one row below
};

// The diagnosis, at an address in the output bytes.
struct Diagnostic
{
    int areaBytes = 8; // the bytes the diagnosis takes from its address on
    int top = 0;
};

enum class PollArea {
    CanFrames,   // the CAN frames' enable bits, in the output bytes
    ModbusPolls, // the Modbus polls' enable bits, in the input bytes
};

// Where the enable bits of the polls lie.
struct Polls
{
    PollArea area = PollArea::ModbusPolls;
    int top = 0;
};

// The CANopen command, at an index in the output bytes.
struct CanopenCommand
{
    int top = 0;
};

// The groups with a box of their own, one for each protocol side.
struct Can
{
};
struct DeviceNetMaster
{
};
struct DeviceNetSlave
{
};
struct ProfibusSlave
{
    bool resetData = false;
};
struct ModbusMaster
{
    // The stop bits, and the polling and clearing boxes of a master on the PROFINET side.
    bool profinetSide = false;
};
struct ModbusSlave
{
    bool stopBits = false;
    // The swap-bytes box in place of reading input registers.
    bool swapBytes = false;
};
struct J1939
{
};
struct Nmea2000
{
};
struct Canopen
{
    bool restart = false;
    // The PROFINET-fault reset and the node ID and baud rate taken from PROFINET.
    bool idBaud = false;
};
struct Serial
{
};
struct MBus
{
    int workingModeTop = 0; // the working-mode box in the upper box
};
struct ModbusTcpMaster
{
};
struct ModbusTcpSlave
{
};
struct ModbusTcpSlaveSwapBytes
{
};
struct EtherNetIp
{
};
struct EtherNetIpByteCounts
{
};
// The SNMP agent in a box of its own: address, station name, contact, location and its
// version-3 rows.
struct SnmpAgent
{
};
struct Dmx
{
};
struct Ethernet
{
};

} // namespace ParGenGroup

using ParGenFormGroup =
    std::variant<ParGenGroup::SnmpV3, ParGenGroup::SnmpContact, ParGenGroup::SnmpMapType,
                 ParGenGroup::SnmpMap, ParGenGroup::AuxIntDim, ParGenGroup::CanTunnel,
                 ParGenGroup::ByteCounts, ParGenGroup::OutputCount, ParGenGroup::Diagnostic,
                 ParGenGroup::Polls, ParGenGroup::CanopenCommand, ParGenGroup::Can,
                 ParGenGroup::DeviceNetMaster, ParGenGroup::DeviceNetSlave,
                 ParGenGroup::ProfibusSlave, ParGenGroup::ModbusMaster, ParGenGroup::ModbusSlave,
                 ParGenGroup::J1939, ParGenGroup::Nmea2000, ParGenGroup::Canopen,
                 ParGenGroup::Serial, ParGenGroup::MBus, ParGenGroup::ModbusTcpMaster,
                 ParGenGroup::ModbusTcpSlave, ParGenGroup::ModbusTcpSlaveSwapBytes,
                 ParGenGroup::EtherNetIp, ParGenGroup::EtherNetIpByteCounts, ParGenGroup::SnmpAgent,
                 ParGenGroup::Dmx, ParGenGroup::Ethernet>;

// The checks of the groups that OK runs after the upper box's own (its address, the SNMP
// version-3 rows of a row that has them, the port), each named after the group it reads.
enum class ParGenRule {
    ByteCounts,
    Diagnostic,
    Polls,
    CanopenCommand,
    DeviceNetMaster,
    DeviceNetSlave,
    ProfibusSlave,
    ModbusMasterLine, // the serial line, the time-out and the idle time
    ModbusMasterStopBits,
    ModbusSlaveStopBits,
    ModbusSlaveId,
    J1939,
    Nmea2000,
    Canopen,
    SerialDataBits,
    MBusStationName,
    OutputCount,
    MBus,
    ModbusTcpMasterTimes,
    ModbusTcpMasterAddress,
    ModbusTcpSlavePort,
    ModbusTcpSlaveAddress,
    EtherNetIpAddress,
    EtherNetIpByteCounts,
    SnmpAgentAddress,
    SnmpAgentPrivacy,
    Dmx,
    EthernetAddress,
    EthernetPorts,
};

struct ParGenForm
{
    int type;
    ParGenGroup::Station station;
    QList<ParGenFormGroup> groups; // after the station, in file order
    QList<ParGenRule> rules;       // in the order OK checks them
    // The edition of another maker shows the station only: its maker sets the rest.
    bool sidesShown = true;
    // The type whose "ParGen.xml" elements this one writes, one for one: an edition, or a
    // variant that differs in nothing the file holds. Nothing tells their files apart, so
    // each program accepts the other's. None for a type with a set of its own.
    std::optional<int> writesAlikeAs = std::nullopt;

    // The row's use of a group; nullptr when the row does not list it.
    template <typename Group> const Group *find() const
    {
        for (const ParGenFormGroup &g : groups) {
            if (const Group *found = std::get_if<Group>(&g))
                return found;
        }
        return nullptr;
    }
    bool checks(ParGenRule rule) const { return rules.contains(rule); }
    // The upper box is the SNMP agent's rather than the PROFINET station's.
    bool upperIsSnmpAgent() const { return find<ParGenGroup::SnmpV3>() != nullptr; }
    // PROFINET_PORT keeps a tunnelling port the user may change.
    bool tunnels() const { return station.port == ParGenGroup::Port::Tunnelling; }
};

// The row of a gateway; nullptr for one without, which has no communication settings to
// load, check or save.
const ParGenForm *parGenForm(const ProductInfo &product);

// What the dialog shows of a gateway without a row: the station alone.
const ParGenForm &stationOnlyForm();

// "Product type N has no communication settings.": the refusal of a gateway without a row.
QString noCommunicationSettings(const ProductInfo &product);

// Every row, in table order.
const QList<ParGenForm> &parGenForms();

// The type whose set of elements the form writes: its own, or the one it writes alike.
int elementSetType(const ParGenForm &form);

// Whether the rows say that the two forms write the same elements (kin).
bool writeAlike(const ParGenForm &one, const ParGenForm &other);
