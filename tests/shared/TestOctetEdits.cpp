/*
 * Checks what a typed dot does in a chain of line edits: it moves the focus to the next edit and
 * is not entered, while in the last edit it is refused or typed as the chain was told. The tests
 * show a real window and wait until it is active, because the outcome is read from the
 * application's focus widget as well as from the texts. A test therefore builds and chains the
 * edits first, then focuses one, types, and compares.
 */
#include "shared/OctetEdits.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using OctetEdits::LastDot;

class OctetEditsTest : public ::testing::Test
{
protected:
    // Four edits in a window, each holding "1", chained as given.
    void build(LastDot last)
    {
        // Replacing the window deletes the old one with its edits, so the list is cleared before
        // it is filled again.
        window = std::make_unique<QWidget>();
        edits.clear();
        for (int i = 0; i < 4; ++i) {
            // The window owns the edits; the list only points to them.
            auto *edit = new QLineEdit(QStringLiteral("1"), window.get());
            edit->setGeometry(10 + 50 * i, 10, 40, 21);
            edits.append(edit);
        }
        OctetEdits::chain(edits, last);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), generousWaitMs));
    }

    // Types "." at the end of edit i.
    void dotInto(int i, Qt::KeyboardModifiers modifiers = {})
    {
        edits[i]->setFocus();
        // Puts the cursor behind the text with nothing selected, so that a dot that is typed gives
        // "1." and does not replace the "1".
        edits[i]->end(false);
        QTest::keyClick(edits[i], Qt::Key_Period, modifiers);
    }

    // Gives the index of the focused edit, or -1 when another widget has the focus.
    int focused() const
    {
        return edits.indexOf(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    }

    std::unique_ptr<QWidget> window;
    QList<QLineEdit *> edits;
};

struct DotCase
{
    const char *name;
    LastDot last;
    int from;
    // Runs after chaining, so it changes edits the chain already knows. It takes the list by
    // reference so that a case can clear the slot of an edit it deletes. Empty means nothing to
    // prepare.
    std::function<void(QList<QLineEdit *> &)> prepare;
    QString text; // the text of the edit typed into afterwards
    int focus;    // the edit that has the focus afterwards
};

// When the next edit cannot take the focus, the dot is swallowed and the focus stays: with edit 2
// hidden, a dot in edit 1 does not skip on to edit 3. LastDot::Typed does not help edit 2 when
// edit 3 is disabled, since edit 2 is still not the last.
const DotCase dotCases[] = {
    {"moves on", LastDot::Refused, 0, {}, "1", 1},
    {"moves on when the last takes dots", LastDot::Typed, 2, {}, "1", 3},
    {"refused in the last edit", LastDot::Refused, 3, {}, "1", 3},
    {"typed in the last edit", LastDot::Typed, 3, {}, "1.", 3},
    {"next edit hidden", LastDot::Refused, 1, [](QList<QLineEdit *> &e) { e[2]->hide(); }, "1", 1},
    {"next edit disabled", LastDot::Typed, 2,
     [](QList<QLineEdit *> &e) { e[3]->setEnabled(false); }, "1", 2},
    {"next edit deleted", LastDot::Refused, 0,
     [](QList<QLineEdit *> &e) {
         // Deleting the child also takes it out of its window, so the window will not delete it
         // again.
         delete e[1];
         e[1] = nullptr;
     },
     "1", 0},
};

TEST_F(OctetEditsTest, WhereTheDotGoes)
{
    for (const DotCase &c : dotCases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh edits, so one hidden or deleted by a case cannot affect the next.
        build(c.last);
        // Calling an empty std::function would throw.
        if (c.prepare)
            c.prepare(edits);
        dotInto(c.from);
        EXPECT_EQ(edits[c.from]->text(), c.text);
        EXPECT_EQ(focused(), c.focus);
    }
}

TEST_F(OctetEditsTest, TheKeypadPointIsADotToo)
{
    build(LastDot::Refused);
    dotInto(0, Qt::KeypadModifier);
    EXPECT_EQ(edits[0]->text(), "1");
    EXPECT_EQ(focused(), 1);
}

TEST_F(OctetEditsTest, EveryOtherKeyIsTypedAsItIs)
{
    // No digit filter and no length limit: a wrong octet is the check's to report.
    build(LastDot::Refused);
    edits[0]->setFocus();
    edits[0]->end(false);
    // The text follows the "1" already there, and the comma neither moves the focus nor is
    // dropped.
    QTest::keyClicks(edits[0], "2,a 3456");
    EXPECT_EQ(edits[0]->text(), "12,a 3456");
    EXPECT_EQ(focused(), 0);
}

TEST_F(OctetEditsTest, AChainOfOneOnlyRefusesTheDot)
{
    // Built by hand because build() makes four edits; the fixture's list stays empty here.
    window = std::make_unique<QWidget>();
    auto *single = new QLineEdit(QStringLiteral("12"), window.get());
    auto *other = new QLineEdit(window.get());
    OctetEdits::chain({single}, LastDot::Refused);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), generousWaitMs));
    single->setFocus();
    single->end(false);
    // The 3 and the 4 are typed behind "12" and the dot between them vanishes, which leaves
    // "1234".
    QTest::keyClicks(single, "3.4");
    EXPECT_EQ(single->text(), "1234");
    EXPECT_TRUE(single->hasFocus());
    // Edits outside a chain are left alone.
    QTest::keyClicks(other, "1.2");
    EXPECT_EQ(other->text(), "1.2");
}

} // namespace
