/*
 * Answers questions about the products in productRows() and works out the main window's layout for
 * one of them. mainWindowLayout takes the button names of each step from stepButtons, sets them
 * out in rows of up to two, and adds the remaining names of allStepButtonNames as hidden controls.
 * The functions at the end derive the polling and SNMP choices from a product's two sides and its
 * agent data.
 */
#include "ProductTable.h"

#include "ULanguage.h"

namespace {

constexpr int stepButtonWidth = 170;
constexpr int stepButtonHeight = 36;
constexpr int firstColumnX = 80;
constexpr int secondColumnX = 258;
constexpr int clientWidth = 694;

// Rows count from 1: row 3 is at 112 + 44 * 2 = 200. Buttons 36 high leave a gap of 8 between
// rows.
int stepButtonTop(int row)
{
    return 112 + 44 * (row - 1);
}

// Lies 16 below the button's top in the same row, so both functions must keep the same row
// distance.
int stepLabelTop(int row)
{
    return 128 + 44 * (row - 1);
}

} // namespace

// There is no default case, so a compiler can warn when a new family has no name here. A value
// outside the enum gives an empty text.
QString familyName(ProductFamily family)
{
    switch (family) {
    case ProductFamily::Profinet:
        return QStringLiteral("PROFINET");
    case ProductFamily::Can:
        return QStringLiteral("CAN");
    case ProductFamily::DeviceNetMaster:
        return QStringLiteral("DeviceNet Master");
    case ProductFamily::DeviceNetSlave:
        return QStringLiteral("DeviceNet Slave");
    case ProductFamily::ProfibusSlave:
        return QStringLiteral("PROFIBUS Slave");
    case ProductFamily::ModbusMaster:
        return QStringLiteral("Modbus Master");
    case ProductFamily::ModbusSlave:
        return QStringLiteral("Modbus Slave");
    case ProductFamily::ModbusTcpMaster:
        return QStringLiteral("Modbus TCP Master");
    case ProductFamily::ModbusTcpSlave:
        return QStringLiteral("Modbus TCP Slave");
    case ProductFamily::J1939:
        return QStringLiteral("J1939");
    case ProductFamily::Nmea2000:
        return QStringLiteral("NMEA 2000");
    case ProductFamily::Canopen:
        return QStringLiteral("CANopen");
    case ProductFamily::Serial:
        return QStringLiteral("Serial");
    case ProductFamily::MBus:
        return QStringLiteral("M-Bus");
    case ProductFamily::EtherNetIp:
        return QStringLiteral("EtherNet/IP");
    case ProductFamily::SnmpAgent:
        return QStringLiteral("SNMP");
    case ProductFamily::Dmx:
        return QStringLiteral("DMX");
    case ProductFamily::Ethernet:
        return QStringLiteral("Ethernet");
    }
    return QString();
}

// The names returned for the four files also stand in allStepButtonNames, and must be spelled
// alike in both. The fallback is an empty text, not null.
const char *descriptionFileButton(DescriptionFile file)
{
    switch (file) {
    case DescriptionFile::Gsdml:
        return "Btn_PROFINET_XML";
    case DescriptionFile::Gsd:
        return "Btn_PROFIBUS_GSD";
    case DescriptionFile::Eds:
        return "Btn_CANopen_EDS";
    case DescriptionFile::Mib:
        return "Btn_SNMP_MIB";
    }
    return "";
}

bool ProductInfo::has(ProductFamily family) const
{
    return sides[0] == family || sides[1] == family;
}

// Agent data alone is not enough: one of the two sides must be the SNMP agent as well.
bool ProductInfo::joinsToSnmpAgent(ProductFamily family) const
{
    return has(family) && has(ProductFamily::SnmpAgent) && snmpAgent.has_value();
}

bool ProductInfo::offers(DescriptionFile file) const
{
    return exports.contains(file);
}

QString ProductInfo::gatewayName() const
{
    return QStringLiteral("%1 (product type %2)").arg(QLatin1String(swCode)).arg(type);
}

// Collected on the first call, in the order of the rows, and kept from then on.
const QList<int> &allProductTypes()
{
    static const QList<int> types = [] {
        QList<int> list;
        for (const ProductInfo &p : productRows())
            list.append(p.type);
        return list;
    }();
    return types;
}

// Points at the row itself, so the caller must not delete it. Null for an unknown type; the first
// row wins if a type occurs twice.
const ProductInfo *productInfo(int type)
{
    for (const ProductInfo &p : productRows()) {
        if (p.type == type)
            return &p;
    }
    return nullptr;
}

// Gives one entry per step, in order, holding one or two names. A null second name means that the
// step has a single button.
QList<QStringList> stepButtons(const ProductInfo &product)
{
    QList<QStringList> steps;
    for (const MainWindowStep &step : product.steps) {
        QStringList buttons{QString::fromLatin1(step.first)};
        if (step.second)
            buttons.append(QString::fromLatin1(step.second));
        steps.append(buttons);
    }
    return steps;
}

// A new step button has to be added here too: for a product that does not use it, mainWindowLayout
// learns of it only from this list and would otherwise give it no placement.
const QStringList &allStepButtonNames()
{
    static const QStringList names = {
        "Btn_New",
        "Btn_Open",
        "Btn_Prm_Gen",
        "Btn_CreateBin",
        "Btn_PROFINET_XML",
        "Btn_PROFIBUS_GSD",
        "Btn_CAN_Rec_Frame",
        "Btn_CAN_Rec_Info",
        "Btn_CAN_Send_Frame",
        "Btn_CAN_Send_Info",
        "Btn_DNet_Net",
        "Btn_DNet_Offset",
        "Btn_ModM_SetAccess",
        "Btn_J1939_Rec_Frame",
        "Btn_J1939_Send_Frame",
        "Btn_NMEA_Rec_Frame",
        "Btn_NMEA_Send_Frame",
        "Btn_SDO_Server_CANopen",
        "Btn_SDO_Client_CANopen",
        "Btn_PDO_CANopen",
        "Btn_NodeGuard_CANopen",
        "Btn_ReStart_Devices_CANopen",
        "Btn_CANopen_EDS",
        "Btn_MBus",
        "Btn_DMX_Default",
        "Btn_SNMP_Trap",
        "Btn_SNMP_MIB",
    };
    return names;
}

// The pointer leads into controls and holds only until that list changes. Null when the name has
// no placement.
const ControlPlacement *MainWindowLayout::find(const QString &name) const
{
    for (const ControlPlacement &c : controls) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

MainWindowLayout mainWindowLayout(const ProductInfo &product)
{
    MainWindowLayout layout;
    const QList<QStringList> steps = stepButtons(product);
    const int n = int(steps.size());
    layout.steps = n;
    // Without a step there is no last row to measure from, so the layout stays without controls
    // and its clientSize is left unset.
    if (n == 0)
        return layout;

    auto place = [&layout](const QString &name, int x, int y, int w, int h, bool visible) {
        layout.controls.append({name, QRect(x, y, w, h), visible});
    };

    place("L_SW_Code", 16, 8, 0, 0, true);
    place("L_SW_Desc", 16, 42, 0, 0, true);
    place("L_Begin", 16, 84, 0, 0, true);
    place("Shape2", 80, 70, 348, 36, true);
    place("L_Name_Conf", 87, 75, 0, 0, true);
    place("L_Name_Conf_L2", 87, 88, 0, 0, true);
    place("Btn_Info", 516, 8, 50, 50, true);
    place("Btn_Opz", 574, 8, 50, 50, true);
    place("Btn_Close", 632, 8, 50, 50, true);
    place("LL_Update", 208, 19, 0, 0, false);
    place("Btn_ScanDecode", 516, 70, 166, 36, product.has(ProductFamily::MBus));
    // There are ten step labels whatever the product, those past n hidden. An eleventh step would
    // get buttons but no label.
    for (int k = 1; k <= 10; ++k)
        place(QStringLiteral("L_Step_%1").arg(k), 16, stepLabelTop(k), 0, 0, k <= n);

    // Level with the label of the last step: with 4 steps the link is at 128 + 132 = 260. For
    // other brands it is placed but hidden.
    const bool makerLink = product.brand == ProductBrand::Maker;
    place("L_Korvan", 565, makerLink ? stepLabelTop(n) : 392, 0, 0, makerLink);

    QStringList placed;
    for (int row = 1; row <= n; ++row) {
        const QStringList &buttons = steps.at(row - 1);
        // The first column ends at 80 + 170 = 250, 8 short of the second. A third button would
        // land on the second one, but stepButtons gives two at most.
        for (int column = 0; column < buttons.size(); ++column) {
            place(buttons.at(column), column == 0 ? firstColumnX : secondColumnX,
                  stepButtonTop(row), stepButtonWidth, stepButtonHeight, true);
            placed.append(buttons.at(column));
        }
    }
    // Gives the unused buttons a hidden entry, so that find() returns a placement for them rather
    // than null.
    for (const QString &name : allStepButtonNames()) {
        if (!placed.contains(name))
            place(name, 0, 0, stepButtonWidth, stepButtonHeight, false);
    }

    // The window grows with the last row: 5 steps put it at 112 + 176 = 288, the line at 339 and
    // the client height at 440.
    const int updateTop = stepButtonTop(n);
    place("Shape1", 10, updateTop + 51, 674, 1, true);
    layout.clientSize = QSize(clientWidth, updateTop + 152);
    return layout;
}

bool pollsOverModbusTcp(const ProductInfo &product)
{
    return product.has(ProductFamily::ModbusTcpMaster);
}

bool pollsNameSnmpObjects(const ProductInfo &product)
{
    return product.snmpAgent && (product.has(ProductFamily::ModbusMaster) ||
                                 product.has(ProductFamily::ModbusTcpMaster));
}

// The order of the tests matters: a product with MapElement gets Map even if its polls could name
// the objects. Only with another map choice do the Modbus master families decide between MapType
// and None.
SnmpButtonsSource snmpButtonsSource(const ProductInfo &product)
{
    if (!product.snmpAgent)
        return SnmpButtonsSource::None;
    if (product.snmpAgent->map == SnmpMapChoice::MapElement)
        return SnmpButtonsSource::Map;
    // With the fixed map the polls name the objects: no map to edit, no MIB to write.
    if (pollsNameSnmpObjects(product))
        return SnmpButtonsSource::MapType;
    return SnmpButtonsSource::None;
}

// True without an agent as well; only agent data with writeObjects off makes it false.
bool snmpWriteObjects(const ProductInfo &product)
{
    return !product.snmpAgent || product.snmpAgent->writeObjects;
}
