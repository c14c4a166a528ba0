#include "shared/XmlFile.h"
#include "shared/XmlFileText.h"

#include "TestSupport.h"
#include "XmlPassRecorder.h"
#include "XmlSample.h"
#include "XmlShapes.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringConverter>
#include <QTemporaryDir>

#include <unicode/ucnv.h>

#include <string_view>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(XmlFileWriter, WritesRootThenVersionCommentWithCrLf)
{
    XmlFileWriter writer;
    QXmlStreamWriter &xml = writer.stream();
    xml.writeStartElement("Receive_NMEA_2000");
    xml.writeStartElement("row");
    // Attribute order is the column order, never sorted.
    xml.writeAttribute("PGN", "127250");
    xml.writeAttribute("SA", "$FF");
    xml.writeAttribute("Mnemonic", "a<b & \"c\"");
    xml.writeEndElement();
    xml.writeEndElement();
    EXPECT_EQ(writer.finish("1.004"),
              QByteArray("<Receive_NMEA_2000><row PGN=\"127250\" SA=\"$FF\" "
                         "Mnemonic=\"a&lt;b &amp; &quot;c&quot;\"/></Receive_NMEA_2000>\r\n"
                         "<!--SW_VERSION = 1.004-->\r\n"));
}

TEST(XmlFileWriter, WithoutVersionWritesNoComment)
{
    XmlFileWriter writer;
    writer.stream().writeTextElement("Root", QString::fromUtf16(u"N\u00B0"));
    EXPECT_EQ(writer.finish(), QByteArray("<Root>N\xC2\xB0</Root>\r\n"));
}

TEST(XmlFileWriter, TextXmlCannotHoldGivesNoDocument)
{
    // The stream would otherwise leave a document cut short.
    XmlFileWriter writer;
    writer.stream().writeStartElement("Root");
    writer.stream().writeAttribute("Mnemonic", QString("a") + QChar(0x01));
    writer.stream().writeEndElement();
    EXPECT_EQ(writer.finish("1.004"), QByteArray());
}

TEST(XmlFile, FirstUnstorableCharacter)
{
    const std::pair<QString, const char *> cases[] = {
        {"plain text", ""},
        {QString::fromUtf16(u"N\u00B0 \u20AC \U0001F600"), ""},
        {"tab\tis fine", ""},
        {"line\nend", "U+000A"},
        {"cr\r", "U+000D"},
        {QString("nul") + QChar(0), "U+0000"},
        {QString("x") + QChar(0xD800) + "y", "U+D800"},
        {QString("x") + QChar(0xDC00), "U+DC00"},
        {QString("x") + QChar(0xFFFF), "U+FFFF"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(firstUnstorableCharacter(text), QString::fromLatin1(expected))
            << text.toStdString();
}

// A pass that keeps nothing: whether a file is taken, and why not.
class NoHandler : public XmlFileHandler
{
public:
    void startElement(int, QStringView, const QXmlStreamAttributes &) override {}
};

bool readFile(const QString &path, QString *error)
{
    NoHandler handler;
    return readXmlFile(path, handler, error);
}

TEST(XmlElementTexts, ReadsTheFirstElementOfEachNameWithItsTextAsTyped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ASSERT_TRUE(writeAll(path, "<?xml version=\"1.0\"?>\n<!-- edited -->\n<Par_Gen>\r\n"
                               "<SNMP_Contact>   </SNMP_Contact><A> x </A><A>second</A><E/>"
                               "<N>t<x>1</x>u</N><C><![CDATA[a<b]]></C><Amp>a&amp;b&#13;</Amp>"
                               "<!--note--></Par_Gen>\r\n<!--SW_VERSION = 1.004-->\r\n"));
    XmlElementTexts texts;
    QString error;
    ASSERT_TRUE(texts.read(path, &error)) << error.toStdString();
    const struct
    {
        const char *name;
        std::optional<QString> text;
    } cases[] = {
        {"SNMP_Contact", "   "},
        {"A", " x "},
        {"E", ""},
        // An element that holds elements has no text of its own.
        {"N", std::nullopt},
        {"C", "a<b"},
        {"Amp", "a&b\r"},
        {"Missing", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts.text(QLatin1StringView(c.name)), c.text);
    }
    EXPECT_TRUE(texts.contains(QLatin1StringView("N")));
    EXPECT_EQ(texts.allText(QLatin1StringView("N")), "t1u");
    EXPECT_FALSE(texts.contains(QLatin1StringView("Missing")));
    EXPECT_EQ(texts.names(), (QStringList{"SNMP_Contact", "A", "E", "N", "C", "Amp"}));

    // A broken file reads as nothing, with its message.
    ASSERT_TRUE(writeAll(path, "<Par_Gen>\n<A>1</B>\n</Par_Gen>"));
    EXPECT_FALSE(texts.read(path, &error));
    EXPECT_TRUE(error.contains(path + " is not a valid XML file (line 2")) << error.toStdString();
    EXPECT_TRUE(texts.names().isEmpty());
}

// Every file of parameters has a few hundred elements; a file of thousands of names is
// refused before what the texts hold grows with it. Names given again do not count.
TEST(XmlElementTexts, HoldsAtMostMaxNamesDistinctElements)
{
    QByteArray children;
    for (qsizetype i = 0; i < XmlElementTexts::maxNames; ++i)
        children += "<e" + QByteArray::number(i) + ">1</e" + QByteArray::number(i) + ">";
    const QByteArray again = QByteArray("<e0>2</e0>").repeated(100);
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ASSERT_TRUE(writeAll(path, "<Par_Gen>" + children + again + "</Par_Gen>"));
    XmlElementTexts texts;
    QString error;
    ASSERT_TRUE(texts.read(path, &error)) << error.toStdString();
    EXPECT_EQ(texts.names().size(), XmlElementTexts::maxNames);
    EXPECT_EQ(texts.text("e0"), "1");

    ASSERT_TRUE(writeAll(path, "<Par_Gen>" + children + "<one_more/></Par_Gen>"));
    EXPECT_FALSE(texts.read(path, &error));
    EXPECT_EQ(error, path + u" is not a valid XML file (line 1, column %1): the element "
                            "\"Par_Gen\" has more than 4096 distinct child elements"_s.arg(
                                9 + children.size() + 11));
    EXPECT_TRUE(texts.names().isEmpty());
    // The rows of a table are no names of parameters.
    XmlTable table;
    EXPECT_TRUE(table.read(path, &error)) << error.toStdString();
}

TEST(XmlTable, ReadsRowsOfTheRootAndOfEachSection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SNMP_Trap.xml");
    ASSERT_TRUE(writeAll(path, "<Root><row z=\"1\" a=\"\"/><S1 n=\"s\"><row x=\"1\"/>text<row "
                               "y=\"a&amp;b\" x=\"2\"><deeper q=\"1\"/></row></S1><S1><row "
                               "x=\"9\"/></S1><Empty/></Root>\r\n<!--SW_VERSION = 1.000-->\r\n"));
    XmlTable table;
    QString error;
    ASSERT_TRUE(table.read(path, &error)) << error.toStdString();
    EXPECT_EQ(table.rootName(), "Root");
    ASSERT_EQ(table.rows().size(), 4);
    const XmlRow &first = table.rows().first();
    EXPECT_EQ(first.element, "row");
    EXPECT_EQ(first.attributes, (QList<std::pair<QString, QString>>{{"z", "1"}, {"a", ""}}));
    ASSERT_NE(first.attribute("a"), nullptr);
    EXPECT_EQ(*first.attribute("a"), "");
    EXPECT_EQ(first.attribute("missing"), nullptr);
    EXPECT_EQ(first.value("z"), "1");
    EXPECT_EQ(first.value("missing"), "");
    EXPECT_EQ(table.rows().at(1).element, "S1");

    // The first section of a name counts; rows deeper down are no rows of it.
    const QList<XmlRow> *section = table.sectionRows(QStringLiteral("S1"));
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->size(), 2);
    EXPECT_EQ(section->at(1).attributes,
              (QList<std::pair<QString, QString>>{{"y", "a&b"}, {"x", "2"}}));
    ASSERT_NE(table.sectionRows("Empty"), nullptr);
    EXPECT_TRUE(table.sectionRows("Empty")->isEmpty());
    EXPECT_EQ(table.sectionRows("None"), nullptr);
}

TEST(XmlFile, BrokenFileNamesFileAndLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.xml");
    ASSERT_TRUE(writeAll(path, "<Par_Gen>\n<A>1</B>\n</Par_Gen>"));
    QString error;
    EXPECT_FALSE(readFile(path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains("line 2")) << error.toStdString();

    ASSERT_TRUE(writeAll(dir.filePath("empty.xml"), ""));
    EXPECT_FALSE(readFile(dir.filePath("empty.xml"), &error));
    EXPECT_TRUE(error.contains("empty.xml")) << error.toStdString();

    EXPECT_FALSE(readFile(dir.filePath("missing.xml"), &error));
    EXPECT_TRUE(error.contains("missing.xml"));
}

// A settings-like document of exactly size bytes, its bulk in texts that each stay a
// realistic token.
QByteArray documentOfSize(qint64 size)
{
    const QByteArray head = "<Par_Gen>";
    const QByteArray tail = "</Par_Gen>";
    const QByteArray open = "<A>";
    const QByteArray close = "</A>";
    const qint64 textBytes = 32 * 1024;
    QByteArray bytes = head;
    bytes.reserve(size);
    qint64 left = size - head.size() - tail.size();
    while (left > 0) {
        const qint64 text = qMin(textBytes, left - open.size() - close.size());
        bytes += open + QByteArray(text, 'x') + close;
        left -= open.size() + text + close.size();
    }
    return bytes + tail;
}

// text in encoding, after a byte order mark where asked.
QByteArray encoded(const QString &text, QStringConverter::Encoding encoding,
                   bool byteOrderMark = true)
{
    QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom
                                                   : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// text as an editor writes it in UTF-16: little-endian after a byte order mark.
QByteArray utf16(const QString &text)
{
    return encoded(text, QStringConverter::Utf16LE);
}

// A document whose texts, comment and attribute values hold many "=" and, in its Cyrillic
// text, many U+043D, whose low byte in UTF-16 is that of "=".
QByteArray equalSigns()
{
    const QByteArray equals(3000, '=');
    return "<Par_Gen><!--" + equals + "--><A>" + equals + "</A><B>" +
           QString(3000, QChar(0x043D)).toUtf8() + "</B><C v=\"" + equals + "\" w='" + equals +
           "'/><![CDATA[" + equals + "]]></Par_Gen>";
}

// Writes bytes to path and expects the pass to refuse them as no valid XML file, for reason.
void expectRefused(const QString &path, const QByteArray &bytes, const QString &reason)
{
    ASSERT_TRUE(writeAll(path, bytes));
    QString error;
    EXPECT_FALSE(readFile(path, &error));
    EXPECT_TRUE(error.startsWith(path + " is not a valid XML file")) << error.toStdString();
    EXPECT_TRUE(error.contains(reason)) << error.toStdString();
}

TEST(XmlFile, HostileFilesAreRefusedAsNotValid)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        // 700 KB of nesting once took the DOM most of a minute.
        {"endless nesting", nested(100000), "nested more than 32 deep"},
        {"one level too deep", nested(XmlFileLimits::maxDepth + 1), "nested more than 32 deep"},
        {"forty thousand attributes", withAttributes(40000), "more than 64 attributes"},
        // The place is that of the extra attribute's "=".
        {"one attribute too many", withAttributes(XmlFileLimits::maxAttributes + 1),
         "(line 1, column 779): the element \"row\" has more than 64 attributes"},
        // The limit holds for each element: the message names the one that passes it.
        {"one attribute too many among full rows",
         "<Table>\r\n" + withAttributes(64) + "\r\n" + withAttributes(64) + "\r\n" +
             withAttributes(65, 0, 5, "Nodo") + "\r\n" + withAttributes(64) + "</Table>",
         "(line 4, column 780): the element \"Nodo\" has more than 64 attributes"},
        // The pass names the first fault of the file.
        {"broken before an element with too many attributes",
         "<Table><row></Nodo>" + withAttributes(65) + "</Table>",
         "(line 1, column 19): Opening and ending tag mismatch."},
        {"one attribute too many in UTF-16",
         utf16(QString::fromLatin1("<Table>" + withAttributes(65, 0, 5, "r\xE9") + "</Table>")),
         "the element \"r\u00E9\" has more than 64 attributes"},
        {"one attribute too many in big-endian UTF-16 declared as UTF-16",
         encoded(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Table>"_s +
                     QString::fromLatin1(withAttributes(65, 0, 5, "r\xE9")) + u"</Table>"_s,
                 QStringConverter::Utf16BE),
         "the element \"r\u00E9\" has more than 64 attributes"},
        // Only "<?xml" and a space open the declaration, whose quotes hold a "?>"; any
        // other instruction ends at its first "?>", quoted or not.
        {"one attribute too many after an instruction with an open quote",
         "<?xml-stylesheet href=\"?>" + withAttributes(65),
         "the element \"row\" has more than 64 attributes"},
        // Default attributes would reach every element without standing in its tag.
        {"document type", "<!DOCTYPE r [<!ATTLIST row a CDATA \"x\">]><r><row/></r>",
         "(line 1, column 2): a document type declaration is not accepted"},
        {"declaration longer than any tag",
         "<?xml version=\"1.0\"" + QByteArray(70000, ' ') + "?><r/>",
         "(line 1, column 65536): a tag, text or declaration is longer than 65536 characters"},
        {"comment longer than any tag", "<r><!--" + QByteArray(70000, '=') + "--></r>",
         "longer than 65536 characters"},
        {"text longer than any tag", "<r>" + QByteArray(70000, 'x') + "</r>",
         "(line 1, column 65539): a tag, text or declaration is longer than 65536 characters"},
        // Characters, not bytes: the same text in UTF-16.
        {"text longer than any tag in UTF-16", utf16(u"<r>"_s + QString(70000, u'x')),
         "(line 1, column 65539): a tag, text or declaration is longer than 65536 characters"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(path, c.bytes, QString::fromUtf8(c.reason));
    }
}

// Files whose encoding the pass cannot read, or which say it in a way XML does not allow,
// are refused naming the encoding or the fault. Each reason's place is where the reader
// stopped: before the name, before the reference, before the bytes.
TEST(XmlFile, EncodingsThatCannotBeReadAreRefused)
{
    const auto declared = [](const char *encoding, const QString &body = u"<r/>"_s) {
        return u"<?xml version=\"1.0\" encoding=\"%1\"?>"_s.arg(QLatin1StringView(encoding)) + body;
    };
    const QString fatalToCns = u"<r>\x1B$)E\x0E\"'</r>"_s;
    using E = QStringConverter;
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"an encoding no decoder knows", declared("x-no-such-encoding").toLatin1(),
         "(line 1, column 30): the encoding x-no-such-encoding is not supported"},
        // Its decoder takes the program down on these bytes, whichever name opens it.
        {"an encoding whose decoder fails on some bytes",
         declared("ISO-2022-CN-CNS", fatalToCns).toLatin1(),
         "(line 1, column 30): the encoding ISO-2022-CN-CNS is not supported"},
        {"the same decoder by a name of letters and digits",
         declared("iso2022localezhversion2", fatalToCns).toLatin1(),
         "(line 1, column 30): the encoding iso2022localezhversion2 is not supported"},
        {"the same decoder by a name with dashes",
         declared("ISO_2022-locale-zh-version-2", fatalToCns).toLatin1(),
         "(line 1, column 30): the encoding ISO_2022-locale-zh-version-2 is not supported"},
        {"the same decoder by a name with dots",
         declared("ISO_2022.locale.zh.version.2", fatalToCns).toLatin1(),
         "(line 1, column 30): the encoding ISO_2022.locale.zh.version.2 is not supported"},
        // Decoders that read a broken file as text, or keep characters back.
        {"a decoder that reads an escape otherwise when a read cuts it",
         declared("x11-compound-text").toLatin1(),
         "(line 1, column 30): the encoding x11-compound-text is not supported"},
        {"a decoder that puts a character for a byte it cannot read",
         declared("GSM0338").toLatin1(),
         "(line 1, column 30): the encoding GSM0338 is not supported"},
        {"another", declared("lmbcs").toLatin1(),
         "(line 1, column 30): the encoding lmbcs is not supported"},
        // Named like a code page, it opens the ISCII decoder.
        {"a decoder that keeps a character back", declared("ibm-4902").toLatin1(),
         "(line 1, column 30): the encoding ibm-4902 is not supported"},
        {"the machine's own encoding", declared("Locale").toLatin1(),
         "(line 1, column 30): the encoding Locale is not supported"},
        // A code page outside the families the pass reads.
        {"HP's Roman-8", declared("hp-roman8").toLatin1(),
         "(line 1, column 30): the encoding hp-roman8 is not supported"},
        {"no encoding name", declared("UTF 8").toLatin1(),
         "(line 1, column 30): \"UTF 8\" is not an encoding name"},
        // The reader would read on in the last one.
        {"the encoding twice",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-7\"?><r a+AD0-\"1\"/>",
         "(line 1, column 37): the XML declaration gives \"encoding\" twice"},
        // The reader names the first wrong character itself where it can.
        {"no blank between pseudo-attributes", "<?xml version=\"1.0\"encoding=\"UTF-8\"?><r/>",
         "Expected '?', but got '[a-zA-Z]'."},
        {"a pseudo-attribute XML does not have", "<?xml version=\"1.0\" foo=\"x\"?><r/>",
         "(line 1, column 21): the XML declaration is not well-formed"},
        // Without a byte order mark "UTF-16" reads in the machine's order, here not the file's.
        {"big-endian UTF-16 without byte order mark declared as UTF-16",
         encoded(declared("UTF-16"), E::Utf16BE, false),
         "(line 1, column 30): the declared encoding UTF-16 does not match the file's first bytes"},
        {"UTF-16 declared as a single-byte encoding", utf16(declared("ISO-8859-1")),
         "the declared encoding ISO-8859-1 does not match the file's first bytes"},
        {"the byte order mark of UTF-8 declared as a code page",
         encoded(declared("windows-1252"), E::Utf8),
         "the declared encoding windows-1252 does not match the file's first bytes"},
        {"ASCII declared as EBCDIC", declared("ibm-037").toLatin1(),
         "the declared encoding ibm-037 does not match the file's first bytes"},
        {"UCS-4 in an order no writer uses", QByteArray("\0\0\xFF\xFE\0\0<\0", 8),
         "(line 1, column 0): the encoding UCS-4 (octet order 2143) is not supported"},
        // The reader, handed text, would drop the second as it drops a first.
        {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF<?xml version=\"1.0\"?><r/>",
         "(line 1, column 0): the file starts with two byte order marks"},
        {"bytes that are not UTF-8", "<r>a\xFF</r>",
         "(line 1, column 4): the file holds bytes that are not valid UTF-8"},
        {"a lone surrogate in UTF-16",
         utf16(u"<r>a"_s) + QByteArray("\0\xD8", 2) + encoded(u"</r>"_s, E::Utf16LE, false),
         "(line 1, column 4): the file holds bytes that are not valid UTF-16LE"},
        {"bytes that are not the declared encoding",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x93\xFA\xFF</r>",
         "(line 1, column 46): the file holds bytes that are not valid Shift_JIS"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(path, c.bytes, QString::fromUtf8(c.reason));
    }
}

// What a plain QXmlStreamReader pass meets; empty when the reader refuses the file. Given
// the file whole: from a device the reader decodes again in a declared encoding from the
// start of its current read, not of the file.
QStringList plainPass(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    XmlPassRecorder recorder;
    return recordPlainPass(reader, recorder) ? recorder.events : QStringList();
}

// What the pass hands over; empty, with the message in error, when it refuses the file.
QStringList passOver(const QString &path, QString *error = nullptr)
{
    XmlPassRecorder recorder;
    return readXmlFile(path, recorder, error) ? recorder.events : QStringList();
}

// A body for a file in an encoding, made of characters the encoding holds (letters gives
// two of them, for names and texts), with what a reader that followed the bytes and not the
// characters would take for delimiters: "]" after lead bytes, "=", quotes, a CDATA section.
QString sampleBody(const QString &letters)
{
    return u"<r%1 a=\"%1=%2\" b='\"x\"'>t%2<c/><![CDATA[%2]]]]><!--%1--><?p %2?>\\~+%2</r%1>"_s.arg(
        letters.first(1), letters);
}

TEST(XmlFile, ReadsEveryEncodingAsThePlainReaderDoes)
{
    const auto declared = [](const char *encoding, const QString &body) {
        return u"<?xml version=\"1.0\" encoding=\"%1\"?>"_s.arg(QLatin1StringView(encoding)) + body;
    };
    // The declaration in ASCII, the body as the encoding stores it: an encoding that shifts
    // (UTF-7) may store the declaration's "<" otherwise, which no reader could tell.
    const auto in = [&declared](const char *encoding, const QString &letters) {
        QStringEncoder encoder(encoding);
        return declared(encoding, QString()).toLatin1() +
               QByteArray(encoder.encode(sampleBody(letters)));
    };
    const auto marked = [&declared](const char *encoding, QStringConverter::Encoding stored,
                                    bool byteOrderMark = true) {
        return encoded(declared(encoding, sampleBody(u"\u00E9\u00FC"_s)), stored, byteOrderMark);
    };
    using E = QStringConverter;
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", sampleBody(u"\u00E9\u65E5"_s).toUtf8()},
        {"UTF-16 with a byte order mark", utf16(sampleBody(u"\u00E9\U0001F600"_s))},
        // A byte order mark tells the order of "UTF-16" and "UTF-32" and of their other names.
        {"big-endian UTF-16 declared as UTF-16", marked("UTF-16", E::Utf16BE)},
        {"big-endian UTF-32 declared as UTF-32", marked("UTF-32", E::Utf32BE)},
        {"little-endian UTF-16 declared as UTF-16", marked("UTF-16", E::Utf16LE)},
        {"UTF-16 declared as UCS-2", marked("UCS-2", E::Utf16LE)},
        {"UTF-16 declared as ISO-10646-UCS-2", marked("ISO-10646-UCS-2", E::Utf16LE)},
        {"UTF-16 declared as unicode", marked("unicode", E::Utf16LE)},
        {"UTF-16 declared as csUnicode", marked("csUnicode", E::Utf16BE)},
        {"UTF-32 declared as UCS-4", marked("UCS-4", E::Utf32LE)},
        {"UTF-32 declared as ISO-10646-UCS-4", marked("ISO-10646-UCS-4", E::Utf32BE)},
        {"UTF-16BE declared as such", marked("UTF-16BE", E::Utf16BE)},
        // Without one, as each name says: "UCS-2" is big-endian, "UTF-16LE" little-endian.
        {"big-endian UTF-16 without mark declared as UCS-2", marked("UCS-2", E::Utf16BE, false)},
        {"little-endian UTF-16 without mark declared as UTF-16LE",
         marked("UTF-16LE", E::Utf16LE, false)},
        {"UTF-8 with byte order mark declared as UTF-8", marked("UTF-8", E::Utf8)},
        // Code pages that store ASCII as ASCII, one byte or several to a character.
        {"windows-1252", in("windows-1252", u"\u00E9\u00FC"_s)},
        {"ISO-8859-15", in("ISO-8859-15", u"\u00E9\u20AC"_s)},
        {"IBM437", in("IBM437", u"\u00E9\u00FC"_s)},
        {"KOI8-R", in("KOI8-R", u"\u0416\u044B"_s)},
        {"EUC-JP", in("EUC-JP", u"\u65E5\u672C"_s)},
        {"EUC-KR", in("EUC-KR", u"\uD55C\uAD6D"_s)},
        // Code pages whose second bytes take ASCII's values: "\\" in "\u30BD", "]" in "\u2010".
        {"Shift_JIS", in("Shift_JIS", u"\u30BD\u2010"_s)},
        {"Big5", in("Big5", u"\u4E2D\u529F"_s)},
        {"GB18030", in("GB18030", u"\u4E2D\U00020000"_s)},
        {"ibm-33722, where \\ is \u00A5", in("ibm-33722", u"\u65E5\u672C"_s)},
        // Encodings that shift into characters that hide ASCII's bytes.
        {"ISO-2022-JP", in("ISO-2022-JP", u"\u65E5\u672C"_s)},
        {"HZ-GB-2312", in("HZ-GB-2312", u"\u4E2D\u6587"_s)},
        {"UTF-7", in("UTF-7", u"\u00E9\u65E5"_s)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path, c.bytes));
        const QStringList plain = plainPass(c.bytes);
        ASSERT_FALSE(plain.isEmpty());
        QString error;
        EXPECT_EQ(passOver(path, &error), plain) << error.toStdString();
    }

    // The plain reader cannot tell EBCDIC by the first bytes: the file reads as its text does.
    const QString text = declared("IBM1047", sampleBody(u"\u00E9\u00FC"_s));
    ASSERT_TRUE(writeAll(path, QStringEncoder("IBM1047").encode(text)));
    QXmlStreamReader reader(text);
    XmlPassRecorder plain;
    ASSERT_TRUE(recordPlainPass(reader, plain));
    EXPECT_EQ(passOver(path), plain.events);
}

// A file in an encoding that shifts reads whole, and is refused where it ends inside a
// shift or a character after its root, which the reader would take as a whole file.
TEST(XmlFile, AFileThatEndsInsideAShiftIsRefused)
{
    const auto file = [](const char *encoding, const QByteArray &end) {
        const QString head = u"<?xml version=\"1.0\" encoding=\"%1\"?>"_s.arg(
            QLatin1StringView(encoding));
        QStringEncoder encoder(encoding);
        return head.toLatin1() + QByteArray(encoder.encode(sampleBody(u"\u4E2D\u6587"_s))) + end;
    };
    const struct
    {
        const char *encoding;
        QByteArray end;
        // Read, or refused at this column of the second line.
        bool read;
        int column = 0;
    } cases[] = {
        {"UTF-7", "", true},
        {"UTF-7", "\r\n+ACA-", true},
        {"UTF-7", "\r\n+ACA", true},
        {"UTF-7", "\r\n+ACAA", false, 1},
        {"UTF-7", "\r\n+", false},
        {"HZ-GB-2312", "", true},
        {"HZ-GB-2312", "\r\n~\n", true},
        {"HZ-GB-2312", "\r\n~{", false},
        {"HZ-GB-2312", "\r\n~{V", false},
        {"HZ-GB-2312", "\r\n~", false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " ending in " + c.end.toStdString());
        const QByteArray bytes = file(c.encoding, c.end);
        if (c.read) {
            ASSERT_TRUE(writeAll(path, bytes));
            QString error;
            EXPECT_TRUE(readFile(path, &error)) << error.toStdString();
        } else {
            expectRefused(path, bytes,
                          u"(line 2, column %1): the file holds bytes that are not valid %2"_s.arg(
                              QString::number(c.column), QLatin1StringView(c.encoding)));
        }
    }
}

// Letters of a few scripts that the encoding holds, as many as it holds of them.
QString lettersIn(const char *encoding)
{
    QString letters;
    for (const QChar letter :
         QStringView(u"\u00E9\u00FC\u0416\u03B1\u05D0\u0634\u0E01\u65E5\u4E2D\uD55C\u20AC\u00B0")) {
        // An encoding that shifts ends a shift before ASCII.
        const QString text = letter + u"."_s;
        QStringEncoder encoder(encoding);
        const QByteArray bytes = encoder.encode(text);
        if (!encoder.hasError() && QString(QStringDecoder(encoding).decode(bytes)) == text)
            letters += letter;
    }
    return letters;
}

// Each family of encodings the README names reads a file that declares one of its names, the
// text as it was written; a sample of the rest is refused by name.
TEST(XmlFile, ReadsTheEncodingFamiliesTheReadmeNamesAndNoOthers)
{
    enum class Stored {
        // The declaration in ASCII, the rest in the encoding, as a writer of it stores it.
        AfterAsciiDeclaration,
        // All of it in the encoding, with a byte order mark or without.
        Whole,
        WholeWithByteOrderMark,
    };
    const struct
    {
        const char *family;
        Stored stored;
        std::initializer_list<const char *> names;
    } families[] = {
        {"UTF-8 and UTF-7", Stored::AfterAsciiDeclaration, {"UTF-8", "UTF-7"}},
        {"UTF-16 and UTF-32 in their orders", Stored::Whole,
         {"UTF-16BE", "UTF-16LE", "UTF-32BE", "UTF-32LE"}},
        {"UTF-16 and UTF-32 after a byte order mark", Stored::WholeWithByteOrderMark,
         {"UTF-16", "UTF-32"}},
        {"ASCII", Stored::AfterAsciiDeclaration, {"US-ASCII"}},
        {"ISO 8859", Stored::AfterAsciiDeclaration,
         {"ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
          "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", "ISO-8859-13",
          "ISO-8859-14", "ISO-8859-15"}},
        {"Windows", Stored::AfterAsciiDeclaration,
         {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
          "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-874",
          "windows-932", "windows-936", "windows-949", "windows-950"}},
        {"DOS", Stored::AfterAsciiDeclaration,
         {"IBM437", "ibm-720", "IBM737", "IBM775", "IBM850", "IBM852", "IBM855", "IBM857",
          "IBM00858", "IBM860", "IBM861", "IBM862", "IBM863", "IBM864", "IBM865", "IBM866",
          "IBM869", "cp1125"}},
        {"Mac", Stored::AfterAsciiDeclaration,
         {"macintosh", "x-mac-greek", "x-mac-cyrillic", "x-mac-centraleurroman",
          "x-mac-turkish"}},
        {"KOI8", Stored::AfterAsciiDeclaration, {"KOI8-R", "KOI8-U"}},
        {"EUC", Stored::AfterAsciiDeclaration, {"EUC-JP", "EUC-KR", "EUC-TW", "GB2312"}},
        {"Shift_JIS, Big5, GBK, GB18030", Stored::AfterAsciiDeclaration,
         {"Shift_JIS", "Big5", "Big5-HKSCS", "GBK", "GB18030"}},
        {"ISO-2022 and HZ", Stored::AfterAsciiDeclaration,
         {"ISO-2022-JP", "ISO-2022-JP-2", "ISO-2022-KR", "ISO-2022-CN", "ISO-2022-CN-EXT",
          "HZ-GB-2312"}},
        {"EBCDIC", Stored::Whole, {"IBM037", "IBM273", "IBM500", "IBM1047", "IBM01140", "IBM01141"}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (const auto &family : families) {
        SCOPED_TRACE(family.family);
        for (const char *name : family.names) {
            SCOPED_TRACE(name);
            const QString declaration =
                u"<?xml version=\"1.0\" encoding=\"%1\"?>"_s.arg(QLatin1StringView(name));
            const QString letters = lettersIn(name);
            // Each but ASCII holds a letter beyond it.
            EXPECT_EQ(letters.isEmpty(), std::string_view(name) == "US-ASCII") << letters.toStdString();
            const QString text = u"Tx "_s + letters;
            const QString body = u"<r><Text>%1</Text></r>"_s.arg(text);
            QStringEncoder encoder(name, family.stored == Stored::WholeWithByteOrderMark
                                             ? QStringConverter::Flag::WriteBom
                                             : QStringConverter::Flag::Default);
            const QByteArray bytes = family.stored == Stored::AfterAsciiDeclaration
                                         ? declaration.toLatin1() + QByteArray(encoder.encode(body))
                                         : QByteArray(encoder.encode(declaration + body));
            ASSERT_TRUE(writeAll(path, bytes));
            XmlElementTexts texts;
            QString error;
            ASSERT_TRUE(texts.read(path, &error)) << error.toStdString();
            EXPECT_EQ(texts.text(u"Text"_s), text);
        }
    }

    // IBM's other 8-bit pages, and Unicode's compressed and compatibility forms.
    for (const char *name :
         {"hp-roman8", "Adobe-Standard-Encoding", "ibm-901", "ibm-902", "ibm-922", "ibm-1006",
          "ibm-1124", "ibm-1129", "ibm-1133", "CESU-8", "SCSU", "BOCU-1", "IMAP-mailbox-name"}) {
        SCOPED_TRACE(name);
        expectRefused(path,
                      u"<?xml version=\"1.0\" encoding=\"%1\"?><r/>"_s.arg(QLatin1StringView(name))
                          .toLatin1(),
                      u"(line 1, column 30): the encoding %1 is not supported"_s.arg(
                          QLatin1StringView(name)));
    }
}

// Every name ICU gives an encoding that is a name XML allows, aliases included.
QStringList icuEncodingNames()
{
    QStringList names;
    for (int32_t i = 0; i < ucnv_countAvailable(); ++i) {
        const char *converter = ucnv_getAvailableName(i);
        UErrorCode status = U_ZERO_ERROR;
        const uint16_t aliases = ucnv_countAliases(converter, &status);
        for (uint16_t a = 0; a < aliases; ++a) {
            status = U_ZERO_ERROR;
            const QString name = QString::fromLatin1(ucnv_getAlias(converter, a, &status));
            static const QRegularExpression encName(u"^[A-Za-z][A-Za-z0-9._-]*$"_s);
            if (U_SUCCESS(status) && encName.match(name).hasMatch() && !names.contains(name))
                names.append(name);
        }
    }
    return names;
}

// The file of a plain reader's pass from a device, as the program read its files before.
QStringList plainDevicePass(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QXmlStreamReader reader(&file);
    XmlPassRecorder recorder;
    recordPlainPass(reader, recorder);
    return recorder.events;
}

// The two ways past a guard that followed the file's bytes beside the reader, which
// decodes them again its own way. A character reference in the declared encoding's name:
// the reader resolves it and reads on in that encoding. A byte order mark and a name that
// without one reads in the other order, in a declaration that ends beyond the reader's
// first read of a device: the reader decodes that read again without the mark. Behind
// either, a document type with an entity, or an element of 50,000 attributes.
TEST(XmlFile, BothWaysPastAreRefused)
{
    const QString entity = u"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"_s;
    const QString attributes = QString::fromLatin1(withAttributes(50000, 0, 5, "r"));
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    const auto refused = [&path](const QByteArray &bytes, const QString &reason) {
        expectRefused(path, bytes, reason);
    };

    // The spellings of a name behind a reference, with the encoding each gives.
    const struct
    {
        const char *written;
        const char *encoding;
    } spellings[] = {
        {"UTF&#45;7", "UTF-7"},
        {"&#85;TF-7", "UTF-7"},
        {"UTF&#x2D;7", "UTF-7"},
        {"ibm&#45;037", "ibm-037"},
        {"ISO&#45;2022-JP", "ISO-2022-JP"},
    };
    for (const auto &spelling : spellings) {
        SCOPED_TRACE(spelling.written);
        const QByteArray declaration =
            QByteArray("<?xml version=\"1.0\" encoding=\"") + spelling.written + "\"?>";
        for (const QString &behind : {entity, attributes}) {
            const QByteArray bytes = declaration + QStringEncoder(spelling.encoding).encode(behind);
            // Read plainly, the entity gives the root its text.
            if (behind == entity)
                EXPECT_TRUE(plainPass(bytes).contains(u"0 x"_s));
            refused(bytes, u"(line 1, column %1): a reference in the XML declaration is not "
                           "accepted"_s.arg(declaration.indexOf('&')));
        }
    }
    // Whatever name the reference spells.
    for (const QString &name : icuEncodingNames()) {
        SCOPED_TRACE(name.toStdString());
        refused(u"<?xml version=\"1.0\" encoding=\"&#%1;%2\"?><r/>"_s.arg(name.front().unicode())
                    .arg(name.sliced(1))
                    .toLatin1(),
                u"a reference in the XML declaration is not accepted"_s);
    }

    // A byte order mark and a name whose order differs without one.
    using E = QStringConverter;
    const struct
    {
        E::Encoding marked;
        const char *name;
    } orders[] = {
        {E::Utf16BE, "UTF-16"},          {E::Utf16LE, "UCS-2"},   {E::Utf16LE, "ISO-10646-UCS-2"},
        {E::Utf16LE, "csUnicode"},       {E::Utf16LE, "unicode"}, {E::Utf32LE, "UCS-4"},
        {E::Utf32LE, "ISO-10646-UCS-4"},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(order.name);
        // The encoding the name reads without a mark.
        const E::Encoding unmarked = [&order] {
            for (E::Encoding e : {E::Utf16LE, E::Utf16BE, E::Utf32LE, E::Utf32BE}) {
                if (QStringDecoder(order.name).decode(QStringEncoder(e).encode(u"<?xml"_s)) ==
                    u"<?xml"_s)
                    return e;
            }
            return order.marked;
        }();
        ASSERT_NE(unmarked, order.marked);
        const QString declaration = u"<?xml version=\"1.0\""_s +
                                    QString(XmlFileText::readBytes, u' ') +
                                    u" encoding=\"%1\"?>"_s.arg(QLatin1StringView(order.name));
        const QByteArray head = encoded(declaration, order.marked);
        for (const QString &behind : {entity, attributes}) {
            const QByteArray bytes = head + encoded(behind, unmarked, false);
            if (behind == entity) {
                ASSERT_TRUE(writeAll(path, bytes));
                EXPECT_TRUE(plainDevicePass(path).contains(u"0 x"_s));
            }
            // In the mark's order these are characters that make no XML.
            refused(bytes, u"is not a valid XML file"_s);
            // Written in the mark's order, they are read, and refused for what they are.
            refused(head + encoded(behind, order.marked, false),
                    behind == entity ? u"a document type declaration is not accepted"_s
                                     : u"the element \"r\" has more than 64 attributes"_s);
        }
    }
}

// A file in each encoding ICU names, declaring it by that name, is read as the plain reader
// reads it, or refused where the plain reader refuses it too; one whose decoder the pass
// does not read with is refused by that name, where its declaration reads as the first bytes
// show (BOCU-1 stores even ASCII otherwise). The plain reader cannot tell EBCDIC by the
// first bytes: such a file reads as its text does where its declaration reads alike in
// IBM037, and is refused where not (the Turkish pages store '"' elsewhere).
TEST(XmlFile, ReadsAFileInEveryEncodingThatDeclaresItAsThePlainReaderDoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (const QString &name : icuEncodingNames()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray encoding = name.toLatin1();
        const QString text =
            u"<?xml version=\"1.0\" encoding=\"%1\"?>"_s.arg(name) + sampleBody(u"\u00E9\u00FC"_s);
        const QByteArray bytes = QStringEncoder(encoding.constData()).encode(text);
        ASSERT_TRUE(writeAll(path, bytes));
        if (!XmlDecoder(encoding.constData()).isValid()) {
            const QString declaration = text.first(text.indexOf(u"?>") + 2);
            const bool declarationReads =
                QString(QStringDecoder(encodingByFirstBytes(bytes).name).decode(bytes))
                    .startsWith(declaration);
            expectRefused(path, bytes,
                          declarationReads ? u"the encoding %1 is not supported"_s.arg(name)
                                           : u"the file holds bytes that are not valid"_s);
            continue;
        }
        QStringList plain = plainPass(bytes);
        if (std::string_view(encodingByFirstBytes(bytes).name) == "IBM037") {
            const qsizetype declaration = text.indexOf(u"?>") + 2;
            QXmlStreamReader reader(QString(QStringDecoder(encoding.constData()).decode(bytes)));
            XmlPassRecorder recorder;
            const bool readsAlike = QStringDecoder("IBM037").decode(bytes.first(declaration)) ==
                                    text.first(declaration);
            plain =
                readsAlike && recordPlainPass(reader, recorder) ? recorder.events : QStringList();
        }
        QString error;
        EXPECT_EQ(passOver(path, &error), plain) << error.toStdString();
    }
}

// Well-formed files within the limits in every byte order and many code pages, with tokens
// of every kind cut by a read, read as the plain reader reads them.
TEST(XmlFile, GeneratedFilesReadAsThePlainReaderReadsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    const QList<XmlSampleEncoding> &encodings = xmlSampleEncodings();
    for (int seed = 0; seed < 24 * int(encodings.size()); ++seed) {
        const XmlSampleEncoding &encoding = encodings.at(seed % encodings.size());
        SCOPED_TRACE(std::to_string(seed) + " " + encoding.encoding);
        const QByteArray bytes =
            XmlSampleMaker(quint32(seed), encoding, XmlFileText::readBytes).file();
        const QStringList plain = plainPass(bytes);
        ASSERT_FALSE(plain.isEmpty());
        ASSERT_TRUE(writeAll(path, bytes));
        QString error;
        ASSERT_EQ(passOver(path, &error), plain) << error.toStdString();
    }
}

// The reader checks some sequences across characters ("]]>" in a text, a line end of CR LF,
// a reference); handed them in two pieces, it would not see them whole. Snippets that it
// refuses or reads, with the read boundary before each of their characters, read as the
// plain reader reads the file whole.
TEST(XmlFile, TheReadBoundaryHidesNothingFromTheReader)
{
    const QString snippets[] = {
        // Refused.
        u"a]]>b"_s,
        u"]]>"_s,
        u"a]]]>b"_s,
        u"\u00E9]]>\u65E5"_s,
        u"<c></d>"_s,
        u"<c a='1' a='2'/>"_s,
        u"<c a='<'/>"_s,
        u"&nowhere;"_s,
        u"a&#0;b"_s,
        u"<!-- a -- b -->"_s,
        u"<![CDATA[a]]>]]>"_s,
        u"<?xml version='1.0'?>"_s,
        u"</r><r>"_s,
        // Read.
        u"a]]b]>c>"_s,
        u"<![CDATA[a]]]]>"_s,
        u"<![CDATA[]>]]]>"_s,
        u"<!-- a - b --->"_s.chopped(2) + u"->"_s,
        u"<?p a?b??>"_s,
        u"a&amp;b&#60;&#x3C;&lt;&gt;c"_s,
        u"a\r\nb\rc\r\r\nd"_s,
        u"<c a='x\r\ny]]>' b=\"&#9;\"/>"_s,
        u"<c a='>'>t>u</c>"_s,
        u"\u00E9\U0001F600]]\u65E5"_s,
    };
    const auto fileWith = [](const QString &text, bool inUtf16) {
        return inUtf16 ? utf16(text) : text.toUtf8();
    };
    const auto before = [](qsizetype padding) {
        return u"<r><!--"_s + QString(padding, u'x') + u"-->"_s;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (bool inUtf16 : {false, true}) {
        SCOPED_TRACE(inUtf16 ? "UTF-16" : "UTF-8");
        for (const QString &snippet : snippets) {
            SCOPED_TRACE(snippet.toStdString());
            const qsizetype headBytes = fileWith(before(0), inUtf16).size();
            const qsizetype unitBytes = fileWith(before(1), inUtf16).size() - headBytes;
            for (qsizetype at = 0; at <= snippet.size(); ++at) {
                SCOPED_TRACE(at);
                const QString ahead = snippet.first(at);
                const qsizetype aheadBytes =
                    fileWith(before(0) + ahead, inUtf16).size() - headBytes;
                const qsizetype padding =
                    (XmlFileText::readBytes - headBytes - aheadBytes) / unitBytes;
                const QString head = before(padding);
                const QByteArray bytes = fileWith(head + snippet + u"</r>"_s, inUtf16);
                // The boundary falls before the character at, or inside it.
                ASSERT_LE(fileWith(head + ahead, inUtf16).size(), XmlFileText::readBytes);
                ASSERT_GT(fileWith(head + ahead, inUtf16).size() + 4, XmlFileText::readBytes);
                ASSERT_TRUE(writeAll(path, bytes));
                QString error;
                EXPECT_EQ(passOver(path, &error), plainPass(bytes)) << error.toStdString();
            }
        }
    }
}

TEST(XmlTable, KeepsEveryNameOfATableOfDistinctNames)
{
    // As a damaged or hand-edited file may hold them: 65,536 names, none twice.
    QTemporaryDir dir;
    const QString path = dir.filePath("SNMP_Trap.xml");
    ASSERT_TRUE(writeAll(path, tableOfAttributes(1024, 64, true)));
    XmlTable table;
    QString error;
    ASSERT_TRUE(table.read(path, &error)) << error.toStdString();
    ASSERT_EQ(table.rows().size(), 1024);
    EXPECT_EQ(table.rows().first().attributes.first(),
              std::make_pair(QString("a00000"), QString("10")));
    EXPECT_EQ(table.rows().last().attributes.size(), 64);
    EXPECT_EQ(table.rows().last().value("a65535"), "10");
    EXPECT_EQ(table.rows().last().attribute("a00000"), nullptr);
}

TEST(XmlFile, FileLargerThanAnyConfigurationIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("M_Bus.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(XmlFileLimits::maxFileBytes + 1)); // sparse: nothing to parse
    file.close();
    QString error;
    EXPECT_FALSE(readFile(path, &error));
    EXPECT_EQ(error, path + " is too large to read (more than 16 MB)");
}

TEST(XmlFile, FilesAtTheLimitsLoad)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"deepest nesting", nested(XmlFileLimits::maxDepth)},
        {"most attributes", withAttributes(XmlFileLimits::maxAttributes)},
        {"most attributes in every row",
         "<Table>" + withAttributes(XmlFileLimits::maxAttributes, 0, 1).repeated(4) + "</Table>"},
        {"largest file", documentOfSize(XmlFileLimits::maxFileBytes)},
        // Only an element's attributes count, however many "=" its texts hold.
        {"\"=\" in texts, comments and values", equalSigns()},
        {"\"=\" in texts, comments and values in UTF-16", utf16(QString::fromUtf8(equalSigns()))},
        {"declared single-byte encoding",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r\xE9 a=\"\xE9\"/>"},

    };
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path, c.bytes));
        QString error;
        EXPECT_TRUE(readFile(path, &error)) << error.toStdString();
    }

    // One byte more and the same file is refused for its size, not as broken XML.
    ASSERT_TRUE(writeAll(path, documentOfSize(XmlFileLimits::maxFileBytes + 1)));
    QString error;
    EXPECT_FALSE(readFile(path, &error));
    EXPECT_EQ(error, path + " is too large to read (more than 16 MB)");
}

TEST(XmlFile, LoadsTheLargestRealConfiguration)
{
    // DeviceNet offsets of 64 slaves with 255 bytes each way: four levels deep and
    // about 1.4 MB, more than any other file of a configuration.
    const int slaves = 64;
    const int bytesEachWay = 255;
    QByteArray bytes = "<Define_Offset>";
    for (int s = 0; s < slaves; ++s) {
        bytes += "<Nodo_DNET>";
        for (const char *group : {"ByteIN", "ByteOUT"}) {
            bytes += QByteArray("<") + group + ">";
            for (int b = 0; b < bytesEachWay; ++b)
                bytes += "<row Offset=\"" + QByteArray::number(s * 22 + b % 22) +
                         "\" Mnemonic=\"Slave value\"/>";
            bytes += QByteArray("</") + group + ">";
        }
        bytes += "</Nodo_DNET>";
    }
    bytes += "</Define_Offset>\r\n<!--SW_VERSION = 1.102-->\r\n";

    QTemporaryDir dir;
    const QString path = dir.filePath("DNETM_DefOff.xml");
    ASSERT_TRUE(writeAll(path, bytes));
    // The slaves, the rows of the last slave's outputs and the last row's offset.
    struct Counter : XmlFileHandler
    {
        int slaves = 0;
        int rows = 0;
        QString lastOffset;
        void startElement(int depth, QStringView name, const QXmlStreamAttributes &a) override
        {
            if (depth == 1)
                ++slaves;
            else if (depth == 2)
                rows = 0;
            else if (depth == 3 && name == u"row") {
                ++rows;
                lastOffset = a.value(QStringLiteral("Offset")).toString();
            }
        }
    } counter;
    QString error;
    ASSERT_TRUE(readXmlFile(path, counter, &error)) << error.toStdString();
    EXPECT_EQ(counter.slaves, slaves);
    EXPECT_EQ(counter.rows, bytesEachWay);
    EXPECT_EQ(counter.lastOffset, QString::number(63 * 22 + 254 % 22));
}

TEST(XmlFile, ReadsUtf16WithByteOrderMark)
{
    // A hand-edited file saved by an editor that writes UTF-16.
    QTemporaryDir dir;
    const QString path = dir.filePath("Tessaline.xml");
    const QString text = QString::fromUtf16(
        u"<Conf_Settings><lastlang><language>Fran\u00E7ais</language></lastlang></Conf_Settings>");
    ASSERT_TRUE(writeAll(path, utf16(text)));
    XmlElementTexts texts;
    QString error;
    ASSERT_TRUE(texts.read(path, &error)) << error.toStdString();
    EXPECT_EQ(texts.allText("lastlang"), QString::fromUtf16(u"Fran\u00E7ais"));
}

// Whatever the pass refuses, and why, the readers built on it refuse alike.
TEST(XmlFile, ReadersRefuseAsThePassDoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("M_Bus.xml");
    const QByteArray refused[] = {
        nested(XmlFileLimits::maxDepth + 1),
        withAttributes(XmlFileLimits::maxAttributes + 1),
        "<!DOCTYPE r [<!ATTLIST row a CDATA \"x\">]><r><row/></r>",
        "<r>" + QByteArray(70000, 'x') + "</r>",
        "<r><a></r>",
        "",
    };
    for (const QByteArray &bytes : refused) {
        ASSERT_TRUE(writeAll(path, bytes));
        QString passError, textsError, tableError;
        EXPECT_FALSE(readFile(path, &passError));
        XmlElementTexts texts;
        EXPECT_FALSE(texts.read(path, &textsError));
        XmlTable table;
        EXPECT_FALSE(table.read(path, &tableError));
        EXPECT_EQ(textsError, passError);
        EXPECT_EQ(tableError, passError);
        EXPECT_TRUE(table.rows().isEmpty());
    }
}

} // namespace
