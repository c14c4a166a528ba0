#include "XmlFile.h"

#include <QFile>
#include <QList>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Hands the file to the stream reader in small blocks and ends it early, as if the file
// ended there, once it passes its size limit or once what was read since the reader's
// last token is longer than any token may be or holds more "=" than an element may have
// attributes. The reader parses a token whole within one call, in time that can grow
// with the square of its length (it compares an element's attributes with each other
// once the start tag is complete), so the guard has to stop it while it reads. Every
// attribute needs its "=", a byte 0x3D in UTF-8 and UTF-16 alike; an "=" in a text only
// makes the count higher.
class GuardedFile : public QIODevice
{
public:
    enum class Refusal { None, TooLarge, TokenTooLong, TooManyAttributes };

    explicit GuardedFile(QFile *file)
        : m_file(file)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    // The reader has completed a token: what it reads next belongs to the next one.
    void tokenRead()
    {
        m_bytesSinceToken = 0;
        m_equalsSinceToken = 0;
    }
    Refusal refusal() const { return m_refusal; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_refusal != Refusal::None)
            return 0;
        // Small blocks keep what the reader holds ahead of its last token, and so what
        // the counts can miss of the next one, small.
        const qint64 read = m_file->read(data, qMin(maxSize, blockBytes));
        if (read <= 0)
            return read;
        m_totalBytes += read;
        m_bytesSinceToken += read;
        m_equalsSinceToken += std::count(data, data + read, '=');
        if (m_totalBytes > XmlFileLimits::maxFileBytes)
            m_refusal = Refusal::TooLarge;
        else if (m_bytesSinceToken > XmlFileLimits::maxTokenBytes)
            m_refusal = Refusal::TokenTooLong;
        else if (m_equalsSinceToken > XmlFileLimits::maxAttributes)
            m_refusal = Refusal::TooManyAttributes;
        return m_refusal == Refusal::None ? read : 0;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static constexpr qint64 blockBytes = 1024;

    QFile *m_file;
    qint64 m_totalBytes = 0;
    qint64 m_bytesSinceToken = 0;
    qint64 m_equalsSinceToken = 0;
    Refusal m_refusal = Refusal::None;
};

QString tooManyAttributes()
{
    return QStringLiteral("an element has more than %1 attributes")
        .arg(XmlFileLimits::maxAttributes);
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
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token != QXmlStreamReader::Invalid)
            guard.tokenRead();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            if (depth >= XmlFileLimits::maxDepth) {
                reader.raiseError(QStringLiteral("elements are nested more than %1 deep")
                                      .arg(XmlFileLimits::maxDepth));
                break;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.size() > XmlFileLimits::maxAttributes) {
                reader.raiseError(tooManyAttributes());
                break;
            }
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
        case QXmlStreamReader::DTD:
            // No file of ours declares a document type; one could hand every element
            // default attributes that its tags do not show.
            reader.raiseError(QStringLiteral("a document type declaration is not accepted"));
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

// Reads the file at path through the guard into handler; on failure *error says why, as
// every reader of the program says it.
bool readGuarded(const QString &path, XmlFileHandler &handler, QString *error)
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
            switch (guard.refusal()) {
            case GuardedFile::Refusal::TooLarge:
                *error = tooLarge(path);
                return false;
            case GuardedFile::Refusal::TokenTooLong:
                message = QStringLiteral("a tag, text or declaration is longer than %1 bytes")
                              .arg(XmlFileLimits::maxTokenBytes);
                break;
            case GuardedFile::Refusal::TooManyAttributes:
                message = tooManyAttributes();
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

} // namespace

void XmlFileHandler::text(int, QStringView)
{
}

void XmlFileHandler::endElement(int)
{
}

bool readXmlFile(const QString &path, XmlFileHandler &handler, QString *error)
{
    return readGuarded(path, handler, error);
}

namespace {

// Names repeat from element to element: each is held once, so that a row's copy of it
// costs no allocation. Files are written in column order, so the next name is most often
// the one after the last.
class NameCache
{
public:
    const QString &name(QStringView text)
    {
        for (qsizetype tried = 0; tried < m_names.size(); ++tried) {
            m_next = m_next < m_names.size() ? m_next : 0;
            const QString &candidate = m_names.at(m_next++);
            if (candidate == text)
                return candidate;
        }
        m_names.append(text.toString());
        m_next = m_names.size();
        return m_names.last();
    }

private:
    QList<QString> m_names;
    qsizetype m_next = 0;
};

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
    *this = XmlElementTexts();
    XmlElementTextsReader reader(*this);
    if (readXmlFile(path, reader, error))
        return true;
    *this = XmlElementTexts();
    return false;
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
        row.element = m_names.name(name);
        row.attributes.reserve(attributes.size());
        for (const QXmlStreamAttribute &attribute : attributes)
            row.attributes.append(
                {m_names.name(attribute.qualifiedName()), attribute.value().toString()});
        if (depth == 1) {
            m_table.m_rows.append(std::move(row));
            m_table.m_sections.append(QList<XmlRow>());
        } else {
            m_table.m_sections.last().append(std::move(row));
        }
    }

private:
    XmlTable &m_table;
    NameCache m_names;
};

bool XmlTable::read(const QString &path, QString *error)
{
    *this = XmlTable();
    XmlTableReader reader(*this);
    if (readXmlFile(path, reader, error))
        return true;
    *this = XmlTable();
    return false;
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
