/*
 * Turns the parameter file and the meter file of an M-Bus gateway into the contents of four bank
 * images. MBusCompiler::run builds the meter table in image 0 behind a marker byte, copies it to
 * image 2, then builds it again 2048 bytes further on, which leaves room for block A in front.
 * NodeReader collects the meters; Build_MBus_Node_Table lays them out and, through
 * writeParameterTail, fills both parameter blocks on the way. The first build therefore has to
 * come before the map type is looked at, before the SNMP objects are gathered and before block B
 * is written.
 */
#include "CompileMBus.h"

#include "CompileError.h"
#include "CompileSnmpMaps.h"
#include "ConfigReaders.h"
#include "MemoryMaps.h"
#include "ParameterBlocks.h"

#include "tables_bus/MBusNetworkFile.h"

#include "comm_settings/ParGenFieldWidths.h"

#include "shared/IntText.h"
#include "shared/RegularFile.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"

#include <QFileInfo>

#include <optional>

namespace {

// The compile's own records, not the editor's model of the same names.
using MBusCompile::Layout;
using MBusCompile::maxMeters;
using MBusCompile::maxUnitText;
using MBusCompile::Option;
using MBusCompile::TAdd_Nodo;
using MBusCompile::TNodo;
using MBusCompile::TVariabile;

// The marker byte the gateway expects in front of each copy of the meter table.
constexpr quint8 meterTableMarker = 0xC0;
// The bytes Build_MBus_Node_Table appends for one node: 1 + 4 + 2 + 4 + 1 + 1 + 1 + 2 + 1 + 2 + 1
// + 1 + 1 + 1 = 23. The offsets of the variable records are worked out from this number before any
// byte is appended, so a field added to the node record has to be counted here too.
constexpr int nodeRecordSize = 23;
// The capacity of the SNMP object table; appendSnmpObject stops the compile when one more record
// is asked for.
constexpr int snmpObjectRecords = 2048;
// The PROFINET frame id the gateway sends its data with.
constexpr quint16 profinetFrameId = 34964;
constexpr quint16 modbusTcpPort = 502;

// The mode byte of both blocks tells the gateway which of the two variants it runs.
quint8 variantMode(const ProductInfo &product)
{
    return mbusWithSnmpAgent(product) ? 0xE0 : 0xC0;
}

// The agent's firmware adds the byte of the value's post-operation to each variable.
int variableRecordSize(const ProductInfo &product)
{
    // The size has to equal what the variable loop of Build_MBus_Node_Table appends: 26 bytes up
    // to and including Position, and Post_Ope as the 27th. A difference would shift the offset of
    // every node after the first and of all unit texts.
    return mbusWithSnmpAgent(product) ? 27 : 26;
}

quint32 baudRate(qint32 index)
{
    // The index is the position in this list, so 5 gives 9600; a negative index or one above 7
    // gives 2400.
    static constexpr quint32 rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
    return index >= 0 && index < 8 ? rates[index] : 2400;
}

quint32 parityCode(qint32 index)
{
    // Code 1 is never given: index 0 stays 0, 1 becomes 2 and 2 becomes 3.
    return index == 0 ? 0 : quint32(index) + 1;
}

// The EN 13757-3 data-field code of a dimension.
quint8 dataFieldCode(quint8 dimension)
{
    // The dimensions are not in the order of the codes, so the index cannot be used as the code:
    // dimension 3 gives 7 and dimension 4 gives 3. A dimension above 7 is treated like dimension 1
    // and gives 2.
    static constexpr quint8 codes[] = {1, 2, 4, 7, 3, 6, 5, 13};
    return dimension < 8 ? codes[dimension] : 2;
}

bool fileIsThere(const QString &path)
{
    return !path.isEmpty() && pathExists(path);
}

using MBusXml::NodeColumn;
using MBusXml::VariableColumn;

// A missing attribute and one that is no number both come back empty, so a caller needs just one
// fallback.
std::optional<qint64> number64(const std::optional<QStringView> &text)
{
    return text ? parseInt64Text(*text) : std::nullopt;
}

// Reads the attributes of one node; Vars stays empty here and is filled by NodeReader::variable.
// The one-byte fields keep the low 8 bits of the number in the file.
TNodo readNode(const MBusNodeValues &e, const Layout &layout)
{
    using C = NodeColumn;
    TNodo node;
    node.ID_Type = quint8(e.number(C::Node_ID_Type, 0));
    // The ID attribute goes before the two others and is read with 64 bits, because an unsigned ID
    // such as 4000000000 does not fit a signed 32-bit number. Without a readable ID, ID_Type
    // chooses between the primary and the secondary one.
    if (const std::optional<qint64> id = number64(e.text(C::ID)))
        node.ID = quint32(*id);
    else
        node.ID = quint32(e.number(node.ID_Type == 0 ? C::ID_Primary : C::ID_Secondary, 1));
    node.SND_NKE = quint8(e.number(C::Send_SND_NKE, 0));
    node.Reset_App = quint8(e.number(C::Reset_App, 0));
    node.Node_State = quint8(e.number(C::Node_State, 0));
    node.Ident_Num = quint8(e.number(C::Ident_Num, 0));
    node.BCDtoINT_IN = quint8(e.number(C::BCDtoINT_IN, 0));
    node.Swap_IN = quint8(e.number(C::Swap_IN, 0));
    node.Var_Type = quint8(e.number(C::Var_List_Type, 0));
    // The byte holds the value plus one: 9 in the file becomes 10. A missing or unreadable value
    // gives 250, the same byte as 249 in the file.
    const std::optional<QStringView> cut = e.text(C::Cut_After);
    const std::optional<qint32> cutValue = cut ? parseIntText(*cut) : std::nullopt;
    node.Cut_After = cutValue ? quint8(*cutValue + 1) : quint8(250);
    // These settings end up in the SNMP object records, which exist only for the fixed map.
    if (layout.fixedSnmp()) {
        node.nodeState = readMBusSnmpSettings(e, C::NS, MBusSnmpFlags::OnlyOne);
        node.identNum = readMBusSnmpSettings(e, C::IN, MBusSnmpFlags::OnlyOne);
    }
    return node;
}

// Reads one enabled variable. Type, Fun_Field and Dim must be there, and place tells an error
// message which variable lacks them. The layout must already hold the map type, since it decides
// which options are taken.
TVariabile readVariable(const MBusVariableValues &e, const Layout &layout, const MBusPlace &place)
{
    using C = VariableColumn;
    TVariabile v;
    v.Type_Of_Data = quint8(e.requiredNumber(C::Type, place));
    const quint8 functionField = quint8(e.requiredNumber(C::Fun_Field, place));
    // The gateway numbers minimum and maximum the other way round.
    v.Function_Field = functionField == 1 ? 2 : (functionField == 2 ? 1 : functionField);
    v.Dimension = quint8(e.requiredNumber(C::Dim, place));
    // The SNMP gateway has no scale byte in its data.
    v.Scale = !layout.snmpAgent() && e.isOne(C::Scale) ? 1 : 0;
    v.Unita = quint8(e.number(C::Unit, 0));
    // Read with 64 bits so that the whole unsigned 32-bit range is accepted; a missing or
    // unreadable number gives 0.
    v.Storage_Num = quint32(number64(e.text(C::StoNumber)).value_or(0));
    v.Tarif = quint32(number64(e.text(C::Tariff)).value_or(0));
    v.VIFE = quint8(e.number(C::VIFE, 0));
    // With an agent the conversions are taken for map type 1 only; with any other map type no
    // option bit is set here.
    const bool options = !layout.snmpAgent() || layout.mapType == 1;
    if (options) {
        if (e.isOne(C::BCDtoINT))
            v.Options |= Option::BCDtoINT;
        if (e.isOne(C::SWAP))
            v.Options |= Option::SWAP;
        if (e.isOne(C::TP_Mod_Regs))
            v.Options |= Option::TP_Mod_Regs;
        if (e.isOne(C::ForceInteger32))
            v.Options |= Option::ForceInteger32;
    }
    if (layout.snmpAgent() && layout.mapType == 1 && e.isOne(C::Conv_Float))
        v.Options |= Option::Conv_Float;
    // Only this type has a unit text. The limit is checked before the length is cut to a byte, and
    // the text offsets are summed from that length, so it has to match the bytes textFieldBytes
    // gives for the text.
    if (v.Type_Of_Data == mbusVifAsciiType) {
        v.VIF_ASCII = e.textOr(C::VIF_ASCII);
        if (v.VIF_ASCII.size() > maxUnitText)
            throw CompileError(place.text() + QStringLiteral(": ") +
                               MBusCompile::unitTextTooLongText(v.VIF_ASCII.size()));
        v.Len_VIF_ASCII = quint8(v.VIF_ASCII.size());
    }
    // The length matters for the variable-length dimension alone; for every other one it is
    // written as 0, whatever the file says.
    v.Length = v.Dimension == mbusVariableLengthDimension ? quint8(e.number(C::Length, 0)) : 0;
    v.Position = quint8(e.number(C::Position, 1));
    v.Post_Ope = quint8(e.number(C::Post_Operation, 0));
    if (layout.fixedSnmp())
        v.snmp = readMBusSnmpSettings(e, C::Var, MBusSnmpFlags::OnlyOne);
    return v;
}

// The compile's reading of the meters: only an enabled node with an enabled variable
// takes a place in the meter table.
class NodeReader : public MBusNetworkReader
{
public:
    // Keeps references to both arguments, so they have to outlive the reader.
    NodeReader(const QString &path, const Layout &layout)
        : m_path(path)
        , m_layout(layout)
    {
    }

    // Moves the list out, so it is to be called once, after the file has been read to its end.
    QList<TNodo> takeNodes() { return std::move(m_nodes); }

private:
    void node(int, const MBusNodeValues &values) override
    {
        // A missing attribute leaves the node enabled. A text that is no number parses to an empty
        // optional, which is unequal to 1, so the node is skipped just as with 0.
        const std::optional<QStringView> enable = values.text(NodeColumn::Enable_Node);
        m_skipped = enable && parseIntText(*enable) != 1;
        m_hasVariable = false;
        // Read before its variables come, while its attributes are at hand.
        if (!m_skipped)
            m_node = readNode(values, m_layout);
    }
    void variable(int n, int v, const MBusVariableValues &values) override
    {
        if (m_skipped || !values.isOne(VariableColumn::Enable))
            return;
        // The limit is tested at the first enabled variable and not at the node, because a node
        // without one takes no place. With the table full, further nodes pass as long as none of
        // their variables is enabled.
        if (!m_hasVariable && m_nodes.size() == maxMeters)
            throw CompileError(MBusPlace{m_path, n}.text() + QStringLiteral(": ") +
                               MBusCompile::tooManyMetersText());
        m_hasVariable = true;
        m_node.Vars.append(readVariable(values, m_layout, {m_path, n, v}));
    }
    void nodeEnd(int) override
    {
        // Only here is it known that all variables of the node have been seen, so the node joins
        // the list at its end and the list keeps the order of the file.
        if (!m_skipped && m_hasVariable)
            m_nodes.append(std::move(m_node));
        // The node may just have been moved from; a new one gives the next node a defined start.
        m_node = TNodo();
    }

    const QString &m_path;
    const Layout &m_layout;
    QList<TNodo> m_nodes;
    // The node being read, with the variables taken so far; it is meaningful only between node and
    // nodeEnd and while m_skipped is false.
    TNodo m_node;
    bool m_skipped = false;
    bool m_hasVariable = false;
};

// Appends the low 16 bits, low byte first: 0x1234 becomes 34 12. Higher bits are dropped.
void put16(QByteArray &bytes, quint32 value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

void put32(QByteArray &bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// One compile of an M-Bus configuration: the two blocks, the layout read from
// "ParGen.xml" and the meters read from "M_Bus.xml".
class MBusCompiler
{
public:
    // Both blocks get their initial values here, so a compile without a parameter file still
    // writes complete blocks.
    explicit MBusCompiler(CompileState &state)
        : m_state(state)
    {
        m_layout.withSnmpAgent = mbusWithSnmpAgent(state.product());
        Init_MBus_Block_A(MBus_Block_A, state.product());
        Init_MBus_Block_B(MBus_Block_B, state.product());
        // The table has its full size from the start, as appendSnmpObject overwrites records in
        // place and does not append.
        MBus_SNMP_Object_Table.fill('\0', snmpObjectRecords * snmpObjectRecordSize);
    }

    void run();

private:
    // Returns the end position of the table in image 0, which run takes as the length of the
    // image.
    qsizetype Build_MBus_Node_Table(qsizetype start);
    void writeParameterTail(const ParameterFile &file, QByteArray &table);
    void Read_MBus_SNMP_Objects();
    void appendSnmpObject(quint32 position, quint16 numBits, const MBusSnmpSettings &s);

    CompileState &m_state;
    // withSnmpAgent is set in the constructor; mapType and singleSlave are valid only after the
    // first Build_MBus_Node_Table.
    Layout m_layout;
    ByteRecord MBus_Block_A{"MBus_Block_A", parameterBlockSize};
    ByteRecord MBus_Block_B{"MBus_Block_B", parameterBlockSize};
    QByteArray MBus_SNMP_Object_Table;
    // Empty after loading when there is no parameter file, so m_filesRead is needed to tell that
    // from a file not loaded yet. m_nodesRead does the same for an empty list of meters.
    std::optional<ParameterFile> m_parGen;
    bool m_filesRead = false;
    QList<TNodo> m_nodes;
    bool m_nodesRead = false;
};

// Image 0 serves as the work area for both copies of the table. The table cannot simply be copied
// to its second place, because its offsets count from byte 0 of the file and are 2048 higher
// there.
void MBusCompiler::run()
{
    BankImages &images = m_state.images;
    const bool snmp = m_layout.snmpAgent();
    if (snmp)
        Init_SNMP_Map_Tables(m_state.snmpMaps);

    images.MBus_Image_0.fill(0, 1, meterTableMarker, QStringLiteral("The meter table marker"));
    const qsizetype end1 = Build_MBus_Node_Table(1);

    // Has to follow the first build, which reads the map type and the meters, and precede the
    // writing of block B, which holds the counts and addresses set here.
    if (snmp) {
        if (m_layout.mapType == 1) {
            // Counts and table address go to block B, where this gateway reads them.
            Read_SNMP_Trap_Map(m_state, &MBus_Block_B);
        } else {
            Read_MBus_SNMP_Objects();
        }
    }

    images.MBus_Image_1.setLength(writeSummedBlock(MBus_Block_B, 0, images.MBus_Image_1));

    // Taken before the second build, which overwrites image 0 from byte 2048 on. The copy includes
    // the marker at byte 0.
    images.MBus_Image_2.write(0, images.MBus_Image_0.bytes(end1),
                              QStringLiteral("The meter table"));
    images.MBus_Image_2.setLength(end1);

    images.MBus_Image_0.fill(2048, 1, meterTableMarker, QStringLiteral("The meter table marker"));
    const qsizetype end2 = Build_MBus_Node_Table(2049);
    // Write_MBus_Block_A: bytes 0-2047 of the image, in front of the second table.
    writeSummedBlock(MBus_Block_A, 0, images.MBus_Image_0);
    // Nothing of the first copy is left: block A covers bytes 0 to 2047, and the second table, of
    // the same length but 2048 bytes later, reaches past the old end.
    images.MBus_Image_0.setLength(end2);

    qsizetype length3 = 0;
    if (snmp) {
        if (m_layout.mapType == 1) {
            length3 = Write_SNMP_Map_Tables(m_state.snmpMaps, 0, images.MBus_Image_3);
        } else {
            // Only the records in use are written; the count in block B is the one
            // appendSnmpObject kept.
            const qsizetype count = MBus_Block_B.u32(MBusB::SNMP_Read_Count);
            length3 = images.MBus_Image_3.write(
                0, QByteArrayView(MBus_SNMP_Object_Table).first(count * snmpObjectRecordSize),
                QStringLiteral("The SNMP object table"));
        }
    }
    images.MBus_Image_3.setLength(length3);
}

// Writes the table at byte start of image 0: two 32-bit offsets, the node records, the variable
// records, the unit texts and, with a parameter file, the tail. All offsets are computed first,
// since the node records point forward to variables and the variables to texts.
qsizetype MBusCompiler::Build_MBus_Node_Table(qsizetype start)
{
    // Both copies of the table come from the same files: they are read once per compile.
    if (!m_filesRead) {
        m_parGen = ParameterFile::load(m_state.configuration.File_ParGen);
        m_filesRead = true;
    }
    const std::optional<ParameterFile> &parGen = m_parGen;
    // Without a parameter file these values stand: map type 0 and no single-slave mode.
    m_layout.mapType = 0;
    m_layout.singleSlave = false;
    MBus_Block_B.setU8(MBusB::Map_Type, 0);
    if (parGen) {
        m_layout.mapType = SNMP_Map_Type_Code(parGen->textOr("SNMP_MAP", QString()));
        MBus_Block_B.setU8(MBusB::Map_Type, quint8(m_layout.mapType));
        m_layout.singleSlave = !m_layout.snmpAgent() && parGen->number("Working_mode", 0) == 1;
    }

    // The meters are read after the layout is set, because readNode and readVariable choose their
    // attributes by it.
    if (!m_nodesRead) {
        m_nodes = readMBusNodes(m_state.configuration.File_M_Bus, m_layout);
        m_nodesRead = true;
    }
    quint32 dataEnd = 0;
    const QList<TAdd_Nodo> addresses =
        dataAddresses(m_nodes, m_layout, m_state.configuration.File_M_Bus, &dataEnd);

    // Offsets count from byte 0 of the file the table lies in.
    const qsizetype varStart = start + 8 + nodeRecordSize * m_nodes.size();
    const int varSize = variableRecordSize(m_state.product());
    qsizetype varCount = 0;
    // For start 1, 26-byte records and two nodes with 3 and 1 variables, the variables begin at 1
    // + 8 + 2 * 23 = 55. The first node gets 55, the second 55 + 3 * 26 = 133, and the texts begin
    // at 55 + 4 * 26 = 159.
    for (TNodo &node : m_nodes) {
        node.Add = quint32(varStart + varSize * varCount);
        varCount += node.Vars.size();
    }
    quint32 textOffset = quint32(varStart + varSize * varCount);
    for (TNodo &node : m_nodes) {
        for (TVariabile &v : node.Vars) {
            // A variable without a text gets the offset where the next text begins, with length 0.
            v.Address_VIF_ASCII = textOffset;
            textOffset += v.Len_VIF_ASCII;
        }
    }

    QByteArray table;
    put32(table, quint32(start + 8));
    // After the loop above this is the byte behind the last text, where the parameter tail begins.
    put32(table, textOffset);
    for (int k = 0; k < m_nodes.size(); ++k) {
        const TNodo &node = m_nodes[k];
        table.append(char(node.ID_Type));
        for (int shift = 24; shift >= 0; shift -= 8) // most significant byte first
            table.append(char((node.ID >> shift) & 0xFF));
        put16(table, quint32(node.Vars.size()));
        put32(table, node.Add);
        table.append(char(node.SND_NKE));
        table.append(char(node.Reset_App));
        table.append(char(node.Node_State));
        put16(table, addresses[k].Add_NS);
        table.append(char(node.Ident_Num));
        put16(table, addresses[k].Add_IN);
        table.append(char(node.BCDtoINT_IN));
        table.append(char(node.Swap_IN));
        table.append(char(node.Var_Type));
        table.append(char(node.Cut_After));
    }
    for (int k = 0; k < m_nodes.size(); ++k) {
        // The data address of the node's first value; from here the loop has to step exactly as
        // the data area was laid out by dataAddresses.
        quint32 x = addresses[k].Add_Start_Var;
        for (const TVariabile &v : m_nodes[k].Vars) {
            const quint32 size = m_layout.fixedSnmp() ? 20 : valueSize(v, m_layout);
            table.append(char(v.Type_Of_Data));
            table.append(char(v.Function_Field));
            table.append(char(dataFieldCode(v.Dimension)));
            put16(table, x);
            table.append(char(v.Scale));
            // The address just behind the value, which is where its scale byte lies. A 4-byte
            // value at 10 gives 14; the next value then starts at 15 with a scale byte and at 14
            // without.
            put16(table, x + size);
            table.append(char(v.Unita));
            put32(table, v.Storage_Num);
            put32(table, v.Tarif);
            table.append(char(v.VIFE));
            table.append(char(v.Options));
            table.append(char(v.Length));
            table.append(char(v.Len_VIF_ASCII));
            put32(table, v.Address_VIF_ASCII);
            table.append(char(v.Position));
            if (m_layout.snmpAgent())
                table.append(char(v.Post_Ope));
            x += size + (m_layout.fixedSnmp() ? 0 : v.Scale);
        }
    }
    for (const TNodo &node : m_nodes) {
        for (const TVariabile &v : node.Vars) {
            // The texts go out in the order in which their offsets were given, each reversed: kWh
            // is stored as hWk.
            QByteArray text = textFieldBytes(v.VIF_ASCII);
            std::reverse(text.begin(), text.end());
            table.append(text);
        }
    }
    if (parGen)
        writeParameterTail(*parGen, table);
    return m_state.images.MBus_Image_0.write(start, table, QStringLiteral("The meter table"));
}

// Does two things at once: it appends 26 bytes of communication settings to the table and puts the
// same settings into blocks A and B. It runs for each copy of the table and gives the same values
// both times.
void MBusCompiler::writeParameterTail(const ParameterFile &file, QByteArray &table)
{
    // Reads four attributes such as PROFINET_IP1 to PROFINET_IP4; each octet has a default of its
    // own.
    const auto octets = [&file](const char *part, const Octets &defaults) {
        Octets out;
        for (int i = 0; i < 4; ++i) {
            const QByteArray name = QByteArray("PROFINET_") + part + QByteArray::number(i + 1);
            out[i] = quint8(file.number(name.constData(), defaults[i]));
        }
        return out;
    };
    const Octets ip = octets("IP", {192, 168, 0, 5});
    const Octets mask = octets("SM", {255, 255, 255, 0});
    const Octets gateway = octets("GAT", {192, 168, 0, 1});
    const quint8 gatewayEnabled = quint8(file.number("PROFINET_EN_GAT", 0));
    // The agent's data area has a fixed size; the PROFINET side's is the configuration's.
    quint16 outputSize = 1024;
    if (!m_layout.snmpAgent()) {
        outputSize = quint16(file.number("PROFINET_NB_OUT", 1439));
        // Keeps the size between 1 and 1439: 0 becomes 1 and 2000 becomes 1439.
        outputSize = outputSize == 0 ? 1 : qMin<quint16>(outputSize, 1439);
    }
    const qint32 baud = file.requiredNumber("Meter_Baud");
    const qint32 parity = file.requiredNumber("Meter_Par");
    const qint32 requestDelay = file.requiredNumber("Meter_Req_Delay");
    const quint8 errorCode = quint8(file.number("Meter_NS_Error_Code", 0));

    for (const Octets &group : {ip, mask, gateway}) {
        for (const quint8 octet : group)
            table.append(char(octet));
    }
    table.append(char(gatewayEnabled));
    put16(table, profinetFrameId);
    put16(table, outputSize);
    // The tail keeps the plain indices of the file, while the blocks below get them translated:
    // baud index 3 is byte 3 here and 2400 there.
    table.append(char(baud));
    table.append(char(parity));
    put32(table, quint32(requestDelay));
    table.append(char(m_nodes.size()));
    table.append(char(m_layout.singleSlave ? 1 : 0));
    table.append(char(errorCode));

    // The blocks take the gateway as unused when it is not enabled; the tail keeps it.
    const Octets blockGateway = gatewayEnabled == 0 ? Octets{255, 255, 255, 255} : gateway;
    MBus_Block_A.setOctets(MBusA::PROFINET_IP, ip);
    MBus_Block_A.setOctets(MBusA::PROFINET_Subnet_Mask, mask);
    MBus_Block_A.setOctets(MBusA::PROFINET_Gateway, blockGateway);
    MBus_Block_B.setOctets(MBusB::PROFINET_IP, ip);
    MBus_Block_B.setOctets(MBusB::PROFINET_Subnet_Mask, mask);
    MBus_Block_B.setOctets(MBusB::PROFINET_Gateway, blockGateway);
    MBus_Block_A.setU16(MBusA::Port_A, profinetFrameId);
    MBus_Block_A.setU16(MBusA::Port_B, profinetFrameId);
    MBus_Block_B.setU16(MBusB::Port_A, modbusTcpPort);
    MBus_Block_B.setU16(MBusB::Port_B, modbusTcpPort);
    MBus_Block_A.setU32(MBusA::Output_Flag, 4);
    MBus_Block_A.setU32(MBusA::PROFINET_Output_Size, outputSize);
    MBus_Block_B.setU32(MBusB::Output_Flag, 4);
    MBus_Block_B.setU32(MBusB::Output_Size, outputSize);
    setStationName(MBus_Block_A, MBusA::Short_Station_Name, file);
    setStationName(MBus_Block_B, MBusB::Station_Name, file);
    MBus_Block_A.setU32(MBusA::Serial_Baud_Rate, baudRate(baud));
    MBus_Block_A.setU32(MBusA::Serial_Baud_Rate_2, baudRate(baud));
    MBus_Block_B.setU32(MBusB::Baud_Rate, baudRate(baud));
    MBus_Block_A.setU16(MBusA::Serial_Parity, quint16(parityCode(parity)));
    MBus_Block_A.setU16(MBusA::Serial_Parity_2, quint16(parityCode(parity)));
    MBus_Block_B.setU8(MBusB::Parity, quint8(parityCode(parity)));
    if (m_layout.snmpAgent()) {
        const qint32 auxIndex = file.number("SNMP_AUX_INT_DIM", 0);
        // Index 1 gives 4 and index 2 gives 8; 0 and any other index give 2.
        MBus_Block_A.setU32(MBusA::Aux_Int_Size, auxIndex == 1 ? 4 : (auxIndex == 2 ? 8 : 2));
        Set_SNMP_Agent_Group(MBus_Block_B, Read_SNMP_Agent_Group(file), mbusBlockBSnmpAgentFields);
    }
}

// Adds one record behind those already there. The count lives in block B itself, so the number the
// gateway loads and the next free place cannot differ.
void MBusCompiler::appendSnmpObject(quint32 position, quint16 numBits, const MBusSnmpSettings &s)
{
    const quint32 count = MBus_Block_B.u32(MBusB::SNMP_Read_Count);
    if (count >= quint32(snmpObjectRecords))
        throw CompileError(QStringLiteral("Error in %1: the network has more SNMP objects than "
                                          "the SNMP object table holds (%2).")
                               .arg(m_state.configuration.File_M_Bus)
                               .arg(snmpObjectRecords));
    SnmpObjectRecord record;
    record.Position = quint16(position);
    record.NumBits = numBits;
    record.flags = s.OnTimer ? SnmpObjectFlag::OnTimer : 0;
    record.Time = quint32(s.Timer);
    record.communityName = s.CommName;
    record.description = s.Desc;
    record.ipAddress = snmpObjectIpAddress(s.IP_Add);
    // Replaces as many bytes as it puts in, which keeps the table's size and the place of the
    // other records.
    MBus_SNMP_Object_Table.replace(qsizetype(count) * snmpObjectRecordSize, snmpObjectRecordSize,
                                   snmpObjectRecordBytes(record));
    MBus_Block_B.setU32(MBusB::SNMP_Read_Count, count + 1);
}

void MBusCompiler::Read_MBus_SNMP_Objects()
{
    // appendSnmpObject counts up from this value, so it must be 0 before the first object. The
    // write count stays 0: all objects made here are counted as read objects.
    MBus_Block_B.setU32(MBusB::SNMP_Read_Count, 0);
    MBus_Block_B.setU32(MBusB::SNMP_Write_Count, 0);
    const quint32 objects = mappedTableAddress(m_state.product(), MappedTable::MBusSnmpObjects);
    MBus_Block_B.setU32(MBusB::SNMP_Read_Table_Address, objects);
    MBus_Block_B.setU32(MBusB::SNMP_Write_Table_Address, objects);
    // The objects follow the compiled meters, so that each one points at the data
    // address the meter table gives its value.
    quint32 x = m_layout.singleSlave ? 4 : 0;
    // The steps in bytes match the widths in bits: 24 bits are 3 bytes, 64 are 8 and 160 are 20.
    // From address 0, a node with state, identification and two variables puts its objects at 0,
    // 3, 11 and 31, and the next node begins at 51.
    for (const TNodo &node : m_nodes) {
        if (node.Node_State == 1) {
            appendSnmpObject(x, 24, node.nodeState);
            x += 3;
        }
        if (node.Ident_Num == 1) {
            appendSnmpObject(x, 64, node.identNum);
            x += 8;
        }
        for (const TVariabile &v : node.Vars) {
            appendSnmpObject(x, 160, v.snmp);
            x += 20;
        }
    }
}

} // namespace

namespace MBusCompile {

QList<TNodo> readMBusNodes(const QString &path, const Layout &layout)
{
    if (!fileIsThere(path))
        return {};
    NodeReader reader(path, layout);
    QString error;
    // The reader reports a faulty file through its result and text; from here on it is a
    // CompileError like those thrown while the meters are read.
    if (!reader.read(path, &error))
        throw CompileError(error);
    return reader.takeNodes();
}

QList<TAdd_Nodo> dataAddresses(const QList<TNodo> &nodes, const Layout &layout, const QString &path,
                               quint32 *end)
{
    const MBusCompile::DataArea area = MBusCompile::layOutDataArea(nodes, layout);
    // A negative overflowMeter means that everything fits; otherwise the addresses are not handed
    // out at all.
    if (area.overflowMeter >= 0)
        throw CompileError(QStringLiteral("Error in %1: ").arg(path) +
                           MBusCompile::dataAreaOverflowText(nodes, area));
    // The end may be left out by passing a null pointer.
    if (end)
        *end = quint32(area.end);
    return area.addresses;
}

} // namespace MBusCompile

// Sets the values that hold until writeParameterTail replaces some of them, such as the addresses
// and the first baud rate. The block is cleared first, so nothing of an earlier use remains.
void Init_MBus_Block_A(ByteRecord &MBus_Block_A, const ProductInfo &product)
{
    ByteRecord &a = MBus_Block_A;
    a.clear();
    a.setU32(MBusA::Bus_Baud_Rate, 125000);
    a.setU32(MBusA::Serial_Baud_Rate, 9600);
    a.setU16(MBusA::Serial_Data_Bits, 8);
    a.setU16(MBusA::Serial_Parity, 0);
    setInitialProfinetAddress(a, {192, 168, 2, 205});
    setInitialPorts(a);
    // The variant goes into this word and again into the Mode_0 byte; both have to tell the same
    // variant.
    a.setU16(MBusA::Mode_Word, variantMode(product));
    a.setU32(MBusA::Serial_Baud_Rate_2, 2400);
    a.setU16(MBusA::Serial_Data_Bits_2, 8);
    a.setU16(MBusA::Serial_Parity_2, 2);
    a.setU8(MBusA::Mode_0, variantMode(product));
}

void Init_MBus_Block_B(ByteRecord &MBus_Block_B, const ProductInfo &product)
{
    ByteRecord &b = MBus_Block_B;
    b.clear();
    b.setU32(MBusB::Bus_Baud_Rate, 250000);
    b.setU32(MBusB::Bus_Baud_Rate_2, 250000);
    b.setU32(MBusB::Serial_Baud_Rate_0, 9600);
    setInitialProfinetAddress(b, {192, 168, 0, 5});
    b.setU16(MBusB::Application_Port, 10000);
    b.setU8(MBusB::Mode_Byte, variantMode(product));
    b.setU32(MBusB::Serial_Baud_Rate_2, 9600);
    b.setOctets(MBusB::Gateway_Address, {192, 168, 0, 10});
    b.setU8(MBusB::Serial_Settings[0], 1);
    b.setU8(MBusB::Serial_Settings[1], 1);
    b.setU8(MBusB::Serial_Settings[2], 8);
    b.setU8(MBusB::Serial_Settings[3], 8);
    b.setU8(MBusB::Serial_Settings[4], 191);
    b.setU8(MBusB::Serial_Settings[5], 1);
    // The address depends on the product's memory map, which is why the product is needed here for
    // more than the mode.
    b.setU32(MBusB::Device_Address, mappedTableAddress(product, MappedTable::MBusDeviceData));
    b.setU32(MBusB::Time, 120000);
}

void Compile_MBus(CompileState &state)
{
    // A new compiler for each call, so the files are read again and nothing is kept from an
    // earlier compile.
    MBusCompiler(state).run();
}
