/*
 * Compiles the configuration of the CAN 2.0 gateways, the DeviceNet master and the DeviceNet slave
 * into little-endian bank images. The three Compile functions read the parameter and table files
 * first and write the images afterwards, because the general block also carries counts that are
 * known only once the rows are read. Values travel through the general and extended parameter
 * records in CompileState, while frames, nodes and map entries wait in local tables that the Init
 * functions reset. Where several parts share an image, its length serves as the write position of
 * the next part, so the order of the write calls fixes the layout.
 */
#include "CompileCanDeviceNet.h"

#include "CompileError.h"
#include "CompileSnmpMaps.h"
#include "ConfigReaders.h"
#include "MemoryMaps.h"
#include "ParameterBlocks.h"
#include "ParameterSteps.h"
#include "SnmpAgents.h"

#include "tables_can/DeviceNetOffsetsFile.h"

#include "shared/IntText.h"
#include "shared/RegularFile.h"
#include "shared/ULanguage.h"

#include <QFileInfo>
#include <QtEndian>

namespace {

// These names complete error texts; canFrameTable and dnetSlaveList also go to the row readers
// together with the row limit.
const QString canFrameTable = QStringLiteral("CAN frame table");
const QString dnetSlaveList = QStringLiteral("DeviceNet slave list");
const QString dnetInputMap = QStringLiteral("DeviceNet input map");
const QString dnetOutputMap = QStringLiteral("DeviceNet output map");

// The attribute for zero-based byte n is entry n, so byte 0 of a frame comes from "B1" and byte 7
// from "B8".
const char *const byteAttributes[8] = {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"};

// The CAN bit rate of a "CAN_BAUDRATE" index; 1 Mbit/s for every other value.
quint32 canBitRate(qint32 index)
{
    // The nine entries cover indexes 0 to 8: index 3 gives 62500 and index 7 gives 500000. Index
    // 9, the fallback that Read_CAN_Parameters passes, lies behind the table and so gives 1
    // Mbit/s.
    static const quint32 rates[] = {10000,  20000,  50000,  62500, 100000,
                                    125000, 250000, 500000, 800000};
    // The negative test keeps the index from reaching in front of the table, and the cast keeps
    // the upper comparison signed.
    if (index < 0 || index >= qint32(std::size(rates)))
        return 1000000;
    return rates[index];
}

// The DeviceNet bit rate of an index: 125, 250 or (any other value) 500 kbit/s.
quint32 deviceNetBitRate(qint32 index)
{
    // Both readers pass 2 as their fallback index, which ends in the default case.
    switch (index) {
    case 0:
        return 125000;
    case 1:
        return 250000;
    default:
        return 500000;
    }
}

// A check box of the slave list: "Y" in either case, blanks and control characters
// around it ignored.
bool isTicked(const TableRow &row, const char *name)
{
    return equalsUpperAscii(trimBlanks(row.text(name)), QLatin1StringView("Y"));
}

// The frames of one direction into the records behind those already read, then their
// byte positions from the byte-map file, whose row r belongs to frame r.
void readFrameRows(const QString &framePath, const char *section, const QString &mapPath, bool send,
                   CanFrames &frames)
{
    // Without the frame file this direction adds no records, and its byte-map file is not looked
    // at either.
    const auto file = TableFile::load(framePath);
    if (!file)
        return;
    const QList<TableRow> rows = file->sectionRows(section, canFrameRecords, canFrameTable);
    // The first free record: 0 for the receive frames, their number for the send frames. After 600
    // receive frames, send row 0 goes to record 600 and 424 send frames still fit; with more, the
    // error names row 425.
    const int first = frames.CAN_Frame_Count;
    // The table is shared: the send frames get what the receive frames leave.
    if (rows.size() > canFrameRecords - first)
        throw CompileError(QStringLiteral("Error in %1, row %2: the %3 holds at most %4 frames, "
                                          "receive and send frames together; %5 receive "
                                          "frames leave room for %6 send frames.")
                               .arg(file->path())
                               .arg(canFrameRecords - first + 1)
                               .arg(canFrameTable)
                               .arg(canFrameRecords)
                               .arg(first)
                               .arg(canFrameRecords - first));
    for (const TableRow &row : rows) {
        CanFrameRecord &r = frames.records[size_t(first + row.index())];
        // The identifier type is added on top of the number, so a Cob_Id of 0x123 becomes
        // 0x80000123 for a 29-bit frame and stays 0x123 otherwise.
        r.CAN_Frame_Id = quint32(row.requiredInt("Cob_Id"));
        // The item text exactly: the editor stores it as offered.
        if (row.attribute("Type") == QStringLiteral("2.0B (29 bits)"))
            r.CAN_Frame_Id += canExtendedFrame;
        // The length also decides below how many byte positions are taken from the map file, so it
        // has to be set before the map is read.
        r.Frame_Length = quint8(row.requiredInt("Dimension"));
        if (send) {
            // The period is read for both send types; a frame sent on data change then has it
            // replaced by 0.
            r.Frame_Timer = quint32(row.requiredInt("Timer_Send"));
            if (row.isUpper("Send_Type", QLatin1StringView("ON DATA CHANGE")))
                r.Frame_Timer = 0;
            r.Frame_Direction = 1;
        } else {
            // Direction and timer keep their initial 0 for a receive frame, just as a send frame
            // keeps a time-out of 0.
            r.Frame_Timeout = quint32(row.requiredInt("TimeOut"));
        }
    }
    // The count is final before the map file is tried, so frames without a map file still count
    // and keep all their bytes unmapped.
    frames.CAN_Frame_Count = first + int(rows.size());

    const auto map = TableFile::load(mapPath);
    if (!map)
        return;
    // Map rows beyond the frames are ignored; frames beyond the map rows stay unmapped.
    for (const TableRow &row : map->firstRows(rows.size())) {
        // Map rows start at 0 again for each direction, so the same shift by the records already
        // used finds the frame.
        CanFrameRecord &r = frames.records[size_t(first + row.index())];
        for (int n = 0; n < 8; ++n) {
            // Positions are required only up to the frame length: a length of 2 reads "B1" and
            // "B2" and marks the other six bytes 0xFFFF, whatever the row holds for them.
            r.Byte_Position[size_t(n)] = n < r.Frame_Length
                                             ? quint16(row.requiredInt(byteAttributes[n]))
                                             : unmappedBytePosition;
        }
    }
}

// Lays out one 32-byte record: a 16-byte head whose bytes 12 and 15 are zero, then the eight
// 16-bit positions at 16 to 31, so byte 3 (n = 2) has its position at offset 20.
void putFrameRecord(char *p, const CanFrameRecord &r)
{
    qToLittleEndian(r.CAN_Frame_Id, p + 0);
    qToLittleEndian(r.Frame_Timer, p + 4);
    qToLittleEndian(r.Frame_Timeout, p + 8);
    p[12] = 0;
    p[13] = char(r.Frame_Direction);
    p[14] = char(r.Frame_Length);
    p[15] = 0;
    for (int n = 0; n < 8; ++n)
        qToLittleEndian(r.Byte_Position[size_t(n)], p + 16 + 2 * n);
}

// The offsets file: per slave element, in order, the offsets of the rows of its first
// "ByteIN" and its first "ByteOUT" element (-1 for a row without a number).
struct SlaveOffsets
{
    // An offset of -1 holds the place of its row, so the rows behind it keep their byte numbers.
    QList<qint32> in;
    QList<qint32> out;
};

// Collects the offsets while the base class reads the file: read() reports the byte rows through
// byteRow, and the result stands in slaves afterwards.
class OffsetsReader : public DnetOffsetsReader
{
public:
    // Indexed by the slave element's place in the file. It grows only when a row is reported, so
    // trailing slaves without rows are absent and users must check the size.
    QList<SlaveOffsets> slaves;

private:
    void byteRow(int slave, DnetDirection direction, int,
                 const QXmlStreamAttributes &attributes) override
    {
        // Slaves passed over get empty lists: a first row for slave 2 creates entries 0, 1 and 2.
        if (slave >= slaves.size())
            slaves.resize(slave + 1);
        // The reference is taken after the resize, because resizing can move the elements.
        QList<qint32> &group =
            direction == DnetDirection::In ? slaves[slave].in : slaves[slave].out;
        const QStringView offset = attributes.value(QLatin1StringView("Offset"));
        // One value is appended per reported row, usable or not, since the place in the list is
        // later taken as the byte number.
        group.append(attributes.hasAttribute(QLatin1StringView("Offset")) ? intTextOr(offset, -1)
                                                                          : -1);
    }
};

// The map entries of one slave's byte group ("ByteIN" or "ByteOUT"): row k is byte k
// of the slave's data; rows beyond its size and rows without a position add nothing.
void addMapEntries(const QString &path, const QList<qint32> &group, const char *groupName,
                   int slave, const DnetNodeRecord &node, int size, const QString &mapName,
                   std::array<DnetMapEntry, dnetMapEntries> &map, int &count)
{
    // The declared data size limits the rows: with 10 rows and a size of 4, only bytes 0 to 3 can
    // enter the map.
    for (int k = 0; k < group.size() && k < size; ++k) {
        const qint32 offset = group.at(k);
        // A skipped row uses up its byte number but no map entry. For ID 3, the offsets 10, -1 and
        // 12 give the keys 3072 and 3074 in two neighbouring entries.
        if (offset < 0)
            continue;
        const QString place = QStringLiteral("Error in %1, slave %2, %3 row %4")
                                  .arg(path)
                                  .arg(slave + 1)
                                  .arg(QLatin1String(groupName))
                                  .arg(k + 1);
        // A key of a larger byte number or ID would name another slave's byte.
        if (node.Node_MAC_Id >= 64 || k >= dnetBytesPerKey)
            throw CompileError(QStringLiteral("%1: byte %2 of the slave with ID %3 cannot be "
                                              "mapped: the %4 names bytes 0 to %5 of slaves "
                                              "with ID 0 to 63.")
                                   .arg(place)
                                   .arg(k)
                                   .arg(node.Node_MAC_Id)
                                   .arg(mapName)
                                   .arg(dnetBytesPerKey - 1));
        // The limit is tested before the store, so a further entry stops the compilation instead
        // of running past the end of the array.
        if (count == dnetMapEntries)
            throw CompileError(QStringLiteral("%1: the %2 holds at most %3 entries.")
                                   .arg(place, mapName)
                                   .arg(dnetMapEntries));
        // The count belongs to the caller and runs on over all slaves, which packs their entries
        // without gaps. Byte 5 of ID 3 gets the key 3 * 1024 + 5 = 3077.
        map[size_t(count++)] = {quint16(node.Node_MAC_Id * dnetBytesPerKey + k), quint16(offset)};
    }
}

// Writes all 1536 entries, used or not, so a map always takes 6144 bytes; the unused ones go out
// as 0xFFFF in both halves.
void putMap(char *p, const std::array<DnetMapEntry, dnetMapEntries> &map)
{
    for (const DnetMapEntry &entry : map) {
        qToLittleEndian(entry.Map_Key, p);
        qToLittleEndian(entry.Map_Position, p + 2);
        p += dnetMapEntrySize;
    }
}

} // namespace

void Init_CAN_Frames(CanFrames &frames)
{
    // Filling with default records also marks every byte position unmapped, which the byte-map
    // step relies on for frames that have no map row.
    frames.records.fill(CanFrameRecord());
    frames.CAN_Frame_Count = 0;
}

void Read_CAN_Parameters(CompileState &state)
{
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    const bool snmp = hasSnmpAgent(state.product());
    // The modes are set before the parameter file is loaded, so they hold even when there is none;
    // the other fields set here are then left as they were.
    setModes(g, {.mode0 = quint8(snmp ? 0 : 2)}, snmp ? 10000 : 5000);
    if (!snmp)
        copyModes(g, e);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, e, *file);

    const quint16 port = readTunnelPort(*file, 2000);
    g.setU16(General::Tunnel_Port, port);
    copyU16(g, e, General::Tunnel_Port, Extended::Tunnel_Port);

    if (snmp) {
        setStationName(g, General::SNMP_Station_Name, *file);
    } else {
        setStationNames(g, e, *file);
    }

    // Collects two bits, so both flags together give 3, and then replaces the whole mode byte in
    // both blocks.
    quint8 mode3 = 0;
    if (file->flag("PROFINET_SEND_BACK_CAN_MESS"))
        mode3 = 1;
    if (file->flag("PROFINET_SEND_REPLAY_TUNNEL_PORT"))
        mode3 |= 2;
    g.setU8(General::Mode_3, mode3);
    copyU8(g, e, General::Mode_3, Extended::Mode_3);

    if (snmp) {
        // The agent keeps its group in the general block only: no extended block is
        // loaded by these gateways.
        Set_SNMP_Agent_Group(g, Read_SNMP_Agent_Group(*file), generalSnmpAgentFields);
        g.setU32(General::SNMP_Mode, 0);
        // The SNMP side takes a fixed image whatever the file says.
        g.setU32(General::PROFINET_Input_Size, 1024);
        g.setU32(General::PROFINET_Output_Size, 1024);
    } else {
        const quint32 in = quint32(file->number("PROFINET_NB_IN", 1440));
        const quint32 out = quint32(file->number("PROFINET_NB_OUT", 1440));
        g.setU32(General::PROFINET_Input_Size, in);
        g.setU32(General::PROFINET_Output_Size, out);
        copySizes(g, e);
        const quint32 diagnostic = enabledAddressPlusOne(*file, "PROFINET_ENABLE_DIAGNOSTIC",
                                                         "PROFINET_DIAGNOSTIC_ADDRESS");
        g.setU32(General::Diagnostic_Address, diagnostic);
        copyU32(g, e, General::Diagnostic_Address, Extended::Diagnostic_Address);
        // Products without this address keep whatever the field already held in both blocks.
        if (state.product().profinetPollsAddress) {
            const quint32 polls = enabledAddressPlusOne(*file, "PROFINET_ENABLE_MODBUS_POLLS",
                                                        "PROFINET_MODBUS_POLLS_ADDRESS");
            g.setU32(General::Polls_Address, polls);
            copyU32(g, e, General::Polls_Address, Extended::Polls_Address);
        }
    }

    const quint32 rate = canBitRate(file->number("CAN_BAUDRATE", 9));
    g.setU32(General::Bus_Baud_Rate, rate);
    copyU32(g, e, General::Bus_Baud_Rate, Extended::Bus_Baud_Rate);
    // The extended block has a second rate field with no counterpart in the general block, so it
    // is set directly to the same rate.
    e.setU32(Extended::Bus_Baud_Rate_2, rate);
}

void Read_CAN_Frames(CompileState &state, CanFrames &frames)
{
    // The receive frames must come first: the send call starts at the count this one leaves, and
    // its error text takes that count for the receive frames.
    readFrameRows(state.configuration.File_CAN_Rec_Frames, "Receive_Frames",
                  state.configuration.File_CAN_Rec_Info, false, frames);
    readFrameRows(state.configuration.File_CAN_Send_Frames, "Send_Frames",
                  state.configuration.File_CAN_Send_Info, true, frames);
    // The total is stored after both calls, so it covers both directions, and it is 0 when neither
    // file gave any frames.
    state.General_Parameters.setU32(General::CAN_Frame_Count, quint32(frames.CAN_Frame_Count));
    copyU32(state.General_Parameters, state.Extended_Parameters, General::CAN_Frame_Count,
            Extended::CAN_Frame_Count);
}

void Write_CAN_Frames(const CanFrames &frames, BankImage &Bank_Image_1)
{
    // Only the counted records are written, not the whole table: 3 frames make 96 bytes.
    QByteArray bytes(qsizetype(frames.CAN_Frame_Count) * canFrameRecordSize, '\0');
    for (int k = 0; k < frames.CAN_Frame_Count; ++k)
        putFrameRecord(bytes.data() + k * canFrameRecordSize, frames.records[size_t(k)]);
    Bank_Image_1.setLength(0);
    Bank_Image_1.setLength(Bank_Image_1.write(0, bytes, QStringLiteral("The CAN frame table")));
}

void Compile_CAN(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.product());
    CanFrames frames;
    Init_CAN_Frames(frames);

    // Both readers fill the parameter records, the second with the frame count, so they have to
    // run before the blocks are written.
    Read_CAN_Parameters(state);
    Read_CAN_Frames(state, frames);
    if (snmp)
        Read_SNMP_Trap_Map(state);
    // The address has to be in the extended block before that block is written at the end.
    if (state.product().secondController)
        state.Extended_Parameters.setU32(
            Extended::CAN_Table_Address,
            mappedTableAddress(state.product(), MappedTable::CanFramesSecond));

    // Image 1 is missing here because Write_CAN_Frames resets its length itself; image 2 stays at
    // length 0 without a second controller.
    images.Bank_Image_0.setLength(0);
    images.Bank_Image_2.setLength(0);
    images.Bank_Image_0.setLength(
        Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0));
    Write_CAN_Frames(frames, images.Bank_Image_1);
    // The SNMP maps go directly behind the general block, at the length its write has just set.
    if (snmp)
        images.Bank_Image_0.setLength(Write_SNMP_Map_Tables(
            state.snmpMaps, images.Bank_Image_0.length(), images.Bank_Image_0));
    if (state.product().secondController)
        images.Bank_Image_2.setLength(
            Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
}

void Init_DeviceNet_Tables(DeviceNetTables &tables)
{
    // Unused node records end up all zero, while unused map entries hold 0xFFFF for key and
    // position.
    tables.DNET_Node_Table.fill(DnetNodeRecord());
    tables.DNET_In_Map.fill(DnetMapEntry());
    tables.DNET_Out_Map.fill(DnetMapEntry());
}

void Read_DeviceNet_Tables(CompileState &state, DeviceNetTables &tables)
{
    ByteRecord &g = state.General_Parameters;
    // The three counts stay 0 when there is no slave list and are still stored at the end.
    int nodes = 0;
    int inputs = 0;
    int outputs = 0;
    if (const auto net = TableFile::load(state.configuration.File_DNETM_Net)) {
        const QList<TableRow> rows = net->rows(dnetNodeRecords, dnetSlaveList);
        // Running sums place the slaves' data one behind the other in list order: input sizes of
        // 8, 4 and 16 give the offsets 0, 8 and 12.
        quint16 inputOffset = 0;
        quint16 outputOffset = 0;
        for (const TableRow &row : rows) {
            DnetNodeRecord &node = tables.DNET_Node_Table[size_t(row.index())];
            node.Node_MAC_Id = quint8(row.requiredInt("ID"));
            node.Node_Input_Size = quint16(row.requiredInt("NB_IN"));
            node.Node_Output_Size = quint16(row.requiredInt("NB_OUT"));
            node.Node_Flags = 0;
            if (isTicked(row, "Reset_DeviceNet"))
                node.Node_Flags |= 1;
            if (isTicked(row, "Reset_PROFINET"))
                node.Node_Flags |= 2;
            // The offset is stored before the slave's own size is added, so it names the start of
            // its data.
            node.Node_Input_Offset = inputOffset;
            node.Node_Output_Offset = outputOffset;
            inputOffset = quint16(inputOffset + node.Node_Input_Size);
            outputOffset = quint16(outputOffset + node.Node_Output_Size);
        }
        nodes = int(rows.size());

        // The k-th slave element belongs to the k-th slave of the list, whatever its ID.
        const QString &path = state.configuration.File_DNETM_DefOff;
        // The offsets file is optional: without it both maps stay empty with a count of 0. A file
        // that exists but cannot be read stops the compilation.
        if (!path.isEmpty() && pathExists(path)) {
            OffsetsReader offsets;
            QString error;
            if (!offsets.read(path, &error))
                throw CompileError(error);
            // Slave elements beyond the list are ignored, and listed slaves without an element get
            // no map entries.
            for (int j = 0; j < offsets.slaves.size() && j < nodes; ++j) {
                const DnetNodeRecord &node = tables.DNET_Node_Table[size_t(j)];
                addMapEntries(path, offsets.slaves.at(j).in, dnetGroupName(DnetDirection::In), j,
                              node, node.Node_Input_Size, dnetInputMap, tables.DNET_In_Map, inputs);
                addMapEntries(path, offsets.slaves.at(j).out, dnetGroupName(DnetDirection::Out), j,
                              node, node.Node_Output_Size, dnetOutputMap, tables.DNET_Out_Map,
                              outputs);
            }
        }
    }
    g.setU32(General::DNET_Node_Count, quint32(nodes));
    g.setU32(General::DNET_In_Map_Count, quint32(inputs));
    g.setU32(General::DNET_Out_Map_Count, quint32(outputs));
}

void Read_DeviceNet_Master_Parameters(CompileState &state)
{
    using namespace General;
    ByteRecord &g = state.General_Parameters;
    setModes(g, {}, 5000);
    // These addresses and the layout in Write_DeviceNet_Tables describe the same tables, so a
    // change to the order or sizes there has to be matched in the memory map. They are set before
    // the file is loaded and do not depend on it.
    g.setU32(DNET_In_Map_Address,
             mappedTableAddress(state.product(), MappedTable::DeviceNetInputMap));
    g.setU32(DNET_Out_Map_Address,
             mappedTableAddress(state.product(), MappedTable::DeviceNetOutputMap));
    g.setU32(DNET_Node_Table_Address,
             mappedTableAddress(state.product(), MappedTable::DeviceNetNodes));

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, *file);
    setStationName(g, Station_Name, *file);
    g.setU32(PROFINET_Input_Size, quint32(file->number("PROFINET_NB_IN", 1438)));
    g.setU32(PROFINET_Output_Size, quint32(file->number("PROFINET_NB_OUT", 1438)));
    g.setU32(Diagnostic_Address, enabledAddressPlusOne(*file, "PROFINET_ENABLE_DIAGNOSTIC",
                                                       "PROFINET_DIAGNOSTIC_ADDRESS"));
    g.setU8(DNET_Master_Id, quint8(file->number("DNETM_ID_DEV", 0)));
    g.setU32(Bus_Baud_Rate, deviceNetBitRate(file->number("DNETM_BAUDRATE", 2)));
}

void Write_DeviceNet_Tables(const DeviceNetTables &tables, BankImage &Bank_Image_0)
{
    constexpr int nodeBytes = dnetNodeRecords * dnetNodeRecordSize;
    constexpr int gapBytes = 1024;
    constexpr int mapBytes = dnetMapEntries * dnetMapEntrySize;
    // The layout is nodes at 0, gap at 1024, input map at 2048 and output map at 8192, ending at
    // 14336. The zero fill supplies the gap and the node bytes 1 to 3 and 8 to 9, which nothing
    // below sets.
    QByteArray bytes(nodeBytes + gapBytes + 2 * mapBytes, '\0');
    char *p = bytes.data();
    // All 64 records are written, because the gap and the maps behind them sit at fixed positions;
    // the node count in the general block tells how many are in use.
    for (const DnetNodeRecord &node : tables.DNET_Node_Table) {
        p[0] = char(node.Node_MAC_Id);
        qToLittleEndian(node.Node_Input_Size, p + 4);
        qToLittleEndian(node.Node_Output_Size, p + 6);
        qToLittleEndian(node.Node_Flags, p + 10);
        qToLittleEndian(node.Node_Input_Offset, p + 12);
        qToLittleEndian(node.Node_Output_Offset, p + 14);
        p += dnetNodeRecordSize;
    }
    putMap(bytes.data() + nodeBytes + gapBytes, tables.DNET_In_Map);
    putMap(bytes.data() + nodeBytes + gapBytes + mapBytes, tables.DNET_Out_Map);
    Bank_Image_0.setLength(0);
    Bank_Image_0.setLength(Bank_Image_0.write(0, bytes, QStringLiteral("The DeviceNet tables")));
}

void Compile_DeviceNet_Master(CompileState &state)
{
    BankImage &image = state.images.Bank_Image_0;
    DeviceNetTables tables;
    Init_DeviceNet_Tables(tables);
    Read_DeviceNet_Tables(state, tables);
    Read_DeviceNet_Master_Parameters(state);
    Write_DeviceNet_Tables(tables, image);
    // The general block follows the tables here, at the length they leave, so it has to be written
    // after them and after both readers have filled it.
    image.setLength(Write_General_Block(state.General_Parameters, image.length(), image));
}

void Read_DeviceNet_Slave_Parameters(CompileState &state)
{
    using namespace General;
    ByteRecord &g = state.General_Parameters;
    // Only the general block is filled for the slave, and without a parameter file it gets nothing
    // but these modes.
    setModes(g, {.mode0 = 0xC0, .mode3 = 4}, 5000);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, *file);
    setStationName(g, Station_Name, *file);
    g.setU32(Node_Id, quint32(file->number("DNETS_ID_DEV", 10)));
    g.setU32(Bus_Baud_Rate, deviceNetBitRate(file->number("DNETS_BAUDRATE", 2)));
    g.setU32(PROFINET_Input_Size, quint32(file->number("DNETS_NB_IN", 455)));
    g.setU32(PROFINET_Output_Size, quint32(file->number("DNETS_NB_OUT", 455)));
}

void Compile_DeviceNet_Slave(CompileState &state)
{
    Read_DeviceNet_Slave_Parameters(state);
    // The bank file takes exactly the first 2048 bytes of image 0; its counter is not
    // kept.
    Write_General_Block(state.General_Parameters, 0, state.images.Bank_Image_0);
}
