/*
 * Turns the J1939 or NMEA 2000 part of a configuration into bank images: image 0 starts with the
 * general block, image 1 holds the PGN tables, and image 2 takes the extended block where the
 * product has a second controller. Each compile function initialises the tables, reads the
 * parameters, reads the receive and transmit rows, and writes at the end. That order matters,
 * because the row readers use the time-out and peer-to-peer bit left by the parameter readers and
 * then store sizes and counts in the general block. One pair of row readers serves both buses,
 * with PgnBus choosing the identifier layout and the flags.
 */
#include "CompileJ1939Nmea2000.h"

#include "CompileSnmpMaps.h"
#include "ConfigReaders.h"
#include "MemoryMaps.h"
#include "ParameterBlocks.h"
#include "ParameterSteps.h"
#include "SnmpAgents.h"

#include "shared/IntText.h"
#include "shared/ULanguage.h"

#include <QtEndian>

namespace {

enum class PgnBus { J1939, Nmea2000 };

const QString receiveTableName = QStringLiteral("receive PGN table");
const QString transmitTableName = QStringLiteral("transmit PGN table");

// Stores the fields one by one at fixed little-endian offsets, so neither the padding of the
// struct nor the byte order of the host reaches the image. The gaps at 18, 24 and 31 are written
// as zeros to fill the 32 bytes.
void putRecord(char *p, const PgnRecord &r)
{
    qToLittleEndian(r.CAN_Id, p + 0);
    qToLittleEndian(r.Send_Timer, p + 4);
    qToLittleEndian(r.Data_Timeout, p + 8);
    qToLittleEndian(r.Data_Position, p + 12);
    qToLittleEndian(r.Start_Byte, p + 14);
    qToLittleEndian(r.Data_Length, p + 16);
    qToLittleEndian(quint16(0), p + 18);
    qToLittleEndian(r.Request_Time, p + 20);
    qToLittleEndian(quint32(0), p + 24);
    qToLittleEndian(r.Multi_Packet, p + 28);
    p[30] = char(r.PGN_Flags);
    p[31] = 0;
}

// The PROFINET side of the input or output area never has size 0 on these gateways; a
// gateway without a PROFINET side keeps 0.
quint32 profinetAreaSize(const CompileState &state, quint32 bytes)
{
    // An empty table on a PROFINET gateway thus reports size 1, while 36 bytes stay 36.
    if (bytes == 0 && state.product().has(ProductFamily::Profinet))
        return 1;
    return bytes;
}

// Fills one record per row and packs the data of the rows back to back in the PROFINET input area.
// Rows that are not in the file leave their records at the initial values.
void readReceiveRows(CompileState &state, PgnTables &tables, PgnBus bus, const QString &path)
{
    ByteRecord &g = state.General_Parameters;
    // Bus_Flags must already hold the peer-to-peer bit here, so the parameter reader has to run
    // first.
    const bool peerToPeer = g.u32(General::Bus_Flags) & 1;
    quint32 position = 0;
    int rowCount = 0;
    if (const auto file = TableFile::load(path)) {
        const QList<TableRow> rows = file->rows(pgnTableRecords, receiveTableName);
        rowCount = int(rows.size());
        for (const TableRow &row : rows) {
            PgnRecord &r = tables.Rx_PGN_Table[size_t(row.index())];
            const quint32 sa = quint32(row.intOr("SA", 0));
            quint32 id = 0;
            if (bus == PgnBus::Nmea2000) {
                // The factor 256 leaves the low byte free for the source address: PGN 127250
                // (0x1F112) becomes 0x1F11200, and with SA 5 the identifier is 0x1F11205.
                id = quint32(row.intOr("PGN", 0)) * 256u;
            } else {
                id = quint32(row.intOr("DP", 0));
                // DP sits directly above the 16 bits of the PGN: DP 1 with PGN 0xFEEE gives
                // 0x1FEEE00 before the source address is added.
                id = (id * 65536u + quint32(row.intOr("PGN", 0))) * 256u;
            }
            // In peer-to-peer mode the source address is left out and the low byte stays 0.
            r.CAN_Id = peerToPeer ? id : id + sa;
            r.Send_Timer = 0;
            // Rows without "Delete" get 0, which differs from the 0xFFFFFFFF that a record without
            // a row keeps.
            r.Data_Timeout = row.isY("Delete") ? tables.PGN_Data_Timeout : 0;

            const bool transport = row.isY("TP");
            const bool fastPacket = bus == PgnBus::Nmea2000 && row.isY("FP");
            if (bus == PgnBus::Nmea2000) {
                if (transport)
                    r.PGN_Flags |= pgnTransportProtocol;
                if (fastPacket)
                    r.PGN_Flags |= pgnFastPacket;
            }
            r.Data_Position = quint16(position);
            if (transport || fastPacket) {
                r.Multi_Packet = 1;
                r.Start_Byte = quint16(row.intOr("TP_Start", 0));
                r.Data_Length = quint16(row.intOr("TP_NByte", 0));
            } else {
                // A single frame without both cells takes the whole 8-byte frame.
                r.Multi_Packet = 0;
                const qint32 start = row.intOr("TP_Start", -1);
                const qint32 count = row.intOr("TP_NByte", -1);
                // One missing cell is enough: TP_Start 2 without TP_NByte gives start 0 and length
                // 8, not a frame cut at byte 2. The value -1 marks the missing cell.
                const bool wholeFrame = start == -1 || count == -1;
                r.Start_Byte = wholeFrame ? 0 : quint16(start);
                r.Data_Length = wholeFrame ? 8 : quint16(count);
            }
            // Rows of 8, 8 and 20 bytes get the positions 0, 8 and 16 and leave a total of 36,
            // which becomes the input size.
            position += r.Data_Length;

            if (bus == PgnBus::J1939) {
                if (row.isUpper("OnRequest", QLatin1StringView("Y")))
                    r.PGN_Flags |= pgnAnswerOnRequest;
                r.Request_Time = quint32(row.intOr("OnReq_Time", 0));
            }
        }
    }
    // Stored outside the file check, so a table file that does not load still gives a count of 0
    // and a defined size.
    g.setU32(General::PROFINET_Input_Size, profinetAreaSize(state, position));
    g.setU32(General::Rx_PGN_Count, quint32(rowCount));
}

// The send triggers of the NMEA 2000 editor and of today's J1939 editor: three
// independent check boxes and the period of the timed send.
void readTriggerFlags(const TableRow &row, PgnRecord &r)
{
    // The flags are added with OR, so triggers combine and the transmit bit survives: request plus
    // data change gives 0x01 + 0x40 + 0x20 = 0x61.
    if (row.isUpper("On_Request", QLatin1StringView("Y")))
        r.PGN_Flags |= pgnSendOnRequest;
    if (row.isUpper("On_Data_Change", QLatin1StringView("Y")))
        r.PGN_Flags |= pgnSendOnDataChange;
    if (row.isUpper("On_Timer", QLatin1StringView("Y"))) {
        r.PGN_Flags |= pgnSendOnTimer;
        // Without a readable period the timer flag stays set and Send_Timer keeps the 0 that
        // readTransmitRows stored before the call.
        if (const auto timer = row.attribute("SendTimer")) {
            if (const auto value = parseIntText(*timer))
                r.Send_Timer = quint32(*value);
        }
    }
}

// Counterpart of readReceiveRows for the PROFINET output area. Priority, PGN and SA, and on J1939
// also DP, are required cells here, since the gateway sends with the full identifier, whereas the
// receive side falls back to 0.
void readTransmitRows(CompileState &state, PgnTables &tables, PgnBus bus, const QString &path)
{
    ByteRecord &g = state.General_Parameters;
    quint32 position = 0;
    int rowCount = 0;
    if (const auto file = TableFile::load(path)) {
        const QList<TableRow> rows = file->rows(pgnTableRecords, transmitTableName);
        rowCount = int(rows.size());
        for (const TableRow &row : rows) {
            PgnRecord &r = tables.Tx_PGN_Table[size_t(row.index())];
            const quint32 priority = quint32(row.requiredInt("Priority"));
            if (bus == PgnBus::Nmea2000) {
                const quint32 pgn = quint32(row.requiredInt("PGN"));
                const quint32 sa = quint32(row.requiredInt("SA"));
                // Priority lands at bit 26: priority 6, PGN 127250 and SA 1 give 0x18000000 +
                // 0x1F11200 + 1 = 0x19F11201.
                r.CAN_Id = (priority * 262144u + pgn) * 256u + sa;
            } else {
                const quint32 dp = quint32(row.requiredInt("DP"));
                const quint32 pgn = quint32(row.requiredInt("PGN"));
                const quint32 sa = quint32(row.requiredInt("SA"));
                // Priority 6, DP 0, PGN 0xFEEE and SA 0 give 0x18FEEE00; the factor 4 leaves two
                // bits for DP below the priority.
                r.CAN_Id = ((priority * 4u + dp) * 65536u + pgn) * 256u + sa;
            }
            r.Send_Timer = 0;

            if (bus == PgnBus::Nmea2000) {
                readTriggerFlags(row, r);
            } else if (const auto type = row.attribute("T_Type")) {
                // Files of older editors name one trigger in T_Type instead of the check
                // boxes; a timed row whose period is no number falls back to them.
                const std::optional<qint32> timer = parseIntText(row.text("SendTimer"));
                // Data change is tested first, so it wins even when the row also has a numeric
                // SendTimer. With other T_Type texts a numeric period decides: 100 gives
                // Send_Timer 100 and flags 0x11.
                if (equalsUpperAscii(*type, QLatin1StringView("ON DATA CHANGE"))) {
                    r.PGN_Flags |= pgnSendOnDataChange;
                } else if (timer) {
                    r.Send_Timer = quint32(*timer);
                    r.PGN_Flags |= pgnSendOnTimer;
                } else {
                    readTriggerFlags(row, r);
                }
            } else {
                readTriggerFlags(row, r);
            }

            qint32 count = 0;
            if (bus == PgnBus::Nmea2000 && row.isY("FP")) {
                // A fast-packet row counts as multi-packet whatever its length, even with 8 bytes
                // or fewer.
                r.PGN_Flags |= pgnFastPacket;
                r.Multi_Packet = 1;
                count = row.intOr("TP_NByte", 8);
                if (count > 233)
                    r.PGN_Flags |= pgnTransportProtocol;
            } else {
                r.Multi_Packet = 0;
                count = row.intOr("TP_NByte", 8);
                // Eight bytes still fit one CAN frame; from 9 on the record becomes multi-packet.
                // J1939 records show this through Multi_Packet alone, as the transport flag
                // belongs to NMEA 2000.
                if (count > 8) {
                    r.Multi_Packet = 1;
                    if (bus == PgnBus::Nmea2000)
                        r.PGN_Flags |= pgnTransportProtocol;
                }
            }
            // Taken before the length is added, so it is the offset of this row's first byte in
            // the output area.
            r.Data_Position = quint16(position);
            r.Start_Byte = 0;
            r.Data_Length = quint16(count);
            position += quint32(count);
        }
    }
    g.setU32(General::PROFINET_Output_Size, profinetAreaSize(state, position));
    g.setU32(General::Tx_PGN_Count, quint32(rowCount));
}

} // namespace

// Must run before the readers: they add flags with OR and do not clear them, and the time-out
// reset here is set again by the parameter readers.
void Init_PGN_Tables(PgnTables &tables)
{
    tables.Rx_PGN_Table.fill(PgnRecord());
    PgnRecord transmit;
    transmit.PGN_Flags = pgnTransmitRecord;
    tables.Tx_PGN_Table.fill(transmit);
    tables.PGN_Data_Timeout = 0;
}

// All 1024 records are written, however few rows were read, so the transmit table starts at a
// fixed position + 16,384.
qsizetype Write_PGN_Tables(const PgnTables &tables, qsizetype position, BankImage &image)
{
    QByteArray bytes(2 * pgnTableRecords * pgnRecordSize, '\0');
    char *p = bytes.data();
    for (const PgnRecord &r : tables.Rx_PGN_Table) {
        putRecord(p, r);
        p += pgnRecordSize;
    }
    for (const PgnRecord &r : tables.Tx_PGN_Table) {
        putRecord(p, r);
        p += pgnRecordSize;
    }
    return image.write(position, bytes, QStringLiteral("The PGN tables"));
}

// The modes are set before the file is loaded, so they hold even if "ParGen.xml" cannot be read;
// everything after the early return then keeps its earlier value.
void Read_NMEA2000_Parameters(CompileState &state, PgnTables &tables)
{
    using namespace General;
    ByteRecord &g = state.General_Parameters;
    setModes(g, {.mode0 = 2, .mode3 = 0x30}, 5000);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, *file);
    setStationName(g, Station_Name, *file);
    g.setU32(PROFINET_Input_Size, 0);
    g.setU32(PROFINET_Output_Size, 0);
    g.setU32(Bus_Baud_Rate, canBusBitRate(file->number("NMEA2000_BAUDRATE", 5)));
    // Seconds become milliseconds, so 3 is stored as 3000. The receive reader copies the result
    // into the rows marked "Delete".
    tables.PGN_Data_Timeout = quint32(file->number("NMEA2000_TIMEOUT", 0)) * 1000u;
    if (file->flag("NMEA2000_PEER_TO_PEER"))
        g.setU32(Bus_Flags, g.u32(Bus_Flags) | 1u);
}

// Fills the general and extended blocks side by side. Most values go into both, so a change to one
// block usually needs the same change in the other.
void Read_J1939_Parameters(CompileState &state, PgnTables &tables)
{
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    // The agent's firmware answers on its own port and keeps no extended block.
    const bool snmp = state.product().snmpAgent.has_value();
    if (snmp) {
        setModes(g, {}, 10000);
    } else {
        setModes(g, {.mode0 = 2, .mode3 = 0x10}, 5000);
        copyModes(g, e);
    }

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, e, *file);

    if (snmp)
        setStationName(g, General::SNMP_Station_Name, *file);
    else
        setStationNames(g, e, *file);
    g.setU32(General::PROFINET_Input_Size, 0);
    g.setU32(General::PROFINET_Output_Size, 0);
    // The sizes are still 0 at this point; Read_J1939_Frames copies them again once the rows have
    // been added up.
    copySizes(g, e);

    if (snmp) {
        // The agent group, contact and location included, into the general block only.
        Set_SNMP_Agent_Group(g, Read_SNMP_Agent_Group(*file), generalSnmpAgentFields);
        g.setU32(General::Diagnostic_Address, 0);
        g.setU32(General::SNMP_Mode, 2);
    }

    const quint32 rate = canBusBitRate(file->number("J1939_BAUDRATE", 5));
    g.setU32(General::Bus_Baud_Rate, rate);
    e.setU32(Extended::Bus_Baud_Rate, rate);
    e.setU32(Extended::Bus_Baud_Rate_2, rate);

    tables.PGN_Data_Timeout = quint32(file->number("J1939_TIMEOUT", 0)) * 1000u;

    if (file->flag("J1939_PEER_TO_PEER"))
        g.setU32(General::Bus_Flags, g.u32(General::Bus_Flags) | 1u);
    // Copied after the peer-to-peer bit has been decided, so that both controllers work with the
    // same flags.
    e.setU32(Extended::Bus_Flags, g.u32(General::Bus_Flags));

    const quint32 nodeId = quint32(file->number("J1939_ID", 0));
    g.setU32(General::Node_Id, nodeId);
    e.setU32(Extended::Node_Id, nodeId);

    // 255 stands unless the option is switched on, and it is also the fallback when the option is
    // on but its number is missing.
    g.setU8(General::Cancel_Data_Value, 255);
    if (file->flag("J1939_EN_NOT_STANDARD_CANCEL_DATA"))
        g.setU8(General::Cancel_Data_Value,
                quint8(file->number("J1939_NOT_STANDARD_CANCEL_DATA_VALUE", 255)));
    e.setU8(Extended::Cancel_Data_Value, g.u8(General::Cancel_Data_Value));
}

void Read_NMEA2000_Frames(CompileState &state, PgnTables &tables)
{
    readReceiveRows(state, tables, PgnBus::Nmea2000, state.configuration.File_NMEA_Rec_Frames);
    readTransmitRows(state, tables, PgnBus::Nmea2000, state.configuration.File_NMEA_Send_Frames);
}

void Read_J1939_Frames(CompileState &state, PgnTables &tables)
{
    readReceiveRows(state, tables, PgnBus::J1939, state.configuration.File_J1939_Rec_Frames);
    readTransmitRows(state, tables, PgnBus::J1939, state.configuration.File_J1939_Send_Frames);
    const ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    // Sizes and counts are final only after both row readers have run, so the extended block takes
    // them over here.
    copySizes(g, e);
    e.setU32(Extended::Rx_PGN_Count, g.u32(General::Rx_PGN_Count));
    e.setU32(Extended::Tx_PGN_Count, g.u32(General::Tx_PGN_Count));
}

namespace {

// Where a block tells its controller to find the receive and transmit PGN tables.
void setPgnTableAddresses(ByteRecord &block, const RecordField &receive,
                          const RecordField &transmit, const ProductInfo &product, MappedTable receiveTable,
                          MappedTable transmitTable)
{
    // The addresses come from the memory map of the product, so the block and the place where the
    // tables are loaded must agree there.
    block.setU32(receive, mappedTableAddress(product, receiveTable));
    block.setU32(transmit, mappedTableAddress(product, transmitTable));
}

} // namespace

void Compile_J1939(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.product());
    PgnTables tables;
    Init_PGN_Tables(tables);

    Read_J1939_Parameters(state, tables);
    Read_J1939_Frames(state, tables);

    if (snmp) {
        Read_SNMP_Trap_Map(state);
        // The addresses have to be in the general block before Write_General_Block turns it into
        // bytes below.
        setPgnTableAddresses(state.General_Parameters, General::Rx_Table_Address,
                             General::Tx_Table_Address, state.product(), MappedTable::PgnReceive,
                             MappedTable::PgnTransmit);
    }

    // The lengths are reset first so that nothing of an earlier compile counts towards these
    // images.
    images.Bank_Image_0.setLength(0);
    images.Bank_Image_1.setLength(0);
    images.Bank_Image_0.setLength(
        Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0));
    images.Bank_Image_1.setLength(Write_PGN_Tables(tables, 0, images.Bank_Image_1));

    // The map tables go directly behind the general block, because the length just stored serves
    // as their start position.
    if (snmp)
        images.Bank_Image_0.setLength(Write_SNMP_Map_Tables(
            state.snmpMaps, images.Bank_Image_0.length(), images.Bank_Image_0));

    // The extended block was filled in any case, but it is written just for products with a second
    // controller, which gets table addresses of its own.
    if (state.product().secondController) {
        setPgnTableAddresses(state.Extended_Parameters, Extended::Rx_Table_Address,
                             Extended::Tx_Table_Address, state.product(),
                             MappedTable::PgnReceiveSecond, MappedTable::PgnTransmitSecond);
        images.Bank_Image_2.setLength(0);
        images.Bank_Image_2.setLength(
            Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
    }
}

// Uses the general block and the PGN tables alone; the extended block and image 2 are left
// untouched.
void Compile_NMEA2000(CompileState &state)
{
    BankImages &images = state.images;
    PgnTables tables;
    Init_PGN_Tables(tables);
    Read_NMEA2000_Parameters(state, tables);
    Read_NMEA2000_Frames(state, tables);
    // The bank file takes exactly the first 2048 bytes of image 0; its counter is not
    // kept.
    Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0);
    images.Bank_Image_1.setLength(0);
    images.Bank_Image_1.setLength(Write_PGN_Tables(tables, 0, images.Bank_Image_1));
}
