/*
 * Builds the SNMP part of a compile in two separate strands. Read_SNMP_Trap_Map packs the enabled
 * rows of the SNMP table file into the two map tables of the CompileState, then stores the counts
 * and table addresses in the parameter blocks; Write_SNMP_Map_Tables later appends both tables to
 * a bank image. Read_SNMP_Agent_Group gathers the agent's own settings into an SnmpAgentGroup,
 * which Set_SNMP_Agent_Group stores in whichever block the given SnmpAgentFields describe. Input
 * that does not fit stops the compile with a CompileError rather than being cut, except for
 * community names and descriptions.
 */
#include "CompileSnmpMaps.h"

#include "CompileError.h"
#include "CompileState.h"
#include "ConfigReaders.h"
#include "MemoryMaps.h"
#include "ParameterBlocks.h"
#include "SnmpAgents.h"

#include "comm_settings/ParGenFieldWidths.h"

#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"

#include <QtEndian>

#include <limits>
#include <optional>

namespace {

enum class SnmpSection { Read, Write };

// Builds one record from a row, starting from the zeros of SnmpObjectRecord. A write row leaves
// Time, the address and the three trigger flags at 0, and a row whose Type is missing or not INT
// counts as a string object. A string row with NumBits 4 therefore ends up with 32, an INT row
// with 4.
SnmpObjectRecord readObject(const TableRow &row, SnmpSection section, const SnmpAgentFacts &agent)
{
    SnmpObjectRecord r;
    r.communityName = row.text("Community_Name");
    if (row.isUpper("Type", QLatin1StringView("INT")))
        r.flags |= SnmpObjectFlag::Integer;
    if (section == SnmpSection::Read) {
        if (row.isUpper("On_Change", QLatin1StringView("Y")))
            r.flags |= SnmpObjectFlag::OnChange;
        // On_Command counts only for an agent that supports it; for the others the column is
        // ignored without a message.
        if (agent.onCommand && row.isUpper("On_Command", QLatin1StringView("Y")))
            r.flags |= SnmpObjectFlag::OnCommand;
        if (row.isUpper("On_Timer", QLatin1StringView("Y")))
            r.flags |= SnmpObjectFlag::OnTimer;
        r.Time = quint32(row.intOr("Time", 0));
    }
    r.Position = quint16(row.intOr("Position", 0));
    r.Bit = quint16(row.intOr("Bit", 0));
    // A size that is there but no number counts as one unit; none at all as nothing.
    r.NumBits = row.attribute("NumBits") ? quint16(row.intOr("NumBits", 1)) : 0;
    // A string object gives its size in bytes.
    if (!(r.flags & SnmpObjectFlag::Integer))
        r.NumBits = quint16(r.NumBits * 8u);
    r.description = row.text("Description");
    if (section == SnmpSection::Read)
        r.ipAddress = snmpObjectIpAddress(row.text("IP_Address"));
    if (agent.convertsValues)
        r.Conversion = Conversion_Code(row.text("Conversion"));
    return r;
}

// Fills table from the enabled rows of one section, packed from record 0; returns how
// many it filled.
int readSection(const TableFile &file, const char *section, SnmpSection kind, ByteRecord &table,
                const SnmpAgentFacts &agent)
{
    const QString tableName = kind == SnmpSection::Read ? QStringLiteral("SNMP read table")
                                                        : QStringLiteral("SNMP write table");
    int count = 0;
    // The limit passed here is out of reach on purpose: sectionRows would count disabled rows too,
    // while the table is limited by enabled rows only.
    for (const TableRow &row :
         file.sectionRows(section, std::numeric_limits<int>::max(), tableName)) {
        // Only an enabled row takes a record: the agent numbers its objects in this order.
        if (!row.isUpper("Enable", QLatin1StringView("Y")))
            continue;
        // Checked before the record is written, so the 256th enabled row still fits and the 257th
        // stops the compile instead of landing behind the table.
        if (count == snmpMapTableRecords)
            throw CompileError(
                QStringLiteral("Error in %1, row %2: the %3 holds at most %4 enabled rows.")
                    .arg(file.path())
                    .arg(row.index() + 1)
                    .arg(tableName)
                    .arg(snmpMapTableRecords));
        // The offset follows count, not the row's index: with row 1 enabled, row 2 disabled and
        // row 3 enabled, row 3 goes to record 1 at byte 48.
        const RecordField record{table.name(), count * snmpObjectRecordSize, snmpObjectRecordSize};
        table.setBytes(record, snmpObjectRecordBytes(readObject(row, kind, agent)));
        ++count;
    }
    return count;
}

void setAddresses(ByteRecord &record, const RecordField &read, const RecordField &write,
                  quint32 readAddress, quint32 writeAddress)
{
    record.setU32(read, readAddress);
    record.setU32(write, writeAddress);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The privacy pass phrase typed as hexadecimal: two digits per byte; a pair that is no
// hexadecimal number gives 0, an odd last digit is dropped.
QByteArray hexPassPhrase(const QString &text)
{
    // For example "1aZ93" gives the bytes 0x1A and 0x00, and the last 3 is dropped. Both
    // characters are tested first because toUInt alone skips blanks and would accept " 5" as 5.
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const QString pair = text.mid(i, 2);
        bytes.append(isHexDigit(pair[0]) && isHexDigit(pair[1]) ? char(pair.toUInt(nullptr, 16))
                                                                : '\0');
    }
    return bytes;
}

// The bytes of a text element for a field of width bytes; a longer text stops the
// compile.
QByteArray agentText(const ParameterFile &file, const char *element, int width)
{
    // A missing element is treated like an empty text. A text of exactly width characters passes,
    // so no byte is reserved for a closing 0. The message gives only the lengths, because pass
    // phrases come through here too.
    const QString text = file.text(element).value_or(QString());
    if (text.size() > width)
        throw CompileError(QStringLiteral("%1: the text has %2 characters; the gateway keeps at "
                                          "most %3.")
                               .arg(file.source(element))
                               .arg(text.size())
                               .arg(width));
    return textFieldBytes(text);
}

} // namespace

// The entries must stand in the order of the SnmpAgentFields members: flags, user, authentication
// key, privacy key, contact, location. All six have the same type, so a swapped pair would still
// compile and store a text in the wrong field.
const SnmpAgentFields generalSnmpAgentFields = {
    General::SNMP_Flags,       General::SNMP_V3_User, General::SNMP_V3_Auth_Key,
    General::SNMP_V3_Priv_Key, General::SNMP_Contact, General::SNMP_Location,
};

const SnmpAgentFields extendedSnmpAgentFields = {
    Extended::SNMP_Flags,       Extended::SNMP_V3_User, Extended::SNMP_V3_Auth_Key,
    Extended::SNMP_V3_Priv_Key, Extended::SNMP_Contact, Extended::SNMP_Location,
};

const SnmpAgentFields mbusBlockBSnmpAgentFields = {
    MBusB::SNMP_Flags,       MBusB::SNMP_V3_User, MBusB::SNMP_V3_Auth_Key,
    MBusB::SNMP_V3_Priv_Key, MBusB::SNMP_Contact, MBusB::SNMP_Location,
};

QByteArray snmpObjectRecordBytes(const SnmpObjectRecord &record)
{
    using namespace SnmpObject;
    // The bare names below are layout fields from the SnmpObject namespace; the same names behind
    // "record." are the values that go into them.
    ByteRecord r("SNMP object", recordSize);
    r.setU16(Position, record.Position);
    r.setU16(Bit, record.Bit);
    r.setU16(NumBits, record.NumBits);
    r.setU8(Conversion, record.Conversion);
    r.setU8(Flags, record.flags);
    r.setU32(Time, record.Time);
    r.setTextCut(Community_Name, record.communityName, snmpObjectTextChars);
    r.setTextCut(Description, record.description, snmpObjectTextChars);
    r.setU32(IP_Address, record.ipAddress);
    return r.bytes().toByteArray();
}

void Init_SNMP_Map_Tables(SnmpMapTables &tables)
{
    tables.SNMP_Read_Table.clear();
    tables.SNMP_Write_Table.clear();
    tables.readCount = 0;
    tables.writeCount = 0;
}

// The code is the place of the text in names, counted from 1, so entries must not be reordered. "
// Float / 10 " becomes "FLOAT / 10", the fourth entry, and gives 4. Blanks inside the text must
// match as well: "Float*10" gives 0.
quint8 Conversion_Code(const QString &text)
{
    static const char *const names[] = {
        "FLOAT",        "FLOAT * 10",   "FLOAT * 100", "FLOAT / 10", "FLOAT / 100",
        "FLOAT * 1000", "FLOAT / 1000", "INT * 1000",  "INT * 100",  "INT * 10",
    };
    const QString upper = asciiUpper(trimBlanks(text));
    for (quint8 code = 1; code <= std::size(names); ++code) {
        if (upper == QLatin1StringView(names[code - 1]))
            return code;
    }
    return 0;
}

quint32 snmpObjectIpAddress(const QString &text)
{
    uint8_t octets[4] = {0, 0, 0, 0};
    Parse_IP_Address(text, octets[0], octets[1], octets[2], octets[3]);
    return quint32(octets[0]) << 24 | quint32(octets[1]) << 16 | quint32(octets[2]) << 8 |
           quint32(octets[3]);
}

// Checks its preconditions before changing anything, then sets the addresses, reads the rows and
// stores the counts last, once they are known. Only the counts are reset here; the zeros in the
// unused records come from the CompileState constructor, so the function expects a fresh state.
void Read_SNMP_Trap_Map(CompileState &state, ByteRecord *MBus_Block_B)
{
    const ProductInfo &product = state.product();
    if (!product.snmpAgent)
        throw CompileError(QStringLiteral("Internal error: the gateway %1 has no SNMP agent.")
                               .arg(product.gatewayName()));
    const SnmpAgentFacts *agent = &*product.snmpAgent;
    const bool inBlockB = agent->counts == SnmpCountHome::MBusBlockB;
    if (inBlockB && !MBus_Block_B)
        throw CompileError(QStringLiteral("Internal error: the SNMP objects of the gateway %1 "
                                          "need M-Bus block B.")
                               .arg(product.gatewayName()));

    SnmpMapTables &maps = state.snmpMaps;
    ByteRecord &g = state.General_Parameters;
    ByteRecord &e = state.Extended_Parameters;
    maps.readCount = 0;
    maps.writeCount = 0;

    // The general block names the maps where the memory map places them; an agent whose
    // first controller keeps no maps leaves its fields as they are.
    const MemoryMap *map = memoryMap(product);
    // Both maps must be found in the memory map; if either is absent, neither address in the
    // general block is touched.
    const TableHome *read = map ? map->find(MappedTable::SnmpReadMap) : nullptr;
    const TableHome *write = map ? map->find(MappedTable::SnmpWriteMap) : nullptr;
    if (read && write)
        setAddresses(g, General::SNMP_Read_Table_Address, General::SNMP_Write_Table_Address,
                     read->address, write->address);
    if (agent->counts == SnmpCountHome::GeneralAndExtendedBlock)
        setAddresses(e, Extended::SNMP_Read_Table_Address, Extended::SNMP_Write_Table_Address,
                     mappedTableAddress(product, MappedTable::SnmpReadMapSecond),
                     mappedTableAddress(product, MappedTable::SnmpWriteMapSecond));
    if (inBlockB) {
        // Block B names one place for the objects a manager reads and sets.
        const quint32 objects = mappedTableAddress(product, MappedTable::MBusSnmpObjects);
        setAddresses(*MBus_Block_B, MBusB::SNMP_Read_Table_Address, MBusB::SNMP_Write_Table_Address,
                     objects, objects);
    }

    // An absent file leaves both counts at 0, and they are still stored below; a file that is
    // there but cannot be read throws. The write section is read only for an agent with write
    // objects, so for any other agent its rows are ignored and the write count stays 0.
    if (const auto file = TableFile::load(state.configuration.File_SNMP_Trap)) {
        maps.readCount =
            readSection(*file, "SNMP_Trap_Read", SnmpSection::Read, maps.SNMP_Read_Table, *agent);
        if (agent->writeObjects)
            maps.writeCount = readSection(*file, "SNMP_Trap_Write", SnmpSection::Write,
                                          maps.SNMP_Write_Table, *agent);
    }

    // The general block receives the counts for each kind of agent; the switch only adds the copy
    // that some gateways keep in a second block.
    g.setU32(General::SNMP_Read_Count, quint32(maps.readCount));
    g.setU32(General::SNMP_Write_Count, quint32(maps.writeCount));
    switch (agent->counts) {
    case SnmpCountHome::GeneralBlock:
        break;
    case SnmpCountHome::GeneralAndExtendedBlock:
        e.setU32(Extended::SNMP_Read_Count, quint32(maps.readCount));
        e.setU32(Extended::SNMP_Write_Count, quint32(maps.writeCount));
        break;
    case SnmpCountHome::MBusBlockB:
        MBus_Block_B->setU32(MBusB::SNMP_Read_Count, quint32(maps.readCount));
        MBus_Block_B->setU32(MBusB::SNMP_Write_Count, quint32(maps.writeCount));
        break;
    }
}

qsizetype Write_SNMP_Map_Tables(const SnmpMapTables &tables, qsizetype position, BankImage &image)
{
    // The position returned by the first write is where the second table starts. Both tables go
    // out at full size whatever the counts, so the write table begins 12,288 bytes after the read
    // table.
    position = image.write(position, tables.SNMP_Read_Table.bytes(),
                           QStringLiteral("The SNMP read table"));
    return image.write(position, tables.SNMP_Write_Table.bytes(),
                       QStringLiteral("The SNMP write table"));
}

// Works as a chain in which each step depends on the bits set before it: version 3 opens the user
// and level, the level opens authentication and privacy. With version 3 off, user and keys are not
// read and stay empty. Version 3 alone at level 2 with SHA and AES gives 0x4 + 0x10 + 0x20 + 0x80
// + 0x200 = 0x2B4. Lengths are checked against the general block's widths, whichever block later
// takes the group.
SnmpAgentGroup Read_SNMP_Agent_Group(const ParameterFile &file)
{
    SnmpAgentGroup group;
    quint32 &flags = group.SNMP_Flags;
    if (file.flag("SNMP_VERSION1"))
        flags |= 0x1;
    if (file.flag("SNMP_VERSION2"))
        flags |= 0x2;
    if (file.flag("SNMP_VERSION3"))
        flags |= 0x4;
    if (flags & 0x4) {
        group.user = agentText(file, "SNMP_VER3_USER", General::SNMP_V3_User.width);
        const int level =
            SNMP_Security_Level_Code(file.text("SNMP_VER3_SECURITY_LEVEL").value_or(QString()));
        // Level 1 asks for authentication alone, and anything above 1 for authentication and
        // privacy, so the privacy bit never appears without the authentication bit.
        if (level > 0)
            flags |= 0x10;
        if (level > 1)
            flags |= 0x20;
    }
    if (flags & 0x10) {
        group.authKey = agentText(file, "SNMP_VER3_AUTHORITY", General::SNMP_V3_Auth_Key.width);
        const int sha =
            SNMP_Auth_Protocol_Code(file.text("SNMP_VER3_AUTHORITY_MODE").value_or(QString()));
        // Exactly one of the two mode bits is set: any code other than 1 selects MD5.
        flags |= sha == 1 ? 0x80 : 0x40;
    }
    if (flags & 0x20) {
        const int aes =
            SNMP_Priv_Protocol_Code(file.text("SNMP_VER3_PRIVACY_MODE").value_or(QString()));
        flags |= aes == 1 ? 0x200 : 0x100;
        const int width = General::SNMP_V3_Priv_Key.width;
        // The hexadecimal form applies only to AES; with DES the element's flag is ignored and the
        // text is taken as typed.
        if ((flags & 0x200) && file.flag("SNMP_VER3_PRIVACY_HEX")) {
            group.privKey = hexPassPhrase(file.text("SNMP_VER3_PRIVACY").value_or(QString()));
            // The limit applies to the decoded bytes, not the characters typed: 32 digits fill the
            // 16-byte field exactly, where agentText would already refuse 17 characters.
            if (group.privKey.size() > width)
                throw CompileError(QStringLiteral("%1: the hexadecimal pass phrase gives %2 "
                                                  "bytes; the gateway keeps at most %3.")
                                       .arg(file.source("SNMP_VER3_PRIVACY"))
                                       .arg(group.privKey.size())
                                       .arg(width));
        } else {
            group.privKey = agentText(file, "SNMP_VER3_PRIVACY", width);
        }
    }
    // Contact and location do not depend on the protocol version, so they are read outside the
    // version 3 chain.
    group.contact = agentText(file, "SNMP_Contact", General::SNMP_Contact.width);
    group.location = agentText(file, "SNMP_Location", General::SNMP_Location.width);
    return group;
}

void Set_SNMP_Agent_Group(ByteRecord &record, const SnmpAgentGroup &group,
                          const SnmpAgentFields &fields)
{
    // All six fields are stored each time, empty texts included. The fields must belong to the
    // record passed, such as extendedSnmpAgentFields with the extended block.
    record.setU32(fields.flags, group.SNMP_Flags);
    record.setBytes(fields.user, group.user);
    record.setBytes(fields.authKey, group.authKey);
    record.setBytes(fields.privKey, group.privKey);
    record.setBytes(fields.contact, group.contact);
    record.setBytes(fields.location, group.location);
}
