/*
 * Describes the binary blocks as lists of named fields and turns a block's bytes into readable
 * text. Small functions build the field lists, sharing common groups between blocks, and
 * makeLayout() sorts each list by offset. blockLayout() builds all layouts once and hands out
 * references to them. blockLines() then walks a layout, has fieldText() format each field by its
 * kind and width, and finally reports non-zero bytes that no field covers.
 */
#include "BlockLayouts.h"

#include "CompileSnmpMaps.h"

#include <QtEndian>

#include <algorithm>

namespace {

// Where a block keeps the SNMP agent group.
QList<RecordField> agentGroup(const SnmpAgentFields &group)
{
    // The offsets come from the group passed in, so the general block, the extended block and
    // M-Bus block B can keep the same six fields at different places.
    return {group.flags, group.user, group.authKey, group.privKey, group.contact, group.location};
}

// The PROFINET address group, the service port and the sum, which every block keeps.
QList<RecordField> profinetHead()
{
    using namespace BlockHead;
    // A field changed here changes in all the layouts except that of the SNMP object, because the
    // other heads and lists build on this one.
    return {PROFINET_IP, PROFINET_Subnet_Mask, PROFINET_Gateway, Application_Port, Block_Sum};
}

// The line rates, ports and mode byte that the PROFIBUS block and M-Bus block B keep alike.
QList<RecordField> lineHead()
{
    using namespace BlockHead;
    return profinetHead() +
           QList<RecordField>{Bus_Baud_Rate, Bus_Baud_Rate_2, Serial_Baud_Rate_0, Port_A,
                              Port_B,        Mode_Byte,       Serial_Baud_Rate_2};
}

// The fields the general and the extended block keep alike.
QList<RecordField> controllerHead()
{
    using namespace BlockHead;
    // Offsets in this list hold for the general, extended and DMX blocks at once. A field that
    // stands elsewhere in one of them belongs in that block's own list.
    return profinetHead() + QList<RecordField>{Bus_Baud_Rate,
                                               Serial_Baud_Rate,
                                               Node_Id,
                                               Response_Timeout,
                                               Cyclic_Delay,
                                               Port_A,
                                               Port_B,
                                               Modbus_Poll_Count,
                                               Modbus_TCP_Table_Address,
                                               Short_Station_Name,
                                               Mode_0,
                                               Mode_1,
                                               Mode_2,
                                               Mode_3,
                                               Tunnel_Port,
                                               CAN_Frame_Count,
                                               PROFINET_Input_Size,
                                               PROFINET_Output_Size,
                                               Rx_PGN_Count,
                                               Tx_PGN_Count,
                                               Bus_Flags,
                                               CANopen_Node_Id,
                                               CANopen_Flags,
                                               CANopen_Delay,
                                               CANopen_SDO_Timeout,
                                               CANopen_Counts,
                                               Rx_Table_Address,
                                               Tx_Table_Address,
                                               CANopen_Table_Addresses};
}

QList<RecordField> generalFields()
{
    using namespace General;
    // The order of entries is free here, as in the other lists, because makeLayout() sorts them by
    // offset.
    return controllerHead() + agentGroup(generalSnmpAgentFields) +
           QList<RecordField>{Serial_Data_Bits,
                              Serial_Parity,
                              Serial_Stop_Bits,
                              Modbus_Slave_Id,
                              Option_Flags,
                              Serial_Baud_Rate_2,
                              Serial_Data_Bits_2,
                              Serial_Parity_2,
                              Serial_Stop_Bits_2,
                              DNET_Node_Count,
                              DNET_Master_Id,
                              PROFIBUS_Id,
                              Cancel_Data_Value,
                              DNET_In_Map_Count,
                              DNET_Out_Map_Count,
                              Modbus_TCP_Table_Address_2,
                              DNET_In_Map_Address,
                              DNET_Out_Map_Address,
                              DNET_Node_Table_Address,
                              Diagnostic_Address,
                              Second_IP,
                              Second_Subnet_Mask,
                              Second_Gateway,
                              SNMP_Mode,
                              CANopen_Sync_Time,
                              SNMP_Read_Count,
                              SNMP_Write_Count,
                              SNMP_Read_Table_Address,
                              SNMP_Write_Table_Address,
                              Command_Address,
                              SNMP_Station_Name,
                              Restart_Node_Mask,
                              Node_Guard_Count,
                              Node_Guard_Table_Address,
                              Triggered_SDO_In_Address,
                              Triggered_SDO_Out_Address,
                              CANopen_Heartbeat_Time,
                              Polls_Address,
                              CANopen_Id_Baud,
                              Station_Name};
}

QList<RecordField> extendedFields()
{
    using namespace Extended;
    QList<RecordField> fields = controllerHead() + agentGroup(extendedSnmpAgentFields);
    fields += {Bus_Baud_Rate_2,
               Modbus_Table_Address,
               CAN_Table_Address,
               Diagnostic_Address,
               Second_IP,
               Second_Subnet_Mask,
               Second_Gateway,
               Serial_Data_Bits_Area,
               Station_Name,
               SNMP_Station_Name,
               SNMP_Read_Count,
               SNMP_Write_Count,
               SNMP_Read_Table_Address,
               SNMP_Write_Table_Address,
               Extended_Flags,
               Command_Address,
               CANopen_Sync_Time,
               Triggered_SDO_In_Address,
               Triggered_SDO_Out_Address,
               Restart_Node_Mask,
               Node_Guard_Count,
               Node_Guard_Table_Address,
               Polls_Address,
               CANopen_Id_Baud,
               Cancel_Data_Value,
               CANopen_Heartbeat_Time};
    // Each of the three names is an array with one field per copy, and all copies join the list as
    // separate fields. The braces need pointers of one type, so the three arrays must have the
    // same number of elements.
    for (const auto *copies : {&Serial_Bit_Rates, &Serial_Parities, &Serial_Stop_Bits_Copies})
        fields += QList<RecordField>(std::begin(*copies), std::end(*copies));
    return fields;
}

QList<RecordField> dmxFields()
{
    using namespace Dmx;
    // The DMX block is the whole extended block plus these fields, so a change to extendedFields()
    // also shows up here.
    return extendedFields() + QList<RecordField>{Reserved_0,  Reserved_1,   Reserved_2,
                                                 In_Channels, Out_Channels, Table_Address};
}

QList<RecordField> profibusFields()
{
    using namespace Profibus;
    return lineHead() + QList<RecordField>{PROFIBUS_Slave_Address, Serial_Mode_2,
                                           PROFIBUS_Flags,         PROFIBUS_In_Size,
                                           PROFIBUS_Out_Size,      Station_Name};
}

QList<RecordField> ethernetFields()
{
    using namespace Ethernet;
    // Starts from profinetHead() and not lineHead(), since this list has neither Port_A nor
    // Mode_Byte.
    return profinetHead() +
           QList<RecordField>{Bus_Baud_Rate, Serial_Baud_Rate,     TCP_Port,
                              Port_B,        Serial_Baud_Rate_2,   Short_Station_Name,
                              UDP_Port,      PROFINET_Input_Size,  PROFINET_Output_Size,
                              Ethernet_IP,   Ethernet_Subnet_Mask, Ethernet_Gateway};
}

QList<RecordField> mbusAFields()
{
    using namespace MBusA;
    return profinetHead() + QList<RecordField>{Bus_Baud_Rate,
                                               Serial_Baud_Rate,
                                               Serial_Data_Bits,
                                               Serial_Parity,
                                               Port_A,
                                               Port_B,
                                               Mode_Word,
                                               Serial_Baud_Rate_2,
                                               Serial_Data_Bits_2,
                                               Serial_Parity_2,
                                               Short_Station_Name,
                                               Mode_0,
                                               Output_Flag,
                                               PROFINET_Output_Size,
                                               Aux_Int_Size};
}

QList<RecordField> mbusBFields()
{
    using namespace MBusB;
    QList<RecordField> fields = lineHead();
    fields += {Gateway_Address,
               Station_Name,
               Output_Flag,
               Output_Size,
               Baud_Rate,
               Parity,
               Device_Address,
               Time,
               SNMP_Read_Count,
               SNMP_Write_Count,
               SNMP_Read_Table_Address,
               SNMP_Write_Table_Address,
               Map_Type};
    // Serial_Settings is an array of fields, so it is appended as a range and not named in the
    // list above.
    fields += QList<RecordField>(std::begin(Serial_Settings), std::end(Serial_Settings));
    return fields + agentGroup(mbusBlockBSnmpAgentFields);
}

QList<RecordField> snmpObjectFields()
{
    using namespace SnmpObject;
    // This is a record and not a parameter block, so it takes nothing from profinetHead(); its
    // offsets count from the start of the record.
    return {Position,       Bit,         NumBits,   Conversion, Flags, Time,
            Community_Name, Description, IP_Address};
}

BlockLayout makeLayout(const char *name, int size, QList<RecordField> fields)
{
    // Sorting makes blockLines() print the fields in the order of their bytes, whatever order the
    // shared groups were joined in. Fields with equal offsets may come out in either order.
    std::sort(fields.begin(), fields.end(),
              [](const RecordField &a, const RecordField &b) { return a.offset < b.offset; });
    // A field must end within size, because blockLines() marks its bytes in a list of exactly that
    // length.
    return {name, size, fields};
}

QString hexBytes(QByteArrayView bytes)
{
    QStringList pairs;
    // Two digits per byte keep the columns even: the bytes 10 and 255 give "0A FF". An empty view
    // gives an empty string.
    for (const char c : bytes)
        pairs << QStringLiteral("%1").arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper();
    return pairs.join(QLatin1Char(' '));
}

QString quotedText(QByteArrayView bytes)
{
    // Zero padding at the end is cut off, but a zero between characters stays and is printed as
    // \x00, so text left behind a terminator remains visible. A field of zeros alone gives an
    // empty pair of quotes.
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    QString text = QStringLiteral("\"");
    for (const char c : bytes.first(end)) {
        const quint8 byte = quint8(c);
        // The quote and the backslash are escaped too, as \x22 and \x5c, so that they cannot be
        // confused with the closing quote or with an escape.
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\')
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text + QLatin1Char('"');
}

quint32 littleEndian(QByteArrayView bytes)
{
    quint32 value = 0;
    // Goes from the last byte to the first, so the highest byte is shifted up most. The bytes 34
    // 12 in hex give first 0x12, then 0x1234, which is 4660. More than four bytes would lose the
    // upper ones; fieldText() passes 1, 2 or 4.
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[i]);
    return value;
}

} // namespace

const BlockLayout &blockLayout(BlockKind kind)
{
    // Built at the first call and kept until the program ends, so returned references stay valid.
    // The entries must stand in the order of the BlockKind values, because the kind is used as the
    // index below.
    static const QList<BlockLayout> layouts = {
        makeLayout("General_Parameters", parameterBlockSize, generalFields()),
        makeLayout("Extended_Parameters", parameterBlockSize, extendedFields()),
        makeLayout("DMX_Parameters", parameterBlockSize, dmxFields()),
        makeLayout("PROFIBUS_Parameters", parameterBlockSize, profibusFields()),
        makeLayout("Ethernet_Block", parameterBlockSize, ethernetFields()),
        makeLayout("MBus_Block_A", parameterBlockSize, mbusAFields()),
        makeLayout("MBus_Block_B", parameterBlockSize, mbusBFields()),
        makeLayout("SNMP_Object", SnmpObject::recordSize, snmpObjectFields()),
    };
    return layouts[qsizetype(kind)];
}

QList<BlockKind> blockKinds()
{
    using enum BlockKind;
    // A new kind must be added here as well as to the layouts in blockLayout(); neither list is
    // derived from the other.
    return {General, Extended, Dmx, Profibus, Ethernet, MBusA, MBusB, SnmpObject};
}

QString fieldText(const RecordField &field, QByteArrayView bytes)
{
    // The bytes must reach to the end of the field, since sliced() does not shorten the range.
    // blockLines() makes sure of this by checking the block size first.
    const QByteArrayView b = bytes.sliced(field.offset, field.width);
    // Widths that littleEndian() can read as one integer. A Number or Address of another width,
    // such as 3 or 6 bytes, leaves the switch and is printed as hex bytes.
    const bool number = field.width == 1 || field.width == 2 || field.width == 4;
    switch (field.kind) {
    case FieldKind::Number:
        if (number)
            return QString::number(littleEndian(b));
        break;
    case FieldKind::Address:
        // The prefix is added after toUpper(), so that its x stays small: the bytes 00 60 00 00 in
        // hex give 0x6000.
        if (number)
            return QStringLiteral("0x") + QString::number(littleEndian(b), 16).toUpper();
        break;
    case FieldKind::Octets:
        // The octets are printed in stored order, without the reversal that numbers get: C0 A8 00
        // 01 in hex gives 192.168.0.1.
        if (field.width == 4)
            return QStringLiteral("%1.%2.%3.%4")
                .arg(quint8(b[0]))
                .arg(quint8(b[1]))
                .arg(quint8(b[2]))
                .arg(quint8(b[3]));
        break;
    case FieldKind::Text:
        return quotedText(b);
    case FieldKind::Bytes:
        break;
    }
    // Reached by Bytes fields and by kinds whose width does not suit them, so a field with an
    // unexpected width still shows its content.
    return hexBytes(b);
}

QStringList blockLines(const BlockLayout &layout, QByteArrayView bytes, FieldOffsets offsets)
{
    QStringList lines;
    // A block that is too short gives an empty list and not a partial one. Bytes beyond the
    // layout's size are ignored.
    if (bytes.size() < layout.size)
        return lines;
    // One mark per byte of the block. Overlapping fields are each printed and simply mark the
    // shared bytes twice.
    QList<bool> named(layout.size, false);
    for (const RecordField &field : layout.fields) {
        const QString at = offsets == FieldOffsets::Shown
                               ? QStringLiteral(" @") + QString::number(field.offset)
                               : QString();
        lines << QLatin1String(field.name) + at + QStringLiteral(" = ") + fieldText(field, bytes);
        for (int i = field.offset; i < field.offset + field.width; ++i)
            named[i] = true;
    }
    // Bytes no field names: reserved, and zero unless a driver writes where the layout has
    // no field.
    for (int i = 0; i < layout.size;) {
        if (named[i] || bytes[i] == '\0') {
            ++i;
            continue;
        }
        int end = i;
        // A run ends at a named byte, a zero or the end of the block. Unnamed bytes 05 07 00 09
        // from offset 40 give "unnamed 40 = 05 07" and "unnamed 43 = 09". The first byte has
        // already passed the same test, so end moves at least one past i and the outer loop
        // advances.
        while (end < layout.size && !named[end] && bytes[end] != '\0')
            ++end;
        // The offset is printed here whatever the offsets argument says, since these bytes have no
        // name to find them by.
        lines << QStringLiteral("unnamed %1 = %2").arg(i).arg(hexBytes(bytes.sliced(i, end - i)));
        i = end;
    }
    return lines;
}
