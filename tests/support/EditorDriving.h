#pragma once

#include "TestSupport.h"

#include "shared/Geometry.h"
#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/TableEditorDialog.h"
#include "shared/ULanguage.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

// Driving an editor window as a user does: show it, click its buttons, type into and tick
// grid cells. Shared by the tests of every grid editor.

// Shows the window as the main window would, without blocking.
inline void showEditor(QWidget &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, generousWaitMs));
}

inline void clickButton(QWidget &window, const char *name)
{
    auto *button = window.findChild<QPushButton *>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types into a text cell: select it, open its editor, replace what it holds, Enter. The
// view ends the edit from the event loop.
inline void typeIntoCell(GridView &grid, int row, int column, const QString &text)
{
    grid.setCurrentIndex(grid.model()->index(row, column));
    grid.edit(grid.currentIndex());
    QWidget *edit = grid.indexWidget(grid.currentIndex());
    ASSERT_NE(edit, nullptr) << row << "," << column;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&grid] { return !grid.isEditing(); }, generousWaitMs));
}

// Clicks a check-box cell.
inline void tickCell(GridView &grid, int row, int column)
{
    grid.scrollTo(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(row, column).center());
}

// Brings a page to the front by its tab.
inline void clickTab(QTabWidget &pages, int page)
{
    QTabBar *bar = pages.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    EXPECT_EQ(pages.currentIndex(), page);
}

// The header text of every column of a grid.
inline QStringList columnHeaders(const GridModel &grid)
{
    QStringList texts;
    for (int column = 0; column < grid.columnCount(); ++column)
        texts.append(grid.headerData(column, Qt::Horizontal).toString());
    return texts;
}

// One letter per column of a grid: N row number, T text, D drop-down, E editable drop-down,
// C check box, R read-only.
inline QString columnKinds(const GridModel &grid)
{
    QString kinds;
    for (const GridColumn &column : grid.columns()) {
        switch (column.kind) {
        case CellKind::RowNumber:
            kinds += u'N';
            break;
        case CellKind::Text:
            kinds += u'T';
            break;
        case CellKind::DropDown:
            kinds += u'D';
            break;
        case CellKind::EditableDropDown:
            kinds += u'E';
            break;
        case CellKind::Check:
            kinds += u'C';
            break;
        case CellKind::ReadOnly:
            kinds += u'R';
            break;
        }
    }
    return kinds;
}

// The columns of a grid side by side fit a window of that width, beside its frame and the
// vertical scroll bar.
inline void expectColumnsFit(const GridView &view, int windowWidth)
{
    int width = 0;
    for (int column = 0; column < view.model()->columnCount(); ++column)
        width += view.columnWidth(column);
    EXPECT_LE(width, windowWidth - 16 - 20) << "the columns fit side by side";
}

// A grid editor made as its table says: its object name and size, every control its
// geometry names, and the caption and description read from its first UI text on.
inline void expectEditorFrame(TableEditorDialog &editor, const char *objectName, const QSize &size,
                              int firstText)
{
    EXPECT_EQ(editor.objectName(), objectName);
    EXPECT_EQ(editor.size(), size);
    EXPECT_TRUE(applyGeometry(&editor, editor.controlGeometry()).isEmpty());
    EXPECT_EQ(editor.windowTitle(), uiText(firstText));
    EXPECT_EQ(editor.L_SW_Desc->text(), uiText(firstText + 1));
}

// The buttons' texts, read on from the description: OK, Cancel, and Delete Row and Insert
// Row where the editor has them (rowButtons).
inline void expectEditorButtonTexts(const TableEditorDialog &editor, int firstText, bool rowButtons)
{
    EXPECT_EQ(editor.Btn_OK->text(), uiText(firstText + 2));
    EXPECT_EQ(editor.Btn_Cancel->text(), uiText(firstText + 3));
    if (rowButtons) {
        ASSERT_NE(editor.Btn_DelRow, nullptr);
        ASSERT_NE(editor.Btn_InsRow, nullptr);
        EXPECT_EQ(editor.Btn_DelRow->text(), uiText(firstText + 4));
        EXPECT_EQ(editor.Btn_InsRow->text(), uiText(firstText + 5));
    } else {
        EXPECT_EQ(editor.Btn_DelRow, nullptr);
        EXPECT_EQ(editor.Btn_InsRow, nullptr);
    }
}

// Shows the editor, makes the third row of the grid current, clicks Delete Row and takes
// the question asked, then closes the editor.
inline QStringList deleteQuestionOfThirdRow(TableEditorDialog &editor, GridView &grid)
{
    showEditor(editor);
    grid.setCurrentIndex(grid.model()->index(2, 1));
    clickButton(editor, "Btn_DelRow");
    QStringList asked = MessageBoxes::takeShownTexts();
    editor.reject();
    return asked;
}
