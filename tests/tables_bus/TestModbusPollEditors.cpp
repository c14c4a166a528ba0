/*
 * Drives the RTU and TCP Modbus poll editors through their windows: buttons and tabs are clicked,
 * grid rows are chosen, and then messages, cells, window sizes and the saved file are compared. A
 * test first picks a product type, which replaces the shared program state, then puts the files
 * named by that state in place, and after that creates and shows an editor. Taking the shown
 * message texts also empties them, so a check sees just the messages that came after the previous
 * one.
 */
#include "EditorDriving.h"
#include "tables_bus/UModbus_TCP_Master_Set_Access.h"
#include "tables_bus/USetAccess.h"

#include "shared/GridRows.h"
#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "PlantState.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using MessageBoxes::Answer;

// GoogleTest makes a new fixture object for every test, so a test starts with an empty folder and
// its own state, and files left by one test do not reach the next.
class ModbusPollEditorsTest : public WindowTest
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with paths in a
    // folder that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The run's state on the row of type; the editors made after it are that type's.
    void useType(int type)
    {
        // The whole state is replaced while the folder stays the same, so a file written for one
        // type is still on disk after a change to another.
        state = plantState(type, dir.path());
        Load_Default_Texts();
    }
    void copyData(const char *fixture, const QString &to)
    {
        // A failed ASSERT leaves just this helper: the failure is recorded, but the calling test
        // carries on.
        ASSERT_TRUE(writeAll(to, readAll(testDataDir("tables_bus") + "/" + fixture)));
    }

    // The width the shown columns of a grid take side by side.
    static int shownWidth(const GridView &view)
    {
        int width = 0;
        for (int column = 0; column < view.model()->columnCount(); ++column) {
            if (!view.isColumnHidden(column))
                width += view.columnWidth(column);
        }
        return width;
    }

    // The folder and the files in it are deleted when the fixture is destroyed.
    QTemporaryDir dir;
    ProgramState state;
};

TEST_F(ModbusPollEditorsTest, EditorsAreBuiltFromTheirTables)
{
    struct Case
    {
        int type;
        bool tcp;
        QByteArray parGen; // "ParGen.xml"; empty: none
        QSize shownSize;
        bool formatShown;
    };
    // Where the SNMP types 18 and 19 show Format SNMP, the window is 140 wider: 992 + 140 = 1132
    // for RTU and 980 + 140 = 1120 for TCP. Type 19 without ParGen.xml gets the narrow form, the
    // same as map type 1 gives type 18.
    const Case cases[] = {
        {4, false, "", {1020, 337}, false},
        {18, false, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", {1132, 337}, true},
        {18, false, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", {992, 337}, false},
        {11, true, "", {1010, 337}, false},
        {19, true, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", {1120, 337}, true},
        {19, true, "", {980, 337}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        useType(c.type);
        // The cases share one folder, so without this the ParGen.xml of type 18 would still be
        // there for a case that expects none.
        QFile::remove(state.configuration.File_ParGen);
        if (!c.parGen.isEmpty())
            ASSERT_TRUE(writeAll(state.configuration.File_ParGen, c.parGen));
        std::unique_ptr<TableEditorDialog> editor;
        if (c.tcp)
            editor = std::make_unique<TFModbus_TCP_Master_Set_Access>(state);
        else
            editor = std::make_unique<TFSetAccess>(state);
        EXPECT_EQ(editor->objectName(), c.tcp ? "FModbus_TCP_Master_Set_Access" : "FSetAccess");
        EXPECT_TRUE(applyGeometry(editor.get(), editor->controlGeometry()).isEmpty());
        // Copying and pasting rows belongs to the RTU editor; in the TCP editor the two buttons
        // must be absent, not just disabled.
        EXPECT_EQ(editor->findChild<QPushButton *>("Btn_CopyRow") != nullptr, !c.tcp);
        EXPECT_EQ(editor->findChild<QPushButton *>("Btn_PasteRow") != nullptr, !c.tcp);
        ASSERT_NE(editor->PageControl1, nullptr);
        EXPECT_EQ(editor->PageControl1->tabText(0), "Modbus Read");
        EXPECT_EQ(editor->PageControl1->tabText(1), "Modbus Write");
        EXPECT_NE(editor->findChild<QWidget *>("TS_Modbus_Read"), nullptr);
        EXPECT_NE(editor->findChild<QWidget *>("TS_Modbus_Write"), nullptr);
        EXPECT_EQ(editor->windowTitle(),
                  c.tcp ? "Set Modbus TCP Master Access" : "Set Modbus Access");

        showEditor(*editor);
        EXPECT_EQ(editor->size(), c.shownSize);
        GridView *read = editor->findChild<GridView *>("ACG_Modbus_Read");
        GridView *write = editor->findChild<GridView *>("ACG_Modbus_Write");
        ASSERT_NE(read, nullptr);
        ASSERT_NE(write, nullptr);
        // The same column has another number in each of the four tables, so it is looked up by
        // table: Format SNMP is 12 in RTU read, 13 in RTU write and TCP read, and 14 in TCP write.
        const int readFormat =
            c.tcp ? tcpReadColumn(PollColumn::Format_SNMP) : rtuReadColumn(PollColumn::Format_SNMP);
        const int writeFormat = c.tcp ? tcpWriteColumn(PollColumn::Format_SNMP)
                                      : rtuWriteColumn(PollColumn::Format_SNMP);
        EXPECT_EQ(!read->isColumnHidden(readFormat), c.formatShown);
        EXPECT_EQ(!write->isColumnHidden(writeFormat), c.formatShown);
        // The shown columns fit the window side by side; the TCP write table, the
        // widest, scrolls.
        EXPECT_LE(shownWidth(*read), c.shownSize.width() - 16 - 20);
        if (!c.tcp)
            EXPECT_LE(shownWidth(*write), c.shownSize.width() - 16 - 20);
        editor->reject();
    }

    // Type 4 does not show Format SNMP, yet its header is expected here: the column is hidden, not
    // removed, which keeps the numbers of the columns after it the same for all RTU types.
    useType(4);
    TFSetAccess rtu(state);
    EXPECT_EQ(columnHeaders(rtu.core().grid(modbusReadGrid)),
              QStringList({"N", "Enable", "Slave ID", "Type", "Address", "NPoint", "Poll Time",
                           "Max Error", "Position", "Start Bit", "Swap", "Swap Word", "Format SNMP",
                           "Mnemonic"}));
    EXPECT_EQ(columnHeaders(rtu.core().grid(modbusWriteGrid)),
              QStringList({"N", "Enable", "Slave ID", "Type", "Address", "NPoint", "Poll Time",
                           "On Change", "Max Error", "Position", "Start Bit", "Swap", "Swap Word",
                           "Format SNMP", "Force F16", "Mnemonic"}));
    EXPECT_EQ(rtu.Btn_CopyRow->text(), "Copy Row");
    EXPECT_EQ(rtu.Btn_PasteRow->text(), "Paste Row");
    useType(11);
    TFModbus_TCP_Master_Set_Access tcp(state);
    // Slave IP Address and Port stand where the RTU table has Enable, so Slave ID moves from
    // column 2 to 3 and the columns after it move by one as well.
    EXPECT_EQ(columnHeaders(tcp.core().grid(modbusWriteGrid)),
              QStringList({"N", "Slave IP Address", "Port", "Slave ID", "Type", "Address", "NPoint",
                           "Poll Time", "On Change", "Max Error", "Position", "Start Bit", "Swap",
                           "Swap Word", "Format SNMP", "Force F16", "Mnemonic"}));
}

TEST_F(ModbusPollEditorsTest, ARowCopiedInOneTableIsPastedOnlyIntoThatTable)
{
    useType(4);
    copyData("set_access_4.xml", state.configuration.File_ModbusM_SetAccess);
    TFSetAccess editor(state);
    showEditor(editor);
    GridView *read = editor.gridView(modbusReadGrid);
    GridView *write = editor.gridView(modbusWriteGrid);

    // Copied in Read, then in Write: only Write may take a paste now.
    read->goToRow(0);
    clickButton(editor, "Btn_CopyRow");
    clickTab(*editor.PageControl1, 1);
    write->goToRow(0);
    clickButton(editor, "Btn_CopyRow");
    clickTab(*editor.PageControl1, 0);
    // Row 5 lies below the rows of the fixture, so its empty Slave ID afterwards proves that the
    // refused paste wrote nothing.
    read->goToRow(5);
    clickButton(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error!!! Copy a valid row before Paste it"});
    EXPECT_EQ(editor.core().grid(modbusReadGrid).cell(5, rtuReadColumn(PollColumn::Slave_ID)), "");

    clickTab(*editor.PageControl1, 1);
    // The fixture fills just the first write row, so row 3 is free and the paste goes through
    // without a question.
    write->goToRow(3);
    clickButton(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(editor.core().grid(modbusWriteGrid).rowCells(3),
              editor.core().grid(modbusWriteGrid).rowCells(0));

    // A row that holds data is overwritten only after Yes.
    write->goToRow(0);
    clickButton(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Row Already used. Do you want to overwrite the values?"});

    // Showing the editor again forgets every copy.
    editor.reject();
    showEditor(editor);
    clickTab(*editor.PageControl1, 1);
    write->goToRow(5);
    clickButton(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error!!! Copy a valid row before Paste it"});
    editor.reject();
}

TEST_F(ModbusPollEditorsTest, OkChecksThenWritesTheFile)
{
    useType(4);
    ASSERT_TRUE(writeAll(state.configuration.File_ParGen,
                         "<Par_Gen><MODBUS_MASTER_NB_IN>64</MODBUS_MASTER_NB_IN>"
                         "</Par_Gen>"));
    copyData("set_access_4.xml", state.configuration.File_ModbusM_SetAccess);
    // Kept to prove that a refused OK leaves the file as it was, byte for byte.
    const QByteArray before = readAll(state.configuration.File_ModbusM_SetAccess);
    TFSetAccess editor(state);
    showEditor(editor);
    // The ParGen element named IN limits the write area, hence 64 for NByte_OUT, while the read
    // area has no element and stays at its default of 512.
    EXPECT_EQ(editor.NByte_IN(), 512);
    EXPECT_EQ(editor.NByte_OUT(), 64);

    // A write row beyond the write area of 64 bytes.
    clickTab(*editor.PageControl1, 1);
    GridModel &write = editor.core().grid(modbusWriteGrid);
    write.setCell(1, rtuWriteColumn(PollColumn::Slave_ID), "3");
    write.setCell(1, rtuWriteColumn(PollColumn::Type), "Holding Register");
    write.setCell(1, rtuWriteColumn(PollColumn::Address), "0");
    write.setCell(1, rtuWriteColumn(PollColumn::NPoint), "2");
    write.setCell(1, rtuWriteColumn(PollColumn::PollTime), "100");
    write.setCell(1, rtuWriteColumn(PollColumn::MaxError), "0");
    // Two holding registers take 4 bytes, so from position 62 the row would end at 66, past the 64
    // bytes. From 60 it ends exactly at 64 and is accepted below.
    write.setCell(1, rtuWriteColumn(PollColumn::Position), "62");
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error row 2!! [Modbus Write] Too many bytes to read starting from the "
                          "Position indicate"});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(readAll(state.configuration.File_ModbusM_SetAccess), before);

    write.setCell(1, rtuWriteColumn(PollColumn::Position), "60");
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_FALSE(editor.isVisible());
    const QByteArray after = readAll(state.configuration.File_ModbusM_SetAccess);
    // Enable was never set by the test: rows start with Y. The cells left blank are written as
    // empty attributes, and Format_SNMP is not written for type 4.
    EXPECT_TRUE(after.contains("<row Enable=\"Y\" Slave_ID=\"3\" Type=\"Holding Register\" "
                               "Address=\"0\" NPoint=\"2\" PollTime=\"100\" OnChange=\"\" "
                               "MaxError=\"0\" Position=\"60\" Bit=\"\" Swap=\"\" "
                               "Swap_Word=\"\" Force_F16=\"\" Mnemonic=\"\"/>"))
        << after.toStdString();
}

TEST_F(ModbusPollEditorsTest, TcpDeleteAsksItsOwnQuestion)
{
    useType(11);
    copyData("tcp_set_access_11.xml", state.configuration.File_ModbusTCPM_SetAccess);
    TFModbus_TCP_Master_Set_Access editor(state);
    showEditor(editor);
    editor.gridView(modbusReadGrid)->goToRow(0);
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    MessageBoxes::queueAnswer(Answer::Yes);
    clickButton(editor, "Btn_DelRow");
    // The text counts rows from 1, so the grid's row 0 is asked about as row 1.
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Are you sure to delete the Row number 1"});
    EXPECT_EQ(editor.core().grid(modbusReadGrid).cell(0, tcpReadColumn(PollColumn::IP_Address)),
              "192.168.1.21");
    editor.reject();
}

// The write grid is a little wider than its page; it was shown scrolled by a column,
// its row numbers out of view, because the show put it on its first row while the page
// was still hidden.
TEST_F(ModbusPollEditorsTest, TcpWriteGridShowsItsRowNumbers)
{
    useType(11);
    TFModbus_TCP_Master_Set_Access editor(state);
    showEditor(editor);
    clickTab(*editor.PageControl1, 1);
    GridView *write = editor.gridView(1);
    // Without a scroll range the value would be 0 whatever the show did, and the check below would
    // prove nothing.
    ASSERT_GT(write->horizontalScrollBar()->maximum(), 0) << "the grid no longer scrolls sideways";
    EXPECT_EQ(write->horizontalScrollBar()->value(), 0);
    editor.reject();
}

} // namespace
