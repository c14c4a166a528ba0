// Windows on a screen smaller than they are drawn for: the 1024x768 screen of a cabinet,
// scaled by 2 (cabinet-screen.json gives its size in the pixels windows are drawn in).
#include "shared/Geometry.h"
#include "shared/WindowLook.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QRect room()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// A dialog drawn for 780x650, as large as the M-Bus network editor: a list above a bottom
// row of Import and Export at the left, OK and Cancel at the right, and a note beside them.
class DrawnDialog : public QDialog
{
public:
    explicit DrawnDialog(bool growing)
    {
        applyWindowLook(this);
        if (growing)
            setGrowingClientSize(this, 780, 650);
        else
            setFixedClientSize(this, 780, 650);
        list = new QListWidget(this);
        list->setObjectName("TW");
        for (int i = 0; i < 60; ++i)
            list->addItem(QStringLiteral("Meter %1").arg(i));
        add = createButton(this, "btn_Add_Node", "Add Node");
        note = createLabel(this, "L_Note", "Bytes Used : 95600");
        for (const char *name : {"Btn_ImportNet", "Btn_Export_Map", "Btn_OK", "Btn_Cancel"})
            buttons.append(createButton(this, name, QString::fromLatin1(name).mid(4)));
        connect(buttons.at(2), &QPushButton::clicked, this, &QDialog::accept);
        place();
    }

    // The controls placed for the client area, as a growing window does at every size.
    void place()
    {
        const QSize client = layoutClientSize(this);
        const int bottom = client.height() - 38;
        list->setGeometry(8, 8, client.width() - 16, bottom - 60);
        add->setGeometry(8, bottom - 44, 150, 28);
        note->move(264, bottom + 6);
        buttons.at(0)->setGeometry(8, bottom, 120, 28);
        buttons.at(1)->setGeometry(136, bottom, 120, 28);
        buttons.at(2)->setGeometry(client.width() - 216, bottom, 100, 28);
        buttons.at(3)->setGeometry(client.width() - 108, bottom, 100, 28);
    }

    QListWidget *list;
    QPushButton *add;
    QLabel *note;
    QList<QPushButton *> buttons;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QDialog::resizeEvent(event);
        place();
    }
};

// Every button of the bottom row is whole on the screen and within the window, none over
// another; the controls above it scroll.
void expectBottomRowOnScreen(const DrawnDialog &dialog)
{
    const QRect client = onScreen(&dialog);
    EXPECT_TRUE(room().contains(client)) << client.x() << "," << client.y() << " " << client.width()
                                         << "x" << client.height();
    for (const QPushButton *button : dialog.buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(client.contains(onScreen(button)));
        for (const QPushButton *other : dialog.buttons) {
            if (other != button)
                EXPECT_FALSE(onScreen(other).intersects(onScreen(button)));
        }
        const auto *area = dialog.findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->isAncestorOf(button));
    }
}

TEST(ScreenFit, TheScreenIsTheCabinetsHalved)
{
    EXPECT_EQ(room().size(), QSize(512, 384));
    EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
}

// The window opens within the screen, its controls scroll, and its buttons stay on the
// screen, lined up where the width does not hold them side by side.
TEST(ScreenFit, AFixedWindowLargerThanTheScreenOpensSmallerWithItsButtonsOnIt)
{
    DrawnDialog dialog(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, generousWaitMs));
    EXPECT_TRUE(isScrollingToFit(&dialog));
    EXPECT_LE(dialog.width(), room().width());
    EXPECT_LE(dialog.height(), room().height());
    EXPECT_EQ(layoutClientSize(&dialog), QSize(780, 650));
    // It may be made as large as it is drawn, and no larger.
    EXPECT_EQ(dialog.maximumSize(), QSize(780, 650));
    expectBottomRowOnScreen(dialog);
    EXPECT_TRUE(dialog.isAncestorOf(dialog.note));
    EXPECT_FALSE(dialog.findChild<QScrollArea *>()->isAncestorOf(dialog.note));

    // Its controls keep their places in the area that scrolls, and can be brought into view.
    auto *area = dialog.findChild<QScrollArea *>();
    EXPECT_TRUE(area->isAncestorOf(dialog.list));
    EXPECT_EQ(dialog.list->geometry(), QRect(8, 8, 764, 552));
    area->ensureWidgetVisible(dialog.add);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return onScreen(area->viewport()).contains(onScreen(dialog.add)); }, generousWaitMs));

    // OK is a button as before.
    QTest::mouseClick(dialog.buttons.at(2), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Drawn for less than the screen, a window is as it was: fixed, without a scrolling area.
TEST(ScreenFit, AWindowThatFitsKeepsItsSize)
{
    QDialog dialog;
    setFixedClientSize(&dialog, 300, 200);
    createButton(&dialog, "Btn_OK", "OK")->setGeometry(192, 164, 100, 28);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, generousWaitMs));
    EXPECT_FALSE(isScrollingToFit(&dialog));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.findChild<QScrollArea *>(), nullptr);
    EXPECT_EQ(dialog.findChild<QPushButton *>("Btn_OK")->parentWidget(), &dialog);
}

// A growing window scrolls while it is smaller than it is drawn, and lays its controls out
// for the window once it is made that large; smaller again, it scrolls again.
TEST(ScreenFit, AGrowingWindowScrollsUntilItIsMadeAsLargeAsItIsDrawn)
{
    DrawnDialog dialog(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, generousWaitMs));
    EXPECT_TRUE(isScrollingToFit(&dialog));
    const QSize opened = dialog.size();
    EXPECT_TRUE(room().size().expandedTo(opened) == room().size());
    EXPECT_EQ(dialog.minimumSize(), opened);
    expectBottomRowOnScreen(dialog);

    // Wider than drawn but still too low: the controls take the width, and the buttons stand
    // in their places again, OK and Cancel at the right edge.
    dialog.resize(900, opened.height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.width() == 900; }, generousWaitMs));
    EXPECT_TRUE(isScrollingToFit(&dialog));
    EXPECT_EQ(layoutClientSize(&dialog).width(), 900);
    EXPECT_EQ(dialog.list->width(), 900 - 16);
    EXPECT_EQ(dialog.buttons.at(3)->mapTo(&dialog, QPoint(0, 0)).x(), 900 - 108);
    EXPECT_EQ(dialog.buttons.at(0)->mapTo(&dialog, QPoint(0, 0)).x(), 8);

    dialog.resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.height() == 700; }, generousWaitMs));
    EXPECT_FALSE(isScrollingToFit(&dialog));
    EXPECT_EQ(dialog.findChild<QScrollArea *>(), nullptr);
    for (QWidget *control : {static_cast<QWidget *>(dialog.list), static_cast<QWidget *>(dialog.note),
                             static_cast<QWidget *>(dialog.buttons.at(3))})
        EXPECT_EQ(control->parentWidget(), &dialog) << control->objectName().toStdString();
    EXPECT_EQ(dialog.buttons.at(3)->geometry(), QRect(900 - 108, 700 - 38, 100, 28));
    EXPECT_EQ(dialog.list->geometry(), QRect(8, 8, 884, 700 - 38 - 60));

    dialog.resize(opened);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.size() == opened; }, generousWaitMs));
    EXPECT_TRUE(isScrollingToFit(&dialog));
    expectBottomRowOnScreen(dialog);
    dialog.reject();
}

} // namespace
