#include "ProductTable.h"

#include "ULanguage.h"

namespace {

const ProductInfo products[] = {
    {0, "Korvan - Tessaline CFG-PnCan - PROFINET / CAN ", "CFG-PnCan", "PROFINET / CAN - Converter", "1.114", "GW-PnCan"},
    {1, "Korvan - Tessaline CFG-PnDnetM - PROFINET / DeviceNet m ", "CFG-PnDnetM", "PROFINET / DeviceNet Master - Converter", "1.102", "GW-PnDnetM"},
    {2, "Korvan - Tessaline CFG-PnDnetS - PROFINET / DeviceNet s ", "CFG-PnDnetS", "PROFINET / DeviceNet Slave - Converter", "1.104", "GW-PnDnetS"},
    {3, "Korvan - Tessaline CFG-PnPbusS - PROFINET / PROFIBUS s ", "CFG-PnPbusS", "PROFINET / PROFIBUS Slave - Converter", "1.204", "GW-PnPbusS"},
    {4, "Korvan - Tessaline CFG-PnModM - PROFINET / Modbus m ", "CFG-PnModM", "PROFINET / Modbus Master - Converter", "1.815", "GW-PnModM"},
    {5, "Korvan - Tessaline CFG-PnModS - PROFINET / Modbus s ", "CFG-PnModS", "PROFINET / Modbus Slave - Converter", "1.206", "GW-PnModS"},
    {6, "Korvan - Tessaline CFG-PnSae - PROFINET / J1939 ", "CFG-PnSae", "PROFINET / J1939 - Converter", "1.207", "GW-PnSae"},
    {7, "Korvan - Tessaline CFG-PnNmea - PROFINET / NMEA 2000 ", "CFG-PnNmea", "PROFINET / NMEA 2000 - Converter", "1.004", "GW-PnNmea"},
    {8, "Korvan - Tessaline CFG-PnCopen - PROFINET / CANopen ", "CFG-PnCopen", "PROFINET / CANopen - Converter", "1.511", "GW-PnCopen"},
    {9, "Korvan - Tessaline CFG-PnSer - PROFINET / Serial ", "CFG-PnSer", "PROFINET / Serial - Converter", "1.100", "GW-PnSer"},
    {10, "Korvan - Tessaline CFG-PnMbus - PROFINET / M-Bus ", "CFG-PnMbus", "PROFINET / M-Bus - Converter", "1.310", "GW-PnMbus"},
    {11, "Korvan - Tessaline CFG-PnMtcpM - PROFINET / Modbus TCP Master ", "CFG-PnMtcpM", "PROFINET / Modbus TCP Master - Converter", "1.204", "GW-PnMtcpM"},
    {12, "Korvan - Tessaline CFG-PnMtcpS - PROFINET / Modbus TCP Slave ", "CFG-PnMtcpS", "PROFINET / Modbus TCP Slave - Converter", "1.300", "GW-PnMtcpS"},
    {13, "Korvan - Tessaline CFG-PnEip - PROFINET / EtherNet/IP ", "CFG-PnEip", "PROFINET / EtherNet/IP - Converter", "1.101", "GW-PnEip"},
    {14, "Korvan - Tessaline CFG-PnSaeB - PROFINET / J1939 ", "CFG-PnSaeB", "PROFINET / J1939 - Converter", "1.100", "GW-PnSaeB"},
    {15, "Korvan - Tessaline CFG-CanSnmp - CAN / SNMP ", "CFG-CanSnmp", "CAN / SNMP - Converter", "1.202", "GW-CanSnmp"},
    {16, "Korvan - Tessaline CFG-ModSSnmp - Modbus Slave / SNMP ", "CFG-ModSSnmp", "Modbus Slave / SNMP - Converter", "1.103", "GW-ModSSnmp"},
    {17, "Korvan - Tessaline CFG-MtcpSSnmp - Modbus TCP Slave / SNMP ", "CFG-MtcpSSnmp", "Modbus TCP Slave / SNMP - Converter", "1.200", "GW-MtcpSSnmp"},
    {18, "Korvan - Tessaline CFG-ModMSnmp - Modbus Master / SNMP ", "CFG-ModMSnmp", "Modbus Master / SNMP - Converter", "1.700", "GW-ModMSnmp"},
    {19, "Korvan - Tessaline CFG-MtcpMSnmp - Modbus TCP Master / SNMP ", "CFG-MtcpMSnmp", "Modbus TCP Master / SNMP - Converter", "1.505", "GW-MtcpMSnmp"},
    {20, "Korvan - Tessaline CFG-PnSnmp - PROFINET Slave / SNMP ", "CFG-PnSnmp", "PROFINET Slave / SNMP - Converter", "1.200", "GW-PnSnmp"},
    {21, "Korvan - Tessaline CFG-MbusSnmp - M-Bus Master / SNMP Agent ", "CFG-MbusSnmp", "M-Bus Master / SNMP Agent - Converter", "1.202", "GW-MbusSnmp"},
    {22, "Korvan - Tessaline CFG-DmxPn - DMX / PROFINET ", "CFG-DmxPn", "DMX / PROFINET - Converter", "1.002", "GW-DmxPn"},
    {23, "Korvan - Tessaline CFG-PbusSSnmp - PROFIBUS slave / SNMP Agent ", "CFG-PbusSSnmp", "PROFIBUS slave / SNMP Agent - Converter", "1.000", "GW-PbusSSnmp"},
    {24, "Korvan - Tessaline CFG-PnCopenB - PROFINET / CANopen ", "CFG-PnCopenB", "PROFINET / CANopen - Converter", "1.000", "GW-PnCopenB"},
    {25, "Korvan - Tessaline CFG-PnModMB - PROFINET / Modbus m ", "CFG-PnModMB", "PROFINET / Modbus Master - Converter", "1.002", "GW-PnModMB"},
    {26, "Korvan - Tessaline CFG-PnModSB - PROFINET / Modbus s ", "CFG-PnModSB", "PROFINET / Modbus Slave - Converter", "1.000", "GW-PnModSB"},
    {27, "Korvan - Tessaline CFG-PnCanB - PROFINET / CAN ", "CFG-PnCanB", "PROFINET / CAN - Converter", "1.000", "GW-PnCanB"},
    {28, "Korvan - Tessaline CFG-PnNmeaB - PROFINET / NMEA 2000 ", "CFG-PnNmeaB", "PROFINET / NMEA 2000 - Converter", "1.001", "GW-PnNmeaB"},
    {29, "Korvan - Tessaline CFG-DmxPnB - DMX / PROFINET ", "CFG-DmxPnB", "DMX / PROFINET - Converter", "1.000", "GW-DmxPnB"},
    {30, "Korvan - Tessaline CFG-ModMSnmpB - Modbus Master / SNMP Agent ", "CFG-ModMSnmpB", "Modbus Master / SNMP Agent - Converter", "1.002", "GW-ModMSnmpB"},
    {31, "Korvan - Tessaline CFG-EthPn - Ethernet / PROFINET ", "CFG-EthPn", "Ethernet / PROFINET - Converter", "1.005", "GW-EthPn"},
    {32, "Korvan - Tessaline CFG-SaeSnmp - J1939 / SNMP Agent ", "CFG-SaeSnmp", "J1939 / SNMP Agent - Converter", "1.000", "GW-SaeSnmp"},
    {33, "Korvan - Tessaline CFG-CopenSnmp - CANopen / SNMP Agent ", "CFG-CopenSnmp", "CANopen / SNMP Agent - Converter", "1.001", "GW-CopenSnmp"},
    {34, "Korvan - Tessaline CFG-CanSnmpB - CAN / SNMP Agent ", "CFG-CanSnmpB", "CAN / SNMP Agent - Converter", "1.000", "GW-CanSnmpB"},
    {35, "Korvan - Tessaline CFG-SnmpEip - SNMP Agent / EtherNet/IP Slave ", "CFG-SnmpEip", "SNMP Agent / EtherNet/IP Slave - Converter", "1.000", "GW-SnmpEip"},
    {1018, "Zelvanto - Tessaline KVT-MSA Station - Modbus Master / SNMP ", "KVT-MSA Station", "Modbus Master / SNMP - Converter", "1.700", ""},
    {2004, "Quorrim - Tessaline XL-NW193MDT-311913 - PROFINET / Modbus m ", "XL-NW193MDT-311913", "PROFINET / Modbus Master - Converter", "1.815", ""},
};

// Buttons of the steps from step 3 on; a step holds one or two buttons.
struct StepRow
{
    QList<int> types;
    QList<QStringList> steps;
};

QStringList s(const char *first, const char *second = nullptr)
{
    QStringList step{QString::fromLatin1(first)};
    if (second)
        step.append(QString::fromLatin1(second));
    return step;
}

const QList<StepRow> &stepRows()
{
    static const QList<StepRow> rows = {
        {{0, 27},
         {s("Btn_CAN_Rec_Frame", "Btn_CAN_Rec_Info"), s("Btn_CAN_Send_Frame", "Btn_CAN_Send_Info"),
          s("Btn_PROFINET_XML"), s("Btn_CreateBin")}},
        {{1}, {s("Btn_DNet_Net", "Btn_DNet_Offset"), s("Btn_PROFINET_XML"), s("Btn_CreateBin")}},
        {{2, 5, 9, 12, 13, 26, 31}, {s("Btn_PROFINET_XML"), s("Btn_CreateBin")}},
        {{3}, {s("Btn_PROFINET_XML", "Btn_PROFIBUS_GSD"), s("Btn_CreateBin")}},
        {{4, 11, 25}, {s("Btn_ModM_SetAccess"), s("Btn_PROFINET_XML"), s("Btn_CreateBin")}},
        {{6, 14},
         {s("Btn_J1939_Rec_Frame"), s("Btn_J1939_Send_Frame"), s("Btn_PROFINET_XML"),
          s("Btn_CreateBin")}},
        {{7, 28},
         {s("Btn_NMEA_Rec_Frame"), s("Btn_NMEA_Send_Frame"), s("Btn_PROFINET_XML"),
          s("Btn_CreateBin")}},
        {{8},
         {s("Btn_SDO_Server_CANopen"), s("Btn_SDO_Client_CANopen"), s("Btn_PDO_CANopen"),
          s("Btn_NodeGuard_CANopen"), s("Btn_ReStart_Devices_CANopen"),
          s("Btn_PROFINET_XML", "Btn_CANopen_EDS"), s("Btn_CreateBin")}},
        {{10}, {s("Btn_MBus"), s("Btn_PROFINET_XML"), s("Btn_CreateBin")}},
        {{15, 34},
         {s("Btn_CAN_Rec_Frame", "Btn_CAN_Rec_Info"), s("Btn_CAN_Send_Frame", "Btn_CAN_Send_Info"),
          s("Btn_SNMP_Trap"), s("Btn_SNMP_MIB"), s("Btn_CreateBin")}},
        {{16, 17, 35}, {s("Btn_SNMP_Trap"), s("Btn_SNMP_MIB"), s("Btn_CreateBin")}},
        {{18, 19, 30, 1018},
         {s("Btn_ModM_SetAccess"), s("Btn_SNMP_Trap"), s("Btn_SNMP_MIB"), s("Btn_CreateBin")}},
        {{20}, {s("Btn_SNMP_Trap"), s("Btn_PROFINET_XML"), s("Btn_SNMP_MIB"), s("Btn_CreateBin")}},
        {{21}, {s("Btn_MBus"), s("Btn_SNMP_Trap"), s("Btn_SNMP_MIB"), s("Btn_CreateBin")}},
        {{22, 29}, {s("Btn_DMX_Default"), s("Btn_PROFINET_XML"), s("Btn_CreateBin")}},
        {{23}, {s("Btn_PROFIBUS_GSD"), s("Btn_CreateBin")}},
        {{24},
         {s("Btn_SDO_Server_CANopen"), s("Btn_SDO_Client_CANopen"), s("Btn_PDO_CANopen"),
          s("Btn_PROFINET_XML", "Btn_CANopen_EDS"), s("Btn_CreateBin")}},
        {{32},
         {s("Btn_J1939_Rec_Frame"), s("Btn_J1939_Send_Frame"), s("Btn_SNMP_Trap"), s("Btn_SNMP_MIB"),
          s("Btn_CreateBin")}},
        {{33},
         {s("Btn_SDO_Server_CANopen"), s("Btn_SDO_Client_CANopen"), s("Btn_PDO_CANopen"),
          s("Btn_NodeGuard_CANopen"), s("Btn_ReStart_Devices_CANopen"), s("Btn_SNMP_Trap"),
          s("Btn_SNMP_MIB", "Btn_CANopen_EDS"), s("Btn_CreateBin")}},
        {{2004}, {s("Btn_CreateBin")}},
    };
    return rows;
}

constexpr int stepButtonWidth = 170;
constexpr int stepButtonHeight = 36;
constexpr int firstColumnX = 80;
constexpr int secondColumnX = 258;
constexpr int clientWidth = 694;

int stepButtonTop(int row)
{
    return 112 + 44 * (row - 1);
}

int stepLabelTop(int row)
{
    return 128 + 44 * (row - 1);
}

} // namespace

const QList<int> &allProductTypes()
{
    static const QList<int> types = [] {
        QList<int> list;
        for (const ProductInfo &p : products)
            list.append(p.type);
        return list;
    }();
    return types;
}

const ProductInfo *productInfo(int type)
{
    for (const ProductInfo &p : products) {
        if (p.type == type)
            return &p;
    }
    return nullptr;
}

void setProductIdentity()
{
    if (const ProductInfo *product = productInfo(Product_Type)) {
        Main_Title = QString::fromLatin1(product->mainTitle);
        SW_Code = QString::fromLatin1(product->swCode);
        SW_Desc = QString::fromLatin1(product->swDesc);
    }
}

QList<QStringList> stepButtons(int type)
{
    for (const StepRow &row : stepRows()) {
        if (!row.types.contains(type))
            continue;
        QList<QStringList> steps;
        steps.append(type == 2004 ? s("Btn_Open") : s("Btn_New", "Btn_Open"));
        steps.append(s("Btn_Prm_Gen"));
        steps.append(row.steps);
        return steps;
    }
    return {};
}

const QStringList &allStepButtonNames()
{
    static const QStringList names = {
        "Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_CreateBin", "Btn_PROFINET_XML",
        "Btn_PROFIBUS_GSD", "Btn_CAN_Rec_Frame", "Btn_CAN_Rec_Info", "Btn_CAN_Send_Frame",
        "Btn_CAN_Send_Info", "Btn_DNet_Net", "Btn_DNet_Offset", "Btn_ModM_SetAccess",
        "Btn_J1939_Rec_Frame", "Btn_J1939_Send_Frame", "Btn_NMEA_Rec_Frame", "Btn_NMEA_Send_Frame",
        "Btn_SDO_Server_CANopen", "Btn_SDO_Client_CANopen", "Btn_PDO_CANopen",
        "Btn_NodeGuard_CANopen", "Btn_ReStart_Devices_CANopen", "Btn_CANopen_EDS", "Btn_MBus",
        "Btn_DMX_Default", "Btn_SNMP_Trap", "Btn_SNMP_MIB",
    };
    return names;
}

const ControlPlacement *MainWindowLayout::find(const QString &name) const
{
    for (const ControlPlacement &c : controls) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

MainWindowLayout mainWindowLayout(int type)
{
    MainWindowLayout layout;
    const QList<QStringList> steps = stepButtons(type);
    const int n = int(steps.size());
    layout.steps = n;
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
    place("Btn_ScanDecode", 516, 70, 166, 36, type == 10 || type == 21);
    for (int k = 1; k <= 10; ++k)
        place(QStringLiteral("L_Step_%1").arg(k), 16, stepLabelTop(k), 0, 0, k <= n);

    const bool makerLink = type != 1018 && type != 2004;
    place("L_Korvan", 565, makerLink ? stepLabelTop(n) : 392, 0, 0, makerLink);

    QStringList placed;
    for (int row = 1; row <= n; ++row) {
        const QStringList &buttons = steps.at(row - 1);
        for (int column = 0; column < buttons.size(); ++column) {
            place(buttons.at(column), column == 0 ? firstColumnX : secondColumnX,
                  stepButtonTop(row), stepButtonWidth, stepButtonHeight, true);
            placed.append(buttons.at(column));
        }
    }
    for (const QString &name : allStepButtonNames()) {
        if (!placed.contains(name))
            place(name, 0, 0, stepButtonWidth, stepButtonHeight, false);
    }

    const int updateTop = stepButtonTop(n);
    place("Shape1", 10, updateTop + 51, 674, 1, true);
    layout.clientSize = QSize(clientWidth, updateTop + 152);
    return layout;
}

bool snmpConvertsValues(int type)
{
    switch (type) {
    case 17:
    case 18:
    case 19:
    case 21:
    case 30:
    case 33:
    case 35:
    case 1018:
        return true;
    default:
        return false;
    }
}

bool pollsOverModbusTcp(int type)
{
    return type == 11 || type == 19;
}

SnmpButtonsSource snmpButtonsSource(int type)
{
    switch (type) {
    case 18:
    case 19:
    case 30:
    case 1018:
        return SnmpButtonsSource::MapType;
    case 21:
        return SnmpButtonsSource::Map;
    default:
        return SnmpButtonsSource::None;
    }
}
