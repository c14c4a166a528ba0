/*
 * Computes where each control of the settings dialog stands, whether it shows and which text
 * number it takes, without touching a widget. buildDesign lists every control once at its design
 * position, and each call of parGenLayout copies that list into a fresh Placer, which the groups
 * of the given ParGenForm then move, show and hide. The upper box is filled first, because its
 * height decides where the next box starts; the boxes of the protocol sides follow below it in the
 * row's group order, and the buttons and dialog size come last. Controls are addressed by name
 * throughout, so the names in the tables here must match those added in buildDesign; a mismatch
 * ends up in unknownControls. The functions at the end give the typing limits, language text
 * numbers and address edit chains for the same names.
 */
#include "ParGenLayout.h"

#include "ParGenFieldWidths.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <variant>

namespace {

// Control heights of the form.
constexpr int editHeight = 21;
// A list is one pixel higher than an edit, which shows in the box heights: a box ending in a list
// at 21 has its content end at 43, one ending in an edit there at 42.
constexpr int listHeight = 22;
constexpr int checkHeight = 17;

// The box stands 8 from the left and is 296 wide, which leaves the same 8 on the right of the
// client width of 312.
constexpr int boxLeft = 8;
constexpr int boxWidth = 296;
// A collapsed box keeps this strip of 26. Whatever starts above 26 would still show in it, which
// is why firstRow names controls to hide.
constexpr int collapsedHeight = 26;
constexpr int upperBoxTop = 70;
constexpr int clientWidth = 312;

using Kind = ParGenControlKind;

// One control of the form with its design place. The place is only a starting point: Placer copies
// it, and a layout never changes the design itself.
struct Design
{
    // Name, parent, kind and fixed text; parGenControls hands out this part without the geometry.
    ParGenControl control;
    // Relative to the parent, so moving a box needs no change to the controls in it. Labels have a
    // size of 0 by 0 here.
    QRect geometry;
};

// Indexed by int(ParGenBox), so the order must be that of the enumeration. The group box and
// button names are built from these suffixes, and an entry missing at the end would leave a null
// pointer in the array.
const char *const boxSuffixes[parGenBoxCount] = {
    "PROFINET",
    "CAN",
    "DNET_Master",
    "DNET_Slave",
    "PROFIBUS_Slave",
    "Modbus_Master",
    "Modbus_Slave",
    "NMEA2000",
    "J1939",
    "CANopen",
    "Serial",
    "MBus",
    "Modbus_TCP_Master",
    "Modbus_TCP_Slave",
    "EtherNetIP",
    "SNMP",
    "DMX",
    "Ethernet",
};

// An address group: how its edits, labels and gateway box are named.
struct OctetGroup
{
    // The group box name with its GB_ prefix; octets cuts the first three characters off to name
    // the dots.
    QString box;
    QString ipLabel;
    QString maskLabel;
    QString gatewayCheck;
    // Builds an edit's name from the kind ("IP", "SM" or "GAT") and the number 1 to 4. A function
    // is needed because the boxes follow two different naming patterns.
    std::function<QString(const char *kind, int number)> edit;
};

// buildDesign picks these groups by position, 0 for the upper box up to 5 for Ethernet, so a new
// group belongs at the end or the indexes there must change too. parGenOctetChains walks the same
// list, which keeps its edit names equal to those on the form.
QList<OctetGroup> octetGroups()
{
    // Pattern with the box at the end: kind "SM" and number 3 with the suffix Modbus_TCP_Slave
    // give E_SM3_Modbus_TCP_Slave.
    auto suffixed = [](const QString &suffix) {
        return [suffix](const char *kind, int n) {
            return QStringLiteral("E_%1%2_%3").arg(QLatin1String(kind)).arg(n).arg(suffix);
        };
    };
    // Pattern with the box in front: the prefix EIP_ with kind "IP" and number 1 gives E_EIP_IP1.
    auto prefixed = [](const QString &prefix) {
        return [prefix](const char *kind, int n) {
            return QStringLiteral("E_%1%2%3").arg(prefix, QLatin1String(kind)).arg(n);
        };
    };
    return {
        {"GB_PROFINET", "L_PROFINET_IP_Add", "L_PROFINET_Subnet_Mask", "CB_EN_GAT", prefixed("")},
        {"GB_Modbus_TCP_Master", "L_Modbus_TCP_Master_IP_Add", "L_Modbus_TCP_Master_SM_Add",
         "CB_En_GAT_Modbus_TCP_Master", suffixed("Modbus_TCP_Master")},
        {"GB_Modbus_TCP_Slave", "L_Modbus_TCP_Slave_IP_Add", "L_Modbus_TCP_Slave_SM_Add",
         "CB_En_GAT_Modbus_TCP_Slave", suffixed("Modbus_TCP_Slave")},
        {"GB_EtherNetIP", "L_EIP_IP", "L_EIP_SM", "CB_EIP_EN_GAT", prefixed("EIP_")},
        {"GB_SNMP", "L_SNMP_IP_Add", "L_SNMP_SM_Add", "CB_SNMP_En_Gat", prefixed("SNMP_")},
        {"GB_Ethernet", "L_Ethernet_IP", "L_Ethernet_SM", "CB_Ethernet_En_GAT",
         prefixed("Ethernet_")},
    };
}

// The form as designed: every control at its place in the form editor, all shown.
class DesignBuilder
{
public:
    // In the order of adding. Placer and parGenControls both keep this order, so the controls of a
    // layout and those of the form run in parallel.
    QList<Design> designs;

    // Every other helper ends here. The name must be unique on the whole form, not just within its
    // parent, since Placer looks controls up by name alone.
    void add(const QString &parent, const QString &name, Kind kind, QRect geometry,
             const QString &text = QString())
    {
        designs.append({{name, parent, kind, text}, geometry});
    }
    void box(const QString &parent, const QString &name, QRect geometry)
    {
        add(parent, name, Kind::GroupBox, geometry);
    }
    // Labels get no size. A height of 0 also keeps them out of Placer::contentBottom.
    void label(const QString &parent, const QString &name, int x, int y,
               const QString &text = QString())
    {
        add(parent, name, Kind::Label, QRect(x, y, 0, 0), text);
    }
    void edit(const QString &parent, const QString &name, int x, int y, int w)
    {
        add(parent, name, Kind::Edit, QRect(x, y, w, editHeight));
    }
    void list(const QString &parent, const QString &name, int x, int y, int w)
    {
        add(parent, name, Kind::List, QRect(x, y, w, listHeight));
    }
    void check(const QString &parent, const QString &name, int x, int y, int w,
               const QString &text = QString())
    {
        add(parent, name, Kind::Check, QRect(x, y, w, checkHeight), text);
    }

    // Protocol box rows: label or check box at 24 + 34 r, its edit or list 3 above.
    static int rowTop(int r) { return 24 + 34 * r; }
    // A row with a short edit: row 2, for example, has its label at 24 + 34 * 2 = 92 and its edit
    // at 89, from 148 to 274.
    void textRow(const QString &box, int r, const QString &label, const QString &edit)
    {
        textRowAt(box, rowTop(r), label, edit);
    }
    // For boxes whose rows are off the 34 grid from 24, such as those that begin with an address
    // part.
    void textRowAt(const QString &box, int top, const QString &label, const QString &edit)
    {
        this->label(box, label, 16, top);
        this->edit(box, edit, 148, top - 3, 126);
    }
    // The list starts further left than the edit of a text row, at 82 instead of 148, but ends at
    // the same 274.
    void listRow(const QString &box, int r, const QString &label, const QString &list)
    {
        this->label(box, label, 16, rowTop(r));
        this->list(box, list, 82, rowTop(r) - 3, 192);
    }
    // The default width fills the row from 16 to 274; a smaller one makes room for an edit that
    // the caller adds in the same row.
    void checkRow(const QString &box, int r, const QString &check, int width = 258)
    {
        this->check(box, check, 16, rowTop(r), width);
    }

    // Adds the address part of a box: the two labels, the gateway check box, three lines of four
    // edits and the dots between them. The lowest edits end at 154 + 21 = 175, so callers put
    // their next row at 191.
    void octets(const OctetGroup &g)
    {
        static const int lefts[] = {16, 82, 148, 214};
        label(g.box, g.ipLabel, 16, 24);
        label(g.box, g.maskLabel, 16, 79);
        check(g.box, g.gatewayCheck, 16, 134, 258);
        // The dots are numbered through the whole part, 1 to 3 for the address, 4 to 6 for the
        // mask and 7 to 9 for the gateway. In GB_SNMP the first one is L_Dot_SNMP_1.
        const QString dotBase = QStringLiteral("L_Dot_") + g.box.mid(3) + QLatin1Char('_');
        int dot = 0;
        const char *kinds[] = {"IP", "SM", "GAT"};
        const int tops[] = {43, 98, 154};
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 4; ++i) {
                edit(g.box, g.edit(kinds[k], i + 1), lefts[i], tops[k], 60);
                // No dot after the fourth edit. The others stand in the gap between two edits: the
                // first edit covers 16 to 76, its dot is at 77 and the next edit starts at 82.
                if (i < 3)
                    label(g.box, dotBase + QString::number(++dot), lefts[i] + 61, tops[k] + 3,
                          QStringLiteral("."));
            }
        }
    }
};

// Adds each parent before its children. Several rows of the upper box share a design place because
// different product types use them; the tops in a type's row separate them later. In the protocol
// boxes the places hold as they are, except where a placeSide overload moves or hides something.
QList<Design> buildDesign()
{
    DesignBuilder d;
    const QString form;

    // The boxes and their collapse and expand buttons.
    for (int i = 0; i < parGenBoxCount; ++i) {
        // The height of 100 is provisional: placeBox sets the real one for each box it shows, and
        // the others stay hidden.
        const auto box = ParGenBox(i);
        d.box(form, groupBoxName(box), QRect(boxLeft, upperBoxTop, boxWidth, 100));
        // Both buttons of a box take the same 11 by 11 place in its corner. The end of
        // parGenLayout shows one and hides the other, so they don't cover each other.
        d.add(groupBoxName(box), collapseButtonName(box), Kind::Button, QRect(280, 10, 11, 11),
              QStringLiteral("-"));
        d.add(groupBoxName(box), expandButtonName(box), Kind::Button, QRect(280, 10, 11, 11),
              QStringLiteral("+"));
    }
    // The top of 491 is provisional as well; parGenLayout moves both buttons below the last box.
    d.add(form, QStringLiteral("Btn_OK"), Kind::Button, QRect(68, 491, 112, 28));
    d.add(form, QStringLiteral("Btn_Cancel"), Kind::Button, QRect(192, 491, 112, 28));

    const QList<OctetGroup> groups = octetGroups();

    // Upper box: the fixed part, then every row the product types place themselves.
    const QString up = QStringLiteral("GB_PROFINET");
    d.octets(groups[0]);
    d.label(up, "L_PROFINET_Port", 16, 191);
    d.edit(up, "E_PORT", 148, 188, 128);
    d.label(up, "L_PROFINET_Name_Station", 16, 223);
    d.edit(up, "E_Profinet_Name_Station", 16, 242, 258);
    d.check(up, "CB_SendBack_CAN_Mess", 16, 225, 258);
    d.check(up, "CB_Reply_Tunnel_Port", 16, 259, 258);
    // A box inside the upper box. Its two radio buttons have it as their parent, so they move with
    // it and don't count in the content height of GB_PROFINET, whereas the box itself does.
    d.box(up, "GB_Working_Mode_MBus", QRect(16, 272, 258, 90));
    d.add("GB_Working_Mode_MBus", "RB_WM_Normal_Mbus", Kind::Radio, QRect(9, 24, 240, checkHeight));
    d.add("GB_Working_Mode_MBus", "RB_WM_Single_Slave_Mbus", Kind::Radio,
          QRect(9, 58, 240, checkHeight));
    d.check(up, "CB_Auto_Calc_Bytes", 16, 370, 258);
    d.label(up, "L_PROFINET_Byte_IN", 16, 279);
    d.edit(up, "E_NB_IN_PROFINET", 147, 276, 127);
    d.label(up, "L_PROFINET_Byte_OUT", 16, 313);
    d.edit(up, "E_NB_OUT_PROFINET", 147, 310, 127);
    d.check(up, "CB_PROFINET_En_Diagnostic", 16, 347, 128);
    d.edit(up, "E_PROFINET_Diagnostic_Address", 147, 344, 127);
    d.check(up, "CB_PROFINET_En_Modbus_Poll", 16, 381, 128);
    d.edit(up, "E_PROFINET_ModPolls_Address", 147, 378, 127);
    // The same place as the Modbus poll row above. A type that lists both groups must give them
    // different tops, or the two rows lie on top of each other.
    d.check(up, "CB_PROFINET_CANopen_CMD", 16, 381, 128);
    d.edit(up, "E_PROFINET_CANopen_CMD", 147, 378, 127);
    d.label(up, "L_Aux_Int_Dim", 16, 245);
    d.list(up, "CB_Aux_Int_Dim", 184, 242, 90);
    d.label(up, "L_SNMP_PROFINET_Contact", 16, 245);
    d.edit(up, "E_SNMP_PROFINET_Contact", 82, 242, 192);
    d.label(up, "L_SNMP_PROFINET_Location", 16, 279);
    d.edit(up, "E_SNMP_PROFINET_Location", 82, 276, 192);
    // The text is given here because parGenLangTexts has no number for this label.
    d.label(up, "L_SNMP_PROFINET_Map_Type", 16, 313, QStringLiteral("Map Type"));
    d.list(up, "CB_SNMP_PROFINET_Map_Type", 82, 310, 192);
    // SNMP version rows from 347; Show_SNMP_Ver3 places them.
    d.label(up, "L_PROFI_SNMP_Version", 16, 347);
    // One above its label instead of the usual 3; showSnmpVer3 keeps the same difference when it
    // places the row.
    d.list(up, "CB_PROFI_SNMP_Version", 82, 346, 192);
    d.label(up, "L_PROFI_SNMP_User", 16, 381);
    d.edit(up, "E_PROFI_SNMP_User", 82, 378, 192);
    d.label(up, "L_PROFI_SNMP_Secure_Lev", 16, 415);
    d.list(up, "CB_PROFI_SNMP_Secure_Lev", 148, 412, 126);
    d.label(up, "L_PROFI_SNMP_Auth_Pass", 16, 449);
    d.edit(up, "E_PROFI_SNMP_Auth_Pass", 82, 446, 192);
    d.label(up, "L_PROFI_SNMP_Auth_Mode", 16, 483);
    d.list(up, "CB_PROFI_SNMP_Auth_Mode", 148, 480, 126);
    d.label(up, "L_PROFI_SNMP_Priv_Pass", 16, 517);
    // Covers 64 to 108 and so overlaps the edit's design place from 82 on. When the box shows,
    // placeUpper for SnmpV3 moves the edit to 110.
    d.check(up, "CB_PROFI_SNMP_Priv_Pass_Hex", 64, 516, 44);
    d.edit(up, "E_PROFI_SNMP_Priv_Pass", 82, 514, 192);
    d.label(up, "L_PROFI_SNMP_Priv_Mode", 16, 551);
    d.list(up, "CB_PROFI_SNMP_Priv_Mode", 148, 548, 126);
    d.label(up, "L_PROFI_SNMP_Map", 16, 585);
    d.list(up, "CB_PROFI_SNMP_Map", 148, 582, 126);

    QString b = QStringLiteral("GB_CAN");
    d.listRow(b, 0, "L_CAN_Baud", "CAN_Baud");

    b = QStringLiteral("GB_DNET_Master");
    d.textRow(b, 0, "L_DNM_IDDev", "E_ID_DNET_Master");
    d.listRow(b, 1, "L_DNM_Baud", "CB_Baud_DNET_Master");

    b = QStringLiteral("GB_DNET_Slave");
    d.textRow(b, 0, "L_DNS_IDDev", "E_ID_DNET_Slave");
    d.listRow(b, 1, "L_DNS_Baud", "CB_Baud_DNET_Slave");
    d.textRow(b, 2, "L_DNS_Byte_IN", "E_NB_IN_DNET_Slave");
    d.textRow(b, 3, "L_DNS_Byte_OUT", "E_NB_OUT_DNET_Slave");

    b = QStringLiteral("GB_PROFIBUS_Slave");
    d.textRow(b, 0, "L_PROFIS_IDDev", "E_ID_DEV_PROFI_Slave");
    d.listRow(b, 1, "L_PROFIS_Baud", "CB_Baud_PROFI_Slave");
    d.textRow(b, 2, "L_PROFIS_Byte_IN", "E_B_IN_PROFI_Slave");
    d.textRow(b, 3, "L_PROFIS_Byte_OUT", "E_B_OUT_PROFI_Slave");
    d.checkRow(b, 4, "CB_PROFI_Slave_Reset_Data");

    b = QStringLiteral("GB_Modbus_Master");
    // Rows 3, 6 and 7 of this box show only for a master on the PROFINET side. Without them
    // placeSide moves the time-out and idle rows up by one row to close the gap.
    d.listRow(b, 0, "L_ModMaster_Serial", "CB_Serial_Modbus_Master");
    d.listRow(b, 1, "L_ModMaster_Baud", "CB_Baud_Modbus_Master");
    d.listRow(b, 2, "L_ModMaster_Par", "CB_Par_Modbus_Master");
    d.listRow(b, 3, "L_ModMaster_Stop", "CB_Stop_Modbus_Master");
    d.textRow(b, 4, "L_ModMaster_TO", "E_TO_Modbus_Master");
    // Row 5 of the grid, 24 + 34 * 5 = 194, written out because this edit starts at 200 to leave
    // room for a longer label.
    d.label(b, "L_ModMaster_Idle", 16, 194);
    d.edit(b, "E_CD_Modbus_Master", 200, 191, 74);
    d.checkRow(b, 6, "CB_En_Poll_PROFI_OK_Modbus_Master");
    d.checkRow(b, 7, "CB_Clear_data_PROFI_Fault_Modbus_Master");

    b = QStringLiteral("GB_Modbus_Slave");
    d.listRow(b, 0, "L_ModSlave_Serial", "CB_Serial_Modbus_Slave");
    d.listRow(b, 1, "L_ModSlave_Baud", "CB_Baud_Modbus_Slave");
    d.listRow(b, 2, "L_ModSlave_Par", "CB_Par_Modbus_Slave");
    d.listRow(b, 3, "L_ModSlave_StopBits", "CB_Stop_Modbus_Slave");
    d.textRow(b, 4, "L_ModSlave_IDDev", "E_ID_Modbus_Slave");
    d.checkRow(b, 5, "CB_Read_IR");
    // Designed in row 6, but placeSide puts it in row 5 when it takes the place of CB_Read_IR.
    d.checkRow(b, 6, "CB_ModSlave_SwapBytes");

    b = QStringLiteral("GB_NMEA2000");
    d.listRow(b, 0, "L_NMEA_Baud", "CB_Baud_NMEA2000");
    d.textRow(b, 1, "L_NMEA_TO", "E_TO_NMEA2000");
    d.checkRow(b, 2, "CB_En_Peer_NMEA2000");

    b = QStringLiteral("GB_J1939");
    d.listRow(b, 0, "L_J1939_Baud", "CB_Baud_J1939");
    d.textRow(b, 1, "L_J1939_TO", "E_TO_J1939");
    d.checkRow(b, 2, "CB_En_Peer_J1939");
    d.textRow(b, 3, "L_J1939_DeviceID", "E_J1939_DeviceID");
    // The check box ends at 228 and its edit starts at 231 in the same row. The text is fixed
    // here, with no number in parGenLangTexts.
    d.check(b, "CB_J1939_En_Not_Std_Cancel_Data", 16, 160, 212,
            QStringLiteral("Not Standard Cancel Data"));
    d.edit(b, "E_J1939_En_Not_Std_Cancel_Data", 231, 158, 43);

    b = QStringLiteral("GB_CANopen");
    d.textRow(b, 0, "L_CANopen_IDDev", "E_ID_CANopen");
    d.listRow(b, 1, "L_CANopen_Baud", "CB_Baud_CANopen");
    d.checkRow(b, 2, "CB_Set_Ope_CANopen");
    // Narrower than the default so that it ends at 236, before the delay edit at 239.
    d.checkRow(b, 3, "CB_Net_Ope_CANopen", 220);
    d.edit(b, "E_NO_Delay_CANopen", 239, 124, 35);
    d.label(b, "L_CANopen_SDOc_TO", 16, 160);
    d.edit(b, "E_SDO_TO_CANopen", 197, 157, 77);
    d.checkRow(b, 5, "CB_CANopen_En_Sync", 178);
    d.edit(b, "E_CANopen_Sync_Time", 197, 192, 77);
    d.checkRow(b, 6, "CB_CANopen_En_Restart");
    d.checkRow(b, 7, "CB_CANopen_En_Reset_Data");
    d.checkRow(b, 8, "CB_CANopen_En_TSDO");
    d.label(b, "L_CANopen_TSDO_Add_In", 16, 330);
    d.edit(b, "E_CANopen_TSDO_Add_In", 214, 327, 60);
    d.label(b, "L_CANopen_TSDO_Add_Out", 16, 364);
    d.edit(b, "E_CANopen_TSDO_Add_Out", 214, 361, 60);
    d.textRow(b, 11, "L_CANopen_HeartBeatTime", "E_CANopen_HeartBeatTime");
    // This row and the next lie below the heartbeat row on purpose: a box that ends at the
    // heartbeat row is too short to reach them.
    d.checkRow(b, 12, "CB_CANopen_Reset_Data_PROFINET_Fault");
    d.checkRow(b, 13, "CB_CANopen_ID_BAUD_Profinet", 195);
    d.edit(b, "E_CANopen_ID_BAUD_Profinet", 214, 464, 60);

    b = QStringLiteral("GB_Serial");
    d.listRow(b, 0, "L_Ser_Serial", "CB_Serial_Serial");
    d.listRow(b, 1, "L_Ser_Baud", "CB_Baud_Serial");
    d.listRow(b, 2, "L_Ser_Par", "CB_Parity_Serial");
    d.listRow(b, 3, "L_Ser_DataBits", "CB_Ser_DataBits");

    b = QStringLiteral("GB_MBus");
    d.listRow(b, 0, "L_MBus_Baud", "CB_Baud_Mbus");
    d.listRow(b, 1, "L_MBus_Par", "CB_Parity_Mbus");
    d.textRow(b, 2, "L_MBus_CD", "E_CD_Mbus");
    d.label(b, "L_MBus_NS1", 16, 126);
    d.label(b, "L_MBus_NS2", 16, 145);
    d.edit(b, "E_NSE_MBus", 82, 142, 192);

    b = QStringLiteral("GB_Modbus_TCP_Master");
    d.octets(groups[1]);
    // The address part ends at 175, so the rows below it start at 191 and go on in steps of 34.
    d.textRowAt(b, 191, "L_ModbusTCPMaster_TimeOut", "E_TO_Modbus_TCP_Master");
    d.textRowAt(b, 225, "L_ModbusTCPMaster_CyclicDelay", "E_CD_Modbus_TCP_Master");

    b = QStringLiteral("GB_Modbus_TCP_Slave");
    d.octets(groups[2]);
    d.textRowAt(b, 191, "L_ModbusTCPSlave_Port", "E_Port_Modbus_TCP_Slave");
    d.check(b, "CB_Modbus_TCP_Slave_Read_IR", 16, 225, 258);
    d.check(b, "CB_Modbus_TCP_SLave_SwapBytes", 16, 259, 258);

    b = QStringLiteral("GB_EtherNetIP");
    d.octets(groups[3]);
    d.textRowAt(b, 191, "L_EIP_Port", "E_EIP_PORT");
    d.textRowAt(b, 225, "L_EIP_Byte_IN", "E_EIP_Byte_IN");
    d.textRowAt(b, 259, "L_EIP_Byte_OUT", "E_EIP_Byte_OUT");

    b = QStringLiteral("GB_SNMP");
    d.octets(groups[4]);
    d.label(b, "L_SNMP_Name_Of_Station", 16, 191);
    d.edit(b, "E_SNMP_Name_Of_Station", 16, 210, 258);
    d.label(b, "L_SNMP_Contact", 16, 247);
    d.edit(b, "E_SNMP_Contact", 82, 244, 192);
    d.label(b, "L_SNMP_Location", 16, 281);
    d.edit(b, "E_SNMP_Location", 82, 278, 192);
    d.label(b, "L_SNMP_Version", 16, 315);
    d.list(b, "CB_SNMP_Version", 82, 312, 192);
    d.label(b, "L_SNMP_User", 16, 349);
    d.edit(b, "E_SNMP_User", 82, 346, 192);
    d.label(b, "L_SNMP_Secure_Lev", 16, 383);
    d.list(b, "CB_SNMP_Secure_Lev", 148, 380, 126);
    d.label(b, "L_SNMP_Auth_Pass", 16, 417);
    d.edit(b, "E_SNMP_Auth_Pass", 82, 414, 192);
    d.label(b, "L_SNMP_Auth_Mode", 16, 451);
    d.list(b, "CB_SNMP_Auth_Mode", 148, 448, 126);
    d.label(b, "L_SNMP_Priv_Pass", 16, 485);
    d.edit(b, "E_SNMP_Priv_Pass", 82, 482, 192);
    d.label(b, "L_SNMP_Priv_Mode", 16, 519);
    d.list(b, "CB_SNMP_Priv_Mode", 148, 516, 126);
    // Its text is kept up to date by Set_Lang, but the agent box has no auxiliary size row.
    d.label(b, "L_SNMP_Aux_Int_Dim", 16, 553);

    b = QStringLiteral("GB_DMX");
    d.listRow(b, 0, "L_DMX_DMX", "CB_DMX_DMX");
    d.textRow(b, 1, "L_DMX_Num_Channal", "E_DMX_Num_Channel");

    b = QStringLiteral("GB_Ethernet");
    d.octets(groups[5]);
    d.textRowAt(b, 191, "L_Ethernet_TCP_Port", "E_Ethernet_TCP_Port");
    d.textRowAt(b, 225, "L_Ethernet_UDP_Port", "E_Ethernet_UDP_Port");

    return d.designs;
}

// Built on the first call and kept for the life of the program; the reference stays valid, and
// each layout copies from it.
const QList<Design> &design()
{
    static const QList<Design> designs = buildDesign();
    return designs;
}

// The layout being computed: starts from the form as designed, every box hidden.
class Placer
{
public:
    Placer()
    {
        // The three containers share one index: m_index gives the position of a name, and
        // m_controls and m_parents hold its placement and parent there. Every control starts as
        // shown, so whatever a product type doesn't use has to be hidden explicitly.
        for (const Design &d : design()) {
            m_index.insert(d.control.name, int(m_controls.size()));
            m_controls.append({d.control.name, d.geometry, true});
            m_parents.append(d.control.parent);
        }
    }

    // A name that is not on the form is a fault of the tables: it is noted, and its
    // placing goes nowhere.
    ControlPlacement &at(const QString &name)
    {
        // Looks the name up without inserting it, so an unknown name leaves the index as it was.
        const auto it = m_index.constFind(name);
        if (it == m_index.constEnd()) {
            // Each unknown name is noted once, however many moves and shows are tried on it.
            if (!m_unknown.contains(name))
                m_unknown.append(name);
            // Reset on each miss, so that nothing written for one unknown name is read back for
            // another. Its bottom is therefore 0.
            m_nowhere = {name, QRect(), false};
            return m_nowhere;
        }
        // The reference stays valid while placing goes on, since the list gets no more entries
        // after the constructor.
        return m_controls[*it];
    }
    void show(const QString &name, bool on = true) { at(name).visible = on; }
    void hide(const QString &name) { show(name, false); }
    // Moves the whole rectangle and keeps its size; geometry.setTop would change the height
    // instead.
    void move(const QString &name, int x, int y) { at(name).geometry.moveTo(x, y); }
    void moveTop(const QString &name, int y) { at(name).geometry.moveTop(y); }
    void place(const QString &name, int x, int y, int w, int h)
    {
        at(name).geometry = QRect(x, y, w, h);
    }
    void setHeight(const QString &name, int h) { at(name).geometry.setHeight(h); }
    // Adds y and height because QRect::bottom() returns one less: an edit at 242 with height 21
    // ends at 263 here, while QRect::bottom() gives 262. It reads hidden controls too, so the
    // caller must name one that is shown.
    int bottom(const QString &name) { return at(name).geometry.y() + at(name).geometry.height(); }

    // The bottom of the lowest shown control of a box (labels excluded: their own row's
    // edit or list always reaches lower).
    int contentBottom(const QString &box) const
    {
        // A box with nothing shown in it has a content height of 0.
        int lowest = 0;
        for (int i = 0; i < m_controls.size(); ++i) {
            const ControlPlacement &c = m_controls[i];
            // Only direct children count, and only those shown at this moment, so this must run
            // after all rows of the box have been placed.
            if (m_parents[i] != box || !c.visible || c.geometry.height() == 0)
                continue;
            // The endings are those built by collapseButtonName and expandButtonName. The buttons
            // sit in the box's title corner and end at 21, which is not content.
            if (c.name.endsWith(QLatin1String("_Collapse")) ||
                c.name.endsWith(QLatin1String("_Expande")))
                continue;
            lowest = std::max(lowest, c.geometry.y() + c.geometry.height());
        }
        return lowest;
    }

    // Returns a copy, so it belongs after the last move, show or hide; later changes would not
    // reach the returned list.
    QList<ControlPlacement> take() { return m_controls; }
    const QStringList &unknown() const { return m_unknown; }

private:
    QList<ControlPlacement> m_controls;
    QList<QString> m_parents;
    QHash<QString, int> m_index;
    QStringList m_unknown;
    ControlPlacement m_nowhere;
};

using namespace ParGenGroup;

// What the placing of a row's groups works on.
struct FormPlacer
{
    // Passed by reference through all placing functions: each group's work adds to the same Placer
    // and the same layout, and later groups see what earlier ones did.
    Placer &p;
    const ParGenForm &form;
    const ParGenValues &v;
    ParGenLayout &layout;
};

// Where a control of a group's rows stands in the upper box: its left, and its top relative
// to the group's top. A label or check box stands at the top of its row, the edit or list
// beside it 3 above.
struct RowPlace
{
    // Must be the name of a control added in buildDesign, with GB_PROFINET as its parent if it is
    // to count for the height of the upper box.
    const char *control;
    int left;
    // Negative for the edit of the first row: with a top of 279, an offset of -3 gives 276, and
    // the second row's edit with 31 gives 310.
    int offset;
    bool shown = true; // false: moved with its row, but kept hidden
};

using RowTable = std::initializer_list<RowPlace>;

// An initializer_list only refers to its elements. They live as long as the list that was
// initialised from the braces, so these tables have to stay at namespace scope; upperRowTables
// copies the lists but not the elements.
const RowTable canTunnelRows = {{"CB_SendBack_CAN_Mess", 16, 0}, {"CB_Reply_Tunnel_Port", 16, 34}};
// Shares its four controls with outputCountRows. If a type listed both groups with a top, the one
// later in its row would decide their places.
const RowTable byteCountRows = {{"L_PROFINET_Byte_IN", 16, 0},
                                {"E_NB_IN_PROFINET", 147, -3},
                                {"L_PROFINET_Byte_OUT", 16, 34},
                                {"E_NB_OUT_PROFINET", 147, 31}};
// The automatic count, with the output count below it in line with the rows above; the
// input count keeps the same place, hidden.
const RowTable outputCountRows = {{"CB_Auto_Calc_Bytes", 16, 0},
                                  {"L_PROFINET_Byte_IN", 16, 34, false},
                                  {"E_NB_IN_PROFINET", 147, 31, false},
                                  {"L_PROFINET_Byte_OUT", 16, 34},
                                  {"E_NB_OUT_PROFINET", 147, 31}};
const RowTable workingModeRows = {{"GB_Working_Mode_MBus", 16, 0}};
const RowTable diagnosticRows = {{"CB_PROFINET_En_Diagnostic", 16, 0},
                                 {"E_PROFINET_Diagnostic_Address", 147, -3}};
const RowTable pollRows = {{"CB_PROFINET_En_Modbus_Poll", 16, 0},
                           {"E_PROFINET_ModPolls_Address", 147, -3}};
const RowTable canopenCommandRows = {{"CB_PROFINET_CANopen_CMD", 16, 0},
                                     {"E_PROFINET_CANopen_CMD", 147, -3}};
const RowTable auxIntDimRows = {{"L_Aux_Int_Dim", 16, 0}, {"CB_Aux_Int_Dim", 184, -3}};
const RowTable contactRows = {{"L_SNMP_PROFINET_Contact", 16, 0},
                              {"E_SNMP_PROFINET_Contact", 82, -3},
                              {"L_SNMP_PROFINET_Location", 16, 34},
                              {"E_SNMP_PROFINET_Location", 82, 31}};
const RowTable mapTypeRows = {{"L_SNMP_PROFINET_Map_Type", 16, 0},
                              {"CB_SNMP_PROFINET_Map_Type", 82, -3}};
const RowTable snmpMapRows = {{"L_PROFI_SNMP_Map", 16, 0}, {"CB_PROFI_SNMP_Map", 148, -3}};

// Every table above: their controls start hidden, each shown by the group that places it.
const RowTable upperRowTables[] = {
    canTunnelRows,      byteCountRows, outputCountRows, workingModeRows, diagnosticRows, pollRows,
    canopenCommandRows, auxIntDimRows, contactRows,     mapTypeRows,     snmpMapRows};

// A group's rows at top; a top of 0 leaves them hidden.
void placeRows(Placer &p, const RowTable &rows, int top)
{
    // Returns without hiding anything. The rows stay hidden only because placeUpperBox hid every
    // table's controls beforehand.
    if (top == 0)
        return;
    for (const RowPlace &r : rows) {
        p.move(QLatin1String(r.control), r.left, top + r.offset);
        p.show(QLatin1String(r.control), r.shown);
    }
}

// The SNMP version-3 rows shown for these settings: the version; with version 3 the user
// and the security level; the authority rows from "Auth NoPriv" on; the privacy rows with
// "Auth Priv".
int snmpRowCount(const SnmpV3Settings &s)
{
    // The version is the list's index, so 2 stands for version 3. For the other versions the
    // version row remains alone, whatever security level is still stored.
    if (s.version != 2)
        return 1;
    // The levels build on each other: version, user and level make 3 rows, the two authentication
    // rows make 5 and the two privacy rows make 7. An unexpected level falls back to 3.
    return s.securityLevel == 2 ? 7 : s.securityLevel == 1 ? 5 : 3;
}

// The top of the upper box's SNMP version rows, when the row and the values show them.
std::optional<int> snmpRowsTop(const ParGenForm &form, const ParGenValues &v)
{
    // The one place that decides whether the version rows show. The rows, the SNMP map below them
    // and the Hex box all ask here, so they appear and vanish together. A map type of 1 is the
    // dynamic map, the second entry of its list.
    const SnmpV3 *g = form.find<SnmpV3>();
    if (!g || g->top == 0 || (g->withDynamicMapOnly && v.snmpMapType != 1))
        return std::nullopt;
    return g->top;
}

// Runs in parallel with snmpRowControls: the same index is the same row, in the order in which
// snmpRowCount lets the rows appear.
const char *const snmpRowLabels[] = {"L_PROFI_SNMP_Version",    "L_PROFI_SNMP_User",
                                     "L_PROFI_SNMP_Secure_Lev", "L_PROFI_SNMP_Auth_Pass",
                                     "L_PROFI_SNMP_Auth_Mode",  "L_PROFI_SNMP_Priv_Pass",
                                     "L_PROFI_SNMP_Priv_Mode"};
const char *const snmpRowControls[] = {"CB_PROFI_SNMP_Version",    "E_PROFI_SNMP_User",
                                       "CB_PROFI_SNMP_Secure_Lev", "E_PROFI_SNMP_Auth_Pass",
                                       "CB_PROFI_SNMP_Auth_Mode",  "E_PROFI_SNMP_Priv_Pass",
                                       "CB_PROFI_SNMP_Priv_Mode"};

// Includes the Hex box, which is in neither array, so that it can't stay behind when the privacy
// row goes.
void hideSnmpRows(Placer &p)
{
    for (int r = 0; r < 7; ++r) {
        p.hide(snmpRowLabels[r]);
        p.hide(snmpRowControls[r]);
    }
    p.hide("CB_PROFI_SNMP_Priv_Pass_Hex");
}

// Show_SNMP_Ver3: the version rows of the upper box from top s, 34 apart.
void showSnmpVer3(Placer &p, const SnmpV3Settings &snmp, int s)
{
    static const int lefts[] = {82, 82, 148, 82, 148, 82, 148};
    // Hides the Hex box too; placeUpper shows it again afterwards when the settings call for it.
    hideSnmpRows(p);
    const int rows = snmpRowCount(snmp);
    for (int r = 0; r < 7; ++r) {
        // All seven rows are moved, the hidden ones as well. From a top of 347 the user row gets
        // 381 and the privacy phrase 347 + 34 * 5 = 517.
        const int top = s + 34 * r;
        p.move(snmpRowLabels[r], 16, top);
        // The version list stands 1 above its label, the other controls 3 above theirs.
        p.move(snmpRowControls[r], lefts[r], r == 0 ? top - 1 : top - 3);
        p.show(snmpRowLabels[r], r < rows);
        p.show(snmpRowControls[r], r < rows);
    }
}

// The port row and the station name.
void placeStation(FormPlacer &c)
{
    const Station &s = c.form.station;
    c.p.move("L_PROFINET_Name_Station", 16, s.nameTop);
    c.p.move("E_Profinet_Name_Station", 16, s.nameEditTop);
    // Without a port the layout gets neither a text nor an enabled entry for it, so the early
    // return also skips the switch below.
    if (!s.portShown) {
        c.p.hide("L_PROFINET_Port");
        c.p.hide("E_PORT");
        return;
    }
    // A tunnelling port is editable and has a shorter edit beside a label with more room; the
    // fixed port is disabled and its edit starts at 82 instead of 148. Place, text and enabled
    // state are set together so that none is left over from the other kind.
    switch (s.port) {
    case Port::Tunnelling:
        c.layout.texts.append({QStringLiteral("L_PROFINET_Port"), 151});
        c.layout.enabled.append({QStringLiteral("E_PORT"), true});
        c.p.place("E_PORT", 148, 188, 128, editHeight);
        break;
    case Port::Fixed:
        c.layout.texts.append({QStringLiteral("L_PROFINET_Port"), 92});
        c.layout.enabled.append({QStringLiteral("E_PORT"), false});
        c.p.place("E_PORT", 82, 188, 192, editHeight);
        break;
    }
}

// Each group's rows in the upper box; the groups of a box of their own have none there.

template <typename Group> void placeUpper(FormPlacer &, const Group &)
{
}

void placeUpper(FormPlacer &c, const SnmpV3 &)
{
    // Empty when the row places no version rows or when the map type hides them; placeUpperBox has
    // hidden them already, so there is nothing more to do.
    const std::optional<int> top = snmpRowsTop(c.form, c.v);
    if (!top)
        return;
    // Has to come first: it hides the Hex box and gives the privacy edit its place, both of which
    // are adjusted below.
    showSnmpVer3(c.p, c.v.snmp, *top);
    // The Hex box stands in the privacy row, before the edit it makes narrower.
    const int privacyTop = *top + 34 * 5;
    if (privacyHexShown(c.v, c.form)) {
        c.p.show("CB_PROFI_SNMP_Priv_Pass_Hex");
        c.p.move("CB_PROFI_SNMP_Priv_Pass_Hex", 64, privacyTop - 1);
        // The edit gives up its left part to the Hex box but keeps its right end: 110 + 164 and 82
        // + 192 are both 274.
        c.p.place("E_PROFI_SNMP_Priv_Pass", 110, privacyTop - 3, 164, editHeight);
    } else {
        // Keeps the y that showSnmpVer3 has just set and restores only the left edge and the
        // width.
        QRect &g = c.p.at("E_PROFI_SNMP_Priv_Pass").geometry;
        g = QRect(82, g.y(), 192, editHeight);
    }
}

void placeUpper(FormPlacer &c, const SnmpContact &g)
{
    placeRows(c.p, contactRows, g.top);
}

void placeUpper(FormPlacer &c, const SnmpMapType &g)
{
    placeRows(c.p, mapTypeRows, g.top);
}

// Right below the version rows.
void placeUpper(FormPlacer &c, const SnmpMap &)
{
    // Follows the number of rows actually shown: from a top of 347 the map stands at 381 with the
    // version row alone and at 347 + 34 * 7 = 585 with all seven.
    if (const std::optional<int> top = snmpRowsTop(c.form, c.v))
        placeRows(c.p, snmpMapRows, *top + 34 * snmpRowCount(c.v.snmp));
}

void placeUpper(FormPlacer &c, const AuxIntDim &g)
{
    placeRows(c.p, auxIntDimRows, g.top);
}

void placeUpper(FormPlacer &c, const CanTunnel &g)
{
    placeRows(c.p, canTunnelRows, g.top);
}

void placeUpper(FormPlacer &c, const ByteCounts &g)
{
    placeRows(c.p, byteCountRows, g.top);
}

void placeUpper(FormPlacer &c, const OutputCount &g)
{
    // A fixed area has nothing for the user to set, so it is treated like a top of 0, whatever top
    // the row gives.
    placeRows(c.p, outputCountRows, g.fixedArea ? 0 : g.top);
}

void placeUpper(FormPlacer &c, const Diagnostic &g)
{
    placeRows(c.p, diagnosticRows, g.top);
}

void placeUpper(FormPlacer &c, const Polls &g)
{
    placeRows(c.p, pollRows, g.top);
    // Text 957 is the check box's general one in parGenLangTexts; for CAN frames the layout asks
    // for 1838 instead.
    if (g.top != 0 && g.area == PollArea::CanFrames)
        c.layout.texts.append({QStringLiteral("CB_PROFINET_En_Modbus_Poll"), 1838});
}

void placeUpper(FormPlacer &c, const CanopenCommand &g)
{
    placeRows(c.p, canopenCommandRows, g.top);
}

void placeUpper(FormPlacer &c, const MBus &g)
{
    // The M-Bus group works in two boxes: here it places the working-mode box in the upper one,
    // and placeSide gives it a box of its own.
    placeRows(c.p, workingModeRows, g.workingModeTop);
}

// GB_PROFINET_Pos_Obj: the rows of the upper box; returns its content height.
int placeUpperBox(FormPlacer &c)
{
    // Everything is hidden once, before any group is placed. Hiding within each group would not
    // do, because two tables share the byte count controls and one group could hide what another
    // has just shown.
    for (const RowTable &rows : upperRowTables) {
        for (const RowPlace &r : rows)
            c.p.hide(QLatin1String(r.control));
    }
    hideSnmpRows(c.p);
    placeStation(c);
    // The visit picks the overload for the type that each variant holds. The order of the groups
    // doesn't set their height in the box, since each brings its own top.
    for (const ParGenFormGroup &group : c.form.groups)
        std::visit([&c](const auto &g) { placeUpper(c, g); }, group);
    // Measured last, when it is settled what shows. With the default station and no other rows the
    // name edit is lowest and gives 242 + 21 = 263.
    return c.p.contentBottom(QStringLiteral("GB_PROFINET"));
}

// A protocol side's box, and the control whose bottom sets its height.
struct Side
{
    ParGenBox box;
    // It must be shown and already at its final place when parGenLayout reads its bottom.
    QString heightControl;
};

// Each side's box, with the rows it shows of those the box has. A box that shows every row
// it has is named here with the control that ends it; a group without a box has none.
template <typename Group> std::optional<Side> placeSide(FormPlacer &, const Group &)
{
    const auto side = [](ParGenBox box, const char *heightControl) {
        return std::optional<Side>(Side{box, QLatin1String(heightControl)});
    };
    // The groups in this chain need no placing, only a box and its last control. The final branch
    // takes groups that have rows in the upper box only, and those that merely add rows to another
    // side's box, such as EtherNetIpByteCounts. A new group with a box of its own must be named
    // here or get an overload, or its box never shows.
    if constexpr (std::is_same_v<Group, Can>)
        return side(ParGenBox::CAN, "CAN_Baud");
    else if constexpr (std::is_same_v<Group, DeviceNetMaster>)
        return side(ParGenBox::DNET_Master, "CB_Baud_DNET_Master");
    else if constexpr (std::is_same_v<Group, DeviceNetSlave>)
        return side(ParGenBox::DNET_Slave, "E_NB_OUT_DNET_Slave");
    else if constexpr (std::is_same_v<Group, ProfibusSlave>)
        return side(ParGenBox::PROFIBUS_Slave, "CB_PROFI_Slave_Reset_Data");
    else if constexpr (std::is_same_v<Group, Nmea2000>)
        return side(ParGenBox::NMEA2000, "CB_En_Peer_NMEA2000");
    else if constexpr (std::is_same_v<Group, J1939>)
        return side(ParGenBox::J1939, "E_J1939_En_Not_Std_Cancel_Data");
    else if constexpr (std::is_same_v<Group, Serial>)
        return side(ParGenBox::Serial, "CB_Ser_DataBits");
    else if constexpr (std::is_same_v<Group, MBus>)
        return side(ParGenBox::MBus, "E_NSE_MBus");
    else if constexpr (std::is_same_v<Group, ModbusTcpMaster>)
        return side(ParGenBox::Modbus_TCP_Master, "E_CD_Modbus_TCP_Master");
    else if constexpr (std::is_same_v<Group, Dmx>)
        return side(ParGenBox::DMX, "E_DMX_Num_Channel");
    else if constexpr (std::is_same_v<Group, Ethernet>)
        return side(ParGenBox::Ethernet, "E_Ethernet_UDP_Port");
    else
        return std::nullopt;
}

std::optional<Side> placeSide(FormPlacer &c, const ModbusMaster &g)
{
    // The four controls that only the PROFINET side has; they are shown or hidden as one.
    for (const char *name :
         {"L_ModMaster_Stop", "CB_Stop_Modbus_Master", "CB_En_Poll_PROFI_OK_Modbus_Master",
          "CB_Clear_data_PROFI_Fault_Modbus_Master"})
        c.p.show(name, g.profinetSide);
    // With the stop bits shown the time-out takes row 4, at 160; without them it moves up into
    // their row 3, at 126. The idle time stays one row below it either way.
    const int timeoutTop = g.profinetSide ? 160 : 126;
    c.p.moveTop("L_ModMaster_TO", timeoutTop);
    c.p.moveTop("E_TO_Modbus_Master", timeoutTop - 3);
    c.p.moveTop("L_ModMaster_Idle", timeoutTop + 34);
    c.p.moveTop("E_CD_Modbus_Master", timeoutTop + 31);
    // The height follows the last row: 262 + 17 + 15 = 294 for a master on the PROFINET side, and
    // 157 + 21 + 15 = 193 for the others, whose idle edit has moved up.
    return Side{ParGenBox::Modbus_Master,
                QLatin1String(g.profinetSide ? "CB_Clear_data_PROFI_Fault_Modbus_Master"
                                             : "E_CD_Modbus_Master")};
}

std::optional<Side> placeSide(FormPlacer &c, const ModbusSlave &g)
{
    // The two check boxes exclude each other and use the same row at 194, so the box is equally
    // high in both cases: 194 + 17 + 15 = 226.
    if (g.swapBytes) {
        c.p.hide("CB_Read_IR");
        c.p.show("CB_ModSlave_SwapBytes");
        c.p.move("CB_ModSlave_SwapBytes", 16, 194);
        return Side{ParGenBox::Modbus_Slave, QStringLiteral("CB_ModSlave_SwapBytes")};
    }
    c.p.show("CB_Read_IR");
    c.p.hide("CB_ModSlave_SwapBytes");
    return Side{ParGenBox::Modbus_Slave, QStringLiteral("CB_Read_IR")};
}

// Without the node ID and baud rate from PROFINET the box ends at the heartbeat row.
std::optional<Side> placeSide(FormPlacer &, const Canopen &g)
{
    // The two rows after the heartbeat are not hidden but left outside the box: it ends at 395 +
    // 21 + 15 = 431, and they start at 432 and lower.
    return Side{ParGenBox::CANopen,
                QLatin1String(g.idBaud ? "E_CANopen_ID_BAUD_Profinet" : "E_CANopen_HeartBeatTime")};
}

std::optional<Side> placeSide(FormPlacer &c, const ModbusTcpSlave &)
{
    // The swap-bytes group is only a marker that is looked up here, so it may stand before or
    // after the slave in the row. It makes the box one row higher, 291 instead of 257.
    const bool swapBytes = c.form.find<ModbusTcpSlaveSwapBytes>() != nullptr;
    c.p.show("CB_Modbus_TCP_Slave_Read_IR");
    c.p.show("CB_Modbus_TCP_SLave_SwapBytes", swapBytes);
    return Side{
        ParGenBox::Modbus_TCP_Slave,
        QLatin1String(swapBytes ? "CB_Modbus_TCP_SLave_SwapBytes" : "CB_Modbus_TCP_Slave_Read_IR")};
}

std::optional<Side> placeSide(FormPlacer &c, const EtherNetIp &)
{
    // Looked up in the row rather than received as a group of its own. Without the byte counts the
    // box ends at the port, 188 + 21 + 15 = 224, otherwise at 256 + 21 + 15 = 292.
    const bool byteCounts = c.form.find<EtherNetIpByteCounts>() != nullptr;
    for (const char *name : {"L_EIP_Byte_IN", "E_EIP_Byte_IN", "L_EIP_Byte_OUT", "E_EIP_Byte_OUT"})
        c.p.show(name, byteCounts);
    return Side{ParGenBox::EtherNetIP, QLatin1String(byteCounts ? "E_EIP_Byte_OUT" : "E_EIP_PORT")};
}

// The agent's box places its version rows itself; it has no Hex option.
std::optional<Side> placeSide(FormPlacer &c, const SnmpAgent &)
{
    static const char *const labels[] = {
        "L_SNMP_Version",   "L_SNMP_User",      "L_SNMP_Secure_Lev", "L_SNMP_Auth_Pass",
        "L_SNMP_Auth_Mode", "L_SNMP_Priv_Pass", "L_SNMP_Priv_Mode"};
    static const char *const controls[] = {
        "CB_SNMP_Version",   "E_SNMP_User",      "CB_SNMP_Secure_Lev", "E_SNMP_Auth_Pass",
        "CB_SNMP_Auth_Mode", "E_SNMP_Priv_Pass", "CB_SNMP_Priv_Mode"};
    // Uses the agent's own settings, snmpAgentV3, and not those of the upper box. The rows keep
    // their design places; only the number shown changes.
    const int rows = snmpRowCount(c.v.snmpAgentV3);
    for (int r = 0; r < 7; ++r) {
        c.p.show(labels[r], r < rows);
        c.p.show(controls[r], r < rows);
    }
    c.p.hide("L_SNMP_Aux_Int_Dim");
    // The row count is 1 to 7, so the index is valid. With five rows the box ends below
    // CB_SNMP_Auth_Mode, at 448 + 22 + 15 = 485.
    return Side{ParGenBox::SNMP, QLatin1String(controls[rows - 1])};
}

// What a collapsed box hides of its first row, so that nothing shows in the strip.
QStringList firstRow(ParGenBox box)
{
    // In a box with an address part only the label at 24 reaches into the strip of 26, since its
    // edits start at 43. In the other boxes the first edit or list starts at 21 and has to go as
    // well.
    switch (box) {
    case ParGenBox::PROFINET:
        return {"L_PROFINET_IP_Add"};
    case ParGenBox::Modbus_TCP_Master:
        return {"L_Modbus_TCP_Master_IP_Add"};
    case ParGenBox::Modbus_TCP_Slave:
        return {"L_Modbus_TCP_Slave_IP_Add"};
    case ParGenBox::EtherNetIP:
        return {"L_EIP_IP"};
    case ParGenBox::SNMP:
        return {"L_SNMP_IP_Add"};
    case ParGenBox::Ethernet:
        return {"L_Ethernet_IP"};
    case ParGenBox::CAN:
        return {"L_CAN_Baud", "CAN_Baud"};
    case ParGenBox::DNET_Master:
        return {"L_DNM_IDDev", "E_ID_DNET_Master"};
    case ParGenBox::DNET_Slave:
        return {"L_DNS_IDDev", "E_ID_DNET_Slave"};
    case ParGenBox::PROFIBUS_Slave:
        return {"L_PROFIS_IDDev", "E_ID_DEV_PROFI_Slave"};
    case ParGenBox::CANopen:
        return {"L_CANopen_IDDev", "E_ID_CANopen"};
    case ParGenBox::Modbus_Master:
        return {"L_ModMaster_Serial", "CB_Serial_Modbus_Master"};
    case ParGenBox::Modbus_Slave:
        return {"L_ModSlave_Serial", "CB_Serial_Modbus_Slave"};
    case ParGenBox::Serial:
        return {"L_Ser_Serial", "CB_Serial_Serial"};
    case ParGenBox::J1939:
        return {"L_J1939_Baud", "CB_Baud_J1939"};
    case ParGenBox::NMEA2000:
        return {"L_NMEA_Baud", "CB_Baud_NMEA2000"};
    case ParGenBox::MBus:
        return {"L_MBus_Baud", "CB_Baud_Mbus"};
    case ParGenBox::DMX:
        return {"L_DMX_DMX", "CB_DMX_DMX"};
    }
    // Reached only by a value outside the cases above; nothing is hidden then.
    return {};
}

// Places a shown box at top and sizes it; returns its bottom.
int placeBox(Placer &p, ParGenBox box, const ParGenBoxStates &states, int top, int expandedHeight)
{
    const QString name = groupBoxName(box);
    // The collapsed state replaces the height but not the place, so the boxes below move up by the
    // difference.
    const bool expanded = states.isExpanded(box);
    p.show(name);
    p.place(name, boxLeft, top, boxWidth, expanded ? expandedHeight : collapsedHeight);
    // For a box at 70, collapsed, this is 96, and the next box then starts at 102.
    return top + (expanded ? expandedHeight : collapsedHeight);
}

} // namespace

// Built once from the design and in its order. The geometry is left out because it comes from
// parGenLayout for the current values.
const QList<ParGenControl> &parGenControls()
{
    static const QList<ParGenControl> controls = [] {
        QList<ParGenControl> list;
        for (const Design &d : design())
            list.append(d.control);
        return list;
    }();
    return controls;
}

// The box must be a real one, 0 to parGenBoxCount - 1, since its number indexes boxSuffixes
// unchecked.
QString groupBoxName(ParGenBox box)
{
    return QStringLiteral("GB_") + QLatin1String(boxSuffixes[int(box)]);
}

QString collapseButtonName(ParGenBox box)
{
    return QStringLiteral("Btn_%1_Collapse").arg(QLatin1String(boxSuffixes[int(box)]));
}

// The ending is spelled "_Expande" here and in Placer::contentBottom; the two have to change
// together.
QString expandButtonName(ParGenBox box)
{
    return QStringLiteral("Btn_%1_Expande").arg(QLatin1String(boxSuffixes[int(box)]));
}

// Compares the name with both buttons of each box in turn. A name that belongs to neither, such as
// Btn_OK, gives nullopt.
std::optional<ParGenBox> groupBoxByButton(const QString &buttonName)
{
    for (int i = 0; i < parGenBoxCount; ++i) {
        const auto box = ParGenBox(i);
        if (buttonName == collapseButtonName(box) || buttonName == expandButtonName(box))
            return box;
    }
    return std::nullopt;
}

// Searches by exact name and returns nullptr when there is none. The pointer leads into the
// controls list and lasts only as long as that list is unchanged.
const ControlPlacement *ParGenLayout::find(const QString &name) const
{
    for (const ControlPlacement &c : controls) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// The Hex box belongs to the privacy rows, so it needs everything that shows them, and the privacy
// mode 1 besides. Layout and typing limit both ask here, so the limit can't count hexadecimal
// digits while the box is hidden.
bool privacyHexShown(const ParGenValues &values, const ParGenForm &form)
{
    return snmpRowsTop(form, values).has_value() && values.snmp.version == 2 &&
           values.snmp.securityLevel == 2 && values.snmp.privMode == 1;
}

ParGenLayout parGenLayout(const ParGenValues &values, const ParGenBoxStates &states,
                          const ParGenForm &form)
{
    ParGenLayout layout;
    Placer p;
    // Placer starts with every control shown; from here on a box appears only through placeBox.
    for (int i = 0; i < parGenBoxCount; ++i)
        p.hide(groupBoxName(ParGenBox(i)));

    // The working-mode box is the only box that belongs to another box; it is the upper
    // box's to show.
    FormPlacer c{p, form, values, layout};
    const int content = placeUpperBox(c);
    // The 15 is the margin below the last row. A default station alone gives 263 + 15 = 278, so
    // the box runs from 70 to 348.
    int bottom = placeBox(p, ParGenBox::PROFINET, states, upperBoxTop, content + 15);

    // The sides' boxes one below the other, in the row's order.
    if (form.sidesShown) {
        for (const ParGenFormGroup &group : form.groups) {
            const std::optional<Side> side =
                std::visit([&c](const auto &g) { return placeSide(c, g); }, group);
            // Only groups with a box move the bottom on, so a group without one leaves no gap
            // between its neighbours.
            if (side) {
                // The height is read after placeSide has done its moves. A CAN box below an upper
                // box that ends at 348 starts at 354, is 21 + 22 + 15 = 58 high and ends at 412.
                bottom =
                    placeBox(p, side->box, states, bottom + 6, p.bottom(side->heightControl) + 15);
            }
        }
    }

    p.moveTop("Btn_OK", bottom + 13);
    p.moveTop("Btn_Cancel", bottom + 13);
    // The buttons start 13 below the last box and are 28 high, which leaves 54 - 13 - 28 = 13
    // below them as well.
    layout.clientSize = QSize(clientWidth, bottom + 54);

    // Runs over hidden boxes too, where it has no visible effect. It comes after all placing, so
    // no group can bring a first row back into a collapsed strip.
    for (int i = 0; i < parGenBoxCount; ++i) {
        const auto box = ParGenBox(i);
        const bool expanded = states.isExpanded(box);
        p.show(collapseButtonName(box), expanded);
        p.show(expandButtonName(box), !expanded);
        if (!expanded) {
            for (const QString &name : firstRow(box))
                p.hide(name);
        }
    }
    // Taken after the last change, as take returns a copy.
    layout.controls = p.take();
    layout.unknownControls = p.unknown();
    return layout;
}

// Every typing limit lies within the field that the compile fills with the edit's element
// (ParGenFieldWidth). Where a limit stops one character (a hexadecimal phrase one byte) short
// of its field, the gateway was designed so: typed texts then always leave a zero byte after
// them in the field, while a text of the full width that a file brings along still compiles
// whole, since the compile writes no terminator. It holds for the SNMP agent box's station
// name, the SNMP users and the authentication pass phrases, and for the upper box's station
// name and privacy pass phrase wherever the type's row does not let them fill their fields;
// the other texts may fill theirs.

int stationNameLimit(const ParGenForm &form)
{
    // The form decides the width as well as whether the last character may be used, so both are
    // read from the station of the same row.
    const ParGenGroup::Station &s = form.station;
    return s.nameFillsField ? s.nameWidth : s.nameWidth - 1;
}

QList<ParGenTypingLimit> parGenTypingLimits(const ParGenValues &values, const ParGenForm &form)
{
    using namespace ParGenFieldWidth;
    const ParGenGroup::SnmpV3 *snmp = form.find<ParGenGroup::SnmpV3>();
    // A row without version-3 rows gets the full field; its privacy edit is hidden anyway.
    int privacy = snmp && !snmp->privacyFillsField ? snmpPrivKey - 1 : snmpPrivKey;
    // The tick counts only while the Hex box shows, so one left over from another privacy mode
    // doesn't double the limit. The doubling comes after the subtraction, so the limit stops a
    // whole byte short: 15 bytes, for instance, become 30 digits.
    if (privacyHexShown(values, form) && values.snmp.privHex)
        privacy *= 2; // two hexadecimal digits a byte
    return {
        {QStringLiteral("E_Profinet_Name_Station"), stationNameLimit(form), true},
        {QStringLiteral("E_SNMP_PROFINET_Contact"), snmpContact},
        {QStringLiteral("E_SNMP_PROFINET_Location"), snmpLocation},
        {QStringLiteral("E_PROFI_SNMP_User"), snmpUser - 1},
        {QStringLiteral("E_PROFI_SNMP_Auth_Pass"), snmpAuthKey - 1},
        {QStringLiteral("E_PROFI_SNMP_Priv_Pass"), privacy},
        {QStringLiteral("E_SNMP_Name_Of_Station"), shortStationName - 1},
        {QStringLiteral("E_SNMP_Contact"), snmpContact},
        {QStringLiteral("E_SNMP_Location"), snmpLocation},
        {QStringLiteral("E_SNMP_User"), snmpUser - 1},
        {QStringLiteral("E_SNMP_Auth_Pass"), snmpAuthKey - 1},
        {QStringLiteral("E_SNMP_Priv_Pass"), snmpPrivKey},
    };
}

// Pairs control names with the numbers of their language texts. The station's port and the SNMP
// agent as upper side change four of the numbers, so the list depends on the form; the rest are
// the same for every type, whether their controls show or not.
QList<ParGenText> parGenLangTexts(const ParGenForm &form)
{
    const bool snmp = form.upperIsSnmpAgent();
    const bool tunnelling = form.station.port == ParGenGroup::Port::Tunnelling;
    QList<ParGenText> texts = {
        {"FParGen", 86},
        {"L_SW_Desc", 87},
        {"GB_PROFINET", snmp ? 863 : 88},
        {"L_PROFINET_IP_Add", 89},
        {"L_PROFINET_Subnet_Mask", 90},
        {"CB_EN_GAT", 91},
        {"L_PROFINET_Port", tunnelling ? 811 : 92},
        {"L_PROFINET_Name_Station", snmp ? 864 : 93},
        {"GB_Working_Mode_MBus", 94},
        {"RB_WM_Normal_Mbus", 95},
        {"RB_WM_Single_Slave_Mbus", 96},
        {"L_PROFINET_Byte_IN", 97},
        {"L_PROFINET_Byte_OUT", 98},
    };
    // Gives the names consecutive numbers from first on: 99 with two names numbers GB_CAN 99 and
    // L_CAN_Baud 100. A name inserted in the middle of a run shifts all that follow in it, so a
    // control whose number doesn't follow on needs a run of its own.
    auto run = [&texts](int first, std::initializer_list<const char *> names) {
        int n = first;
        for (const char *name : names)
            texts.append({QLatin1String(name), n++});
    };
    run(99, {"GB_CAN", "L_CAN_Baud"});
    run(101, {"GB_DNET_Master", "L_DNM_IDDev", "L_DNM_Baud"});
    run(104, {"GB_DNET_Slave", "L_DNS_IDDev", "L_DNS_Baud", "L_DNS_Byte_IN", "L_DNS_Byte_OUT"});
    run(109, {"GB_PROFIBUS_Slave", "L_PROFIS_IDDev", "L_PROFIS_Baud", "L_PROFIS_Byte_IN",
              "L_PROFIS_Byte_OUT"});
    run(114, {"GB_Modbus_Master", "L_ModMaster_Serial", "L_ModMaster_Baud", "L_ModMaster_Par",
              "L_ModMaster_TO", "L_ModMaster_Idle"});
    run(120, {"GB_Modbus_Slave", "L_ModSlave_Serial", "L_ModSlave_Baud", "L_ModSlave_Par",
              "L_ModSlave_IDDev"});
    // Its number lies outside the run of the other Modbus slave texts, hence the separate call.
    run(1829, {"L_ModSlave_StopBits"});
    run(125, {"GB_NMEA2000", "L_NMEA_Baud", "L_NMEA_TO", "CB_En_Peer_NMEA2000"});
    run(129, {"GB_J1939", "L_J1939_Baud", "L_J1939_TO", "CB_En_Peer_J1939"});
    run(133, {"GB_CANopen", "L_CANopen_IDDev", "L_CANopen_Baud", "CB_Set_Ope_CANopen",
              "CB_Net_Ope_CANopen", "L_CANopen_SDOc_TO"});
    run(139, {"GB_Serial", "L_Ser_Serial", "L_Ser_Baud", "L_Ser_Par"});
    run(143, {"GB_MBus", "L_MBus_Baud", "L_MBus_Par", "L_MBus_CD", "L_MBus_NS1", "L_MBus_NS2"});
    run(149, {"Btn_OK", "Btn_Cancel"});
    // One run across two boxes: the master takes 646 to 648 and the slave 649 and 650.
    run(646, {"GB_Modbus_TCP_Master", "L_ModbusTCPMaster_TimeOut", "L_ModbusTCPMaster_CyclicDelay",
              "GB_Modbus_TCP_Slave", "L_ModbusTCPSlave_Port"});
    run(711, {"CB_PROFINET_En_Diagnostic"});
    run(713,
        {"L_Modbus_TCP_Master_IP_Add", "L_Modbus_TCP_Master_SM_Add", "CB_En_GAT_Modbus_TCP_Master",
         "L_Modbus_TCP_Slave_IP_Add", "L_Modbus_TCP_Slave_SM_Add", "CB_En_GAT_Modbus_TCP_Slave"});
    run(857, {"CB_Auto_Calc_Bytes"});
    run(861, {"CB_SendBack_CAN_Mess", "CB_Reply_Tunnel_Port"});
    run(880, {"GB_EtherNetIP", "L_EIP_IP", "L_EIP_SM", "CB_EIP_EN_GAT", "L_EIP_Port"});
    run(900, {"L_Aux_Int_Dim"});
    run(904, {"CB_CANopen_En_Sync"});
    run(917, {"GB_SNMP", "L_SNMP_IP_Add", "L_SNMP_SM_Add", "CB_SNMP_En_Gat", "L_SNMP_Aux_Int_Dim"});
    run(937, {"GB_DMX", "L_DMX_Num_Channal"});
    run(950, {"L_DMX_DMX"});
    run(957, {"CB_PROFINET_En_Modbus_Poll"});
    run(959, {"L_ModMaster_Stop"});
    run(964, {"L_SNMP_PROFINET_Contact", "L_SNMP_PROFINET_Location",
              "CB_En_Poll_PROFI_OK_Modbus_Master"});
    run(968, {"CB_Read_IR", "CB_Modbus_TCP_Slave_Read_IR", "CB_PROFI_Slave_Reset_Data"});
    // The agent's own box uses texts that the upper box has too: 864 here, and 964, 965, 980 and
    // 984 to 989 in the runs below.
    run(864, {"L_SNMP_Name_Of_Station"});
    run(964, {"L_SNMP_Contact", "L_SNMP_Location"});
    run(974, {"CB_PROFINET_CANopen_CMD", "CB_CANopen_En_Restart"});
    run(977, {"CB_CANopen_En_Reset_Data"});
    run(980, {"L_PROFI_SNMP_Version"});
    run(984, {"L_PROFI_SNMP_User", "L_PROFI_SNMP_Secure_Lev", "L_PROFI_SNMP_Auth_Pass",
              "L_PROFI_SNMP_Auth_Mode", "L_PROFI_SNMP_Priv_Pass", "L_PROFI_SNMP_Priv_Mode"});
    run(990, {"CB_CANopen_En_TSDO", "L_CANopen_TSDO_Add_In", "L_CANopen_TSDO_Add_Out"});
    run(997, {"L_J1939_DeviceID"});
    run(1800, {"CB_PROFI_SNMP_Priv_Pass_Hex"});
    run(1804, {"CB_ModSlave_SwapBytes"});
    run(980, {"L_SNMP_Version"});
    run(984, {"L_SNMP_User", "L_SNMP_Secure_Lev", "L_SNMP_Auth_Pass", "L_SNMP_Auth_Mode",
              "L_SNMP_Priv_Pass", "L_SNMP_Priv_Mode"});
    run(1805, {"GB_Ethernet", "L_Ethernet_IP", "L_Ethernet_SM", "CB_Ethernet_En_GAT",
               "L_Ethernet_TCP_Port", "L_Ethernet_UDP_Port"});
    run(1828, {"CB_Modbus_TCP_SLave_SwapBytes"});
    run(1831, {"L_CANopen_HeartBeatTime"});
    run(1833, {"L_Ser_DataBits"});
    run(1835, {"CB_Clear_data_PROFI_Fault_Modbus_Master"});
    run(1837, {"L_PROFI_SNMP_Map"});
    run(1840, {"L_EIP_Byte_IN", "L_EIP_Byte_OUT"});
    run(1844, {"CB_CANopen_Reset_Data_PROFINET_Fault"});
    run(1847, {"CB_CANopen_ID_BAUD_Profinet"});
    // All boxes share the two button texts, 978 for collapsing and 979 for expanding.
    for (int i = 0; i < parGenBoxCount; ++i) {
        texts.append({collapseButtonName(ParGenBox(i)), 978, true});
        texts.append({expandButtonName(ParGenBox(i)), 979, true});
    }
    return texts;
}

QList<ParGenLangList> parGenLangLists()
{
    return {
        {QStringLiteral("CB_Aux_Int_Dim"), {901, 902, 903}, -1},
        {QStringLiteral("CB_PROFI_SNMP_Version"), {981, 982, 983}, 2},
        {QStringLiteral("CB_SNMP_Version"), {981, 982, 983}, 2},
    };
}

// Each chain holds the twelve edits of one address group in reading order, the address 1 to 4,
// then the mask and then the gateway. The chains come in the order of octetGroups, the upper box
// first.
QList<QStringList> parGenOctetChains()
{
    QList<QStringList> chains;
    for (const OctetGroup &g : octetGroups()) {
        QStringList chain;
        for (const char *kind : {"IP", "SM", "GAT"}) {
            for (int i = 1; i <= 4; ++i)
                chain << g.edit(kind, i);
        }
        chains << chain;
    }
    return chains;
}
