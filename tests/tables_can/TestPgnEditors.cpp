/*
 * Drives the four PGN table editors through their windows, typing into cells, ticking boxes and
 * pressing buttons, and compares the result with literal texts and file bytes. The fixture opens a
 * J1939 gateway before each test, and the editors are built on the state it provides. OK runs the
 * check of the table: a refused table shows one message, keeps the window open and writes no file,
 * while an accepted one is saved and closes the window. Other tests swap entries of the text table
 * to see which entry each caption, header or question is read from.
 */
#include "EditorDriving.h"
#include "tables_can/PgnEditors.h"
#include "tables_can/PgnTables.h"

#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "FamilyRows.h"
#include "TableWindowTest.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using MessageBoxes::Answer;

// The gateways whose firmware the expected files name.
const ProductInfo &j1939Row()
{
    // The saved J1939 file is expected to end with SW_VERSION = 1.207, so this text and that
    // expectation have to change together.
    return rowWritingVersion(ProductFamily::J1939, "1.207");
}

const ProductInfo &nmeaRow()
{
    // The two NMEA 2000 files below are compared whole, including their closing SW_VERSION = 1.004
    // comment.
    return rowWritingVersion(ProductFamily::Nmea2000, "1.004");
}

class PgnEditorsTest : public TableWindowTest
{
protected:
    void SetUp() override
    {
        // This override hides the set-up of the base class, so it has to be called here, before a
        // gateway is opened on the fixture.
        TableWindowTest::SetUp();
        openOn(j1939Row());
    }

    void open(TableEditorDialog &editor) { showEditor(editor); }
    void click(TableEditorDialog &editor, const char *button) { clickButton(editor, button); }
    void type(TableEditorDialog &editor, int row, int column, const QString &text)
    {
        typeIntoCell(*editor.sga, row, column, text);
    }
    void tick(TableEditorDialog &editor, int row, int column)
    {
        tickCell(*editor.sga, row, column);
    }
};

TEST_F(PgnEditorsTest, EveryEditorIsBuiltFromItsTable)
{
    // The expected look of one editor. Headers and kinds run in parallel, one letter of kinds for
    // each header, with N, T, D and C standing for the four kinds in the order named below.
    struct Case
    {
        std::function<TableEditorDialog *(ProgramState &)> create;
        const char *objectName;
        QSize size;
        int firstText;
        QStringList headers;
        const char *kinds; // per column: Number, Text, Drop-down ("0", "1"), Check box
    };
    const Case cases[] = {
        {[](ProgramState &state) { return new TFReceiveNMEA(state); },
         "FReceiveNMEA",
         {810, 337},
         197,
         {"N°", "PGN", "Source Address", "Transport Protocol", "Fast Packet", "Start Byte",
          "N° Byte", "Cancel Data", "Mnemonic"},
         "NTTCCTTCT"},
        {[](ProgramState &state) { return new TFTransmitNMEA(state); },
         "FTransmitNMEA",
         {810, 337},
         221,
         {"N°", "Priority", "PGN", "Source Address", "Fast Packet", "Num Byte", "Request",
          "Data Change", "On Timer", "Send Timer", "Mnemonic"},
         "NTTTCTCCCTT"},
        {[](ProgramState &state) { return new TFReceiveJ1939(state); },
         "FReceiveJ1939",
         {876, 337},
         583,
         {"N°", "Data Page", "PGN", "Source Address", "Transport Protocol", "Start Byte", "N° Byte",
          "Cancel Data", "On Request", "Time(ms)", "Mnemonic"},
         "NDTTCTTCCTT"},
        {[](ProgramState &state) { return new TFTransmitJ1939(state); },
         "FTransmitJ1939",
         {800, 337},
         606,
         {"N°", "Priority", "Data Page", "PGN", "Source Address", "Num Byte", "Request",
          "Data Change", "On Timer", "Send Timer", "Mnemonic"},
         "NTDTTTCCCTT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.objectName);
        // Owning the editor per case destroys it before the next one is built on the same state.
        std::unique_ptr<TableEditorDialog> editor(c.create(state));
        expectEditorFrame(*editor, c.objectName, c.size, c.firstText);
        // findChild gives null when no child has the name, so this proves that these editors offer
        // no button for copying a row.
        EXPECT_EQ(editor->findChild<QPushButton *>("Btn_CopyRow"), nullptr);
        EXPECT_EQ(editor->Btn_DelRow->text(), "Delete Row");
        EXPECT_EQ(editor->gridModel().rowCount(), 62);
        EXPECT_EQ(columnHeaders(editor->gridModel()), c.headers);
        EXPECT_EQ(columnKinds(editor->gridModel()), c.kinds);
        for (const GridColumn &column : editor->gridModel().columns()) {
            if (column.kind == CellKind::DropDown)
                EXPECT_EQ(column.choices, QStringList({"0", "1"}));
            // Nothing in these tables limits what is typed.
            EXPECT_EQ(column.maxLength, 0);
        }
        expectColumnsFit(*editor->sga, c.size.width());
    }
}

TEST_F(PgnEditorsTest, SetLangAndDeleteQuestionReadTheirOwnEntries)
{
    // Captions, headers and questions of the four editors share their English wording;
    // marker texts show which entry each one is read from.
    setEveryUiText([](int n, const QString &) { return QString("#%1").arg(n); });
    // Headers lists the text entries in column order, which is not always ascending: in the J1939
    // receive table, On Request and Time(ms) read 2000 and 2001, between 596 and 597.
    struct Case
    {
        std::function<TableEditorDialog *(ProgramState &)> create;
        int firstText;
        QList<int> headers;
        int deleteQuestion;
    };
    const Case cases[] = {
        {[](ProgramState &state) { return new TFReceiveJ1939(state); },
         583,
         {589, 590, 591, 592, 593, 594, 595, 596, 2000, 2001, 597},
         605},
        {[](ProgramState &state) { return new TFReceiveNMEA(state); },
         197,
         {203, 204, 205, 206, 207, 208, 209, 210, 211},
         220},
        {[](ProgramState &state) { return new TFTransmitJ1939(state); },
         606,
         {612, 613, 614, 615, 616, 618, 619, 617, 632, 620, 621},
         631},
        {[](ProgramState &state) { return new TFTransmitNMEA(state); },
         221,
         {227, 228, 229, 230, 232, 233, 231, 234, 641, 235, 236},
         246},
    };
    for (const Case &c : cases) {
        // The editor is built after the markers are set and Set_Lang is not called here, so
        // construction alone has to fill in the texts.
        std::unique_ptr<TableEditorDialog> editor(c.create(state));
        SCOPED_TRACE(editor->objectName().toStdString());
        const auto marker = [](int entry) { return QString("#%1").arg(entry); };
        EXPECT_EQ(editor->windowTitle(), marker(c.firstText));
        // The description label reads the entry right after the title, for example 584 where the
        // title reads 583.
        EXPECT_EQ(editor->L_SW_Desc->text(), marker(c.firstText + 1));
        expectEditorButtonTexts(*editor, c.firstText, true);
        QStringList expected;
        for (int entry : c.headers)
            expected.append(marker(entry));
        EXPECT_EQ(columnHeaders(editor->gridModel()), expected);
        // The question is its entry followed by the row number counted from 1, so the third row of
        // the J1939 receive table gives "#6053".
        EXPECT_EQ(deleteQuestionOfThirdRow(*editor, *editor->sga),
                  QStringList{marker(c.deleteQuestion) + "3"});
    }
}

TEST_F(PgnEditorsTest, NmeaRowsTypedSavedAndReopened)
{
    // Replaces the J1939 gateway opened by SetUp, so that the paths and the version are those of
    // an NMEA 2000 gateway. Each editor below has its own block, because both column namespaces
    // declare names such as PGN and SA, which would be ambiguous in one scope.
    openOn(nmeaRow());
    {
        TFReceiveNMEA editor(state);
        open(editor);
        using namespace ReceiveNMEAColumn;
        type(editor, 0, PGN, "130306");
        type(editor, 0, SA, "35");
        tick(editor, 0, Delete);
        type(editor, 0, Mnemonic, "Wind");
        // Numbers are stored as typed, not normalised, so the hexadecimal forms must reach the
        // file unchanged.
        type(editor, 1, PGN, "0x1F805");
        type(editor, 1, SA, "$FF");
        tick(editor, 1, FP);
        type(editor, 1, TP_Start, "0");
        type(editor, 1, TP_NByte, "43");
        type(editor, 2, PGN, "127250");
        type(editor, 2, SA, "1");
        // A row with neither TP nor FP ticked is a single frame: 2 + 3 = 5 stays below 9 and
        // passes.
        type(editor, 2, TP_Start, "2");
        type(editor, 2, TP_NByte, "3");
        click(editor, "Btn_OK");
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
        EXPECT_FALSE(editor.isVisible());
        // A ticked box is written as Y. A box left alone in a typed row is written empty, not as
        // N, and the untouched rows after the third are not written.
        EXPECT_EQ(readAll(configuration().File_NMEA_Rec_Frames),
                  QByteArray("<Receive_NMEA_2000>"
                             "<row PGN=\"130306\" SA=\"35\" TP=\"\" FP=\"\" TP_Start=\"\" "
                             "TP_NByte=\"\" Delete=\"Y\" Mnemonic=\"Wind\"/>"
                             "<row PGN=\"0x1F805\" SA=\"$FF\" TP=\"\" FP=\"Y\" TP_Start=\"0\" "
                             "TP_NByte=\"43\" Delete=\"\" Mnemonic=\"\"/>"
                             "<row PGN=\"127250\" SA=\"1\" TP=\"\" FP=\"\" TP_Start=\"2\" "
                             "TP_NByte=\"3\" Delete=\"\" Mnemonic=\"\"/>"
                             "</Receive_NMEA_2000>\r\n<!--SW_VERSION = 1.004-->\r\n"));

        // Reopened, the grid holds what was typed; OK again writes the same bytes.
        const QByteArray first = readAll(configuration().File_NMEA_Rec_Frames);
        open(editor);
        // The row cells leave out the leading N° column, so there are 8 values for 9 headers.
        EXPECT_EQ(editor.gridModel().rowCells(1),
                  QStringList({"0x1F805", "$FF", "", "Y", "0", "43", "", ""}));
        click(editor, "Btn_OK");
        EXPECT_EQ(readAll(configuration().File_NMEA_Rec_Frames), first);
    }
    {
        TFTransmitNMEA editor(state);
        open(editor);
        using namespace TransmitNMEAColumn;
        type(editor, 0, Priority, "2");
        type(editor, 0, PGN, "127250");
        type(editor, 0, SA, "0");
        type(editor, 0, TP_NByte, "8");
        tick(editor, 0, On_Timer);
        // A timer row without its period is refused, and nothing is written.
        click(editor, "Btn_OK");
        // The message counts rows from 1, so model row 0 is reported as row 1.
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  QStringList{"Error in row 1!! Send Timer must be between 1 and 65535 ms"});
        EXPECT_TRUE(editor.isVisible());
        // The check has to come before the file is opened for writing, or a refused table would
        // leave a file behind.
        EXPECT_FALSE(QFile::exists(configuration().File_NMEA_Send_Frames));
        type(editor, 0, SendTimer, "100");
        click(editor, "Btn_OK");
        EXPECT_FALSE(editor.isVisible());
        // The transmit file has the same root element, Receive_NMEA_2000, as the receive file. The
        // comparison is byte for byte, so attribute order and the line ends count too.
        EXPECT_EQ(readAll(configuration().File_NMEA_Send_Frames),
                  QByteArray("<Receive_NMEA_2000><row Priority=\"2\" PGN=\"127250\" SA=\"0\" "
                             "FP=\"\" TP_NByte=\"8\" On_Request=\"\" On_Data_Change=\"\" "
                             "On_Timer=\"Y\" SendTimer=\"100\" Mnemonic=\"\"/>"
                             "</Receive_NMEA_2000>\r\n<!--SW_VERSION = 1.004-->\r\n"));
    }
}

TEST_F(PgnEditorsTest, J1939SingleFrameRangeRefusedInTheWindow)
{
    TFReceiveJ1939 editor(state);
    open(editor);
    using namespace ReceiveJ1939Column;
    // Data Page is a drop-down column, so its value is set in the model instead of being typed.
    editor.gridModel().setCell(0, DP, "0");
    type(editor, 0, PGN, "61444");
    type(editor, 0, SA, "0");
    type(editor, 0, TP_Start, "2");
    type(editor, 0, TP_NByte, "-1");
    click(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error in row 1!! The Number Bytes must be between 1 and 8"});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(QFile::exists(configuration().File_J1939_Rec_Frames));
    // With start 2, a count of 6 gives 8, the largest sum a single frame accepts, so the same
    // window can now be saved.
    type(editor, 0, TP_NByte, "6");
    click(editor, "Btn_OK");
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(
        readAll(configuration().File_J1939_Rec_Frames).endsWith("<!--SW_VERSION = 1.207-->\r\n"));
}

TEST_F(PgnEditorsTest, RowButtonsAskWithTheEditorsTexts)
{
    TFTransmitJ1939 editor(state);
    open(editor);
    using namespace TransmitJ1939Column;
    // Three different PGNs, 61440 to 61442, make it visible which row was removed and how the
    // others moved.
    for (int row = 0; row < 3; ++row)
        editor.gridModel().setCell(row, PGN, QString::number(61440 + row));
    // The row buttons act on the row of the current cell.
    editor.sga->setCurrentIndex(editor.gridModel().index(0, PGN));
    // The answer must be queued before the click, because the question is asked while the click is
    // being handled.
    MessageBoxes::queueAnswer(Answer::Yes);
    click(editor, "Btn_DelRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Are you sure to delete the Row number 1"});
    // Deleting row 0 moves the rest up, so 61441 now stands first.
    EXPECT_EQ(editor.gridModel().cell(0, PGN), "61441");
    click(editor, "Btn_InsRow");
    // Inserting asks no question. It puts an empty row at the current position and pushes 61441
    // back down to row 1.
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(editor.gridModel().cell(0, PGN), "");
    EXPECT_EQ(editor.gridModel().cell(1, PGN), "61441");
}

TEST_F(PgnEditorsTest, LanguageChangeReachesEveryText)
{
    TFReceiveNMEA editor(state);
    setUiText(197, "Ricezione NMEA 2000");
    setUiText(201, "Cancella riga");
    setUiText(211, "Mnemonico");
    // The editor already exists when the entries change, so Set_Lang must renew the title, the
    // buttons and the grid headers in place.
    editor.Set_Lang();
    EXPECT_EQ(editor.windowTitle(), "Ricezione NMEA 2000");
    EXPECT_EQ(editor.Btn_DelRow->text(), "Cancella riga");
    EXPECT_EQ(editor.gridModel().headerData(ReceiveNMEAColumn::Mnemonic, Qt::Horizontal),
              "Mnemonico");
}

} // namespace
