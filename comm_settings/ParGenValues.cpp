/*
 * Holds the fixed items of the drop-down lists in one table keyed by list name and hands them out
 * by reference. The table is built on the first lookup and only read afterwards, so the dialog
 * fills its lists from the same strings each time. Since settings keep the position of an item and
 * not its text, inserting, removing or reordering items changes what stored numbers mean.
 */
#include "ParGenValues.h"

#include <QHash>

namespace {

QHash<QString, QStringList> makeLists()
{
    // Has no "62.5K", unlike the "CAN_Baud" list, so positions of the two lists differ from "100K"
    // on. "1000K" is position 8 here and 9 there, and "250K", the initial J1939 choice, is
    // position 5 here and 6 there.
    const QStringList canBauds{"10K",  "20K",  "50K",  "100K", "125K",
                               "250K", "500K", "800K", "1000K"};
    const QStringList deviceNetBauds{"125K", "250K", "500K"};
    const QStringList serialLines{"RS232", "RS485"};
    const QStringList parities{"NONE", "ODD", "EVEN"};
    const QStringList stopBits{"1 Stop Bit", "2 Stop Bits"};
    const QStringList versions{"1", "2", "3"};
    const QStringList securityLevels{"NoAuth NoPriv", "Auth NoPriv", "Auth Priv"};
    const QStringList authModes{"MD5", "SHA"};
    const QStringList privModes{"DES", "AES"};
    return {
        {"CAN_Baud",
         {"10K", "20K", "50K", "62.5K", "100K", "125K", "250K", "500K", "800K", "1000K"}},
        {"CB_Baud_J1939", canBauds},
        {"CB_Baud_NMEA2000", canBauds},
        {"CB_Baud_CANopen", canBauds},
        {"CB_Baud_DNET_Master", deviceNetBauds},
        {"CB_Baud_DNET_Slave", deviceNetBauds},
        {"CB_Baud_PROFI_Slave", {"Auto Baudrate"}},
        {"CB_Baud_Modbus_Master",
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "500000",
          "625000"}},
        {"CB_Baud_Modbus_Slave",
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800"}},
        {"CB_Baud_Serial", {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
        {"CB_Baud_Mbus", {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"}},
        {"CB_Serial_Modbus_Master", serialLines},
        {"CB_Serial_Modbus_Slave", serialLines},
        {"CB_Serial_Serial", serialLines},
        {"CB_Par_Modbus_Master", parities},
        {"CB_Par_Modbus_Slave", parities},
        {"CB_Parity_Serial", parities},
        // EVEN before ODD: the M-Bus meters' own order.
        {"CB_Parity_Mbus", {"NONE", "EVEN", "ODD"}},
        {"CB_Stop_Modbus_Master", stopBits},
        {"CB_Stop_Modbus_Slave", stopBits},
        {"CB_Ser_DataBits", {"8 bits", "7 Bits"}},
        {"CB_Aux_Int_Dim", {"2 Bytes", "4 Bytes", "8 Bytes"}},
        {"CB_SNMP_PROFINET_Map_Type", {"Fixed Map", "Dynamic Map (Recommended)"}},
        {"CB_DMX_DMX", {"IN", "OUT"}},
        {"CB_PROFI_SNMP_Version", versions},
        {"CB_PROFI_SNMP_Secure_Lev", securityLevels},
        {"CB_PROFI_SNMP_Auth_Mode", authModes},
        {"CB_PROFI_SNMP_Priv_Mode", privModes},
        {"CB_PROFI_SNMP_Map", {"Fixed", "Variable"}},
        {"CB_SNMP_Version", versions},
        {"CB_SNMP_Secure_Lev", securityLevels},
        {"CB_SNMP_Auth_Mode", authModes},
        {"CB_SNMP_Priv_Mode", privModes},
    };
}

} // namespace

const QStringList &parGenListItems(const QString &listName)
{
    // Both objects are static because the function returns a reference: a caller may keep it after
    // the call, also for an unknown name, which yields the shared empty list.
    static const QHash<QString, QStringList> lists = makeLists();
    static const QStringList none;
    const auto it = lists.constFind(listName);
    return it == lists.constEnd() ? none : *it;
}
