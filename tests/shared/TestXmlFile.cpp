#include "shared/XmlFile.h"

#include "TestSupport.h"
#include "XmlPassRecorder.h"
#include "XmlShapes.h"

#include <QDir>
#include <QStringConverter>
#include <QTemporaryDir>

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
         "(line 1, column 0): a document type declaration is not accepted"},
        {"declaration longer than any tag",
         "<?xml version=\"1.0\"" + QByteArray(70000, ' ') + "?><r/>", "longer than 65536 bytes"},
        {"comment longer than any tag", "<r><!--" + QByteArray(70000, '=') + "--></r>",
         "longer than 65536 bytes"},
        {"text longer than any tag", "<r>" + QByteArray(70000, 'x') + "</r>",
         "(line 1, column 65539): a tag, text or declaration is longer than 65536 bytes"},
        // The reader would read on in them; the guard could not follow their tags. UTF-7
        // and HZ hide them after a shift, ISO-2022-JP after an escape, Shift_JIS reads "]"
        // after some bytes as part of a character.
        {"encoding that hides tags", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r a+AD0-\"1\"/>",
         "(line 1, column 37): the encoding UTF-7 is not supported"},
        {"encoding that hides tags after a shift",
         "<?xml version='1.0' encoding='HZ-GB-2312'?><r>~{<!--~}</r>",
         "the encoding HZ-GB-2312 is not supported"},
        {"encoding that hides tags after an escape",
         "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><r/>",
         "the encoding ISO-2022-JP is not supported"},
        {"encoding that hides the end of a CDATA section",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r><![CDATA[\x81]]></r>",
         "the encoding Shift_JIS is not supported"},
        // The reader decodes what it holds in the encoding as soon as it has the declaration;
        // this one takes down the decoder on these bytes.
        {"encoding whose decoder fails on the file",
         "<?xml version=\"1.0\" encoding=\"ISO-2022-CN-CNS\"?><r>\x1B$)E\x0E\"'</r>",
         "the encoding ISO-2022-CN-CNS is not supported"},
        // Every encoding named is tested, the last one too.
        {"second encoding that hides tags",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-7\"?><r/>",
         "the encoding UTF-7 is not supported"},
        // Without a byte order mark "UTF-16" reads in the machine's order, here not the file's.
        {"big-endian UTF-16 without byte order mark declared as UTF-16",
         encoded(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"_s, QStringConverter::Utf16BE,
                 false),
         "the encoding UTF-16 is not supported"},
        // Units of two bytes read as one byte each.
        {"UTF-16 declared as a single-byte encoding",
         utf16(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>"_s),
         "the encoding ISO-8859-1 is not supported"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path, c.bytes));
        QString error;
        EXPECT_FALSE(readFile(path, &error));
        EXPECT_TRUE(error.contains(path + " is not a valid XML file")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}

// What a plain QXmlStreamReader pass meets; empty when the reader refuses the file.
QStringList plainPass(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    XmlPassRecorder recorder;
    return recordPlainPass(reader, recorder) ? recorder.events : QStringList();
}

TEST(XmlFile, ReadsEveryEncodingTheReaderReadsThatKeepsTheDelimiters)
{
    const QString body = u"<r\u00E9 a=\"\u00E9\u00FC\" b='x'>t\u00E9<c/><![CDATA[]]]]></r\u00E9>"_s;
    const auto declared = [&body](const char *encoding) {
        return u"<?xml version=\"1.0\" encoding=\"%1\"?>"_s.arg(QLatin1StringView(encoding)) + body;
    };
    const auto in = [](const QString &text, const char *encoding) {
        QStringEncoder encoder(encoding);
        return QByteArray(encoder.encode(text));
    };
    using E = QStringConverter;
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        // A byte order mark tells the order of "UTF-16" and "UTF-32" and of their other names.
        {"big-endian UTF-16 declared as UTF-16", encoded(declared("UTF-16"), E::Utf16BE)},
        {"big-endian UTF-32 declared as UTF-32", encoded(declared("UTF-32"), E::Utf32BE)},
        {"little-endian UTF-16 declared as UTF-16", encoded(declared("UTF-16"), E::Utf16LE)},
        {"UTF-16 declared as UCS-2", encoded(declared("UCS-2"), E::Utf16LE)},
        {"UTF-16 declared as ISO-10646-UCS-2", encoded(declared("ISO-10646-UCS-2"), E::Utf16LE)},
        {"UTF-16 declared as unicode", encoded(declared("unicode"), E::Utf16LE)},
        {"UTF-16 declared as csUnicode", encoded(declared("csUnicode"), E::Utf16BE)},
        {"UTF-32 declared as UCS-4", encoded(declared("UCS-4"), E::Utf32LE)},
        {"UTF-32 declared as ISO-10646-UCS-4", encoded(declared("ISO-10646-UCS-4"), E::Utf32BE)},
        {"UTF-16BE declared as such", encoded(declared("UTF-16BE"), E::Utf16BE)},
        // Without one, as each name says: "UCS-2" is big-endian, "UTF-16LE" little-endian.
        {"big-endian UTF-16 without mark declared as UCS-2",
         encoded(declared("UCS-2"), E::Utf16BE, false)},
        {"little-endian UTF-16 without mark declared as UTF-16LE",
         encoded(declared("UTF-16LE"), E::Utf16LE, false)},
        {"UTF-8 with byte order mark declared as UTF-8", encoded(declared("UTF-8"), E::Utf8)},
        // Encodings that store ASCII as ASCII, one byte or several to a character.
        {"windows-1252", in(declared("windows-1252"), "windows-1252")},
        {"ISO-8859-15", in(declared("ISO-8859-15"), "ISO-8859-15")},
        {"IBM437", in(declared("IBM437"), "IBM437")},
        {"EUC-JP", in(declared("EUC-JP").replace(u'\u00E9', u'\u65E5'), "EUC-JP")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path, c.bytes));
        const QStringList plain = plainPass(c.bytes);
        ASSERT_FALSE(plain.isEmpty());
        XmlPassRecorder recorder;
        QString error;
        EXPECT_TRUE(readXmlFile(path, recorder, &error)) << error.toStdString();
        EXPECT_EQ(recorder.events, plain);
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
