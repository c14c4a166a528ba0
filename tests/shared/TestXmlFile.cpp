#include "shared/AtomicFile.h"
#include "shared/XmlFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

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
        EXPECT_EQ(firstUnstorableCharacter(text), QString::fromLatin1(expected)) << text.toStdString();
}

TEST(XmlFile, ReadsRootAsDocumentElement)
{
    // A hand-edited file that starts with a declaration and a comment still loads.
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ASSERT_TRUE(writeAll(path, "<?xml version=\"1.0\"?>\n<!-- edited -->\n"
                               "<Par_Gen><NMEA2000_BAUDRATE>3</NMEA2000_BAUDRATE></Par_Gen>\n"
                               "<!--SW_VERSION = 1.004-->"));
    QDomDocument doc;
    QString error;
    ASSERT_TRUE(loadXmlFile(path, &doc, &error)) << error.toStdString();
    bool found = false;
    EXPECT_EQ(childElementText(doc.documentElement(), "NMEA2000_BAUDRATE", &found), "3");
    EXPECT_TRUE(found);
    childElementText(doc.documentElement(), "Missing", &found);
    EXPECT_FALSE(found);
}

TEST(XmlFile, KeepsTextsOfBlanksAttributesAndComments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ASSERT_TRUE(writeAll(path, "<Par_Gen>\r\n<SNMP_Contact>   </SNMP_Contact><A> x </A>"
                               "<row Mnemonic=\"  \" B=\"a&amp;b\"/><E/><!--note--></Par_Gen>\r\n"
                               "<!--SW_VERSION = 1.004-->\r\n"));
    QDomDocument doc;
    QString error;
    ASSERT_TRUE(loadXmlFile(path, &doc, &error)) << error.toStdString();
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "Par_Gen");
    EXPECT_EQ(childElementText(root, "SNMP_Contact"), "   ");
    EXPECT_EQ(childElementText(root, "A"), " x ");
    EXPECT_EQ(childElementText(root, "E"), "");
    const QDomElement row = root.firstChildElement("row");
    EXPECT_EQ(row.attribute("Mnemonic"), "  ");
    EXPECT_EQ(row.attribute("B"), "a&b");
    EXPECT_TRUE(doc.lastChild().isComment());
}

TEST(XmlFile, BrokenFileNamesFileAndLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.xml");
    ASSERT_TRUE(writeAll(path, "<Par_Gen>\n<A>1</B>\n</Par_Gen>"));
    QDomDocument doc;
    QString error;
    EXPECT_FALSE(loadXmlFile(path, &doc, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains("line 2")) << error.toStdString();

    ASSERT_TRUE(writeAll(dir.filePath("empty.xml"), ""));
    EXPECT_FALSE(loadXmlFile(dir.filePath("empty.xml"), &doc, &error));
    EXPECT_TRUE(error.contains("empty.xml")) << error.toStdString();

    EXPECT_FALSE(loadXmlFile(dir.filePath("missing.xml"), &doc, &error));
    EXPECT_TRUE(error.contains("missing.xml"));
}

TEST(AtomicFile, ReplacesWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xml");
    ASSERT_TRUE(writeAll(path, "old content that is longer"));
    QString error;
    ASSERT_TRUE(writeFileWhole(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.xml"});
}

TEST(AtomicFile, FailedWriteKeepsWhatIsThereAndSaysWhy)
{
    QTemporaryDir dir;
    // A folder where the file should be: cannot be replaced, even by root.
    const QString path = dir.filePath("blocked.xml");
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    QString error;
    EXPECT_FALSE(writeFileWhole(path, "new", &error));
    EXPECT_TRUE(error.contains("blocked.xml")) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
}

// Runs work with files limited to limitBytes, so that a write fails part way through
// even for root.
template <typename Work> auto withFileSizeLimit(rlim_t limitBytes, Work work)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limitBytes;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto result = work();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    return result;
}

TEST(AtomicFile, WriteFailingPartWayKeepsOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ASSERT_TRUE(writeAll(path, "old"));
    const QByteArray big(8000, 'x');
    QString error;
    EXPECT_FALSE(withFileSizeLimit(1024, [&] { return writeFileWhole(path, big, &error); }));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_FALSE(withFileSizeLimit(1024, [&] { return writeFilesWhole({{path, big}}, &error); }));
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ParGen.xml"});
}

TEST(AtomicFile, FileSetIsAllOrNothing)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("bank1.bin");
    const QString second = dir.filePath("bank2.bin");
    const QString third = dir.filePath("bank3.bin");
    ASSERT_TRUE(writeAll(first, "old1"));
    ASSERT_TRUE(QDir().mkpath(second + "/inside")); // cannot be replaced
    QString error;
    EXPECT_FALSE(writeFilesWhole({{first, "new1"}, {second, "new2"}, {third, "new3"}}, &error));
    EXPECT_TRUE(error.contains("bank2.bin")) << error.toStdString();
    EXPECT_EQ(readAll(first), QByteArray("old1"));
    EXPECT_FALSE(QFileInfo::exists(third));
    // No temporary or backup files are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"bank1.bin", "bank2.bin"}));

    QDir(second).removeRecursively();
    ASSERT_TRUE(writeFilesWhole({{first, "new1"}, {second, "new2"}, {third, "new3"}}, &error))
        << error.toStdString();
    EXPECT_EQ(readAll(first), QByteArray("new1"));
    EXPECT_EQ(readAll(second), QByteArray("new2"));
    EXPECT_EQ(readAll(third), QByteArray("new3"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(AtomicFile, MissingFolderIsAnError)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(writeFilesWhole({{dir.filePath("nope/bank.bin"), "x"}}, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
