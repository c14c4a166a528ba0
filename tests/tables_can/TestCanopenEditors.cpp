/*
 * Checks the CANopen table editors as a user meets them: the tests show a dialog, type into cells,
 * tick boxes, change pages and press buttons, then compare the messages shown and the bytes of the
 * saved file. One test runs down a list of expected captions, columns and sizes with an entry per
 * editor, and the others walk through editing sessions. Position limits are read from File_ParGen
 * when a dialog is shown, so a test writes that file before the show. The version of the opened
 * product row ends up in the comment that closes each saved file.
 */
#include "EditorDriving.h"
#include "tables_can/CanopenEditors.h"

#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "FamilyRows.h"
#include "TableWindowTest.h"
#include "TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using MessageBoxes::Answer;

// Opens a 1.511 product row before each test, which is why the saved files below end in
// "SW_VERSION = 1.511". Tests that expect 1.001 call openOn again before they build their editor.
class CanopenEditorsTest : public TableWindowTest
{
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        openOn(rowWritingVersion(ProductFamily::Canopen, "1.511"));
    }

    // Index 0 is the read or receive grid and 1 the write or transmit grid. The pointer is
    // dereferenced unchecked, so the editor must have a grid of that index.
    static GridView &grid(TableEditorDialog &editor, int index) { return *editor.gridView(index); }
};

// What one editor is expected to look like. The lists headers, kinds and rows run in parallel, one
// item per grid, and the length of headers is also the number of grids expected.
struct EditorCase
{
    // Returns a new dialog that the caller owns; the test puts it in a unique_ptr.
    std::function<TableEditorDialog *(ProgramState &)> create;
    const char *objectName;
    QSize size;
    int firstText;
    QList<int> pages;          // captions of the tab pages
    QList<QList<int>> headers; // per grid
    QStringList kinds;         // per grid: Number, Text, Check box
    QList<int> rows;           // per grid
    int deleteQuestion;        // -1: no row buttons
    // Object name of a button that only this editor has, with the text entry its caption comes
    // from.
    QList<std::pair<const char *, int>> ownButtons;
};

// Each letter of a kinds string stands for the column whose header entry is at the same place, so
// the two must have equal length: in the first PDO grid the "C" at index 2 belongs to entry 1845.
const QList<EditorCase> &editorCases()
{
    static const QList<EditorCase> cases = {
        {[](ProgramState &state) { return new TFSet_SDO_Server_Access(state); },
         "FSet_SDO_Server_Access",
         {798, 337},
         502,
         {508, 509},
         {{510, 511, 512, 513, 514, 515, 516, 517, 518},
          {519, 520, 521, 522, 523, 524, 525, 526, 527}},
         {"NTTTTTTTT", "NTTTTTTTT"},
         {500, 500},
         545,
         {}},
        {[](ProgramState &state) { return new TFSet_SDO_Client_Access(state); },
         "FSet_SDO_Client_Access",
         {798, 337},
         451,
         {457, 458},
         {{459, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469},
          {470, 471, 472, 473, 474, 475, 476, 477, 478, 479, 480, 481}},
         {"NTTTTTTTTTT", "NTTTTTCTTTTT"},
         {256, 256},
         501,
         {}},
        {[](ProgramState &state) { return new TFSet_PDO_Access(state); },
         "FSet_PDO_Access",
         {845, 337},
         392,
         {398, 399},
         {{400, 401, 1845, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412},
          {413, 414, 1846, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426}},
         {"NTCTTTTTTTTTTT", "NTCTTTTTTTTTTCT"},
         {30, 30},
         450,
         {}},
        {[](ProgramState &state) { return new TFReStart_Devices(state); },
         "FReStart_Devices",
         {798, 336},
         1600,
         {},
         {{1606, 1607, 1608}},
         {"NCT"},
         {127},
         -1,
         {{"Btn_SelectAll", 1604}, {"Btn_ClearAll", 1605}}},
        {[](ProgramState &state) { return new TFNodeGuard(state); },
         "FNodeGuard",
         {700, 337},
         1700,
         {},
         {{1706, 1707, 1708, 1709, 1710}},
         {"NTTTT"},
         {32},
         1715,
         {}},
    };
    return cases;
}

// A caption read from the wrong entry would go unnoticed if two entries had the same wording, so
// every text is replaced by its own number and the numbers are compared.
TEST_F(CanopenEditorsTest, EveryEditorIsBuiltFromItsTable)
{
    // Marker texts show which entry each caption, header and question is read from.
    setEveryUiText([](int n, const QString &) { return QString("#%1").arg(n); });
    const auto marker = [](int entry) { return QString("#%1").arg(entry); };
    for (const EditorCase &c : editorCases()) {
        SCOPED_TRACE(c.objectName);
        // The dialog lives for one pass of the loop, so each editor is gone before the next one is
        // built.
        std::unique_ptr<TableEditorDialog> editor(c.create(state));
        expectEditorFrame(*editor, c.objectName, c.size, c.firstText);
        expectEditorButtonTexts(*editor, c.firstText, c.deleteQuestion >= 0);
        for (const auto &[name, text] : c.ownButtons) {
            auto *button = editor->findChild<QPushButton *>(name);
            // An assertion rather than an expectation, because the next line dereferences the
            // button.
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->text(), marker(text));
        }
        // An editor without pages has no tab widget at all, not an empty one; the code further
        // down relies on this null to tell the two layouts apart.
        if (c.pages.isEmpty()) {
            EXPECT_EQ(editor->PageControl1, nullptr);
        } else {
            ASSERT_NE(editor->PageControl1, nullptr);
            ASSERT_EQ(editor->PageControl1->count(), c.pages.size());
            for (int p = 0; p < c.pages.size(); ++p)
                EXPECT_EQ(editor->PageControl1->tabText(p), marker(c.pages.at(p)));
        }
        ASSERT_EQ(editor->core().gridCount(), c.headers.size());
        for (int g = 0; g < c.headers.size(); ++g) {
            const GridModel &model = editor->core().grid(g);
            // The grids keep fixed object names, "sga" for the first and "sgb" for the second.
            EXPECT_EQ(editor->gridView(g)->objectName(), g == 0 ? "sga" : "sgb");
            EXPECT_EQ(model.rowCount(), c.rows.at(g));
            EXPECT_EQ(columnKinds(model), c.kinds.at(g));
            QStringList expected;
            for (int entry : c.headers.at(g))
                expected.append(marker(entry));
            EXPECT_EQ(columnHeaders(model), expected);
            expectColumnsFit(*editor->gridView(g), c.size.width());
        }

        // The restart editor has no row buttons, so there is no delete question to provoke.
        if (c.deleteQuestion < 0)
            continue;
        GridView &last = grid(*editor, editor->core().gridCount() - 1);
        // With two pages the last grid lies on the second one, which has to be in front before a
        // row of it is used.
        if (editor->PageControl1) {
            showEditor(*editor);
            clickTab(*editor->PageControl1, 1);
        }
        // The question is the entry's text followed by the row number: entry 545 asked for the
        // third row reads "#5453".
        EXPECT_EQ(deleteQuestionOfThirdRow(*editor, last),
                  QStringList{marker(c.deleteQuestion) + "3"});
    }
}

// Follows one PDO session from a refused OK through a saved file to a second show. The limits are
// crossed: PROFINET_NB_IN of 16 becomes the transmit limit and PROFINET_NB_OUT of 8 the receive
// limit.
TEST_F(CanopenEditorsTest, PdoLimitsAtShowAndTheReceiveGridFirst)
{
    ASSERT_TRUE(writeAll(configuration().File_ParGen,
                         "<Par_Gen><PROFINET_NB_IN>16</PROFINET_NB_IN>"
                         "<PROFINET_NB_OUT>8</PROFINET_NB_OUT></Par_Gen>"));
    TFSet_PDO_Access editor(state);
    showEditor(editor);
    EXPECT_EQ(editor.PROFINET_NByte_IN, 8);
    EXPECT_EQ(editor.PROFINET_NByte_OUT, 16);
    using namespace ReceivePdoColumn;
    typeIntoCell(grid(editor, 0), 0, COB_ID, "0x181");
    typeIntoCell(grid(editor, 0), 0, Dimension, "1");
    // One past the end, since 8 receive bytes are numbered 0 to 7. The transmit row below uses 15,
    // the last of its 16, so this cell is the only wrong one.
    typeIntoCell(grid(editor, 0), 0, Address_B1, "8");
    typeIntoCell(grid(editor, 0), 0, TimeOut, "0");
    clickTab(*editor.PageControl1, 1);
    typeIntoCell(grid(editor, 1), 0, TransmitPdoColumn::COB_ID, "0x201");
    typeIntoCell(grid(editor, 1), 0, TransmitPdoColumn::Dimension, "1");
    typeIntoCell(grid(editor, 1), 0, TransmitPdoColumn::Address_B1, "15");
    typeIntoCell(grid(editor, 1), 0, TransmitPdoColumn::Send_Time, "100");
    tickCell(grid(editor, 1), 0, TransmitPdoColumn::On_Change);

    // The receive grid is reported while the transmit page is shown, which stays.
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error row 1!! [Receive PDO] Address Byte1 must be between 0 and 7"});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.PageControl1->currentIndex(), 1);
    // A refused OK must not leave a file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(configuration().File_PDO_CANopen));

    clickTab(*editor.PageControl1, 0);
    typeIntoCell(grid(editor, 0), 0, Address_B1, "7");
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_FALSE(editor.isVisible());
    // ADD_ID is written empty because its box was never touched, while the ticked On_Change is
    // written as "Y". Unused positions still get their attributes.
    EXPECT_EQ(readAll(configuration().File_PDO_CANopen),
              QByteArray("<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"0x181\" "
                         "ADD_ID=\"\" Dimension=\"1\" Address_B1=\"7\" Address_B2=\"\" "
                         "Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" "
                         "Address_B7=\"\" Address_B8=\"\" TimeOut=\"0\" Mnemonic=\"\"/>"
                         "</Receive_PDO><Transmit_PDO><row COB-ID=\"0x201\" ADD_ID=\"\" "
                         "Dimension=\"1\" Address_B1=\"15\" Address_B2=\"\" Address_B3=\"\" "
                         "Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" "
                         "Address_B8=\"\" Send_Time=\"100\" On_Change=\"Y\" Mnemonic=\"\"/>"
                         "</Transmit_PDO></EtherNetIP_to_SDO_CANopen>\r\n"
                         "<!--SW_VERSION = 1.511-->\r\n"));

    // The next show reads the limits again and starts on the receive page.
    ASSERT_TRUE(writeAll(configuration().File_ParGen, "<Par_Gen/>"));
    // Leaves the transmit page in front, so that finding page 0 after the next show proves the
    // reset.
    clickTab(*editor.PageControl1, 1);
    editor.hide();
    showEditor(editor);
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_EQ(editor.PROFINET_NByte_IN, 1440);
    EXPECT_EQ(editor.PROFINET_NByte_OUT, 1440);
    EXPECT_EQ(editor.core().grid(1).cell(0, TransmitPdoColumn::On_Change), "Y");
    editor.reject();
}

// The same file gives the server 10 in and 20 out but the client 20 in and 10 out. Unequal numbers
// are needed here, as equal ones would hide a swap.
TEST_F(CanopenEditorsTest, SdoLimitsAreStraightForTheServerAndCrossedForTheClient)
{
    ASSERT_TRUE(writeAll(configuration().File_ParGen,
                         "<Par_Gen><PROFINET_NB_IN>10</PROFINET_NB_IN>"
                         "<PROFINET_NB_OUT>20</PROFINET_NB_OUT></Par_Gen>"));
    TFSet_SDO_Server_Access server(state);
    showEditor(server);
    EXPECT_EQ(server.PROFINET_NByte_IN, 10);
    EXPECT_EQ(server.PROFINET_NByte_OUT, 20);
    server.reject();
    TFSet_SDO_Client_Access client(state);
    showEditor(client);
    EXPECT_EQ(client.PROFINET_NByte_IN, 20);
    EXPECT_EQ(client.PROFINET_NByte_OUT, 10);
    client.reject();

    // Another configuration opened since: the next show reads its limits.
    state.configuration = state.context.configurationNamed(QStringLiteral("Other"));
    // The folder has to exist before the limits file can be written into it.
    ASSERT_TRUE(QDir().mkpath(configuration().Project_Dir));
    ASSERT_TRUE(writeAll(configuration().File_ParGen,
                         "<Par_Gen><PROFINET_NB_IN>30</PROFINET_NB_IN></Par_Gen>"));
    // The server dialog was built while the first configuration was open, so the 30 shows that it
    // does not hold on to the old one.
    showEditor(server);
    EXPECT_EQ(server.PROFINET_NByte_IN, 30);
    // The new file has no PROFINET_NB_OUT, which gives the default of 1440 and not the 20 left
    // from the earlier show.
    EXPECT_EQ(server.PROFINET_NByte_OUT, 1440);
    server.reject();
}

// On_Change has three saved forms: empty when never touched, "Y" when ticked, "N" when ticked and
// cleared again. Rows 0, 1 and 2 take one each.
TEST_F(CanopenEditorsTest, SdoClientOnChangeIsSavedAsTheUserLeftIt)
{
    TFSet_SDO_Client_Access editor(state);
    showEditor(editor);
    clickTab(*editor.PageControl1, 1);
    GridView &write = grid(editor, 1);
    using namespace SdoClientWriteColumn;
    // Fills the cells that the check on OK looks at; a poll time of 0 is accepted in the write
    // grid.
    for (int row = 0; row < 3; ++row) {
        typeIntoCell(write, row, Device_ID, QString::number(row + 1));
        typeIntoCell(write, row, Index, "0x6200");
        typeIntoCell(write, row, SubIndex, "1");
        typeIntoCell(write, row, NByte, "1");
        typeIntoCell(write, row, Poll_Time, "0");
        typeIntoCell(write, row, Address_B1, QString::number(row));
    }
    tickCell(write, 1, On_Change);
    tickCell(write, 2, On_Change);
    tickCell(write, 2, On_Change);
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    QByteArray rows;
    // Indexed by row, in step with the ticks above.
    const char *flags[] = {"", "Y", "N"};
    for (int row = 0; row < 3; ++row)
        rows += "<row Device_ID=\"" + QByteArray::number(row + 1) +
                "\" Index=\"0x6200\" SubIndex=\"1\" NByte=\"1\" Poll_Time=\"0\" On_Change=\"" +
                flags[row] + "\" Address_B1=\"" + QByteArray::number(row) +
                "\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>";
    EXPECT_EQ(readAll(configuration().File_SDO_Client_CANopen),
              "<EtherNetIP_to_SDO_CANopen><SDO_Read/><SDO_Write>" + rows +
                  "</SDO_Write></EtherNetIP_to_SDO_CANopen>\r\n<!--SW_VERSION = 1.511-->\r\n");
}

// Select all and clear all change the flag of every node but must leave the mnemonics alone, which
// "Drive 5" shows across both.
TEST_F(CanopenEditorsTest, RestartSelectAllAndClearAll)
{
    openOn(rowWritingVersion(ProductFamily::Canopen, "1.001"));
    TFReStart_Devices editor(state);
    showEditor(editor);
    // Rows count from 0 and nodes from 1, so row 126 is node 127; column 0 holds the number.
    EXPECT_EQ(editor.gridModel().cell(126, 0), "127");
    EXPECT_EQ(editor.gridModel().cell(126, ReStartColumn::Enable_ReStart), "N");
    typeIntoCell(*editor.sga, 4, ReStartColumn::Mnemonic, "Drive 5");
    clickButton(editor, "Btn_SelectAll");
    clickButton(editor, "Btn_OK");
    EXPECT_FALSE(editor.isVisible());
    QByteArray rows;
    // The file carries no node numbers: a row's place is its node. Row 4 typed above is therefore
    // the fifth row here.
    for (int node = 1; node <= 127; ++node)
        rows += QByteArray("<row Enable_ReStart=\"Y\" Mnemonic=\"") + (node == 5 ? "Drive 5" : "") +
                "\"/>";
    EXPECT_EQ(readAll(configuration().File_ReStart_CANopen),
              "<Enable_ReStart_CANopen>" + rows +
                  "</Enable_ReStart_CANopen>\r\n<!--SW_VERSION = 1.001-->\r\n");

    showEditor(editor);
    clickButton(editor, "Btn_ClearAll");
    EXPECT_EQ(editor.gridModel().cell(4, ReStartColumn::Mnemonic), "Drive 5");
    clickButton(editor, "Btn_OK");
    // Searching the whole file for a quoted Y covers all nodes at once.
    EXPECT_FALSE(readAll(configuration().File_ReStart_CANopen).contains("\"Y\""));
}

// Row 1 holds 0x7F, which is 127 and the highest ID allowed; row 2 holds 128, one too many.
// Deleting row 2 is then enough for OK to save.
TEST_F(CanopenEditorsTest, NodeGuardRowsDeletedAndChecked)
{
    openOn(rowWritingVersion(ProductFamily::Canopen, "1.001"));
    TFNodeGuard editor(state);
    showEditor(editor);
    using namespace NodeGuardColumn;
    for (int row = 0; row < 2; ++row) {
        typeIntoCell(*editor.sga, row, NodeID, row == 0 ? "0x7F" : "128");
        typeIntoCell(*editor.sga, row, GuardTime, "100");
        typeIntoCell(*editor.sga, row, LifeTimeFactor, "3");
    }
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error row 2!! Device ID must be between 1 and 127"});
    // The row of the current cell is the one the delete button asks about, so index 1 gives "Row
    // number 2".
    editor.sga->setCurrentIndex(editor.gridModel().index(1, NodeID));
    // The answer is queued before the click because the question comes up while the click is being
    // handled.
    MessageBoxes::queueAnswer(Answer::Yes);
    clickButton(editor, "Btn_DelRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Are you sure to delete the Row number 2"});
    clickButton(editor, "Btn_OK");
    EXPECT_FALSE(editor.isVisible());
    // The ID is saved as it was typed, in hexadecimal, and not turned into 127.
    EXPECT_EQ(readAll(configuration().File_NodeGuard),
              QByteArray("<Node_Guarding><row NodeID=\"0x7F\" GuardTime=\"100\" "
                         "LifeTimeFactor=\"3\" Mnemonic=\"\"/></Node_Guarding>\r\n"
                         "<!--SW_VERSION = 1.001-->\r\n"));
}

} // namespace
