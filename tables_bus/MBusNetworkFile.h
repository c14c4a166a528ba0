#pragma once

#include "tables_bus/MBusNetwork.h"

#include "shared/ProductTable.h"
#include "shared/XmlFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <bitset>
#include <exception>
#include <iterator>
#include <optional>
#include <utility>

// "M_Bus.xml": the root M-Bus_Network holds one Nodo element per meter, each holding one
// Variabile element per variable; every value is an attribute. The names are shared by
// every reader and writer of the file; each reader keeps its own reading policy.
namespace MBusXml {

inline constexpr char rootElement[] = "M-Bus_Network";
inline constexpr char nodeElement[] = "Nodo";
inline constexpr char variableElement[] = "Variabile";
// The version comment the editor writes for both product types.
inline constexpr char version[] = "1.310";

// Nodo.
inline constexpr char Enable_Node[] = "Enable_Node";
inline constexpr char ID[] = "ID"; // older writers: the one address of the node's kind
inline constexpr char ID_Primary[] = "ID_Primary";
inline constexpr char ID_Secondary[] = "ID_Secondary";
inline constexpr char Descrizione[] = "Descrizione";
inline constexpr char Send_SND_NKE[] = "Send_SND_NKE";
inline constexpr char Reset_App[] = "Reset_App";
inline constexpr char Node_State[] = "Node_State";
inline constexpr char Ident_Num[] = "Ident_Num";
inline constexpr char BCDtoINT_IN[] = "BCDtoINT_IN";
inline constexpr char Swap_IN[] = "Swap_IN";
inline constexpr char Node_ID_Type[] = "Node_ID_Type";
inline constexpr char Var_List_Type[] = "Var_List_Type";
inline constexpr char Cut_After[] = "Cut_After";

// Variabile.
inline constexpr char Enable[] = "Enable";
inline constexpr char Desc[] = "Desc";
inline constexpr char Type[] = "Type";
inline constexpr char Fun_Field[] = "Fun_Field";
inline constexpr char Dim[] = "Dim";
inline constexpr char Unit[] = "Unit";
inline constexpr char Scale[] = "Scale";
inline constexpr char StoNumber[] = "StoNumber";
inline constexpr char Tariff[] = "Tariff";
inline constexpr char VIFE[] = "VIFE";
inline constexpr char BCDtoINT[] = "BCDtoINT";
inline constexpr char SWAP[] = "SWAP";
inline constexpr char VIF_ASCII[] = "VIF_ASCII";
inline constexpr char Length[] = "Length";
inline constexpr char TP_Mod_Regs[] = "TP_Mod_Regs";
inline constexpr char ForceInteger32[] = "ForceInteger32";
inline constexpr char Position[] = "Position";
inline constexpr char Post_Operation[] = "Post_Operation";
inline constexpr char Conv_Float[] = "Conv_Float";

// The SNMP settings of an object (the gateway with the SNMP agent): the prefix "NS_"
// (node state), "IN_" (identification number) or "Var_" followed by the name of one of its
// fields, which the editor writes in this order.
enum class SnmpField { Community_Name, OnChange, OnTimer, Timer, Desc, IP_Add, Mnemonic };
inline constexpr SnmpField snmpFields[] = {
    SnmpField::Community_Name, SnmpField::OnChange, SnmpField::OnTimer,  SnmpField::Timer,
    SnmpField::Desc,           SnmpField::IP_Add,   SnmpField::Mnemonic,
};
inline constexpr int snmpFieldCount = int(std::size(snmpFields));
inline constexpr char nodeStatePrefix[] = "NS_";
inline constexpr char identNumPrefix[] = "IN_";
inline constexpr char variablePrefix[] = "Var_";

// The name of field after the prefix.
constexpr const char *snmpSuffix(SnmpField field)
{
    switch (field) {
    case SnmpField::Community_Name:
        return "Community_Name";
    case SnmpField::OnChange:
        return "OnChange";
    case SnmpField::OnTimer:
        return "OnTimer";
    case SnmpField::Timer:
        return "Timer";
    case SnmpField::Desc:
        return "Desc";
    case SnmpField::IP_Add:
        return "IP_Add";
    case SnmpField::Mnemonic:
        return "Mnemonic";
    }
    return "";
}

// Where a reader finds each attribute it knows among an element's values (MBusNodeValues,
// MBusVariableValues): the attributes in the editor's writing order, an SNMP object's
// settings as its fields in the order of snmpFields from its first column on, then what
// only older writers give.
enum class NodeColumn {
    Enable_Node,
    ID_Primary,
    ID_Secondary,
    Descrizione,
    Send_SND_NKE,
    Reset_App,
    Node_State,
    Ident_Num,
    BCDtoINT_IN,
    Swap_IN,
    Node_ID_Type,
    Var_List_Type,
    Cut_After,
    NS,
    IN = NS + snmpFieldCount,
    ID = IN + snmpFieldCount,
    Count
};

enum class VariableColumn {
    Enable,
    Desc,
    Type,
    Fun_Field,
    Dim,
    Unit,
    Scale,
    StoNumber,
    Tariff,
    VIFE,
    BCDtoINT,
    SWAP,
    VIF_ASCII,
    Length,
    TP_Mod_Regs,
    ForceInteger32,
    Position,
    Post_Operation,
    Conv_Float,
    Var,
    Count = Var + snmpFieldCount
};

// The column of field of the SNMP object whose settings start at first.
template <typename Column> constexpr Column snmpColumn(Column first, SnmpField field)
{
    return Column(int(first) + int(field));
}

} // namespace MBusXml

// Where a reader of the file stands: node n and, unless it is -1, its variable v (both
// counted from 0), put into words ("Error in <path>, node 2, variable 1") only for a
// message.
struct MBusPlace
{
    const QString &path;
    int node;
    int variable = -1;

    QString text() const;
};

// The values of one element's attributes that have a column, found in one walk over the
// attributes wherever the file puts them, so that a reader takes each by its column rather
// than searching for its name. They are views into the stream reader: valid while it
// stands on the element.
template <typename Column> class MBusElementValues
{
public:
    static constexpr int columnCount = int(Column::Count);

    // The attribute name of column.
    static const QString &name(Column column);

    void read(const QXmlStreamAttributes &attributes);

    // The text of the attribute; nullopt when the element does not have it.
    std::optional<QStringView> text(Column column) const
    {
        const int c = int(column);
        return m_present[c] ? std::optional<QStringView>(m_values[c]) : std::nullopt;
    }
    // The text, empty when the attribute is missing.
    QString textOr(Column column) const;
    // The text of an attribute the reader needs; raises TessalineError naming place and
    // the attribute when the element does not have it.
    QStringView requiredText(Column column, const MBusPlace &place) const;
    // The number (parseIntText); fallback when missing or no number.
    qint32 number(Column column, qint32 fallback) const;
    // The number of an attribute the reader needs; raises TessalineError naming place and
    // the attribute when it is missing or no number.
    qint32 requiredNumber(Column column, const MBusPlace &place) const;
    // Set exactly when the text is "1".
    bool isOne(Column column) const;
    // Off exactly when the text is "0"; missing gives missingValue.
    bool notZero(Column column, bool missingValue) const;

private:
    std::array<QStringView, columnCount> m_values;
    std::bitset<columnCount> m_present;
};

using MBusNodeValues = MBusElementValues<MBusXml::NodeColumn>;
using MBusVariableValues = MBusElementValues<MBusXml::VariableColumn>;

// How a reader takes an SNMP object's flags (OnChange, OnTimer): the editor has them on
// unless their text is "0", the compile only when it is "1".
enum class MBusSnmpFlags { OnUnlessZero, OnlyOne };

// The SNMP settings of the object whose fields start at column first (the agent's gateway):
// a missing text is empty, a missing flag off, a timer that is missing or no number 0.
template <typename Column>
MBusSnmpSettings readMBusSnmpSettings(const MBusElementValues<Column> &values, Column first,
                                      MBusSnmpFlags flags);

// One streaming pass over the file for a reader with a policy of its own: every child
// element of the root is a node and every child element of a node a variable, whatever
// their names; deeper elements, texts and comments are not looked at.
class MBusNetworkReader : private XmlFileHandler
{
public:
    // Reads the file at path: false, with readXmlFile's message in *error, when it cannot
    // be read whole, even when the reader stopped before the fault. An exception that
    // node(), variable() or nodeEnd() raises stops the reader and is raised from here once
    // the rest of the file has been found well formed.
    bool read(const QString &path, QString *error);

protected:
    ~MBusNetworkReader() override = default;

    // n counts the root's child elements from 0, v those of node n.
    virtual void node(int n, const MBusNodeValues &values) = 0;
    virtual void variable(int n, int v, const MBusVariableValues &values) = 0;
    // The end of node n, after its variables.
    virtual void nodeEnd(int n);

private:
    void startElement(int depth, QStringView name, const QXmlStreamAttributes &attributes) override;
    void endElement(int depth) override;
    // Calls handle, keeping what it raises until the pass has ended.
    template <typename Handle> void guarded(Handle handle);

    MBusNodeValues m_nodeValues;
    MBusVariableValues m_variableValues;
    int m_node = -1;
    int m_variable = -1;
    // What a handler raised; once it is set nothing more is handed over.
    std::exception_ptr m_failure;
};

// An element of the file as a writer lays it out: attributes in writing order, then its
// children. The scanner's writers, whose attributes and order differ from the editor's,
// build these as well.
struct MBusElement
{
    QString name;
    QList<std::pair<QString, QString>> attributes;
    QList<MBusElement> children;
};

// Writes element and everything in it to stream.
void writeMBusElement(QXmlStreamWriter &stream, const MBusElement &element);

// The bytes writer holds, closed with the comment "SW_VERSION = " version when version is
// not empty. Empty, with *error set, when a value holds a character that XML cannot keep.
QByteArray finishMBusDocument(XmlFileWriter &writer, const QString &version, QString *error);

// The bytes of a file whose root is root: no XML declaration, no indentation, the root
// followed by CR LF and, when version is not empty, the comment "SW_VERSION = " version.
// Empty, with *error set, when a value holds a character that XML cannot keep.
QByteArray mbusDocumentBytes(const MBusElement &root, const QString &version, QString *error);

// Whether the M-Bus gateway joins its meters to an SNMP agent: its meters then carry SNMP
// settings and its data area has the agent's fixed size.
bool mbusWithSnmpAgent(const ProductInfo &product);

// The editor's elements for the network: every node and variable, disabled ones included,
// with the attributes in the editor's order; the SNMP settings and Conv_Float only for
// the gateway with the SNMP agent.
MBusElement mbusNetworkElement(const MBusNodes &nodes, const ProductInfo &product);

// The editor's file: mbusNetworkElement with the version comment "SW_VERSION = 1.310".
QByteArray mbusNetworkBytes(const MBusNodes &nodes, const ProductInfo &product, QString *error);

// What the editor's reading policy made of a file.
struct MBusNetworkLoad
{
    bool fileFound = false;
    // False when the load ended early: nodes then holds what was read before; message
    // says why and where.
    bool complete = true;
    QString message;
    MBusNodes nodes;
};

// The editor's reading policy. Every child element of the root is a node and every child
// element of a node a variable, whatever their names; each attribute is read on its own
// and falls back to its default, except the required Descrizione of a node and Desc,
// Type, Fun_Field and Dim of a variable, whose absence (or, for the numbers, a text that
// is no number) ends the load there. The SNMP settings and Conv_Float are read for the
// gateway with the SNMP agent only. A missing file is an empty network.
MBusNetworkLoad loadMBusNetwork(const QString &path, const ProductInfo &product);

// The communication settings' reading policy, for the automatic output size: the byte
// count (Calcola_Byte_Usati) of the network in the file. A node counts unless its
// Enable_Node is "0", a variable only when its Enable is "1"; Node_State, Ident_Num,
// Var_List_Type and Length are numbers with 0 for anything else; Dim and, in a node
// listed "By Type", Type are required; the flags count only as "1", Conv_Float for every
// product type. Without the file the count is 1. A required value that is missing or no
// number, or a file that cannot be read, raises TessalineError naming the place.
qint32 mbusSettingsByteCount(const QString &path);
