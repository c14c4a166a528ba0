#include "XmlFile.h"

#include <QFile>
#include <QList>
#include <QStringConverter>
#include <QXmlStreamReader>

#include <utility>

namespace {

// Hands the file to the stream reader and ends it early, as if the file ended there, just
// before the first character that the reader must not be handed: one past the size limit,
// one that makes a token (a tag, a text, a comment, a declaration) longer than any token
// may be, the "=" of an element's attribute beyond the limit, or what follows "<!" when it
// opens a document type declaration. The reader parses a token whole within one call, in
// time that can grow with the square of its length (it compares an element's attributes
// with each other once the start tag is complete), so the guard has to stop it before it
// reads such a token: it follows the tokens itself, as the characters that delimit them
// lie. Those are all below 0x80, and in every encoding the guard follows a character below
// 0x80 is a code unit of its own: a byte in UTF-8 and in the single-byte encodings that
// keep ASCII, a 16-bit unit in UTF-16 and a 32-bit one in UTF-32.
class GuardedFile : public QIODevice
{
public:
    enum class Refusal { None, TooLarge, TokenTooLong, TooManyAttributes, DocumentType };

    explicit GuardedFile(QFile *file)
        : m_file(file)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    Refusal refusal() const { return m_refusal; }
    // The element whose attributes were refused.
    QString elementName() const;

    // Whether the encoding a declaration names reads the file as the guard does: one
    // character for each code unit, the same character for each unit below 0x80 and none
    // below 0x80 for any other. The reader reads the rest of the file in that encoding;
    // one that hides the delimiters from the guard (UTF-7, EBCDIC, Shift_JIS) is refused.
    bool follows(QStringView encoding);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Where the guard stands among the tokens.
    enum class State {
        Text,
        Open,     // after "<"
        Bang,     // after "<!"
        BangDash, // after "<!-"
        Comment,
        CData,       // after "<![": the reader takes only "<![CDATA[" there
        Instruction, // "<?...?>", the XML declaration included
        EndTag,
        Name,  // an element's name
        Tag,   // the rest of a start tag
        Value, // an attribute's value
    };

    // The file's code units: their size in bytes and byte order, chosen as the reader
    // chooses its encoding, by a byte order mark or by how "<" is stored, else UTF-8.
    void chooseUnits(QByteArrayView start);
    // Follows one code unit; false, with m_refusal set, when the reader must not get it.
    bool follow(char32_t unit);
    // Appends unit to bytes as the file stores it.
    void appendUnit(QByteArray &bytes, char32_t unit) const;
    bool refuse(Refusal refusal)
    {
        m_refusal = refusal;
        return false;
    }

    QFile *m_file;
    Refusal m_refusal = Refusal::None;
    qint64 m_totalBytes = 0;
    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
    QString m_declaredEncoding;
    int m_unitBytes = 0; // 0 until chosen
    bool m_bigEndian = false;
    // The unit being put together from its bytes.
    char32_t m_unit = 0;
    int m_unitBytesRead = 0;

    State m_state = State::Text;
    qint64 m_tokenBytes = 0;
    // In a comment or CDATA section: how many "-" or "]" came last.
    int m_repeats = 0;
    // In an instruction the unit before; in a value the quote that ends it.
    char32_t m_last = 0;
    int m_attributes = 0;
    // The element's name as the file stores it, for the message.
    QByteArray m_name;
};

bool isXmlSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void GuardedFile::chooseUnits(QByteArrayView start)
{
    // The reader's own choice, on the same first bytes.
    m_encoding = QStringConverter::encodingForData(start, u'<').value_or(QStringConverter::Utf8);
    switch (m_encoding) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        m_unitBytes = 2;
        break;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        m_unitBytes = 4;
        break;
    default:
        m_unitBytes = 1;
        break;
    }
    m_bigEndian =
        m_encoding == QStringConverter::Utf16BE || m_encoding == QStringConverter::Utf32BE;
}

qint64 GuardedFile::readData(char *data, qint64 maxSize)
{
    if (m_refusal != Refusal::None)
        return 0;
    qint64 read = m_file->read(data, maxSize);
    if (read <= 0)
        return read;
    if (m_unitBytes == 0)
        chooseUnits(QByteArrayView(data, read));
    if (m_totalBytes + read > XmlFileLimits::maxFileBytes) {
        read = XmlFileLimits::maxFileBytes - m_totalBytes;
        m_refusal = Refusal::TooLarge;
    }
    m_totalBytes += read;
    for (qint64 i = 0; i < read; ++i) {
        const auto byte = char32_t(uchar(data[i]));
        char32_t unit = byte;
        if (m_unitBytes > 1) {
            // A unit may reach over two reads.
            m_unit = m_bigEndian ? (m_unit << 8) | byte : m_unit | (byte << (8 * m_unitBytesRead));
            if (++m_unitBytesRead < m_unitBytes)
                continue;
            unit = std::exchange(m_unit, 0);
            m_unitBytesRead = 0;
        }
        // The reader gets what went before the unit.
        if (!follow(unit))
            return qMax<qint64>(0, i + 1 - m_unitBytes);
    }
    return read;
}

void GuardedFile::appendUnit(QByteArray &bytes, char32_t unit) const
{
    for (int b = 0; b < m_unitBytes; ++b) {
        const int shift = 8 * (m_bigEndian ? m_unitBytes - 1 - b : b);
        bytes.append(char((unit >> shift) & 0xFF));
    }
}

bool GuardedFile::follow(char32_t c)
{
    // A "<" after a text starts the next token.
    const bool opens = m_state == State::Text && c == '<';
    m_tokenBytes = opens ? m_unitBytes : m_tokenBytes + m_unitBytes;
    if (m_tokenBytes > XmlFileLimits::maxTokenBytes)
        return refuse(Refusal::TokenTooLong);
    switch (m_state) {
    case State::Text:
        if (opens)
            m_state = State::Open;
        return true;
    case State::Open:
        if (c == '/') {
            m_state = State::EndTag;
        } else if (c == '?') {
            m_state = State::Instruction;
            m_last = 0;
        } else if (c == '!') {
            m_state = State::Bang;
        } else {
            m_state = State::Name;
            m_attributes = 0;
            m_name.resize(0);
            appendUnit(m_name, c);
        }
        return true;
    case State::Bang:
        if (c == '-') {
            m_state = State::BangDash;
            return true;
        }
        if (c == '[') {
            m_state = State::CData;
            m_repeats = 0;
            return true;
        }
        // No file of ours declares a document type; one could hand every element default
        // attributes that its tags do not show.
        return refuse(Refusal::DocumentType);
    case State::BangDash:
        // After "<!-" the reader takes only "-".
        m_state = State::Comment;
        m_repeats = 0;
        return true;
    case State::Comment:
    case State::CData: {
        const char32_t closer = m_state == State::Comment ? '-' : ']';
        if (c == '>' && m_repeats >= 2)
            m_state = State::Text;
        m_repeats = c == closer ? m_repeats + 1 : 0;
        break;
    }
    case State::Instruction:
        if (c == '>' && m_last == '?')
            m_state = State::Text;
        m_last = c;
        break;
    case State::EndTag:
        if (c == '>')
            m_state = State::Text;
        break;
    case State::Name:
        if (!isXmlSpace(c) && c != '/' && c != '>') {
            appendUnit(m_name, c);
            return true;
        }
        m_state = c == '>' ? State::Text : State::Tag;
        break;
    case State::Tag:
        if (c == '>') {
            m_state = State::Text;
        } else if (c == '"' || c == '\'') {
            m_state = State::Value;
            m_last = c;
        } else if (c == '=' && ++m_attributes > XmlFileLimits::maxAttributes) {
            return refuse(Refusal::TooManyAttributes);
        }
        break;
    case State::Value:
        if (c == m_last)
            m_state = State::Tag;
        break;
    }
    // What follows a token's end is the next token.
    if (m_state == State::Text)
        m_tokenBytes = 0;
    return true;
}

bool GuardedFile::follows(QStringView encoding)
{
    QStringDecoder decoder(encoding.toUtf8().constData());
    if (!decoder.isValid())
        return false;
    QByteArray units;
    for (char32_t unit = 0; unit < 256; ++unit)
        appendUnit(units, unit);
    const QString read = decoder.decode(units);
    if (read.size() != 256)
        return false;
    for (int unit = 0; unit < 256; ++unit) {
        const char16_t c = read.at(unit).unicode();
        if (unit < 0x80 ? c != unit : c < 0x80)
            return false;
    }
    m_declaredEncoding = encoding.toString();
    return true;
}

QString GuardedFile::elementName() const
{
    QStringDecoder decoder = m_declaredEncoding.isEmpty()
                                 ? QStringDecoder(m_encoding)
                                 : QStringDecoder(m_declaredEncoding.toUtf8().constData());
    return decoder.decode(m_name);
}

// Walks the reader's tokens within the limits of XmlFileLimits and hands each element and
// text to handler; false, with the error raised, once a limit is passed or the file is
// not well formed. Comments and processing instructions count towards the limits only.
bool walkGuarded(QXmlStreamReader &reader, GuardedFile &guard, XmlFileHandler &handler)
{
    int depth = 0;
    bool rootRead = false;
    // Counts the nodes a token adds; false, with the error raised, past the limit.
    qint64 nodes = 0;
    auto count = [&reader, &nodes](qint64 added) {
        nodes += added;
        if (nodes <= XmlFileLimits::maxNodes)
            return true;
        reader.raiseError(
            QStringLiteral("the file holds more than %1 elements, attributes and texts")
                .arg(XmlFileLimits::maxNodes));
        return false;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The reader reads on in the encoding the declaration names.
            if (!reader.documentEncoding().isEmpty() && !guard.follows(reader.documentEncoding()))
                reader.raiseError(QStringLiteral("the encoding %1 is not supported")
                                      .arg(reader.documentEncoding()));
            break;
        case QXmlStreamReader::StartElement: {
            if (depth >= XmlFileLimits::maxDepth) {
                reader.raiseError(QStringLiteral("elements are nested more than %1 deep")
                                      .arg(XmlFileLimits::maxDepth));
                break;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            if (!count(1 + attributes.size()))
                break;
            rootRead = true;
            handler.startElement(depth++, reader.qualifiedName(), attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            handler.endElement(--depth);
            break;
        case QXmlStreamReader::Characters:
            // Line ends between top-level nodes are no content.
            if (depth > 0 && count(1))
                handler.text(depth - 1, reader.text());
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            count(1);
            break;
        default:
            break;
        }
    }
    // A guard that ended the file early may have cut it where it looked complete.
    return !reader.hasError() && guard.refusal() == GuardedFile::Refusal::None && rootRead;
}

// Such a file may well be well-formed: it is refused for its size alone.
QString tooLarge(const QString &path)
{
    return QStringLiteral("%1 is too large to read (more than %2 MB)")
        .arg(path)
        .arg(XmlFileLimits::maxFileBytes / (1024 * 1024));
}

} // namespace

bool readXmlFile(const QString &path, XmlFileHandler &handler, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // Refused before a byte is read; the guard below also stops a file that grows or
    // a path that is no regular file.
    if (file.size() > XmlFileLimits::maxFileBytes) {
        if (error)
            *error = tooLarge(path);
        return false;
    }
    GuardedFile guard(&file);
    QXmlStreamReader reader(&guard);
    reader.setNamespaceProcessing(false);
    if (!walkGuarded(reader, guard, handler)) {
        if (error) {
            QString message =
                reader.hasError() ? reader.errorString() : QStringLiteral("no root element");
            // The reader stops at the first fault before the end the guard made; at that
            // end it finds the file cut short, and the guard says why it ended there.
            const bool cut = !reader.hasError() ||
                             reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
            switch (cut ? guard.refusal() : GuardedFile::Refusal::None) {
            case GuardedFile::Refusal::TooLarge:
                *error = tooLarge(path);
                return false;
            case GuardedFile::Refusal::TokenTooLong:
                message = QStringLiteral("a tag, text or declaration is longer than %1 bytes")
                              .arg(XmlFileLimits::maxTokenBytes);
                break;
            case GuardedFile::Refusal::TooManyAttributes:
                message = QStringLiteral("the element \"%1\" has more than %2 attributes")
                              .arg(guard.elementName())
                              .arg(XmlFileLimits::maxAttributes);
                break;
            case GuardedFile::Refusal::DocumentType:
                message = QStringLiteral("a document type declaration is not accepted");
                break;
            case GuardedFile::Refusal::None:
                break;
            }
            *error = QStringLiteral("%1 is not a valid XML file (line %2, column %3): %4")
                         .arg(path)
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber())
                         .arg(message);
        }
        return false;
    }
    return true;
}

void XmlFileHandler::text(int, QStringView)
{
}

void XmlFileHandler::endElement(int)
{
}

XmlNames::XmlNames(const QList<QString> &names)
{
    for (const QString &name : names)
        intern(name);
}

qsizetype XmlNames::indexOf(QStringView name) const
{
    // A key that only points at the text: a lookup copies nothing.
    return m_indexes.value(QString::fromRawData(name.data(), name.size()), -1);
}

const QString &XmlNames::intern(QStringView name)
{
    qsizetype index = indexOf(name);
    if (index < 0) {
        index = m_names.size();
        m_names.append(name.toString());
        m_indexes.insert(m_names.last(), index);
    }
    return m_names.at(index);
}

namespace {

// Reads the file at path into content with a Reader of it; content is left empty when the
// file cannot be read whole.
template <typename Reader, typename Content>
bool readWhole(const QString &path, Content &content, QString *error)
{
    content = Content();
    Reader reader(content);
    if (readXmlFile(path, reader, error))
        return true;
    content = Content();
    return false;
}

} // namespace

class XmlElementTextsReader : public XmlFileHandler
{
public:
    explicit XmlElementTextsReader(XmlElementTexts &texts)
        : m_texts(texts)
    {
    }

    void startElement(int depth, QStringView name, const QXmlStreamAttributes &) override
    {
        if (depth == 1) {
            // Only the first element of a name counts, as a lookup of it in the file finds.
            const QString key = name.toString();
            m_current = m_texts.m_index.contains(key) ? -1 : m_texts.m_entries.size();
            if (m_current >= 0) {
                m_texts.m_index.insert(key, m_current);
                m_texts.m_names.append(key);
                m_texts.m_entries.append(XmlElementTexts::Entry());
            }
        } else if (depth > 1 && m_current >= 0) {
            m_texts.m_entries[m_current].holdsElements = true;
        }
    }
    void text(int depth, QStringView text) override
    {
        if (depth >= 1 && m_current >= 0)
            m_texts.m_entries[m_current].text.append(text);
    }
    void endElement(int depth) override
    {
        if (depth == 1)
            m_current = -1;
    }

private:
    XmlElementTexts &m_texts;
    qsizetype m_current = -1;
};

bool XmlElementTexts::read(const QString &path, QString *error)
{
    return readWhole<XmlElementTextsReader>(path, *this, error);
}

const XmlElementTexts::Entry *XmlElementTexts::entry(QAnyStringView name) const
{
    const auto found = m_index.constFind(name.toString());
    return found == m_index.cend() ? nullptr : &m_entries.at(*found);
}

std::optional<QString> XmlElementTexts::text(QAnyStringView name) const
{
    const Entry *found = entry(name);
    if (!found || found->holdsElements)
        return std::nullopt;
    return found->text;
}

bool XmlElementTexts::contains(QAnyStringView name) const
{
    return entry(name) != nullptr;
}

QString XmlElementTexts::allText(QAnyStringView name) const
{
    const Entry *found = entry(name);
    return found ? found->text : QString();
}

const QString *XmlRow::attribute(QAnyStringView name) const
{
    for (const auto &[key, value] : attributes) {
        if (QAnyStringView::equal(key, name))
            return &value;
    }
    return nullptr;
}

QString XmlRow::value(QAnyStringView name) const
{
    const QString *found = attribute(name);
    return found ? *found : QString();
}

QString missingAttribute(const QString &place, const QString &attribute)
{
    return QStringLiteral("%1: the attribute %2 is missing.").arg(place, attribute);
}

QString notAnIntegerAttribute(const QString &place, const QString &attribute, QStringView text)
{
    return QStringLiteral("%1: the attribute %2 holds '%3', which is not a valid integer value.")
        .arg(place, attribute, text);
}

class XmlTableReader : public XmlFileHandler
{
public:
    explicit XmlTableReader(XmlTable &table)
        : m_table(table)
    {
    }

    void startElement(int depth, QStringView name, const QXmlStreamAttributes &attributes) override
    {
        if (depth == 0) {
            m_table.m_rootName = name.toString();
            return;
        }
        if (depth > 2)
            return;
        XmlRow row;
        row.element = m_names.intern(name);
        row.attributes.reserve(attributes.size());
        for (const QXmlStreamAttribute &attribute : attributes)
            row.attributes.append(
                {m_names.intern(attribute.qualifiedName()), attribute.value().toString()});
        if (depth == 1) {
            m_table.m_rows.append(std::move(row));
            m_table.m_sections.append(QList<XmlRow>());
        } else {
            m_table.m_sections.last().append(std::move(row));
        }
    }

private:
    XmlTable &m_table;
    XmlNames m_names;
};

bool XmlTable::read(const QString &path, QString *error)
{
    return readWhole<XmlTableReader>(path, *this, error);
}

const QList<XmlRow> *XmlTable::sectionRows(QAnyStringView name) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (QAnyStringView::equal(m_rows.at(i).element, name))
            return &m_sections.at(i);
    }
    return nullptr;
}

QString versionComment(const QString &version)
{
    return QStringLiteral("SW_VERSION = ") + version;
}

XmlFileWriter::XmlFileWriter()
    : m_stream(&m_bytes)
{
    m_stream.setAutoFormatting(false);
}

QString firstUnstorableCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bool bad = (c < 0x20 && c != u'\t') || c == 0xFFFE || c == 0xFFFF;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
                ++i;
            else
                bad = true;
        } else if (QChar::isLowSurrogate(c)) {
            bad = true;
        }
        if (bad)
            return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    return QString();
}

QByteArray XmlFileWriter::finish(const QString &version)
{
    if (m_stream.hasError())
        return QByteArray();
    // The stream writes into m_bytes directly; what follows the root is appended by
    // hand so that the line ends stay exactly CR LF.
    // No writeEndDocument(): it would add a bare LF.
    QByteArray out = m_bytes;
    out += "\r\n";
    if (!version.isEmpty()) {
        out += "<!--" + versionComment(version).toUtf8() + "-->";
        out += "\r\n";
    }
    return out;
}
