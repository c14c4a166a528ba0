/*
 * Walks the offsets file by element depth and hands each byte row to byteRow with its slave,
 * direction and row number. State carries across calls: depth 1 advances the slave, depth 2 opens
 * or ignores a group, depth 3 delivers a row, and the end of depth 2 closes the group.
 */
#include "DeviceNetOffsetsFile.h"

const char *dnetGroupName(DnetDirection direction)
{
    return direction == DnetDirection::In ? "ByteIN" : "ByteOUT";
}

namespace {

// The direction of the bytes an element of a slave holds, by its name.
std::optional<DnetDirection> groupDirection(QStringView name)
{
    for (const DnetDirection direction : {DnetDirection::In, DnetDirection::Out}) {
        if (name == QLatin1StringView(dnetGroupName(direction)))
            return direction;
    }
    return std::nullopt;
}

} // namespace

bool DnetOffsetsReader::read(const QString &path, QString *error)
{
    // Lets one reader be used again, even after a read that stopped inside a group. Starting at -1
    // makes the first slave element number 0.
    m_slave = -1;
    m_group.reset();
    return readXmlFile(path, *this, error);
}

void DnetOffsetsReader::startElement(int depth, QStringView name,
                                     const QXmlStreamAttributes &attributes)
{
    if (depth == 1) {
        ++m_slave;
        m_inSeen = false;
        m_outSeen = false;
    } else if (depth == 2) {
        m_group = groupDirection(name);
        if (!m_group)
            return;
        // Only the slave's first group of a direction holds its bytes.
        bool &seen = *m_group == DnetDirection::In ? m_inSeen : m_outSeen;
        if (seen) {
            m_group.reset();
            return;
        }
        seen = true;
        m_row = 0;
    } else if (depth == 3 && m_group) {
        byteRow(m_slave, *m_group, m_row++, attributes);
    }
}

void DnetOffsetsReader::endElement(int depth)
{
    if (depth == 2)
        m_group.reset();
}
