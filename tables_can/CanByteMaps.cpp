/*
 * Holds, for one side, the frames of the frame table and the image position of each of their eight
 * bytes. load reads the limit, then the frames, then the map file, and pairs the map rows with the
 * frames by their order alone. The dialog changes positions through setPosition, runs the two
 * checks and calls save. A load that stops early keeps what it had read and sets m_loadIncomplete,
 * which stays set until a later load or a successful save.
 */
#include "CanByteMaps.h"

#include "CanFrameTables.h"

#include "shared/AtomicFile.h"
#include "shared/Configuration.h"
#include "shared/IntText.h"
#include "shared/ParGenLimit.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

const char *const byteAttributes[8] = {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"};

bool fileIsThere(const QString &path)
{
    return !path.isEmpty() && pathExists(path);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Rows are counted from 0 in the code and from 1 in the message, so index 0 is reported as row 1.
QString missingAttribute(int row, const QString &path, const char *attribute)
{
    return QStringLiteral("Row %1 of %2 has no attribute \"%3\"; the table was loaded only up "
                          "to there.")
        .arg(row + 1)
        .arg(nativePath(path), QLatin1String(attribute));
}

QString notANumber(int row, const QString &path, const char *attribute, const QString &text)
{
    return QStringLiteral("Row %1 of %2: the attribute \"%3\" holds '%4', which is not a valid "
                          "integer value; the table was loaded only up to there.")
        .arg(row + 1)
        .arg(nativePath(path), QLatin1String(attribute), text);
}

// The attribute of a row read as a number; a missing attribute or one that is no number
// gives the message that ends the load.
std::optional<qint32> numberAttribute(const XmlRow &row, int index, const QString &path,
                                      const char *attribute, QString *message)
{
    // Absence and unreadable text are told apart so that the message can name the cause; in both
    // cases the result is empty and the caller must stop.
    const QString *text = row.attribute(attribute);
    if (!text) {
        *message = missingAttribute(index, path, attribute);
        return std::nullopt;
    }
    const std::optional<qint32> value = parseIntText(*text);
    if (!value)
        *message = notANumber(index, path, attribute, *text);
    return value;
}

} // namespace

CanByteMap::CanByteMap(CanMapSide side)
    : m_side(side)
{
}

// Replaces the whole content, so positions not yet saved are lost. A file that is not there ends
// the load quietly with what is known so far, whereas a file that cannot be read or has a bad row
// goes through stop.
CanMapLoadResult CanByteMap::load(const ProductInfo &product, const Configuration &configuration)
{
    CanMapLoadResult result;
    m_loadIncomplete = false;
    m_frames.clear();
    m_cobIds.clear();
    // Frames and positions already stored are not removed, so the dialog can show the part before
    // the fault. The flag lets it ask before that part overwrites the file.
    const auto stop = [&](const QString &message) {
        result.complete = false;
        result.message = message;
        m_loadIncomplete = true;
        return result;
    };
    const bool receive = m_side == CanMapSide::Receive;

    if (product.joinsToSnmpAgent(ProductFamily::Can)) {
        // The SNMP side's image has a fixed size.
        m_numByteMax = 1024;
    } else {
        QString error;
        const qint32 limit = readParGenLimit(configuration,
                                             receive ? QStringLiteral("PROFINET_NB_OUT")
                                                     : QStringLiteral("PROFINET_NB_IN"),
                                             canImageBytesMax, &error);
        // The limit is set before the error is looked at, so the range check has a value within
        // bounds even if the load stops here. A limit of 0 leaves no position that can be typed.
        m_numByteMax = qBound(0, limit, canImageBytesMax);
        if (!error.isEmpty())
            return stop(error);
    }

    const QString framePath =
        receive ? configuration.File_CAN_Rec_Frames : configuration.File_CAN_Send_Frames;
    if (!fileIsThere(framePath))
        return result;
    XmlTable frames;
    QString error;
    if (!frames.read(framePath, &error))
        return stop(error);
    const QString sectionName =
        canFrameSection(receive ? CanFrameTable::Receive : CanFrameTable::Send);
    const QList<XmlRow> *section = frames.sectionRows(sectionName);
    // Without its frames the map cannot be paired: nothing of it is read.
    if (!section)
        return stop(QStringLiteral("%1 has no element \"%2\"; the frames and their byte map "
                                   "were not loaded.")
                        .arg(nativePath(framePath), sectionName));
    for (int index = 0; index < section->size(); ++index) {
        const XmlRow &row = section->at(index);
        const QString *cobId = row.attribute("Cob_Id");
        if (!cobId)
            return stop(missingAttribute(index, framePath, "Cob_Id"));
        QString message;
        const std::optional<qint32> dimension =
            numberAttribute(row, index, framePath, "Dimension", &message);
        if (!dimension)
            return stop(message);
        TRecInfo info;
        // One byte is kept of the number, so Dim can still be above 8. Loops and tests over the
        // bytes therefore check 8 as well as Dim.
        info.Dim = quint8(*dimension);
        m_frames.append(info);
        m_cobIds.append(*cobId);
    }
    // Without frames there is nothing to pair map rows with, so the map file is not opened.
    if (m_frames.isEmpty())
        return result;

    const QString mapPath =
        receive ? configuration.File_CAN_Rec_Info : configuration.File_CAN_Send_Info;
    if (!fileIsThere(mapPath))
        return result;
    XmlTable map;
    if (!map.read(mapPath, &error))
        return stop(error);
    // Map rows beyond the frames are ignored; frames beyond the map rows stay unmapped.
    for (int index = 0; index < map.rows().size() && index < m_frames.size(); ++index) {
        const XmlRow &row = map.rows().at(index);
        TRecInfo &info = m_frames[index];
        // Attributes past the frame's length are not read, so a row may lack them: with a Dim of
        // 3, only B1 to B3 must be present and numeric.
        for (int k = 0; k < 8 && k < info.Dim; ++k) {
            QString message;
            const std::optional<qint32> position =
                numberAttribute(row, index, mapPath, byteAttributes[k], &message);
            if (!position)
                return stop(message);
            // The low 16 bits, as the file's positions are stored: -1 is not mapped.
            info.PosB[size_t(k)] = quint16(*position);
        }
    }
    return result;
}

// Frames count from 0 and bytes from 1. Every out-of-range number gives false, including frame -1
// for no selection, so the other methods use this as their guard before indexing.
bool CanByteMap::isByteInUse(int frame, int byte) const
{
    return frame >= 0 && frame < m_frames.size() && byte >= 1 && byte <= 8 &&
           byte <= m_frames.at(frame).Dim;
}

QString CanByteMap::positionText(int frame, int byte) const
{
    if (!isByteInUse(frame, byte))
        return QStringLiteral("none");
    const quint16 position = m_frames.at(frame).PosB[size_t(byte - 1)];
    return position == canByteNotMapped ? QStringLiteral("none") : QString::number(position);
}

// Each byte has its own opening text: on the receive side byte 3 takes 353 + 3 - 1 = 355. The
// highest allowed position follows, 1023 for a limit of 1024, and then the closing text.
QString CanByteMap::positionErrorText(int byte) const
{
    const bool receive = m_side == CanMapSide::Receive;
    return uiText((receive ? 353 : 383) + byte - 1) + QString::number(m_numByteMax - 1) +
           uiText(receive ? 361 : 391);
}

// Stores a typed position, or returns the message that refuses it and leaves the old position
// unchanged. A byte not in use is ignored without a message.
std::optional<QString> CanByteMap::setPosition(int frame, int byte, const QString &text)
{
    if (!isByteInUse(frame, byte))
        return std::nullopt;
    quint16 &position = m_frames[frame].PosB[size_t(byte - 1)];
    const QString typed = trimBlanks(text);
    // An empty box and "none" in upper or lower case both remove the mapping.
    if (typed.isEmpty() || asciiUpper(typed) == QLatin1String("NONE")) {
        position = canByteNotMapped;
        return std::nullopt;
    }
    // Text that is no number becomes -1 and so fails the same range test as a negative one. With a
    // limit of 1024, 1023 is stored and 1024 is refused.
    const qint32 value = intTextOr(typed, -1);
    if (value < 0 || value >= m_numByteMax)
        return positionErrorText(byte);
    position = quint16(value);
    return std::nullopt;
}

// Returns the first position, in frame and then byte order, that the limit of the last load does
// not allow. Unmapped bytes are skipped before the comparison, as their marker is no real
// position.
std::optional<CanMapFailure> CanByteMap::positionOutsideImage() const
{
    for (int f = 0; f < m_frames.size(); ++f) {
        for (int byte = 1; byte <= 8; ++byte) {
            // The bytes in use run from 1 without gaps, so the first unused one ends the frame.
            if (!isByteInUse(f, byte))
                break;
            const quint16 position = m_frames.at(f).PosB[size_t(byte - 1)];
            if (position != canByteNotMapped && position >= m_numByteMax)
                return CanMapFailure{f, byte, positionErrorText(byte)};
        }
    }
    return std::nullopt;
}

// Only the receive side demands that each position is used once; the send side may take the same
// image byte several times.
std::optional<QString> CanByteMap::Controlla_dati() const
{
    if (m_side != CanMapSide::Receive)
        return std::nullopt;
    struct Use
    {
        int frame;
        int byte;
    };
    // Keyed by the position itself, so that no position, however large, indexes
    // outside a table.
    QHash<quint16, Use> used;
    for (int f = 0; f < m_frames.size(); ++f) {
        for (int byte = 1; byte <= 8; ++byte) {
            const quint16 position = m_frames.at(f).PosB[size_t(byte - 1)];
            if (position == canByteNotMapped)
                continue;
            const auto first = used.constFind(position);
            if (first == used.cend()) {
                used.insert(position, {f, byte});
                continue;
            }
            // The later use is named first and the earlier one after it. If byte 2 of frame 0 and
            // byte 1 of frame 1 both hold 5, the text gives 5, then frame 1 with byte 1, then
            // frame 0 with byte 2.
            return uiText(362) + QString::number(position) + uiText(363) + m_cobIds.at(f) +
                   uiText(364) + QString::number(byte) + uiText(365) + m_cobIds.at(first->frame) +
                   uiText(366) + QString::number(first->byte);
        }
    }
    return std::nullopt;
}

// Serves both the save and the dialog's test for changes, so the result must depend on nothing but
// the frames, the side and the version. Rows carry no frame identifier: their order has to match
// the frame table when they are read again.
QByteArray CanByteMap::fileBytes(const QString &version) const
{
    XmlFileWriter writer;
    QXmlStreamWriter &xml = writer.stream();
    xml.writeStartElement(m_side == CanMapSide::Receive ? QStringLiteral("Receive_Frames_Info")
                                                        : QStringLiteral("Send_Frames_Info"));
    for (const TRecInfo &info : m_frames) {
        xml.writeStartElement(QStringLiteral("row"));
        // All eight attributes are written whatever the frame's length. A position read as -1 is
        // held as 65535 and written so, which load turns into the same value.
        for (int k = 0; k < 8; ++k)
            xml.writeAttribute(QLatin1String(byteAttributes[k]),
                               QString::number(info.PosB[size_t(k)]));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return writer.finish(version);
}

bool CanByteMap::save(const QString &path, const QString &version, QString *error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No configuration is open: the byte map has no file to be "
                                    "saved in.");
        return false;
    }
    // On failure the incomplete mark is kept, so the next attempt to save asks again.
    if (!writeFileWhole(path, fileBytes(version), error))
        return false;
    // The file now holds exactly what is in memory, so there are no unread rows left to lose.
    m_loadIncomplete = false;
    return true;
}
