/*
 * Compiles the configuration of the CANopen gateways into bank images: parameter blocks, six
 * object tables and, depending on the product, a node-guarding table, SNMP maps and a second set
 * of images for a second controller. Compile_CANopen sizes the tables, reads parameters and rows
 * into them and into the shared parameter records of CompileState, and writes only then, since the
 * blocks carry the row counts and table addresses. The object tables are written at their full
 * size, used or not, which keeps their start positions fixed. Within an image, each part starts at
 * the length left by the one before.
 */
#include "CompileCanopen.h"

#include "CompileSnmpMaps.h"
#include "ConfigReaders.h"
#include "MemoryMaps.h"
#include "ParameterBlocks.h"
#include "ParameterSteps.h"
#include "SnmpAgents.h"

#include "shared/ULanguage.h"

#include <QtEndian>

namespace {

// Where each of the six object tables starts behind the first, one behind the other
// (512 x 32 = 0x4000, 256 x 32 = 0x2000, 128 x 32 = 0x1000 bytes).
constexpr std::array<quint32, canopenObjectTableCount> objectTableOffsets = {
    0, 0x4000, 0x8000, 0xA000, 0xC000, 0xD000};

// These names go to the row readers together with the row limit of the table they stand for.
const QString sdoServerReadName = QStringLiteral("SDO server read table");
const QString sdoServerWriteName = QStringLiteral("SDO server write table");
const QString sdoClientReadName = QStringLiteral("SDO client read table");
const QString sdoClientWriteName = QStringLiteral("SDO client write table");
const QString receivePdoName = QStringLiteral("receive PDO table");
const QString transmitPdoName = QStringLiteral("transmit PDO table");
const QString nodeGuardName = QStringLiteral("node-guarding table");
const QString restartName = QStringLiteral("restart table");

// Lays out one 32-byte record: Byte_Address[0] to [7] take bytes 12 to 27, so element 4, the first
// one of an SDO object, sits at 20. The last two bytes are zero.
void putObjectRecord(char *p, const CanopenObjectRecord &r)
{
    qToLittleEndian(r.Cob_Id, p + 0);
    qToLittleEndian(r.Index, p + 4);
    p[6] = char(r.Sub_Index);
    p[7] = char(r.Device_Id);
    qToLittleEndian(r.Timing, p + 8);
    for (int i = 0; i < 8; ++i)
        qToLittleEndian(r.Byte_Address[size_t(i)], p + 12 + 2 * i);
    p[28] = char(r.Data_Length);
    p[29] = char(r.Object_Flags);
    p[30] = 0;
    p[31] = 0;
}

// Fills the six 32-bit elements of an address field with the start of each table, given the first:
// element 3 becomes first + 0xA000. This holds only while Write_CANopen_Tables writes the tables
// in the same order and at full size.
void setTableAddresses(ByteRecord &record, const RecordField &field, quint32 first)
{
    for (int i = 0; i < canopenObjectTableCount; ++i)
        record.setU32(fieldElement(field, i, 4), first + objectTableOffsets[size_t(i)]);
}

// An object of the SDO tables: its first byte goes to Byte_Address[4], and bytes 2 to 4
// follow as far as its length reaches (a length of 3 fills two).
void readSdoObject(const TableRow &row, CanopenObjectRecord &r)
{
    // The caller must have set Data_Length already, as it decides which addresses are read.
    // Clearing first gives the unused positions a 0 whatever the record's defaults are.
    r.Byte_Address = {0, 0, 0, 0, 0, 0, 0, 0};
    r.Byte_Address[4] = quint16(row.requiredInt("Address_B1"));
    if (r.Data_Length >= 2)
        r.Byte_Address[5] = quint16(row.requiredInt("Address_B2"));
    // The third and fourth address are read as a pair, so a length of 4 fills elements 4 to 7.
    if (r.Data_Length >= 4) {
        r.Byte_Address[6] = quint16(row.requiredInt("Address_B3"));
        r.Byte_Address[7] = quint16(row.requiredInt("Address_B4"));
    }
}

// Reads the rows of one section into its table and returns their count.
template <typename ReadRow>
quint32 readSection(const std::optional<TableFile> &file, const char *section, int records,
                    const QString &tableName, QList<CanopenObjectRecord> &table,
                    const ReadRow &readRow)
{
    // Without a file the table keeps its initial records and the caller stores a count of 0.
    if (!file)
        return 0;
    // The limit passed here is the table's own size, which is what keeps the row index below
    // within the list.
    const QList<TableRow> rows = file->sectionRows(section, records, tableName);
    for (const TableRow &row : rows) {
        // Each row starts from a fresh record, because the callbacks set only the fields their
        // kind of object has and leave the others at their defaults.
        CanopenObjectRecord r;
        readRow(row, r);
        table[row.index()] = r;
    }
    // The count is the number of rows read, not the table's size, which does not change.
    return quint32(rows.size());
}

quint32 readSdoServer(const std::optional<TableFile> &file, const char *section,
                      const QString &tableName, bool write, QList<CanopenObjectRecord> &table)
{
    // The size set by Init_CANopen_Tables is the row limit, so the tables have to be initialised
    // before any reader runs.
    return readSection(file, section, int(table.size()), tableName, table,
                       [write](const TableRow &row, CanopenObjectRecord &r) {
                           r.Index = quint16(row.requiredInt("Index"));
                           r.Sub_Index = quint8(row.requiredInt("SubIndex"));
                           r.Data_Length = quint8(row.requiredInt("NByte"));
                           // This call comes after the length has been stored, since it takes the
                           // number of addresses from the record.
                           readSdoObject(row, r);
                           r.Object_Flags = write ? canopenWriteObject : 0;
                       });
}

quint32 readSdoClient(const std::optional<TableFile> &file, const char *section,
                      const QString &tableName, bool write, QList<CanopenObjectRecord> &table)
{
    return readSection(file, section, int(table.size()), tableName, table,
                       [write](const TableRow &row, CanopenObjectRecord &r) {
                           r.Index = quint16(row.requiredInt("Index"));
                           r.Sub_Index = quint8(row.requiredInt("SubIndex"));
                           r.Device_Id = quint8(row.requiredInt("Device_ID"));
                           // Poll time and device ID are read for client objects only; the server
                           // reader leaves both at their defaults.
                           r.Timing = quint32(row.requiredInt("Poll_Time"));
                           r.Data_Length = quint8(row.requiredInt("NByte"));
                           readSdoObject(row, r);
                           // A read object keeps its default flags, and its "On_Change" attribute
                           // is not looked at.
                           if (write)
                               r.Object_Flags = row.isY("On_Change")
                                                    ? canopenWriteObject | canopenOnChange
                                                    : canopenWriteObject;
                       });
}

quint32 readPdo(const std::optional<TableFile> &file, const char *section, const QString &tableName,
                bool transmit, QList<CanopenObjectRecord> &table)
{
    return readSection(file, section, int(table.size()), tableName, table,
                       [transmit](const TableRow &row, CanopenObjectRecord &r) {
                           r.Cob_Id = quint32(row.requiredInt("COB-ID"));
                           // Both directions share the timing field but take it from different
                           // attributes: the send time of a transmit PDO, the time-out of a
                           // receive PDO.
                           r.Timing = quint32(row.requiredInt(transmit ? "Send_Time" : "TimeOut"));
                           if (transmit)
                               r.Object_Flags = row.isY("On_Change")
                                                    ? canopenWriteObject | canopenOnChange
                                                    : canopenWriteObject;
                           // This flag is added with OR after the assignment above, which would
                           // otherwise wipe it out for a transmit PDO.
                           if (row.isY("ADD_ID"))
                               r.Object_Flags |= canopenAddId;
                           r.Data_Length = quint8(row.requiredInt("Dimension"));
                           r.Byte_Address = {0, 0, 0, 0, 0, 0, 0, 0};
                           // PDO addresses start at element 0, unlike those of SDO objects, which
                           // start at element 4. The first one is read whatever the length is.
                           r.Byte_Address[0] = quint16(row.requiredInt("Address_B1"));
                           // The attributes count from 1 and the elements from 0. A length of 3
                           // reads "Address_B2" and "Address_B3" into elements 1 and 2 and leaves
                           // the other five at 0.
                           for (int k = 2; k <= 8; ++k) {
                               if (r.Data_Length >= k) {
                                   // The local variable keeps the text alive while requiredInt
                                   // uses the pointer into it.
                                   const QByteArray name = "Address_B" + QByteArray::number(k);
                                   r.Byte_Address[size_t(k - 1)] =
                                       quint16(row.requiredInt(name.constData()));
                               }
                           }
                       });
}

void readNodeGuarding(CompileState &state, CanopenTables &tables)
{
    // Stays 0 without a file and is stored in both blocks all the same.
    quint32 count = 0;
    if (const auto file = TableFile::load(state.configuration.File_NodeGuard)) {
        const QList<TableRow> rows = file->rows(nodeGuardRecords, nodeGuardName);
        for (const TableRow &row : rows) {
            NodeGuardRecord &r = tables.Node_Guard_Table[size_t(row.index())];
            // These three fields fall back to 0, whereas the object tables read their numbers as
            // required ones.
            r.Guard_Node_Id = quint8(row.intOr("NodeID", 0));
            r.Guard_Time = quint16(row.intOr("GuardTime", 0));
            r.Life_Time_Factor = quint8(row.intOr("LifeTimeFactor", 0));
        }
        count = quint32(rows.size());
    }
    state.General_Parameters.setU32(General::Node_Guard_Count, count);
    copyU32(state.General_Parameters, state.Extended_Parameters, General::Node_Guard_Count,
            Extended::Node_Guard_Count);
}

void readRestartMask(CompileState &state)
{
    // Without this file the masks in both blocks stay as they are.
    const auto file = TableFile::load(state.configuration.File_ReStart_CANopen);
    if (!file)
        return;
    for (const TableRow &row : file->rows(restartNodeBits, restartName)) {
        if (!row.isY("Enable_ReStart"))
            continue;
        // The bit follows from the row's place, not from a node number in the row: row 10 is bit 2
        // of byte 1, which is the value 0x04.
        const int byte = row.index() / 8;
        const quint8 bit = quint8(1u << (row.index() % 8));
        // The mask lies at different places in the two blocks, so each needs its own element for
        // the same byte number.
        const RecordField general = fieldElement(General::Restart_Node_Mask, byte, 1);
        const RecordField extended = fieldElement(Extended::Restart_Node_Mask, byte, 1);
        // Bits are only ever added here, so a row that is not enabled does not clear a bit that is
        // already set.
        state.General_Parameters.setU8(general, state.General_Parameters.u8(general) | bit);
        state.Extended_Parameters.setU8(extended, state.Extended_Parameters.u8(extended) | bit);
    }
}

} // namespace

void Init_CANopen_Tables(CompileState &state, CanopenTables &tables)
{
    // Each table gets its full number of records at once. The readers use that size as the row
    // limit and the writer writes all of it, so this has to come before both.
    for (int t = 0; t < canopenObjectTableCount; ++t)
        tables.objects[size_t(t)] =
            QList<CanopenObjectRecord>(canopenObjectTableRecords[size_t(t)]);
    tables.Node_Guard_Table.fill(NodeGuardRecord());
    // Only the counts of the general block are cleared here; Read_CANopen_Tables later sets them
    // in both blocks.
    for (int t = 0; t < canopenObjectTableCount; ++t)
        state.General_Parameters.setU32(fieldElement(General::CANopen_Counts, t, 4), 0);
}

void Read_CANopen_Parameters(CompileState &state)
{
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    const ProductInfo &product = state.product();

    // Modes and node-guarding addresses do not depend on the parameter file, so they are set
    // before it is loaded and hold even without one.
    setModes(g, {.mode0 = 2, .mode3 = 2});
    copyModes(g, e);
    if (product.nodeGuarding) {
        g.setU32(General::Node_Guard_Table_Address,
                 mappedTableAddress(state.product(), MappedTable::NodeGuard));
        // The second controller has its own copy of the guard table, so its block gets a different
        // address, not a copy of the first.
        if (product.secondController)
            e.setU32(Extended::Node_Guard_Table_Address,
                     mappedTableAddress(state.product(), MappedTable::NodeGuardSecond));
    }

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;

    setProfinetAddress(g, e, *file);

    const quint16 port = readTunnelPort(*file, 10002);
    g.setU16(General::Tunnel_Port, port);
    copyU16(g, e, General::Tunnel_Port, Extended::Tunnel_Port);

    // The agent's firmware keeps the name in the short field of both blocks.
    if (product.snmpAgent) {
        setStationName(g, General::Short_Station_Name, *file);
        setStationName(e, Extended::Short_Station_Name, *file);
    } else {
        setStationNames(g, e, *file);
    }

    const quint32 inputSize = quint32(file->number("PROFINET_NB_IN", 1440));
    const quint32 outputSize = quint32(file->number("PROFINET_NB_OUT", 1440));
    g.setU32(General::PROFINET_Input_Size, inputSize);
    g.setU32(General::PROFINET_Output_Size, outputSize);
    copySizes(g, e);

    // Products without these commands skip both addresses, and their fields keep what they held.
    if (product.canopenCommands) {
        const quint32 diagnostic = enabledAddressPlusOne(*file, "PROFINET_ENABLE_DIAGNOSTIC",
                                                         "PROFINET_DIAGNOSTIC_ADDRESS");
        g.setU32(General::Diagnostic_Address, diagnostic);
        copyU32(g, e, General::Diagnostic_Address, Extended::Diagnostic_Address);
        const quint32 command = enabledAddressPlusOne(*file, "PROFINET_ENABLE_CANOPEN_CMD",
                                                      "PROFINET_CANOPEN_CMD_INDEX");
        g.setU32(General::Command_Address, command);
        copyU32(g, e, General::Command_Address, Extended::Command_Address);
    }

    const quint32 nodeId = quint32(file->number("CANopen_IDDev", 1));
    g.setU32(General::CANopen_Node_Id, nodeId);
    copyU32(g, e, General::CANopen_Node_Id, Extended::CANopen_Node_Id);

    const quint32 rate = canBusBitRate(file->number("CANopen_BAUDRATE", 5));
    g.setU32(General::Bus_Baud_Rate, rate);
    copyU32(g, e, General::Bus_Baud_Rate, Extended::Bus_Baud_Rate);
    // The extended block alone has a second rate field; it gets the same rate as the first.
    e.setU32(Extended::Bus_Baud_Rate_2, rate);

    // The bits are gathered over the rest of the function and stored once at the end. Set
    // operational together with sync, for example, gives 0x01 | 0x04 = 0x05.
    quint32 flags = 0;
    if (file->flag("CANopen_Set_Operational"))
        flags |= 0x01;
    if (file->flag("CANopen_Network_Start"))
        flags |= 0x02;

    // The stored value is 1000 times the number in the file, so 500 becomes 500000. The product is
    // a 32-bit one and wraps for numbers above 4294967.
    const quint32 delay = quint32(file->number("CANopen_Delay", 0)) * 1000u;
    g.setU32(General::CANopen_Delay, delay);
    copyU32(g, e, General::CANopen_Delay, Extended::CANopen_Delay);
    // Unlike the delay and the sync time, this time-out is stored as it stands in the file.
    const quint32 sdoTimeout = quint32(file->number("CANopen_SDO_TimeOut", 10000));
    g.setU32(General::CANopen_SDO_Timeout, sdoTimeout);
    copyU32(g, e, General::CANopen_SDO_Timeout, Extended::CANopen_SDO_Timeout);

    if (file->flag("CANopen_Sync_Enable"))
        flags |= 0x04;
    // The time is stored even when sync is off; only bit 0x04 tells whether it is enabled. The
    // fallback of 1000 becomes 1000000.
    const quint32 syncTime = quint32(file->number("CANopen_Sync_Time", 1000)) * 1000u;
    g.setU32(General::CANopen_Sync_Time, syncTime);
    copyU32(g, e, General::CANopen_Sync_Time, Extended::CANopen_Sync_Time);

    // Bits 0x08 and 0x10 stay clear for products without the commands, even if the file has the
    // flags set.
    if (product.canopenCommands) {
        if (file->flag("CANopen_Enable_Restart"))
            flags |= 0x08;
        if (file->flag("CANopen_Enable_Reset_Data"))
            flags |= 0x10;
    }
    if (file->flag("CANopen_Triggered_SDO_Enable"))
        flags |= 0x20;
    // Both addresses are stored whether or not the triggered SDO is enabled, which bit 0x20 alone
    // records.
    const quint32 triggeredIn = quint32(file->number("CANopen_Triggered_SDO_Address_Input", 0));
    g.setU32(General::Triggered_SDO_In_Address, triggeredIn);
    copyU32(g, e, General::Triggered_SDO_In_Address, Extended::Triggered_SDO_In_Address);
    const quint32 triggeredOut = quint32(file->number("CANopen_Triggered_SDO_Address_Output", 0));
    g.setU32(General::Triggered_SDO_Out_Address, triggeredOut);
    copyU32(g, e, General::Triggered_SDO_Out_Address, Extended::Triggered_SDO_Out_Address);

    if (product.canopenCommands) {
        const quint16 heartbeat = quint16(file->number("CANopen_HeartBeat_Time", 1000));
        g.setU16(General::CANopen_Heartbeat_Time, heartbeat);
        copyU16(g, e, General::CANopen_Heartbeat_Time, Extended::CANopen_Heartbeat_Time);
    }
    if (product.has(ProductFamily::Profinet)) {
        if (file->flag("CANopen_Reset_Data_PROFINET_Fault")) {
            // The same option is a different bit in each block, 0x400 here and 0x20 in the
            // extended flags, so it cannot simply be copied. OR keeps the other bits of both
            // fields.
            g.setU16(General::Option_Flags, g.u16(General::Option_Flags) | 0x400);
            e.setU32(Extended::Extended_Flags, e.u32(Extended::Extended_Flags) | 0x20);
        }
        const quint32 idBaud = enabledAddressPlusOne(*file, "CANopen_Enable_ID_Baud_ProfiNet",
                                                     "CANopen_ID_Baud_ProfiNet");
        g.setU32(General::CANopen_Id_Baud, idBaud);
        copyU32(g, e, General::CANopen_Id_Baud, Extended::CANopen_Id_Baud);
    }

    // This has to stay behind the last test that adds a bit, or that bit would reach neither
    // block.
    g.setU32(General::CANopen_Flags, flags);
    copyU32(g, e, General::CANopen_Flags, Extended::CANopen_Flags);
}

void Read_CANopen_Tables(CompileState &state, CanopenTables &tables)
{
    using enum CanopenObjectTable;
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    // The counts stand in the order of objectTableOffsets: server read and write, client read and
    // write, receive and transmit PDO. A new order would have to be applied to both and to the
    // table list.
    std::array<quint32, canopenObjectTableCount> counts = {};

    // One loaded file serves both SDO directions through its two sections, and if it does not
    // load, both counts become 0.
    const auto server = TableFile::load(state.configuration.File_SDO_Server_CANopen);
    counts[0] =
        readSdoServer(server, "SDO_Read", sdoServerReadName, false, tables.table(SdoServerRead));
    counts[1] =
        readSdoServer(server, "SDO_Write", sdoServerWriteName, true, tables.table(SdoServerWrite));

    const auto client = TableFile::load(state.configuration.File_SDO_Client_CANopen);
    counts[2] =
        readSdoClient(client, "SDO_Read", sdoClientReadName, false, tables.table(SdoClientRead));
    counts[3] =
        readSdoClient(client, "SDO_Write", sdoClientWriteName, true, tables.table(SdoClientWrite));

    const auto pdo = TableFile::load(state.configuration.File_PDO_CANopen);
    counts[4] = readPdo(pdo, "Receive_PDO", receivePdoName, false, tables.table(ReceivePdo));
    counts[5] = readPdo(pdo, "Transmit_PDO", transmitPdoName, true, tables.table(TransmitPdo));

    // Every count is stored, zeros included, so both blocks lose any earlier values.
    for (int t = 0; t < canopenObjectTableCount; ++t) {
        g.setU32(fieldElement(General::CANopen_Counts, t, 4), counts[size_t(t)]);
        e.setU32(fieldElement(Extended::CANopen_Counts, t, 4), counts[size_t(t)]);
    }

    if (state.product().nodeGuarding) {
        readNodeGuarding(state, tables);
        readRestartMask(state);
    }
}

qsizetype Write_CANopen_Tables(const CanopenTables &tables, qsizetype position, BankImage &image)
{
    // Adds up the full table sizes rather than the rows read, because unused records have to be
    // written too for the later tables to start where setTableAddresses says.
    int records = 0;
    for (const QList<CanopenObjectRecord> &table : tables.objects)
        records += int(table.size());
    QByteArray bytes(records * canopenObjectRecordSize, '\0');
    char *p = bytes.data();
    // The tables follow one another in list order, which has to be the order of
    // objectTableOffsets.
    for (const QList<CanopenObjectRecord> &table : tables.objects) {
        for (const CanopenObjectRecord &r : table) {
            putObjectRecord(p, r);
            p += canopenObjectRecordSize;
        }
    }
    return image.write(position, bytes, QStringLiteral("The CANopen object tables"));
}

qsizetype Write_Node_Guard_Table(const CanopenTables &tables, qsizetype position, BankImage &image)
{
    // The whole table is written whatever the guard count is, so whatever follows it in an image
    // starts at a fixed distance.
    QByteArray bytes(nodeGuardRecords * nodeGuardRecordSize, '\0');
    char *p = bytes.data();
    for (const NodeGuardRecord &r : tables.Node_Guard_Table) {
        // The order in the image differs from that in the struct: the 16-bit guard time comes
        // first, then the node ID and the life-time factor.
        qToLittleEndian(r.Guard_Time, p);
        p[2] = char(r.Guard_Node_Id);
        p[3] = char(r.Life_Time_Factor);
        p += nodeGuardRecordSize;
    }
    return image.write(position, bytes, QStringLiteral("The node-guarding table"));
}

void Compile_CANopen(CompileState &state)
{
    BankImages &images = state.images;
    const ProductInfo &product = state.product();
    const bool snmp = product.snmpAgent.has_value();
    CanopenTables tables;
    Init_CANopen_Tables(state, tables);

    // Both readers fill the parameter records as well as the tables, so they must finish before
    // any block is written.
    Read_CANopen_Parameters(state);
    Read_CANopen_Tables(state, tables);
    if (snmp) {
        Read_SNMP_Trap_Map(state);
        // The object table addresses enter the general block only for products with an SNMP agent,
        // and they must be there before the block is written below.
        setTableAddresses(state.General_Parameters, General::CANopen_Table_Addresses,
                          mappedTableAddress(state.product(), MappedTable::CanopenObjects));
    }

    images.Bank_Image_0.setLength(0);
    images.Bank_Image_1.setLength(0);
    // The general block comes first in image 0, then the guard table and the SNMP maps as far as
    // the product has them. Each starts at the length just set, so changing the order moves the
    // tables away from the addresses stored for them.
    images.Bank_Image_0.setLength(
        Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0));
    if (product.nodeGuarding)
        images.Bank_Image_0.setLength(
            Write_Node_Guard_Table(tables, images.Bank_Image_0.length(), images.Bank_Image_0));
    if (snmp)
        images.Bank_Image_0.setLength(Write_SNMP_Map_Tables(
            state.snmpMaps, images.Bank_Image_0.length(), images.Bank_Image_0));
    // The object tables have image 1 to themselves and start at position 0.
    images.Bank_Image_1.setLength(Write_CANopen_Tables(tables, 0, images.Bank_Image_1));

    if (product.secondController) {
        images.Bank_Image_2.setLength(0);
        images.Bank_Image_3.setLength(0);
        // The second controller reads its objects from its own copy in image 3, so its addresses
        // are set separately, and before the extended block is written.
        setTableAddresses(state.Extended_Parameters, Extended::CANopen_Table_Addresses,
                          mappedTableAddress(state.product(), MappedTable::CanopenObjectsSecond));
        images.Bank_Image_2.setLength(
            Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
        // The same tables are written a second time, with the guard table directly behind them
        // instead of behind a parameter block as in image 0.
        images.Bank_Image_3.setLength(Write_CANopen_Tables(tables, 0, images.Bank_Image_3));
        images.Bank_Image_3.setLength(
            Write_Node_Guard_Table(tables, images.Bank_Image_3.length(), images.Bank_Image_3));
    }
}
