/*
 * Each test writes a small XML file into a temporary directory, loads it through ParameterFile or
 * TableFile and checks the values read or the text of the CompileError thrown. The case tables
 * pair an input with its result, and their loops write the same file name again for each case, so
 * a file must be loaded before the next case replaces it. Expected messages are built from the
 * loaded file's own path, because the directory differs from run to run.
 */
#include "compiler/CompileError.h"
#include "compiler/ConfigReaders.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// GoogleTest builds a new fixture for each test, so no file is left over from one test to the
// next.
class ConfigReadersTest : public ::testing::Test
{
protected:
    // Returns the full path even when writing failed. The check is an EXPECT because an ASSERT
    // returns without a value and so cannot stand in a function that returns one.
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeAll(path, bytes));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ConfigReadersTest, MissingFilesAreNoFiles)
{
    // An empty path and a path with no file both give an empty optional, not a CompileError.
    EXPECT_FALSE(ParameterFile::load(QString()).has_value());
    EXPECT_FALSE(ParameterFile::load(m_dir.filePath("ParGen.xml")).has_value());
    EXPECT_FALSE(TableFile::load(QString()).has_value());
    EXPECT_FALSE(TableFile::load(m_dir.filePath("Rows.xml")).has_value());
}

TEST_F(ConfigReadersTest, ParameterValuesAndTheirDefaults)
{
    struct Case
    {
        // An empty string differs from nullptr: it writes an element with no text, which text()
        // still reports as present.
        const char *text; // nullptr: no element
        qint32 number;
        bool flag;
    };
    // The default passed below is -7, so -7 marks text that is no number. A blank is accepted
    // before the digits but not after them, and $FFFFFFFF wraps to -1 in 32 bits. The flag needs
    // exactly "1": "01" reads as number 1 but leaves the flag false.
    const Case cases[] = {
        {"12", 12, false},  {" 12", 12, false},  {"12 ", -7, false},   {"-3", -3, false},
        {"$1F", 31, false}, {"0x1f", 31, false}, {"X1F", 31, false},   {"$FFFFFFFF", -1, false},
        {"", -7, false},    {"abc", -7, false},  {"1", 1, true},       {"01", 1, false},
        {"1 ", -7, false},  {"true", -7, false}, {nullptr, -7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no element)");
        QByteArray xml = "<Par_Gen>";
        if (c.text)
            xml += QByteArray("<V>") + c.text + "</V>";
        xml += "</Par_Gen>";
        const auto file = ParameterFile::load(write("ParGen.xml", xml));
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->number("V", -7), c.number);
        EXPECT_EQ(file->flag("V"), c.flag);
        EXPECT_EQ(file->text("V").has_value(), c.text != nullptr);
    }
}

// A parameter without a default: its number, or a stop naming the file and the element.
TEST_F(ConfigReadersTest, RequiredNumber)
{
    struct Case
    {
        const char *element; // nullptr: no element
        std::optional<qint32> number;
        const char *message; // after "Error in <file>, element V: "
    };
    // The last case holds a child element: its text 5 is quoted in the message, yet it does not
    // count as the value of V.
    const Case cases[] = {
        {"<V>3</V>", 3, nullptr},
        {"<V> -3</V>", -3, nullptr},
        {"<V>$FF</V>", 255, nullptr},
        {"<V>0x10</V>", 16, nullptr},
        {nullptr, std::nullopt, "the element is missing."},
        {"<V/>", std::nullopt, "the element holds '', which is not a valid integer value."},
        {"<V>9600 baud</V>", std::nullopt,
         "the element holds '9600 baud', which is not a valid integer value."},
        {"<V><a>5</a></V>", std::nullopt,
         "the element holds '5', which is not a valid integer value."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element ? c.element : "(no element)");
        const QByteArray xml =
            QByteArray("<Par_Gen><W>1</W>") + (c.element ? c.element : "") + "</Par_Gen>";
        const auto file = ParameterFile::load(write("ParGen.xml", xml));
        ASSERT_TRUE(file.has_value());
        try {
            const qint32 value = file->requiredNumber("V");
            // If a case that expects a message returns a number instead, this comparison with an
            // empty optional fails, so no separate failure is needed after the call.
            EXPECT_EQ(std::optional<qint32>(value), c.number);
        } catch (const CompileError &e) {
            ASSERT_NE(c.message, nullptr) << e.what();
            EXPECT_EQ(e.message(), QStringLiteral("Error in %1, element V: %2")
                                       .arg(file->path(), QLatin1String(c.message)));
        }
    }
}

TEST_F(ConfigReadersTest, StationNameAsTypedOrItsDefault)
{
    struct Case
    {
        const char *element; // nullptr: no element
        const char *name;
    };
    // A missing element or one with a child element gives the default, but an empty element is a
    // name of its own, and blanks around a name are kept.
    const Case cases[] = {
        {nullptr, "devicename1"},
        {"<PROFINET_NAME_STA><b>x</b></PROFINET_NAME_STA>", "devicename1"},
        {"<PROFINET_NAME_STA/>", ""},
        {"<PROFINET_NAME_STA> plc 1 </PROFINET_NAME_STA>", " plc 1 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element ? c.element : "(no element)");
        const auto file = ParameterFile::load(write(
            "ParGen.xml", QByteArray("<Par_Gen>") + (c.element ? c.element : "") + "</Par_Gen>"));
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(readStationName(*file), QLatin1String(c.name));
    }
}

TEST_F(ConfigReadersTest, AddressGroupKeepsLowOctetBitsAndNeedsTheGatewayFlag)
{
    auto file =
        ParameterFile::load(write("ParGen.xml", "<Par_Gen><X_IP1>300</X_IP1><X_SM4>$1FF</X_SM4>"
                                                "<X_GAT2>7</X_GAT2></Par_Gen>"));
    ASSERT_TRUE(file.has_value());
    // The three lists are the defaults for address, mask and gateway, used octet by octet. 300 is
    // 0x12C, whose low eight bits are 0x2C, or 44; $1FF keeps 0xFF, or 255. Without X_EN_GAT the
    // gateway is all 255, whatever X_GAT2 or the defaults say.
    AddressOctets group = readAddressGroup(*file, "X", {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12});
    EXPECT_EQ(group.ip, (Octets{44, 2, 3, 4}));
    EXPECT_EQ(group.mask, (Octets{5, 6, 7, 255}));
    EXPECT_EQ(group.gateway, (Octets{255, 255, 255, 255}));

    file = ParameterFile::load(
        write("ParGen.xml", "<Par_Gen><X_GAT2>7</X_GAT2><X_EN_GAT>1</X_EN_GAT></Par_Gen>"));
    // With the flag set, X_GAT2 replaces the second octet and the others come from the defaults.
    group = readAddressGroup(*file, "X", {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12});
    EXPECT_EQ(group.gateway, (Octets{9, 7, 11, 12}));
}

TEST_F(ConfigReadersTest, SectionsAndRows)
{
    const auto file =
        TableFile::load(write("Rows.xml", "<Root><Read><row A=\"1\"/><row A=\"2\"/></Read>"
                                          "<!-- note --><Write/></Root>"));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->sectionRows("Read", 10, "read table").size(), 2);
    EXPECT_TRUE(file->sectionRows("Write", 10, "write table").isEmpty());
    // A section the file lacks is an empty list.
    EXPECT_TRUE(file->sectionRows("Other", 10, "other table").isEmpty());
    // The rows of the root are its child elements, Read and Write; the comment between them is not
    // counted.
    EXPECT_EQ(file->rows(10, "root table").size(), 2);

    try {
        // Two rows against a limit of 1: the message names row 2, the first one over the limit.
        file->sectionRows("Read", 1, "read table");
        FAIL() << "no error";
    } catch (const CompileError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Error in %1, row 2: the read table holds at most 1 rows.")
                      .arg(file->path()));
    }
}

TEST_F(ConfigReadersTest, RowCells)
{
    const auto file = TableFile::load(
        write("Rows.xml", QString::fromUtf16(u"<Root><row Y=\"y\" W=\"\uFF59\" N=\" 5\" H=\"0x10\" "
                                             u"B=\"5 \" E=\"\"/></Root>")
                              .toUtf8()));
    ASSERT_TRUE(file.has_value());
    const QList<TableRow> rows = file->rows(1, "table");
    ASSERT_EQ(rows.size(), 1);
    const TableRow &row = rows.first();
    // isY does not accept a lower-case y, while isUpper folds it before comparing.
    EXPECT_FALSE(row.isY("Y"));
    EXPECT_TRUE(row.isUpper("Y", QLatin1StringView("Y")));
    // Only a to z fold: a full-width letter is not "Y".
    EXPECT_FALSE(row.isUpper("W", QLatin1StringView("Y")));
    EXPECT_FALSE(row.isUpper("Missing", QLatin1StringView("Y")));
    EXPECT_EQ(row.text("Missing"), QString());
    EXPECT_EQ(row.requiredInt("N"), 5);
    EXPECT_EQ(row.requiredInt("H"), 16);
    // The trailing blank makes "5 " no number, so intOr falls back to 8, where requiredInt below
    // stops with an error.
    EXPECT_EQ(row.intOr("B", 8), 8);
    EXPECT_EQ(row.intOr("E", 8), 8);

    // Gives an empty string when nothing is thrown, which then fails the comparison with the
    // expected message.
    const auto message = [&](const char *name) {
        try {
            row.requiredInt(name);
        } catch (const CompileError &e) {
            return e.message();
        }
        return QString();
    };
    const QString place = QStringLiteral("Error in %1, row 1: ").arg(file->path());
    EXPECT_EQ(message("Missing"), place + "the attribute Missing is missing.");
    EXPECT_EQ(message("B"),
              place + "the attribute B holds '5 ', which is not a valid integer value.");
    EXPECT_EQ(message("E"),
              place + "the attribute E holds '', which is not a valid integer value.");
}

TEST_F(ConfigReadersTest, MalformedFileNamesItself)
{
    // The row element is never closed, so the XML is not well formed. Unlike a missing file, this
    // throws from both readers.
    const QString path = write("Rows.xml", "<Root><row></Root>");
    try {
        TableFile::load(path);
        FAIL() << "no error";
    } catch (const CompileError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
    EXPECT_THROW(ParameterFile::load(path), CompileError);
}

} // namespace
