#pragma once

#include "Errors.h"
#include "IntText.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>
#include <utility>

// What readXmlFile accepts. Every file the program reads stays far inside these; a file
// beyond any of them is hostile or broken and is refused like a file that is not
// well-formed, before its cost grows: what a reader keeps grows with the file, and the
// stream reader's time grows with the square of an element's attributes or of a
// declaration's length.
struct XmlFileLimits
{
    // The deepest format nests four elements (offsets root, DeviceNet node, byte group,
    // row); the settings file, "ParGen.xml", the tables and the M-Bus network nest two or
    // three. Eight times the deepest leaves room for any hand-edited variant.
    static constexpr int maxDepth = 32;
    // The widest element, an M-Bus node or variable with its SNMP settings, carries 27
    // attributes, and other writers may add a few of their own: more than twice that, for
    // each element whatever the elements around it hold. The reader compares every two
    // attributes of an element, so a file of elements this wide still reads about as fast
    // as a file of ordinary rows of the same size.
    static constexpr int maxAttributes = 64;
    // The longest single token of a real file (a tag, a text, a comment or a declaration),
    // a start tag of an M-Bus variable with all its texts, stays within a few thousand
    // characters.
    static constexpr qsizetype maxTokenCharacters = 64 * 1024;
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

// What a pass over an XML file meets, handed over as it comes: each element with its
// attributes, the texts (and CDATA sections) directly inside an element, and each end of
// an element. depth is 0 for the root element, 1 for its children, and so on; a text has
// the depth of the element it lies in. The names and texts are views into the reader:
// a handler copies what it keeps.
class XmlFileHandler
{
public:
    virtual ~XmlFileHandler() = default;
    virtual void startElement(int depth, QStringView name,
                              const QXmlStreamAttributes &attributes) = 0;
    virtual void text(int depth, QStringView text);
    virtual void endElement(int depth);

    // Why the handler refused the file; empty while it takes it.
    const QString &refusal() const { return m_refusal; }

protected:
    // Refuses the file for reason: the pass stops after this call and fails with reason, at
    // the line and column where the reading stopped.
    void refuseFile(const QString &reason) { m_refusal = reason; }

private:
    friend bool readXmlFile(const QString &path, XmlFileHandler &handler, QString *error);
    QString m_refusal;
};

// Reads the XML file at path in one streaming pass, within XmlFileLimits, handing what it
// meets to handler. The root is the document element: a declaration or a comment in front
// of it changes nothing. The file is decoded once, and the limits are checked on the
// characters the stream reader then reads (XmlFileText.h): its encoding is told by a byte
// order mark, else by how its first "<" is stored (UTF-16, UTF-32) or by EBCDIC's "<?xm",
// else it is UTF-8, and an XML declaration may name another encoding that reads its first
// bytes the same, any of the set XmlDecoder reads (the UTF forms, the ISO 8859, Windows,
// DOS and Mac code pages, KOI8, EUC, Shift_JIS, Big5, GBK, GB18030, ISO 2022, HZ, UTF-7,
// the EBCDIC pages). On failure (the file cannot be read, is not well-formed, has no root
// element, is not valid in its encoding or ends inside a character, names an encoding
// outside the set or one that contradicts its first bytes, writes a reference in its XML
// declaration or gives a pseudo-attribute there twice, declares a document type, passes a
// limit or is refused by the handler) returns false with a message that names the file, the
// reason and the line and column where the reading stopped; the handler has then seen the
// file up to the fault, and a caller that must not act on part of a file keeps what it read
// aside until the pass has succeeded.
bool readXmlFile(const QString &path, XmlFileHandler &handler, QString *error);

// How many elements named name stand directly under the root of the XML file at path (the
// meters of "M_Bus.xml" are its Nodo elements); nothing when the file cannot be read.
std::optional<int> childElementCount(const QString &path, QStringView name);

// The texts of the root's child elements, as files of parameters hold them
// ("ParGen.xml", the settings file): for each name, the first element of that name.
class XmlElementTexts
{
public:
    // Every file of parameters has a few hundred elements under its root; a file of more
    // distinct names than this is refused, so that what the texts hold stays small.
    static constexpr qsizetype maxNames = 4096;

    // Reads the file at path; false with readXmlFile's message when it cannot.
    bool read(const QString &path, QString *error);

    // The text of the root's first child element named name; nullopt when there is none
    // or it holds elements instead of a text.
    std::optional<QString> text(QAnyStringView name) const;
    // Whether the root has a child element named name.
    bool contains(QAnyStringView name) const;
    // Every text inside that element, those of elements within it included; empty when
    // there is none.
    QString allText(QAnyStringView name) const;
    // The child elements of the root in document order (a name given twice counts once).
    const QStringList &names() const { return m_names; }

private:
    friend class XmlElementTextsReader;
    struct Entry
    {
        QString text;
        bool holdsElements = false;
    };
    const Entry *entry(QAnyStringView name) const;

    QStringList m_names;
    QList<Entry> m_entries; // by position in m_names
    QHash<QString, qsizetype> m_index;
};

// Names that repeat from element to element, each held once and numbered from 0 in the
// order it was added: a reader keeps a name without copying its text, and finds one in a
// time that does not grow with how many are held, however many distinct names a file has.
class XmlNames
{
public:
    XmlNames() = default;
    explicit XmlNames(const QList<QString> &names);

    // The number of name; -1 when it is not held.
    qsizetype indexOf(QStringView name) const;
    // The held name of number index.
    const QString &at(qsizetype index) const { return m_names.at(index); }
    qsizetype size() const { return m_names.size(); }
    // The held name equal to name, added when it is not held yet.
    const QString &intern(QStringView name);

private:
    QList<QString> m_names;
    QHash<QString, qsizetype> m_indexes;
};

// A row of a table file: an element and its attributes in document order.
struct XmlRow
{
    QString element;
    QList<std::pair<QString, QString>> attributes;

    // The value of the attribute name, or nullptr when the row has none.
    const QString *attribute(QAnyStringView name) const;
    // The value of the attribute name; empty when the row has none.
    QString value(QAnyStringView name) const;
};
// A row moves as its bytes when the list of rows grows, as its texts and list do.
Q_DECLARE_TYPEINFO(XmlRow, Q_RELOCATABLE_TYPE);

// What a reader says when an attribute it needs is missing, or holds text that is no
// number; place says where ("Error in <file>, row 3").
QString missingAttribute(const QString &place, const QString &attribute);
QString notAnIntegerAttribute(const QString &place, const QString &attribute, QStringView text);

// The number in an attribute a reader needs (parseIntText); text is nullopt when the
// element lacks the attribute. Raises TessalineError with the message above when it is
// missing or no number; place() gives the place and is called only then.
template <typename Place>
qint32 requiredIntAttribute(const std::optional<QStringView> &text, const QString &attribute,
                            const Place &place)
{
    if (!text)
        throw TessalineError(missingAttribute(place(), attribute));
    if (const std::optional<qint32> value = parseIntText(*text))
        return *value;
    throw TessalineError(notAnIntegerAttribute(place(), attribute, *text));
}

// The rows of a table file, read in one pass: the elements one level under the root (the
// root's rows) and those one level under each child of the root (the rows of a section; a
// section is the root's first child of its name). Names repeat from row to row and are
// held once, the first XmlTable::maxHeldNames distinct names of a file; a file of more
// keeps the others with their rows, each its own copy.
class XmlTable
{
public:
    // More distinct names than any table file has: the elements and attributes of all the
    // formats together come to a few hundred.
    static constexpr qsizetype maxHeldNames = 1024;

    // Reads the file at path; false with readXmlFile's message when it cannot.
    bool read(const QString &path, QString *error);

    const QString &rootName() const { return m_rootName; }
    // Every child element of the root, in document order.
    const QList<XmlRow> &rows() const { return m_rows; }
    // The rows of the section named name; nullptr when the root has no child of that name.
    const QList<XmlRow> *sectionRows(QAnyStringView name) const;

private:
    friend class XmlTableReader;
    QString m_rootName;
    QList<XmlRow> m_rows;
    // Per child of the root, in document order: its rows.
    QList<QList<XmlRow>> m_sections;
};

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
