#include "DeviceNetOffsetsFile.h"

const char *dnetGroupName(DnetDirection direction)
{
    return direction == DnetDirection::In ? "ByteIN" : "ByteOUT";
}

bool DnetOffsetsReader::read(const QString &path, QString *error)
{
    m_slave = -1;
    m_group = -1;
    return readXmlFile(path, *this, error);
}

void DnetOffsetsReader::startElement(int depth, QStringView name,
                                     const QXmlStreamAttributes &attributes)
{
    if (depth == 1) {
        ++m_slave;
        m_seen[0] = m_seen[1] = false;
    } else if (depth == 2) {
        m_group = -1;
        for (const DnetDirection direction : {DnetDirection::In, DnetDirection::Out}) {
            const int d = int(direction);
            if (!m_seen[d] && name == QLatin1StringView(dnetGroupName(direction))) {
                m_seen[d] = true;
                m_group = d;
                m_row = 0;
            }
        }
    } else if (depth == 3 && m_group >= 0) {
        byteRow(m_slave, DnetDirection(m_group), m_row++, attributes);
    }
}

void DnetOffsetsReader::endElement(int depth)
{
    if (depth == 2)
        m_group = -1;
}
