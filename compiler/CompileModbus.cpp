/*
 * Compiles the four Modbus kinds of gateway, master and slave over the serial line or TCP, into
 * bank images. Each Compile function runs the same chain: a parameter reader fills the general
 * and, where used, the extended block, a master's poll reader turns table rows into records, the
 * SNMP objects follow, and the writers put everything into the banks. Blocks and SNMP tables are
 * shared through CompileState, while ModbusCompile carries the polls and the map choice from step
 * to step. The parameter reader has to run first, because its Map_Type_Switch decides how polls
 * and SNMP objects are read, and the blocks are written last, after the poll and object counts are
 * in.
 */
#include "CompileModbus.h"

#include "CompileError.h"
#include "CompileSnmpMaps.h"
#include "ConfigReaders.h"
#include "MemoryMaps.h"
#include "ParameterBlocks.h"
#include "ParameterSteps.h"
#include "SnmpAgents.h"

#include "shared/IntText.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"

#include <QtEndian>

namespace {

const QString readTableName = QStringLiteral("Modbus read poll table");
const QString writeTableName = QStringLiteral("Modbus write poll table");

// Index 7, the default of the parameter reader, gives 115200; an index outside the list gives
// 9600.
quint32 masterBitRate(qint32 index)
{
    static const quint32 rates[] = {1200,  2400,   4800,   9600,   19200, 38400,
                                    57600, 115200, 230400, 500000, 625000};
    return index >= 0 && index < qint32(std::size(rates)) ? rates[index] : 9600;
}

// Not the master's list: the two agree up to index 8, but index 9 is 460800 here and 500000 there,
// and index 10 falls back to 9600 here.
quint32 slaveBitRate(qint32 index)
{
    static const quint32 rates[] = {1200,  2400,  4800,   9600,   19200,
                                    38400, 57600, 115200, 230400, 460800};
    return index >= 0 && index < qint32(std::size(rates)) ? rates[index] : 9600;
}

// The address group of the Modbus TCP side (prefix "Modbus_TCP_Master" or
// "Modbus_TCP_Slave") into Second_IP, Second_Subnet_Mask, Second_Gateway of both blocks.
void setSecondAddress(ByteRecord &g, ByteRecord &e, const ParameterFile &file, const char *prefix)
{
    const AddressOctets group =
        readAddressGroup(file, prefix, {192, 168, 0, 5}, {255, 255, 255, 0}, {192, 168, 0, 1});
    setAddressGroup(g, group, General::Second_IP, General::Second_Subnet_Mask,
                    General::Second_Gateway);
    setAddressGroup(e, group, Extended::Second_IP, Extended::Second_Subnet_Mask,
                    Extended::Second_Gateway);
}

// The SNMP agent group of "ParGen.xml" into the general block and, for the gateways
// whose agent reads the extended block, into that block too.
void setSnmpAgentGroup(ByteRecord &g, ByteRecord *e, const ParameterFile &file)
{
    const SnmpAgentGroup group = Read_SNMP_Agent_Group(file);
    Set_SNMP_Agent_Group(g, group, generalSnmpAgentFields);
    // A null pointer leaves the extended block as it is, for the gateways whose agent reads the
    // general block alone.
    if (e)
        Set_SNMP_Agent_Group(*e, group, extendedSnmpAgentFields);
}

// The fixed sizes and modes of the SNMP variants, which have no PROFINET byte counts.
void setSnmpVariantSizes(ByteRecord &g, quint32 snmpMode)
{
    g.setU32(General::PROFINET_Input_Size, 1024);
    g.setU32(General::PROFINET_Output_Size, 1024);
    g.setU32(General::Diagnostic_Address, 0);
    g.setU32(General::SNMP_Mode, snmpMode);
}

// After the readers: the dynamic map takes its objects from "SNMP_Trap.xml"; the fixed
// map has none, its polls carry their own data types.
void compileSnmpObjects(CompileState &state, const ModbusCompile &modbus)
{
    // Map_Type_Switch has its final value only after the parameter reader, so this must not be
    // called earlier.
    if (modbus.Map_Type_Switch == 1) {
        Read_SNMP_Trap_Map(state);
        return;
    }
    // Both counts are set to 0 explicitly, so the block announces no objects of a dynamic map.
    state.General_Parameters.setU32(General::SNMP_Read_Count, 0);
    state.General_Parameters.setU32(General::SNMP_Write_Count, 0);
}

// ---------------------------------------------------------------------------------------
// Poll rows.

QString rowPlace(const QString &path, const TableRow &row)
{
    // Rows are counted from 0 in the code and from 1 in messages: index 4 is reported as row 5.
    return QStringLiteral("Error in %1, row %2").arg(path).arg(row.index() + 1);
}

// Reads a poll row; an error of the row names its section too, since both sections
// count their rows from 1.
template <typename Read> ModbusPollRecord readPollRow(const char *section, Read read)
{
    // Only a CompileError gets the section added; any other exception passes through unchanged.
    try {
        return read();
    } catch (const CompileError &e) {
        throw CompileError(
            QStringLiteral("%1 (section %2)").arg(e.message(), QLatin1String(section)));
    }
}

QString requiredText(const QString &path, const TableRow &row, const char *name)
{
    // Only a missing attribute is an error here; an empty text is returned as it is, and the
    // caller has to judge it.
    const std::optional<QString> text = row.attribute(name);
    if (!text)
        throw CompileError(missingAttribute(rowPlace(path, row), QLatin1String(name)));
    return *text;
}

// A poll time or error limit: the gateway keeps 32 bits unsigned, and a file may give
// more than the 31 bits of the editors' numbers; the low 32 bits of a 64-bit decimal are
// taken then.
quint32 requiredLow32(const TableRow &row, const char *name)
{
    // The wide reading is tried only when the normal one fails. 4294967295 does not fit 31 bits
    // and is kept whole, and 4294967301 leaves 5 in the low 32 bits. A text neither reading
    // accepts goes on to requiredInt, as does a missing attribute.
    if (const std::optional<QString> text = row.attribute(name)) {
        if (!parseIntText(*text)) {
            if (const std::optional<qint64> wide = parseDecimal64Text(*text))
                return quint32(quint64(*wide));
        }
    }
    return quint32(row.requiredInt(name));
}

void setByteCount(ModbusPollRecord &r, bool bitPoll)
{
    // Bits are packed eight to a byte and rounded up, and a register takes two bytes: 10 coils
    // give (10 + 7) / 8 = 2 and 10 registers give 20. The field is one byte wide, which holds up
    // to 127 registers.
    r.Byte_Count = bitPoll ? quint8((r.Point_Count + 7) / 8) : quint8(2 * r.Point_Count);
}

// Adds to the flags already there, so it has to come after the write-on-change flag, which is
// assigned and would wipe out the swaps.
void readSwaps(const TableRow &row, ModbusPollRecord &r)
{
    if (row.isY("Swap"))
        r.Poll_Flags |= modbusSwapBytes;
    if (row.isY("Swap_Word"))
        r.Poll_Flags |= modbusSwapWords;
}

// Turns the single-point write codes into the multiple-point ones for a device that is to be
// written that way: 5 becomes 15 and 6 becomes 16. Other codes stay. The byte count needs no
// change, since both codes of a pair are of the same kind, bits or registers.
void forceF16(const TableRow &row, ModbusPollRecord &r)
{
    if (!row.isUpper("Force_F16", QLatin1StringView("Y")))
        return;
    if (r.Function_Code == 5)
        r.Function_Code = 15;
    else if (r.Function_Code == 6)
        r.Function_Code = 16;
}

// The two lines a master polls over, and the two directions of a poll.
enum class PollLine { Rtu, Tcp };
enum class PollDirection { Read, Write };

// The function code of a poll's Type. Over the serial line a type the list does not name
// takes the input registers (a read) or the holding registers (a write); over TCP it takes
// none, as the TCP editor offers no other type.
quint8 pollFunctionCode(const QString &type, PollLine line, PollDirection direction, bool single)
{
    // The type is compared without regard to the case of ASCII letters.
    const auto is = [&](const char *name) {
        return equalsUpperAscii(type, QLatin1StringView(name));
    };
    // Over the serial line this makes the last choice of each direction the catch-all, while over
    // TCP an unknown type ends as code 0.
    const bool anyOther = line == PollLine::Rtu;
    if (direction == PollDirection::Read) {
        if (is("COIL STATUS"))
            return 1;
        if (is("INPUT STATUS"))
            return 2;
        if (is("HOLDING REGISTER"))
            return 3;
        return anyOther || is("INPUT REGISTER") ? 4 : 0;
    }
    // A write of exactly one point takes the single code, 5 or 6; every other count, 0 included,
    // takes 15 or 16.
    if (is("COIL STATUS"))
        return single ? 5 : 15;
    return anyOther || is("HOLDING REGISTER") ? (single ? 6 : 16) : 0;
}

// IP_Address cut at its first "." three times, each part trimmed and read as a number,
// its low 8 bits taken: a.b.c.d becomes a * 2^24 + b * 2^16 + c * 2^8 + d.
quint32 serverIp(const QString &path, const TableRow &row)
{
    const QString text = requiredText(path, row, "IP_Address");
    QStringView rest(text);
    quint32 ip = 0;
    for (int part = 0; part < 4; ++part) {
        // The fourth part is all that is left, further dots included, so an address with too many
        // parts is handed to the number reading as one piece.
        QStringView piece = rest;
        if (part < 3) {
            const qsizetype dot = rest.indexOf(u'.');
            // With a dot missing the piece is empty instead of being the rest, so a short address
            // is not read as if its last number stood in an earlier place.
            piece = dot < 0 ? QStringView() : rest.left(dot);
            if (dot >= 0)
                rest = rest.mid(dot + 1);
        }
        const std::optional<qint32> value = parseIntText(trimBlanks(piece));
        if (!value)
            throw CompileError(QStringLiteral("%1: the attribute IP_Address holds '%2', which is "
                                              "not a valid IPv4 address.")
                                   .arg(rowPlace(path, row), text));
        ip = (ip << 8) | (quint32(*value) & 0xFF);
    }
    return ip;
}

// A bit poll needs its start bit; a register poll has none to give, and the editor lets
// its cell stay empty, so such a row takes 0 as the RTU polls do. Any other text is
// read as a number like every cell of the row, so a typing slip stops the compile
// instead of silently becoming bit 0.
quint16 tcpStartBit(const TableRow &row, bool bitPoll)
{
    if (!bitPoll && row.text("Bit").isEmpty())
        return 0;
    return quint16(row.requiredInt("Bit"));
}

// One poll row. Each line reads its attributes in the order of its own table, so that a
// row with several faults names the one its editor shows first.
ModbusPollRecord pollRecord(const QString &path, const TableRow &row, PollLine line,
                            PollDirection direction, bool snmpFormat)
{
    // An RTU row is read as Slave_ID, Address, NPoint, Type; a TCP write as Slave_ID, NPoint,
    // Type, Address; a TCP read as Slave_ID, Type, NPoint, Address. The split conditions below
    // exist for this order alone, and moving one changes which fault of a row is reported first.
    const bool tcp = line == PollLine::Tcp;
    const bool write = direction == PollDirection::Write;
    // The serial line's texts are trimmed; TCP's are taken as they stand.
    const auto text = [&](const char *name) {
        const QString value = requiredText(path, row, name);
        return tcp ? value : trimBlanks(value);
    };
    // Assigns the flags instead of adding to them, so it has to run before readSwaps. It is used
    // for writes only; a read has no OnChange attribute to ask for.
    const auto readOnChange = [&](ModbusPollRecord &r) {
        r.Poll_Flags =
            equalsUpperAscii(text("OnChange"), QLatin1StringView("Y")) ? modbusWriteOnChange : 0;
    };

    ModbusPollRecord r;
    if (tcp) {
        r.Server_IP = serverIp(path, row);
        // The port may be missing and is then 502, while the address has no default.
        r.Server_Port = quint16(row.intOr("Port", 502));
    }
    r.Slave_Address = quint8(row.requiredInt("Slave_ID"));
    if (!tcp)
        r.Register_Address = quint16(row.requiredInt("Address"));
    if (!tcp || write)
        r.Point_Count = quint16(row.requiredInt("NPoint"));
    // For a TCP read the count is not known yet at this point. That does not matter, because
    // pollFunctionCode looks at the single flag only for writes.
    r.Function_Code = pollFunctionCode(text("Type"), line, direction, r.Point_Count == 1);
    if (tcp && !write)
        r.Point_Count = quint16(row.requiredInt("NPoint"));
    if (tcp)
        r.Register_Address = quint16(row.requiredInt("Address"));
    r.Poll_Period = requiredLow32(row, "PollTime");
    if (write && !tcp)
        readOnChange(r);
    r.Max_Errors = requiredLow32(row, "MaxError");
    if (write && tcp)
        readOnChange(r);
    r.Data_Position = quint16(row.requiredInt("Position"));
    // The function code, not the Type text, decides between bits and registers, so a type that
    // fell back to the catch-all is treated as the code it was given.
    const quint8 f = r.Function_Code;
    const bool bitPoll = f == 1 || f == 2 || f == 5 || f == 15;
    if (tcp)
        r.Start_Bit = tcpStartBit(row, bitPoll);
    else
        r.Start_Bit = bitPoll ? quint16(row.requiredInt("Bit")) : 0;
    // Needs both the point count and the kind of poll, so it stands after all the readings of
    // NPoint.
    setByteCount(r, bitPoll);
    readSwaps(row, r);
    if (snmpFormat)
        r.SNMP_Data_Type = quint8(Data_Type_Code(row.text("Format_SNMP")));
    // Comes last, as it changes the function code that the steps above were decided by.
    if (write)
        forceF16(row, r);
    return r;
}

void putRecord(char *p, const ModbusPollRecord &r)
{
    qToLittleEndian(r.Data_Position, p + 0);
    qToLittleEndian(r.Start_Bit, p + 2);
    qToLittleEndian(r.Poll_Period, p + 4);
    p[8] = char(r.Slave_Address);
    p[9] = char(r.Function_Code);
    qToLittleEndian(r.Register_Address, p + 10);
    qToLittleEndian(r.Point_Count, p + 12);
    qToLittleEndian(r.Server_Port, p + 14);
    qToLittleEndian(r.Server_IP, p + 16);
    qToLittleEndian(quint32(0), p + 20);
    qToLittleEndian(r.Max_Errors, p + 24);
    p[28] = char(r.SNMP_Data_Type);
    p[29] = 0;
    p[30] = char(r.Byte_Count);
    p[31] = char(r.Poll_Flags);
}

// The result has room for exactly count records whatever the list holds: records beyond count are
// left out, and places without a record stay zero.
QByteArray recordBytes(const QList<ModbusPollRecord> &records, qsizetype count)
{
    QByteArray bytes(count * modbusPollRecordSize, '\0');
    for (qsizetype i = 0; i < count && i < records.size(); ++i)
        putRecord(bytes.data() + i * modbusPollRecordSize, records.at(i));
    return bytes;
}

// Which map the agent serves: SNMP_MapType of the file where the user chooses it (0 when it
// is missing or no number), the user's map (1) everywhere else.
int snmpMapTypeSwitch(const SnmpAgentFacts &agent, const ParameterFile &file)
{
    // Every choice is named and there is no default branch, so a compiler that warns about
    // switches can point here when a choice is added.
    switch (agent.map) {
    case SnmpMapChoice::MapType:
        return file.number("SNMP_MapType", 0);
    case SnmpMapChoice::Dynamic:
    case SnmpMapChoice::DynamicOnly:
    case SnmpMapChoice::MapElement:
        break;
    }
    return 1;
}

// Both blocks get the count, since with a second controller each processor loads a block of its
// own.
void setPollCount(CompileState &state, qsizetype count)
{
    state.General_Parameters.setU32(General::Modbus_Poll_Count, quint32(count));
    state.Extended_Parameters.setU32(Extended::Modbus_Poll_Count, quint32(count));
}

} // namespace

// The two tables are filled differently: the serial one starts empty and grows by appending, the
// TCP one has its full number of records at once and is filled by index. Read_Modbus_TCP_Polls
// must not run before this.
void Init_Modbus_Poll_Tables(ModbusCompile &modbus)
{
    modbus.Modbus_Poll_Table.clear();
    modbus.Modbus_TCP_Poll_Table = QList<ModbusPollRecord>(modbusTcpPollRecords);
}

// Fills the general and the extended block for the serial master. Most values are set in the
// general block and then copied, so each copy has to stay behind the line that sets its source.
void Read_Modbus_Master_Parameters(CompileState &state, ModbusCompile &modbus)
{
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    // The PROFINET side and the SNMP agent are two facts of the row: a gateway may have
    // either, or both beside its Modbus master.
    const ProductInfo &product = state.product();
    const bool profinet = product.has(ProductFamily::Profinet);
    const bool snmp = product.snmpAgent.has_value();
    if (profinet)
        setModes(g, {.mode0 = 2, .mode1 = 0x10}, 5000);
    else
        setModes(g, {}, 10000);
    // The modes are copied before Mode_1 of the general block is replaced further down, so the
    // extended block keeps the value setModes gave.
    if (product.secondController)
        copyModes(g, e);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file) {
        // Without a parameter file the map is the user's own, and the SNMP objects still come from
        // the trap file. The values set so far stand, and the rest of the blocks keeps what it
        // had.
        modbus.Map_Type_Switch = 1;
        return;
    }
    setProfinetAddress(g, e, *file);

    // Only a master with a PROFINET side tunnels; the agent's gateway keeps port 0.
    g.setU16(General::Tunnel_Port, profinet ? readTunnelPort(*file, 10001) : 0);
    copyU16(g, e, General::Tunnel_Port, Extended::Tunnel_Port);

    if (profinet)
        setStationNames(g, e, *file);
    if (snmp) {
        // Beside a PROFINET side the agent has a box of its own, as on the PROFINET / SNMP
        // gateway; otherwise it takes the gateway's station name.
        if (profinet)
            setSnmpAgentBox(g, &e, *file);
        else
            setStationName(g, General::SNMP_Station_Name, *file);
        // Placed after both branches, so the extended block gets the name from whichever of them
        // set it.
        copyBytes(g, e, General::SNMP_Station_Name, Extended::SNMP_Station_Name);
        setSnmpAgentGroup(g, &e, *file);
    }

    // The extended Mode_1 keeps the fixed value; the choice of port goes to its flags.
    const quint8 serial = file->text("MODBUS_MASTER_SERIAL") == QStringLiteral("0") ? 1 : 0;
    g.setU8(General::Mode_1, serial);
    // Assigns the whole field, so it must stay in front of the clearing flag, which is added to
    // the same field below.
    e.setU32(Extended::Extended_Flags, serial);

    setSerialLine(g, e, masterBitRate(file->number("MODBUS_MASTER_BAUDRATE", 7)),
                  quint16(file->number("MODBUS_MASTER_PARITY", 0)));

    // The stop bits, like the polling and clearing boxes, belong to a master on the PROFINET
    // side.
    if (profinet) {
        qint32 stopBits = file->number("MODBUS_MASTER_STOPBITS", 0);
        // The entry is an index and not a number of bits: 1 is stored as 2, while 0 stays 0.
        if (stopBits == 1)
            stopBits = 2;
        g.setU32(General::Serial_Stop_Bits, quint32(stopBits));
        g.setU32(General::Serial_Stop_Bits_2, quint32(stopBits));
        // The extended block keeps the stop bits as single bytes in several places, and all of
        // them need the same value.
        for (const RecordField &field : Extended::Serial_Stop_Bits_Copies)
            e.setU8(field, quint8(stopBits));
    }

    g.setU32(General::Response_Timeout, quint32(file->number("MODBUS_MASTER_TIMEOUT", 1000)));
    copyU32(g, e, General::Response_Timeout, Extended::Response_Timeout);
    g.setU32(General::Cyclic_Delay, quint32(file->number("MODBUS_MASTER_CYCLICDELAY", 100)));
    copyU32(g, e, General::Cyclic_Delay, Extended::Cyclic_Delay);

    // A gateway with an agent and no PROFINET side gets fixed sizes; one with both sides takes the
    // other branch and reads its sizes from the file.
    if (!profinet) {
        setSnmpVariantSizes(g, 2);
        copySizes(g, e);
        copyU32(g, e, General::Diagnostic_Address, Extended::Diagnostic_Address);
    } else {
        g.setU32(General::PROFINET_Input_Size, quint32(file->number("MODBUS_MASTER_NB_IN", 512)));
        g.setU32(General::PROFINET_Output_Size, quint32(file->number("MODBUS_MASTER_NB_OUT", 512)));
        copySizes(g, e);
        // Each box adds its own bit to what is there. With both boxes ticked Option_Flags gains
        // 0x08 and 0x400, together 0x408. The two blocks keep the same choice at different places,
        // so a plain copy would not do.
        if (file->flag("MODBUS_MASTER_ENABLE_POLL")) {
            g.setU16(General::Option_Flags, g.u16(General::Option_Flags) | 0x08);
            e.setU8(Extended::Mode_1, e.u8(Extended::Mode_1) | 0x80);
        }
        if (file->flag("MODBUS_MASTER_CLEAR_DATA")) {
            g.setU16(General::Option_Flags, g.u16(General::Option_Flags) | 0x400);
            e.setU32(Extended::Extended_Flags, e.u32(Extended::Extended_Flags) | 0x20);
        }
        g.setU32(General::Diagnostic_Address,
                 enabledAddressPlusOne(*file, "PROFINET_ENABLE_DIAGNOSTIC",
                                       "PROFINET_DIAGNOSTIC_ADDRESS"));
        copyU32(g, e, General::Diagnostic_Address, Extended::Diagnostic_Address);
        // Only some products can take this address; for the others both blocks keep the value they
        // had.
        if (product.profinetPollsAddress) {
            g.setU32(General::Command_Address,
                     enabledAddressPlusOne(*file, "PROFINET_ENABLE_MODBUS_POLLS",
                                           "PROFINET_MODBUS_POLLS_ADDRESS"));
            copyU32(g, e, General::Command_Address, Extended::Command_Address);
        }
    }
    // Without an agent the switch keeps the 0 its caller set, and nothing reads SNMP objects then.
    if (snmp)
        modbus.Map_Type_Switch = snmpMapTypeSwitch(*product.snmpAgent, *file);
    copyU32(g, e, General::SNMP_Flags, Extended::SNMP_Flags);
}

// Fills the general block only; Compile_Modbus_Slave writes no extended block. Without a parameter
// file only the modes are set and the map choice stays 0.
void Read_Modbus_Slave_Parameters(CompileState &state, ModbusCompile &modbus)
{
    ByteRecord &g = state.General_Parameters;
    const bool snmp = hasSnmpAgent(state.product());
    if (snmp)
        setModes(g, {}, 10000);
    else
        setModes(g, {.mode0 = 2, .mode1 = 0x40}, 5000);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, *file);
    if (snmp) {
        setStationName(g, General::SNMP_Station_Name, *file);
        setSnmpAgentGroup(g, nullptr, *file);
    } else {
        setStationName(g, General::Station_Name, *file);
    }

    // Replaces the mode given by setModes, for both variants, so the swap bit further down has to
    // be added after this line.
    g.setU8(General::Mode_1,
            file->text("MODBUS_SLAVE_SERIAL") == QStringLiteral("0") ? 0x41 : 0x40);
    const quint32 rate = slaveBitRate(file->number("MODBUS_SLAVE_BAUDRATE", 7));
    // The block holds the serial settings twice, and both places get the same rate and, below, the
    // same parity.
    g.setU32(General::Serial_Baud_Rate, rate);
    g.setU32(General::Serial_Baud_Rate_2, rate);
    const quint16 parity = quint16(file->number("MODBUS_SLAVE_PARITY", 0));
    g.setU16(General::Serial_Parity, parity);
    g.setU16(General::Serial_Parity_2, parity);
    g.setU32(General::Modbus_Slave_Id, quint32(file->number("MODBUS_SLAVE_IDDEVICE", 1)));

    if (snmp) {
        // Adds to the value just set: 0x41 becomes 0x49 and 0x40 becomes 0x48.
        if (file->flag("MODBUS_SLAVE_SWAPBYTES"))
            g.setU8(General::Mode_1, g.u8(General::Mode_1) | 0x08);
        setSnmpVariantSizes(g, 0);
        modbus.Map_Type_Switch = snmpMapTypeSwitch(*state.product().snmpAgent, *file);
    } else {
        qint32 stopBits = file->number("MODBUS_SLAVE_STOPBITS", 0);
        // The same translation as for the master: index 1 is stored as 2.
        if (stopBits == 1)
            stopBits = 2;
        g.setU32(General::Serial_Stop_Bits, quint32(stopBits));
        g.setU32(General::Serial_Stop_Bits_2, quint32(stopBits));
        if (file->flag("MODBUS_SLAVE_READ_INPUT_REG"))
            g.setU16(General::Option_Flags, g.u16(General::Option_Flags) | 0x01);
        g.setU32(General::PROFINET_Input_Size, quint32(file->number("MODBUS_SLAVE_NB_IN", 512)));
        g.setU32(General::PROFINET_Output_Size, quint32(file->number("MODBUS_SLAVE_NB_OUT", 512)));
    }
}

// Fills both blocks for the TCP master. The modes and table addresses are set before the file is
// looked for, so they hold without a parameter file too.
void Read_Modbus_TCP_Master_Parameters(CompileState &state, ModbusCompile &modbus)
{
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    const bool snmp = hasSnmpAgent(state.product());
    g.setU16(General::Tunnel_Port, 0);
    copyU16(g, e, General::Tunnel_Port, Extended::Tunnel_Port);
    if (snmp)
        setModes(g, {.mode0 = 3}, 10000);
    else
        setModes(g, {}, 5000);
    copyModes(g, e);
    // The processors find the polls at different addresses: the general block gets the one of the
    // first memory map entry, the extended block that of the second, and only when there is a
    // second controller.
    const quint32 table = mappedTableAddress(state.product(), MappedTable::ModbusPolls);
    g.setU32(General::Modbus_TCP_Table_Address, table);
    g.setU32(General::Modbus_TCP_Table_Address_2, table);
    if (state.product().secondController) {
        const quint32 second =
            mappedTableAddress(state.product(), MappedTable::ModbusPollsSecond);
        e.setU32(Extended::Modbus_TCP_Table_Address, second);
        e.setU32(Extended::Modbus_Table_Address, second);
    }

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, e, *file);
    if (snmp) {
        setStationName(g, General::SNMP_Station_Name, *file);
        // The agent's settings go into the general block only, which matches
        // Compile_Modbus_TCP_Master: with an agent it writes no extended block.
        setSnmpAgentGroup(g, nullptr, *file);
    } else {
        setStationNames(g, e, *file);
    }
    g.setU32(General::Response_Timeout, quint32(file->number("Modbus_TCP_Master_TimeOut", 1000)));
    copyU32(g, e, General::Response_Timeout, Extended::Response_Timeout);
    g.setU32(General::Cyclic_Delay, quint32(file->number("Modbus_TCP_Master_Cyclic", 100)));
    copyU32(g, e, General::Cyclic_Delay, Extended::Cyclic_Delay);
    if (snmp) {
        setSnmpVariantSizes(g, 0);
        modbus.Map_Type_Switch = snmpMapTypeSwitch(*state.product().snmpAgent, *file);
    } else {
        g.setU32(General::PROFINET_Input_Size,
                 quint32(file->number("MODBUS_TCP_MASTER_NB_IN", 512)));
        g.setU32(General::PROFINET_Output_Size,
                 quint32(file->number("MODBUS_TCP_MASTER_NB_OUT", 512)));
        // The sizes are copied for the PROFINET variant alone, the one whose extended block is
        // written.
        copySizes(g, e);
    }
    setSecondAddress(g, e, *file, "Modbus_TCP_Master");
    if (!snmp) {
        g.setU32(General::Diagnostic_Address,
                 enabledAddressPlusOne(*file, "PROFINET_ENABLE_DIAGNOSTIC",
                                       "PROFINET_DIAGNOSTIC_ADDRESS"));
        copyU32(g, e, General::Diagnostic_Address, Extended::Diagnostic_Address);
    }
}

// Fills both blocks for the TCP slave; both are written for either variant, so every setting has
// to reach both.
void Read_Modbus_TCP_Slave_Parameters(CompileState &state, ModbusCompile &modbus)
{
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    const bool snmp = hasSnmpAgent(state.product());
    g.setU16(General::Tunnel_Port, 0);
    copyU16(g, e, General::Tunnel_Port, Extended::Tunnel_Port);
    if (snmp)
        setModes(g, {}, 10000);
    else
        setModes(g, {.mode0 = 0x42}, 5000);
    copyModes(g, e);

    const auto file = ParameterFile::load(state.configuration.File_ParGen);
    if (!file)
        return;
    setProfinetAddress(g, e, *file);
    if (snmp) {
        setStationName(g, General::SNMP_Station_Name, *file);
        // The agent's name has a different target here than in the serial master: the short
        // station name of the extended block.
        copyBytes(g, e, General::SNMP_Station_Name, Extended::Short_Station_Name);
        setSnmpVariantSizes(g, 2);
        copySizes(g, e);
        copyU32(g, e, General::Diagnostic_Address, Extended::Diagnostic_Address);
        // Unlike the TCP master, this gateway passes the extended block too, as it is written with
        // an agent as well.
        setSnmpAgentGroup(g, &e, *file);
        modbus.Map_Type_Switch = snmpMapTypeSwitch(*state.product().snmpAgent, *file);
    } else {
        setStationNames(g, e, *file);
        g.setU32(General::PROFINET_Input_Size,
                 quint32(file->number("MODBUS_TCP_Slave_NB_IN", 512)));
        g.setU32(General::PROFINET_Output_Size,
                 quint32(file->number("MODBUS_TCP_Slave_NB_OUT", 512)));
        copySizes(g, e);
    }
    setSecondAddress(g, e, *file, "Modbus_TCP_Slave");

    g.setU16(General::Port_A, quint16(file->number("Modbus_TCP_Slave_Port", 502)));
    copyU16(g, e, General::Port_A, Extended::Port_A);
    // The two blocks express this choice in opposite ways. The extended block has 0x40 set by
    // default and loses it when the input registers are chosen, while the general block gains
    // 0x01.
    e.setU8(Extended::Mode_1, e.u8(Extended::Mode_1) | 0x40);
    if (file->flag("Modbus_TCP_Slave_READ_INPUT_REG")) {
        g.setU16(General::Option_Flags, g.u16(General::Option_Flags) | 0x01);
        e.setU8(Extended::Mode_1, e.u8(Extended::Mode_1) & ~0x40);
    }
    if (snmp && file->flag("Modbus_TCP_Slave_SWAPBYTES")) {
        // The swap is added last, so it survives the changes to Mode_1 above.
        g.setU8(General::Mode_1, g.u8(General::Mode_1) | 0x08);
        e.setU8(Extended::Mode_1, e.u8(Extended::Mode_1) | 0x08);
    }
}

// Appends the read polls and then the write polls, so a poll's number is its place among the
// enabled rows of both sections. A missing file gives a count of 0. Map_Type_Switch must be set
// before.
void Read_Modbus_Polls(CompileState &state, ModbusCompile &modbus)
{
    // Without the dynamic map each poll names the data type of its SNMP object.
    const bool snmpFormat = hasSnmpAgent(state.product()) && modbus.Map_Type_Switch == 0;
    if (const auto file = TableFile::load(state.configuration.File_ModbusM_SetAccess)) {
        const QString &path = file->path();
        for (const TableRow &row :
             file->sectionRows("Modbus_Read", modbusPollSectionRows, readTableName)) {
            // The gateway numbers only the enabled polls.
            if (row.attribute("Enable").value_or(QStringLiteral("Y")) != QLatin1String("Y"))
                continue;
            modbus.Modbus_Poll_Table.append(readPollRow("Modbus_Read", [&] {
                return pollRecord(path, row, PollLine::Rtu, PollDirection::Read, snmpFormat);
            }));
        }
        for (const TableRow &row :
             file->sectionRows("Modbus_Write", modbusPollSectionRows, writeTableName)) {
            // A row without Enable counts as enabled, and only a capital Y enables it otherwise.
            // The test comes before the row is read, so faults in a disabled row do not stop the
            // compile.
            if (row.attribute("Enable").value_or(QStringLiteral("Y")) != QLatin1String("Y"))
                continue;
            modbus.Modbus_Poll_Table.append(readPollRow("Modbus_Write", [&] {
                return pollRecord(path, row, PollLine::Rtu, PollDirection::Write, snmpFormat);
            }));
        }
    }
    setPollCount(state, modbus.Modbus_Poll_Table.size());
}

// Unlike the serial reader, this one has no Enable test: every row of both sections becomes a
// poll. Init_Modbus_Poll_Tables must have sized the table.
void Read_Modbus_TCP_Polls(CompileState &state, ModbusCompile &modbus)
{
    const bool snmpFormat = hasSnmpAgent(state.product()) && modbus.Map_Type_Switch == 0;
    qsizetype count = 0;
    if (const auto file = TableFile::load(state.configuration.File_ModbusTCPM_SetAccess)) {
        const QString &path = file->path();
        for (const TableRow &row :
             file->sectionRows("Modbus_Read", modbusTcpPollSectionRows, readTableName)) {
            // One index runs through both sections, so the writes follow the reads without a gap.
            // The table has to hold the row limits of both sections together, as nothing here
            // makes it grow.
            modbus.Modbus_TCP_Poll_Table[count++] = readPollRow("Modbus_Read", [&] {
                return pollRecord(path, row, PollLine::Tcp, PollDirection::Read, snmpFormat);
            });
        }
        for (const TableRow &row :
             file->sectionRows("Modbus_Write", modbusTcpPollSectionRows, writeTableName)) {
            modbus.Modbus_TCP_Poll_Table[count++] = readPollRow("Modbus_Write", [&] {
                return pollRecord(path, row, PollLine::Tcp, PollDirection::Write, snmpFormat);
            });
        }
    }
    // The number of rows read, not the size of the table, which is written in full.
    setPollCount(state, count);
}

// Writes only as many records as there are polls, up to modbusPollRecords, so the length of the
// bank file depends on the configuration. Returns the end position, which the callers take as the
// new length.
qsizetype Write_Modbus_Poll_Table(const ModbusCompile &modbus, qsizetype position, BankImage &image)
{
    const QList<ModbusPollRecord> &polls = modbus.Modbus_Poll_Table;
    return image.write(position,
                       recordBytes(polls, qMin(polls.size(), qsizetype(modbusPollRecords))),
                       QStringLiteral("The Modbus poll table"));
}

// Writes all modbusTcpPollRecords records, the unused ones with their initial values, so the table
// has the same length in every compile.
qsizetype Write_Modbus_TCP_Poll_Table(const ModbusCompile &modbus, qsizetype position,
                                      BankImage &image)
{
    return image.write(position, recordBytes(modbus.Modbus_TCP_Poll_Table, modbusTcpPollRecords),
                       QStringLiteral("The Modbus TCP poll table"));
}

void Compile_Modbus_Master(CompileState &state)
{
    BankImages &images = state.images;
    const ProductInfo &product = state.product();
    const bool snmp = product.snmpAgent.has_value();
    ModbusCompile modbus;
    Init_Modbus_Poll_Tables(modbus);

    // The switch has to hold a value before the reader runs, which changes it only for some
    // products and files.
    modbus.Map_Type_Switch = 0;
    Read_Modbus_Master_Parameters(state, modbus);
    Read_Modbus_Polls(state, modbus);
    if (snmp)
        compileSnmpObjects(state, modbus);

    BankImage &bank0 = images.Bank_Image_0;
    bank0.setLength(0);
    // The second processor loads the extended block and, behind the agent's tables, the
    // polls from bank files of their own.
    if (product.secondController) {
        // The address goes in after the parameters are read and before the extended block is
        // written; the TCP master sets its own inside the reader.
        state.Extended_Parameters.setU32(
            Extended::Modbus_Table_Address,
            mappedTableAddress(state.product(), MappedTable::ModbusPollsSecond));
        images.Bank_Image_1.setLength(0);
        images.Bank_Image_2.setLength(0);
    }
    // Each part starts at the length the part before it left: the agent's tables, then the general
    // block, then the polls. Without an agent the block starts at 0. The lengths were set to 0
    // above, so nothing is added behind old contents.
    if (snmp)
        bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, 0, bank0));
    bank0.setLength(Write_General_Block(state.General_Parameters, bank0.length(), bank0));
    bank0.setLength(Write_Modbus_Poll_Table(modbus, bank0.length(), bank0));

    if (product.secondController) {
        BankImage &bank1 = images.Bank_Image_1;
        BankImage &bank2 = images.Bank_Image_2;
        bank1.setLength(Write_Extended_Block(state.Extended_Parameters, 0, bank1));
        if (snmp)
            bank2.setLength(Write_SNMP_Map_Tables(state.snmpMaps, 0, bank2));
        // bank2 has length 0 here without an agent, so the polls then start the file.
        bank2.setLength(Write_Modbus_Poll_Table(modbus, bank2.length(), bank2));
    }
}

// A slave has no polls, so the poll tables are neither prepared nor written. The general block
// comes first here and the agent's tables after it, the other way round than in the masters.
void Compile_Modbus_Slave(CompileState &state)
{
    BankImage &bank0 = state.images.Bank_Image_0;
    const bool snmp = hasSnmpAgent(state.product());
    ModbusCompile modbus;
    modbus.Map_Type_Switch = 0;
    Read_Modbus_Slave_Parameters(state, modbus);
    if (snmp)
        compileSnmpObjects(state, modbus);
    bank0.setLength(Write_General_Block(state.General_Parameters, 0, bank0));
    if (snmp)
        bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, bank0.length(), bank0));
}

// The order matches the serial master: parameters, polls, SNMP objects, then the banks, since the
// polls and objects put their counts into the blocks.
void Compile_Modbus_TCP_Master(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.product());
    ModbusCompile modbus;
    Init_Modbus_Poll_Tables(modbus);
    modbus.Map_Type_Switch = 0;
    Read_Modbus_TCP_Master_Parameters(state, modbus);
    Read_Modbus_TCP_Polls(state, modbus);
    if (snmp)
        compileSnmpObjects(state, modbus);

    // All three lengths are reset first, so with an agent, where everything goes to bank 0, the
    // other two end up empty.
    images.Bank_Image_0.setLength(0);
    images.Bank_Image_1.setLength(0);
    images.Bank_Image_2.setLength(0);
    // The agent's tables, the block and the polls share the one bank file; without the agent
    // the second processor loads the polls and the extended block from files of their own.
    if (snmp) {
        BankImage &bank0 = images.Bank_Image_0;
        bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, 0, bank0));
        bank0.setLength(Write_General_Block(state.General_Parameters, bank0.length(), bank0));
        bank0.setLength(Write_Modbus_TCP_Poll_Table(modbus, bank0.length(), bank0));
    } else {
        images.Bank_Image_0.setLength(
            Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0));
        images.Bank_Image_1.setLength(Write_Modbus_TCP_Poll_Table(modbus, 0, images.Bank_Image_1));
        images.Bank_Image_2.setLength(
            Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
    }
}

// Bank 0 takes the general block and the agent's tables, bank 2 the extended block, and bank 3 a
// second copy of the tables that starts at byte 0.
void Compile_Modbus_TCP_Slave(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.product());
    ModbusCompile modbus;
    modbus.Map_Type_Switch = 0;
    Read_Modbus_TCP_Slave_Parameters(state, modbus);
    if (snmp)
        compileSnmpObjects(state, modbus);

    BankImage &bank0 = images.Bank_Image_0;
    bank0.setLength(0);
    images.Bank_Image_2.setLength(0);
    // Stays at 0 without an agent, which leaves bank 3 empty.
    images.Bank_Image_3.setLength(0);
    bank0.setLength(Write_General_Block(state.General_Parameters, 0, bank0));
    if (snmp) {
        bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, bank0.length(), bank0));
        images.Bank_Image_3.setLength(
            Write_SNMP_Map_Tables(state.snmpMaps, 0, images.Bank_Image_3));
    }
    images.Bank_Image_2.setLength(
        Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
}
