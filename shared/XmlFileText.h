#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <memory>
#include <optional>

struct UConverter;

// The first half of the XML pass: the bytes of a file become the characters that the stream
// reader is handed, decoded once, in the encoding the file's first bytes and its declaration
// choose, and scanned for the limits of XmlFileLimits on those same characters. The reader,
// fed text, keeps the encoding it was given and ignores the declaration's, so that it reads
// exactly what the scan has seen.

// Why the pass refused a file; XmlRefusal::None while it has not. The text refuses what the
// reader must not be handed, the walk over the reader's tokens what the reader hands over
// beyond the limits or what a handler refuses; the rest the reader refuses on its own.
enum class XmlRefusal {
    None,
    TooLarge,
    TokenTooLong,
    TooManyAttributes,
    DocumentType,
    ReferenceInDeclaration,
    RepeatedInDeclaration,
    MalformedDeclaration,
    NotAnEncodingName,
    UnknownEncoding,
    EncodingMismatch,
    InvalidBytes,
    SecondByteOrderMark,
    TooDeep,
    TooManyNodes,
    NoRoot,
    ByHandler,
};

// How a file's first bytes store its characters, before any declaration is read: by a byte
// order mark, else by how the first "<" is stored, as QXmlStreamReader tells them, else by
// the EBCDIC "<?xm" of XML's Appendix F, else UTF-8 or an encoding that keeps ASCII.
struct FirstBytesEncoding
{
    // The decoder's name. The octet orders 2143 and 3412 of UCS-4 get a name that no decoder
    // has: no writer uses them.
    const char *name;
    // The bytes of each ASCII character, and those of the byte order mark (0 without one).
    int unitBytes;
    int markBytes;
};
FirstBytesEncoding encodingByFirstBytes(QByteArrayView start);

// The XML declaration at the start of a text: "<?xml", a blank, pseudo-attributes
// ("version", "encoding", "standalone"), each a name, "=" and a quoted value after a blank,
// and "?>". Another kind of text at the start holds no declaration ("<?xml-stylesheet" is
// an instruction). Whether version and standalone hold values the reader takes, and their
// order, the reader judges on the same characters.
struct XmlDeclaration
{
    enum class Status {
        Incomplete, // the text ends before it can be told
        Absent,
        Complete,
        Refused,
    };
    Status status = Status::Absent;
    // Complete: its characters, "<?xml" to "?>", and the encoding it names as written with
    // the place of that name; empty when it names none.
    qsizetype length = 0;
    QString encoding;
    qsizetype encodingAt = 0;
    // Refused: why, what the reason names, and how many characters of the text the reader may
    // still be handed. A declaration that the text ends in is refused without a reason of
    // its own, to the reader, which finds the text cut short; a malformed one up to its first
    // wrong character, so that the reader names the fault itself where it can.
    XmlRefusal refusal = XmlRefusal::None;
    QString refusedName;
    qsizetype readable = 0;
};
// Reads the declaration at the start of text; textIsWhole tells that no more text follows.
XmlDeclaration readXmlDeclaration(QStringView text, bool textIsWhole);

// Decodes a file's bytes read by read in an encoding the pass reads (the table of them is
// in XmlFileText.cpp), so that however the reads fall the characters and the fault come out
// the same: each piece gives the characters its bytes complete, up to the first byte that
// is not valid in the encoding, and nothing after it; finish() gives what is left at the
// end of the file, and a sequence the file ends in the middle of is a fault.
class XmlDecoder
{
public:
    // The decoder that name opens, as Qt's stream reader would open it; not valid when no
    // decoder has that name, or the table refuses the one it opens. A name is judged by the
    // decoder it opens, never by how it is spelt.
    explicit XmlDecoder(const char *name);
    ~XmlDecoder();
    XmlDecoder(const XmlDecoder &) = delete;
    XmlDecoder &operator=(const XmlDecoder &) = delete;

    bool isValid() const { return m_qt || m_icu; }
    QString decode(QByteArrayView bytes);
    QString finish();
    // Whether a byte was not valid, or the bytes ended inside a sequence.
    bool hasError() const { return m_error; }

    // The encodings whose ICU decoders, handed the end of the bytes inside a shift or in the
    // middle of a character, report nothing: where their bytes stand is followed beside them.
    enum class Shifts {
        None,
        // "~{" shifts to GB 2312 and "~}" back; "~" escapes the next byte.
        Hz,
        // "+" opens a run of base64 that holds UTF-16; a character outside base64 closes it.
        Utf7,
    };

private:
    QString decodeIcu(QByteArrayView bytes, bool flush);

    // Where the bytes read so far stand in an encoding that shifts, as its decoder reads them.
    class ShiftState
    {
    public:
        explicit ShiftState(Shifts shifts = Shifts::None)
            : m_shifts(shifts)
        {
        }
        // Follows bytes the decoder has read without a fault.
        void follow(QByteArrayView bytes);
        // Whether they end inside a shift, an escape or a character.
        bool isOpen() const;

    private:
        Shifts m_shifts;
        // HZ: after a "~", in GB 2312, after the first byte of a character there.
        bool m_escape = false;
        bool m_shifted = false;
        bool m_lead = false;
        // UTF-7: in a run, and the base64 characters since its "+" counted modulo 8 (8 hold 3
        // units of UTF-16 whole), -1 while there are none.
        bool m_inRun = false;
        int m_runCharacters = -1;
    };

    // Qt's own decoder, which puts U+FFFD where it cannot read, as a file may hold it too.
    class QtDecoder : public QStringDecoder
    {
    public:
        explicit QtDecoder(QStringConverter::Encoding encoding)
            : QStringDecoder(encoding)
            , m_encoding(encoding)
        {
        }
        // The characters bytes complete, up to the first byte it cannot read; fault tells
        // whether there was one.
        QString decodeToFault(QByteArrayView bytes, bool &fault);
        // Whether it holds the first bytes of a sequence.
        bool holdsBytes() const { return state.remainingChars > 0; }

    private:
        void takeStateOf(const QtDecoder &other);
        QStringConverter::Encoding m_encoding;
    };
    std::optional<QtDecoder> m_qt;
    UConverter *m_icu = nullptr;
    ShiftState m_shiftState;
    bool m_error = false;
};

// The decoder that reads a file on after its declaration names encoding. firstBytes are the
// file's bytes from its start to the declaration's end, byte order mark included, and
// declaration what the choice by the first bytes read in them. The declared encoding must
// read those bytes as the same characters: a name that contradicts a byte order mark or
// the way the file stores its characters (UTF-16 in ASCII, ASCII in EBCDIC) is refused, as
// a name whose decoder the table does not hold.
struct DeclaredEncoding
{
    XmlRefusal refusal = XmlRefusal::None; // UnknownEncoding or EncodingMismatch
    // Has read firstBytes, and reads on from there; none when the name is refused.
    std::unique_ptr<XmlDecoder> decoder;
};
DeclaredEncoding declaredEncoding(const QString &name, QByteArrayView firstBytes,
                                  QStringView declaration);

// Follows the tokens of a text as QXmlStreamReader reads them (tags, texts, comments, CDATA
// sections, instructions), character by character across any number of pieces, to the first
// character the reader must not be handed: one that makes a token longer than any token may
// be, the "=" of an element's attribute beyond the limit, or what follows "<!" when it opens
// a document type declaration. The reader parses a token whole, in time that can grow with
// the square of its length (it compares an element's attributes with each other once the
// start tag is complete), so it must never get such a token. The scan starts between two
// tokens, after the XML declaration if there is one.
class XmlTokenScan
{
public:
    // How many characters of text, which follows what was scanned before, the reader may be
    // handed: all of them, or those before the first it must not get (refusal() says why).
    qsizetype scan(QStringView text);
    XmlRefusal refusal() const { return m_refusal; }
    // The element whose attributes passed the limit.
    const QString &elementName() const { return m_name; }

private:
    enum class State {
        Text,
        Open,     // after "<"
        Bang,     // after "<!"
        BangDash, // after "<!-": the reader takes only "-" there
        Name,     // an element's name
        Tag,      // the rest of a start tag
        Value,    // an attribute's value, up to m_quote
        // A comment, CDATA section, instruction or end tag, up to m_closing ("<![" leads
        // here too: the reader takes only "<![CDATA[" there).
        UpToClosing,
    };
    // Follows one character; false, with m_refusal set, when the reader must not get it.
    bool follow(QChar c);
    void closeWith(QLatin1StringView closing);
    bool refuse(XmlRefusal refusal)
    {
        m_refusal = refusal;
        return false;
    }

    XmlRefusal m_refusal = XmlRefusal::None;
    State m_state = State::Text;
    // The characters of the token so far, the one followed included.
    qsizetype m_tokenLength = 0;
    // In State::UpToClosing: the text that ends the token, a run of one character and ">"
    // ("-->", "]]>", "?>", ">"), and how many of that character came last.
    QLatin1StringView m_closing;
    qsizetype m_run = 0;
    // In State::Value: the quote that ends it.
    QChar m_quote;
    // The attributes of the start tag so far, and the element's name.
    int m_attributes = 0;
    QString m_name;
};

// The characters of an XML file as the reader is to have them, read from file in pieces of
// readBytes. The reader, handed text, reads it as UTF-8 made of it, so a character that
// UTF-8 does not give back as it was is refused: a lone surrogate, which would reach the
// reader as "?", and a second byte order mark at the start, which the reader would drop.
// So is a file whose bytes pass the size limit or which the decoder cannot read, where the
// fault lies, a sequence it ends inside included.
//
// The reader, run out of text in the middle of what it checks across characters, takes
// the two pieces for two: "]" then "]>" in a text is no "]]>". So each piece it is handed
// ends just after a ">", which ends every such check, and the characters after it wait for
// the next piece, or the end.
class XmlFileText
{
public:
    static constexpr qint64 readBytes = 8192;

    explicit XmlFileText(QIODevice *file);

    // Whether the reader has been handed everything it may have.
    bool atEnd() const { return m_step == Step::Done && m_held.isEmpty(); }
    // The next characters the reader may have, in the file's order (perhaps none, as while
    // a character's bytes are still coming).
    QString next();

    XmlRefusal refusal() const { return m_refusal; }
    // What the refusal names: the encoding, the pseudo-attribute, the element.
    const QString &refusedName() const { return m_refusedName; }

private:
    // The XML declaration is read first, in the encoding the first bytes show; the body after
    // it, in the encoding it names or else in that one.
    enum class Step { Declaration, Body, Done };

    QString readDeclaration();
    QString readBody();
    // Reads the next bytes into bytes; false at the end of the file, or past the size limit.
    bool readMore(QByteArray &bytes);
    // text, just decoded, as far as the reader may have it.
    QString checked(QString text);
    // Ends the text with refusal: the reader gets the first readable characters of text.
    QString stop(XmlRefusal refusal, const QString &name, QString text, qsizetype readable);
    // What the reader gets of text, which follows m_held: up to its last ">", or all at the end.
    QString handOver(QString text);

    QIODevice *m_file;
    // The bytes of the last read; one buffer serves every read.
    QByteArray m_bytes;
    qint64 m_totalBytes = 0;
    Step m_step = Step::Declaration;
    std::unique_ptr<XmlDecoder> m_decoder;
    // The encoding as the file names it, for a refusal.
    QString m_encodingName;
    // A high surrogate that ended the last piece: it goes to the reader with its low one.
    QString m_highSurrogate;
    // Checked characters after the last ">" the reader was handed.
    QString m_held;
    XmlTokenScan m_scan;
    XmlRefusal m_refusal = XmlRefusal::None;
    QString m_refusedName;
};
