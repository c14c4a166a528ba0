/*
 * Drives the editor of the DMX default values through its window and checks the grid, the message
 * boxes and the bytes of the saved file. A test writes "ParGen.xml", which sets the number of
 * channels, and where needed a table file, both inside a temporary folder. It then shows the
 * editor, reads the grid, clicks OK or rejects, and compares. The fixture's state ties this
 * together: the file paths come from it and the editors are built on it, so the files must be
 * written before a showing, which is when the editor reads them.
 */
#include "EditorDriving.h"
#include "comm_settings/ParGenFile.h"
#include "tables_bus/DmxDefaultValues.h"
#include "tables_bus/UDMXDefVal.h"

#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "PlantState.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Taken from the product table, so a type added there with the DMX family runs through the looping
// tests as well.
QList<int> dmxGateways()
{
    return productTypesWhere([](const ProductInfo &p) { return p.has(ProductFamily::Dmx); });
}

using MessageBoxes::Answer;

// The file as the editor writes it for the type (the version in its comment).
QByteArray rows(int count, int productType = 22)
{
    QByteArray xml = "<DMX_Default_Values>";
    // Values wrap at 256 to stay within the 0 to 255 that the editor accepts: channel 256 holds
    // 255 and channel 257 holds 0 again. Row contents do not depend on count, so rows(24) is
    // exactly the first 24 rows of rows(512).
    for (int i = 0; i < count; ++i)
        xml += "<Row Default_Value=\"" + QByteArray::number(i % 256) + "\" Mnemonic=\"ch" +
               QByteArray::number(i + 1) + "\"/>";
    return xml + "</DMX_Default_Values>\r\n<!--SW_VERSION = " +
           dmxDefaultValuesVersion(productRow(productType)).toLatin1() + "-->\r\n";
}

// The count is text, so that a case can also pass what is no number. No direction is given, and
// the editor is then expected to take this input count.
QByteArray parGenWithChannels(const char *count)
{
    return QByteArray("<Par_Gen><PROFINET_NB_IN>") + count + "</PROFINET_NB_IN></Par_Gen>";
}

// Direction "1" is OUT and takes its channels from nbIn, "0" is IN and takes them from nbOut.
// Callers pass two different counts, so reading the wrong element shows: ("0", "1", "100") must
// give 100 rows, not 1.
QByteArray parGenOf(const char *direction, const char *nbIn, const char *nbOut)
{
    return QByteArray("<Par_Gen><PROFINET_NB_IN>") + nbIn + "</PROFINET_NB_IN><PROFINET_NB_OUT>" +
           nbOut + "</PROFINET_NB_OUT><DMX_TYPE>" + direction + "</DMX_TYPE></Par_Gen>";
}

enum class Direction { In, Out };

const char *nameOf(Direction direction)
{
    return direction == Direction::In ? "IN" : "OUT";
}

// The "ParGen.xml" of the run's configuration as Set Communication writes it for the
// channels of one direction.
void writeSetCommunication(const ProgramState &state, Direction direction, int channels)
{
    // Saved by the program's own writer instead of by hand, so the tests built on this also check
    // that the editor understands what Set Communication stores.
    ParGenValues values;
    values.dmxDirection = direction == Direction::In ? 0 : 1;
    values.dmxChannels = QString::number(channels);
    QString error;
    ASSERT_TRUE(
        saveParGenFile(state.configuration.File_ParGen, values, *state.context.product, &error))
        << error.toStdString();
}

// Keeps one temporary folder and one program state per test. Editors are built on the state member
// itself, so a test can change the open configuration under an existing editor.
class DmxDefaultValuesTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The same type that rows() assumes by default; a test that switches types has to pass the
        // type to rows() too, as the version in the file's comment depends on it.
        useType(22);
    }

    // Replaces the whole state, so call it before building an editor and before writing files
    // whose paths come from parGen() or table().
    void useType(int type)
    {
        state = plantState(type, m_dir.path());
        Load_Default_Texts();
    }

    // Both paths are looked up at the call and follow a change of state.configuration.
    QString parGen() const { return state.configuration.File_ParGen; }
    QString table() const { return state.configuration.File_DMX_Default_Values; }

    QTemporaryDir m_dir;
    ProgramState state;
};

TEST_F(DmxDefaultValuesTest, ChannelRowsFollowTheChannelsOfTheDirection)
{
    struct Case
    {
        const char *name;
        QByteArray parGen; // empty: no file
        int rows;
    };
    // Without a usable count the editor falls back to 512 rows, and a count is held within 0 and
    // 512: "600" gives 512, "-3" gives 0. IN without its count is the exception with 1 row. A
    // direction that is no number counts as OUT, so ("in", "48", "100") gives the input's 48.
    const Case cases[] = {
        {"no file", {}, 512},
        {"no element", "<Par_Gen/>", 512},
        {"no number", parGenWithChannels("many"), 512},
        {"24 channels", parGenWithChannels("24"), 24},
        {"more than the gateway has", parGenWithChannels("600"), 512},
        {"none", parGenWithChannels("0"), 0},
        {"negative", parGenWithChannels("-3"), 0},
        {"OUT: the count of the input", parGenOf("1", "24", "1"), 24},
        {"IN: the count of the output", parGenOf("0", "1", "100"), 100},
        {"IN read as a number", parGenOf("$0", "1", "100"), 100},
        {"IN more than the gateway has", parGenOf("0", "1", "600"), 512},
        {"IN without its count", "<Par_Gen><DMX_TYPE>0</DMX_TYPE></Par_Gen>", 1},
        {"direction no number is OUT", parGenOf("in", "48", "100"), 48},
    };
    for (const int type : dmxGateways()) {
        useType(type);
        // One editor serves all the cases of a type, so a row count left over from the previous
        // showing would fail the next case.
        TFDMXDefVal editor(state);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << c.name);
            // Clears the previous case's file; otherwise "no file" could read an older one.
            QFile::remove(parGen());
            if (!c.parGen.isEmpty())
                ASSERT_TRUE(writeAll(parGen(), c.parGen));
            showEditor(editor);
            const GridModel &grid = editor.gridModel();
            EXPECT_EQ(grid.rowCount(), c.rows);
            if (c.rows > 0) {
                // Column 0 shows the channel, counted from 1, while rowCells() leaves that column
                // out: with 24 rows, row 23 shows "24" and its cells are "0" and an empty
                // mnemonic.
                EXPECT_EQ(grid.cell(c.rows - 1, 0), QString::number(c.rows));
                EXPECT_EQ(grid.rowCells(c.rows - 1), QStringList({"0", ""}));
            }
            EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
            editor.reject();
        }
    }
}

TEST_F(DmxDefaultValuesTest, OkWithoutAnEditKeepsTheFileOfEitherDirection)
{
    for (const int type : dmxGateways()) {
        for (const Direction direction : {Direction::In, Direction::Out}) {
            // The full 512 channels and a smaller count, since a table that fits its channels must
            // raise no question in either case.
            for (const int channels : {512, 100}) {
                SCOPED_TRACE(testing::Message()
                             << "type " << type << ", " << nameOf(direction) << ", " << channels);
                useType(type);
                writeSetCommunication(state, direction, channels);
                ASSERT_TRUE(writeAll(table(), rows(channels, type)));
                TFDMXDefVal editor(state);
                showEditor(editor);
                EXPECT_EQ(editor.gridModel().rowCount(), channels);
                clickButton(editor, "Btn_OK");
                EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
                EXPECT_FALSE(editor.isVisible());
                // Compared byte for byte, which includes the version comment of the type.
                EXPECT_EQ(readAll(table()), rows(channels, type));
            }
        }
    }
}

TEST_F(DmxDefaultValuesTest, RowsBeyondTheChannelsAreDroppedOnlyWhenTheUserSaysSo)
{
    for (const Direction direction : {Direction::In, Direction::Out}) {
        SCOPED_TRACE(nameOf(direction));
        writeSetCommunication(state, direction, 24);
        ASSERT_TRUE(writeAll(table(), rows(512)));
        TFDMXDefVal editor(state);
        showEditor(editor);
        EXPECT_EQ(editor.gridModel().rowCount(), 24);
        EXPECT_EQ(editor.gridModel().rowCells(23), QStringList({"23", "ch24"}));
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  QStringList{QDir::toNativeSeparators(table()) +
                              " holds more rows than the 24 DMX channels set in Set "
                              "Communication; only the first 24 are shown."});

        // No keeps the file and the editor open.
        MessageBoxes::queueAnswer(Answer::No);
        // The answer must be queued before the click, because the question opens and is answered
        // during it.
        clickButton(editor, "Btn_OK");
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  QStringList{incompleteLoadQuestion(table(), LoadedContent::Rows)});
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(readAll(table()), rows(512));

        // The refused save changed nothing, so the second click asks again; Yes then drops
        // channels 25 to 512.
        MessageBoxes::queueAnswer(Answer::Yes);
        clickButton(editor, "Btn_OK");
        EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(readAll(table()), rows(24));
    }
}

// The editor is made once at start; each showing reads the configuration open then, and
// OK writes into that one only.
TEST_F(DmxDefaultValuesTest, EachShowingReadsTheConfigurationOpenThen)
{
    writeSetCommunication(state, Direction::Out, 24);
    TFDMXDefVal editor(state);
    showEditor(editor);
    EXPECT_EQ(editor.gridModel().rowCount(), 24);
    editor.reject();

    // Copied before the switch, as table() points into "Harbour" afterwards.
    const QString plantTable = table();
    // The editor already exists here, so the 100 rows expected below appear only if it looks at
    // the state anew when shown.
    state.configuration = state.context.configurationNamed("Harbour");
    ASSERT_TRUE(QDir().mkpath(state.configuration.Project_Dir));
    writeSetCommunication(state, Direction::Out, 100);
    ASSERT_TRUE(writeAll(table(), rows(100)));
    showEditor(editor);
    EXPECT_EQ(editor.gridModel().rowCount(), 100);
    EXPECT_EQ(editor.gridModel().rowCells(99), QStringList({"99", "ch100"}));
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(readAll(table()), rows(100));
    // The first showing was rejected and OK came after the switch, so nothing may have been
    // written to the first configuration.
    EXPECT_FALSE(QFile::exists(plantTable));
}

TEST_F(DmxDefaultValuesTest, FewerRowsArePaddedAndMissingValuesAreZero)
{
    // This type writes version 1.000 where type 22 writes 1.002, as the expected bytes show.
    useType(29);
    ASSERT_TRUE(writeAll(parGen(), parGenWithChannels("4")));
    ASSERT_TRUE(writeAll(table(), "<DMX_Default_Values><Row Default_Value=\"7\" Mnemonic=\"a\"/>"
                                  "<Row Mnemonic=\"b\"/></DMX_Default_Values>"));
    TFDMXDefVal editor(state);
    showEditor(editor);
    const GridModel &grid = editor.gridModel();
    EXPECT_EQ(grid.rowCells(0), QStringList({"7", "a"}));
    EXPECT_EQ(grid.rowCells(1), QStringList({"0", "b"}));
    EXPECT_EQ(grid.rowCells(3), QStringList({"0", ""}));
    clickButton(editor, "Btn_OK");
    // All four channels are saved with both attributes, including the value missing from the
    // second row and the two padded rows.
    EXPECT_EQ(readAll(table()),
              QByteArray("<DMX_Default_Values><Row Default_Value=\"7\" Mnemonic=\"a\"/>"
                         "<Row Default_Value=\"0\" Mnemonic=\"b\"/>"
                         "<Row Default_Value=\"0\" Mnemonic=\"\"/>"
                         "<Row Default_Value=\"0\" Mnemonic=\"\"/></DMX_Default_Values>\r\n"
                         "<!--SW_VERSION = 1.000-->\r\n"));
}

TEST_F(DmxDefaultValuesTest, EveryRowIsChecked)
{
    struct Case
    {
        const char *value;
        bool ok;
    };
    // "$FF" is hexadecimal for 255 and a leading blank is accepted, but an empty cell is an error
    // and does not count as 0.
    const Case cases[] = {
        {"255", true}, {"$FF", true}, {"0", true},  {"256", false},
        {"", false},   {"-1", false}, {"x", false}, {" 12", true},
    };
    // Three channels make index 2 the last row, which the message counts from 1 as row 3.
    ASSERT_TRUE(writeAll(parGen(), parGenWithChannels("3")));
    TFDMXDefVal editor(state);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // An accepted case saves the table; removing it lets the checks below tell whether this
        // case wrote one.
        QFile::remove(table());
        showEditor(editor);
        // The last row: with no key, a bad value anywhere is found. An emptied cell is
        // what the Delete key leaves.
        if (QByteArray(c.value).isEmpty())
            editor.gridModel().setCell(2, DmxColumn::Default_Value, QString());
        else
            typeIntoCell(*editor.sga, 2, DmxColumn::Default_Value, c.value);
        clickButton(editor, "Btn_OK");
        if (c.ok) {
            EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
            EXPECT_FALSE(editor.isVisible());
            EXPECT_TRUE(QFile::exists(table()));
        } else {
            EXPECT_EQ(MessageBoxes::takeShownTexts(),
                      QStringList{"Error row 3!! Default Value must be between 0 and 255"});
            EXPECT_TRUE(editor.isVisible());
            EXPECT_FALSE(QFile::exists(table()));
            // A refused value leaves the editor open, so it is closed here before the next case
            // shows it again.
            editor.reject();
        }
    }
}

TEST_F(DmxDefaultValuesTest, NoChannelsSavesTheRootAlone)
{
    ASSERT_TRUE(writeAll(parGen(), parGenWithChannels("0")));
    TFDMXDefVal editor(state);
    showEditor(editor);
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(readAll(table()),
              QByteArray("<DMX_Default_Values/>\r\n<!--SW_VERSION = 1.002-->\r\n"));
}

TEST_F(DmxDefaultValuesTest, UnreadableParGenIsShownAndTheFileKept)
{
    // Cut off inside the element: the 24 is there, but the file is not well-formed XML and must be
    // reported.
    ASSERT_TRUE(writeAll(parGen(), "<Par_Gen><PROFINET_NB_IN>24"));
    ASSERT_TRUE(writeAll(table(), rows(30)));
    TFDMXDefVal editor(state);
    showEditor(editor);
    const QStringList shown = MessageBoxes::takeShownTexts();
    // Has to stop the test on failure, because first() needs a list that is not empty.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("ParGen.xml")) << shown.first().toStdString();
    // OK asks before a table that was not read replaces the file.
    clickButton(editor, "Btn_OK");
    // No answer is queued for this question, and the table must stay as it was.
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    EXPECT_EQ(readAll(table()), rows(30));
    editor.reject();
}

TEST_F(DmxDefaultValuesTest, WindowAndTexts)
{
    TFDMXDefVal editor(state);
    EXPECT_EQ(editor.objectName(), "FDMXDefVal");
    EXPECT_EQ(editor.size(), QSize(475, 337));
    EXPECT_EQ(editor.windowTitle(), "DMX Default Value");
    // The number of rows follows the channels, and this editor has no buttons to insert or delete
    // one.
    EXPECT_EQ(editor.Btn_DelRow, nullptr);
    EXPECT_EQ(editor.Btn_InsRow, nullptr);
    EXPECT_EQ(editor.sga->objectName(), "ACG_DMX_Def_Val");
    QStringList headers;
    for (int column = 0; column < editor.gridModel().columnCount(); ++column)
        headers.append(editor.gridModel().headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(headers, QStringList({"Channel", "Default Value", "Mnemonic"}));
    showEditor(editor);
    const QImage image = editor.grab().toImage();
    // The picture is saved only when the variable names a folder; no check depends on it.
    if (const QByteArray out = qgetenv("TESSALINE_GRAB_DIR"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + "/FDMXDefVal.png");
    editor.reject();
}

} // namespace
