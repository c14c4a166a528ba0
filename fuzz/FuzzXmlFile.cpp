// The shared XML readers, which every configuration file passes through. Whatever the
// bytes, the characters the pass hands the stream reader hold no document type or entity,
// no element of more than 64 attributes and no token longer than the longest, so that the
// reader never does the work those limits bound: a reader handed those characters is
// watched token by token. The pass hands over elements and texts at their depths, within
// the same limits; what it takes reads the same as a plain QXmlStreamReader pass reads
// it; the three readers take and refuse the same files with the same message, agree on the
// root's children, and what they read, written back in the program's form, reads back the
// same. Each input is read as it is, and behind declarations of two encoding names that its
// first two bytes choose (among every name ICU knows, of a decoder the pass reads with or of
// one it refuses, and the spellings of ICU's own names of its converters): under the first
// with the file's read boundary among its first bytes as the third chooses, where a decoder
// keeps bytes or the reader a sequence across two reads, under the second in one read.

#include "FuzzSupport.h"
#include "XmlPassRecorder.h"

#include "shared/XmlFile.h"
#include "shared/XmlFileText.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <unicode/ucnv.h>

#include <optional>
#include <string_view>

namespace {

void requireShort(QStringView text)
{
    requireProperty(text.size() <= XmlFileLimits::maxTokenCharacters,
                    "no name, value or text handed over is longer than the longest token");
}

class DepthCheck : public XmlPassRecorder
{
public:
    void startElement(int depth, QStringView name, const QXmlStreamAttributes &attributes) override
    {
        requireProperty(depth == m_open, "an element opens one level below the open one");
        requireProperty(attributes.size() <= XmlFileLimits::maxAttributes,
                        "no element handed over has more than 64 attributes");
        requireShort(name);
        for (const QXmlStreamAttribute &attribute : attributes) {
            // Only a document type gives an element attributes its tag does not show.
            requireProperty(!attribute.isDefault(), "no attribute comes from a document type");
            requireShort(attribute.qualifiedName());
            requireShort(attribute.value());
        }
        ++m_open;
        XmlPassRecorder::startElement(depth, name, attributes);
    }
    void text(int depth, QStringView text) override
    {
        requireProperty(depth == m_open - 1, "a text lies in the open element");
        requireShort(text);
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

// The characters the pass hands the reader, read by a reader handed them, token by token:
// none of the work the limits bound is done, however the bytes were decoded.
void checkReaderLimits(const QString &path)
{
    QFile file(path);
    requireProperty(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered), "the file opens");
    XmlFileText text(&file);
    QString characters;
    while (!text.atEnd())
        characters += text.next();
    QXmlStreamReader reader(characters);
    reader.setNamespaceProcessing(false);
    qint64 tokenStart = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        requireProperty(token != QXmlStreamReader::DTD, "no document type reaches the reader");
        requireProperty(token != QXmlStreamReader::EntityReference, "no entity reaches the reader");
        if (token == QXmlStreamReader::StartElement)
            requireProperty(reader.attributes().size() <= XmlFileLimits::maxAttributes,
                            "no element of more than 64 attributes reaches the reader");
        // The reader may take a character or two of the next token to end one.
        requireProperty(reader.characterOffset() - tokenStart <=
                            XmlFileLimits::maxTokenCharacters + 2,
                        "no token longer than the longest reaches the reader");
        tokenStart = reader.characterOffset();
    }
}

// What a plain QXmlStreamReader pass over bytes meets, as the pass hands it over; false when
// the reader refuses them. Given the file whole: from a device the reader decodes again in
// a declared encoding from the start of its current read, not of the file.
bool plainPass(const QByteArray &bytes, XmlPassRecorder &recorder)
{
    QXmlStreamReader reader(bytes);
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

void check(const QString &path, const QByteArray &file)
{
    checkReaderLimits(path);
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
    // The pass decodes as the plain reader does, and only ever ends a file early. The plain
    // reader cannot tell EBCDIC by the first bytes.
    if (std::string_view(encodingByFirstBytes(file).name) != "IBM037") {
        XmlPassRecorder plain;
        requireProperty(plainPass(file, plain), "what the pass takes the plain reader takes");
        requireProperty(plain.events == depths.events,
                        "what the pass takes reads as the plain reader reads it");
    }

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

// Every encoding name XML allows that opens a decoder of ICU's, aliases included, and ICU's
// own names of its converters spelt as XML allows ("ISO_2022,locale=zh,version=2" as
// "ISO_2022-locale-zh-version-2" and "ISO_2022.locale.zh.version.2"); Qt's own names besides.
QList<QByteArray> encodingNames()
{
    static const QRegularExpression encName(QStringLiteral("^[A-Za-z][A-Za-z0-9._-]*$"));
    QStringList names = {QStringLiteral("Locale"), QStringLiteral("latin1"),
                         QStringLiteral("UTF_16LE")};
    const auto add = [&names](const QString &name) {
        if (encName.match(name).hasMatch() && !names.contains(name))
            names.append(name);
    };
    for (int32_t i = 0; i < ucnv_countAvailable(); ++i) {
        const char *converter = ucnv_getAvailableName(i);
        const QString name = QString::fromLatin1(converter);
        for (QChar separator : {u'-', u'.', u'_'}) {
            QString spelt = name;
            add(spelt.replace(u',', separator).replace(u'=', separator));
        }
        UErrorCode status = U_ZERO_ERROR;
        const uint16_t aliases = ucnv_countAliases(converter, &status);
        for (uint16_t a = 0; a < aliases; ++a) {
            status = U_ZERO_ERROR;
            const char *alias = ucnv_getAlias(converter, a, &status);
            if (U_SUCCESS(status))
                add(QString::fromLatin1(alias));
        }
    }
    QList<QByteArray> bytes;
    for (const QString &name : names)
        bytes.append(name.toLatin1());
    return bytes;
}

// The input's bytes after its first three behind a declaration of name; with a boundary,
// after a text of the root (which each reader passes at once) as long as makes the file's
// first read end that many bytes into them.
QByteArray declaredFile(const QByteArray &input, const QByteArray &name,
                        std::optional<uint8_t> boundary)
{
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"" + name + "\"?><r>";
    const qsizetype padding =
        boundary ? XmlFileText::readBytes - declaration.size() - *boundary : 0;
    return declaration + QByteArray(padding, 'x') + input.sliced(3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(writeFuzzFile(QStringLiteral("ParGen.xml"), bytes), bytes);
    if (bytes.size() < 3)
        return 0;
    // Two names that the first two bytes choose, read in either order: the first with the
    // read boundary that the third byte chooses, the second in one read.
    static const QList<QByteArray> names = encodingNames();
    const auto byte = [&bytes](int i) { return uint8_t(bytes.at(i)); };
    const qsizetype first = (byte(0) << 8 | byte(1)) % names.size();
    const qsizetype second = (byte(1) << 8 | byte(0)) % names.size();
    const QByteArray declared = declaredFile(bytes, names.at(first), byte(2));
    check(writeFuzzFile(QStringLiteral("ParGen.xml"), declared), declared);
    if (second != first) {
        const QByteArray whole = declaredFile(bytes, names.at(second), std::nullopt);
        check(writeFuzzFile(QStringLiteral("ParGen.xml"), whole), whole);
    }
    return 0;
}
