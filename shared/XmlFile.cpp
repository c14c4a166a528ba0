#include "XmlFile.h"

#include "RegularFile.h"
#include "XmlFileText.h"

#include <QFile>
#include <QList>
#include <QXmlStreamReader>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The message of a refused file, made in one place: the file, why, and the line and column
// where the reading stopped. A file too large is refused for its size alone, before or
// while it is read, so its message gives no place.
QString refusalMessage(const QString &path, XmlRefusal refusal, const QString &name,
                       const QString &handlerReason, const QXmlStreamReader &reader)
{
    QString reason;
    switch (refusal) {
    case XmlRefusal::TooLarge:
        return u"%1 is too large to read (more than %2 MB)"_s.arg(path).arg(
            XmlFileLimits::maxFileBytes / (1024 * 1024));
    case XmlRefusal::TokenTooLong:
        reason = u"a tag, text or declaration is longer than %1 characters"_s.arg(
            XmlFileLimits::maxTokenCharacters);
        break;
    case XmlRefusal::TooManyAttributes:
        reason = u"the element \"%1\" has more than %2 attributes"_s.arg(name).arg(
            XmlFileLimits::maxAttributes);
        break;
    case XmlRefusal::DocumentType:
        reason = u"a document type declaration is not accepted"_s;
        break;
    case XmlRefusal::ReferenceInDeclaration:
        reason = u"a reference in the XML declaration is not accepted"_s;
        break;
    case XmlRefusal::RepeatedInDeclaration:
        reason = u"the XML declaration gives \"%1\" twice"_s.arg(name);
        break;
    case XmlRefusal::MalformedDeclaration:
        reason = u"the XML declaration is not well-formed"_s;
        break;
    case XmlRefusal::NotAnEncodingName:
        reason = u"\"%1\" is not an encoding name"_s.arg(name);
        break;
    case XmlRefusal::UnknownEncoding:
        reason = u"the encoding %1 is not supported"_s.arg(name);
        break;
    case XmlRefusal::EncodingMismatch:
        reason = u"the declared encoding %1 does not match the file's first bytes"_s.arg(name);
        break;
    case XmlRefusal::InvalidBytes:
        reason = u"the file holds bytes that are not valid %1"_s.arg(name);
        break;
    case XmlRefusal::SecondByteOrderMark:
        reason = u"the file starts with two byte order marks"_s;
        break;
    case XmlRefusal::TooDeep:
        reason = u"elements are nested more than %1 deep"_s.arg(XmlFileLimits::maxDepth);
        break;
    case XmlRefusal::TooManyNodes:
        reason = u"the file holds more than %1 elements, attributes and texts"_s.arg(
            XmlFileLimits::maxNodes);
        break;
    case XmlRefusal::NoRoot:
        reason = u"no root element"_s;
        break;
    case XmlRefusal::ByHandler:
        reason = handlerReason;
        break;
    case XmlRefusal::None:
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
// text to handler, while the reader is handed the file's text piece by piece. Comments and
// processing instructions count towards the limits only.
class GuardedWalk
{
public:
    GuardedWalk(QXmlStreamReader &reader, XmlFileHandler &handler)
        : m_reader(reader)
        , m_handler(handler)
    {
    }

    // Walks the tokens the reader holds. Returns why the walk refused the file
    // (XmlRefusal::None while it has not); the reader has then been stopped.
    XmlRefusal walk();
    bool rootRead() const { return m_rootRead; }

private:
    XmlRefusal refuse(XmlRefusal refusal)
    {
        m_reader.raiseError();
        return refusal;
    }

    QXmlStreamReader &m_reader;
    XmlFileHandler &m_handler;
    int m_depth = 0;
    bool m_rootRead = false;
    qint64 m_nodes = 0;
};

XmlRefusal GuardedWalk::walk()
{
    while (!m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (m_depth >= XmlFileLimits::maxDepth)
                return refuse(XmlRefusal::TooDeep);
            const QXmlStreamAttributes attributes = m_reader.attributes();
            m_nodes += 1 + attributes.size();
            if (m_nodes > XmlFileLimits::maxNodes)
                return refuse(XmlRefusal::TooManyNodes);
            m_rootRead = true;
            m_handler.startElement(m_depth++, m_reader.qualifiedName(), attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            m_handler.endElement(--m_depth);
            break;
        case QXmlStreamReader::Characters:
            // Line ends between top-level nodes are no content.
            if (m_depth > 0) {
                if (++m_nodes > XmlFileLimits::maxNodes)
                    return refuse(XmlRefusal::TooManyNodes);
                m_handler.text(m_depth - 1, m_reader.text());
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (++m_nodes > XmlFileLimits::maxNodes)
                return refuse(XmlRefusal::TooManyNodes);
            break;
        default:
            break;
        }
        if (!m_handler.refusal().isEmpty())
            return refuse(XmlRefusal::ByHandler);
    }
    return XmlRefusal::None;
}

} // namespace

bool readXmlFile(const QString &path, XmlFileHandler &handler, QString *error)
{
    handler.m_refusal.clear();
    QFile file;
    // The text reads the file in pieces of its own, which a buffer would only copy.
    if (!openRegularFile(file, path, error, QIODevice::Unbuffered))
        return false;
    // Refused before a byte is read; the text also stops a file that grows.
    QXmlStreamReader reader;
    if (file.size() > XmlFileLimits::maxFileBytes) {
        if (error)
            *error = refusalMessage(path, XmlRefusal::TooLarge, QString(), QString(), reader);
        return false;
    }
    reader.setNamespaceProcessing(false);
    // Handed text, the reader reads it as it is given, whatever encoding a declaration
    // names: it reads the characters the text was scanned as.
    reader.addData(QString());
    XmlFileText text(&file);
    GuardedWalk walk(reader, handler);
    XmlRefusal refusal = XmlRefusal::None;
    const auto readerFailed = [&reader] {
        return reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError;
    };
    while (!text.atEnd() && refusal == XmlRefusal::None && !readerFailed()) {
        reader.addData(text.next());
        refusal = walk.walk();
    }
    // The reader stops at the first fault before the end the text made; at that end it finds
    // the text cut short, or, cut between two tokens, complete (perhaps without a root), and
    // the text says why it ended there.
    if (refusal == XmlRefusal::None && !readerFailed() && text.refusal() != XmlRefusal::None)
        refusal = text.refusal();
    if (refusal == XmlRefusal::None && !reader.hasError()) {
        if (walk.rootRead())
            return true;
        refusal = XmlRefusal::NoRoot;
    }
    if (error)
        *error = refusalMessage(path, refusal, text.refusedName(), handler.refusal(), reader);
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
        if (depth == 0) {
            m_rootName = name.toString();
        } else if (depth == 1) {
            // Only the first element of a name counts, as a lookup of it in the file finds.
            const QString key = name.toString();
            m_current = m_texts.m_index.contains(key) ? -1 : m_texts.m_entries.size();
            if (m_current == XmlElementTexts::maxNames) {
                refuseFile(
                    u"the element \"%1\" has more than %2 distinct child elements"_s.arg(m_rootName)
                        .arg(XmlElementTexts::maxNames));
                m_current = -1;
            }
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
    QString m_rootName;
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

namespace {

class ChildCounter final : public XmlFileHandler
{
public:
    explicit ChildCounter(QStringView name)
        : m_name(name)
    {
    }
    void startElement(int depth, QStringView name, const QXmlStreamAttributes &) override
    {
        if (depth == 1 && name == m_name)
            ++count;
    }
    int count = 0;

private:
    QStringView m_name;
};

} // namespace

std::optional<int> childElementCount(const QString &path, QStringView name)
{
    ChildCounter counter(name);
    QString error;
    if (!readXmlFile(path, counter, &error))
        return std::nullopt;
    return counter.count;
}
