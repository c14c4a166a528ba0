#include "shared/MessageBoxes.h"
#include "shared/WaitCursor.h"
#include "shared/WindowLook.h"

#include "ModalHelper.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using MessageBoxes::Answer;

struct EnterCase
{
    const char *name;
    std::function<Answer()> show;
    Answer expected;
};

const EnterCase enterCases[] = {
    {"a question answers No",
     [] { return MessageBoxes::ask(nullptr, QStringLiteral("Save anyway?"), {.warning = true}); },
     Answer::No},
    {"with Cancel as well",
     [] { return MessageBoxes::ask(nullptr, QStringLiteral("Replace?"), {.withCancel = true}); },
     Answer::No},
    {"unless it says Yes",
     [] {
         return MessageBoxes::ask(nullptr, QStringLiteral("Change the language?"),
                                  {.onEnter = Answer::Yes});
     },
     Answer::Yes},
    {"or Cancel",
     [] {
         return MessageBoxes::ask(nullptr, QStringLiteral("Add to the file?"),
                                  {.withCancel = true, .onEnter = Answer::Cancel});
     },
     Answer::Cancel},
};

TEST(MessageBoxes, EnterPressesTheDefaultButton)
{
    for (const EnterCase &c : enterCases) {
        SCOPED_TRACE(c.name);
        // Enter as a user presses it: into the box that has just opened, wherever its
        // focus is.
        bool closedByEnter = false;
        WhenModalOpens pressEnter([&closedByEnter](QWidget *box) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(box, generousWaitMs));
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : box, Qt::Key_Return);
            closedByEnter = !box->isVisible();
            // A box that Enter left open would hold the test up.
            if (!closedByEnter)
                QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(c.show(), c.expected);
        EXPECT_TRUE(closedByEnter);
    }
}

// A window that loads or saves puts up the wait cursor; a box it shows meanwhile waits
// for the user under the arrow, and the wait cursor comes back once the box is gone.
TEST(MessageBoxes, ABoxShownUnderTheWaitCursorWaitsUnderTheArrow)
{
    std::optional<Qt::CursorShape> underTheBox;
    {
        const WaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        WhenModalOpens close([&underTheBox](QWidget *box) {
            if (const QCursor *cursor = QGuiApplication::overrideCursor())
                underTheBox = cursor->shape();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        MessageBoxes::showError(nullptr, QStringLiteral("The file cannot be read."));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(underTheBox, Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// In test mode a box that no answer was queued for takes the one Enter gives, as the
// boxes above do on the screen; a queued answer takes its place.
TEST(MessageBoxes, WithoutAQueuedAnswerTheTestSeamPressesEnter)
{
    MessageBoxes::setTestMode(true);
    EXPECT_EQ(MessageBoxes::ask(nullptr, QStringLiteral("Insert anyway?"), {.warning = true}),
              Answer::No);
    EXPECT_EQ(MessageBoxes::ask(nullptr, QStringLiteral("Change?"), {.onEnter = Answer::Yes}),
              Answer::Yes);
    MessageBoxes::queueAnswer(Answer::No);
    EXPECT_EQ(MessageBoxes::ask(nullptr, QStringLiteral("Add?"),
                                {.withCancel = true, .onEnter = Answer::Yes}),
              Answer::No);
    EXPECT_EQ(MessageBoxes::ask(nullptr, QStringLiteral("Add again?"),
                                {.withCancel = true, .onEnter = Answer::Yes}),
              Answer::Yes);
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              (QStringList{QStringLiteral("Insert anyway?"), QStringLiteral("Change?"),
                           QStringLiteral("Add?"), QStringLiteral("Add again?")}));
    MessageBoxes::setTestMode(false);
}

// Under a dark desktop theme a box shows the colours of the window it speaks for, or the
// window look's where it has none, and never light text on the window's light background.
TEST(MessageBoxes, ABoxTakesTheColoursOfItsWindowUnderADarkTheme)
{
    const QPalette desktop = QApplication::palette();
    const auto restore = qScopeGuard([&desktop] { QApplication::setPalette(desktop); });
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(50, 50, 50));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    QApplication::setPalette(dark);

    QWidget window;
    applyWindowLook(&window);
    QPalette own = window.palette();
    own.setColor(QPalette::Window, QColor(250, 240, 200));
    window.setPalette(own);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, generousWaitMs));

    struct Case
    {
        const char *name;
        QWidget *parent;
        QColor background;
    };
    const Case cases[] = {
        {"with its window", &window, QColor(250, 240, 200)},
        {"without one", nullptr, windowBackgroundColour()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QColor background, text, labelText;
        WhenModalOpens look([&](QWidget *box) {
            background = box->palette().color(QPalette::Window);
            text = box->palette().color(QPalette::WindowText);
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
                labelText = label->palette().color(QPalette::WindowText);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        MessageBoxes::showError(c.parent, QStringLiteral("The file could not be written."));
        ASSERT_TRUE(look.fired());
        EXPECT_EQ(background, c.background);
        EXPECT_EQ(text, windowTextColour());
        EXPECT_EQ(labelText, windowTextColour());
    }
}

} // namespace
