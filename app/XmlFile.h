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

// Builds the bytes of an XML file in the form the gateway tools share: UTF-8, no XML
// declaration, no indentation, attributes in the order they are written, and every
// top-level node followed by CR LF. The caller writes the root element through
// stream(); finish() closes the document and appends the "SW_VERSION = " comment
// after the root when a version is given.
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
