#include "shared/GridColumns.h"
#include "shared/GridModel.h"
#include "shared/GridView.h"
#include "shared/ProgramContext.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// N° | Name (text, at most 4 typed) | Kind (drop-down A/B) | Flag (check) | Hint (editable
// drop-down, at most 3 typed) | Note (text)
QList<GridColumn> viewColumns()
{
    QList<GridColumn> columns(6);
    columns[0].kind = CellKind::RowNumber;
    columns[0].width = 30;
    columns[1].maxLength = 4;
    columns[2].kind = CellKind::DropDown;
    columns[2].choices = {"A", "B"};
    columns[3].kind = CellKind::Check;
    columns[4].kind = CellKind::EditableDropDown;
    columns[4].choices = {"Public", "Private"};
    columns[4].maxLength = 3;
    for (GridColumn &column : columns)
        column.attribute = "a";
    return columns;
}

class GridViewTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        model = std::make_unique<GridModel>(viewColumns(), 3, 1);
        model->setHeaderTexts({"N°", "Name", "Kind", "Flag", "Hint", "Note"});
        view = std::make_unique<GridView>();
        view->setSettings(&settings);
        view->setGridModel(model.get());
        view->resize(600, 200);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), generousWaitMs));
    }

    // Opens the editor of a cell as a double click would.
    QWidget *openEditor(int row, int column)
    {
        const QModelIndex index = model->index(row, column);
        view->setCurrentIndex(index);
        view->edit(index);
        return view->indexWidget(index);
    }

    // The run's settings the grid follows, changed as Options changes them.
    ProgramSettings settings = defaultSettings();
    std::unique_ptr<GridModel> model;
    std::unique_ptr<GridView> view;
};

TEST_F(GridViewTest, TypingLimitSparesALongerLoadedText)
{
    model->setCell(0, 1, "longer than four");
    auto *edit = qobject_cast<QLineEdit *>(openEditor(0, 1));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "longer than four");
    // Typing cannot make it longer; the loaded text stays until the user edits it.
    edit->end(false);
    QTest::keyClicks(edit, "xy");
    EXPECT_EQ(edit->text(), "longer than four");
    view->commitEditing();
    EXPECT_EQ(model->cell(0, 1), "longer than four");

    // Deleting is always possible; what was deleted cannot be typed back beyond the
    // limit, as in a length-limited edit box.
    edit = qobject_cast<QLineEdit *>(openEditor(0, 1));
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "z");
    EXPECT_EQ(edit->text(), "longer than fou");
    edit->selectAll();
    QTest::keyClicks(edit, "abcdef");
    EXPECT_EQ(edit->text(), "abcd");
    view->commitEditing();
    EXPECT_EQ(model->cell(0, 1), "abcd");

    // A paste is cut to what fits.
    edit = qobject_cast<QLineEdit *>(openEditor(1, 1));
    edit->insert("123456789");
    EXPECT_EQ(edit->text(), "1234");
    view->discardEditing();
    EXPECT_EQ(model->cell(1, 1), "");

    // An editable drop-down limits typing the same way, not its loaded text.
    model->setCell(0, 4, "Private");
    auto *combo = qobject_cast<QComboBox *>(openEditor(0, 4));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Private");
    view->commitEditing();
    EXPECT_EQ(model->cell(0, 4), "Private");
    combo = qobject_cast<QComboBox *>(openEditor(1, 4));
    QTest::keyClicks(combo->lineEdit(), "Publ");
    EXPECT_EQ(combo->currentText(), "Pub");
}

TEST_F(GridViewTest, DropDownOffersChoicesAndKeepsOtherText)
{
    auto *combo = qobject_cast<QComboBox *>(openEditor(0, 2));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "B");
    combo->setCurrentIndex(1);
    view->commitEditing();
    EXPECT_EQ(model->cell(0, 2), "B");

    // A text of a hand-edited file that is none of the choices survives a look.
    model->setCell(1, 2, "2");
    combo = qobject_cast<QComboBox *>(openEditor(1, 2));
    EXPECT_EQ(combo->currentIndex(), -1);
    view->commitEditing();
    EXPECT_EQ(model->cell(1, 2), "2");
}

TEST_F(GridViewTest, CheckCellTogglesByClickAndSpaceWithoutEditor)
{
    const QRect cell = view->cellRect(0, 3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(model->cell(0, 3), "Y");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(model->cell(0, 3), "N");
    // A click beside the box selects the cell and leaves it alone.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 2));
    EXPECT_EQ(model->cell(0, 3), "N");
    view->setCurrentIndex(model->index(1, 3));
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(model->cell(1, 3), "Y");
    EXPECT_EQ(view->indexWidget(model->index(1, 3)), nullptr);
    // The row numbers are no cells to edit.
    view->edit(model->index(0, 0));
    EXPECT_EQ(view->indexWidget(model->index(0, 0)), nullptr);
}

TEST_F(GridViewTest, TypingIntoACellReplacesIt)
{
    model->setCell(2, 5, "old");
    view->setCurrentIndex(model->index(2, 5));
    QTest::keyClick(view.get(), Qt::Key_N);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, view.get());
    QTest::keyClicks(editor, "ew");
    QTest::keyClick(editor, Qt::Key_Return);
    // The view ends the edit from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isEditing(); }, generousWaitMs));
    EXPECT_EQ(model->cell(2, 5), "new");

    // OK stores an open edit even when the editor is not on the current cell.
    view->setCurrentIndex(model->index(0, 1));
    view->edit(model->index(1, 5));
    auto *edit = qobject_cast<QLineEdit *>(view->indexWidget(model->index(1, 5)));
    ASSERT_NE(edit, nullptr);
    edit->setText("away");
    view->commitEditing();
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(model->cell(1, 5), "away");
}

TEST_F(GridViewTest, EnterMovesToNextCellWhenOptionOn)
{
    settings.Enable_Jump_Field_Tables = false;
    view->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(view->currentIndex(), model->index(0, 1));

    settings.Enable_Jump_Field_Tables = true;
    view->setColumnHidden(2, true);
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(view->currentIndex(), model->index(0, 3));
    view->setCurrentIndex(model->index(2, 5));
    QTest::keyClick(view.get(), Qt::Key_Enter);
    EXPECT_EQ(view->currentIndex(), model->index(0, 1));

    // Enter that ends an edit stores it and moves on as well.
    QLineEdit *edit = qobject_cast<QLineEdit *>(openEditor(1, 5));
    ASSERT_NE(edit, nullptr);
    edit->setText("done");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isEditing(); }, generousWaitMs));
    EXPECT_EQ(model->cell(1, 5), "done");
    EXPECT_EQ(view->currentIndex(), model->index(2, 1));
}

TEST_F(GridViewTest, HeaderDoubleClickAutoSizesWhenOptionOn)
{
    model->setCell(1, 5, "a text much wider than the column is at first");
    QHeaderView *header = view->horizontalHeader();
    const int before = view->columnWidth(5);
    const auto doubleClickHeader = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    };
    settings.Enable_DblClick_AutoSize = false;
    doubleClickHeader(5);
    EXPECT_EQ(view->columnWidth(5), before);
    // Nor on the border between two sections.
    const int border = header->sectionViewportPosition(5) + header->sectionSize(5) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(border, 5));
    EXPECT_EQ(view->columnWidth(5), before);

    // A double click on a data cell never resizes.
    settings.Enable_DblClick_AutoSize = true;
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->cellRect(0, 5).center());
    EXPECT_EQ(view->columnWidth(5), before);
    view->discardEditing();

    doubleClickHeader(5);
    EXPECT_GT(view->columnWidth(5), before);
    EXPECT_GE(view->columnWidth(5), view->fontMetrics().horizontalAdvance(
                                        "a text much wider than the column is at first"));
}

TEST_F(GridViewTest, ReadOnlyCellsOpenNoEditor)
{
    // A poll list: the program names the rows and writes the replies; only the Write
    // Status is the user's.
    GridModel polls({fixedTextColumn(-1, 60), readOnlyColumn(-1, "", 80),
                     dropDownColumn(-1, "", 80, {"Enable", "Disable"})},
                    2, noKeyColumn);
    view->setGridModel(&polls);
    polls.setCell(0, 0, "12 - 0x4A");
    polls.setCell(0, 1, "Disable");
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->cellRect(0, column).center());
        view->setCurrentIndex(polls.index(0, column));
        QTest::keyClick(view.get(), Qt::Key_X);
        QTest::keyClick(view.get(), Qt::Key_F2);
        EXPECT_FALSE(view->isEditing());
    }
    EXPECT_EQ(polls.cell(0, 0), "12 - 0x4A");
    EXPECT_EQ(polls.cell(0, 1), "Disable");
    EXPECT_EQ(view->currentIndex(), polls.index(0, 1));
    // The user's column next to them is edited as usual.
    view->setCurrentIndex(polls.index(0, 2));
    view->edit(view->currentIndex());
    EXPECT_NE(qobject_cast<QComboBox *>(view->indexWidget(view->currentIndex())), nullptr);
    view->discardEditing();
    view->setGridModel(model.get());
}

} // namespace

namespace {

// N° | a long caption in a narrow column, with a hint | a caption that fits | a column far
// wider than any grid.
class GridHeaderTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        QList<GridColumn> columns(4);
        columns[0].kind = CellKind::RowNumber;
        const int widths[] = {30, 40, 80, 2000};
        for (int column = 0; column < 4; ++column) {
            columns[column].width = widths[column];
            columns[column].attribute = "a";
        }
        model = std::make_unique<GridModel>(columns, 3, 1);
        model->setHeaderTexts({"N°", "Mnemonic of the frame", "Priority", "Description"});
        model->setHeaderHints({"", "Free text", "", ""});
        view = std::make_unique<GridView>();
        view->setGridModel(model.get());
        view->setColumnHidden(3, true);
    }

    // Shows the grid with its first three columns and this much room right of them.
    void showWithRoom(int room)
    {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->ensurePolished();
        view->resize(30 + 40 + 80 + room + 2 * view->frameWidth(), 150);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), generousWaitMs));
        ASSERT_EQ(view->viewport()->width(), 30 + 40 + 80 + room);
    }

    // The tooltip over the caption of a column.
    QString tipOver(int column)
    {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, generousWaitMs));
        QHeaderView *header = view->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    std::unique_ptr<GridModel> model;
    std::unique_ptr<GridView> view;
};

TEST_F(GridHeaderTest, ACutCaptionTakesTheRoomThereIsAndShowsWholeAsTheTooltip)
{
    showWithRoom(0);
    EXPECT_EQ(view->columnWidth(1), 40);
    EXPECT_EQ(tipOver(1), "Mnemonic of the frame\nFree text");
    EXPECT_EQ(tipOver(2), "");

    // With some room the column takes it all, and the caption is still cut.
    view->resize(view->width() + 30, view->height());
    EXPECT_EQ(view->columnWidth(1), 70);
    EXPECT_EQ(view->columnWidth(2), 80);
    EXPECT_EQ(tipOver(1), "Mnemonic of the frame\nFree text");

    // With room enough it shows whole; the room left stays right of the last column.
    view->resize(view->width() + 300, view->height());
    EXPECT_GT(view->columnWidth(1), 70);
    EXPECT_LT(view->columnWidth(1), 370);
    EXPECT_EQ(view->columnWidth(2), 80);
    EXPECT_EQ(tipOver(1), "Free text");
}

// The caption of a column wider than the grid stands in the part of it that is in view.
TEST_F(GridHeaderTest, ACaptionStandsInThePartOfItsColumnInView)
{
    view->setColumnHidden(3, false);
    showWithRoom(100);
    QHeaderView *header = view->horizontalHeader();
    ASSERT_EQ(header->sectionViewportPosition(3), 150);
    const QImage captioned = header->grab().toImage();
    model->setHeaderTexts({"N°", "Mnemonic of the frame", "Priority", ""});
    EXPECT_NE(header->grab().toImage(), captioned);
}

} // namespace
