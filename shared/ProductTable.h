#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// Every gateway variant is one row of the product table (shared/ProductRows.cpp): its
// identity, the two networks it joins, the main window's steps, the files it exports, its
// updater, its SNMP agent and the few features that only some variants have. Code asks
// the row by name; where variants behave differently the row names the kind and code
// switches over that kind. Facts that one subsystem alone needs stay in that subsystem's
// table, one row per product type (the compile's drivers and bank files, the GSDML
// documents, the update job files, the communication settings' form), and the table tests
// hold every such table to the rows here.

// The network on one side of a gateway.
enum class ProductFamily {
    Profinet,
    Can,
    DeviceNetMaster,
    DeviceNetSlave,
    ProfibusSlave,
    ModbusMaster,
    ModbusSlave,
    ModbusTcpMaster,
    ModbusTcpSlave,
    J1939,
    Nmea2000,
    Canopen,
    Serial,
    MBus,
    EtherNetIp,
    SnmpAgent,
    Dmx,
    Ethernet,
};

// How the description of a gateway (ProductInfo::swDesc) names a side of the family.
QString familyName(ProductFamily family);

// Whose name and logo the windows show: the maker's, or another maker's for the editions
// sold under its name.
enum class ProductBrand { Maker, Zelvanto, Quorrim };

// The device description files the main window writes, each behind its own button.
enum class DescriptionFile { Gsdml, Gsd, Eds, Mib };

// The main window's button that writes a description file.
const char *descriptionFileButton(DescriptionFile file);

// One step of the main window: one button, or two side by side.
struct MainWindowStep
{
    const char *first;
    const char *second = nullptr;
};

// How the external updater learns what to write.
enum class UpdaterInput {
    JobFile,   // reads the job file; started without arguments
    BankFile,  // command line naming the firmware image and bin/bank.bin
    BinFolder, // command line naming the firmware image and the bin folder
};

struct UpdaterFacts
{
    const char *program; // looked for in the program's folder
    UpdaterInput input;
    const char *firmwareImage = nullptr; // command-line updaters: the image in MASTER
};

// Where the gateway finds the counts of its SNMP map tables.
enum class SnmpCountHome {
    // SNMP_Read_Count and SNMP_Write_Count of the general block.
    GeneralBlock,
    // The same, with copies at the same names of the extended block: the second processor
    // loads the tables from a bank file of its own (the memory map's, MemoryMaps.h).
    GeneralAndExtendedBlock,
    // Offsets 760 (read) and 764 (write) of M-Bus block B.
    MBusBlockB,
};

// Where the map of the agent's objects comes from.
enum class SnmpMapChoice {
    // Always the user's map ("SNMP_Trap.xml"); no choice in "ParGen.xml".
    Dynamic,
    // SNMP_MapType of "ParGen.xml": 1 the user's map, anything else the gateway's fixed map.
    MapType,
    // The user's map only: the firmware for the fixed map is not shipped for this gateway,
    // whatever SNMP_MapType says.
    DynamicOnly,
    // SNMP_MAP of "ParGen.xml": "Variable" the user's map, "Fixed" the gateway's.
    MapElement,
};

// The SNMP agent that a configuration sets up.
struct SnmpAgentFacts
{
    SnmpCountHome counts;
    SnmpMapChoice map = SnmpMapChoice::Dynamic;
    bool writeObjects = true;    // objects a manager sets ("SNMP_Trap_Write")
    bool onCommand = true;       // traps on a command from the other side are compiled
    bool onCommandColumn = true; // the map editor shows the On Command column
    bool convertsValues = false; // the Conversion column: the agent converts values
};

struct ProductInfo
{
    int type;
    const char *mainTitle;    // window title, one trailing blank included
    const char *swCode;       // model code
    const char *swDesc;       // description under the model code
    const char *version;      // firmware version, "d.ddd"
    const char *hardwareCode; // empty for the editions without one of their own
    const char *documentCode; // the manual; empty for the editions
    ProductBrand brand = ProductBrand::Maker;
    // The type whose software the maker's server knows for this one; none: its own.
    std::optional<int> versionCheckAs = std::nullopt;
    // The two networks, as the description names them.
    ProductFamily sides[2];
    // The steps of the main window, step 1 first.
    QList<MainWindowStep> steps;
    QList<DescriptionFile> exports;
    UpdaterFacts updater;
    // A second controller beside the first, which loads the extended parameter block.
    bool secondController = false;
    // The agent that the configuration sets up; none for the PROFIBUS slave / SNMP gateway,
    // whose agent takes nothing from it.
    std::optional<SnmpAgentFacts> snmpAgent = std::nullopt;
    // The PROFINET side switches the Modbus polls on and off at an address of its output.
    bool profinetPollsAddress = false;
    // The CANopen master guards its nodes and restarts them (NodeGuard.xml, ReStart_CANopen.xml).
    bool nodeGuarding = false;
    // The PROFINET side commands the CANopen master: a command index, the diagnostic
    // address, the restart and data reset of the nodes and the heartbeat time.
    bool canopenCommands = false;
    // A running gateway takes poll commands over UDP (the options' advanced functions).
    bool pollCommands = false;
    // The options show the page of the table editors' own settings.
    bool softwareSettingsPage = false;
    // The model code is too long for the title panels of the smaller dialogs at full size.
    bool longModelCode = false;
    // The device code of the M-Bus scanner's files; 0 for a gateway without M-Bus.
    int scanDecodeDeviceCode = 0;

    bool has(ProductFamily family) const;
    // Whether the network beside the family's side is the SNMP agent (the gateway joins the
    // family's network to SNMP).
    bool joinsToSnmpAgent(ProductFamily family) const;
    bool offers(DescriptionFile file) const;
    // "CFG-PnCan (product type 0)": the gateway as messages name it.
    QString gatewayName() const;
};

// Every product type, in table order (0 to 35, 1018, 2004).
const QList<int> &allProductTypes();

// Every row of the product table, in table order.
const QList<ProductInfo> &productRows();

// The row of the product table, or nullptr for a type that does not exist.
const ProductInfo *productInfo(int type);

// The steps of the main window, step 1 first; each step lists the object names of
// its buttons, first column first.
QList<QStringList> stepButtons(const ProductInfo &product);

// Where one control of the main window stands. A label sizes itself: its geometry
// then has width and height 0.
struct ControlPlacement
{
    QString name;
    QRect geometry;
    bool visible;
};

struct MainWindowLayout
{
    int steps = 0;
    QList<ControlPlacement> controls; // every control the layout places
    QSize clientSize;

    const ControlPlacement *find(const QString &name) const;
};

// The main window laid out for a gateway.
MainWindowLayout mainWindowLayout(const ProductInfo &product);

// Every step button of the main window, whether or not a type shows it.
const QStringList &allStepButtonNames();

// Whether the Modbus master polls its slaves over Modbus TCP: the main window's Set Access
// button then edits the TCP polls instead of the RTU ones.
bool pollsOverModbusTcp(const ProductInfo &product);

// Whether the Modbus master's polls name the data types of the agent's objects while
// the map is the gateway's fixed one (Format_SNMP): a Modbus master with an SNMP agent.
bool pollsNameSnmpObjects(const ProductInfo &product);

// What in "ParGen.xml" enables the main window's SNMP buttons: nothing (they stay as they
// are), the SNMP map type (the Modbus masters with an agent) or the SNMP map (SNMP_MAP).
enum class SnmpButtonsSource { None, MapType, Map };
SnmpButtonsSource snmpButtonsSource(const ProductInfo &product);

// Whether a configuration of the gateway sets up its SNMP agent (ProductInfo::snmpAgent).
inline bool hasSnmpAgent(const ProductInfo &product)
{
    return product.snmpAgent.has_value();
}

// Whether the gateway keeps objects that a manager sets: every one but an agent without
// them.
bool snmpWriteObjects(const ProductInfo &product);
