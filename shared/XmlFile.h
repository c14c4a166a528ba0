#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QXmlStreamWriter>

// Loads a whole XML file. On failure returns false with a message that names the
// file and, for a document that is not well-formed, the line and column.
bool loadXmlFile(const QString &path, QDomDocument *doc, QString *error);

// Text of the first child element `name` of parent; found says whether it exists.
QString childElementText(const QDomElement &parent, const QString &name, bool *found = nullptr);

// The comment that configuration files carry after their root element.
QString versionComment(const QString &version);

// The first character of text that an XML file cannot hold so that it reads back the
// same (a control character, including line ends, or a lone surrogate), as "U+XXXX";
// the empty text when there is none. Values are single-line texts typed by the user.
QString firstUnstorableCharacter(QStringView text);

// Builds the bytes of an XML file in the form the gateway tools share: UTF-8, no XML
// declaration, no indentation, attributes in the order they are written, and every
// top-level node followed by CR LF. The caller writes the root element through
// stream(); finish() closes the document and appends the "SW_VERSION = " comment
// after the root when a version is given. finish() returns the empty array when the
// stream could not write what it was given (a character XML cannot hold): such a
// document would be cut short and must not be written.
class XmlFileWriter
{
public:
    XmlFileWriter();
    XmlFileWriter(const XmlFileWriter &) = delete;
    XmlFileWriter &operator=(const XmlFileWriter &) = delete;

    QXmlStreamWriter &stream() { return m_stream; }
    QByteArray finish(const QString &version = QString());

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_stream;
};
