/*
 * Drives table editor dialogs the way a user would, through clicks, typed text and repeated
 * showings, and compares the grid cells, the message texts and the bytes of the saved XML file.
 * Small builder functions produce the editor specification, and single tests alter that before
 * constructing a dialog from it. The dialogs share one program state, whose table path the fixture
 * points into a new temporary folder for each test. Message boxes take their answers from a queue
 * that has to be filled before the click that raises the question. Taking the shown texts also
 * empties their list, so each check sees just what has appeared since the one before.
 */
#include "EditorDriving.h"
#include "shared/GridColumns.h"
#include "shared/GridRows.h"
#include "shared/GridView.h"
#include "shared/IntText.h"
#include "shared/MessageBoxes.h"
#include "shared/ParGenLimit.h"
#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"
#include "shared/TableEditorDialog.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using MessageBoxes::Answer;

// The run the editors belong to; the sample table is its DMX default values file.
ProgramState sampleState;
// An alias, not a copy: assigning to it changes the configuration entry that the specifications
// name through their path member, so a dialog built on sampleState loads and saves there.
QString &tablePath = sampleState.configuration.File_DMX_Default_Values;

// The load default matters for an attribute that a row in the file lacks: a tick column then reads
// "N", other kinds an empty text. Rows that are not in the file keep an empty tick.
GridColumn column(CellKind kind, const char *attribute, int header)
{
    GridColumn c;
    c.kind = kind;
    c.attribute = attribute;
    c.headerText = header;
    c.loadDefault = kind == CellKind::Check ? "N" : "";
    return c;
}

// An editor of the pattern with everything switched on: N° | Key | Kind | Flag |
// Secret (hidden) | Note, 5 rows, copy and paste. The rule: Key from 0 to 100.
TableEditorSpec sampleEditor(TableLoader loader)
{
    TableEditorSpec spec;
    spec.file.rootElement = "Sample";
    spec.file.loader = loader;
    TableGridSpec grid;
    // Cell columns count from the row number at 0, so Key is 1, Kind 2, Flag 3, Secret 4 and Note
    // 5. The lists of rowCells and setRowCells leave the row number out and start at Key.
    grid.columns = {column(CellKind::RowNumber, "", 203),    column(CellKind::Text, "Key", 204),
                    column(CellKind::DropDown, "Kind", 205), column(CellKind::Check, "Flag", 206),
                    column(CellKind::Text, "Secret", 207),   column(CellKind::Text, "Note", 211)};
    grid.columns[2].choices = {"A", "B"};
    grid.rows = 5;
    spec.file.grids = {grid};
    // A pointer to member, so the path is not fixed here: the test may change the configuration's
    // text at any time.
    spec.path = &Configuration::File_DMX_Default_Values;
    spec.version = [](const ProductInfo &) { return QString("1.004"); };
    // The rule is asked row by row and ends at the first row with an empty key. The inner lambda
    // holds the grid by reference, which is fine because it is used only during this call.
    spec.check = [](const TableEditorCore &core) {
        const GridModel &g = core.grid();
        return checkTableRows(g, uiText(212), [&g](int row) -> std::optional<RowRuleFailure> {
            // The fallback -1 lies outside the range, so a text that is no number fails the same
            // test as a negative key. "0x1F" reads as 31 and " 7" as 7, and both pass.
            const qint32 key = intTextOr(g.cell(row, 1), -1);
            // Both limits are allowed: 0 and 100 pass, 101 fails. The text starts with "!!"
            // because it is appended directly to the row number, as in "Error in row 2!! Key must
            // be between 0 and 100".
            if (key < 0 || key > 100)
                return RowRuleFailure{"!! Key must be between 0 and 100", true};
            return std::nullopt;
        });
    };
    // The first of a run of consecutive texts: the caption is 197 and the description 198, and
    // Cancel sits three after the first. Moving this number moves them all.
    spec.firstText = 197;
    spec.deleteQuestionText = 220;
    spec.copyRowText = 1006;
    spec.pasteRowText = 1007;
    spec.clientWidth = 700;
    return spec;
}

// Two sections, two grids, one per page: First (5 rows) on "TS_First" with grid "sga",
// Second (3 rows) on "TS_Second" with grid "sgb".
TableEditorSpec twoPageEditor()
{
    TableEditorSpec spec = sampleEditor(TableLoader::Guarded);
    spec.file.grids[0].section = "First";
    // Copied after the section is set, so the second grid inherits the columns, choices and
    // everything else of the first; only the section and the row count are then replaced.
    TableGridSpec second = spec.file.grids[0];
    second.section = "Second";
    second.rows = 3;
    spec.file.grids.append(second);
    spec.pages = {{"TS_First", 1008, {}}, {"TS_Second", 1009, {}}};
    // Object names in the order of the grids. The tests look the second grid up by "sgb", while
    // the first is reached through the dialog's sga member.
    spec.gridNames = {"sga", "sgb"};
    return spec;
}

// Prepares the shared state for each test and wraps the driving functions. The helpers that type
// and select work on the first grid, sga; a test of another grid has to address that grid itself.
class TableEditorDialogTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // Some tests overwrite interface texts, so the defaults are loaded again before each one.
        Load_Default_Texts();
        ASSERT_TRUE(dir.isValid());
        sampleState.context.product = &productRows().first();
        // Only the path is set and no file is created. A test that does not write one opens its
        // editor on an empty table, without a message.
        tablePath = dir.filePath("Sample.xml");
    }

    // The state outlives the fixture, while the temporary folder is removed with it; clearing the
    // path keeps a deleted location out of the next test.
    void TearDown() override { tablePath.clear(); }

    void open(TableEditorDialog &editor) { showEditor(editor); }
    void click(TableEditorDialog &editor, const char *button) { clickButton(editor, button); }

    // Types through the widget and then reads the model, so a text that the cell editor changed or
    // refused fails here and not later in a file comparison.
    void type(TableEditorDialog &editor, int row, int column, const QString &text)
    {
        typeIntoCell(*editor.sga, row, column, text);
        EXPECT_EQ(editor.gridModel().cell(row, column), text);
    }

    // The leading colons are needed: inside the class the plain name finds this member and hides
    // the free function. The editor must have pages, as the page control is dereferenced.
    void clickTab(TableEditorDialog &editor, int page) { ::clickTab(*editor.PageControl1, page); }

    void select(TableEditorDialog &editor, int row)
    {
        // Column 1 is the key; column 0 holds the row number.
        editor.sga->setCurrentIndex(editor.gridModel().index(row, 1));
    }

    // The test framework creates a new fixture object per test, so each test has its own folder,
    // deleted when the object is destroyed.
    QTemporaryDir dir;
};

TEST_F(TableEditorDialogTest, FormCreateLaysOutAndNamesEverything)
{
    TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
    EXPECT_EQ(editor.objectName(), "FSample");
    EXPECT_TRUE(applyGeometry(&editor, editor.controlGeometry()).isEmpty());
    // The width is the specification's clientWidth; the height is not part of the specification.
    EXPECT_EQ(editor.size(), QSize(700, 337));
    EXPECT_EQ(editor.L_SW_Code->text(), QLatin1String(sampleState.context.product->swCode));

    // Set_Lang: caption, description, buttons and headers from the first text on.
    EXPECT_EQ(editor.windowTitle(), uiText(197));
    EXPECT_EQ(editor.L_SW_Desc->text(), uiText(198));
    EXPECT_EQ(editor.Btn_OK->text(), "OK");
    EXPECT_EQ(editor.Btn_Cancel->text(), "Cancel");
    EXPECT_EQ(editor.Btn_DelRow->text(), "Delete Row");
    EXPECT_EQ(editor.Btn_InsRow->text(), "Insert Row");
    EXPECT_EQ(editor.Btn_CopyRow->text(), uiText(1006));
    EXPECT_EQ(editor.Btn_PasteRow->text(), uiText(1007));
    EXPECT_EQ(editor.gridModel().headerData(5, Qt::Horizontal).toString(), "Mnemonic");

    setUiText(204, "Schlüssel");
    // Changing a text does not reach the open form by itself; Set_Lang reads the texts again and
    // passes them on to the headers.
    editor.Set_Lang();
    EXPECT_EQ(editor.gridModel().headerData(1, Qt::Horizontal).toString(), "Schlüssel");

    // No copy and paste buttons where the editor has none.
    TableEditorSpec plain = sampleEditor(TableLoader::Guarded);
    // The value -1 in place of a text number means that the button is not created at all, rather
    // than created and hidden.
    plain.copyRowText = plain.pasteRowText = -1;
    TableEditorDialog plainEditor(plain, "FPlain", sampleState);
    EXPECT_EQ(plainEditor.findChild<QPushButton *>("Btn_CopyRow"), nullptr);
    EXPECT_TRUE(applyGeometry(&plainEditor, plainEditor.controlGeometry()).isEmpty());
}

// The last text column takes what the grid has right of its columns, as the editor grows
// and shrinks, and gives it back; the keys go to the grid from the start.
TEST_F(TableEditorDialogTest, TheLastTextColumnTakesTheRoomAndTheGridTheKeys)
{
    TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
    // A fatal failure inside a helper only returns from that helper. The macro ends the test here,
    // before the widths of a window that never appeared are measured.
    ASSERT_NO_FATAL_FAILURE(open(editor));
    GridView &grid = *editor.sga;
    // The header's length is the sum of its visible columns, so equality means neither a gap on
    // the right nor a need to scroll sideways.
    const auto filled = [&grid] {
        return grid.horizontalHeader()->length() == grid.viewport()->width();
    };
    // Layout and resizing are completed by events, so the condition is polled instead of being
    // tested once.
    EXPECT_TRUE(QTest::qWaitFor(filled, generousWaitMs));
    EXPECT_EQ(grid.stretchedColumn(), 5);
    const int start = grid.columnWidth(5);
    const int key = grid.columnWidth(1);

    editor.resize(editor.size() + QSize(300, 50));
    // The whole 300 goes to Note: its width becomes start + 300, while Key keeps the width it had.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.columnWidth(5) == start + 300; }, generousWaitMs));
    EXPECT_TRUE(filled());
    EXPECT_EQ(grid.columnWidth(1), key);
    // The minimum size is also the size the editor opens with, so Note must come back to exactly
    // its first width.
    editor.resize(editor.minimumSize());
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.columnWidth(5) == start; }, generousWaitMs));
    EXPECT_TRUE(filled());

    // Hidden, the note leaves the room to the last text column still shown.
    editor.setColumnHidden(5, true);
    // Shares the room out again at once, so the results can be compared below without waiting for
    // events.
    grid.widenCutColumns();
    EXPECT_EQ(grid.stretchedColumn(), 4);
    EXPECT_TRUE(filled());
    editor.setColumnHidden(5, false);
    grid.widenCutColumns();
    // Equal to the first width only if Secret has given back what it took while Note was hidden.
    EXPECT_EQ(grid.columnWidth(5), start);

    // Ctrl+End without a click first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, generousWaitMs));
    // The application has a focus widget only while one of its windows is active, hence the wait
    // before this.
    EXPECT_EQ(QApplication::focusWidget(), &grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.currentRow(), editor.gridModel().rowCount() - 1);
    editor.reject();
}

// Follows rows through typing, saving, cancelling and reopening. The texts have to reach the file
// exactly as typed, including the hexadecimal form and the leading blank, and a hidden column is
// saved like a visible one.
TEST_F(TableEditorDialogTest, TypedRowsAreSavedAndReloadedAtEveryShowing)
{
    TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
    editor.setColumnHidden(4, true);
    open(editor);
    type(editor, 0, 1, "0x1F");
    type(editor, 0, 5, "first row");
    // A click in the middle of the cell sets the tick, which the file below shows as Flag="Y".
    QTest::mouseClick(editor.sga->viewport(), Qt::LeftButton, {},
                      editor.sga->cellRect(0, 3).center());
    // A hidden column has no cell on the screen to type into, so the value goes in through the
    // model.
    editor.gridModel().setCell(0, 4, "kept while hidden");
    type(editor, 1, 1, " 7");
    click(editor, "Btn_OK");
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    // Two of the five rows are written, because the empty key in the third ends the table. The
    // second row's tick was never touched and is saved as an empty text, not as "N".
    EXPECT_EQ(readAll(tablePath),
              QByteArray("<Sample><row Key=\"0x1F\" Kind=\"\" Flag=\"Y\" Secret=\"kept while "
                         "hidden\" Note=\"first row\"/><row Key=\" 7\" Kind=\"\" Flag=\"\" "
                         "Secret=\"\" Note=\"\"/></Sample>\r\n<!--SW_VERSION = 1.004-->\r\n"));

    // Typed but cancelled: gone at the next showing, which reloads the file.
    open(editor);
    type(editor, 2, 1, "55");
    click(editor, "Btn_Cancel");
    EXPECT_FALSE(editor.isVisible());
    open(editor);
    EXPECT_EQ(editor.gridModel().cell(2, 1), "");
    EXPECT_EQ(editor.gridModel().cell(0, 4), "kept while hidden");
    EXPECT_EQ(editor.sga->currentIndex(), editor.gridModel().index(0, 1));

    // An edit left open at Cancel does not leak into the next load.
    editor.sga->setCurrentIndex(editor.gridModel().index(1, 5));
    // The text is put into the open cell editor without Enter, so the model does not have it yet
    // when the dialog is rejected.
    editor.sga->edit(editor.sga->currentIndex());
    qobject_cast<QLineEdit *>(editor.sga->indexWidget(editor.sga->currentIndex()))
        ->setText("left open");
    editor.reject();
    open(editor);
    // Saving after the reload is the real proof: a leftover cell editor would store its text at
    // OK, and it would then appear in both the cell and the file.
    click(editor, "Btn_OK");
    EXPECT_EQ(editor.gridModel().cell(1, 5), "");
    EXPECT_FALSE(readAll(tablePath).contains("left open"));
}

// A failed rule must stop the save before anything is written and leave the typed text in place
// for correction.
TEST_F(TableEditorDialogTest, FailedCheckKeepsDialogAndFile)
{
    ASSERT_TRUE(writeAll(tablePath, "<Sample><row Key=\"1\" Kind=\"A\" Flag=\"Y\" Secret=\"\" "
                                    "Note=\"\"/></Sample>\r\n"));
    const QByteArray before = readAll(tablePath);
    TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
    open(editor);
    type(editor, 1, 1, "101");
    // Row 3 has an empty key and ends the table, so this text in row 4 gives no message of its
    // own. Nor is there a question about rows left out, since the rule has already failed.
    type(editor, 3, 1, "not checked after the gap");
    click(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error in row 2!! Key must be between 0 and 100"});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(readAll(tablePath), before);
    EXPECT_EQ(editor.gridModel().cell(1, 1), "101");
}

TEST_F(TableEditorDialogTest, DeleteAsksInsertDoesNot)
{
    TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
    open(editor);
    // Each row's key and secret carry the same number, so a row that lost its hidden cell while
    // moving would be noticed.
    for (int row = 0; row < 5; ++row) {
        editor.gridModel().setRowCells(
            row, {QString::number(row + 1), "A", "Y", QString("secret %1").arg(row + 1), "n"});
    }
    editor.setColumnHidden(4, true);

    // Enter answers No: the row stays.
    select(editor, 1);
    click(editor, "Btn_DelRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Are you sure to delete the Row number 2"});
    EXPECT_EQ(editor.gridModel().cell(1, 1), "2");

    // The answer has to be in the queue before the click, because the box is answered while the
    // click is being handled.
    MessageBoxes::queueAnswer(Answer::Yes);
    click(editor, "Btn_DelRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    // Former row 3 has moved up into index 1 together with its hidden secret, and an empty row
    // fills the end, so the row count stays 5.
    EXPECT_EQ(editor.gridModel().rowCells(1), QStringList({"3", "A", "Y", "secret 3", "n"}));
    EXPECT_EQ(editor.gridModel().rowCells(4), QStringList({"", "", "", "", ""}));

    select(editor, 0);
    click(editor, "Btn_InsRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(editor.gridModel().rowCells(0), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(editor.gridModel().rowCells(1), QStringList({"1", "A", "Y", "secret 1", "n"}));
    // Before the insertion the keys were 1, 3, 4, 5 and an empty one. Everything moves down by
    // one, the empty last row drops out without a question, and secret 5 ends up at index 4.
    EXPECT_EQ(editor.gridModel().cell(4, 4), "secret 5");
    // The row number belongs to the position and does not move with the cells.
    EXPECT_EQ(editor.gridModel().cell(4, 0), "5");
}

// Covers the three outcomes of a paste: refused when this editor has copied nothing, silent into
// an empty row, and only after a question into a used one.
TEST_F(TableEditorDialogTest, CopyAndPasteWithTheirMessages)
{
    TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
    editor.setColumnHidden(4, true);
    open(editor);
    editor.gridModel().setRowCells(0, {"1", "B", "Y", "hidden", "note"});
    editor.gridModel().setRowCells(1, {"2", "", "", "", ""});

    // Nothing copied since the showing: a row copied in another editor does not count.
    TableEditorDialog other(sampleEditor(TableLoader::Guarded), "FOther", sampleState);
    open(other);
    other.gridModel().setRowCells(0, {"9", "A", "N", "", ""});
    select(other, 0);
    click(other, "Btn_CopyRow");
    other.reject();
    select(editor, 2);
    click(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error!!! Copy a valid row before Paste it"});

    select(editor, 0);
    click(editor, "Btn_CopyRow");
    select(editor, 2);
    // The target row is empty, so nothing is asked, and the hidden Secret is pasted along with the
    // visible cells.
    click(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(editor.gridModel().rowCells(2), QStringList({"1", "B", "Y", "hidden", "note"}));

    select(editor, 1);
    // No answer is queued for this paste, so the question counts as refused and key 2 stays. The
    // same click with a queued Yes then overwrites the row.
    click(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Row Already used. Do you want to overwrite the values?"});
    EXPECT_EQ(editor.gridModel().cell(1, 1), "2");
    MessageBoxes::queueAnswer(Answer::Yes);
    click(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    EXPECT_EQ(editor.gridModel().rowCells(1), QStringList({"1", "B", "Y", "hidden", "note"}));

    // A new showing forgets that this editor copied.
    editor.reject();
    open(editor);
    select(editor, 3);
    click(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error!!! Copy a valid row before Paste it"});
}

// Checks that the buttons follow the visible page, that the right to paste belongs to the grid
// copied from last, and that one OK saves both grids.
TEST_F(TableEditorDialogTest, RowButtonsActOnTheGridOfTheActivePage)
{
    TableEditorDialog editor(twoPageEditor(), "FTwo", sampleState);
    open(editor);
    ASSERT_NE(editor.PageControl1, nullptr);
    GridView *second = editor.findChild<GridView *>("sgb");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parentWidget()->objectName(), "TS_Second");
    GridModel &grid1 = editor.core().grid(0);
    GridModel &grid2 = editor.core().grid(1);
    grid1.setRowCells(0, {"1", "A", "Y", "", "first"});
    grid2.setRowCells(0, {"2", "B", "N", "", "second"});

    // Copied on the first page: the second grid has copied nothing yet.
    select(editor, 0);
    click(editor, "Btn_CopyRow");
    clickTab(editor, 1);
    EXPECT_EQ(editor.activeGrid(), second);
    // The select helper only reaches sga, so the second grid's current cell is set directly.
    second->setCurrentIndex(grid2.index(1, 1));
    click(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error!!! Copy a valid row before Paste it"});

    // A copy in the second grid takes the right to paste from the first, whose rows
    // have the same shape.
    second->setCurrentIndex(grid2.index(0, 1));
    click(editor, "Btn_CopyRow");
    clickTab(editor, 0);
    select(editor, 2);
    click(editor, "Btn_PasteRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error!!! Copy a valid row before Paste it"});
    EXPECT_EQ(grid1.cell(2, 1), "");

    clickTab(editor, 1);
    second->setCurrentIndex(grid2.index(0, 1));
    // The new row goes in at index 0 of the second grid and pushes its filled row to index 1; the
    // same index in the first grid must stay as it was.
    click(editor, "Btn_InsRow");
    EXPECT_EQ(grid2.cell(1, 5), "second");
    EXPECT_EQ(grid1.cell(0, 5), "first");

    // An edit open in the second grid is stored by OK, and each grid saves into its
    // section.
    second->setCurrentIndex(grid2.index(0, 1));
    second->edit(second->currentIndex());
    // The inserted row's key is still empty in the model. Unless OK stores this open edit first,
    // the table would end at that row and the filled one below it would be left out.
    qobject_cast<QLineEdit *>(second->indexWidget(second->currentIndex()))->setText("3");
    click(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(readAll(tablePath),
              QByteArray("<Sample><First><row Key=\"1\" Kind=\"A\" Flag=\"Y\" Secret=\"\" "
                         "Note=\"first\"/></First><Second><row Key=\"3\" Kind=\"\" Flag=\"\" "
                         "Secret=\"\" Note=\"\"/><row Key=\"2\" Kind=\"B\" Flag=\"N\" "
                         "Secret=\"\" Note=\"second\"/></Second></Sample>\r\n"
                         "<!--SW_VERSION = 1.004-->\r\n"));
}

// Compares the two loaders on one file whose middle row lacks Flag and Secret. The guarded one
// fills in defaults; the other stops at that row, and saving would then lose the rows behind it.
TEST_F(TableEditorDialogTest, IncompleteLoadAsksBeforeReplacingTheFile)
{
    const QByteArray file = "<Sample><row Key=\"1\" Kind=\"A\" Flag=\"Y\" Secret=\"\" Note=\"\"/>"
                            "<row Key=\"2\" Kind=\"A\" Note=\"no flag\"/>"
                            "<row Key=\"3\" Kind=\"A\" Flag=\"N\" Secret=\"\" Note=\"\"/>"
                            "</Sample>\r\n";
    ASSERT_TRUE(writeAll(tablePath, file));

    // A guarded editor loads every row with its defaults and saves without asking.
    {
        TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
        open(editor);
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
        // Flag gets the tick column's load default "N" and Secret an empty text, while the Note
        // that follows them in the row is still read.
        EXPECT_EQ(editor.gridModel().rowCells(1), QStringList({"2", "A", "N", "", "no flag"}));
        editor.reject();
    }

    TableEditorDialog editor(sampleEditor(TableLoader::Unguarded), "FSample", sampleState);
    open(editor);
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    // Flag is the first absent attribute in column order, so it is the one named, and there is a
    // single message even though Secret is absent too.
    EXPECT_TRUE(shown[0].contains("\"Flag\"")) << shown[0].toStdString();
    EXPECT_EQ(editor.gridModel().cell(0, 1), "1");
    // Cells read before the stop remain: the second row already has its key.
    EXPECT_EQ(editor.gridModel().cell(1, 1), "2");

    click(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{incompleteLoadQuestion(tablePath, LoadedContent::Rows)});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(readAll(tablePath), file);

    MessageBoxes::queueAnswer(Answer::Yes);
    click(editor, "Btn_OK");
    EXPECT_FALSE(editor.isVisible());
    // The third row was never loaded, so a confirmed save replaces the file without it. That loss
    // is what the question warns about.
    EXPECT_FALSE(readAll(tablePath).contains("Key=\"3\""));
}

TEST_F(TableEditorDialogTest, FailedSaveShowsErrorAndStaysOpen)
{
    TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
    open(editor);
    // Typed before the folder is created, so the load meets no obstacle and only the save fails.
    type(editor, 0, 1, "5");
    // A folder where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Sample.xml"));
    click(editor, "Btn_OK");
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("Sample.xml")) << shown[0].toStdString();
    EXPECT_TRUE(editor.isVisible());
}

// An inserted row has an empty key, and an empty key ends the table at saving. OK therefore has to
// ask before it drops filled rows below such a row.
TEST_F(TableEditorDialogTest, InsertRowThenOkAsksBeforeLeavingRowsOut)
{
    const QByteArray file =
        "<Sample><row Key=\"1\" Kind=\"A\" Flag=\"Y\" Secret=\"\" Note=\"one\"/>"
        "<row Key=\"2\" Kind=\"A\" Flag=\"\" Secret=\"\" Note=\"\"/>"
        "<row Key=\"3\" Kind=\"B\" Flag=\"\" Secret=\"\" Note=\"\"/>"
        "<row Key=\"4\" Kind=\"B\" Flag=\"\" Secret=\"\" Note=\"four\"/></Sample>\r\n"
        "<!--SW_VERSION = 1.004-->\r\n";
    ASSERT_TRUE(writeAll(tablePath, file));
    TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
    open(editor);

    // Row 1 current, Insert Row: the last row is empty, so nothing is asked.
    select(editor, 0);
    click(editor, "Btn_InsRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    // Key 4 was at index 3 and has moved to the last row; a fifth row in the file would have been
    // pushed out.
    EXPECT_EQ(editor.gridModel().cell(4, 1), "4");

    // OK would end the table at the new empty row and drop the four below it.
    editor.sga->setCurrentIndex(editor.gridModel().index(3, 5));
    click(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{rowsLeftOutQuestion("1", "PGN", "")});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(readAll(tablePath), file);
    EXPECT_EQ(editor.gridModel().rowCells(1), QStringList({"1", "A", "Y", "", "one"}));
    EXPECT_EQ(editor.gridModel().cell(4, 1), "4");
    // Back at the key of the row that ends the table, ready for typing.
    EXPECT_EQ(editor.sga->currentIndex(), editor.gridModel().index(0, 1));

    // Zero is the lowest key the rule allows. With it the table has no gap any more, and all five
    // rows are saved without a question.
    type(editor, 0, 1, "0");
    click(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(readAll(tablePath).count("<row "), 5);

    // Yes saves what the table holds up to that row: here nothing.
    ASSERT_TRUE(writeAll(tablePath, file));
    // The showing loads the restored four rows again, which makes the insertion repeat the same
    // starting point.
    open(editor);
    select(editor, 0);
    click(editor, "Btn_InsRow");
    MessageBoxes::queueAnswer(Answer::Yes);
    click(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    EXPECT_FALSE(editor.isVisible());
    // The empty key is in the first row, so nothing comes before it: the root element is written
    // empty, still followed by the version line.
    EXPECT_EQ(readAll(tablePath), QByteArray("<Sample/>\r\n<!--SW_VERSION = 1.004-->\r\n"));
}

// The number of rows is fixed, so an insertion always drops the last one. The question depends on
// whether that row holds anything worth keeping.
TEST_F(TableEditorDialogTest, InsertRowAsksBeforePushingOutAFilledLastRow)
{
    TableEditorDialog editor(sampleEditor(TableLoader::Guarded), "FSample", sampleState);
    open(editor);
    for (int row = 0; row < 5; ++row)
        editor.gridModel().setRowCells(row, {QString::number(row + 1), "A", "", "", ""});
    select(editor, 1);
    click(editor, "Btn_InsRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{lastRowPushedOutQuestion("5")});
    QStringList keys;
    for (int row = 0; row < 5; ++row)
        keys.append(editor.gridModel().cell(row, 1));
    // All keys are compared, since a refused insertion must not have shifted part of the table.
    EXPECT_EQ(keys, QStringList({"1", "2", "3", "4", "5"}));

    MessageBoxes::queueAnswer(Answer::Yes);
    click(editor, "Btn_InsRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    EXPECT_EQ(editor.gridModel().cell(1, 1), "");
    // The keys are now 1, empty, 2, 3, 4; the former last key 5 is gone.
    EXPECT_EQ(editor.gridModel().cell(4, 1), "4");

    // A last row holding only a tick is not asked about.
    editor.gridModel().setRowCells(4, {"", "", "Y", " ", ""});
    // The blank in Secret does not count as content either. The keys above were 1, empty, 2, 3, so
    // an empty key at index 2 shows that the rows did move down.
    click(editor, "Btn_InsRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(editor.gridModel().cell(2, 1), "");
}

TEST_F(TableEditorDialogTest, PagesColumnsHintsAndWidthFollowTheSpec)
{
    // The conditions below hold these flags by reference and are asked again at later showings, so
    // both are declared before the dialog and outlive it.
    bool secondPage = true;
    bool secretShown = true;
    TableEditorSpec spec = twoPageEditor();
    spec.pages[1].shownWhen = [&] { return secondPage; };
    // The helper returns a changed column, which has to be assigned back to take effect.
    spec.file.grids[0].columns[4] =
        shownWhen(spec.file.grids[0].columns[4], [&] { return secretShown; });
    spec.file.grids[1].columns[5] = withHint(spec.file.grids[1].columns[5], 1051);
    spec.buttonHints = {{"Btn_OK", 1010}, {"Btn_PasteRow", 1015}};
    spec.clientWidthNow = [&] { return secretShown ? 700 : 600; };
    TableEditorDialog editor(spec, "FTwo", sampleState);
    EXPECT_TRUE(applyGeometry(&editor, editor.controlGeometry()).isEmpty());

    EXPECT_EQ(editor.PageControl1->tabText(0), uiText(1008));
    EXPECT_EQ(editor.PageControl1->tabText(1), uiText(1009));
    EXPECT_EQ(editor.Btn_OK->toolTip(), "Confirm and save the SNMP Trap List");
    EXPECT_EQ(editor.Btn_PasteRow->toolTip(), uiText(1015));
    EXPECT_EQ(editor.core().grid(1).headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(),
              "Insert a Description of SNMP Trap");
    // The hint was given to the second grid only, although its columns began as a copy of the
    // first grid's.
    EXPECT_FALSE(editor.core().grid(0).headerData(5, Qt::Horizontal, Qt::ToolTipRole).isValid());
    setUiText(1009, "Seite 2");
    editor.Set_Lang();
    EXPECT_EQ(editor.PageControl1->tabText(1), "Seite 2");

    // What is shown is decided again at every show; the hidden column's cells stay.
    open(editor);
    EXPECT_TRUE(editor.PageControl1->isTabVisible(1));
    EXPECT_FALSE(editor.sga->isColumnHidden(4));
    // Leaves the second page current before it gets hidden, so the next showing has to move away
    // from it to the first.
    clickTab(editor, 1);
    editor.reject();
    secondPage = false;
    secretShown = false;
    ASSERT_TRUE(writeAll(tablePath, "<Sample><First><row Key=\"1\" Kind=\"A\" Flag=\"\" "
                                    "Secret=\"kept\" Note=\"\"/></First><Second/></Sample>"));
    open(editor);
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_FALSE(editor.PageControl1->isTabVisible(1));
    EXPECT_TRUE(editor.sga->isColumnHidden(4));
    // The width is asked anew at the showing: 600 instead of 700 now that Secret is hidden.
    EXPECT_EQ(editor.size(), QSize(600, 337));
    EXPECT_TRUE(applyGeometry(&editor, editor.controlGeometry()).isEmpty());
    click(editor, "Btn_OK");
    EXPECT_TRUE(readAll(tablePath).contains("Secret=\"kept\""));

    // Back on the first page at every show; an editor may keep the page instead.
    secondPage = true;
    open(editor);
    clickTab(editor, 1);
    editor.reject();
    open(editor);
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_EQ(editor.activeGrid(), editor.sga);
    editor.reject();
    TableEditorSpec keeping = twoPageEditor();
    // Switched off, the page chosen before closing is still current at the next showing.
    keeping.firstPageAtShow = false;
    TableEditorDialog keeper(keeping, "FKeep", sampleState);
    open(keeper);
    clickTab(keeper, 1);
    keeper.reject();
    open(keeper);
    EXPECT_EQ(keeper.PageControl1->currentIndex(), 1);
}

TEST_F(TableEditorDialogTest, OwnButtonsOnAKeylessTableWithoutRowButtons)
{
    // As the restart table: one row per node, ticks that start as "N", Select All and
    // Clear All instead of the row buttons, no rules, every row saved.
    TableEditorSpec spec;
    spec.file.rootElement = "Enable_ReStart_CANopen";
    TableGridSpec grid;
    grid.columns = {rowNumberColumn(1606),
                    startingWith(checkColumn(1607, "Enable_ReStart", 90), "N"),
                    textColumn(1608, "Mnemonic", 200)};
    grid.rows = 4;
    // Without a key column no empty cell can end the table, so all four rows are saved although
    // the file brought only two.
    grid.keyColumn = noKeyColumn;
    spec.file.grids = {grid};
    spec.path = &Configuration::File_DMX_Default_Values;
    spec.version = [](const ProductInfo &) { return QString("1.511"); };
    spec.firstText = 1600;
    spec.rowButtons = false;
    // The returned function keeps its own copy of the text. A reference would dangle, because the
    // argument is gone once fill returns.
    const auto fill = [](const QString &text) {
        return [text](TableEditorCore &core, int, int) { fillColumn(core.grid(), 1, text); };
    };
    spec.extraButtons = {{"Btn_SelectAll", 1604, fill("Y")}, {"Btn_ClearAll", 1605, fill("N")}};
    spec.clientWidth = 798;
    // The second row lacks its tick attribute; it loads as "N" without a message.
    ASSERT_TRUE(writeAll(tablePath, "<Enable_ReStart_CANopen><row Enable_ReStart=\"Y\" "
                                    "Mnemonic=\"pump\"/><row Mnemonic=\"valve\"/>"
                                    "</Enable_ReStart_CANopen>"));
    TableEditorDialog editor(spec, "FReStart_Devices", sampleState);
    // The member exists in every dialog and stays null when the row buttons are switched off, so
    // code using it must test it first.
    EXPECT_EQ(editor.Btn_DelRow, nullptr);
    EXPECT_EQ(editor.findChild<QPushButton *>("Btn_InsRow"), nullptr);
    EXPECT_TRUE(applyGeometry(&editor, editor.controlGeometry()).isEmpty());
    EXPECT_EQ(editor.findChild<QPushButton *>("Btn_SelectAll")->text(), uiText(1604));
    EXPECT_EQ(editor.findChild<QPushButton *>("Btn_ClearAll")->text(), uiText(1605));
    EXPECT_EQ(editor.Btn_Cancel->text(), uiText(1603));

    open(editor);
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(editor.gridModel().rowCells(0), QStringList({"Y", "pump"}));
    EXPECT_EQ(editor.gridModel().rowCells(1), QStringList({"N", "valve"}));
    // Rows beyond those in the file start with "N" as well, unlike the tick column of the sample
    // editor.
    EXPECT_EQ(editor.gridModel().rowCells(3), QStringList({"N", ""}));
    click(editor, "Btn_ClearAll");
    EXPECT_EQ(editor.gridModel().cell(0, 1), "N");
    click(editor, "Btn_SelectAll");
    click(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(readAll(tablePath),
              QByteArray("<Enable_ReStart_CANopen><row Enable_ReStart=\"Y\" Mnemonic=\"pump\"/>"
                         "<row Enable_ReStart=\"Y\" Mnemonic=\"valve\"/><row Enable_ReStart=\"Y\" "
                         "Mnemonic=\"\"/><row Enable_ReStart=\"Y\" Mnemonic=\"\"/>"
                         "</Enable_ReStart_CANopen>\r\n<!--SW_VERSION = 1.511-->\r\n"));
}

// The row count and the Kind choices come from a second file, read again before each load. Its
// failure must also protect the table, which is then not loaded.
TEST_F(TableEditorDialogTest, RowsAndItemsFollowParGenAtEveryShow)
{
    const QString parGen = dir.filePath("ParGen.xml");
    TableEditorSpec spec = sampleEditor(TableLoader::Guarded);
    spec.file.beforeLoad = [parGen](TableEditorCore &core) {
        QString error;
        // With no such file the limit falls back to 3 without an error, giving 4 rows and the
        // choices 0 to 2. With 5 in the file there are 6 rows and the choices 0 to 4.
        const int positions = readParGenLimit(parGen, "PROFINET_NB_IN", 3, &error);
        // The size has to be right before the table's rows are loaded into the grid, which is why
        // this runs ahead of the load.
        core.grid().setRowCount(positions + 1);
        core.grid().setChoices(2, numberChoices(positions));
        // An empty text lets the load go on; any other is shown as the message and the table is
        // not read.
        return error;
    };
    TableEditorDialog editor(spec, "FSample", sampleState);
    // Opens the drop-down cell of a row, collects its items and closes it again without storing a
    // choice.
    const auto offered = [&editor](int row) {
        editor.sga->setCurrentIndex(editor.gridModel().index(row, 2));
        editor.sga->edit(editor.sga->currentIndex());
        auto *combo =
            qobject_cast<QComboBox *>(editor.sga->indexWidget(editor.sga->currentIndex()));
        QStringList items;
        // If no combo box was opened the loop does not run, and the empty list fails the
        // comparison instead of crashing the test.
        for (int i = 0; combo && i < combo->count(); ++i)
            items.append(combo->itemText(i));
        editor.sga->discardEditing();
        return items;
    };

    open(editor);
    EXPECT_EQ(editor.gridModel().rowCount(), 4);
    EXPECT_EQ(offered(3), QStringList({"0", "1", "2"}));
    editor.reject();

    ASSERT_TRUE(writeAll(parGen, "<ParGen><PROFINET_NB_IN>5</PROFINET_NB_IN></ParGen>"));
    open(editor);
    EXPECT_EQ(editor.gridModel().rowCount(), 6);
    EXPECT_EQ(offered(5), QStringList({"0", "1", "2", "3", "4"}));
    // The last row exists only because of the larger limit, so typing there shows that the added
    // rows can be edited.
    type(editor, 5, 1, "6");
    editor.reject();

    // A "ParGen.xml" that cannot be read: its error at the show, and OK asks before it
    // replaces the table that was not read.
    ASSERT_TRUE(writeAll(tablePath, "<Sample><row Key=\"1\" Kind=\"0\" Flag=\"\" Secret=\"\" "
                                    "Note=\"\"/></Sample>"));
    const QByteArray before = readAll(tablePath);
    // The inner element is never closed, so this is not well-formed XML and reading the limit
    // fails, which is different from the file not being there.
    ASSERT_TRUE(writeAll(parGen, "<ParGen><PROFINET_NB_IN>5</ParGen>"));
    open(editor);
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("ParGen.xml")) << shown[0].toStdString();
    // The table file itself is readable and has key 1 in this row; the cell is empty because the
    // load was skipped.
    EXPECT_EQ(editor.gridModel().cell(0, 1), "");
    MessageBoxes::queueAnswer(Answer::No);
    click(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{incompleteLoadQuestion(tablePath, LoadedContent::Rows)});
    // Answering No leaves the unread table byte for byte as it was.
    EXPECT_EQ(readAll(tablePath), before);
}

} // namespace
