/*
 * Checks the windows' look by drawing real widgets and comparing exact pixel colours, whole
 * pictures and size hints. The look is a proxy style over the application's own style, so it is
 * shared by all widgets, and the tests reach the style beneath through baseStyle. Windows are
 * shown and exposed before their pixels or tooltips are read, since hovering and painting depend
 * on it. Mouse position, application style and icon theme paths outlive a single test; code that
 * depends on one sets it first, and the style and the theme paths are set again at the end of the
 * tests that change them.
 */
#include "shared/WindowLook.h"

#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Also the colour of a disabled caption, which is how the state test finds one.
const QColor borderGrey(160, 160, 160);
const QColor hoverYellow(255, 255, 200);

const char *captionName(ButtonCaption caption)
{
    switch (caption) {
    case ButtonCaption::Centred:
        return "centred";
    case ButtonCaption::Left:
        return "left";
    case ButtonCaption::Unpadded:
        return "unpadded";
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new caption place is left out above.
    return "";
}

// A window in the look with one button of each caption place.
class ButtonLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        applyWindowLook(&window);
        int y = 10;
        // Buttons are appended in the order of captions, so one index serves both lists and the
        // padding tables of the tests. The rows start at y 10, 50 and 90, and y ends at 130, the
        // window's height.
        for (ButtonCaption caption : captions) {
            QPushButton *button = createButton(&window, QStringLiteral("Btn"), QStringLiteral("Open"));
            setButtonCaption(button, caption);
            button->setGeometry(10, y, 120, 30);
            buttons.append(button);
            y += 40;
        }
        window.setGeometry(0, 0, 300, y);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, generousWaitMs));
    }

    const QList<ButtonCaption> captions = {ButtonCaption::Centred, ButtonCaption::Left,
                                           ButtonCaption::Unpadded};
    QWidget window;
    QList<QPushButton *> buttons;
};

// Paints the button afresh and fixes the pixel format, because QImage's == also compares formats.
// Only the button is in the picture, so its place in the window does not matter.
QImage picture(QPushButton *button)
{
    return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Looks for an exact match: a blended pixel at a letter's edge does not count, so one pixel of the
// full colour must exist.
bool contains(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)) == colour)
                return true;
        }
    }
    return false;
}

TEST_F(ButtonLook, FaceAndBorderFollowTheButtonsState)
{
    struct State
    {
        const char *name;
        bool enabled;
        bool down;
        bool hovered;
        QColor face;
    };
    // Two states set flags that compete: pressed wins over hovered, and a disabled button does not
    // light up under the pointer.
    const State states[] = {
        {"normal", true, false, false, windowBackgroundColour()},
        {"hovered", true, false, true, hoverYellow},
        {"pressed", true, true, true, pressedButtonColour()},
        {"disabled", false, false, false, windowBackgroundColour()},
        {"disabled, hovered", false, false, true, windowBackgroundColour()},
    };
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *button = buttons[i];
        for (const State &state : states) {
            SCOPED_TRACE(testing::Message() << captionName(captions[i]) << ", " << state.name);
            button->setEnabled(state.enabled);
            // Gives the pressed look without sending pressed or clicked signals.
            button->setDown(state.down);
            // Parks the pointer in the window's top right corner, at (299, 1), clear of the
            // buttons, which end before x 130. Otherwise the hover of the previous state would
            // carry over into this one.
            QTest::mouseMove(&window, QPoint(window.width() - 1, 1));
            if (state.hovered)
                QTest::mouseMove(button, QPoint(5, 5));
            const QImage image = picture(button);
            EXPECT_EQ(QColor(image.pixel(2, 2)), state.face);
            // Two opposite corners cover the first and last row and column. The search for a grey
            // caption then trims two pixels from each side, or the border itself would be found in
            // every state.
            for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
                EXPECT_EQ(QColor(image.pixel(corner)), borderGrey);
            // A disabled caption is grey.
            EXPECT_EQ(contains(image.copy(image.rect().adjusted(2, 2, -2, -2)), borderGrey),
                      !state.enabled);
        }
        button->setEnabled(true);
        button->setDown(false);
    }
}

// Layouts and message boxes size a button by what it asks for: its caption, the padding on
// the side of its caption place and the one-pixel border, and never less than the
// application's own style asks for a button of that caption.
TEST_F(ButtonLook, AButtonAsksForItsCaptionPaddingAndBorderAndTheStylesLeast)
{
    // The style under the look. A plain button drawn with it tells the least size that style asks
    // for.
    QStyle *own = qobject_cast<QProxyStyle *>(QApplication::style())->baseStyle();
    // Both sides together, border included, in the order of captions. The unpadded place adds just
    // the border: a caption of 40 by 15 asks for 42 by 17, unless the plain button asks for more
    // in either direction.
    const QSize padding[] = {QSize(14, 6), QSize(16, 6), QSize(2, 2)};
    for (const char *text : {"OK", "Open the configuration of the gateway"}) {
        QPushButton plain(QString::fromLatin1(text));
        // The plain button has no parent to inherit a font from; a different font would make the
        // two size hints incomparable.
        plain.setFont(buttons[0]->font());
        // setStyle on a widget does not take ownership, so the application's style survives this
        // button.
        plain.setStyle(own);
        for (int i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE(testing::Message() << captionName(captions[i]) << ", " << text);
            buttons[i]->setText(QString::fromLatin1(text));
            const QSize caption = buttons[i]->fontMetrics().size(Qt::TextShowMnemonic, text);
            EXPECT_EQ(buttons[i]->sizeHint(), (caption + padding[i]).expandedTo(plain.sizeHint()));
        }
    }
}

// A caption longer than its button is cut with "…", at the padding of its caption place.
TEST_F(ButtonLook, ACaptionTooLongIsCutWithAnEllipsis)
{
    const QString caption = QStringLiteral("Kommunikation einstellen");
    const int padding[] = {14, 16, 2};
    for (int i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(captionName(captions[i]));
        QPushButton *cut = buttons[i];
        cut->setText(caption);
        // For a button 120 wide this leaves 106, 104 and 118 pixels for the three places.
        const int room = cut->width() - padding[i];
        // Makes sure the caption really is too long; otherwise nothing would be cut and the
        // comparison would prove nothing.
        ASSERT_GT(cut->fontMetrics().horizontalAdvance(caption), room);
        // The twin gets the text already shortened by Qt to the same room, so equal pictures mean
        // the same cut at the same position.
        QPushButton *twin =
            createButton(&window, QStringLiteral("Twin"),
                         cut->fontMetrics().elidedText(caption, Qt::ElideRight, room));
        setButtonCaption(twin, captions[i]);
        twin->setGeometry(cut->geometry().translated(140, 0));
        // A child added to a window already on screen stays hidden until shown.
        twin->show();
        EXPECT_EQ(picture(cut), picture(twin));
        delete twin;
    }
}

TEST_F(ButtonLook, TheLeftCaptionStandsAtTheLeftEdge)
{
    // The first column the caption colours, in the middle row.
    const auto firstInk = [](QPushButton *button) {
        const QImage image = picture(button);
        // Leaves out the first and last column, which belong to the border. A caption that is not
        // found gives -1 and fails the lower bound on left.
        for (int x = 1; x < image.width() - 1; ++x) {
            if (QColor(image.pixel(x, image.height() / 2)) != windowBackgroundColour())
                return x;
        }
        return -1;
    };
    const int centred = firstInk(buttons[0]);
    const int left = firstInk(buttons[1]);
    // A range, because the first coloured column depends on the font's glyph as well as on the
    // padding.
    EXPECT_GE(left, 9);
    EXPECT_LT(left, 14);
    EXPECT_GT(centred, left + 20);
}

// The look is the application's: a message box nobody gave it has it too. Its buttons are
// as wide as the application's style makes them, and the one Enter presses is marked.
TEST(WindowLookStyle, ReachesMessageBoxesWithTheirSizesAndTheirDefault)
{
    struct Case
    {
        const char *name;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton byDefault;
        // NoButton where the box has a single button, which ends the case before the comparison
        // with an unmarked one.
        QMessageBox::StandardButton other;
    };
    const Case cases[] = {
        {"OK", QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoButton},
        {"Yes and No", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Title"), QStringLiteral("Text"),
                        c.buttons);
        box.setDefaultButton(c.byDefault);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, generousWaitMs));
        auto *pressedByEnter = qobject_cast<QPushButton *>(box.button(c.byDefault));
        EXPECT_GE(pressedByEnter->width(), 75);
        const QImage marked = picture(pressedByEnter);
        // The default button's border is two pixels thick in the highlight colour. The other
        // button has grey at (0, 0) and already its face at (1, 1).
        for (const QPoint inBorder : {QPoint(0, 0), QPoint(1, 1)})
            EXPECT_EQ(QColor(marked.pixel(inBorder)),
                      pressedByEnter->palette().color(QPalette::Highlight));
        if (c.other == QMessageBox::NoButton)
            continue;
        auto *other = qobject_cast<QPushButton *>(box.button(c.other));
        // The thicker mark must not make the default button larger than its neighbour.
        EXPECT_EQ(other->size(), pressedByEnter->size());
        const QImage plain = picture(other);
        EXPECT_EQ(QColor(plain.pixel(0, 0)), borderGrey);
        EXPECT_EQ(QColor(plain.pixel(1, 1)), windowBackgroundColour());
    }
}

// Where a caption does not fit its widget, the widget's tooltip shows it whole, before the
// widget's own hint; where it fits, only the hint shows.
TEST(CutCaptions, AreShownWholeAsTheTooltip)
{
    const QString caption = QStringLiteral("Dynamic Map (Recommended)");
    struct Case
    {
        const char *name;
        // Builds the widget under test with the given caption; it is called twice per window, for
        // a narrow and a wide one.
        std::function<QWidget *(QWidget *parent, const QString &caption)> make;
    };
    const Case cases[] = {
        {"push button",
         [](QWidget *parent, const QString &text) { return createButton(parent, "Btn", text); }},
        {"push button with its caption at the left",
         [](QWidget *parent, const QString &text) {
             QPushButton *button = createButton(parent, "Btn", text);
             setButtonCaption(button, ButtonCaption::Left);
             // The icon takes width from the caption, so the room for the text is less than the
             // button's padding alone would leave.
             button->setIcon(standardIcon(QStyle::SP_FileIcon));
             return button;
         }},
        {"check box",
         [](QWidget *parent, const QString &text) { return new QCheckBox(text, parent); }},
        {"radio button",
         [](QWidget *parent, const QString &text) { return new QRadioButton(text, parent); }},
        {"list box",
         [](QWidget *parent, const QString &text) {
             auto *box = new QComboBox(parent);
             box->addItems({QStringLiteral("Fixed Map"), text});
             // A list box displays its current entry, and the first one would be current by
             // default. The long text has to be chosen to become the caption.
             box->setCurrentIndex(1);
             return box;
         }},
    };
    const auto tipOver = [](QWidget *widget) {
        // Hiding a tooltip takes effect after a short delay. Without the wait, the tip of the
        // previous widget could be read as this one's.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, generousWaitMs));
        // Painted first: the caption is cut where it is drawn.
        widget->grab();
        // Sent directly, so the test needs neither a resting pointer nor the usual delay before a
        // tooltip.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &help);
        // No visible tooltip counts as an empty text, which is what a wide widget without a hint
        // must give.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const Case &c : cases) {
        for (const QString &hint : {QString(), QStringLiteral("Choose the map")}) {
            SCOPED_TRACE(testing::Message() << c.name << ", hint \"" << hint.toStdString() << "\"");
            QWidget window;
            applyWindowLook(&window);
            window.setGeometry(0, 0, 300, 100);
            QWidget *narrow = c.make(&window, caption);
            // The same caption gets 110 pixels here and 280 in the wide widget: cut in the first,
            // whole in the second.
            narrow->setGeometry(10, 10, 110, 24);
            narrow->setToolTip(hint);
            QWidget *wide = c.make(&window, caption);
            wide->setGeometry(10, 50, 280, 24);
            wide->setToolTip(hint);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, generousWaitMs));
            EXPECT_EQ(tipOver(narrow), hint.isEmpty() ? caption : caption + "\n" + hint);
            EXPECT_EQ(tipOver(wide), hint);
        }
    }
}

// The look stands over the application's own style, not over a copy of it; another style
// set on the application takes the look again when asked.
TEST(WindowLookStyle, StandsOverTheApplicationsStyle)
{
    // Gives null when the application's style is not a proxy, that is, when the look is not in
    // place.
    const auto base = [] {
        auto *look = qobject_cast<QProxyStyle *>(QApplication::style());
        return look ? look->baseStyle() : nullptr;
    };
    QStyle *own = base();
    ASSERT_NE(own, nullptr);
    // A repeated call must not stack a second look on the first: the base stays the same object
    // and is itself no proxy.
    useWindowLookStyle();
    EXPECT_EQ(base(), own);
    EXPECT_EQ(qobject_cast<QProxyStyle *>(own), nullptr);

    QStyle *windows = QStyleFactory::create(QStringLiteral("Windows"));
    ASSERT_NE(windows, nullptr);
    // The application takes ownership of the new style and may delete the former one, so own is
    // not used from here on.
    QApplication::setStyle(windows);
    useWindowLookStyle();
    EXPECT_EQ(base(), windows);
    QWidget window;
    applyWindowLook(&window);
    QPushButton *button = createButton(&window, QStringLiteral("Btn"), QStringLiteral("Open"));
    button->setGeometry(10, 10, 90, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, generousWaitMs));
    // Shows that the look also draws over the other base style, not merely that it was installed.
    EXPECT_EQ(QColor(picture(button).pixel(0, 0)), borderGrey);

    // The style belongs to the whole application, so Fusion with the look over it is put in place
    // for the tests that follow.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    useWindowLookStyle();
}

TEST(WindowLookStyle, CompactTabCaptionsTakeLessRoom)
{
    // Neither bar is shown: size hints are enough. Both get the same caption, so the width can
    // differ only through the compact setting, and the height must not change.
    QTabBar normal;
    QTabBar compact;
    setCompactTabCaptions(&compact);
    for (QTabBar *bar : {&normal, &compact})
        bar->addTab(QStringLiteral("Status of the Polls (B0/B1)"));
    EXPECT_LT(compact.sizeHint().width(), normal.sizeHint().width());
    EXPECT_EQ(compact.sizeHint().height(), normal.sizeHint().height());
}

// A window that opens beneath a resting pointer: the button under it lights up once the
// mouse moves, not before.
TEST(ButtonLookUnderPointer, LightsUpOnceTheMouseMoves)
{
    QWidget before;
    before.setGeometry(0, 0, 300, 200);
    before.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&before, generousWaitMs));
    // Leaves the pointer at (50, 30). The next window opens at the same place, with its button
    // spanning 10 to 100 across and 10 to 50 down, so the pointer rests on it without having
    // moved.
    QTest::mouseMove(&before, QPoint(50, 30));
    before.hide();

    QWidget window;
    applyWindowLook(&window);
    QPushButton *button = createButton(&window, QStringLiteral("Btn_Open"), QStringLiteral("Open"));
    button->setGeometry(10, 10, 90, 40);
    window.setGeometry(0, 0, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, generousWaitMs));
    // Qt already counts the button as under the mouse, yet its face must still be the plain one.
    // Without this check the test could pass with the pointer elsewhere.
    ASSERT_TRUE(button->underMouse());
    EXPECT_EQ(QColor(picture(button).pixel(5, 5)), windowBackgroundColour());
    // (41, 21) in the button is (51, 31) in the window, one pixel from the resting point in each
    // direction: a real move, still inside the button.
    QTest::mouseMove(button, QPoint(41, 21));
    EXPECT_EQ(QColor(picture(button).pixel(5, 5)), hoverYellow);
}

} // namespace

// The pictures the program carries for its buttons are the ones the application's style
// draws where no icon theme has any: at every size a button may ask for, in every mode.
TEST(ButtonPictures, AreTheStylesOwnPictures)
{
    const auto sizes = [](const QIcon &icon) {
        QList<int> widths;
        for (const QSize &size : icon.availableSizes())
            widths.append(size.width());
        // Sorted so that the comparison does not hang on the order in which an icon lists its
        // sizes.
        std::sort(widths.begin(), widths.end());
        return widths;
    };
    EXPECT_EQ(sizes(standardIcon(QStyle::SP_FileIcon)), (QList<int>{16, 32, 128}));

    QTemporaryDir noThemes;
    ASSERT_TRUE(noThemes.isValid());
    const QStringList themePaths = QIcon::themeSearchPaths();
    // An empty directory as the only search path keeps icon themes out, so the style has to fall
    // back on its own pictures.
    QIcon::setThemeSearchPaths({noThemes.path()});
    // Puts the paths back however the test ends. Declared after the directory, the guard runs
    // before that directory is removed.
    const auto restore = qScopeGuard([&] { QIcon::setThemeSearchPaths(themePaths); });

    const QStyle::StandardPixmap carried[] = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_FileDialogContentsView,
        QStyle::SP_DialogCloseButton,     QStyle::SP_FileIcon,
        QStyle::SP_DialogOpenButton,      QStyle::SP_ComputerIcon,
        QStyle::SP_ArrowUp,               QStyle::SP_DialogSaveButton,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_ArrowLeft,
        QStyle::SP_ArrowRight,
    };
    // Both pictures are brought to one format, as == would otherwise tell equal pixels in
    // different formats apart.
    const auto image = [](const QIcon &icon, int size, QIcon::Mode mode) {
        return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
    };
    for (QStyle::StandardPixmap picture : carried) {
        SCOPED_TRACE(int(picture));
        const QIcon ours = standardIcon(picture);
        const QIcon styles = QApplication::style()->standardIcon(picture);
        EXPECT_EQ(sizes(ours), sizes(styles));
        // Sizes an icon lacks are asked for too. The file icon has 16, 32 and 128, so 20, 24, 48
        // and 64 also compare which picture is picked and how it is scaled.
        for (int size : {16, 20, 24, 32, 48, 64, 128})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
                EXPECT_EQ(image(ours, size, mode), image(styles, size, mode))
                    << size << " px, mode " << int(mode);
    }
}
