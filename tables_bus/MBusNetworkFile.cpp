#include "MBusNetworkFile.h"

#include "shared/Errors.h"
#include "shared/IntText.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

#include <optional>

namespace {

using namespace MBusXml;

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

void writeElement(QXmlStreamWriter &stream, const MBusElement &element)
{
    stream.writeStartElement(element.name);
    for (const auto &[name, value] : element.attributes)
        stream.writeAttribute(name, value);
    for (const MBusElement &child : element.children)
        writeElement(stream, child);
    stream.writeEndElement();
}

QString snmpName(const char *prefix, int field)
{
    return QLatin1String(prefix) + QLatin1String(snmpSuffixes[field]);
}

void addSnmpAttributes(MBusElement &element, const char *prefix, const MBusSnmpSettings &s)
{
    const QString values[] = {s.CommName,
                              flagText(s.OnChange),
                              flagText(s.OnTimer),
                              QString::number(s.Timer),
                              s.Desc,
                              s.IP_Add,
                              s.Mnemonic};
    for (int field = 0; field < 7; ++field)
        element.attributes.append({snmpName(prefix, field), values[field]});
}

// One element of the file as a reader sees it: an attribute, if there, by name.
class Attributes
{
public:
    explicit Attributes(const XmlElement &element)
        : m_element(element)
    {
    }

    std::optional<QString> text(QAnyStringView name) const
    {
        const QString *value = m_element.attribute(name);
        return value ? std::optional<QString>(*value) : std::nullopt;
    }
    QString textOr(const QString &name) const { return text(name).value_or(QString()); }
    qint32 number(const QString &name, qint32 fallback) const
    {
        const QString *value = m_element.attribute(name);
        return value ? intTextOr(*value, fallback) : fallback;
    }
    qint32 number(const char *name, qint32 fallback) const
    {
        return number(QString(QLatin1String(name)), fallback);
    }
    // Set exactly when the text is "1".
    bool isOne(const char *name) const
    {
        const QString *value = m_element.attribute(QLatin1String(name));
        return value && *value == QLatin1String("1");
    }
    // Off exactly when the text is "0"; missing gives missingValue.
    bool notZero(const QString &name, bool missingValue) const
    {
        const QString *value = m_element.attribute(name);
        return value ? *value != QLatin1String("0") : missingValue;
    }
    bool notZero(const char *name, bool missingValue) const
    {
        return notZero(QString(QLatin1String(name)), missingValue);
    }

private:
    const XmlElement &m_element;
};

// Why a reader stopped: the file, the node (and variable) and the attribute.
class Place
{
public:
    Place(const QString &path, int node, int variable = -1)
        : m_path(path)
        , m_node(node)
        , m_variable(variable)
    {
    }

    QString where() const
    {
        QString text = QStringLiteral("Error in %1, node %2").arg(m_path).arg(m_node + 1);
        if (m_variable >= 0)
            text += QStringLiteral(", variable %1").arg(m_variable + 1);
        return text;
    }
    QString missing(const char *attribute) const
    {
        return QStringLiteral("%1: the attribute %2 is missing.")
            .arg(where(), QLatin1String(attribute));
    }
    QString notNumber(const char *attribute, const QString &text) const
    {
        return QStringLiteral("%1: the attribute %2 holds '%3', which is not a valid integer "
                              "value.")
            .arg(where(), QLatin1String(attribute), text);
    }

private:
    QString m_path;
    int m_node;
    int m_variable;
};

// A required number; nullopt with *message set when it is missing or no number.
std::optional<qint32> requiredNumber(const Attributes &a, const char *name, const Place &place,
                                     QString *message)
{
    const std::optional<QString> t = a.text(name);
    if (!t) {
        *message = place.missing(name);
        return std::nullopt;
    }
    const std::optional<qint32> value = parseIntText(*t);
    if (!value)
        *message = place.notNumber(name, *t);
    return value;
}

MBusSnmpSettings readSnmpSettings(const Attributes &a, const char *prefix)
{
    MBusSnmpSettings s;
    s.CommName = a.textOr(snmpName(prefix, 0));
    s.OnChange = a.notZero(snmpName(prefix, 1), false);
    s.OnTimer = a.notZero(snmpName(prefix, 2), false);
    s.Timer = a.number(snmpName(prefix, 3), 0);
    s.Desc = a.textOr(snmpName(prefix, 4));
    s.IP_Add = a.textOr(snmpName(prefix, 5));
    s.Mnemonic = a.textOr(snmpName(prefix, 6));
    return s;
}

// The editor's reading of a node's own attributes. False with *message when Descrizione
// is missing.
bool readEditorNode(const XmlElement &element, int productType, const Place &place, TNodo &node,
                    QString *message)
{
    const Attributes a(element);
    node.Enable = a.notZero(Enable_Node, true);
    const std::optional<QString> description = a.text(Descrizione);
    if (!description) {
        *message = place.missing(Descrizione);
        return false;
    }
    node.Description = *description;
    node.Node_ID_Type = quint8(a.number(Node_ID_Type, 0));
    const std::optional<QString> idText = a.text(ID);
    const std::optional<qint32> id = idText ? parseIntText(*idText) : std::nullopt;
    if (id) {
        // Older writers gave the node one address, of the kind it is reached by.
        node.Node_ID_Primary = node.Node_ID_Type == 1 ? 1 : *id;
        node.Node_ID_Secondary = node.Node_ID_Type == 1 ? *id : 1;
    } else {
        node.Node_ID_Primary = a.number(ID_Primary, 1);
        node.Node_ID_Secondary = a.number(ID_Secondary, 1);
    }
    node.Send_SNK = quint8(a.number(Send_SND_NKE, 0));
    node.Reset_App = quint8(a.number(Reset_App, 0));
    node.Node_State = quint8(a.number(Node_State, 0));
    node.Ident_Num = quint8(a.number(Ident_Num, 0));
    node.BCDtoINT_IN = quint8(a.number(BCDtoINT_IN, 0));
    node.Swap_Ident = a.number(Swap_IN, 0);
    node.Var_List_Type = quint8(a.number(Var_List_Type, 0));
    node.Cut_After = quint8(a.number(Cut_After, 0));
    if (productType == 21) {
        node.NS = readSnmpSettings(a, nodeStatePrefix);
        node.IN = readSnmpSettings(a, identNumPrefix);
    }
    return true;
}

bool readEditorVariable(const XmlElement &element, int productType, const Place &place,
                        TVariabile &variable, QString *message)
{
    const Attributes a(element);
    variable.Enable = a.isOne(Enable);
    const std::optional<QString> description = a.text(Desc);
    if (!description) {
        *message = place.missing(Desc);
        return false;
    }
    variable.Description = *description;
    const std::optional<qint32> type = requiredNumber(a, Type, place, message);
    if (!type)
        return false;
    const std::optional<qint32> functionField = requiredNumber(a, Fun_Field, place, message);
    if (!functionField)
        return false;
    const std::optional<qint32> dimension = requiredNumber(a, Dim, place, message);
    if (!dimension)
        return false;
    variable.Type_Of_Data = *type;
    variable.Function_Field = *functionField;
    variable.Dimension = *dimension;
    variable.Unita = a.number(Unit, 0);
    variable.Scale = a.isOne(Scale);
    const std::optional<QString> storage = a.text(StoNumber);
    variable.Storage_Number = storage ? parseUInt32Text(*storage).value_or(0) : 0;
    variable.Tariff = a.number(Tariff, 0);
    variable.VIFE = quint8(a.number(VIFE, 0));
    variable.BCDtoINT = a.isOne(BCDtoINT);
    variable.SWAP = quint8(a.number(SWAP, 0));
    variable.VIF_ASCII = a.textOr(VIF_ASCII);
    variable.Length = a.number(Length, 0);
    variable.TP_Mod_Regs = a.isOne(TP_Mod_Regs);
    variable.ForceInteger32 = a.isOne(ForceInteger32);
    variable.Position = quint8(a.number(Position, 1));
    variable.Post_Operation = quint8(a.number(Post_Operation, 0));
    if (productType == 21) {
        variable.Conv_Float = a.isOne(Conv_Float);
        variable.Var = readSnmpSettings(a, variablePrefix);
    }
    return true;
}

bool fileIsThere(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace

QByteArray mbusDocumentBytes(const MBusElement &root, const QString &version, QString *error)
{
    XmlFileWriter writer;
    writeElement(writer.stream(), root);
    QByteArray bytes = writer.finish(version);
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("The M-Bus network holds a character that the file cannot "
                                "store; nothing was written.");
    return bytes;
}

MBusElement mbusNetworkElement(const MBusNodes &nodes, int productType)
{
    const bool snmp = productType == 21;
    MBusElement root{QLatin1String(rootElement), {}, {}};
    for (const TNodo &node : nodes) {
        MBusElement n{QLatin1String(nodeElement), {}, {}};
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
                v.attributes.append({QLatin1String(Conv_Float), flagText(variable.Conv_Float)});
                addSnmpAttributes(v, variablePrefix, variable.Var);
            }
            n.children.append(v);
        }
        root.children.append(n);
    }
    return root;
}

QByteArray mbusNetworkBytes(const MBusNodes &nodes, int productType, QString *error)
{
    return mbusDocumentBytes(mbusNetworkElement(nodes, productType), QLatin1String(version), error);
}

MBusNetworkLoad loadMBusNetwork(const QString &path, int productType)
{
    MBusNetworkLoad load;
    load.fileFound = fileIsThere(path);
    if (!load.fileFound)
        return load;
    XmlElement root;
    QString error;
    if (!loadXmlElements(path, &root, &error)) {
        load.complete = false;
        load.message = error;
        return load;
    }
    for (int n = 0; n < root.children.size(); ++n) {
        const XmlElement &e = root.children[n];
        TNodo node;
        if (!readEditorNode(e, productType, Place(path, n), node, &load.message)) {
            load.complete = false;
            return load;
        }
        load.nodes.append(node);
        TNodo &stored = load.nodes.last();
        for (int v = 0; v < e.children.size(); ++v) {
            TVariabile variable;
            if (!readEditorVariable(e.children[v], productType, Place(path, n, v), variable,
                                    &load.message)) {
                load.complete = false;
                return load;
            }
            stored.Var_List.append(variable);
        }
    }
    return load;
}

qint32 mbusSettingsByteCount(const QString &path)
{
    if (!fileIsThere(path))
        return 1;
    XmlElement root;
    QString error;
    if (!loadXmlElements(path, &root, &error))
        throw TessalineError(error);
    MBusNodes nodes;
    for (int n = 0; n < root.children.size(); ++n) {
        const XmlElement &e = root.children[n];
        const Attributes a(e);
        TNodo node;
        node.Enable = a.notZero(Enable_Node, true);
        if (!node.Enable)
            continue;
        // Only the value 1 switches these on here; the editor keeps the low 8 bits.
        node.Node_State = a.number(Node_State, 0) == 1 ? 1 : 0;
        node.Ident_Num = a.number(Ident_Num, 0) == 1 ? 1 : 0;
        const qint32 listType = a.number(Var_List_Type, 0);
        node.Var_List_Type = listType == 1 ? 1 : 0;
        for (int v = 0; v < e.children.size(); ++v) {
            const Attributes va(e.children[v]);
            if (!va.isOne(Enable))
                continue;
            const Place place(path, n, v);
            QString message;
            TVariabile variable;
            const std::optional<qint32> dimension = requiredNumber(va, Dim, place, &message);
            if (!dimension)
                throw TessalineError(message);
            variable.Dimension = *dimension;
            // Only a node listed by type looks at the type of data.
            if (listType == 0) {
                const std::optional<qint32> type = requiredNumber(va, Type, place, &message);
                if (!type)
                    throw TessalineError(message);
                variable.Type_Of_Data = *type;
            }
            variable.Length = va.number(Length, 0);
            variable.TP_Mod_Regs = va.isOne(TP_Mod_Regs);
            variable.ForceInteger32 = va.isOne(ForceInteger32);
            variable.Conv_Float = va.isOne(Conv_Float);
            variable.Scale = va.isOne(Scale);
            node.Var_List.append(variable);
        }
        nodes.append(node);
    }
    return Calcola_Byte_Usati(nodes);
}
