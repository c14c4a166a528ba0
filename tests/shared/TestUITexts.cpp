/*
 * Checks the numbered interface texts: a built-in table of 2100 entries, language files laid over
 * it, and the installed table that uiText reads. Each test starts from a fresh copy of the base
 * table and its own temporary directory. load writes raw bytes to a file there and applies them to
 * that copy, so entries the file does not name keep their base text. A test that applies several
 * independent files resets the copy in between, or text left by an earlier one could satisfy a
 * later check.
 */
#include "shared/ULanguage.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UITextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // directory.
        ASSERT_TRUE(m_dir.isValid());
        texts = defaultTexts();
    }

    // Applies one language file's content, given as the bytes on disk.
    void load(const QByteArray &bytes)
    {
        // A fatal assertion here leaves only this helper; the calling test carries on with its own
        // checks.
        const QString path = m_dir.filePath("Test.lng");
        ASSERT_TRUE(writeAll(path, bytes));
        ASSERT_TRUE(applyLanguageFile(texts, path));
    }

    QTemporaryDir m_dir;
    QStringList texts;
};

TEST_F(UITextsTest, BaseTextsFillEveryEntry)
{
    ASSERT_EQ(texts.size(), 2100);
    // Compared to the character, outer blanks included: entry 9 ends in a blank, and entry 972
    // holds "&&", which a Qt caption draws as a single "&".
    const std::pair<int, QString> spots[] = {
        {0, "Begin"},
        {9, "None Configuration Opened "},
        {15, "Project not valid"},
        {57, " / "},
        {88, " PROFINET "},
        {196, "File already exists! Do you want to overwrite the file?"},
        {203, QString::fromUtf16(u"N\u00B0")},
        {209, QString::fromUtf16(u"N\u00B0 Byte")},
        {244, "!! Transmition Type must be \"On Data Change\" or \"On Timer\""},
        {642, " "},
        {899, "EDS File"},
        {972, "Scan && Decode"},
        {1100, "Row Already used. Do you want to overwrite the values?"},
        {1101, "Error in the Copy values!!! Copy a valid row before Paste it"},
        {1102, "Error!!! Copy a valid row before Paste it"},
        {1103, "File already exists. Do you want to overwrite?"},
        {1851, "Force F16"},
        {1938, "Error!! The Descriptions must be all differents"},
        {2002, "!! Time(ms) must be between 0 and 10000000"},
        {2099, " "},
    };
    for (const auto &[entry, text] : spots)
        EXPECT_EQ(texts.at(entry), text) << entry;
    // An entry without words holds one space, never an empty string. Filling or clearing an entry
    // therefore shifts this count.
    int blanks = 0;
    for (const QString &text : texts) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains('\n') || text.contains('\r'));
        blanks += text == " " ? 1 : 0;
    }
    EXPECT_EQ(blanks, 786);
}

TEST_F(UITextsTest, InstalledTextsAreWhatUiTextReads)
{
    load("STR0 = Anfang\r\n");
    installUiTexts(texts);
    EXPECT_EQ(uiText(0), "Anfang");
    // One past the last entry, 2099: the answer is an empty text.
    EXPECT_EQ(uiText(2100), "");
    // The installed table outlives the fixture, so the base texts go back in for whatever runs
    // next.
    Load_Default_Texts();
    EXPECT_EQ(uiText(0), "Begin");
    EXPECT_EQ(installedUiTexts().size(), 2100);
}

struct LineCase
{
    const char *name;
    const char *line; // UTF-8
    // The entry to look at afterwards. Where the line names one outside the table, this is the
    // nearest real one: 2099 for STR2100, 0 for STR-1.
    int entry;
    const char *expected; // UTF-8; nullptr: the entry keeps its base text
};

// Blanks around a text are dropped unless pilcrows (C2 B6) enclose them. A bare "STR5 =" changes
// nothing, while a lone pilcrow sets a truly empty text. The literal before "cd" is split because
// those letters would otherwise be read as part of the hex escape.
const LineCase lineCases[] = {
    {"plain", "STR5 = Hello", 5, "Hello"},
    {"pilcrows keep blanks", "STR5 = \xC2\xB6  Hello \xC2\xB6", 5, "  Hello "},
    {"comment cut", "STR5 = Hello /#/ button caption", 5, "Hello"},
    {"empty text ignored", "STR5 =", 5, nullptr},
    {"comment only ignored", "STR5 = /#/ note", 5, nullptr},
    {"lone pilcrow gives empty", "STR5 = \xC2\xB6", 5, ""},
    {"two pilcrows give empty", "STR5 = \xC2\xB6\xC2\xB6", 5, ""},
    {"pilcrow inside ends text", "STR5 = ab\xC2\xB6" "cd", 5, "ab"},
    {"entry past table", "STR2100 = x", 2099, nullptr},
    {"negative entry", "STR-1 = x", 0, nullptr},
    {"not a number", "STRx = y", 5, nullptr},
    {"lower case prefix", "str5 = x", 5, nullptr},
    {"no equals", "STR5 x", 5, nullptr},
    {"blank before number", "STR 12 = x", 12, "x"},
    {"no blank before equals", "STR12=x", 12, "x"},
    {"equals inside text", "STR12 = a = b", 12, "a = b"},
    {"leading blanks and tabs", " \t STR7 = Seven\t", 7, "Seven"},
    {"comment line", "/#/ STR5 = x", 5, nullptr},
    {"last entry", "STR2099 = End", 2099, "End"},
    {"hex entry number refused", "STR$5 = x", 5, nullptr},
};

TEST_F(UITextsTest, LanguageLineRules)
{
    for (const LineCase &c : lineCases) {
        SCOPED_TRACE(c.name);
        texts = defaultTexts();
        // Taken before load, which overwrites the table.
        const QString base = texts.at(c.entry);
        load(QByteArray(c.line) + "\r\n");
        EXPECT_EQ(texts.at(c.entry), c.expected ? QString::fromUtf8(c.expected) : base);
        EXPECT_EQ(texts.size(), 2100);
    }
}

TEST_F(UITextsTest, LaterLineWinsAndEveryLineEndCounts)
{
    // Mixes CR, LF and CRLF, an empty line and a last line without any line end. Entry 12 is set
    // twice.
    load("STR12 = first\rSTR13 = cr\nSTR14 = lf\r\nSTR12 = second\r\n\r\nSTR15 = last");
    EXPECT_EQ(texts.at(12), "second");
    EXPECT_EQ(texts.at(13), "cr");
    EXPECT_EQ(texts.at(14), "lf");
    EXPECT_EQ(texts.at(15), "last");
}

TEST_F(UITextsTest, DecodesByByteOrderMarkThenUtf8ThenWindows1252)
{
    // The euro sign tells Windows-1252 from Latin-1: byte 80 is the euro only in the former.
    const QString expected = QString::fromUtf16(u"Gr\u00F6\u00DFe \u20AC");
    const QString line = QStringLiteral("STR20 = ") + expected + QStringLiteral("\r\n");

    load("\xEF\xBB\xBF" + line.toUtf8());
    EXPECT_EQ(texts.at(20), expected) << "UTF-8 with BOM";

    texts = defaultTexts();
    QByteArray le("\xFF\xFE", 2);
    // Low byte first: the euro, U+20AC, becomes AC 20 here and 20 AC in the big-endian case.
    for (QChar c : line)
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    load(le);
    EXPECT_EQ(texts.at(20), expected) << "UTF-16 LE";

    texts = defaultTexts();
    QByteArray be("\xFE\xFF", 2);
    for (QChar c : line)
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    load(be);
    EXPECT_EQ(texts.at(20), expected) << "UTF-16 BE";

    texts = defaultTexts();
    load(line.toUtf8());
    EXPECT_EQ(texts.at(20), expected) << "UTF-8 without BOM";

    texts = defaultTexts();
    // F6 can never begin a UTF-8 sequence, so these bytes fail as UTF-8 and the last decoding
    // applies.
    load("STR20 = Gr\xF6\xDF" "e \x80\r\n");
    EXPECT_EQ(texts.at(20), expected) << "Windows-1252";
}

TEST_F(UITextsTest, LoadLanguageFallsBackToEnglish)
{
    // "Start" differs from the built-in "Begin", which shows whether the fallback read this file
    // or just the base table.
    ASSERT_TRUE(writeAll(m_dir.filePath("English.lng"), "STR0 = Start\r\n"));
    ASSERT_TRUE(writeAll(m_dir.filePath("Italiano.lng"), "STR0 = Inizio\r\n"));

    QString name = "Italiano";
    // The name goes in as the wanted language and comes back as the one used. Entry 1, absent from
    // the file, shows the base text beneath.
    texts = languageTexts(m_dir.path(), name);
    EXPECT_EQ(texts.at(0), "Inizio");
    EXPECT_EQ(texts.at(1), "Step 1");
    EXPECT_EQ(name, "Italiano");

    name = "Klingon";
    QString problem;
    texts = languageTexts(m_dir.path(), name, &problem);
    EXPECT_EQ(texts.at(0), "Start");
    EXPECT_EQ(name, "English");
    EXPECT_TRUE(problem.contains("Klingon.lng")) << problem.toStdString();

    // A name that is not a plain file name is never looked up as a path.
    name = "../Italiano";
    texts = languageTexts(m_dir.path(), name);
    EXPECT_EQ(texts.at(0), "Start");
    EXPECT_EQ(name, "English");
}

TEST_F(UITextsTest, NoLanguageFilesLeavesBaseTexts)
{
    QString name = "English";
    texts = languageTexts(m_dir.path(), name);
    EXPECT_EQ(texts.size(), 2100);
    EXPECT_EQ(texts.at(0), "Begin");
    EXPECT_EQ(name, "English");
}

TEST_F(UITextsTest, UnreadableFileLeavesTableAsItWas)
{
    EXPECT_FALSE(applyLanguageFile(texts, m_dir.filePath("missing.lng")));
    EXPECT_EQ(texts, defaultTexts());
}

} // namespace
