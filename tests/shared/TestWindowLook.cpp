#include "shared/WindowLook.h"

#include "TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class Look { Normal, Hovered, Pressed, Disabled, DisabledHovered, Focused };

const char *lookName(Look look)
{
    switch (look) {
    case Look::Normal:
        return "normal";
    case Look::Hovered:
        return "hovered";
    case Look::Pressed:
        return "pressed";
    case Look::Disabled:
        return "disabled";
    case Look::DisabledHovered:
        return "disabled, hovered";
    case Look::Focused:
        return "focused";
    }
    return "";
}

struct ButtonCase
{
    ButtonText text;
    const char *caption;
    bool icon;
    QSize size;
};

// One window with the look's style sheet, one without it whose buttons take the look by
// themselves; their buttons must come out pixel for pixel the same. All buttons are made
// before the windows are first shown, as a window's are.
class ButtonLook : public ::testing::Test
{
protected:
    struct Pair
    {
        QPushButton *sheet;
        QPushButton *plain;
    };

    void SetUp() override
    {
        applyWindowLook(&sheetWindow);
        applyWindowLookWithoutSheet(&plainWindow);
    }

    std::vector<Pair> makeButtons(const std::vector<ButtonCase> &cases)
    {
        std::vector<Pair> pairs;
        int y = 10;
        for (const ButtonCase &c : cases) {
            auto *sheetButton =
                createButton(&sheetWindow, QStringLiteral("Btn_Sheet"), QLatin1String(c.caption));
            auto *plainButton =
                createButton(&plainWindow, QStringLiteral("Btn_Plain"), QLatin1String(c.caption));
            if (c.text == ButtonText::Left)
                sheetButton->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
            setButtonLook(plainButton, c.text);
            for (QPushButton *b : {sheetButton, plainButton}) {
                b->setGeometry(QRect(QPoint(10, y), c.size));
                if (c.icon) {
                    b->setIconSize(QSize(32, 32));
                    b->setIcon(standardIcon(QStyle::SP_DialogOpenButton));
                }
            }
            y += c.size.height() + 10;
            pairs.push_back({sheetButton, plainButton});
        }
        sheetWindow.setGeometry(0, 0, 300, y);
        plainWindow.setGeometry(320, 0, 300, y);
        for (QWidget *window : {&sheetWindow, &plainWindow}) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window, generousWaitMs));
        }
        return pairs;
    }

    // The button as it paints itself, or for focus (shown only where the window is active
    // and focus came by keyboard) as its style draws it with the focus states set.
    static QImage picture(QPushButton *button, Look look)
    {
        const bool hovered = look == Look::Hovered || look == Look::DisabledHovered;
        button->setEnabled(look != Look::Disabled && look != Look::DisabledHovered);
        button->setDown(look == Look::Pressed);
        QTest::mouseMove(button->window(), QPoint(button->window()->width() - 1, 1));
        if (hovered)
            QTest::mouseMove(button, button->rect().center());
        EXPECT_EQ(button->underMouse(), hovered);
        if (look != Look::Focused)
            return button->grab().toImage().convertToFormat(QImage::Format_ARGB32);

        QImage image(button->size(), QImage::Format_ARGB32);
        image.fill(windowBackgroundColour());
        QPainter painter(&image);
        painter.setFont(button->font());
        QStyleOptionButton option;
        option.initFrom(button);
        option.state |=
            QStyle::State_Raised | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
        return image;
    }

    QWidget sheetWindow;
    QWidget plainWindow;
};

TEST_F(ButtonLook, DrawsWhatTheStyleSheetDrawsInEveryState)
{
    const std::vector<ButtonCase> cases = {
        {ButtonText::Centred, "Open", false, QSize(90, 25)},
        {ButtonText::Centred, "Open", true, QSize(120, 44)},
        {ButtonText::Centred, "", true, QSize(44, 44)},
        {ButtonText::Centred, "A caption far longer than its button", false, QSize(80, 23)},
        {ButtonText::Left, "Communication parameters", true, QSize(260, 40)},
        {ButtonText::Left, "Step without icon", false, QSize(200, 30)},
        {ButtonText::Left, "A caption far longer than its button", true, QSize(90, 40)},
    };
    const Look looks[] = {Look::Normal,   Look::Hovered,         Look::Pressed,
                          Look::Disabled, Look::DisabledHovered, Look::Focused};
    const std::vector<Pair> buttons = makeButtons(cases);
    for (size_t i = 0; i < cases.size(); ++i) {
        const ButtonCase &c = cases[i];
        for (Look look : looks) {
            SCOPED_TRACE(testing::Message()
                         << '"' << c.caption << "\" " << (c.icon ? "with icon, " : "")
                         << (c.text == ButtonText::Left ? "left, " : "") << lookName(look));
            const QImage expected = picture(buttons[i].sheet, look);
            const QImage drawn = picture(buttons[i].plain, look);
            ASSERT_EQ(drawn.size(), expected.size());
            EXPECT_TRUE(drawn == expected);
        }
    }
}

// A window that opens beneath a resting pointer: the button under it lights up once the
// mouse moves, in both looks.
TEST(ButtonLookUnderPointer, LightsUpOnceTheMouseMoves)
{
    QImage pictures[2][2]; // [sheet, plain][opened, moved]
    for (int plain = 0; plain < 2; ++plain) {
        QWidget before;
        before.setGeometry(0, 0, 300, 200);
        before.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&before, generousWaitMs));
        QTest::mouseMove(&before, QPoint(50, 30));
        before.hide();

        QWidget window;
        if (plain)
            applyWindowLookWithoutSheet(&window);
        else
            applyWindowLook(&window);
        QPushButton *button =
            createButton(&window, QStringLiteral("Btn_Open"), QStringLiteral("Open"));
        if (plain)
            setButtonLook(button);
        button->setGeometry(10, 10, 90, 40);
        window.setGeometry(0, 0, 300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, generousWaitMs));
        ASSERT_TRUE(button->underMouse());
        pictures[plain][0] = button->grab().toImage();
        QTest::mouseMove(button, QPoint(41, 21));
        pictures[plain][1] = button->grab().toImage();
    }
    EXPECT_TRUE(pictures[1][0] == pictures[0][0]);
    EXPECT_TRUE(pictures[1][1] == pictures[0][1]);
    EXPECT_EQ(QColor(pictures[1][0].pixel(5, 5)), windowBackgroundColour());
    EXPECT_EQ(QColor(pictures[1][1].pixel(5, 5)), QColor(255, 255, 200));
}

} // namespace
