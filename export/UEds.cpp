/*
 * Turns a gateway configuration into a CANopen EDS file, the text that tells engineering tools
 * which objects the device has. Write_EDS_File runs the whole path: it looks up the maker's
 * identity for the gateway, loads the PDO table and the SDO server table into one EdsContent,
 * sorts the sub-indexes, renders the text in memory and hands the bytes to writeFileWhole. A
 * refused table stops the run before anything reaches the disk, with the reason in error. The sort
 * has to stand between loading and rendering, because the renderer takes the first and last
 * sub-index of an object as its smallest and largest. A table file that does not exist counts as
 * an empty one.
 */
#include "UEds.h"

#include "export/MakerSettings.h"

#include "shared/AtomicFile.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"
#include "tables_can/CanopenObjects.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>

namespace {

// Names of the entries of the process-data object of PDO n (from 0): the name, then
// the entry's number. The gateway's own tools know them by these names.
const char *const receiveEntryNames[canopenPdoCount] = {
    "b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",  "aa", "ab", "ac", "ad", "ae",
    "af", "ag", "ah", "ai", "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
// processData picks a name by the position of the PDO in its list, so the order here is part of
// the output. The limit that loadPdos sets on the number of rows keeps that position inside both
// arrays.
const char *const transmitEntryNames[canopenPdoCount] = {
    "l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",  "ca", "cb", "cc", "cd", "ce",
    "cf", "cg", "ch", "ci", "cl", "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};

// Used for messages only; the tables are opened under the path as it was given.
QString fileName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Upper-case hexadecimal, at least digits digits.
QString hex(quint32 value, int digits)
{
    // A value with more digits than asked for is kept whole, not cut: hex(0x1A, 4) gives "001A",
    // while hex(0x1A, 1) gives "1A".
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// Takes qint64 so that list sizes and plain ints both fit without a cast.
QString dec(qint64 value)
{
    return QString::number(value);
}

// The rows of the sections first and second of the table file at path; false, with a
// message, when the file cannot be read or lacks one of them.
bool readSections(const QString &path, const char *first, const char *second,
                  std::array<QList<XmlRow>, 2> *sections, QString *error)
{
    XmlTable table;
    if (!table.read(path, error))
        return false;
    for (int i = 0; i < 2; ++i) {
        const char *name = i == 0 ? first : second;
        // A null pointer means that the section is absent, which is refused instead of being taken
        // for an empty one. The rows are copied out below because table ends with this function.
        const QList<XmlRow> *rows = table.sectionRows(QLatin1StringView(name));
        if (!rows) {
            if (error)
                *error = QStringLiteral("%1 has no element \"%2\"; no EDS file was written.")
                             .arg(fileName(path), QLatin1String(name));
            return false;
        }
        (*sections)[i] = *rows;
    }
    return true;
}

// A missing attribute gives fallback without any message, and text that is present goes to
// intTextOr with the same fallback. Use requiredNumber where a gap has to be refused.
qint32 attributeOr(const XmlRow &row, const char *name, qint32 fallback)
{
    const QString *value = row.attribute(QLatin1StringView(name));
    return value ? intTextOr(*value, fallback) : fallback;
}

// The PDOs of one section; false when the EDS cannot describe them.
bool loadPdos(const QString &path, const QList<XmlRow> &section, bool transmit, QList<EdsPdo> *pdos,
              QString *error)
{
    // Numbers of interface texts. The message is put together as prefix, row number, rule text,
    // and the rule text differs by direction.
    const int rowPrefix = 427;
    const int dimensionText = transmit ? 440 : 429;
    int row = 0;
    for (const XmlRow &e : section) {
        // row is raised before the test, so it counts from 1, as the messages show it, and exactly
        // canopenPdoCount rows pass.
        if (++row > canopenPdoCount) {
            // The process-data objects of the next PDO would take the indexes of the
            // other direction's, and the EDS would list them twice.
            if (error)
                *error = QStringLiteral("%1 holds %2 %3 PDOs; an EDS of the gateway describes at "
                                        "most %4 per direction, so no EDS file was written.")
                             .arg(fileName(path))
                             .arg(section.size())
                             .arg(transmit ? QStringLiteral("transmit") : QStringLiteral("receive"))
                             .arg(canopenPdoCount);
            return false;
        }
        EdsPdo pdo;
        pdo.cobId = attributeOr(e, "COB-ID", 0);
        // A row without a Dimension describes a full PDO of 8 bytes. A Dimension of 0 that is
        // written out does not get this default and is refused below.
        pdo.dimension = attributeOr(e, "Dimension", 8);
        // A PDO carries 1 to 8 bytes; any other count would give its mapping object
        // entries no CANopen tool accepts.
        if (pdo.dimension < 1 || pdo.dimension > 8) {
            if (error)
                *error = QStringLiteral("%1: %2%3%4")
                             .arg(fileName(path), uiText(rowPrefix))
                             .arg(row)
                             .arg(uiText(dimensionText));
            return false;
        }
        pdos->append(pdo);
    }
    return true;
}

// Where a manufacturer entry was first named, for the message about a second row.
struct EntryPlace
{
    // True for a row of SDO_Write, false for one of SDO_Read.
    bool write;
    // Counted from 1 within its own section.
    int row;
};

// Reads an integer attribute that a row must have. value is set only on success; a missing
// attribute and unreadable text each give their own message, and the caller is expected to stop at
// the first false.
bool requiredNumber(const QString &path, const XmlRow &row, const char *section, int rowNumber,
                    const char *name, qint32 *value, QString *error)
{
    const QString *attribute = row.attribute(QLatin1StringView(name));
    // Only a refusal names the place; built for every number read, it cost more than the
    // reading.
    const auto place = [&] {
        return QStringLiteral("%1, row %2 of %3")
            .arg(fileName(path))
            .arg(rowNumber)
            .arg(QLatin1String(section));
    };
    if (!attribute) {
        if (error)
            *error = QStringLiteral("%1: the attribute %2 is missing; no EDS file was written.")
                         .arg(place(), QLatin1String(name));
        return false;
    }
    // The optional keeps unreadable text apart from a real 0, which is a legal value for SubIndex.
    const std::optional<qint32> number = parseIntText(*attribute);
    if (!number) {
        if (error)
            *error = QStringLiteral("%1: the attribute %2 holds '%3', which is not a valid "
                                    "integer value; no EDS file was written.")
                         .arg(place(), QLatin1String(name), *attribute);
        return false;
    }
    *value = *number;
    return true;
}

} // namespace

// Replaces both PDO lists of content. They are emptied first and filled only after both directions
// have loaded, so a failure leaves them empty and never half filled. No path, or a path where
// nothing exists, is a success with no PDOs.
bool Load_PDO_Table(const QString &path, EdsContent *content, QString *error)
{
    content->receivePdos.clear();
    content->transmitPdos.clear();
    if (path.isEmpty() || !pathExists(path))
        return true;
    std::array<QList<XmlRow>, 2> sections;
    QList<EdsPdo> receivePdos;
    QList<EdsPdo> transmitPdos;
    // The steps are joined so that the first failure ends the chain and its message is not
    // overwritten by a later one.
    if (!readSections(path, "Receive_PDO", "Transmit_PDO", &sections, error) ||
        !loadPdos(path, sections[0], false, &receivePdos, error) ||
        !loadPdos(path, sections[1], true, &transmitPdos, error))
        return false;
    content->receivePdos = receivePdos;
    content->transmitPdos = transmitPdos;
    return true;
}

// Adds the entries of the table to content->objects, grouping rows with the same index into one
// object. Unlike Load_PDO_Table it does not empty the list first. Without a file it succeeds and
// changes nothing.
bool Load_SDO_Server_Objects(const QString &path, EdsContent *content, QString *error)
{
    if (path.isEmpty() || !pathExists(path))
        return true;
    std::array<QList<XmlRow>, 2> sections;
    if (!readSections(path, "SDO_Read", "SDO_Write", &sections, error))
        return false;

    // Work goes on in a copy that is stored back only at the end, so a bad row leaves the objects
    // of content as they were.
    QList<SDO_Index> objects = content->objects;
    // Shared by both passes of the loop, so that a write row repeating a read row is found as well
    // as a repeat within one section.
    QHash<quint32, EntryPlace> named;
    for (const bool write : {false, true}) {
        const char *sectionName = write ? "SDO_Write" : "SDO_Read";
        // The editor's own rule texts, so that the row is found where it is shown.
        const int indexText = write ? 537 : 529;
        // The row number in the message starts again at 1 for each section, as rowNumber is
        // declared inside the loop over the two.
        const int rowPrefix = 528;
        int rowNumber = 0;
        for (const XmlRow &row : sections[write ? 1 : 0]) {
            ++rowNumber;
            qint32 index = 0;
            qint32 sub = 0;
            qint32 size = 0;
            if (!requiredNumber(path, row, sectionName, rowNumber, "Index", &index, error) ||
                !requiredNumber(path, row, sectionName, rowNumber, "SubIndex", &sub, error) ||
                !requiredNumber(path, row, sectionName, rowNumber, "NByte", &size, error))
                return false;
            // An object outside the manufacturer area, or on a PDO's process data, would
            // stand in the file beside an object section of the same name.
            int failedRule = -1;
            // The first broken rule is the one reported. Its text is found by counting on from
            // indexText: 529, 530 and 531 for a read row, 537, 538 and 539 for a write row.
            if (index < sdoServerIndexFirst || index > sdoServerIndexLast)
                failedRule = indexText;
            else if (isPdoDataIndex(index))
                failedRule = indexText + 1;
            else if (sub < 0 || sub > 255)
                failedRule = indexText + 2;
            if (failedRule >= 0) {
                if (error)
                    *error = QStringLiteral("%1: %2%3%4")
                                 .arg(fileName(path), uiText(rowPrefix))
                                 .arg(rowNumber)
                                 .arg(uiText(failedRule));
                return false;
            }

            // Index and sub-index packed into one number: index 0x2001 with sub-index 3 gives
            // 0x200103. The range check above keeps sub within the low 8 bits, so two different
            // entries cannot share a key.
            const quint32 key = (quint32(index) << 8) | quint32(sub);
            // The same index may come back with another sub-index; only the pair has to be unique.
            // This also means that an entry cannot be listed as read-only and as writable at once.
            if (const auto first = named.constFind(key); first != named.cend()) {
                if (error)
                    *error = QStringLiteral("%1: row %2 of \"%3\" names index 0x%4, sub-index "
                                            "0x%5, as row %6 of \"%7\" does. An EDS describes "
                                            "each object entry once: change or delete one of "
                                            "the rows. No EDS file was written.")
                                 .arg(fileName(path))
                                 .arg(rowNumber)
                                 .arg(uiText(write ? 509 : 508), hex(quint32(index), 4),
                                      hex(quint32(sub), 2))
                                 .arg(first->row)
                                 .arg(uiText(first->write ? 509 : 508));
                return false;
            }
            named.insert(key, {write, rowNumber});

            // A row of SDO_Read becomes a read-only entry and a row of SDO_Write a writable one.
            const SDO_Sub_Type entry{quint8(sub), quint8(size), !write};
            // The first row of an index creates its object together with that entry, so no object
            // made here is ever without entries. Later rows are appended in file order, read rows
            // before write rows, which is why the sub-indexes still need sorting.
            const int at = Find_SDO_Index(objects, quint16(index));
            if (at < 0)
                objects.append({quint16(index), {entry}});
            else
                objects[at].Sub_Indexs.append(entry);
        }
    }
    content->objects = objects;
    return true;
}

// Position of the first object with this index, or -1 when there is none.
int Find_SDO_Index(const QList<SDO_Index> &objects, quint16 index)
{
    for (int i = 0; i < objects.size(); ++i) {
        if (objects.at(i).Index == index)
            return i;
    }
    return -1;
}

// Orders the entries inside each object by sub-index, in place; the order of the objects
// themselves stays. manufacturerObjects relies on this having been done.
void Sort_Sub_Indexs(QList<SDO_Index> &objects)
{
    for (SDO_Index &object : objects)
        std::stable_sort(
            object.Sub_Indexs.begin(), object.Sub_Indexs.end(),
            [](const SDO_Sub_Type &a, const SDO_Sub_Type &b) { return a.Sub < b.Sub; });
}

// Month first, with two digits each for month and day: 7 March 2024 gives "03-07-2024".
QString edsDate(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

// Twelve-hour clock without a space before AM or PM: 00:05 gives "12:05AM", 12:00 gives "12:00PM"
// and 13:30 gives "01:30PM".
QString edsTime(const QTime &time)
{
    // Midnight and noon both leave remainder 0 and have to be shown as 12.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

namespace {

// The file's lines, each ended by CR LF as it is added.
class EdsLines
{
public:
    // The file is Latin-1, so characters outside that set do not survive. An empty text gives a
    // blank line.
    void line(QStringView text)
    {
        m_bytes += text.toLatin1();
        m_bytes += "\r\n";
    }
    // For fixed text: the bytes are appended as they stand, without conversion. An empty string in
    // the list gives a blank line.
    void lines(std::initializer_list<const char *> texts)
    {
        for (const char *text : texts) {
            m_bytes += text;
            m_bytes += "\r\n";
        }
    }
    // A section and its lines, then the empty line that ends every object section.
    void section(const QString &name, const QStringList &body)
    {
        m_bytes += '[';
        m_bytes += name.toLatin1();
        m_bytes += "]\r\n";
        for (const QString &text : body)
            line(text);
        m_bytes += "\r\n";
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The lines of a plain entry: ObjectType 0x07, then the rest, then PDOMapping.
QStringList entry(const QString &name, const char *dataType, const char *access,
                  const QString &defaultValue = QString(), const char *pdoMapping = "0")
{
    QStringList body = {QStringLiteral("ParameterName=") + name, QStringLiteral("ObjectType=0x07"),
                        QStringLiteral("DataType=") + QLatin1String(dataType),
                        QStringLiteral("AccessType=") + QLatin1String(access)};
    // A null string leaves the line out, as for the vendor id in 1018sub1. An empty string that is
    // not null would still write "DefaultValue=" with nothing after it.
    if (!defaultValue.isNull())
        body.append(QStringLiteral("DefaultValue=") + defaultValue);
    body.append(QStringLiteral("PDOMapping=") + QLatin1String(pdoMapping));
    return body;
}

// The head of an object with sub-entries. subNumber counts sub-index 0 too, so it is one more than
// the value that sub0 holds when the sub-indexes run without gaps: 1016 has sub0 to sub2, giving 3
// here and 0x02 there.
QStringList record(int subNumber, const QString &name, const char *objectType)
{
    return {QStringLiteral("SubNumber=") + dec(subNumber), QStringLiteral("ParameterName=") + name,
            QStringLiteral("ObjectType=") + QLatin1String(objectType)};
}

// Writes the objects that do not depend on the configuration. Its eleven indexes are the three
// under MandatoryObjects and the first eight under OptionalObjects in edsFileBytes; an object
// added or removed here must be changed there too, along with the counts.
void fixedObjects(EdsLines &out)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    out.section(s("1000"), entry(s("Device Type"), "0x0007", "const", s("0x000101A4")));
    out.section(s("1001"), entry(s("Error Register"), "0x0005", "ro", s("0x00")));
    out.section(s("1005"), entry(s("COB-ID SYNC"), "0x0007", "rw", s("0x80000080")));
    out.section(s("1006"), entry(s("Communication Cycle Period"), "0x0007", "rw", s("0x00000000")));
    out.section(s("1008"), entry(s("Manufacturer Device Name"), "0x0009", "const", s("s1")));
    // $NODEID is replaced by the reading tool with the number of the node, so node 5 gets 0x85.
    out.section(s("1014"), entry(s("COB-ID EMCY"), "0x0007", "ro", s("$NODEID+0x80")));
    out.section(s("1016"), record(3, s("Heartbeat Consumer Entries"), "0x08"));
    out.section(s("1016sub0"), entry(s("Number of Entries"), "0x0005", "ro", s("0x02")));
    out.section(s("1016sub1"),
                entry(s("Consumer Heartbeat Time 1"), "0x0007", "rw", s("0x00000000")));
    out.section(s("1016sub2"),
                entry(s("Consumer Heartbeat Time 2"), "0x0007", "rw", s("0x00000000")));
    // 0x3E8 is 1000, and the object counts in milliseconds: one heartbeat per second by default.
    out.section(s("1017"), entry(s("Producer Heartbeat Time"), "0x0006", "rw", s("0x000003E8")));
    out.section(s("1018"), record(5, s("Identity Object"), "0x09"));
    out.section(s("1018sub0"), entry(s("number of entries"), "0x0005", "ro", s("0x4")));
    out.section(s("1018sub1"), entry(s("Vendor Id"), "0x0007", "ro"));
    out.section(s("1018sub2"), entry(s("Product Code"), "0x0007", "ro"));
    out.section(s("1018sub3"), entry(s("Revision number"), "0x0007", "ro"));
    out.section(s("1018sub4"), entry(s("Serial number"), "0x0007", "ro"));
    out.section(s("1029"), record(2, s("Error Behaviour"), "0x08"));
    out.section(s("1029sub0"), entry(s("Number of Entries"), "0x0005", "ro", s("1")));
    out.section(s("1029sub1"), entry(s("Communication Error"), "0x0005", "rw", s("0x0")));
    out.section(s("1280"), record(4, s("Client SDO Parameter 1"), "0x09"));
    out.section(s("1280sub0"), entry(s("Number of Entries"), "0x0005", "ro", s("0x03")));
    out.section(s("1280sub1"), entry(s("COB-ID Client -> Server"), "0x0007", "rw"));
    out.section(s("1280sub2"), entry(s("COB-ID Server -> Client"), "0x0007", "rw"));
    out.section(s("1280sub3"), entry(s("Node ID of the SDO Server"), "0x0005", "rw"));
}

// Writes one communication record for each PDO of a direction. The object index counts from 0
// above the base, while the number in the name counts from 1.
void communicationParameters(EdsLines &out, const QList<EdsPdo> &pdos, bool transmit)
{
    const int base = transmit ? transmitPdoCommunicationBase : receivePdoCommunicationBase;
    const QString name = transmit ? QStringLiteral("Transmit PDO Communication Parameter ")
                                  : QStringLiteral("Receive PDO Communication Parameter ");
    for (int i = 0; i < pdos.size(); ++i) {
        const QString x = hex(quint32(base + i), 4);
        out.section(x, record(4, name + dec(i + 1), "0x09"));
        out.section(x + QStringLiteral("sub0"), entry(QStringLiteral("Number of Entries"), "0x0005",
                                                      "ro", QStringLiteral("0x03")));
        // Padded to eight digits for the 32-bit type 0x0007: a COB-ID of 0x181 is written as
        // 0x00000181.
        out.section(x + QStringLiteral("sub1"),
                    entry(QStringLiteral("COB-ID"), "0x0007", "rw",
                          QStringLiteral("0x") + hex(quint32(pdos.at(i).cobId), 8)));
        // 0xFE is type 254, an event-driven PDO whose event the manufacturer defines.
        out.section(x + QStringLiteral("sub2"), entry(QStringLiteral("Transmission Type"), "0x0005",
                                                      "rw", QStringLiteral("0xFE")));
        out.section(x + QStringLiteral("sub3"),
                    entry(QStringLiteral("Inhibit Time"), "0x0006", "rw", QStringLiteral("0x0")));
    }
}

// Writes for each PDO the record that says which object entry fills each byte. The entries point
// at the objects processData writes, so both must use the same data base, position and dimension.
void mappingParameters(EdsLines &out, const QList<EdsPdo> &pdos, bool transmit)
{
    const int base = transmit ? transmitPdoMappingBase : receivePdoMappingBase;
    const int data = transmit ? transmitPdoDataBase : receivePdoDataBase;
    for (int i = 0; i < pdos.size(); ++i) {
        const QString x = hex(quint32(base + i), 4);
        const QString p = hex(quint32(data + i), 4);
        const int d = pdos.at(i).dimension;
        // The receive mapping objects carry no number in their name.
        const QString name = transmit
                                 ? QStringLiteral("Transmit PDO Mapping Parameter ") + dec(i + 1)
                                 : QStringLiteral("Receive PDO Mapping Parameter");
        out.section(x, record(d + 1, name, "0x09"));
        out.section(x + QStringLiteral("sub0"),
                    entry(QStringLiteral("Number of Entries"), "0x0005", "ro",
                          QStringLiteral("0x") + hex(quint32(d), 2)));
        // A mapping entry is the object index, the sub-index and the length in bits, run together.
        // If p were 2000, byte 3 would give 0x20000308. Each byte is mapped singly, hence the
        // fixed 08. With d at most 8, the sub-index in the section name stays one digit.
        for (int j = 1; j <= d; ++j)
            out.section(
                x + QStringLiteral("sub") + hex(quint32(j), 1),
                entry(QStringLiteral("Mapping Entry ") + dec(j), "0x0007", "ro",
                      QStringLiteral("0x") + p + hex(quint32(j), 2) + QStringLiteral("08")));
    }
}

// Writes the objects that hold the bytes of the PDOs, one sub-entry per byte, as targets of the
// mapping entries.
void processData(EdsLines &out, const QList<EdsPdo> &pdos, bool transmit)
{
    const int data = transmit ? transmitPdoDataBase : receivePdoDataBase;
    const char *const *names = transmit ? transmitEntryNames : receiveEntryNames;
    for (int i = 0; i < pdos.size(); ++i) {
        const QString p = hex(quint32(data + i), 4);
        const int d = pdos.at(i).dimension;
        out.section(
            p,
            record(d + 1, (transmit ? QStringLiteral("TPDO") : QStringLiteral("RPDO")) + dec(i + 1),
                   "0x08"));
        out.section(p + QStringLiteral("sub0"),
                    entry(QStringLiteral("Number of Entries"), "0x0005", transmit ? "rw" : "ro",
                          QStringLiteral("0x") + hex(quint32(d), 2)));
        // The entry name is the name of the PDO plus the byte number, so byte 3 of the first
        // receive PDO is "b3" and that of the first transmit PDO "l3". PDOMapping is 1 here,
        // unlike elsewhere in the file, because these entries are the ones a PDO may carry.
        for (int j = 1; j <= d; ++j)
            out.section(p + QStringLiteral("sub") + hex(quint32(j), 1),
                        entry(QLatin1String(names[i]) + dec(j), "0x0005", transmit ? "rwr" : "rww",
                              QStringLiteral("0x00"), "1"));
    }
}

// Needs each object to have at least one entry and its entries to be sorted by sub-index; first()
// and last() below depend on both.
void manufacturerObjects(EdsLines &out, const QList<SDO_Index> &objects)
{
    for (const SDO_Index &object : objects) {
        const QString i = hex(object.Index, 4);
        const quint8 smallest = object.Sub_Indexs.first().Sub;
        const quint8 largest = object.Sub_Indexs.last().Sub;
        // When the table does not name sub-index 0, one is added and counted. Sub-indexes 1, 2 and
        // 5 give SubNumber 4 and a sub0 with the default 0x05, the largest sub-index and not the
        // count. If the table names sub-index 0, that row is written as an ordinary variable and
        // nothing is added.
        const int subNumber = int(object.Sub_Indexs.size()) + (smallest != 0 ? 1 : 0);
        out.section(i,
                    {QStringLiteral("SubNumber=") + dec(subNumber),
                     QStringLiteral("ParameterName=App Vars"), QStringLiteral("ObjectType=0x9")});
        if (smallest != 0)
            out.section(i + QStringLiteral("sub0"),
                        {QStringLiteral("ParameterName=Largest Sub-Index supported"),
                         QStringLiteral("ObjectType=0x7"), QStringLiteral("DataType=0x0005"),
                         QStringLiteral("AccessType=ro"),
                         QStringLiteral("DefaultValue=0x") + hex(largest, 2),
                         QStringLiteral("PDOMapping=0")});
        for (const SDO_Sub_Type &sub : object.Sub_Indexs) {
            QStringList body = {QStringLiteral("ParameterName=Application Variable"),
                                QStringLiteral("ObjectType=0x7")};
            // The size in bytes selects the unsigned type and its limits: 1 gives 8 bits, 2 gives
            // 16 bits, and every other size is described as 32 bits.
            switch (sub.Quantity) {
            case 1:
                body << QStringLiteral("DataType=0x0005") << QStringLiteral("LowLimit=0x00")
                     << QStringLiteral("HighLimit=0xFF") << QStringLiteral("DefaultValue=0x00");
                break;
            case 2:
                body << QStringLiteral("DataType=0x0006") << QStringLiteral("LowLimit=0x0000")
                     << QStringLiteral("HighLimit=0xFFFF") << QStringLiteral("DefaultValue=0x0000");
                break;
            default:
                body << QStringLiteral("DataType=0x0007") << QStringLiteral("LowLimit=0x00000000")
                     << QStringLiteral("HighLimit=0xFFFFFFFF")
                     << QStringLiteral("DefaultValue=0x00000000");
                break;
            }
            body << (sub.Readonly ? QStringLiteral("AccessType=ro")
                                  : QStringLiteral("AccessType=rw"))
                 << QStringLiteral("PDOMapping=0");
            // The sub-index in a section name is hexadecimal without padding: sub-index 16 gives
            // "sub10".
            out.section(i + QStringLiteral("sub") + hex(sub.Sub, 1), body);
        }
    }
}

} // namespace

// Builds the whole file in memory and touches no disk. The sub-indexes in content must already be
// sorted. The same created value fills the creation and modification fields, so equal input and
// equal maker settings give equal bytes.
QByteArray edsFileBytes(const EdsIdentity &identity, const EdsContent &content,
                        const QDateTime &created)
{
    const QString maker = makerSettings().makerName;
    const QString date = edsDate(created.date());
    const QString time = edsTime(created.time());
    const qsizetype rx = content.receivePdos.size();
    const qsizetype tx = content.transmitPdos.size();

    EdsLines out;
    out.line(QStringLiteral("[FileInfo]"));
    out.line(QStringLiteral("FileName=") + identity.fileName);
    out.lines({"FileVersion=1", "FileRevision=0", "EDSVersion=4.0"});
    out.line(QStringLiteral("Description=") + identity.description);
    out.line(QStringLiteral("CreationTime=") + time);
    out.line(QStringLiteral("CreationDate=") + date);
    out.line(QStringLiteral("CreatedBy=") + maker);
    out.line(QStringLiteral("ModificationTime=") + time);
    out.line(QStringLiteral("ModificationDate=") + date);
    out.line(QStringLiteral("ModifiedBy=") + maker);
    out.line(QString());

    out.line(QStringLiteral("[DeviceInfo]"));
    out.line(QStringLiteral("VendorName=") + maker);
    out.line(QStringLiteral("VendorNumber=0x") + hex(makerSettings().canopenVendorNumber, 2));
    out.line(QStringLiteral("ProductName=") + identity.description);
    // Decimal, filled up to three digits: 7 is written as 007.
    out.line(QStringLiteral("ProductNumber=") +
             QStringLiteral("%1").arg(identity.productNumber, 3, 10, QLatin1Char('0')));
    out.line(QStringLiteral("RevisionNumber=0x0"));
    out.line(QStringLiteral("OrderCode=") + identity.orderCode);
    out.lines({"BaudRate_10=1", "BaudRate_20=1", "BaudRate_50=1", "BaudRate_125=1",
               "BaudRate_250=1", "BaudRate_500=1", "BaudRate_800=0", "BaudRate_1000=1",
               "DynamicChannelsSupported=0", "GroupMessaging=0", "LSS_Supported=0", "Granularity=0",
               "SimpleBootUpSlave=1", "SimpleBootUpMaster=0"});
    out.line(QStringLiteral("NrOfRXPDO=") + dec(rx));
    out.line(QStringLiteral("NrOfTXPDO=") + dec(tx));
    out.line(QString());

    out.lines({"[Comments]", "Lines=0", ""});
    out.lines({"[DummyUsage]", "Dummy0001=0", "Dummy0002=0", "Dummy0003=0", "Dummy0004=0",
               "Dummy0005=0", "Dummy0006=0", "Dummy0007=0", ""});
    out.lines({"[MandatoryObjects]", "SupportedObjects=3", "1=0x1000", "2=0x1001", "3=0x1018", ""});

    out.line(QStringLiteral("[OptionalObjects]"));
    // Eight fixed objects plus three for each PDO: communication, mapping and process data. Two
    // receive PDOs and one transmit PDO give 8 + 6 + 3 = 17.
    out.line(QStringLiteral("SupportedObjects=") + dec(8 + 3 * rx + 3 * tx));
    out.lines({"1=0x1005", "2=0x1006", "3=0x1008", "4=0x1014", "5=0x1016", "6=0x1017", "7=0x1029",
               "8=0x1280"});
    // The numbering goes on after the eight fixed lines and runs through all six calls below. It
    // must end at the count written above, 17 in that example.
    int k = 9;
    const auto listObjects = [&](int base, qsizetype count) {
        for (int i = 0; i < count; ++i)
            out.line(dec(k++) + QStringLiteral("=0x") + hex(quint32(base + i), 4));
    };
    listObjects(receivePdoCommunicationBase, rx);
    listObjects(receivePdoMappingBase, rx);
    listObjects(transmitPdoCommunicationBase, tx);
    listObjects(transmitPdoMappingBase, tx);
    listObjects(receivePdoDataBase, rx);
    listObjects(transmitPdoDataBase, tx);
    out.line(QString());

    out.line(QStringLiteral("[ManufacturerObjects]"));
    // Without any objects this section still appears, with a count of 0 and no lines.
    out.line(QStringLiteral("SupportedObjects=") + dec(content.objects.size()));
    for (int i = 0; i < content.objects.size(); ++i)
        out.line(dec(i + 1) + QStringLiteral("=0x") + hex(content.objects.at(i).Index, 4));
    out.line(QString());

    // Each object listed above gets its own section from here on. The calls below must cover the
    // same PDO lists and bases as the listing, or the file would name objects it does not
    // describe.
    fixedObjects(out);
    communicationParameters(out, content.receivePdos, false);
    mappingParameters(out, content.receivePdos, false);
    communicationParameters(out, content.transmitPdos, true);
    mappingParameters(out, content.transmitPdos, true);
    processData(out, content.receivePdos, false);
    processData(out, content.transmitPdos, true);
    manufacturerObjects(out, content.objects);
    out.line(QString());
    return out.bytes();
}

// Returns false with a message when the gateway has no EDS identity, when a table is refused or
// when writing fails. All checks come before the write, so a refused table leaves a file already
// at path untouched.
bool Write_EDS_File(const ProductInfo &product, const Configuration &configuration,
                    const QString &path, QString *error, const QDateTime &created,
                    IfExists ifExists)
{
    const std::optional<EdsIdentity> identity = edsIdentity(product);
    if (!identity) {
        if (error)
            *error = QStringLiteral("The gateway %1 has no EDS file.").arg(product.gatewayName());
        return false;
    }
    EdsContent content;
    // The PDO table is loaded first, and a failure there skips the SDO table, so error holds the
    // first problem found.
    if (!Load_PDO_Table(configuration.File_PDO_CANopen, &content, error) ||
        !Load_SDO_Server_Objects(configuration.File_SDO_Server_CANopen, &content, error))
        return false;
    // The loader appends entries in row order, so without this step sub0 could announce a wrong
    // largest sub-index.
    Sort_Sub_Indexs(content.objects);
    return writeFileWhole(path, edsFileBytes(*identity, content, created), error, ifExists);
}
