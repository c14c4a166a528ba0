// The program's start: the main window first, the other windows once it is on the
// screen, and every window alike whether it is first shown before or after a change of
// language.

#include "program/ProgramAssembly.h"
#include "shared/BaseTexts.h"
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"
#include "shared/Workspace.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "shell/TFTessalineFirmWare.h"

#include "ProductTypes.h"
#include "ProgramFixture.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// What a user sees of a window and its controls: places, visibility, fonts, texts and
// values. Not where the window itself stands, which each showing decides anew.
QStringList snapshot(const QWidget *window)
{
    QStringList lines{QStringLiteral("%1 %2x%3 \"%4\"")
                          .arg(window->objectName())
                          .arg(window->width())
                          .arg(window->height())
                          .arg(window->windowTitle())};
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        // A tab bar places its scroll arrows, and a grid its scroll bars, as its past
        // showings went: a grid on a page never shown has no width to go by, and Qt keeps
        // a scroll bar it once needed until the next change of size.
        if (qobject_cast<const QTabBar *>(w->parentWidget()) ||
            qobject_cast<const QAbstractItemView *>(w->parentWidget()) ||
            w->objectName().startsWith(QLatin1String("qt_scrollarea_")) ||
            (w->parentWidget() &&
             w->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea_"))))
            continue;
        const QRect g = w->geometry();
        QString line = QStringLiteral("%1 %2 %3,%4 %5x%6 hidden=%7 enabled=%8 font=%9 tip=%10")
                           .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                           .arg(g.x())
                           .arg(g.y())
                           .arg(g.width())
                           .arg(g.height())
                           .arg(w->isHidden())
                           .arg(w->isEnabled())
                           .arg(w->font().toString(), w->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            line += QStringLiteral(" text=") + label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            line +=
                QStringLiteral(" text=%1 checked=%2").arg(button->text()).arg(button->isChecked());
        if (const auto *box = qobject_cast<const QGroupBox *>(w))
            line += QStringLiteral(" title=") + box->title();
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            line += QStringLiteral(" text=") + edit->text();
        if (const auto *list = qobject_cast<const QComboBox *>(w)) {
            line += QStringLiteral(" current=%1 items=").arg(list->currentIndex());
            for (int i = 0; i < list->count(); ++i)
                line += list->itemText(i) + QLatin1Char('|');
        }
        if (const auto *pages = qobject_cast<const QTabWidget *>(w)) {
            for (int i = 0; i < pages->count(); ++i)
                line += QStringLiteral(" page=%1/%2")
                            .arg(pages->tabText(i))
                            .arg(pages->isTabVisible(i));
        }
        if (const auto *view = qobject_cast<const QAbstractItemView *>(w)) {
            if (const QAbstractItemModel *model = view->model()) {
                for (int c = 0; c < model->columnCount(); ++c)
                    line += QLatin1Char(' ') + model->headerData(c, Qt::Horizontal).toString();
                line += QStringLiteral(" first=") + model->index(0, 1).data().toString();
            }
        }
        lines.append(line);
    }
    return lines;
}

class ProgramStartTest : public ProgramFixture
{
protected:
    // Starts the program with a configuration of its own files open.
    void start()
    {
        startProgram(7, assembleProgram);
        if (!QDir(workspace().Projects_Dir + "/Boat").exists()) {
            ASSERT_TRUE(QDir().mkpath(workspace().Projects_Dir + "/Boat/bin"));
            for (const char *file : {"ParGen.xml", "NMEA_Rec_Frames.xml", "NMEA_Send_Frames.xml"})
                ASSERT_NO_FATAL_FAILURE(
                    copyFixtureInto(workspace().Projects_Dir + "/Boat", "nmea2000_rows", file));
        }
        openConfigurationNamed("Boat");
    }

    // A language in which every text differs from the one the program started with.
    void changeLanguage()
    {
        Load_Default_Texts();
        setEveryUiText([](int, const QString &text) { return QStringLiteral("<%1>").arg(text); });
        m_program->mainWindow()->Change_Language();
    }

    QStringList showAndLook(QWidget *window)
    {
        window->show();
        const QStringList seen = snapshot(window);
        window->hide();
        return seen;
    }
};

TEST_F(ProgramStartTest, AWindowFirstShownAfterALanguageChangeLooksAsOneShownBefore)
{
    // Every window shown once at once, as if created with the program, then again in
    // another language.
    start();
    for (QWidget *window : m_program->windows())
        showAndLook(window);
    QCoreApplication::processEvents();
    changeLanguage();
    QList<QStringList> shownBefore;
    for (QWidget *window : m_program->windows())
        shownBefore.append(showAndLook(window));

    // Every window shown for the first time in the other language, once the program has
    // gone through its event loop, as a user finds it.
    Load_Default_Texts();
    start();
    QCoreApplication::processEvents();
    changeLanguage();
    ASSERT_EQ(m_program->windows().size(), shownBefore.size());
    for (int i = 0; i < shownBefore.size(); ++i) {
        QWidget *window = m_program->windows().at(i);
        SCOPED_TRACE(window->objectName().toStdString());
        const QStringList firstShown = showAndLook(window);
        const QStringList &before = shownBefore.at(i);
        EXPECT_EQ(firstShown.size(), before.size());
        for (int line = 0; line < std::min(firstShown.size(), before.size()); ++line)
            EXPECT_EQ(firstShown.at(line), before.at(line));
        // The new language is there, not only the same emptiness (About has no texts
        // from the table).
        if (dynamic_cast<LangWindow *>(window))
            EXPECT_TRUE(firstShown.join('\n').contains(QLatin1String("text=<")));
    }
}

QStringList objectNames(const QList<QWidget *> &windows)
{
    QStringList names;
    for (const QWidget *window : windows)
        names.append(window->objectName());
    return names;
}

TEST_F(ProgramStartTest, TheOtherWindowsComeOnceTheMainWindowIsPainted)
{
    startProgram(7, assembleProgram);
    const QStringList atOnce = objectNames(m_program->windows());
    const QStringList mainAtOnce = snapshot(mainWindow());
    ASSERT_FALSE(atOnce.isEmpty());
    m_program.reset();

    m_program = std::make_unique<ProgramWindows>(m_dir.path(), productRow(7), assembleProgram,
                                                 ProgramWindows::Rest::AfterFirstPaint);
    EXPECT_TRUE(m_program->windows().isEmpty());
    // A button does nothing before it is wired: none is, nor is the window painted.
    mainWindow()->show();
    EXPECT_TRUE(m_program->windows().isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow(), generousWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !m_program->windows().isEmpty(); }, generousWaitMs));
    EXPECT_EQ(objectNames(m_program->windows()), atOnce);
    EXPECT_EQ(snapshot(mainWindow()), mainAtOnce);
    EXPECT_NE(mainWindow()->parts().FNew_Project.get(), nullptr);
}

TEST_F(ProgramStartTest, WhatNeedsTheOtherWindowsFirstMakesThem)
{
    startProgram(7, assembleProgram);
    const QStringList atOnce = objectNames(m_program->windows());
    m_program.reset();

    // A change of language before the first paint: the windows come first, in their
    // order, and take the new texts with the rest.
    m_program = std::make_unique<ProgramWindows>(m_dir.path(), productRow(7), assembleProgram,
                                                 ProgramWindows::Rest::AfterFirstPaint);
    changeLanguage();
    EXPECT_EQ(objectNames(m_program->windows()), atOnce);
    EXPECT_EQ(mainWindow()->parts().FNew_Project->windowTitle(), "<" + baseText(38) + ">")
        << mainWindow()->parts().FNew_Project->windowTitle().toStdString();

    // Asked for by the main window itself: made then, and only once.
    m_program = std::make_unique<ProgramWindows>(m_dir.path(), productRow(7), assembleProgram,
                                                 ProgramWindows::Rest::AfterFirstPaint);
    EXPECT_NE(mainWindow()->parts().FOpenConf.get(), nullptr);
    EXPECT_EQ(objectNames(m_program->windows()), atOnce);
    mainWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow(), generousWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(objectNames(m_program->windows()), atOnce);
}

// The program is the gateway variant chosen with the CMake option PRODUCT_TYPE: main()
// starts on the build's row. CTest tells the test that type at run time, so that a tree
// switched to another type rebuilds nothing of the tests.
using ConfiguredProgram = ProgramFixture;

TEST_F(ConfiguredProgram, StartsAsTheProductTypeOfTheBuild)
{
    bool given = false;
    const int configured = qEnvironmentVariableIntValue("TESSALINE_BUILD_PRODUCT_TYPE", &given);
    if (!given)
        GTEST_SKIP() << "run through CTest, which gives the build's type";
    const ProductInfo *product = productInfo(configured);
    ASSERT_NE(product, nullptr) << configured;
    EXPECT_EQ(&buildProduct(), product);
    m_program = std::make_unique<ProgramWindows>(m_dir.path(), buildProduct(), assembleProgram);
    EXPECT_EQ(m_program->state().context.product, product);
    EXPECT_EQ(mainWindow()->windowTitle(), QLatin1String(product->mainTitle));
}

} // namespace
