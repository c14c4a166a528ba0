#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QXmlStreamWriter>

#include <utility>

// What loadXmlFile accepts. Every file the program reads stays far inside these; a file
// beyond any of them is hostile or broken and is refused like a file that is not
// well-formed, before its cost grows: the DOM takes microseconds and hundreds of bytes
// per node and walks (and frees) its trees recursively, and the stream reader's time
// grows with the square of an element's attributes or of a declaration's length.
struct XmlFileLimits
{
    // The deepest format nests four elements (offsets root, DeviceNet node, byte group,
    // row); the settings file, "ParGen.xml", the tables and the M-Bus network nest two or
    // three. Eight times the deepest leaves room for any hand-edited variant.
    static constexpr int maxDepth = 32;
    // The widest element, an M-Bus node or variable with its SNMP settings, carries 27
    // attributes, and other writers may add a few of their own: forty times that.
    static constexpr int maxAttributes = 1024;
    // The longest single piece of a real file, a start tag of an M-Bus variable with all
    // its texts, stays within a few KB; no text or comment comes near it.
    static constexpr qint64 maxTokenBytes = 64 * 1024;
    // Elements, attributes, texts and comments together. A full table pair, an M-Bus
    // network of 250 meters with a dozen values each or 64 DeviceNet slaves of a few
    // hundred bytes each hold well under 100,000; the offsets of 64 slaves that all declare the
    // whole 1438-byte exchange both ways hold about 550,000. A million keeps them all and bounds a
    // file of tiny elements to seconds and a gigabyte rather than minutes and all memory.
    static constexpr qint64 maxNodes = 1000000;
    // The real files stay near or below 1 MB; the offsets table of that extreme is about
    // 8 MB. Twice that leaves room for long texts.
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
};

// Loads a whole XML file. On failure returns false with a message that names the
// file and, for a document that is not well-formed or beyond XmlFileLimits, the reason
// and, where the text tells it, the line and column.
bool loadXmlFile(const QString &path, QDomDocument *doc, QString *error);

// An element of a file loaded without a DOM: its name, its attributes in document order
// and its child elements. Texts, comments and instructions are not kept.
struct XmlElement
{
    QString name;
    QList<std::pair<QString, QString>> attributes;
    QList<XmlElement> children;

    // The value of the attribute name, or nullptr when the element has none.
    const QString *attribute(QAnyStringView name) const;
};

// Loads a whole XML file as its root element, with the same limits, the same refusals and
// the same messages as loadXmlFile, at a fraction of the DOM's cost in time and memory:
// for readers of large tables that only read attributes.
bool loadXmlElements(const QString &path, XmlElement *root, QString *error);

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
