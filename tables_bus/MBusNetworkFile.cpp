/*
 * Reads M_Bus.xml into nodes and variables and turns them back into the bytes of that file. A
 * streaming pass counts elements by depth, sorts the attributes of nodes and variables into slots
 * numbered by column, and hands the slots to a reader with its own defaults and required values.
 * One reader fills the editor's network, the other a reduced network for the byte count. Writing
 * goes from nodes to a tree of elements to an XML stream. The slots hold views, so a reader must
 * copy the text it keeps before its handler returns.
 */
#include "MBusNetworkFile.h"

#include "shared/Errors.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

#include <optional>

namespace {

using namespace MBusXml;

// Writes the two texts on which isOne() and notZero() agree, so a flag written here reads back the
// same under either rule.
QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Joins prefix and field name: "NS_" with SnmpField::Timer gives "NS_Timer". Reading and writing
// both take their names from here.
QString snmpName(const char *prefix, SnmpField field)
{
    return QLatin1String(prefix) + QLatin1String(snmpSuffix(field));
}

// The editor's text of field of s.
QString snmpText(const MBusSnmpSettings &s, SnmpField field)
{
    // Each enumerator returns from its own case, so the empty string after the switch is left for
    // a value outside the enum.
    switch (field) {
    case SnmpField::Community_Name:
        return s.CommName;
    case SnmpField::OnChange:
        return flagText(s.OnChange);
    case SnmpField::OnTimer:
        return flagText(s.OnTimer);
    case SnmpField::Timer:
        return QString::number(s.Timer);
    case SnmpField::Desc:
        return s.Desc;
    case SnmpField::IP_Add:
        return s.IP_Add;
    case SnmpField::Mnemonic:
        return s.Mnemonic;
    }
    return QString();
}

// Follows the order of snmpFields, which is also the order of the columns, so read() finds these
// attributes without a lookup.
void addSnmpAttributes(MBusElement &element, const char *prefix, const MBusSnmpSettings &s)
{
    for (const SnmpField field : snmpFields)
        element.attributes.append({snmpName(prefix, field), snmpText(s, field)});
}

// The editor's reading of a node's own attributes; Descrizione is required.
TNodo readEditorNode(const MBusNodeValues &a, const ProductInfo &product, const MBusPlace &place)
{
    using C = NodeColumn;
    TNodo node;
    // A node without Enable_Node is enabled; only the text "0" disables it.
    node.Enable = a.notZero(C::Enable_Node, true);
    node.Description = a.requiredText(C::Descrizione, place).toString();
    // The quint8 casts here and below keep the low 8 bits: 257 becomes 1 and -1 becomes 255. The
    // type has to be read before the ID branch, which chooses the address by it.
    node.Node_ID_Type = quint8(a.number(C::Node_ID_Type, 0));
    const std::optional<QStringView> idText = a.text(C::ID);
    // Empty both when the node has no ID and when its text is no number; either way the two newer
    // attributes are used instead.
    const std::optional<qint32> id = idText ? parseIntText(*idText) : std::nullopt;
    // A numeric ID wins over ID_Primary and ID_Secondary. With type 1, ID "1234" gives secondary
    // 1234 and primary 1; with any other type, primary 1234 and secondary 1. The unused address
    // gets 1, the same value as a missing attribute below.
    if (id) {
        // Older writers gave the node one address, of the kind it is reached by.
        node.Node_ID_Primary = node.Node_ID_Type == 1 ? 1 : *id;
        node.Node_ID_Secondary = node.Node_ID_Type == 1 ? *id : 1;
    } else {
        node.Node_ID_Primary = a.number(C::ID_Primary, 1);
        node.Node_ID_Secondary = a.number(C::ID_Secondary, 1);
    }
    node.Send_SNK = quint8(a.number(C::Send_SND_NKE, 0));
    node.Reset_App = quint8(a.number(C::Reset_App, 0));
    node.Node_State = quint8(a.number(C::Node_State, 0));
    node.Ident_Num = quint8(a.number(C::Ident_Num, 0));
    node.BCDtoINT_IN = quint8(a.number(C::BCDtoINT_IN, 0));
    node.Swap_Ident = a.number(C::Swap_IN, 0);
    node.Var_List_Type = quint8(a.number(C::Var_List_Type, 0));
    node.Cut_After = quint8(a.number(C::Cut_After, 0));
    // For other products NS and IN keep the values TNodo starts with, even if the file carries
    // such attributes.
    if (mbusWithSnmpAgent(product)) {
        node.NS = readMBusSnmpSettings(a, C::NS, MBusSnmpFlags::OnUnlessZero);
        node.IN = readMBusSnmpSettings(a, C::IN, MBusSnmpFlags::OnUnlessZero);
    }
    return node;
}

// Desc, Type, Fun_Field and Dim are required.
TVariabile readEditorVariable(const MBusVariableValues &a, const ProductInfo &product,
                              const MBusPlace &place)
{
    using C = VariableColumn;
    // The required values are taken in the order Desc, Type, Fun_Field, Dim, so a variable that
    // lacks several is reported for the first of these. Flags here are on only for "1", unlike the
    // node's Enable_Node.
    TVariabile variable;
    variable.Enable = a.isOne(C::Enable);
    variable.Description = a.requiredText(C::Desc, place).toString();
    variable.Type_Of_Data = a.requiredNumber(C::Type, place);
    variable.Function_Field = a.requiredNumber(C::Fun_Field, place);
    variable.Dimension = a.requiredNumber(C::Dim, place);
    variable.Unita = a.number(C::Unit, 0);
    variable.Scale = a.isOne(C::Scale);
    const std::optional<QStringView> storage = a.text(C::StoNumber);
    // number() returns a qint32, which ends at 2147483647, so the storage number goes through the
    // unsigned parser instead. Missing and unreadable texts both give 0.
    variable.Storage_Number = storage ? parseUInt32Text(*storage).value_or(0) : 0;
    variable.Tariff = a.number(C::Tariff, 0);
    variable.VIFE = quint8(a.number(C::VIFE, 0));
    variable.BCDtoINT = a.isOne(C::BCDtoINT);
    variable.SWAP = quint8(a.number(C::SWAP, 0));
    variable.VIF_ASCII = a.textOr(C::VIF_ASCII);
    variable.Length = a.number(C::Length, 0);
    variable.TP_Mod_Regs = a.isOne(C::TP_Mod_Regs);
    variable.ForceInteger32 = a.isOne(C::ForceInteger32);
    // Falls back to 1, where the other optional numbers of a variable fall back to 0.
    variable.Position = quint8(a.number(C::Position, 1));
    variable.Post_Operation = quint8(a.number(C::Post_Operation, 0));
    if (mbusWithSnmpAgent(product)) {
        variable.Conv_Float = a.isOne(C::Conv_Float);
        variable.Var = readMBusSnmpSettings(a, C::Var, MBusSnmpFlags::OnUnlessZero);
    }
    return variable;
}

// The editor's reading policy, into load as the file goes.
class EditorReader : public MBusNetworkReader
{
public:
    // Keeps references, not copies: path, product and load must outlive the reader.
    EditorReader(const QString &path, const ProductInfo &product, MBusNetworkLoad &load)
        : m_path(path)
        , m_product(product)
        , m_load(load)
    {
    }

private:
    // The node is appended after readEditorNode() has returned, so one without Descrizione leaves
    // no half-filled entry. The index n serves only to name the place in a message.
    void node(int n, const MBusNodeValues &values) override
    {
        m_load.nodes.append(readEditorNode(values, m_product, {m_path, n}));
    }
    void variable(int n, int v, const MBusVariableValues &values) override
    {
        // The last node is node n, because node() has just appended it. Had node() raised,
        // guarded() would hand over no variables, so last() is not called on an empty list. A
        // variable that raises is left out, while its node and the variables before it stay.
        m_load.nodes.last().Var_List.append(readEditorVariable(values, m_product, {m_path, n, v}));
    }

    const QString &m_path;
    const ProductInfo &m_product;
    MBusNetworkLoad &m_load;
};

// The communication settings' reading policy, into the nodes it counts.
class SettingsCountReader : public MBusNetworkReader
{
public:
    explicit SettingsCountReader(const QString &path)
        : m_path(path)
    {
    }

    // Holds the whole result only after read() has returned true; the reference lives as long as
    // the reader.
    const MBusNodes &nodes() const { return m_nodes; }

private:
    void node(int, const MBusNodeValues &a) override
    {
        using C = NodeColumn;
        // Remembered for the variables that follow: those of a disabled node are skipped too,
        // without a check of their required values.
        m_counted = a.notZero(C::Enable_Node, true);
        if (!m_counted)
            return;
        TNodo node;
        // Only the value 1 switches these on here; the editor keeps the low 8 bits.
        node.Node_State = a.number(C::Node_State, 0) == 1 ? 1 : 0;
        // The text "257" gives 0 here but 1 in the editor, where the cast to quint8 drops 256.
        node.Ident_Num = a.number(C::Ident_Num, 0) == 1 ? 1 : 0;
        // Kept as read because variable() tests for exactly 0. A list type of 2 is stored in the
        // node as 0, yet its variables are not asked for Type.
        m_listType = a.number(C::Var_List_Type, 0);
        node.Var_List_Type = m_listType == 1 ? 1 : 0;
        m_nodes.append(std::move(node));
    }
    void variable(int n, int v, const MBusVariableValues &a) override
    {
        using C = VariableColumn;
        // Must come before the required values, so a disabled variable without Dim raises nothing.
        // It also protects last() below: after a skipped node, the last entry would belong to an
        // earlier node or not exist.
        if (!m_counted || !a.isOne(C::Enable))
            return;
        const MBusPlace place{m_path, n, v};
        TVariabile variable;
        variable.Dimension = a.requiredNumber(C::Dim, place);
        // Only a node listed by type looks at the type of data.
        if (m_listType == 0)
            variable.Type_Of_Data = a.requiredNumber(C::Type, place);
        variable.Length = a.number(C::Length, 0);
        variable.TP_Mod_Regs = a.isOne(C::TP_Mod_Regs);
        variable.ForceInteger32 = a.isOne(C::ForceInteger32);
        // Read without asking for the product, which this reader is not given.
        variable.Conv_Float = a.isOne(C::Conv_Float);
        variable.Scale = a.isOne(C::Scale);
        m_nodes.last().Var_List.append(std::move(variable));
    }

    const QString &m_path;
    MBusNodes m_nodes;
    // This and m_listType describe the node being read; node() sets them and variable() relies on
    // them. m_listType is set only for a node that counts.
    bool m_counted = false;
    qint32 m_listType = 0;
};

// An empty path counts as no file, without asking the file system.
bool fileIsThere(const QString &path)
{
    return !path.isEmpty() && pathExists(path);
}

// The names of the columns, each set once by its column.
template <typename Column> class ColumnNames
{
public:
    // The assertion stops a debug build when a column is named twice. A column that is never named
    // keeps an empty name and is not noticed here, so a new enumerator needs its own call in
    // columnNames().
    void set(Column column, const QString &name)
    {
        Q_ASSERT(m_names[int(column)].isEmpty());
        m_names[int(column)] = name;
    }
    // Names the consecutive columns from first on: with NS and "NS_", Timer has the value 3 and
    // lands in column NS + 3 as "NS_Timer".
    void setSnmp(Column first, const char *prefix)
    {
        for (const SnmpField field : snmpFields)
            set(snmpColumn(first, field), snmpName(prefix, field));
    }
    const std::array<QString, int(Column::Count)> &names() const { return m_names; }

private:
    std::array<QString, int(Column::Count)> m_names;
};

// Declared without a body: the specializations below give the tables, and a column type without
// one fails to link.
template <typename Column> const std::array<QString, int(Column::Count)> &columnNames();

template <> const std::array<QString, int(NodeColumn::Count)> &columnNames<NodeColumn>()
{
    // Built once, on the first call, and kept until the program ends, so references to the names
    // stay valid. The order of the calls does not matter, since each name goes to the slot of its
    // enumerator.
    static const ColumnNames<NodeColumn> columns = [] {
        using C = NodeColumn;
        ColumnNames<C> c;
        c.set(C::Enable_Node, QLatin1String(Enable_Node));
        c.set(C::ID_Primary, QLatin1String(ID_Primary));
        c.set(C::ID_Secondary, QLatin1String(ID_Secondary));
        c.set(C::Descrizione, QLatin1String(Descrizione));
        c.set(C::Send_SND_NKE, QLatin1String(Send_SND_NKE));
        c.set(C::Reset_App, QLatin1String(Reset_App));
        c.set(C::Node_State, QLatin1String(Node_State));
        c.set(C::Ident_Num, QLatin1String(Ident_Num));
        c.set(C::BCDtoINT_IN, QLatin1String(BCDtoINT_IN));
        c.set(C::Swap_IN, QLatin1String(Swap_IN));
        c.set(C::Node_ID_Type, QLatin1String(Node_ID_Type));
        c.set(C::Var_List_Type, QLatin1String(Var_List_Type));
        c.set(C::Cut_After, QLatin1String(Cut_After));
        c.setSnmp(C::NS, nodeStatePrefix);
        c.setSnmp(C::IN, identNumPrefix);
        c.set(C::ID, QLatin1String(ID));
        return c;
    }();
    return columns.names();
}

template <> const std::array<QString, int(VariableColumn::Count)> &columnNames<VariableColumn>()
{
    static const ColumnNames<VariableColumn> columns = [] {
        using C = VariableColumn;
        ColumnNames<C> c;
        c.set(C::Enable, QLatin1String(Enable));
        c.set(C::Desc, QLatin1String(Desc));
        c.set(C::Type, QLatin1String(Type));
        c.set(C::Fun_Field, QLatin1String(Fun_Field));
        c.set(C::Dim, QLatin1String(Dim));
        c.set(C::Unit, QLatin1String(Unit));
        c.set(C::Scale, QLatin1String(Scale));
        c.set(C::StoNumber, QLatin1String(StoNumber));
        c.set(C::Tariff, QLatin1String(Tariff));
        c.set(C::VIFE, QLatin1String(VIFE));
        c.set(C::BCDtoINT, QLatin1String(BCDtoINT));
        c.set(C::SWAP, QLatin1String(SWAP));
        c.set(C::VIF_ASCII, QLatin1String(VIF_ASCII));
        c.set(C::Length, QLatin1String(Length));
        c.set(C::TP_Mod_Regs, QLatin1String(TP_Mod_Regs));
        c.set(C::ForceInteger32, QLatin1String(ForceInteger32));
        c.set(C::Position, QLatin1String(Position));
        c.set(C::Post_Operation, QLatin1String(Post_Operation));
        c.set(C::Conv_Float, QLatin1String(Conv_Float));
        // Fills the rest of the table: Var is the first of the last snmpFieldCount columns. These
        // and Conv_Float are named for every product; the readers decide whether to use them.
        c.setSnmp(C::Var, variablePrefix);
        return c;
    }();
    return columns.names();
}

} // namespace

template <typename Column> const QString &MBusElementValues<Column>::name(Column column)
{
    return columnNames<Column>()[int(column)];
}

template <typename Column>
void MBusElementValues<Column>::read(const QXmlStreamAttributes &attributes)
{
    // The names are numbered by their columns.
    static const XmlNames columns(
        QList<QString>(columnNames<Column>().begin(), columnNames<Column>().end()));
    const std::array<QString, columnCount> &names = columnNames<Column>();
    // The object is reused from element to element and only the bits are cleared. m_values may
    // still hold views from the element before, so a slot may be looked at only when its bit is
    // set.
    m_present.reset();
    // The writers put the attributes in column order: the column after the last one found
    // is tried before a lookup.
    qsizetype next = 0;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        // For Enable_Node followed by ID, the first matches column 0 and next becomes 1; ID is not
        // names[1], so it is looked up. ID is the last column, which makes next equal to
        // columnCount, and the bound check then keeps names[next] inside the table.
        const qsizetype column =
            next < columnCount && name == names[next] ? next : columns.indexOf(name);
        // The first attribute of a name counts, as a lookup by name finds it.
        if (column >= 0 && !m_present[column]) {
            m_present.set(column);
            // A view, not a copy; readers that keep the text call toString().
            m_values[column] = attribute.value();
        }
        // An unknown attribute leaves next alone, so one extra name costs a single lookup and the
        // attribute after it is again tried in order.
        if (column >= 0)
            next = column + 1;
    }
}

// Returns a copy that stays valid after the stream reader moves on.
template <typename Column> QString MBusElementValues<Column>::textOr(Column column) const
{
    const int c = int(column);
    return m_present[c] ? m_values[c].toString() : QString();
}

template <typename Column>
qint32 MBusElementValues<Column>::number(Column column, qint32 fallback) const
{
    const int c = int(column);
    return m_present[c] ? intTextOr(m_values[c], fallback) : fallback;
}

// Only absence raises: an attribute that is there with empty text, such as Descrizione="", is
// accepted.
template <typename Column>
QStringView MBusElementValues<Column>::requiredText(Column column, const MBusPlace &place) const
{
    const std::optional<QStringView> t = text(column);
    if (!t)
        throw TessalineError(missingAttribute(place.text(), name(column)));
    return *t;
}

template <typename Column>
qint32 MBusElementValues<Column>::requiredNumber(Column column, const MBusPlace &place) const
{
    // The place is passed as a function, so its text need not be put together for a number that
    // reads well.
    return requiredIntAttribute(text(column), name(column), [&place] { return place.text(); });
}

template <typename Column> bool MBusElementValues<Column>::isOne(Column column) const
{
    const int c = int(column);
    // Compares the text, not a number: "01" and "true" are off.
    return m_present[c] && m_values[c] == u"1";
}

template <typename Column>
bool MBusElementValues<Column>::notZero(Column column, bool missingValue) const
{
    const int c = int(column);
    // Compares the text as well: "00" and an empty text count as on. missingValue applies only
    // when the attribute is absent.
    return m_present[c] ? m_values[c] != u"0" : missingValue;
}

// The member templates are defined in this source file, so other sources can link only to the
// instances made here; a new column type needs its own line.
template class MBusElementValues<NodeColumn>;
template class MBusElementValues<VariableColumn>;

// Finds each setting by its distance from first, which must be the start of an SNMP block (NS, IN
// or Var); any other column would pick up unrelated attributes.
template <typename Column>
MBusSnmpSettings readMBusSnmpSettings(const MBusElementValues<Column> &values, Column first,
                                      MBusSnmpFlags flags)
{
    using F = SnmpField;
    const auto text = [&](F field) { return values.textOr(snmpColumn(first, field)); };
    // The two policies differ for texts other than "0" and "1": "2" is on with OnUnlessZero and
    // off with OnlyOne. A missing flag is off with both.
    const auto flag = [&](F field) {
        const Column column = snmpColumn(first, field);
        return flags == MBusSnmpFlags::OnlyOne ? values.isOne(column)
                                               : values.notZero(column, false);
    };
    MBusSnmpSettings s;
    s.CommName = text(F::Community_Name);
    s.OnChange = flag(F::OnChange);
    s.OnTimer = flag(F::OnTimer);
    s.Timer = values.number(snmpColumn(first, F::Timer), 0);
    s.Desc = text(F::Desc);
    s.IP_Add = text(F::IP_Add);
    s.Mnemonic = text(F::Mnemonic);
    return s;
}

// Instances for the two column types, needed for the same reason as those of MBusElementValues
// above.
template MBusSnmpSettings readMBusSnmpSettings(const MBusNodeValues &, NodeColumn, MBusSnmpFlags);
template MBusSnmpSettings readMBusSnmpSettings(const MBusVariableValues &, VariableColumn,
                                               MBusSnmpFlags);

QString MBusPlace::text() const
{
    // Indexes count from 0 and messages from 1, hence the additions here and below.
    QString text = QStringLiteral("Error in %1, node %2").arg(path).arg(node + 1);
    if (variable >= 0)
        text += QStringLiteral(", variable %1").arg(variable + 1);
    return text;
}

// Resets the counters and the kept exception, but not what a derived reader has collected. A
// second call on the same reader would add to its earlier nodes, so the functions below make a new
// reader for each file.
bool MBusNetworkReader::read(const QString &path, QString *error)
{
    m_node = -1;
    m_variable = -1;
    m_failure = nullptr;
    if (!readXmlFile(path, *this, error))
        return false;
    // Raised after readXmlFile() has returned, so a handler's exception never unwinds through the
    // parser. The exception keeps its type, which lets loadMBusNetwork() catch it as
    // TessalineError.
    if (m_failure)
        std::rethrow_exception(m_failure);
    return true;
}

// Does nothing unless overridden, so a reader without work at a node's end can ignore it.
void MBusNetworkReader::nodeEnd(int)
{
}

template <typename Handle> void MBusNetworkReader::guarded(Handle handle)
{
    // After the first failure the parser still runs to the end of the file, but no handler is
    // called, so the first exception is the one kept.
    if (m_failure)
        return;
    try {
        handle();
    } catch (...) {
        // A file that is not well formed further on is the first thing to report.
        m_failure = std::current_exception();
    }
}

// The root has depth 0, so its children are nodes and theirs variables; other depths fall through.
// A first node with two variables and a second with none give node(0), variable(0, 0), variable(0,
// 1), node(1).
void MBusNetworkReader::startElement(int depth, QStringView, const QXmlStreamAttributes &attributes)
{
    if (depth == 1) {
        ++m_node;
        // Makes the variables of each node count from 0 again.
        m_variable = -1;
        guarded([&] {
            m_nodeValues.read(attributes);
            node(m_node, m_nodeValues);
        });
    } else if (depth == 2) {
        ++m_variable;
        guarded([&] {
            m_variableValues.read(attributes);
            variable(m_node, m_variable, m_variableValues);
        });
    }
}

// Comes after the node's variables have been handed over, and is skipped like the other handlers
// once one has raised.
void MBusNetworkReader::endElement(int depth)
{
    if (depth == 1)
        guarded([&] { nodeEnd(m_node); });
}

void writeMBusElement(QXmlStreamWriter &stream, const MBusElement &element)
{
    // QXmlStreamWriter takes attributes only right after the start of an element, so they must all
    // be written before the first child.
    stream.writeStartElement(element.name);
    for (const auto &[name, value] : element.attributes)
        stream.writeAttribute(name, value);
    for (const MBusElement &child : element.children)
        writeMBusElement(stream, child);
    stream.writeEndElement();
}

QByteArray finishMBusDocument(XmlFileWriter &writer, const QString &version, QString *error)
{
    QByteArray bytes = writer.finish(version);
    // An empty result is the sign of failure, so a caller that passes no error pointer can still
    // tell.
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("The M-Bus network holds a character that the file cannot "
                                "store; nothing was written.");
    return bytes;
}

QByteArray mbusDocumentBytes(const MBusElement &root, const QString &version, QString *error)
{
    XmlFileWriter writer;
    writeMBusElement(writer.stream(), root);
    return finishMBusDocument(writer, version, error);
}

// Reader and writer ask the same question, so the attributes written for a product are the ones
// read back for it.
bool mbusWithSnmpAgent(const ProductInfo &product)
{
    return product.joinsToSnmpAgent(ProductFamily::MBus);
}

MBusElement mbusNetworkElement(const MBusNodes &nodes, const ProductInfo &product)
{
    const bool snmp = mbusWithSnmpAgent(product);
    MBusElement root{QLatin1String(rootElement), {}, {}};
    for (const TNodo &node : nodes) {
        MBusElement n{QLatin1String(nodeElement), {}, {}};
        // This order is the layout of the file and matches NodeColumn; a changed order would still
        // be read, but through lookups. Flags held as numbers are written as "1" only for exactly
        // 1, so a Reset_App of 2 is saved as "0". ID is not written: a node loaded from it is
        // saved with ID_Primary and ID_Secondary.
        n.attributes = {
            {QLatin1String(Enable_Node), flagText(node.Enable)},
            {QLatin1String(ID_Primary), QString::number(node.Node_ID_Primary)},
            {QLatin1String(ID_Secondary), QString::number(node.Node_ID_Secondary)},
            {QLatin1String(Descrizione), node.Description},
            {QLatin1String(Send_SND_NKE), flagText(node.Send_SNK == 1)},
            {QLatin1String(Reset_App), flagText(node.Reset_App == 1)},
            {QLatin1String(Node_State), flagText(node.Node_State == 1)},
            {QLatin1String(Ident_Num), flagText(node.Ident_Num == 1)},
            {QLatin1String(BCDtoINT_IN), flagText(node.BCDtoINT_IN == 1)},
            {QLatin1String(Swap_IN), QString::number(node.Swap_Ident)},
            {QLatin1String(Node_ID_Type), QString::number(node.Node_ID_Type)},
            {QLatin1String(Var_List_Type), QString::number(node.Var_List_Type)},
            {QLatin1String(Cut_After), QString::number(node.Cut_After)},
        };
        if (snmp) {
            addSnmpAttributes(n, nodeStatePrefix, node.NS);
            addSnmpAttributes(n, identNumPrefix, node.IN);
        }
        for (const TVariabile &variable : node.Var_List) {
            MBusElement v{QLatin1String(variableElement), {}, {}};
            // Keeps the order of VariableColumn; a SWAP other than 1 is written as "0", like the
            // node's numeric flags.
            v.attributes = {
                {QLatin1String(Enable), flagText(variable.Enable)},
                {QLatin1String(Desc), variable.Description},
                {QLatin1String(Type), QString::number(variable.Type_Of_Data)},
                {QLatin1String(Fun_Field), QString::number(variable.Function_Field)},
                {QLatin1String(Dim), QString::number(variable.Dimension)},
                {QLatin1String(Unit), QString::number(variable.Unita)},
                {QLatin1String(Scale), flagText(variable.Scale)},
                {QLatin1String(StoNumber), QString::number(variable.Storage_Number)},
                {QLatin1String(Tariff), QString::number(variable.Tariff)},
                {QLatin1String(VIFE), QString::number(variable.VIFE)},
                {QLatin1String(BCDtoINT), flagText(variable.BCDtoINT)},
                {QLatin1String(SWAP), flagText(variable.SWAP == 1)},
                {QLatin1String(VIF_ASCII), variable.VIF_ASCII},
                {QLatin1String(Length), QString::number(variable.Length)},
                {QLatin1String(TP_Mod_Regs), flagText(variable.TP_Mod_Regs)},
                {QLatin1String(ForceInteger32), flagText(variable.ForceInteger32)},
                {QLatin1String(Position), QString::number(variable.Position)},
                {QLatin1String(Post_Operation), QString::number(variable.Post_Operation)},
            };
            if (snmp) {
                // Conv_Float goes before the SNMP settings, as its column does.
                v.attributes.append({QLatin1String(Conv_Float), flagText(variable.Conv_Float)});
                addSnmpAttributes(v, variablePrefix, variable.Var);
            }
            n.children.append(v);
        }
        // Appended once its variables are in place, because the list takes a copy of n and later
        // additions to n would not reach it.
        root.children.append(n);
    }
    return root;
}

QByteArray mbusNetworkBytes(const MBusNodes &nodes, const ProductInfo &product, QString *error)
{
    return mbusDocumentBytes(mbusNetworkElement(nodes, product), QLatin1String(version), error);
}

MBusNetworkLoad loadMBusNetwork(const QString &path, const ProductInfo &product)
{
    MBusNetworkLoad load;
    // For a missing file complete stays true and message empty, so fileFound is what tells it from
    // a file without nodes.
    load.fileFound = fileIsThere(path);
    if (!load.fileFound)
        return load;
    EditorReader reader(path, product, load);
    QString error;
    // The reader fills load as it goes, so the two failures differ in what is left: bad XML
    // returns false and the nodes are cleared, a missing required value raises and they stay.
    // Exceptions other than TessalineError pass on to the caller.
    try {
        if (!reader.read(path, &error)) {
            // Nothing of a file that is not well formed is shown.
            load.complete = false;
            load.message = error;
            load.nodes.clear();
        }
    } catch (const TessalineError &e) {
        // A required value missing ends the load there; what came before is shown.
        load.complete = false;
        load.message = e.message();
    }
    return load;
}

qint32 mbusSettingsByteCount(const QString &path)
{
    if (!fileIsThere(path))
        return 1;
    SettingsCountReader reader(path);
    QString error;
    // A missing required value is raised by read() itself; turning a false result into the same
    // exception type gives the caller one kind of failure to handle.
    if (!reader.read(path, &error))
        throw TessalineError(error);
    // Disabled nodes and variables were never added, so the count is made over the enabled ones
    // alone.
    return Calcola_Byte_Usati(reader.nodes());
}
