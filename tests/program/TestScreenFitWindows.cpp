// Every window of the program on the small screen of a cabinet: 1024x768, scaled by 2
// (tests/shared/data/cabinet-screen.json).
#include "program/ProgramAssembly.h"
#include "shared/Geometry.h"
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"

#include "ProgramFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The buttons that close a window or act on all of it: in view when it opens.
const QStringList closingButtons = {"Btn_OK",        "Btn_Cancel",     "Btn_Exit",
                                    "Btn_ImportNet", "Btn_Export_Map", "Btn_Close"};

// The scrolling area within window that holds widget, if any.
const QScrollArea *scrolledBy(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (const auto *area = qobject_cast<const QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

// What keeps a shown window from being used whole on its screen.
QStringList offTheScreen(QWidget *window)
{
    QStringList faults;
    const QRect room = window->screen()->availableGeometry();
    const QRect client = onScreen(window);
    if (!room.contains(client))
        faults << QStringLiteral("the window lies beyond the screen");
    const QSize needed = layoutClientSize(window);
    if ((needed.width() > room.width() || needed.height() > room.height()) &&
        !isScrollingToFit(window))
        faults << QStringLiteral("its controls do not scroll");
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(window))
            continue;
        const QString name = button->objectName();
        if (const QScrollArea *area = scrolledBy(button, window)) {
            // Brought into view by scrolling; a dialog's closing button is in view from the
            // start. (The main window's picture buttons stand in its top row, which scrolls
            // sideways on a narrow screen; its title bar keeps the close box.)
            if (qobject_cast<QDialog *>(window) && closingButtons.contains(name) &&
                !onScreen(area->viewport()).contains(onScreen(button)))
                faults << name + QStringLiteral(" is out of view");
            continue;
        }
        if (!client.contains(onScreen(button)))
            faults << name + QStringLiteral(" lies beyond the window");
    }
    return faults;
}

class ScreenFitWindowsTest : public ProgramFixture
{
protected:
    void expectEachOnTheScreen(const QList<QWidget *> &windows)
    {
        for (QWidget *w : windows) {
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w, generousWaitMs)) << w->objectName().toStdString();
            EXPECT_EQ(offTheScreen(w), QStringList()) << w->objectName().toStdString();
            if (w != mainWindow())
                w->hide();
        }
    }
};

TEST_F(ScreenFitWindowsTest, TheScreenIsTheCabinetsHalved)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(512, 384));
}

// Each window opens within the screen; where it is drawn larger, its controls scroll and
// its bottom row stays on the screen.
TEST_F(ScreenFitWindowsTest, EveryWindowOpensWithinTheScreenWithItsButtonsOnIt)
{
    // The main window and Set Communication differ most between the gateways.
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.type);
        startProgram(product.type, assembleProgram);
        expectEachOnTheScreen({mainWindow(), window("FParGen")});
    }
    startProgram(7, assembleProgram);
    openNewConfiguration("Boat");
    expectEachOnTheScreen(QList<QWidget *>{mainWindow()} + m_program->windows());
    // Those the cabinet's screen was too small for: their buttons along the bottom edge
    // never scroll away.
    const struct
    {
        const char *window;
        QStringList buttons;
    } bottomRows[] = {
        {"FMeter_Bus", {"Btn_ImportNet", "Btn_Export_Map", "Btn_OK", "Btn_Cancel"}},
        {"FScanDecode", {"Btn_StartScan"}},
        {"FAdvanceFunctions", {"Btn_Exit"}},
        {"FProfinetFileName", {"Btn_OK", "Btn_Cancel"}},
    };
    for (const auto &row : bottomRows) {
        SCOPED_TRACE(row.window);
        QWidget *w = window(row.window);
        w->show();
        EXPECT_TRUE(isScrollingToFit(w));
        for (const QString &name : row.buttons) {
            const auto *button = w->findChild<QPushButton *>(name);
            ASSERT_NE(button, nullptr) << name.toStdString();
            EXPECT_TRUE(button->isVisible()) << name.toStdString();
            EXPECT_EQ(scrolledBy(button, w), nullptr) << name.toStdString();
            EXPECT_TRUE(onScreen(w).contains(onScreen(button))) << name.toStdString();
        }
        w->hide();
    }
    MessageBoxes::takeShownTexts();
}

// The M-Bus editor's buttons can be clicked where they stand: Cancel closes it.
TEST_F(ScreenFitWindowsTest, TheMBusEditorsCancelIsClickedOnTheScreen)
{
    startProgram(7, assembleProgram);
    openNewConfiguration("Boat");
    QWidget *editor = window("FMeter_Bus");
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, generousWaitMs));
    auto *cancel = editor->findChild<QPushButton *>("Btn_Cancel");
    ASSERT_NE(cancel, nullptr);
    const QPoint centre = onScreen(cancel).center();
    ASSERT_TRUE(editor->screen()->availableGeometry().contains(centre));
    QWidget *target = QApplication::widgetAt(centre);
    EXPECT_EQ(target, cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([editor] { return !editor->isVisible(); }, generousWaitMs));
    MessageBoxes::takeShownTexts();
}

} // namespace
