/*
 * Drives the SNMP trap editor window by typing, ticking and clicking, then checks its grids, the
 * recorded message texts and the saved file. A test first calls useType, which rebuilds the state
 * for one product type over a temporary directory, and then makes an editor from that state. Index
 * 0 stands for the read table and index 1 for the write table, both for the tabs and for the
 * grids; gridView gives the widget and core().grid the cells behind it. An answer to a question is
 * queued before the click that raises it, and the shown texts are taken afterwards.
 */
#include "EditorDriving.h"
#include "tables_bus/SnmpTrapTables.h"
#include "tables_bus/USNMP_Trap_Access.h"

#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/TableEditorCore.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "PlantState.h"
#include "TestSupport.h"

#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using MessageBoxes::Answer;

// GoogleTest makes a new fixture object for each test, so the directory and state are not carried
// from one test to the next. They are shared by the cases that loop inside one test, which
// therefore have to clear or not create files themselves.
class SnmpTrapEditorTest : public WindowTest
{
protected:
    // A fatal failure here keeps the test body from running, so no test writes to paths built from
    // an invalid directory.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The run's state on the row of type; the editors made after it are that type's.
    void useType(int type)
    {
        // The file paths in the state come from the temporary directory. The state has to be
        // replaced before an editor is constructed, because the type decides columns, pages and
        // the file version.
        state = plantState(type, m_dir.path());
        Load_Default_Texts();
    }
    // Collects the text of the N column from the top of the grid. A row without a number gives an
    // empty string, so the position in the list still equals the grid row.
    static QStringList columnZero(const GridModel &grid, int rows)
    {
        QStringList numbers;
        for (int row = 0; row < rows; ++row)
            numbers.append(grid.cell(row, 0));
        return numbers;
    }

    // Deleted with its content when the fixture is destroyed.
    QTemporaryDir m_dir;
    // The editors are local to the test bodies, so they are gone before this member is destroyed.
    ProgramState state;
};

// Checks the constructed window against the product type and, for types 17 and 18, the map type
// read from the parameter file. Both map types are tried for these two, since the same product
// then shows different columns.
TEST_F(SnmpTrapEditorTest, ColumnsPagesAndHintsFollowTypeAndMapType)
{
    struct Case
    {
        const char *name;
        int type;
        const char *mapType; // SNMP_MapType of "ParGen.xml"; nullptr: no file
        bool onCommand, conversion, writePage;
        // Width in pixels before any stretching to fill the page.
        int readMnemonicWidth;
    };
    // Map type 1 shows Conversion and narrows Mnemonic to 180, map type 0 hides it and widens
    // Mnemonic to 280. On_Command does not follow the map type: it is shown for both rows of type
    // 17 and hidden for both rows of type 18.
    const Case cases[] = {
        {"CAN / SNMP", 15, nullptr, true, false, true, 230},
        {"Modbus TCP slave / SNMP", 17, "1", true, true, true, 180},
        {"Modbus TCP slave / SNMP, fixed map", 17, "0", true, false, true, 280},
        {"Modbus master / SNMP, fixed map", 18, "0", false, false, true, 280},
        {"Modbus master / SNMP, dynamic map", 18, "1", false, true, true, 180},
        {"PROFINET / SNMP", 20, nullptr, false, false, true, 280},
        {"M-Bus / SNMP", 21, nullptr, false, true, false, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useType(c.type);
        // The cases share one directory. Without this, the PROFINET case, which wants no file,
        // would still find the one written for the case before it.
        QFile::remove(state.configuration.File_ParGen);
        if (c.mapType)
            ASSERT_TRUE(writeAll(state.configuration.File_ParGen,
                                 QByteArray("<Par_Gen><SNMP_MapType>") + c.mapType +
                                     "</SNMP_MapType></Par_Gen>"));
        // Made after the parameter file is in place, because the expectations below look at the
        // columns as the new window first shows them.
        TFSNMP_Trap_Access editor(state);
        EXPECT_EQ(editor.objectName(), "FSNMP_Trap_Access");
        EXPECT_EQ(editor.size(), QSize(1256, 337));
        showEditor(editor);
        GridView &read = *editor.gridView(0);
        GridView &write = *editor.gridView(1);
        EXPECT_EQ(read.objectName(), "ACG_SNMP_Read");
        EXPECT_EQ(write.objectName(), "ACG_SNMP_Write");
        // The table states what is shown while the view reports what is hidden, hence the
        // negation.
        EXPECT_EQ(read.isColumnHidden(SnmpReadColumn::On_Command), !c.onCommand);
        EXPECT_EQ(read.isColumnHidden(SnmpReadColumn::Conversion), !c.conversion);
        EXPECT_EQ(write.isColumnHidden(SnmpWriteColumn::Conversion), !c.conversion);
        // Tab 1 is the write page; of the types tried here only 21 goes without it.
        EXPECT_EQ(editor.PageControl1->isTabVisible(1), c.writePage);
        // The width of the type, and the room right of the columns where it is the last text.
        const int stretched =
            read.stretchedColumn() == SnmpReadColumn::Mnemonic ? read.stretchAdded() : 0;
        // A stretched last column reports its own width plus the added room. With 40 pixels added
        // to a 180 pixel column, columnWidth gives 220 and 220 - 40 is compared with 180. If
        // another column is stretched, nothing is subtracted.
        EXPECT_EQ(read.columnWidth(SnmpReadColumn::Mnemonic) - stretched, c.readMnemonicWidth);
        // The shown columns fit the page side by side.
        int width = 0;
        // Hidden columns count as 0, and the stretched width is included here because it takes up
        // room on the page too.
        for (int column = 0; column < read.model()->columnCount(); ++column)
            width += read.isColumnHidden(column) ? 0 : read.columnWidth(column);
        EXPECT_LE(width, read.viewport()->width()) << c.name;

        const GridModel &grid = editor.core().grid(0);
        // The grid has its full 256 rows from the start, with no trap file present.
        EXPECT_EQ(grid.rowCount(), 256);
        EXPECT_EQ(grid.headerData(SnmpReadColumn::Mnemonic, Qt::Horizontal, Qt::ToolTipRole),
                  "Insert a Description of SNMP Trap");
        EXPECT_EQ(grid.headerData(SnmpReadColumn::On_Command, Qt::Horizontal, Qt::ToolTipRole),
                  "Enable/Disable the possibility to Send the SNMP Trap when a Command Arrive");
        editor.reject();
    }
}

// The window is never shown here: its texts are already set once the constructor returns.
TEST_F(SnmpTrapEditorTest, TextsOfTheWindow)
{
    useType(18);
    TFSNMP_Trap_Access editor(state);
    EXPECT_EQ(editor.windowTitle(), "Set SNMP Trap Access");
    EXPECT_EQ(editor.PageControl1->tabText(0), "SNMP Read");
    EXPECT_EQ(editor.PageControl1->tabText(1), "SNMP Write");
    EXPECT_EQ(editor.Btn_CopyRow->text(), "Copy Row");
    EXPECT_EQ(editor.Btn_PasteRow->toolTip(), "Paste the Copied Fields in the Selected Row");
    EXPECT_EQ(editor.Btn_OK->toolTip(), "Confirm and save the SNMP Trap List");
    QStringList headers;
    const GridModel &write = editor.core().grid(1);
    for (int column = 0; column < write.columnCount(); ++column)
        headers.append(write.headerData(column, Qt::Horizontal).toString());
    // N is column 0 of the grid, but the rows given to setRowCells start at Enable. A write row
    // therefore has 9 values against these 10 headers.
    EXPECT_EQ(headers,
              QStringList({"N", "Enable", "Community Name", "Type", "Position", "Start Bit",
                           "Num Bits/Bytes", "Description", "Conversion", "Mnemonic"}));
}

// Follows the N column while Enable is toggled and a row is inserted. The numbers are counted over
// the enabled rows from the top, so one change renumbers the rows below it.
TEST_F(SnmpTrapEditorTest, EnabledRowsAreNumberedAsTheyAreTicked)
{
    useType(15);
    TFSNMP_Trap_Access editor(state);
    showEditor(editor);
    GridView &read = *editor.gridView(0);
    GridModel &grid = editor.core().grid(0);
    for (int row = 0; row < 3; ++row)
        typeIntoCell(read, row, SnmpReadColumn::Community_Name, "public");
    // Rows 3 and 4 are still empty yet carry numbers 4 and 5: a new row starts enabled, and the
    // number depends on Enable, not on the content.
    EXPECT_EQ(columnZero(grid, 5), QStringList({"1", "2", "3", "4", "5"}));
    // The row was enabled, so this click unticks it, which stores "N" and not an empty text.
    tickCell(read, 1, SnmpReadColumn::Enable);
    EXPECT_EQ(grid.cell(1, SnmpReadColumn::Enable), "N");
    EXPECT_EQ(columnZero(grid, 5), QStringList({"1", "", "2", "3", "4"}));

    // An inserted row starts unticked: no number until Enable is ticked.
    read.setCurrentIndex(grid.index(0, 1));
    clickButton(editor, "Btn_InsRow");
    EXPECT_EQ(grid.cell(0, SnmpReadColumn::Enable), "");
    // Row 0 is the new one, the old row 0 moved to row 1 and keeps number 1, the unticked row is
    // now row 2, and the next enabled row keeps number 2.
    EXPECT_EQ(columnZero(grid, 4), QStringList({"", "1", "", "2"}));
    editor.reject();
}

// Presses OK twice: first with a fault that must leave the window open and write nothing, then
// with the fault corrected, which must save both tables and close the window.
TEST_F(SnmpTrapEditorTest, OkChecksThenSavesBothTables)
{
    useType(35);
    TFSNMP_Trap_Access editor(state);
    showEditor(editor);
    GridModel &read = editor.core().grid(0);
    GridModel &write = editor.core().grid(1);
    read.setRowCells(0, {"Y", "public", "Int", "N", "N", "Y", "500", "2", "0", "16", "level",
                         "192.168.1.9", "Float", "tank"});
    // A row inserted and filled but never enabled is saved and not checked.
    read.setRowCells(1, {"", "private", "", "", "", "", "", "", "", "", "", "", "", ""});
    // The description "level" repeats that of the first read row. Each row is valid taken alone,
    // so the click below can fail only on the comparison across the two tables.
    write.setRowCells(0, {"Y", "private", "String", "8", "0", "4", "level", "None", ""});
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error!! The Descriptions must be all differents"});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(QFile::exists(state.configuration.File_SNMP_Trap));

    // Changing this one cell is enough for the second OK to pass.
    write.setCell(0, SnmpWriteColumn::Description, "setp");
    clickButton(editor, "Btn_OK");
    // The first message was already taken above, so an empty list means that the second click
    // showed nothing.
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_FALSE(editor.isVisible());
    // The comparison is exact, so it fixes the order of the attributes, the empty attributes of
    // the row that was never enabled, the line ends and the version comment. The N column is not
    // written, as its numbers follow from Enable.
    EXPECT_EQ(readAll(state.configuration.File_SNMP_Trap),
              QByteArray("<SNMP_Trap><SNMP_Trap_Read>"
                         "<row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" "
                         "On_Change=\"N\" On_Command=\"N\" On_Timer=\"Y\" Time=\"500\" "
                         "Position=\"2\" Bit=\"0\" NumBits=\"16\" Description=\"level\" "
                         "IP_Address=\"192.168.1.9\" Conversion=\"Float\" Mnemonic=\"tank\"/>"
                         "<row Enable=\"\" Community_Name=\"private\" Type=\"\" On_Change=\"\" "
                         "On_Command=\"\" On_Timer=\"\" Time=\"\" Position=\"\" Bit=\"\" "
                         "NumBits=\"\" Description=\"\" IP_Address=\"\" Conversion=\"\" "
                         "Mnemonic=\"\"/></SNMP_Trap_Read><SNMP_Trap_Write>"
                         "<row Enable=\"Y\" Community_Name=\"private\" Type=\"String\" "
                         "Position=\"8\" Bit=\"0\" NumBits=\"4\" Description=\"setp\" "
                         "Conversion=\"None\" Mnemonic=\"\"/></SNMP_Trap_Write></SNMP_Trap>\r\n"
                         "<!--SW_VERSION = 1.000-->\r\n"));
}

// Both grids hold text in the same row, so a button that acted on the wrong grid would show in the
// cells checked afterwards.
TEST_F(SnmpTrapEditorTest, RowButtonsActOnTheGridOfThePageInFront)
{
    useType(15);
    TFSNMP_Trap_Access editor(state);
    showEditor(editor);
    GridModel &read = editor.core().grid(0);
    GridModel &write = editor.core().grid(1);
    read.setCell(0, SnmpReadColumn::Community_Name, "reader");
    write.setCell(0, SnmpWriteColumn::Community_Name, "writer");
    write.setCell(1, SnmpWriteColumn::Community_Name, "second");
    // Bringing the write page to the front makes it the target of the row buttons; setting the
    // current cell in its grid then picks the row.
    clickTab(*editor.PageControl1, 1);
    editor.gridView(1)->setCurrentIndex(write.index(0, 2));
    // Queued before the click because the question is raised and answered while the click is being
    // handled.
    MessageBoxes::queueAnswer(Answer::Yes);
    clickButton(editor, "Btn_DelRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Are you sure to delete the Row number 1"});
    // The rows below the deleted one move up by one.
    EXPECT_EQ(write.cell(0, SnmpWriteColumn::Community_Name), "second");
    EXPECT_EQ(read.cell(0, SnmpReadColumn::Community_Name), "reader");

    // A row copied on one page is not pasted on the other.
    clickButton(editor, "Btn_CopyRow");
    clickTab(*editor.PageControl1, 0);
    editor.gridView(0)->setCurrentIndex(read.index(3, 2));
    clickButton(editor, "Btn_PasteRow");
    // The refused paste shows exactly one message, and the target cell stays empty.
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    EXPECT_EQ(read.cell(3, SnmpReadColumn::Community_Name), "");
    editor.reject();
}

// The N column numbers the enabled rows only: a message names a row by that number, and
// a row without one (a disabled row) by its grid line.
TEST_F(SnmpTrapEditorTest, MessagesNameARowAsTheNColumnShowsIt)
{
    using Fill = std::function<void(GridModel &, GridModel &)>;
    // Serves both grids although it uses the read column numbers, since Enable and Community Name
    // are columns 1 and 2 in each table. The community must not be blank, because a blank one
    // would end the table at this row.
    const auto disable = [](GridModel &grid, int row) {
        grid.setCell(row, SnmpReadColumn::Enable, "N");
        grid.setCell(row, SnmpReadColumn::Community_Name, "off");
    };
    // Fills a row that passes the checks, so that the message under test is the first one to
    // appear.
    const auto validRead = [](GridModel &grid, int row) {
        grid.setRowCells(row, {"Y", "public", "Int", "N", "N", "N", "", "2", "0", "16", "level",
                               "192.168.1.9", "None", ""});
    };
    struct Case
    {
        const char *name;
        // Receives the read grid and then the write grid of a new editor.
        Fill fill;
        const char *button;
        int page;
        // Grid row, counted from 0, that is made current before the button is pressed.
        int currentRow;
        QString expected;
    };
    const QString communityName = "Community Name";
    // In the first case row 0 is disabled and row 1 lacks a type: row 1 is the second grid line
    // but the first enabled row, so the message says row 1. In each case the N number and the grid
    // line of the named row differ, or the row has no number at all.
    const Case cases[] = {
        {"check of the read table",
         [&](GridModel &read, GridModel &) {
             disable(read, 0);
             read.setCell(1, SnmpReadColumn::Community_Name, "public");
         },
         "Btn_OK", 0, 0, "Error row 1!! [SNMP Read] Type must be selected"},
        {"check of the write table",
         [&](GridModel &read, GridModel &write) {
             // With no community in its first row the read table is empty, so the check goes on to
             // the write table.
             read.setCell(0, SnmpReadColumn::Community_Name, "");
             disable(write, 0);
             disable(write, 1);
             write.setCell(2, SnmpWriteColumn::Community_Name, "private");
         },
         "Btn_OK", 0, 0, "Error row 1!! [SNMP Write] Type must be selected"},
        {"table ending at an enabled row",
         [&](GridModel &read, GridModel &) {
             // The table ends at row 1, which has a blank community but is enabled and numbered 1.
             // Row 2 has text below that end and would be left out.
             disable(read, 0);
             read.setCell(2, SnmpReadColumn::Community_Name, "public");
         },
         "Btn_OK", 0, 0, rowsLeftOutQuestion("1", communityName, "SNMP Read")},
        {"table ending at a disabled row: its grid line",
         [&](GridModel &read, GridModel &) {
             validRead(read, 0);
             read.setCell(1, SnmpReadColumn::Enable, "N");
             read.setCell(2, SnmpReadColumn::Community_Name, "public");
         },
         "Btn_OK", 0, 0, rowsLeftOutQuestion("2", communityName, "SNMP Read")},
        {"text that cannot be saved",
         [&](GridModel &read, GridModel &) {
             disable(read, 0);
             validRead(read, 1);
             read.setCell(1, SnmpReadColumn::Mnemonic, QString("tank") + QChar(0x01));
         },
         "Btn_OK", 0, 0,
         "Row 1, column Mnemonic: the text holds a character that cannot be "
         "saved (U+0001)."},
        {"delete", [&](GridModel &read, GridModel &) { disable(read, 0); }, "Btn_DelRow", 0, 1,
         "Are you sure to delete the Row number 1"},
        {"insert pushing the last row out",
         [&](GridModel &read, GridModel &) {
             // With one of the 256 rows disabled, the last row carries number 255.
             disable(read, 0);
             read.setCell(255, SnmpReadColumn::Community_Name, "last");
         },
         "Btn_InsRow", 0, 0, lastRowPushedOutQuestion("255")},
    };
    // One type without the Conversion column and one with it must give the same messages.
    for (const int type : {20, 33}) {
        useType(type);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << c.name);
            // A new editor for each case starts from empty tables, because no case has written a
            // trap file.
            TFSNMP_Trap_Access editor(state);
            showEditor(editor);
            c.fill(editor.core().grid(0), editor.core().grid(1));
            clickTab(*editor.PageControl1, c.page);
            GridView &view = *editor.gridView(c.page);
            view.setCurrentIndex(view.model()->index(c.currentRow, 2));
            // Every question is answered No: nothing changes.
            clickButton(editor, c.button);
            // The list has to hold this one text alone, so a second message box after the expected
            // one also fails the test.
            EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{c.expected});
            EXPECT_TRUE(editor.isVisible());
            EXPECT_FALSE(QFile::exists(state.configuration.File_SNMP_Trap));
            editor.reject();
        }
    }
}

// Renders the window with a filled trap file. Only the size of the picture is tested; its content
// is there to be looked at.
TEST_F(SnmpTrapEditorTest, LooksAsLaidOut)
{
    useType(17);
    // Copied before the editor is made, so that the window can open with these rows.
    ASSERT_TRUE(writeAll(state.configuration.File_SNMP_Trap,
                         readAll(testDataDir("tables_bus") + "/snmp_trap.xml")));
    TFSNMP_Trap_Access editor(state);
    showEditor(editor);
    const QImage image = editor.grab().toImage();
    // The picture is measured in device pixels: at a ratio of 2 it is 2512 by 674.
    EXPECT_EQ(image.size(), QSize(1256, 337) * editor.devicePixelRatio());
    // The picture is written only when the variable names a directory, so an ordinary run leaves
    // nothing behind.
    if (const QByteArray out = qgetenv("TESSALINE_GRAB_DIR"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + "/FSNMP_Trap_Access.png");
    editor.reject();
}

} // namespace
