// The shared XML readers, which every configuration file passes through: the pass hands
// over elements and texts at their depths, and what it takes reads the same as a plain
// QXmlStreamReader pass reads it; the three readers take and refuse the same files with
// the same message, agree on the root's children, and what they read, written back in the
// program's form, reads back the same.

#include "FuzzSupport.h"
#include "XmlPassRecorder.h"

#include "shared/XmlFile.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

class DepthCheck : public XmlPassRecorder
{
public:
    void startElement(int depth, QStringView name, const QXmlStreamAttributes &attributes) override
    {
        requireProperty(depth == m_open, "an element opens one level below the open one");
        ++m_open;
        XmlPassRecorder::startElement(depth, name, attributes);
    }
    void text(int depth, QStringView text) override
    {
        requireProperty(depth == m_open - 1, "a text lies in the open element");
        XmlPassRecorder::text(depth, text);
    }
    void endElement(int depth) override
    {
        --m_open;
        requireProperty(depth == m_open, "an element closes at its own level");
        XmlPassRecorder::endElement(depth);
    }

private:
    int m_open = 0;
};

// What a plain QXmlStreamReader pass over the file at path meets, as the pass hands it over;
// false when the reader refuses the file.
bool plainPass(const QString &path, XmlPassRecorder &recorder)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    return recordPlainPass(reader, recorder);
}

void writeRow(QXmlStreamWriter &xml, const XmlRow &row)
{
    xml.writeStartElement(row.element);
    for (const auto &[name, value] : row.attributes)
        xml.writeAttribute(name, value);
}

// The table's root, its rows and their sections' rows; empty when a value cannot be
// written so that it reads back (a line end, a control character).
QByteArray tableBytes(const XmlTable &table)
{
    XmlFileWriter writer;
    QXmlStreamWriter &xml = writer.stream();
    xml.writeStartElement(table.rootName());
    QStringList written;
    for (const XmlRow &row : table.rows()) {
        writeRow(xml, row);
        // Only the first section of a name is read as it.
        if (!written.contains(row.element)) {
            written.append(row.element);
            for (const XmlRow &sectionRow : *table.sectionRows(row.element)) {
                writeRow(xml, sectionRow);
                xml.writeEndElement();
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return writer.finish();
}

bool sameRows(const QList<XmlRow> &a, const QList<XmlRow> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].element != b[i].element || a[i].attributes != b[i].attributes)
            return false;
    }
    return true;
}

void check(const QString &path)
{
    DepthCheck depths;
    QString passError, textsError, tableError;
    const bool read = readXmlFile(path, depths, &passError);
    XmlElementTexts texts;
    XmlTable table;
    requireProperty(texts.read(path, &textsError) == read && table.read(path, &tableError) == read,
                    "the readers take what the pass takes");
    requireProperty(textsError == passError && tableError == passError,
                    "the readers refuse with the pass's message");
    if (!read) {
        requireProperty(!passError.isEmpty() && passError.contains(path),
                        "a refusal names the file");
        return;
    }
    // The guard only ever ends a file early: what it lets through is the file itself.
    XmlPassRecorder plain;
    requireProperty(plainPass(path, plain), "what the pass takes the plain reader takes");
    requireProperty(plain.events == depths.events,
                    "what the pass takes reads as the plain reader reads it");

    QStringList names;
    for (const XmlRow &row : table.rows()) {
        if (!names.contains(row.element))
            names.append(row.element);
    }
    requireProperty(texts.names() == names, "the texts and the table see the same children");
    for (const QString &name : names)
        requireProperty(texts.contains(name) && table.sectionRows(name),
                        "each child is a text and a section");

    // What the table holds, written as the program writes its files, reads back the same.
    const QByteArray bytes = tableBytes(table);
    if (!bytes.isEmpty()) {
        XmlTable again;
        QString error;
        requireProperty(again.read(writeFuzzFile(QStringLiteral("again.xml"), bytes), &error),
                        "a written table reads back");
        requireProperty(again.rootName() == table.rootName() &&
                            sameRows(again.rows(), table.rows()),
                        "the rows of the root read back the same");
        for (const QString &name : names)
            requireProperty(sameRows(*again.sectionRows(name), *table.sectionRows(name)),
                            "the rows of each section read back the same");
    }

    // And so do the texts of the root's children that hold no elements.
    XmlFileWriter writer;
    QXmlStreamWriter &xml = writer.stream();
    xml.writeStartElement(table.rootName());
    // A line end in a text reads back as a line feed: such texts are left out.
    QStringList storable;
    for (const QString &name : names) {
        const std::optional<QString> text = texts.text(name);
        if (text && firstUnstorableCharacter(*text).isEmpty()) {
            storable.append(name);
            xml.writeTextElement(name, *text);
        }
    }
    xml.writeEndElement();
    const QByteArray textBytes = writer.finish();
    if (!textBytes.isEmpty()) {
        XmlElementTexts again;
        QString error;
        requireProperty(again.read(writeFuzzFile(QStringLiteral("texts.xml"), textBytes), &error),
                        "written texts read back");
        for (const QString &name : storable)
            requireProperty(again.text(name) == texts.text(name), "each text reads back the same");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    check(writeFuzzFile(QStringLiteral("ParGen.xml"),
                        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    return 0;
}
