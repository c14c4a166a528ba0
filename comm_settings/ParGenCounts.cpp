#include "ParGenCounts.h"

#include "comm_settings/ParGenForm.h"

#include "shared/RegularFile.h"
#include "shared/XmlFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

// Rows under the root's section element; a file that is missing, not XML or without the
// section has none (the dialog must open whatever the table files hold).
int sectionRows(const QString &path, const QString &section)
{
    if (path.isEmpty() || !pathExists(path))
        return 0;
    XmlTable table;
    if (!table.read(path, nullptr))
        return 0;
    const QList<XmlRow> *rows = table.sectionRows(section);
    return rows ? int(rows->size()) : 0;
}

// Only the check of the polls' address needs the size of their area: where the type's row
// does not check it, the area is not counted.
bool checksPollArea(const ParGenForm &form, ParGenGroup::PollArea area)
{
    if (!form.checks(ParGenRule::Polls))
        return false;
    const ParGenGroup::Polls *polls = form.find<ParGenGroup::Polls>();
    return polls && polls->area == area;
}

MBusByteCounter &counter()
{
    static MBusByteCounter c;
    return c;
}

} // namespace

int modbusPollBytes(const ParGenForm &form, const Configuration &configuration)
{
    if (!checksPollArea(form, ParGenGroup::PollArea::ModbusPolls))
        return 0;
    const QString &setAccessPath = configuration.File_ModbusM_SetAccess;
    const int rows = sectionRows(setAccessPath, QStringLiteral("Modbus_Read")) +
                     sectionRows(setAccessPath, QStringLiteral("Modbus_Write"));
    return (rows + 7) / 8;
}

int canPollBytes(const ParGenForm &form, const Configuration &configuration)
{
    if (!checksPollArea(form, ParGenGroup::PollArea::CanFrames))
        return 0;
    const int frames =
        sectionRows(configuration.File_CAN_Rec_Frames, QStringLiteral("Receive_Frames")) +
        sectionRows(configuration.File_CAN_Send_Frames, QStringLiteral("Send_Frames"));
    return (frames + 7) / 8;
}

void setMBusByteCounter(MBusByteCounter c)
{
    counter() = std::move(c);
}

std::optional<qint32> mbusByteCount(const Configuration &configuration)
{
    if (!counter())
        return std::nullopt;
    return counter()(configuration.File_M_Bus);
}

namespace {

// Splices text into the first child element `element` of the root of xml: the element's
// content is replaced, a self-closing element gets a start and an end tag, a missing one
// is added as the root's last child. The reader tells where each tag ends; a tag starts
// at the last "<" before that, since no "<" can stand inside a tag.
std::optional<QString> withElementText(const QString &xml, const QString &element,
                                       const QString &text)
{
    const QString whole = QLatin1Char('<') + element + QLatin1Char('>') + text.toHtmlEscaped() +
                          QStringLiteral("</") + element + QLatin1Char('>');
    const auto tagStart = [&xml](qsizetype tagEnd) { return xml.lastIndexOf(u'<', tagEnd - 1); };
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (!reader.isStartElement())
        return std::nullopt;
    const QString rootName = reader.qualifiedName().toString();
    const qsizetype rootStartEnd = reader.characterOffset();
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.qualifiedName() != element) {
                reader.skipCurrentElement();
                continue;
            }
            const qsizetype startEnd = reader.characterOffset();
            reader.skipCurrentElement();
            if (reader.hasError())
                return std::nullopt;
            const qsizetype endEnd = reader.characterOffset();
            if (endEnd == startEnd) // <element/>
                return QString(xml).replace(tagStart(startEnd), endEnd - tagStart(startEnd), whole);
            const qsizetype contentEnd = tagStart(endEnd);
            return QString(xml).replace(startEnd, contentEnd - startEnd, text.toHtmlEscaped());
        }
        if (reader.isEndElement()) {
            const qsizetype rootEnd = reader.characterOffset();
            if (rootEnd == rootStartEnd) { // <root/>
                const qsizetype slash = xml.lastIndexOf(u'/', rootEnd - 1);
                return QString(xml).replace(slash, rootEnd - slash,
                                            QLatin1Char('>') + whole + QStringLiteral("</") +
                                                rootName + QLatin1Char('>'));
            }
            return QString(xml).insert(tagStart(rootEnd), whole);
        }
    }
    return std::nullopt;
}

} // namespace

bool parGenWithOutputSize(const QString &parGenPath, qint32 count, QByteArray *bytes,
                          QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Only a file that reads as XML is changed; what it holds is taken from its bytes.
    XmlElementTexts texts;
    QString loadError;
    if (!texts.read(parGenPath, &loadError))
        return fail(loadError);
    QFile file;
    if (!openRegularFile(file, parGenPath, &loadError))
        return fail(loadError);
    QByteArray raw = file.readAll();
    static const QByteArray bom("\xEF\xBB\xBF");
    const bool hasBom = raw.startsWith(bom);
    if (hasBom)
        raw.remove(0, bom.size());
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString xml = decode(raw);
    if (decode.hasError())
        return fail(QStringLiteral("%1 is not UTF-8 text; the output size could not be set in "
                                   "it.")
                        .arg(parGenPath));
    const std::optional<QString> updated =
        withElementText(xml, QStringLiteral("PROFINET_NB_OUT"), QString::number(count));
    if (!updated)
        return fail(QStringLiteral("%1 could not be read; the output size could not be set in "
                                   "it.")
                        .arg(parGenPath));
    *bytes = (hasBom ? bom : QByteArray()) + updated->toUtf8();
    return true;
}
