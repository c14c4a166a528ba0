#include "XmlFile.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// Builds the DOM from a stream reader. QDomDocument's own parser drops text made only
// of blanks, and such a text can be a value the user typed (a station name, a contact).
bool buildDocument(QXmlStreamReader &reader, QDomDocument *doc)
{
    *doc = QDomDocument();
    // The open element; a null node stands for the document level.
    QDomElement current;
    auto append = [doc, &current](const QDomNode &node) {
        if (current.isNull())
            doc->appendChild(node);
        else
            current.appendChild(node);
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QDomElement element = doc->createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            append(element);
            current = element;
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current.parentNode().toElement();
            break;
        case QXmlStreamReader::Characters:
            // Line ends between top-level nodes are no content.
            if (!current.isNull()) {
                current.appendChild(reader.isCDATA() ? QDomNode(doc->createCDATASection(reader.text().toString()))
                                                     : QDomNode(doc->createTextNode(reader.text().toString())));
            }
            break;
        case QXmlStreamReader::Comment:
            append(doc->createComment(reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            append(doc->createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                    reader.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    return !reader.hasError() && !doc->documentElement().isNull();
}

} // namespace

bool loadXmlFile(const QString &path, QDomDocument *doc, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QXmlStreamReader reader(&file);
    reader.setNamespaceProcessing(false);
    if (!buildDocument(reader, doc)) {
        if (error) {
            const QString message = reader.hasError() ? reader.errorString()
                                                      : QStringLiteral("no root element");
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

QString childElementText(const QDomElement &parent, const QString &name, bool *found)
{
    const QDomElement element = parent.firstChildElement(name);
    if (found)
        *found = !element.isNull();
    return element.text();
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
