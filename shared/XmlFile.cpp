#include "XmlFile.h"

#include "RegularFile.h"

#include <QFile>
#include <QList>
#include <QStringConverter>
#include <QXmlStreamReader>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Why the pass refused a file. The guard refuses what the reader must not be handed, the walk
// what the reader hands over beyond the limits; the rest the reader refuses on its own.
enum class Refusal {
    None,
    TooLarge,
    TokenTooLong,
    TooManyAttributes,
    DocumentType,
    Encoding,
    TooDeep,
    TooManyNodes,
    NoRoot,
};

// The characters a tag is made of as far as the guard follows it: TAB, LF, CR and printable
// ASCII, every delimiter among them.
bool isPlainAscii(char32_t c)
{
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F);
}

bool isXmlSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A name the reader takes as an encoding's (XML's EncName); it refuses any other by itself.
bool isEncodingName(QStringView name)
{
    if (name.isEmpty() || !isPlainAscii(name.front().unicode()) || !name.front().isLetter())
        return false;
    for (QChar c : name) {
        if (!isPlainAscii(c.unicode()) ||
            !(c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-'))
            return false;
    }
    return true;
}

// Hands the file to the stream reader and ends it early, as if the file ended there, just
// before the first character that the reader must not be handed: one past the size limit,
// one that makes a token (a tag, a text, a comment, a declaration) longer than any token
// may be, the "=" of an element's attribute beyond the limit, what follows "<!" when it
// opens a document type declaration, or the ">" that ends an XML declaration naming an
// encoding the guard cannot follow. The reader parses a token whole within one call, in
// time that can grow with the square of its length (it compares an element's attributes
// with each other once the start tag is complete), so the guard has to stop it before it
// reads such a token: it follows the tokens itself, as the characters that delimit them
// lie. Those are all below 0x80, and in every encoding the guard follows a character below
// 0x80 is a code unit of its own: a byte in UTF-8 and in the encodings that keep ASCII, a
// 16-bit unit in UTF-16 and a 32-bit one in UTF-32.
class GuardedFile : public QIODevice
{
public:
    explicit GuardedFile(QFile *file)
        : m_file(file)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    Refusal refusal() const { return m_refusal; }
    // What the refusal names: the element with too many attributes, or the encoding.
    QString refusedName() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Where the guard stands among the tokens.
    enum class State {
        Text,
        Open,     // after "<"
        Bang,     // after "<!"
        BangDash, // after "<!-": the reader takes only "-" there
        Name,     // an element's name
        Tag,      // the rest of a start tag or of the XML declaration
        Value,    // an attribute's value, up to m_quote
        // A comment, CDATA section, instruction or end tag, up to m_closing ("<![" leads
        // here too: the reader takes only "<![CDATA[" there).
        UpToClosing,
    };

    // The file's code units: their size in bytes and byte order, chosen as the reader
    // chooses its encoding, by a byte order mark or by how "<" is stored, else UTF-8.
    void chooseUnits(QByteArrayView start);
    // Follows one code unit; false, with m_refusal set, when the reader must not get it.
    bool follow(char32_t c);
    void closeWith(QLatin1StringView closing);
    // Whether a reader that decodes the file in encoding finds the characters the guard
    // follows at the units where the guard finds them.
    bool keepsDelimiters(const QString &encoding) const;
    // Whether the file may be read on in every encoding that the declaration names.
    bool declaredEncodingsKept();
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
    int m_unitBytes = 0; // 0 until chosen
    bool m_bigEndian = false;
    // The byte order mark the file starts with; empty when it has none.
    QByteArray m_byteOrderMark;
    // The unit being put together from its bytes.
    char32_t m_unit = 0;
    int m_unitBytesRead = 0;

    State m_state = State::Text;
    qint64 m_tokenBytes = 0;
    // In State::UpToClosing: the text that ends the token, a run of one unit and ">"
    // ("-->", "]]>", "?>", ">"), and how many of that unit came last.
    QLatin1StringView m_closing;
    int m_run = 0;
    // In State::Value: the quote that ends it.
    char32_t m_quote = 0;
    // The attributes of the start tag so far.
    int m_attributes = 0;
    // The element's name as the file stores it, for the message.
    QByteArray m_name;

    // The file's first token as far as it is followed, while it may be the XML declaration,
    // in which the reader looks for the encoding: its units below 0x80 as they are, the
    // others as U+FFFD.
    bool m_firstToken = true;
    bool m_inDeclaration = false;
    QString m_declaration;
    // The encoding the declaration names that the reader reads on in; the encoding the
    // guard refused.
    QString m_declaredEncoding;
    QString m_refusedEncoding;
};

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
    QByteArray mark;
    if (m_unitBytes == 1)
        mark = "\xEF\xBB\xBF";
    else
        appendUnit(mark, 0xFEFF);
    if (start.startsWith(mark))
        m_byteOrderMark = mark;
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

void GuardedFile::closeWith(QLatin1StringView closing)
{
    m_state = State::UpToClosing;
    m_closing = closing;
    m_run = 0;
}

bool GuardedFile::follow(char32_t c)
{
    // A "<" after a text starts the next token.
    const bool opens = m_state == State::Text && c == '<';
    m_tokenBytes = opens ? m_unitBytes : m_tokenBytes + m_unitBytes;
    if (m_tokenBytes > XmlFileLimits::maxTokenBytes)
        return refuse(Refusal::TokenTooLong);
    if (m_inDeclaration)
        m_declaration.append(c < 0x80 ? QChar(char16_t(c)) : QChar(QChar::ReplacementCharacter));
    switch (m_state) {
    case State::Text:
        if (opens) {
            m_state = State::Open;
            m_inDeclaration = std::exchange(m_firstToken, false);
        }
        return true;
    case State::Open:
        if (c == '/') {
            closeWith(">"_L1);
        } else if (c == '?') {
            closeWith("?>"_L1);
        } else if (c == '!') {
            m_state = State::Bang;
        } else {
            m_state = State::Name;
            m_attributes = 0;
            m_name.resize(0);
            appendUnit(m_name, c);
        }
        // Only an instruction can be the declaration.
        m_inDeclaration = m_inDeclaration && c == '?';
        return true;
    case State::Bang:
        if (c == '-') {
            m_state = State::BangDash;
            return true;
        }
        if (c == '[') {
            closeWith("]]>"_L1);
            return true;
        }
        // No file of ours declares a document type; one could hand every element default
        // attributes that its tags do not show.
        return refuse(Refusal::DocumentType);
    case State::BangDash:
        closeWith("-->"_L1);
        return true;
    case State::UpToClosing: {
        const int run = int(m_closing.size()) - 1;
        // A longer run ends the token as well ("]]]>" ends a CDATA section).
        if (c == '>' && m_run >= run)
            m_state = State::Text;
        m_run = run > 0 && c == m_closing.front().unicode() ? m_run + 1 : 0;
        if (m_inDeclaration && m_declaration.size() == 5) {
            // "<?xml" and a space open the XML declaration, which the reader reads as a tag:
            // a "?>" in its quoted values does not end it.
            m_inDeclaration = m_declaration.startsWith(u"?xml") && isXmlSpace(c);
            if (m_inDeclaration)
                m_state = State::Tag;
        }
        break;
    }
    case State::Name:
        if (!isXmlSpace(c) && c != '/' && c != '>') {
            appendUnit(m_name, c);
            return true;
        }
        m_state = c == '>' ? State::Text : State::Tag;
        break;
    case State::Tag:
        if (c == '>') {
            // Once the reader has the declaration's end it reads on in the encoding the
            // declaration names, and first decodes again what it already holds: the
            // encoding is tested before the reader gets this unit.
            if (std::exchange(m_inDeclaration, false) && !declaredEncodingsKept())
                return refuse(Refusal::Encoding);
            m_state = State::Text;
        } else if (c == '"' || c == '\'') {
            m_state = State::Value;
            m_quote = c;
        } else if (c == '=' && !m_inDeclaration && ++m_attributes > XmlFileLimits::maxAttributes) {
            return refuse(Refusal::TooManyAttributes);
        }
        break;
    case State::Value:
        if (c == m_quote)
            m_state = State::Tag;
        break;
    }
    // What follows a token's end is the next token.
    if (m_state == State::Text) {
        m_tokenBytes = 0;
        m_inDeclaration = false;
    }
    return true;
}

bool GuardedFile::declaredEncodingsKept()
{
    // The reader takes the value of "encoding" (the last one, when there are several); every
    // quoted value that names an encoding it knows is tested, so that none is missed whatever
    // the declaration holds. A name it does not know it refuses by itself, before it decodes a
    // byte in it.
    for (qsizetype i = 0; i < m_declaration.size(); ++i) {
        const QChar quote = m_declaration.at(i);
        if (quote != u'"' && quote != u'\'')
            continue;
        const qsizetype close = m_declaration.indexOf(quote, i + 1);
        if (close < 0)
            break;
        const QString value = m_declaration.sliced(i + 1, close - i - 1);
        i = close;
        if (!isEncodingName(value) || !QStringDecoder(value.toUtf8().constData()).isValid())
            continue;
        if (!keepsDelimiters(value)) {
            m_refusedEncoding = value;
            return false;
        }
        m_declaredEncoding = value;
    }
    return true;
}

bool GuardedFile::keepsDelimiters(const QString &encoding) const
{
    // The reader decodes the file from its start again in the encoding the declaration
    // names. So does this test, on units the file could hold after its byte order mark:
    // - every unit from 0 to 0xFF, which shows ASCII read as ASCII in units of the file's
    //   size and byte order;
    // - each unit from 0x80 to 0xFF before each delimiter, which shows an encoding of
    //   several bytes to a character that takes a delimiter into one (Shift_JIS, Big5 and
    //   GBK take "]" so);
    // - in units of 2 or 4 bytes, each delimiter in each of the higher bytes, which shows a
    //   decoder of narrower units;
    // - a shift of each encoding that reads ASCII bytes otherwise after one, followed by the
    //   delimiters: ISO 2022's escapes and SO, HZ's "~{", UTF-7's "+", IMAP's "&".
    // The characters the guard follows must come out as they went in, in their order. Other
    // characters may not: a byte that cannot be read gives the substitute, which is no
    // delimiter.
    static constexpr QLatin1StringView delimiters = "<>/?!-[]=\"' \t\r\n"_L1;
    QByteArray units = m_byteOrderMark;
    QString followed;
    const auto add = [&](char32_t unit) {
        appendUnit(units, unit);
        if (isPlainAscii(unit))
            followed.append(QChar(char16_t(unit)));
    };
    const auto addText = [&](QLatin1StringView text) {
        for (char c : text)
            add(uchar(c));
    };
    for (char32_t unit = 0; unit <= 0xFF; ++unit)
        add(unit);
    for (char32_t unit = 0x80; unit <= 0xFF; ++unit) {
        for (char delimiter : delimiters) {
            add(unit);
            add(uchar(delimiter));
        }
    }
    for (int byte = 1; byte < m_unitBytes; ++byte) {
        for (char delimiter : delimiters)
            add(char32_t(uchar(delimiter)) << (8 * byte));
    }
    for (QLatin1StringView shift :
         {"\x1B$B"_L1, "\x1B$)C\x0E"_L1, "\x1B$)A\x0E"_L1, "~{"_L1, "+"_L1, "&"_L1}) {
        addText(shift);
        addText(delimiters);
    }
    QStringDecoder decoder(encoding.toUtf8().constData());
    QString read = decoder.decode(units);
    read.removeIf([](QChar c) { return !isPlainAscii(c.unicode()); });
    return read == followed;
}

QString GuardedFile::refusedName() const
{
    if (m_refusal == Refusal::Encoding)
        return m_refusedEncoding;
    // In units of one byte the file reads on in the encoding its declaration names; wider
    // units are UTF-16 or UTF-32 in the order the guard follows, whatever name it gives them.
    QStringDecoder decoder = m_unitBytes == 1 && !m_declaredEncoding.isEmpty()
                                 ? QStringDecoder(m_declaredEncoding.toUtf8().constData())
                                 : QStringDecoder(m_encoding);
    return decoder.decode(m_name);
}

// The message of a refused file, made in one place: the file, why, and the line and column
// where the reading stopped. A file too large is refused for its size alone, before or
// while it is read, so its message gives no place.
QString refusalMessage(const QString &path, Refusal refusal, const QString &name,
                       const QXmlStreamReader &reader)
{
    QString reason;
    switch (refusal) {
    case Refusal::TooLarge:
        return u"%1 is too large to read (more than %2 MB)"_s.arg(path).arg(
            XmlFileLimits::maxFileBytes / (1024 * 1024));
    case Refusal::TokenTooLong:
        reason = u"a tag, text or declaration is longer than %1 bytes"_s.arg(
            XmlFileLimits::maxTokenBytes);
        break;
    case Refusal::TooManyAttributes:
        reason = u"the element \"%1\" has more than %2 attributes"_s.arg(name).arg(
            XmlFileLimits::maxAttributes);
        break;
    case Refusal::DocumentType:
        reason = u"a document type declaration is not accepted"_s;
        break;
    case Refusal::Encoding:
        reason = u"the encoding %1 is not supported"_s.arg(name);
        break;
    case Refusal::TooDeep:
        reason = u"elements are nested more than %1 deep"_s.arg(XmlFileLimits::maxDepth);
        break;
    case Refusal::TooManyNodes:
        reason = u"the file holds more than %1 elements, attributes and texts"_s.arg(
            XmlFileLimits::maxNodes);
        break;
    case Refusal::NoRoot:
        reason = u"no root element"_s;
        break;
    case Refusal::None:
        // Refused by the reader itself: the file is not well-formed XML.
        reason = reader.errorString();
        break;
    }
    return u"%1 is not a valid XML file (line %2, column %3): %4"_s.arg(path)
        .arg(reader.lineNumber())
        .arg(reader.columnNumber())
        .arg(reason);
}

// Walks the reader's tokens within the limits of XmlFileLimits and hands each element and
// text to handler. Returns why the walk refused the file (Refusal::None when it did not);
// the reader has then been stopped. Comments and processing instructions count towards the
// limits only.
Refusal walkGuarded(QXmlStreamReader &reader, XmlFileHandler &handler)
{
    int depth = 0;
    bool rootRead = false;
    qint64 nodes = 0;
    const auto refuse = [&reader](Refusal refusal) {
        reader.raiseError();
        return refusal;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth >= XmlFileLimits::maxDepth)
                return refuse(Refusal::TooDeep);
            const QXmlStreamAttributes attributes = reader.attributes();
            nodes += 1 + attributes.size();
            if (nodes > XmlFileLimits::maxNodes)
                return refuse(Refusal::TooManyNodes);
            rootRead = true;
            handler.startElement(depth++, reader.qualifiedName(), attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            handler.endElement(--depth);
            break;
        case QXmlStreamReader::Characters:
            // Line ends between top-level nodes are no content.
            if (depth > 0) {
                if (++nodes > XmlFileLimits::maxNodes)
                    return refuse(Refusal::TooManyNodes);
                handler.text(depth - 1, reader.text());
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (++nodes > XmlFileLimits::maxNodes)
                return refuse(Refusal::TooManyNodes);
            break;
        default:
            break;
        }
    }
    return rootRead || reader.hasError() ? Refusal::None : Refusal::NoRoot;
}

} // namespace

bool readXmlFile(const QString &path, XmlFileHandler &handler, QString *error)
{
    QFile file;
    if (!openRegularFile(file, path, error))
        return false;
    // Refused before a byte is read; the guard below also stops a file that grows.
    QXmlStreamReader reader;
    if (file.size() > XmlFileLimits::maxFileBytes) {
        if (error)
            *error = refusalMessage(path, Refusal::TooLarge, QString(), reader);
        return false;
    }
    GuardedFile guard(&file);
    reader.setDevice(&guard);
    reader.setNamespaceProcessing(false);
    Refusal refusal = walkGuarded(reader, handler);
    // The reader stops at the first fault before the end the guard made; at that end it
    // finds the file cut short, or, cut between two tokens, complete (perhaps without a
    // root), and the guard says why it ended there.
    const bool atGuardsEnd =
        !reader.hasError() || reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    if (atGuardsEnd && guard.refusal() != Refusal::None)
        refusal = guard.refusal();
    if (refusal == Refusal::None && !reader.hasError())
        return true;
    if (error)
        *error = refusalMessage(path, refusal, guard.refusedName(), reader);
    return false;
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
        row.element = heldName(name);
        row.attributes.reserve(attributes.size());
        for (const QXmlStreamAttribute &attribute : attributes)
            row.attributes.append(
                {heldName(attribute.qualifiedName()), attribute.value().toString()});
        if (depth == 1) {
            m_table.m_rows.append(std::move(row));
            m_table.m_sections.append(QList<XmlRow>());
        } else {
            m_table.m_sections.last().append(std::move(row));
        }
    }

private:
    // name as the names held give it; a copy of its own once the names held are full, so that
    // a file of a million distinct names costs what its rows cost, no hash of them besides.
    QString heldName(QStringView name)
    {
        const qsizetype index = m_names.indexOf(name);
        if (index >= 0)
            return m_names.at(index);
        return m_names.size() < XmlTable::maxHeldNames ? m_names.intern(name) : name.toString();
    }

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
