#pragma once

#include "TestSupport.h"

#include "shared/GridView.h"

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
