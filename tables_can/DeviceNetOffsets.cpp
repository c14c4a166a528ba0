/*
 * Keeps, for each slave of the DeviceNet network table, the array position and mnemonic of its
 * input and output bytes, and reads and writes them as XML. A load takes the array limits first,
 * then the slaves, then their offsets, and shows what it got even when it stops early. The two
 * byte grids hold one slave at a time, m_shown; selectSlave copies them back before it shows
 * another. Checking and serialising read the slaves, not the grids, so Save_Data_ByteIN_ByteOUT
 * has to run before them.
 */
#include "DeviceNetOffsets.h"

#include "shared/AtomicFile.h"
#include "shared/GridColumns.h"
#include "shared/IntText.h"
#include "shared/ParGenLimit.h"
#include "shared/RegularFile.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <array>

namespace {

// The same word is the first drop-down choice, the text in the file and the answer for a byte
// without a position, so comparisons with it hold in all three places.
const QString none = QStringLiteral("None");

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// "None" leads the list whatever the limit, so even an array of zero bytes leaves one valid
// choice.
QStringList offsetChoices(int positions)
{
    return QStringList{none} + numberChoices(positions);
}

// Starts with no rows and no positions, because the array size is known only at load, which then
// replaces the choices. The caller owns the model.
GridModel *newByteGrid(int firstHeader)
{
    return new GridModel({rowNumberColumn(firstHeader, 50, RowNumbering::FromZero),
                          dropDownColumn(firstHeader + 1, "Offset", 100, offsetChoices(0)),
                          textColumn(firstHeader + 2, "Mnemonic", 230)},
                         0, noKeyColumn);
}

// The position a text names when it is a number as the program writes it: decimal
// digits without a sign or a leading zero. Such a text reads back from the number alone.
std::optional<qint32> positionOf(QStringView text)
{
    // Nine digits at most keep the sum below within qint32: 999999999 fits under 2147483647. "0"
    // passes, while "07" is refused because writing 7 back would alter the text.
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    qint32 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // For "305" the value goes 3, 30, 305.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// A row of a byte group without one of its attributes: where the load stops.
struct MissingOffsetAttribute
{
    // Counted from 0, with -1 for a group that lacks nothing; the messages add 1.
    int row = -1;
    const char *attribute = nullptr;
};

// The offsets file, read into the slaves' bytes as it streams by: each group is read up
// to its first row without an attribute, and up to the slave's byte count. The bytes wait
// in slaves of their own until the whole file has been read, and go to the load's slaves
// in the order the load takes them.
class OffsetsReader : public DnetOffsetsReader
{
public:
    // Keeps a reference to the network list for its byte counts, so that list must outlive the
    // reader and keep its size while the file is read.
    explicit OffsetsReader(const QList<TSlave_DN> &network)
        : slaves(network.size())
        , m_network(network)
    {
    }

    struct Slave
    {
        TSlave_DN bytes;
        MissingOffsetAttribute missing[2]; // In, Out
    };
    // One for each slave of the network table.
    QList<Slave> slaves;

private:
    void byteRow(int slave, DnetDirection direction, int row,
                 const QXmlStreamAttributes &attributes) override
    {
        // Slave elements beyond the network table have no slave to belong to and are passed over.
        if (slave >= slaves.size())
            return;
        Slave &into = slaves[slave];
        MissingOffsetAttribute &missing = into.missing[int(direction)];
        // Once a row lacks an attribute, the rest of that group is ignored, even if later rows are
        // complete. The count comes from the network table: with 4 input bytes, rows 0 to 3 are
        // taken and row 4 is not.
        if (missing.row >= 0 || row >= m_network.at(slave).byteCount(direction))
            return;
        const QStringView offset = attributes.value(QLatin1StringView("Offset"));
        const QStringView mnemonic = attributes.value(QLatin1StringView("Mnemonic"));
        // An empty attribute and an absent one give the same empty view, so presence is asked for
        // separately; an empty mnemonic is valid.
        if (!attributes.hasAttribute(QLatin1StringView("Offset")))
            missing = {row, "Offset"};
        else if (!attributes.hasAttribute(QLatin1StringView("Mnemonic")))
            missing = {row, "Mnemonic"};
        if (missing.row >= 0)
            return;
        // Mnemonics repeat from byte to byte: equal neighbours share one text.
        if (mnemonic != m_lastMnemonic)
            m_lastMnemonic = mnemonic.toString();
        // The offset becomes a string of its own here because the view points into attributes that
        // last only for this call.
        into.bytes.setByte(direction, row, offset.toString(), m_lastMnemonic);
    }

    const QList<TSlave_DN> &m_network;
    QString m_lastMnemonic;
};

} // namespace

const TSlave_DN::Bytes &TSlave_DN::bytes(DnetDirection direction) const
{
    return direction == DnetDirection::In ? m_in : m_out;
}

TSlave_DN::Bytes &TSlave_DN::bytes(DnetDirection direction)
{
    return direction == DnetDirection::In ? m_in : m_out;
}

// Bytes past the end of the list were never set and read as "None", so callers may ask for any
// byte up to the slave's count.
QString TSlave_DN::offset(DnetDirection direction, int i) const
{
    const Bytes &held = bytes(direction);
    if (i < 0 || i >= held.bytes.size())
        return none;
    const qint32 position = held.bytes.at(i).position;
    if (position == noPosition)
        return none;
    if (position == otherText)
        return held.otherTexts.value(i);
    return QString::number(position);
}

QString TSlave_DN::mnemonic(DnetDirection direction, int i) const
{
    const Bytes &held = bytes(direction);
    return i >= 0 && i < held.bytes.size() ? held.bytes.at(i).mnemonic : QString();
}

// Stores an offset as a bare number when the number alone gives the text back, otherwise verbatim
// beside it: "12" becomes position 12, while "012" is kept as text under its byte number. Loading
// and saving therefore leave unusual texts as they were.
void TSlave_DN::setByte(DnetDirection direction, int i, const QString &offset,
                        const QString &mnemonic)
{
    Bytes &held = bytes(direction);
    if (i < 0)
        return;
    if (i >= held.bytes.size()) {
        // A byte at its default past the end needs no storage, since reading there gives the same
        // answer. Otherwise the list grows just far enough: byte 5 makes it 6 long.
        if (offset == none && mnemonic.isEmpty())
            return;
        held.bytes.resize(i + 1);
    }
    Byte &byte = held.bytes[i];
    // Removed before the new value is sorted, so a byte going from text to a number leaves no
    // stale text behind.
    held.otherTexts.remove(i);
    if (offset == none) {
        byte.position = noPosition;
    } else if (const std::optional<qint32> position = positionOf(offset)) {
        byte.position = *position;
    } else {
        byte.position = otherText;
        held.otherTexts.insert(i, offset);
    }
    byte.mnemonic = mnemonic;
}

quint16 TSlave_DN::byteCount(DnetDirection direction) const
{
    return direction == DnetDirection::In ? ByteIN : ByteOUT;
}

// The bytes worth visiting in a check: those stored, but none past the slave's count. With a count
// of 8 and 3 stored, it gives 3; the other 5 are "None" without a mnemonic.
int TSlave_DN::heldBytes(DnetDirection direction) const
{
    return int(qMin(bytes(direction).bytes.size(), qsizetype(byteCount(direction))));
}

// Moves one direction only and leaves ID and byte counts alone, so the load can take the inputs of
// a slave and still stop before its outputs.
void TSlave_DN::takeBytes(DnetDirection direction, TSlave_DN &other)
{
    bytes(direction) = std::move(other.bytes(direction));
}

DeviceNetOffsets::DeviceNetOffsets()
    : m_slaveGrid(new GridModel(
          {rowNumberColumn(-1), readOnlyColumn(572, "ID", 50), readOnlyColumn(573, "NB_IN", 110),
           readOnlyColumn(574, "NB_OUT", 110), readOnlyColumn(575, "Mnemonic", 170)},
          0, noKeyColumn))
    , m_byteInGrid(newByteGrid(576))
    , m_byteOutGrid(newByteGrid(579))
{
}

DeviceNetOffsets::~DeviceNetOffsets() = default;

GridModel &DeviceNetOffsets::byteGrid(DnetDirection direction) const
{
    return direction == DnetDirection::In ? *m_byteInGrid : *m_byteOutGrid;
}

// Each way out after the setup goes through finish, directly or by way of stop, so the grids
// always match the slaves read so far. A missing network or offsets file ends the load without a
// message; an unreadable one, or a faulty row, ends it through stop.
TableLoadResult DeviceNetOffsets::load(const Configuration &configuration)
{
    TableLoadResult result;
    m_loadIncomplete = false;
    m_slaves.clear();
    // Has to be cleared before finish: selectSlave first stores the grids into the shown slave,
    // and an old index would write the previous load's bytes into the new slaves.
    m_shown = -1;
    QList<QStringList> slaveRows;
    // What was read stays shown, whatever ended the load.
    const auto finish = [&]() {
        GridUpdateBatch batch(*m_slaveGrid);
        m_slaveGrid->setRowCount(int(slaveRows.size()));
        for (int row = 0; row < slaveRows.size(); ++row)
            m_slaveGrid->setRowCells(row, slaveRows.at(row));
        // selectSlave fills the byte grids from the first slave; without slaves, Update_Slave_DN
        // empties them of the last load's rows.
        if (m_slaves.isEmpty())
            Update_Slave_DN();
        else
            selectSlave(0);
        return result;
    };
    // Marks the load incomplete in m_loadIncomplete too, which outlives the result and makes the
    // dialog ask before it saves over the file.
    const auto stop = [&](const QString &message) {
        result.complete = false;
        result.message = message;
        m_loadIncomplete = true;
        return finish();
    };

    QString error;
    // Bounded at both ends, so a negative number in the file gives no positions and a huge one no
    // endless drop-down list.
    m_maxByteIn =
        qBound(0, readParGenLimit(configuration, QStringLiteral("PROFINET_NB_IN"), 1438, &error),
               dnetArrayBytesMax);
    m_maxByteOut =
        qBound(0, readParGenLimit(configuration, QStringLiteral("PROFINET_NB_OUT"), 1438, &error),
               dnetArrayBytesMax);
    // The choices are set before the error is looked at, so both grids have lists that fit the
    // limits even when the load stops here.
    m_byteInGrid->setChoices(DnetByteColumn::Offset, offsetChoices(m_maxByteIn));
    m_byteOutGrid->setChoices(DnetByteColumn::Offset, offsetChoices(m_maxByteOut));
    if (!error.isEmpty())
        return stop(error);

    // Load_Slave_DN
    const QString netPath = configuration.File_DNETM_Net;
    result.fileFound = !netPath.isEmpty() && pathExists(netPath);
    if (!result.fileFound)
        return finish();
    XmlTable net;
    if (!net.read(netPath, &error))
        return stop(error);
    for (int k = 0; k < net.rows().size(); ++k) {
        const XmlRow &row = net.rows().at(k);
        QStringList cells;
        // The order matters: the cells follow the slave grid's columns, and the first three are
        // the ones parsed as numbers below.
        for (const char *name : {"ID", "NB_IN", "NB_OUT", "Mnemonic"}) {
            const QString *value = row.attribute(name);
            if (!value)
                return stop(QStringLiteral("Row %1 of %2 has no attribute \"%3\"; the slaves "
                                           "were loaded only up to there.")
                                .arg(k + 1)
                                .arg(nativePath(netPath), QLatin1String(name)));
            cells.append(*value);
        }
        std::array<qint32, 3> numbers{};
        for (int i = 0; i < 3; ++i) {
            const std::optional<qint32> value = parseIntText(cells.at(i));
            if (!value)
                return stop(QStringLiteral("Row %1 of %2: '%3' is not a valid integer value; "
                                           "the slaves were loaded only up to there.")
                                .arg(k + 1)
                                .arg(nativePath(netPath), cells.at(i)));
            numbers[size_t(i)] = *value;
        }
        TSlave_DN slave;
        slave.ID = quint8(numbers[0]);
        slave.ByteIN = quint16(numbers[1]);
        slave.ByteOUT = quint16(numbers[2]);
        // Slave and grid row are added together, after all four attributes and three numbers have
        // passed, so index k means the same slave in both lists and a faulty row adds to neither.
        m_slaves.append(slave);
        slaveRows.append(cells);
    }

    // Load_Offset_Slave_DN: the k-th slave element belongs to the k-th slave.
    const QString offsetsPath = configuration.File_DNETM_DefOff;
    if (offsetsPath.isEmpty() || !pathExists(offsetsPath))
        return finish();
    // The reader fills slaves of its own, so a file that breaks off halfway leaves all offsets at
    // "None" instead of a mixture.
    OffsetsReader offsets(m_slaves);
    if (!offsets.read(offsetsPath, &error))
        return stop(error);
    // Bytes are taken before the gap is tested, so rows ahead of it are kept. If the second
    // slave's In group lacks an attribute in row 3, slave 1 is whole, slave 2 keeps In rows 1 and
    // 2, and its outputs and all later slaves stay at "None".
    for (int k = 0; k < offsets.slaves.size(); ++k) {
        OffsetsReader::Slave &read = offsets.slaves[k];
        for (const DnetDirection direction : {DnetDirection::In, DnetDirection::Out}) {
            // A slave element without its byte group leaves those bytes at "None".
            m_slaves[k].takeBytes(direction, read.bytes);
            const MissingOffsetAttribute &missing = read.missing[int(direction)];
            if (missing.row >= 0)
                return stop(QStringLiteral("Slave %1, %2 row %3 of %4 has no attribute "
                                           "\"%5\"; the offsets were loaded only up to "
                                           "there.")
                                .arg(k + 1)
                                .arg(QLatin1String(dnetGroupName(direction)))
                                .arg(missing.row + 1)
                                .arg(nativePath(offsetsPath), QLatin1String(missing.attribute)));
        }
    }
    return finish();
}

void DeviceNetOffsets::Update_Slave_DN()
{
    // A null slave stands for no selection and gives both grids zero rows.
    const TSlave_DN *slave =
        m_shown >= 0 && m_shown < m_slaves.size() ? &m_slaves.at(m_shown) : nullptr;
    for (const DnetDirection direction : {DnetDirection::In, DnetDirection::Out}) {
        GridModel &grid = byteGrid(direction);
        GridUpdateBatch batch(grid);
        const int count = slave ? slave->byteCount(direction) : 0;
        grid.setRowCount(count);
        for (int i = 0; i < count; ++i) {
            grid.setCell(i, DnetByteColumn::Offset, slave->offset(direction, i));
            grid.setCell(i, DnetByteColumn::Mnemonic, slave->mnemonic(direction, i));
        }
    }
}

// Copies the byte grids into the shown slave and does nothing when none is shown. It may run at
// any time, since it leaves grids and selection as they are.
void DeviceNetOffsets::Save_Data_ByteIN_ByteOUT()
{
    if (m_shown < 0 || m_shown >= m_slaves.size())
        return;
    TSlave_DN &slave = m_slaves[m_shown];
    for (const DnetDirection direction : {DnetDirection::In, DnetDirection::Out}) {
        const GridModel &grid = byteGrid(direction);
        // Neither more rows than the grid has nor more bytes than the slave has are touched.
        const int count = qMin(grid.rowCount(), int(slave.byteCount(direction)));
        for (int i = 0; i < count; ++i)
            slave.setByte(direction, i, grid.cell(i, DnetByteColumn::Offset),
                          grid.cell(i, DnetByteColumn::Mnemonic));
    }
}

// Storing comes first, while m_shown still names the slave the grids belong to. An index outside
// the list selects nothing and empties the grids.
void DeviceNetOffsets::selectSlave(int index)
{
    Save_Data_ByteIN_ByteOUT();
    m_shown = index >= 0 && index < m_slaves.size() ? index : -1;
    Update_Slave_DN();
}

std::optional<DnetOffsetFailure> DeviceNetOffsets::Check_Data() const
{
    // A position the arrays do not have came from a file written under a larger byte
    // count, or by hand: the gateway would place the byte outside its array.
    for (int s = 0; s < m_slaves.size(); ++s) {
        const TSlave_DN &slave = m_slaves.at(s);
        for (const DnetDirection direction : {DnetDirection::In, DnetDirection::Out}) {
            // The count is one past the last valid position: with 1438, position 1437 passes and
            // 1438 is refused.
            const int positions = direction == DnetDirection::In ? m_maxByteIn : m_maxByteOut;
            for (int i = 0; i < slave.heldBytes(direction); ++i) {
                const QString text = slave.offset(direction, i);
                if (text == none)
                    continue;
                const qint32 position = intTextOr(text, -1);
                if (position < positions)
                    continue;
                return DnetOffsetFailure{
                    s, direction, i,
                    QStringLiteral("Error in %1! The offset %2 of byte %3 of the slave with ID "
                                   "%4 lies outside the PROFINET array, whose offsets go from 0 "
                                   "to %5, or None.")
                        .arg(QLatin1String(dnetGroupName(direction)), text)
                        .arg(i)
                        .arg(slave.ID)
                        .arg(positions - 1)};
            }
        }
    }

    // Several input bytes may share a position; an output position takes one byte.
    struct Use
    {
        int id;
        int byte;
    };
    // Maps each output position to the first byte that took it, across all slaves. If ID 5 byte 0
    // and ID 7 byte 3 both name position 20, the second is returned as the place to show and the
    // message names both. Two bytes of one slave clash in the same way.
    QHash<qint32, Use> used;
    for (int s = 0; s < m_slaves.size(); ++s) {
        const TSlave_DN &slave = m_slaves.at(s);
        for (int i = 0; i < slave.heldBytes(DnetDirection::Out); ++i) {
            // "None" comes out as -1 and is skipped, so any number of bytes may stay without a
            // position.
            const qint32 position = intTextOr(slave.offset(DnetDirection::Out, i), -1);
            if (position < 0)
                continue;
            const auto first = used.constFind(position);
            if (first == used.cend()) {
                used.insert(position, {slave.ID, i});
                continue;
            }
            return DnetOffsetFailure{
                s, DnetDirection::Out, i,
                uiText(582) + QStringLiteral("\n\r(First ID = %1 Byte = %2, Second ID = %3 "
                                             "Byte = %4)")
                                  .arg(first->id)
                                  .arg(first->byte)
                                  .arg(slave.ID)
                                  .arg(i)};
        }
    }
    return std::nullopt;
}

// Gives the complete file as it would be written, or an empty array with the reason in *error if
// one was passed. Both save and the dialog's test for changes use it, so it must not alter the
// slaves.
QByteArray DeviceNetOffsets::fileBytes(const QString &version, QString *error) const
{
    // The file holds every byte of every slave. Past what the program reads back it
    // would be refused at the next showing and by the compile: rather keep the old one.
    qint64 nodes = 2; // the root and the comment
    // Each slave costs its own element and two groups, each byte a row element and two attributes.
    // One slave with 8 inputs and 4 outputs makes 3 + 3 * 12 = 39, with the first two 41. Counting
    // beforehand avoids building a document that would be refused.
    for (const TSlave_DN &slave : m_slaves)
        nodes += 3 + 3 * (qint64(slave.ByteIN) + slave.ByteOUT);
    const QString tooLarge =
        QStringLiteral("The offsets of these slaves cannot be saved: with one row per byte the "
                       "file would be larger than a configuration file may be.");
    if (nodes > XmlFileLimits::maxNodes) {
        if (error)
            *error = tooLarge;
        return QByteArray();
    }
    // Runs before anything is written, so a bad character can be reported with its byte and slave.
    // Offsets are tested as well, since a text kept verbatim from the file may hold more than
    // digits. Bytes not stored have nothing to test.
    for (const TSlave_DN &slave : m_slaves) {
        for (const DnetDirection direction : {DnetDirection::In, DnetDirection::Out}) {
            for (int i = 0; i < slave.heldBytes(direction); ++i) {
                QString bad = firstUnstorableCharacter(slave.mnemonic(direction, i));
                if (bad.isEmpty())
                    bad = firstUnstorableCharacter(slave.offset(direction, i));
                if (bad.isEmpty())
                    continue;
                if (error)
                    *error = QStringLiteral("%1 byte %2 of the slave with ID %3: the text "
                                            "holds a character that cannot be saved (%4).")
                                 .arg(QLatin1String(dnetGroupName(direction)))
                                 .arg(i)
                                 .arg(slave.ID)
                                 .arg(bad);
                return QByteArray();
            }
        }
    }

    XmlFileWriter writer;
    QXmlStreamWriter &xml = writer.stream();
    xml.writeStartElement(QStringLiteral("Define_Offset"));
    for (const TSlave_DN &slave : m_slaves) {
        xml.writeStartElement(QStringLiteral("Nodo_DNET"));
        for (const DnetDirection direction : {DnetDirection::In, DnetDirection::Out}) {
            xml.writeStartElement(QLatin1String(dnetGroupName(direction)));
            // Runs to the full count, not just the stored bytes: the load finds a byte by its row
            // number, so unset bytes need their "None" row too.
            for (int i = 0; i < slave.byteCount(direction); ++i) {
                xml.writeStartElement(QStringLiteral("row"));
                xml.writeAttribute(QStringLiteral("Offset"), slave.offset(direction, i));
                xml.writeAttribute(QStringLiteral("Mnemonic"), slave.mnemonic(direction, i));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    QByteArray bytes = writer.finish(version);
    // The node count says nothing about the length of the mnemonics, so the finished size is
    // tested as well.
    if (bytes.size() > XmlFileLimits::maxFileBytes) {
        if (error)
            *error = tooLarge;
        return QByteArray();
    }
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("The offsets could not be put into XML.");
    return bytes;
}

bool DeviceNetOffsets::save(const QString &path, const QString &version, QString *error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No configuration is open: the offsets have no file to be "
                                    "saved in.");
        return false;
    }
    // The bytes are complete before the file is touched; if they cannot be made, the existing file
    // stays as it is.
    const QByteArray bytes = fileBytes(version, error);
    if (bytes.isEmpty() || !writeFileWhole(path, bytes, error))
        return false;
    // File and memory now agree, so the next save need not ask. A failed write returns earlier and
    // keeps the mark.
    m_loadIncomplete = false;
    return true;
}
