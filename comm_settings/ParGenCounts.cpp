#include "ParGenCounts.h"

#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QDomDocument>
#include <QFile>

namespace {

// Rows under the root's section element; a file that is missing, not XML or without the
// section has none (the dialog must open whatever the table files hold).
int sectionRows(const QString &path, const QString &section)
{
    if (path.isEmpty() || !QFile::exists(path))
        return 0;
    QDomDocument doc;
    if (!loadXmlFile(path, &doc, nullptr))
        return 0;
    int rows = 0;
    const QDomElement s = doc.documentElement().firstChildElement(section);
    for (QDomElement row = s.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
        ++rows;
    return rows;
}

MBusByteCounter &counter()
{
    static MBusByteCounter c;
    return c;
}

} // namespace

int modbusPollBytes(const QString &setAccessPath)
{
    switch (Product_Type) {
    case 4:
    case 25: {
        const int rows = sectionRows(setAccessPath, QStringLiteral("Modbus_Read")) +
                         sectionRows(setAccessPath, QStringLiteral("Modbus_Write"));
        return (rows + 7) / 8;
    }
    default:
        return 0;
    }
}

int canPollBytes(const QString &receivePath, const QString &sendPath)
{
    switch (Product_Type) {
    case 0: {
        const int frames = sectionRows(receivePath, QStringLiteral("Receive_Frames")) +
                           sectionRows(sendPath, QStringLiteral("Send_Frames"));
        return (frames + 7) / 8;
    }
    default:
        return 0;
    }
}

void setMBusByteCounter(MBusByteCounter c)
{
    counter() = std::move(c);
}

std::optional<qint32> mbusByteCount(const QString &mbusPath)
{
    if (!counter())
        return std::nullopt;
    return counter()(mbusPath);
}
