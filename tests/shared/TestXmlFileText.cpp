#include "shared/XmlFile.h"
#include "shared/XmlFileText.h"

#include "TestSupport.h"
#include "XmlShapes.h"

#include <QBuffer>
#include <QStringConverter>

#include <unicode/ucnv.h>

#include <random>
#include <string_view>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::string_view_literals;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

TEST(XmlFileText, FirstBytesChooseTheEncoding)
{
    const struct
    {
        const char *name;
        QByteArray start;
        const char *encoding;
        int unitBytes;
        int markBytes;
    } cases[] = {
        {"UTF-8 mark", bytes({0xEF, 0xBB, 0xBF, '<'}), "UTF-8", 1, 3},
        {"UTF-16 big-endian mark", bytes({0xFE, 0xFF, 0, '<'}), "UTF-16BE", 2, 2},
        {"UTF-16 little-endian mark", bytes({0xFF, 0xFE, '<', 0}), "UTF-16LE", 2, 2},
        {"UTF-32 big-endian mark", bytes({0, 0, 0xFE, 0xFF}), "UTF-32BE", 4, 4},
        // Before the UTF-16 mark it starts with.
        {"UTF-32 little-endian mark", bytes({0xFF, 0xFE, 0, 0}), "UTF-32LE", 4, 4},
        {"UCS-4 mark in octet order 2143", bytes({0, 0, 0xFF, 0xFE}), "UCS-4 (octet order 2143)", 4,
         4},
        {"UCS-4 mark in octet order 3412", bytes({0xFE, 0xFF, 0, 0}), "UCS-4 (octet order 3412)", 4,
         4},
        {"\"<\" in big-endian UTF-32", bytes({0, 0, 0, '<'}), "UTF-32BE", 4, 0},
        {"\"<\" in little-endian UTF-32", bytes({'<', 0, 0, 0}), "UTF-32LE", 4, 0},
        {"\"<\" in UCS-4 of octet order 2143", bytes({0, 0, '<', 0}), "UCS-4 (octet order 2143)", 4,
         0},
        {"\"<\" in UCS-4 of octet order 3412", bytes({0, '<', 0, 0}), "UCS-4 (octet order 3412)", 4,
         0},
        {"\"<?\" in big-endian UTF-16", bytes({0, '<', 0, '?'}), "UTF-16BE", 2, 0},
        // As the stream reader tells it: "<" then anything.
        {"\"<r\" in little-endian UTF-16", bytes({'<', 0, 'r', 0}), "UTF-16LE", 2, 0},
        {"\"<?xm\" in EBCDIC", bytes({0x4C, 0x6F, 0xA7, 0x94}), "IBM037", 1, 0},
        {"\"<?xm\" in ASCII", "<?xm", "UTF-8", 1, 0},
        {"an element", "<r/>", "UTF-8", 1, 0},
        {"no XML at all", "abcd", "UTF-8", 1, 0},
        {"a part of a mark", bytes({0xFE}), "UTF-8", 1, 0},
        {"nothing", "", "UTF-8", 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FirstBytesEncoding found = encodingByFirstBytes(c.start);
        EXPECT_STREQ(found.name, c.encoding);
        EXPECT_EQ(found.unitBytes, c.unitBytes);
        EXPECT_EQ(found.markBytes, c.markBytes);
        // Where the stream reader tells an encoding from the same bytes, it is this one.
        const std::optional<QStringConverter::Encoding> readers =
            QStringConverter::encodingForData(c.start, u'<');
        if (readers && QStringDecoder(c.encoding).isValid())
            EXPECT_STREQ(QStringConverter::nameForEncoding(*readers), c.encoding);
    }
}

// What readXmlDeclaration gives, made short for a table.
XmlDeclaration found(XmlDeclaration::Status status)
{
    XmlDeclaration declaration;
    declaration.status = status;
    return declaration;
}

XmlDeclaration complete(qsizetype length, const QString &encoding = QString(),
                        qsizetype encodingAt = 0)
{
    XmlDeclaration declaration = found(XmlDeclaration::Status::Complete);
    declaration.length = length;
    declaration.encoding = encoding;
    declaration.encodingAt = encodingAt;
    return declaration;
}

XmlDeclaration refused(XmlRefusal refusal, qsizetype readable, const QString &name = QString())
{
    XmlDeclaration declaration = found(XmlDeclaration::Status::Refused);
    declaration.refusal = refusal;
    declaration.readable = readable;
    declaration.refusedName = name;
    return declaration;
}

TEST(XmlFileText, TheDeclarationIsReadAsXmlWritesIt)
{
    using Status = XmlDeclaration::Status;
    using R = XmlRefusal;
    const QString tooLong = u"<?xml version=\"1.0\""_s + QString(70000, u' ');
    const QString longest = u"<?xml version=\"1.0\""_s +
                            QString(XmlFileLimits::maxTokenCharacters - 21, u' ') + u"?>"_s;
    const struct
    {
        const char *name;
        QString text;
        bool whole;
        XmlDeclaration expected;
    } cases[] = {
        {"an element first", u"<r/>"_s, true, found(Status::Absent)},
        {"an instruction named like it", u"<?xml-stylesheet href='a'?><r/>"_s, true,
         found(Status::Absent)},
        {"a blank before it", u" <?xml version='1.0'?><r/>"_s, true, found(Status::Absent)},
        {"too short to tell", u"<?xm"_s, false, found(Status::Incomplete)},
        {"too short to be one", u"<?xm"_s, true, found(Status::Absent)},
        {"plain", u"<?xml version=\"1.0\"?><r/>"_s, true, complete(21)},
        {"with all three, blanks and both quotes",
         u"<?xml version='1.0' encoding = 'Shift_JIS'\tstandalone=\"yes\" ?>\r\n<r/>"_s, true,
         complete(62, u"Shift_JIS"_s, 32)},
        // The values are quoted: "?>" inside one does not end it (the reader refuses the version).
        {"a quoted \"?>\"", u"<?xml version=\"1.0?>\"?><r/>"_s, true, complete(23)},
        {"the longest", longest, true, complete(XmlFileLimits::maxTokenCharacters)},
        {"unfinished, more to come", u"<?xml version=\"1.0\" enc"_s, false,
         found(Status::Incomplete)},
        // The reader finds the file cut short.
        {"unfinished at the end", u"<?xml version=\"1.0\" enc"_s, true, refused(R::None, 23)},
        {"longer than a token", tooLong, false,
         refused(R::TokenTooLong, XmlFileLimits::maxTokenCharacters)},
        {"a reference in the encoding", u"<?xml version=\"1.0\" encoding=\"UTF&#45;7\"?>"_s, true,
         refused(R::ReferenceInDeclaration, 33)},
        {"a reference as the first letter", u"<?xml version=\"1.0\" encoding=\"&#85;TF-7\"?>"_s,
         true, refused(R::ReferenceInDeclaration, 30)},
        {"a reference in the version", u"<?xml version=\"1&#46;0\"?>"_s, true,
         refused(R::ReferenceInDeclaration, 16)},
        {"the encoding twice", u"<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-7\"?>"_s,
         true, refused(R::RepeatedInDeclaration, 37, u"encoding"_s)},
        {"the version twice", u"<?xml version=\"1.0\" version=\"1.0\"?>"_s, true,
         refused(R::RepeatedInDeclaration, 20, u"version"_s)},
        {"no encoding name", u"<?xml version=\"1.0\" encoding=\"UTF 8\"?>"_s, true,
         refused(R::NotAnEncodingName, 30, u"UTF 8"_s)},
        {"an empty encoding name", u"<?xml version=\"1.0\" encoding=''?>"_s, true,
         refused(R::NotAnEncodingName, 30, u""_s)},
        // Malformed: the reader is handed the first wrong character, to name the fault.
        {"no blank between two", u"<?xml version=\"1.0\"encoding=\"UTF-8\"?>"_s, true,
         refused(R::MalformedDeclaration, 20)},
        {"another pseudo-attribute", u"<?xml version=\"1.0\" foo=\"x\"?>"_s, true,
         refused(R::MalformedDeclaration, 21)},
        {"an unquoted value", u"<?xml version=1.0?>"_s, true, refused(R::MalformedDeclaration, 15)},
        {"a character outside ASCII", u"<?xml version=\"1.0\u00E9\"?>"_s, true,
         refused(R::MalformedDeclaration, 19)},
        {"\"?\" without \">\"", u"<?xml version=\"1.0\"? >"_s, true,
         refused(R::MalformedDeclaration, 21)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const XmlDeclaration read = readXmlDeclaration(c.text, c.whole);
        EXPECT_EQ(read.status, c.expected.status);
        EXPECT_EQ(read.length, c.expected.length);
        EXPECT_EQ(read.encoding, c.expected.encoding);
        EXPECT_EQ(read.encodingAt, c.expected.encodingAt);
        EXPECT_EQ(read.refusal, c.expected.refusal);
        EXPECT_EQ(read.refusedName, c.expected.refusedName);
        EXPECT_EQ(read.readable, c.expected.readable);
    }
}

// text in encoding, after a byte order mark where asked.
QByteArray encodedIn(const char *encoding, QStringView text, bool byteOrderMark = false)
{
    QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom
                                                   : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

TEST(XmlFileText, TheDeclaredEncodingMustReadTheFirstBytesAlike)
{
    const auto declaration = [](const char *name) {
        return u"<?xml version=\"1.0\" encoding=\"%1\"?>"_s.arg(QLatin1StringView(name));
    };
    const struct
    {
        const char *name;
        const char *declared;
        // How the file stores its first bytes, and whether it starts with a byte order mark.
        const char *stored;
        bool byteOrderMark;
        XmlRefusal refusal;
        // What follows in the file, and how the declared encoding reads it.
        QByteArray next;
        QString read;
    } cases[] = {
        {"UTF-8 as itself", "UTF-8", "UTF-8", false, XmlRefusal::None, "\xC3\xA9", u"\u00E9"_s},
        {"UTF-8 after its mark", "UTF-8", "UTF-8", true, XmlRefusal::None, "a", u"a"_s},
        {"a code page that keeps ASCII", "windows-1252", "UTF-8", false, XmlRefusal::None, "\xE9",
         u"\u00E9"_s},
        {"Shift_JIS", "Shift_JIS", "UTF-8", false, XmlRefusal::None, "\x93\xFA", u"\u65E5"_s},
        {"ISO-2022-JP, which shifts", "ISO-2022-JP", "UTF-8", false, XmlRefusal::None,
         "\x1B$BF|\x1B(B", u"\u65E5"_s},
        {"UTF-7, which shifts", "UTF-7", "UTF-8", false, XmlRefusal::None, "+ADw-", u"<"_s},
        {"an EBCDIC page in EBCDIC", "IBM1047", "IBM037", false, XmlRefusal::None, "\x4C", u"<"_s},
        {"UTF-16 after a big-endian mark", "UTF-16", "UTF-16BE", true, XmlRefusal::None,
         bytes({0, '<'}), u"<"_s},
        {"UCS-2 after a little-endian mark", "UCS-2", "UTF-16LE", true, XmlRefusal::None,
         bytes({'<', 0}), u"<"_s},
        {"UTF-32 after a big-endian mark", "UTF-32", "UTF-32BE", true, XmlRefusal::None,
         bytes({0, 0, 0, '<'}), u"<"_s},
        {"UTF-16LE as itself", "UTF-16LE", "UTF-16LE", false, XmlRefusal::None, bytes({'<', 0}),
         u"<"_s},
        {"UCS-2 without a mark, big-endian", "UCS-2", "UTF-16BE", false, XmlRefusal::None,
         bytes({0, '<'}), u"<"_s},
        // Contradictions.
        {"UTF-16 in ASCII", "UTF-16", "UTF-8", false, XmlRefusal::EncodingMismatch},
        {"EBCDIC in ASCII", "ibm-037", "UTF-8", false, XmlRefusal::EncodingMismatch},
        {"ASCII in EBCDIC", "UTF-8", "IBM037", false, XmlRefusal::EncodingMismatch},
        {"a code page after the mark of UTF-8", "windows-1252", "UTF-8", true,
         XmlRefusal::EncodingMismatch},
        {"UTF-16BE after a little-endian mark", "UTF-16BE", "UTF-16LE", true,
         XmlRefusal::EncodingMismatch},
        {"UCS-4 after the mark of UTF-16", "UCS-4", "UTF-16LE", true, XmlRefusal::EncodingMismatch},
        {"ISO-8859-1 in UTF-16", "ISO-8859-1", "UTF-16LE", true, XmlRefusal::EncodingMismatch},
        // Without a mark "UTF-16" is in the machine's order.
        {"UTF-16 without a mark, big-endian", "UTF-16", "UTF-16BE", false,
         XmlRefusal::EncodingMismatch},
        {"an unknown name", "x-no-such-encoding", "UTF-8", false, XmlRefusal::UnknownEncoding},
        {"a decoder that fails on some bytes", "ISO-2022-CN-CNS", "UTF-8", false,
         XmlRefusal::UnknownEncoding},
        {"the same, as ICU also names it", "iso_02022-cn.CNS", "UTF-8", false,
         XmlRefusal::UnknownEncoding},
        {"the same, by its other name", "x-ISO-2022-CN-CNS", "UTF-8", false,
         XmlRefusal::UnknownEncoding},
        {"its sibling, which reads", "ISO-2022-CN", "UTF-8", false, XmlRefusal::None, "a", u"a"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = declaration(c.declared);
        const QByteArray first = encodedIn(c.stored, text, c.byteOrderMark);
        DeclaredEncoding found = declaredEncoding(QString::fromLatin1(c.declared), first, text);
        EXPECT_EQ(found.refusal, c.refusal);
        ASSERT_EQ(found.decoder != nullptr, c.refusal == XmlRefusal::None);
        if (found.decoder)
            EXPECT_EQ(QString(found.decoder->decode(c.next)), c.read);
    }
}

// What a scan of text lets the reader have, and why not more.
struct ScanResult
{
    qsizetype readable;
    XmlRefusal refusal;
    QString name;
    bool operator==(const ScanResult &) const = default;
};

ScanResult scanInPieces(QStringView text, qsizetype split)
{
    XmlTokenScan scan;
    qsizetype readable = scan.scan(text.first(split));
    if (scan.refusal() == XmlRefusal::None)
        readable += scan.scan(text.sliced(split));
    return {readable, scan.refusal(),
            scan.refusal() == XmlRefusal::TooManyAttributes ? scan.elementName() : QString()};
}

TEST(XmlFileText, TheScanStopsTheReaderBeforeWhatItMustNotGetInAnyPieces)
{
    const QString attributes65 = QString::fromLatin1(withAttributes(65, 0, 1));
    const qsizetype sixtyFifthEquals = attributes65.indexOf(u"a64=") + 3;
    const struct
    {
        const char *name;
        QString text;
        ScanResult expected; // readable -1: the whole text
    } cases[] = {
        {"every kind of token",
         u"<r a='1' b=\"=>\"><!-- > -- --><![CDATA[<!D]]]><?p a='?>'<e/>t\u00E9</r >"_s,
         {-1, XmlRefusal::None, {}}},
        {"an element's 65th attribute",
         attributes65,
         {sixtyFifthEquals, XmlRefusal::TooManyAttributes, u"row"_s}},
        {"a name outside ASCII",
         u"<r\u00E9"_s + attributes65.sliced(4),
         {sixtyFifthEquals - 1, XmlRefusal::TooManyAttributes, u"r\u00E9"_s}},
        // An instruction ends at its first "?>", quoted or not.
        {"attributes after an instruction with an open quote",
         u"<?p a=\"?>"_s + attributes65,
         {9 + sixtyFifthEquals, XmlRefusal::TooManyAttributes, u"row"_s}},
        {"a document type", u"<r/><!DOCTYPE r>"_s, {6, XmlRefusal::DocumentType, {}}},
        {"a text one past the longest",
         u"<r>"_s + QString(65537, u'x'),
         {3 + 65536, XmlRefusal::TokenTooLong, {}}},
        {"a value one past the longest",
         u"<r a=\""_s + QString(65536, u'x'),
         {65536, XmlRefusal::TokenTooLong, {}}},
        {"a comment one past the longest",
         u"<!--"_s + QString(65536, u'-'),
         {65536, XmlRefusal::TokenTooLong, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScanResult expected = c.expected;
        if (expected.readable < 0)
            expected.readable = c.text.size();
        // Split anywhere near the interesting places, and at every place of a short text.
        const qsizetype step = c.text.size() < 2000 ? 1 : 997;
        for (qsizetype split = 0; split <= c.text.size(); split += step) {
            SCOPED_TRACE(split);
            ASSERT_EQ(scanInPieces(c.text, split), expected);
        }
    }
}

// The text of file as its pieces come, and why it ended.
struct FileText
{
    QString text;
    XmlRefusal refusal;
    QString refusedName;
};

FileText textOf(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    XmlFileText text(&buffer);
    QString all;
    while (!text.atEnd())
        all += text.next();
    return {all, text.refusal(), text.refusedName()};
}

TEST(XmlFileText, CharactersAcrossReadsReadWhole)
{
    // A character of several units or bytes whose first ones end a read.
    const qsizetype read = XmlFileText::readBytes;
    const QString pair = u"\U0001F600"_s;
    const QString utf16Text = u"<r>"_s + QString(read / 2 - 1 - 3, u'x') + pair + u"</r>"_s;
    const QString utf8Text = u"<r>"_s + QString(read - 3 - 1, u'x') + u"\u65E5</r>"_s;
    // The declaration of the second way past: after a byte order mark, in its order, ending
    // beyond the first read.
    const QString longDeclaration =
        u"<?xml version=\"1.0\""_s + QString(read, u' ') + u" encoding=\"UTF-16\"?><r>\u00E9</r>"_s;
    const struct
    {
        const char *name;
        QByteArray file;
        QString text;
    } cases[] = {
        {"a surrogate pair", encodedIn("UTF-16LE", utf16Text, true), utf16Text},
        {"a character of three bytes", utf8Text.toUtf8(), utf8Text},
        {"a declaration in big-endian UTF-16 past the first read",
         encodedIn("UTF-16BE", longDeclaration, true), longDeclaration},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FileText found = textOf(c.file);
        EXPECT_EQ(found.refusal, XmlRefusal::None);
        EXPECT_EQ(found.text, c.text);
    }
}

TEST(XmlFileText, BytesNotValidInTheirEncodingEndTheText)
{
    const struct
    {
        const char *name;
        QByteArray file;
        QString text;
        const char *encoding;
    } cases[] = {
        {"a byte UTF-8 cannot read", "<r>a\xFF</r>", u"<r>a"_s, "UTF-8"},
        {"a lone high surrogate",
         encodedIn("UTF-16LE", u"<r>a"_s, true) + bytes({0x00, 0xD8}) +
             encodedIn("UTF-16LE", u"b</r>"_s),
         u"<r>a"_s, "UTF-16LE"},
        {"a lone low surrogate", encodedIn("UTF-16BE", u"<r>a"_s, true) + bytes({0xDC, 0x00}),
         u"<r>a"_s, "UTF-16BE"},
        {"a high surrogate at the end", encodedIn("UTF-16LE", u"<r/>"_s, true) + bytes({0, 0xD8}),
         u"<r/>"_s, "UTF-16LE"},
        {"a code point beyond Unicode",
         encodedIn("UTF-32LE", u"<r>"_s, true) + bytes({0, 0, 0x11, 0}), u"<r>"_s, "UTF-32LE"},
        {"a byte the declared encoding cannot read",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x93\xFA\xFF</r>",
         u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\u65E5"_s, "Shift_JIS"},
        // The end of the file ends every sequence: one it cuts short is no character.
        {"a character of UTF-8 cut short at the end", "<r/>\xE2\x82", u"<r/>"_s, "UTF-8"},
        {"an odd byte at the end of UTF-16", encodedIn("UTF-16LE", u"<r/>"_s, true) + "\n",
         u"<r/>"_s, "UTF-16LE"},
        {"a lead byte of Shift_JIS at the end",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>\x93",
         u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>"_s, "Shift_JIS"},
        {"a run of UTF-7 cut short at the end", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>+AG",
         u"<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>"_s, "UTF-7"},
        {"an escape of ISO-2022-JP cut short at the end",
         "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><r/>\x1B$",
         u"<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><r/>"_s, "ISO-2022-JP"},
        // ICU's decoders of these two say nothing; the pass follows their shifts.
        {"a run of UTF-7 cut inside a unit whose bits so far are 0",
         "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>+ACAA",
         u"<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/> "_s, "UTF-7"},
        {"UTF-7 that ends in a run's +", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>+",
         u"<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>"_s, "UTF-7"},
        {"HZ that ends after its shift to GB 2312",
         "<?xml version=\"1.0\" encoding=\"HZ-GB-2312\"?><r/>\n~{",
         u"<?xml version=\"1.0\" encoding=\"HZ-GB-2312\"?><r/>\n"_s, "HZ-GB-2312"},
        {"HZ cut inside a character of GB 2312",
         "<?xml version=\"1.0\" encoding=\"HZ-GB-2312\"?><r/>~{V",
         u"<?xml version=\"1.0\" encoding=\"HZ-GB-2312\"?><r/>"_s, "HZ-GB-2312"},
        {"an escape of HZ cut short", "<?xml version=\"1.0\" encoding=\"HZ\"?><r/>~",
         u"<?xml version=\"1.0\" encoding=\"HZ\"?><r/>"_s, "HZ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FileText found = textOf(c.file);
        EXPECT_EQ(found.refusal, XmlRefusal::InvalidBytes);
        EXPECT_EQ(found.refusedName, QLatin1StringView(c.encoding));
        EXPECT_EQ(found.text, c.text);
    }
}

// Every decoder the pass reads with: Qt's own and ICU's converters that the table holds.
QList<QByteArray> decodersRead()
{
    QList<QByteArray> names;
    for (int e = 0; e <= QStringConverter::LastEncoding; ++e)
        names.append(QStringConverter::nameForEncoding(QStringConverter::Encoding(e)));
    for (int32_t i = 0; i < ucnv_countAvailable(); ++i)
        names.append(ucnv_getAvailableName(i));
    QList<QByteArray> read;
    for (const QByteArray &name : names) {
        if (XmlDecoder(name.constData()).isValid())
            read.append(name);
    }
    return read;
}

// The characters a decoder gives for bytes in pieces cut at splits, and whether it found a
// fault.
std::pair<QString, bool> decodedIn(const QByteArray &name, QByteArrayView bytes,
                                   std::initializer_list<qsizetype> splits)
{
    XmlDecoder decoder(name.constData());
    QString text;
    qsizetype from = 0;
    for (qsizetype split : splits) {
        text += decoder.decode(bytes.sliced(from, split - from));
        from = split;
    }
    text += decoder.decode(bytes.sliced(from));
    text += decoder.finish();
    return {text, decoder.hasError()};
}

// ICU's decoders of HZ and UTF-7 report nothing when the bytes end inside a shift or a
// character; the decoder follows their shifts, however the reads fall.
TEST(XmlDecoder, BytesThatEndInsideAShiftAreAFault)
{
    const struct
    {
        const char *encoding;
        QByteArray bytes;
        bool fault;
    } cases[] = {
        {"HZ", "a~{VP~}b", false},
        {"HZ", "~~ a~\nb", false},
        // "~~" and "~" before a line feed keep GB 2312.
        {"HZ", "~{VP~~~\nVP~}", false},
        {"HZ", "a~", true},
        {"HZ", "a~{", true},
        {"HZ", "~{VP", true},
        {"HZ", "~{VPV", true},
        {"HZ", "~{VP~", true},
        {"HZ", "~{VP~\n", true},
        {"UTF-7", "a+AOk-b", false},
        {"UTF-7", "a+-", false},
        // A run that the end or a character outside base64 ends, with 2 or 4 bits of 0 over.
        {"UTF-7", "+AOk", false},
        {"UTF-7", "+AOk.", false},
        {"UTF-7", "+AOkA6Q", false},
        {"UTF-7", "+AOkA6QDp", false},
        {"UTF-7", "+", true},
        {"UTF-7", "a-+", true},
        {"UTF-7", "+A", true},
        {"UTF-7", "+AA", true},
        {"UTF-7", "+AOkA", true},
        {"UTF-7", "+AOkA6QA", true},
        {"UTF-7", "+AOk-+AA", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        for (qsizetype split = 0; split <= c.bytes.size(); ++split)
            EXPECT_EQ(decodedIn(c.encoding, c.bytes, {split}).second, c.fault)
                << "split at " << split;
    }
}

TEST(XmlDecoder, EachDecoderReadGivesTheSameCharactersAndFaultHoweverTheReadsFall)
{
    // Bytes that escape, shift, lead or end a sequence in one encoding or another, and U+FFFD
    // in UTF-8, which a decoder also puts for a byte it cannot read.
    static constexpr std::string_view escapes[] = {
        "\x1B",   "$",
        "(",      ")",
        "*",      "+",
        "-",      "B",
        "J",      "A",
        "E",      "G",
        "@",      "\x0E",
        "\x0F",   "~{",
        "~}",     "~",
        "\x8E",   "\x8F",
        "\x80",   "\xA1",
        "\xFE",   "\xFF",
        "\x81",   "\x93",
        "\xC3",   "\xE2",
        "\xF0",   "\xD8",
        "\x00"sv, "<",
        "]",      "\xEF\xBF\xBD",
    };
    std::mt19937 random(51);
    QList<QByteArray> sequences;
    for (int i = 0; i < 120; ++i) {
        QByteArray bytes;
        const int length = 1 + int(random() % 9);
        while (bytes.size() < length) {
            if (i % 2 == 0) {
                const std::string_view escape = escapes[random() % std::size(escapes)];
                bytes.append(escape.data(), qsizetype(escape.size()));
            } else {
                bytes.append(char(random()));
            }
        }
        sequences.append(bytes);
    }
    const QList<QByteArray> decoders = decodersRead();
    ASSERT_GT(decoders.size(), 100);
    for (const QByteArray &name : decoders) {
        SCOPED_TRACE(name.toStdString());
        for (const QByteArray &bytes : sequences) {
            SCOPED_TRACE(bytes.toHex(' ').toStdString());
            const auto whole = decodedIn(name, bytes, {});
            for (qsizetype split = 0; split <= bytes.size(); ++split) {
                ASSERT_EQ(decodedIn(name, bytes, {split}), whole) << "split at " << split;
                // A byte a read of its own.
                if (split > 0 && split < bytes.size())
                    ASSERT_EQ(decodedIn(name, bytes, {split - 1, split}), whole)
                        << "one byte at " << split - 1;
            }
        }
    }
}

} // namespace
