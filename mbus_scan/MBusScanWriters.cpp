/*
 * Turns the meters of a scan into XML, either as a network configuration, new or added to an
 * existing one, or as a plain export of the decoded records. For a configuration, each meter
 * becomes a node element with its records as children, while a single Registers object per save
 * hands out Modbus registers in the order the elements are built. saveNetwork then puts the nodes
 * under the root and writes the file. The export skips that model and streams the records
 * directly. Both build the whole document in memory before the target is written, and report
 * failures by throwing TessalineError.
 */
#include "MBusScanWriters.h"

#include "shared/AtomicFile.h"
#include "shared/Errors.h"
#include "shared/RegularFile.h"
#include "shared/SharedRoutines.h"
#include "shared/XmlFile.h"
#include "tables_bus/MBusNetworkFile.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

using Attributes = QList<std::pair<QString, QString>>;

QString number(qint64 value)
{
    return QString::number(value);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool codeIn(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The device codes by what they take.
bool takesId(int code)
{
    return codeIn(code, {2, 4, 5, 7, 8, 10});
}
bool takesSecondaryAddress(int code)
{
    return codeIn(code, {4, 7});
}
bool takesRegisters(int code)
{
    return codeIn(code, {0, 1, 9, 13, 14});
}
bool takesGroup(int code)
{
    // These codes get their nodes wrapped in one Group with baud rate and parity; for other codes
    // the nodes go directly under the root.
    return codeIn(code, {4, 7});
}
constexpr int bacnetCode = 12;

// The running Modbus register: where each value of the meters lands.
class Registers
{
public:
    explicit Registers(const TSaveConfXML &options)
        : m_options(options)
        , m_next(options.Mod_Start)
    {
    }

    // A meter starts at its own register when each meter has one.
    void startMeter(int index)
    {
        // In any other mode the register runs on from one meter to the next. A meter without an
        // entry in SMN_Array starts at register 1.
        if (m_options.StartModnode == 1)
            m_next = index < m_options.SMN_Array.size() ? m_options.SMN_Array.at(index) : 1;
    }
    // The node's state and identification number registers, "0" for none.
    QString nodeState() { return take(m_options.StartModnode == 1 && m_options.En_NodeState, 1); }
    // Call after nodeState, as each reservation moves the register on. With a start of 100 and
    // both enabled, the state gets 100, the identification number 101 and 102, and the first value
    // lands at 103.
    QString identNum() { return take(m_options.StartModnode == 1 && m_options.En_IdeNum, 2); }
    int current() const { return m_next; }
    // With per-meter starts, a value not saved as enabled takes no register.
    void advance(int size, bool enabled)
    {
        // In the running count a disabled value keeps its place: after a disabled two-register
        // value at 10 the next one is at 12. With per-meter starts the next one is at 10 again.
        if (m_options.StartModnode != 1 || enabled)
            m_next += size;
    }

private:
    QString take(bool reserved, int size)
    {
        // Nothing is reserved, so the register stays where it is.
        if (!reserved)
            return QStringLiteral("0");
        const int at = m_next;
        m_next += size;
        return number(at);
    }

    // Held by reference, so the options must outlive this object.
    const TSaveConfXML &m_options;
    int m_next;
};

// Size code (Dim) and registers taken, by the data field.
struct ValueSize
{
    int dim;
    int registers;
};

// Registers are the data bytes rounded up to 16-bit words: one byte still fills a register, three
// bytes take two, six take three. Binary and BCD fields of the same byte count share a case, as 4
// and 12 do with four bytes; the 32-bit real, field 5, needs its own Dim although it is as long.
ValueSize valueSize(const TVariable_MBus &record)
{
    switch (record.dimension) {
    case 1:
    case 9:
        return {0, 1};
    case 2:
    case 10:
        return {1, 1};
    case 3:
    case 11:
        return {4, 2};
    case 4:
    case 12:
        return {2, 2};
    case 5:
        return {6, 2};
    case 6:
    case 14:
        return {5, 3};
    case 7:
        return {3, 4};
    case 13:
        // Variable length, so the size comes from the bytes received: 5 bytes give (5 + 1) / 2 = 3
        // registers, and 0 bytes give none.
        return {7, (record.nbyte + 1) / 2};
    default:
        // The remaining fields, such as 0 for no data, take no register, so the next value gets
        // the same number.
        return {255, 0};
    }
}

QString unitStorageTariff(const TVariable_MBus &record)
{
    // Subunit 0, storage number 1 and tariff 2 give "(U0S1T2)".
    return QStringLiteral("(U%1S%2T%3)")
        .arg(record.device)
        .arg(record.storage_number)
        .arg(record.tarif);
}

// Builds the element of one record and moves the register past it. Records must therefore come in
// the order they are to lie in the registers, and after the meter's state and identification
// registers have been taken.
MBusElement variableElement(const TVariable_MBus &record, int position, bool enabled,
                            const TSaveConfXML &options, bool checkBcd, Registers &registers)
{
    const int code = options.XML_Code_Dev;
    const ValueSize size = valueSize(record);
    // Function fields 1 and 2 are listed the other way round in the network editor.
    const int function = record.function_fild == 1   ? 2
                         : record.function_fild == 2 ? 1
                                                     : record.function_fild;
    MBusElement v{QStringLiteral("Variabile"), {}, {}};
    Attributes &a = v.attributes;
    a.append({QStringLiteral("Enable"), flag(enabled)});
    a.append({QStringLiteral("Position"), number(position)});
    a.append({QStringLiteral("Desc"),
              record.Desc_Type_Data + QLatin1Char(' ') + unitStorageTariff(record)});
    a.append({QStringLiteral("Type"), number(record.type_data)});
    // The attribute is written for each record, but carries the plain text only with type code 21.
    a.append({QStringLiteral("VIF_ASCII"), record.type_data == 21 ? record.VIF_ASCII : QString()});
    a.append({QStringLiteral("Fun_Field"), number(function)});
    // Only data field 13 needs a length; for the fixed sizes Dim already tells it, and 0 is
    // written.
    a.append({QStringLiteral("Length"), number(record.dimension == 13 ? record.nbyte : 0)});
    if (code != bacnetCode)
        a.append({QStringLiteral("ModReg"), number(registers.current())});
    a.append({QStringLiteral("Dim"), number(size.dim)});
    a.append({QStringLiteral("Unit"), number(record.device)});
    a.append({QStringLiteral("StoNumber"), number(record.storage_number)});
    a.append({QStringLiteral("Tariff"), number(record.tarif)});
    a.append({QStringLiteral("VIFE"), number(record.Type_Data_Vife)});
    if (code == bacnetCode) {
        a.append({QStringLiteral("BACnet_EngUnits"),
                  number(Get_BACnet_EngUnits(record.type_data, record.Type_Data_Vife))});
        a.append({QStringLiteral("BACnet_DataType"), QStringLiteral("0")});
        a.append({QStringLiteral("Post_Operation"), QStringLiteral("0")});
    } else {
        a.append({QStringLiteral("ModScale"), QStringLiteral("0")});
    }
    // Conversion needs both a BCD record and the caller's consent.
    a.append({QStringLiteral("BCDtoINT"), flag(record.Is_BCD && checkBcd)});
    a.append({QStringLiteral("SWAP"), QStringLiteral("0")});
    // Has to follow the reading of current() above, or ModReg would name the register after this
    // value. A four-byte value at 10 is written with ModReg 10 and leaves 12 for the next.
    registers.advance(size.registers, enabled);
    return v;
}

// The attributes a BACnet device takes in place of the registers.
void addBacnetNodeAttributes(Attributes &a)
{
    // Node_State and Ident_Num are also added by the register branch of the callers. The two never
    // meet, because takesRegisters is false for the BACnet code; an XML element may not hold the
    // same attribute twice.
    for (const char *name : {"Node_State", "Ident_Num", "BCDtoINT_IN", "Swap_IN", "Var_List_Type",
                             "NS_VarType", "IN_VarType"})
        a.append({QLatin1String(name), QStringLiteral("0")});
}

bool checked(const std::optional<Qt::CheckState> &state)
{
    // An empty optional also compares unequal to Unchecked, so an entry the window does not show
    // counts as checked, and so does a partly checked one.
    return state != Qt::Unchecked;
}

// The version comment of a file this system wrote, which an addition keeps.
QString versionOf(const QString &path)
{
    QFile file;
    // A file that cannot be opened gives an empty version, the same result as a file without the
    // comment.
    if (!openRegularFile(file, path, nullptr))
        return QString();
    QXmlStreamReader reader(&file);
    // The comment made for an empty version serves as the text to search for; whatever follows it
    // in the file's comment is the version.
    const QString prefix = versionComment(QString());
    // atEnd also becomes true after an XML error, so a malformed file ends the loop.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isComment() && reader.text().startsWith(prefix))
            return reader.text().mid(prefix.size()).toString();
    }
    return QString();
}

// Copies every element of the file there, with its attributes in their order, into the
// new document, all but the end of the root, after which the meters go. Texts, comments
// and instructions are left out.
class NetworkCopy : public XmlFileHandler
{
public:
    explicit NetworkCopy(QXmlStreamWriter &stream)
        : m_stream(stream)
    {
    }

    void startElement(int, QStringView name, const QXmlStreamAttributes &attributes) override
    {
        m_stream.writeStartElement(name.toString());
        // The qualified name keeps a namespace prefix that the attribute may have.
        for (const QXmlStreamAttribute &attribute : attributes)
            m_stream.writeAttribute(attribute.qualifiedName().toString(),
                                    attribute.value().toString());
    }
    void endElement(int depth) override
    {
        // Depth 0 is the root. It stays open so that saveNetwork can add the new nodes inside it
        // and close it afterwards.
        if (depth > 0)
            m_stream.writeEndElement();
    }

private:
    QXmlStreamWriter &m_stream;
};

// Adds the nodes, inside a Group for the devices that take one, to the file there or to a
// new network, and writes the file.
void saveNetwork(const TSaveConfXML &options, const QList<MBusElement> &nodes)
{
    XmlFileWriter writer;
    QXmlStreamWriter &stream = writer.stream();
    QString version;
    QString error;
    // Either branch must leave exactly the root element open, since the single writeEndElement
    // below closes it. An existing file that cannot be read ends the save here, before anything is
    // written.
    if (options.Append == 1) {
        NetworkCopy copy(stream);
        if (!readXmlFile(options.File_Name, copy, &error))
            throw TessalineError(error);
        // Needs a pass of its own, because NetworkCopy drops comments. For a new network the
        // version stays empty.
        version = versionOf(options.File_Name);
    } else {
        stream.writeStartElement(QLatin1String(MBusXml::rootElement));
    }
    if (takesGroup(options.XML_Code_Dev)) {
        // All nodes of this save share one Group. When appending, it becomes a further child of
        // the root, after the copied elements.
        const MBusElement group{QStringLiteral("Group"),
                                {{QStringLiteral("Baudrate"), number(options.Index_Baud)},
                                 {QStringLiteral("Parity"), number(options.Index_Par)}},
                                nodes};
        writeMBusElement(stream, group);
    } else {
        for (const MBusElement &node : nodes)
            writeMBusElement(stream, node);
    }
    stream.writeEndElement();
    const QByteArray bytes = finishMBusDocument(writer, version, &error);
    // The write is tried only with a finished document, so a failure to build one leaves the file
    // on disk as it was.
    if (bytes.isEmpty() || !writeFileWhole(options.File_Name, bytes, &error))
        throw TessalineError(error);
}

// Runs body on an in-memory stream and then writes the result to path. body has to write the
// complete root element, including its end.
void writeExport(const QString &path, const std::function<void(QXmlStreamWriter &)> &body)
{
    XmlFileWriter writer;
    body(writer.stream());
    const QByteArray bytes = writer.finish();
    QString error;
    // Tested before the write, so a document that could not be built does not replace an existing
    // file.
    if (bytes.isEmpty()) {
        throw TessalineError(QStringLiteral("The scan holds a character that %1 cannot store; "
                                            "nothing was written.")
                                 .arg(path));
    }
    if (!writeFileWhole(path, bytes, &error))
        throw TessalineError(error);
}

void writeExportVariable(QXmlStreamWriter &s, const TVariable_MBus &record)
{
    s.writeStartElement(QStringLiteral("Variable"));
    // The stream writer accepts attributes only right after the start of an element, so these
    // three must precede the first child. Type and value appear again as child elements.
    s.writeAttribute(QStringLiteral("Value"), record.ValueStr);
    s.writeAttribute(QStringLiteral("Type"), record.Desc_Type_Data);
    s.writeAttribute(QStringLiteral("UST"), unitStorageTariff(record));
    s.writeTextElement(QStringLiteral("Storage_Number"), number(record.storage_number));
    s.writeTextElement(QStringLiteral("Tariff"), number(record.tarif));
    s.writeTextElement(QStringLiteral("Unit"), number(record.device));
    s.writeTextElement(QStringLiteral("Data_Field"), record.DataFieldStr);
    s.writeTextElement(QStringLiteral("Function_Field"), record.FunctionFieldStr);
    s.writeTextElement(QStringLiteral("Type"), record.Desc_Type_Data);
    s.writeTextElement(QStringLiteral("Value"), record.ValueStr);
    s.writeTextElement(QStringLiteral("DIF"), record.DIF);
    // VIF is stored as a number, unlike DIF, DIFE and VIFE, which are already text with their "$".
    // Padding to two digits makes 0x06 "$06", and toUpper makes 0xFD "$FD".
    s.writeTextElement(QStringLiteral("VIF"),
                       QStringLiteral("$%1").arg(record.VIF, 2, 16, QLatin1Char('0')).toUpper());
    s.writeTextElement(QStringLiteral("DIFE"), record.DIFE);
    s.writeTextElement(QStringLiteral("VIFE"), record.VIFE);
    // totdati holds bare hexadecimal digits, so the "$" is added here once for the whole run of
    // bytes.
    s.writeTextElement(QStringLiteral("DATA"), QLatin1Char('$') + record.totdati);
    s.writeEndElement();
}

} // namespace

// Returns false when there are no meters, without touching the file. A failed read or write leaves
// as an exception, not as false.
bool Save_XML_Conf_Wired(const TSlaveMBusList &slaves, const TSaveConfXML &DataIn, bool Check_BCD)
{
    if (slaves.isEmpty())
        return false;
    const int code = DataIn.XML_Code_Dev;
    // One counter for the whole save, so that without per-meter starts the second meter continues
    // where the first ended.
    Registers registers(DataIn);
    QList<MBusElement> nodes;
    for (int m = 0; m < slaves.size(); ++m) {
        const TSlave_MBus &slave = slaves.at(m);
        // Must come before the node's attributes and records, which take registers from this
        // start.
        registers.startMeter(m);
        MBusElement node{QLatin1String(MBusXml::nodeElement), {}, {}};
        Attributes &a = node.attributes;
        a.append({QStringLiteral("Enable_Node"), flag(checked(slave.treeCheck))});
        if (takesId(code))
            a.append({QStringLiteral("ID"), number(slave.Primary_Addresss)});
        if (takesSecondaryAddress(code))
            a.append({QStringLiteral("Secondary_address"), slave.Secondary_Addresss});
        a.append({QStringLiteral("ID_Primary"), number(slave.Primary_Addresss)});
        a.append({QStringLiteral("ID_Secondary"), slave.Secondary_Addresss});
        a.append({QStringLiteral("Node_ID_Type"), number(DataIn.Node_ID_Type)});
        a.append({QStringLiteral("Descrizione"), slave.descManufacture});
        a.append({QStringLiteral("Send_SND_NKE"), flag(DataIn.SND_NKE == 1)});
        a.append({QStringLiteral("Reset_App"), flag(DataIn.Reset_App == 1)});
        a.append({QStringLiteral("Cut_After"), number(DataIn.Cut_After)});
        // The wired counterpart of the 0 that the wireless save writes for each device code.
        if (codeIn(code, {12, 13, 14}))
            a.append({QStringLiteral("MBus_Type"), QStringLiteral("1")});
        if (code == bacnetCode)
            addBacnetNodeAttributes(a);
        // These reservations come ahead of the record loop, so the meter's own registers lie
        // before its values. Both attributes are present even when nothing is reserved, then as
        // "0".
        if (takesRegisters(code)) {
            a.append({QStringLiteral("Node_State"), registers.nodeState()});
            a.append({QStringLiteral("Ident_Num"), registers.identNum()});
        }
        for (int r = 0; r < slave.List_Var.size(); ++r) {
            const TVariable_MBus &record = slave.List_Var.at(r);
            // An unchecked record is still written, with Enable 0, so positions match the meter's
            // record list, counted from 1.
            node.children.append(variableElement(record, r + 1, checked(record.treeCheck), DataIn,
                                                 Check_BCD, registers));
        }
        nodes.append(node);
    }
    saveNetwork(DataIn, nodes);
    return true;
}

// Follows the same steps as the wired save, but takes the enabled state from the Enable members,
// not from check states. The list arrives without the mutex of TSlaveWMBusList, so the caller must
// hold it during the call or pass a copy.
bool Save_XML_Conf_Wireless(const QList<TSlave_wMBus> &slaves, const TSaveConfXML &DataIn,
                            bool Check_BCD)
{
    if (slaves.isEmpty())
        return false;
    const int code = DataIn.XML_Code_Dev;
    Registers registers(DataIn);
    QList<MBusElement> nodes;
    for (int m = 0; m < slaves.size(); ++m) {
        const TSlave_wMBus &slave = slaves.at(m);
        registers.startMeter(m);
        MBusElement node{QLatin1String(MBusXml::nodeElement), {}, {}};
        Attributes &a = node.attributes;
        const QString one = QStringLiteral("1");
        a.append({QStringLiteral("Enable_Node"), flag(slave.Enable)});
        // The wired address attributes get a fixed 1; what identifies a wireless meter is the
        // group of wMBus_ attributes below.
        if (takesId(code))
            a.append({QStringLiteral("ID"), one});
        if (takesSecondaryAddress(code))
            a.append({QStringLiteral("Secondary_address"), one});
        a.append({QStringLiteral("ID_Primary"), one});
        a.append({QStringLiteral("ID_Secondary"), one});
        a.append({QStringLiteral("Node_ID_Type"), QStringLiteral("0")});
        a.append({QStringLiteral("Descrizione"), slave.ALA_Manu_str});
        a.append({QStringLiteral("Send_SND_NKE"), QStringLiteral("0")});
        a.append({QStringLiteral("Reset_App"), QStringLiteral("0")});
        a.append({QStringLiteral("Cut_After"), QStringLiteral("3")});
        // Unlike in the wired save, a register device gets the state and identification attributes
        // only with per-meter starts; otherwise they are left out altogether.
        if (code == bacnetCode) {
            addBacnetNodeAttributes(a);
        } else if (DataIn.StartModnode == 1 && takesRegisters(code)) {
            a.append({QStringLiteral("Node_State"), registers.nodeState()});
            a.append({QStringLiteral("Ident_Num"), registers.identNum()});
        }
        a.append({QStringLiteral("MBus_Type"), QStringLiteral("0")});
        a.append({QStringLiteral("wMBus_ManID"), number(slave.ALA_Manufacturer)});
        a.append({QStringLiteral("wMBus_Add"), number(slave.ALA_Address)});
        a.append({QStringLiteral("wMBus_Ver"), number(slave.ALA_Version)});
        a.append({QStringLiteral("wMBus_DevType"), number(slave.ALA_DeviceType)});
        // Whether the meter has a key, never the key: no reader needs it, and keys stay
        // out of files.
        a.append({QStringLiteral("wMBus_En_Key"), flag(slave.Enable_Key)});
        for (int r = 0; r < slave.List_Var.size(); ++r) {
            const TVariable_MBus &record = slave.List_Var.at(r);
            // Filler bytes get no element and take no register, but r still counts them. With a
            // filler between two records, those records get positions 1 and 3.
            if (!record.Real_Wireless_Var)
                continue;
            node.children.append(
                variableElement(record, r + 1, record.Enable, DataIn, Check_BCD, registers));
        }
        nodes.append(node);
    }
    saveNetwork(DataIn, nodes);
    return true;
}

// Exports each record whatever its check state, and writes no enabled flag. An empty list still
// produces a file, with just the root element.
void Save_XML_File_DLL(const TSlaveMBusList &slaves, const QString &path)
{
    // Capturing by reference is enough, as writeExport runs the body before it returns.
    writeExport(path, [&slaves](QXmlStreamWriter &s) {
        s.writeStartElement(QStringLiteral("SCAN_M-Bus_Wired"));
        for (const TSlave_MBus &slave : slaves) {
            s.writeStartElement(QStringLiteral("Node"));
            s.writeAttribute(QStringLiteral("Primary_Address"), number(slave.Primary_Addresss));
            s.writeAttribute(QStringLiteral("Secondary_Address"), slave.Secondary_Addresss);
            s.writeAttribute(
                QStringLiteral("Manufacturer"),
                QStringLiteral("%1 (%2)").arg(slave.descManufacture).arg(slave.Manufacture));
            s.writeAttribute(QStringLiteral("Version"), number(slave.Version));
            s.writeAttribute(QStringLiteral("Type"), number(slave.Medium));
            for (const TVariable_MBus &record : slave.List_Var)
                writeExportVariable(s, record);
            s.writeEndElement();
        }
        s.writeEndElement();
    });
}

// Filler bytes are exported too, since Real_Wireless_Var is not consulted here. As in the wireless
// configuration save, the caller answers for the list not changing meanwhile.
void Save_Wireless_XML_File_DLL(const QList<TSlave_wMBus> &slaves, const QString &path)
{
    writeExport(path, [&slaves](QXmlStreamWriter &s) {
        s.writeStartElement(QStringLiteral("SCAN_M-Bus_Wireless"));
        for (const TSlave_wMBus &slave : slaves) {
            s.writeStartElement(QStringLiteral("Node"));
            s.writeAttribute(QStringLiteral("Manufacturer"), slave.ALA_Manu_str);
            // Without the unsigned cast, an address with its top bit set would be widened with its
            // sign and not come out as eight digits. Shorter ones are padded: 0x12345 becomes
            // "00012345".
            s.writeAttribute(QStringLiteral("Address"),
                             QStringLiteral("%1")
                                 .arg(quint32(slave.ALA_Address), 8, 16, QLatin1Char('0'))
                                 .toUpper());
            s.writeAttribute(QStringLiteral("Version"), number(slave.ALA_Version));
            s.writeAttribute(QStringLiteral("Device_Type"), number(slave.ALA_DeviceType));
            s.writeAttribute(QStringLiteral("Cripted"),
                             slave.Cripted ? QStringLiteral("True") : QStringLiteral("False"));
            for (const TVariable_MBus &record : slave.List_Var)
                writeExportVariable(s, record);
            s.writeEndElement();
        }
        s.writeEndElement();
    });
}
