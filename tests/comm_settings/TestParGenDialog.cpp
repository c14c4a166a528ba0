/*
 * Drives the TFParGen dialog with clicks and keys and checks its layout, its loading and saving,
 * its change tracking and the messages it shows. The fixture owns a temporary folder, the program
 * state and the dialog; the dialog keeps reading that state, so tests can change the open
 * configuration under it. Showing the dialog loads the file, and OK checks the values and writes
 * them. Messages are collected instead of waiting for a user: answers are queued before the click
 * that asks, and the texts are taken afterwards. Tables hold the expected sizes and messages for
 * sample product types.
 */
#include "comm_settings/ParGenCounts.h"
#include "comm_settings/UParGen.h"

#include "shared/Errors.h"
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

#include "FormRows.h"
#include "ParGenTestSupport.h"
#include "ProductTypes.h"
#include "ProgramStates.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// GoogleTest prints values in failure messages through PrintTo, found by the argument's namespace.
// The Qt types are global, so these overloads have to stay outside the anonymous namespace below.
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << " x " << s.height();
}

inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

// Two screens side by side: a large desktop screen, where the pointer starts and the
// dialog opens, and a 1366 x 768 laptop screen. Set before the application starts.
[[maybe_unused]] const bool screensConfigured = [] {
    // A platform the user chose is left alone, except plain offscreen, which gets the screens
    // added. Where no screens of these names exist, the small-screen test stops at its assertion
    // on them.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" +
                    (testDataDir("comm_settings") + "/desktop_and_laptop_screens.json").toUtf8());
    // The value itself is of no use; initializing the constant is what runs the lambda before
    // main.
    return true;
}();

// Gives nullptr when no screen has the name, so callers have to check before using it.
QScreen *screenNamed(const char *name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name))
            return screen;
    }
    return nullptr;
}

// A control's place in the form, whatever stands between.
QRect inForm(const QWidget *w)
{
    // A box's own geometry is relative to its parent, which lies inside the scroll area. Mapping
    // to the window makes positions comparable with those of the buttons and with the heights in
    // the tables.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Gives a test one dialog at a time. open builds a new dialog and shows it, while reopen hides and
// shows the same one, which matters for what outlives an opening, such as collapsed boxes.
class ParGenDialog : public WindowTest
{
protected:
    void SetUp() override
    {
        Load_Default_Texts();
        // Without the folder the file tests would mean nothing, so the test ends here.
        ASSERT_TRUE(m_dir.isValid());
        m_files.Project_Name = QStringLiteral("Plant");
        m_files.Project_Dir = m_dir.path();
        // These are paths and not yet files: a test that wants a file writes it, and a test that
        // does not gets the behaviour of a new configuration.
        m_files.File_ParGen = m_dir.filePath("ParGen.xml");
        m_files.File_ModbusM_SetAccess = m_dir.filePath("ModbusM_SetAccess.xml");
        m_files.File_CAN_Rec_Frames = m_dir.filePath("CAN_Rec_Frames.xml");
        m_files.File_CAN_Send_Frames = m_dir.filePath("CAN_Send_Frames.xml");
        m_files.File_M_Bus = m_dir.filePath("M_Bus.xml");
    }

    void TearDown() override
    {
        // The dialog goes first, while the state it reads and the counter it may call are still
        // there.
        m_dialog.reset();
        // The dialog opens on the screen where the pointer is, so a pointer left on the laptop
        // screen would change the layout in later tests.
        QCursor::setPos(m_savedCursor);
        // Counters set here may capture the fixture, so none may stay behind when it is destroyed.
        setMBusByteCounter({});
    }

    // The run's state on the product type's row, with the test's files open.
    void startOn(int type)
    {
        // An older dialog still reads m_state, so it is destroyed before the state is replaced.
        m_dialog.reset();
        m_state = stateOn(productRow(type), m_dir.path());
        // Replaces the configuration that came with the state, so the paths are the same for
        // whichever type is opened.
        m_state.configuration = m_files;
    }

    // Creates the dialog on the run's state, as the program does at start.
    TFParGen *createOnState()
    {
        // The dialog follows m_state from here on: later changes of the configuration show at its
        // next opening or at OK.
        m_dialog = std::make_unique<TFParGen>(m_state);
        return m_dialog.get();
    }

    TFParGen *create(int type)
    {
        startOn(type);
        return createOnState();
    }

    // Opens the dialog as the main window does; every opening loads the file.
    TFParGen *open(int type)
    {
        // show is what loads the file, so files and state have to be in place before the call.
        create(type)->show();
        return m_dialog.get();
    }

    // Keeps the dialog object, and with it the collapsed boxes, but loads the file again.
    void reopen()
    {
        m_dialog->hide();
        m_dialog->show();
    }

    template <typename T> T *child(const char *name)
    {
        // findChild searches through the scroll area and the boxes by object name. A wrong name is
        // reported here, yet nullptr still goes back to the caller, as a function with a return
        // value cannot use ASSERT.
        T *w = m_dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QLineEdit *edit(const char *name) { return child<QLineEdit>(name); }
    QComboBox *list(const char *name) { return child<QComboBox>(name); }
    QCheckBox *check(const char *name) { return child<QCheckBox>(name); }

    void type(const char *editName, const QString &text)
    {
        // Keys go through the edit's typing rules, such as length limits and lower case, which
        // setText in the check tests goes round. Selecting first makes them replace the old text;
        // an empty text sends no key and leaves the old one.
        QLineEdit *e = edit(editName);
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    QTemporaryDir m_dir;
    // Every file the dialog reads, whichever of them the product type uses.
    Configuration m_files;
    // Declared before m_dialog, so it is destroyed after the dialog that reads it.
    ProgramState m_state;
    std::unique_ptr<TFParGen> m_dialog;
    // Taken when the fixture is built, before a test can move the pointer.
    QPoint m_savedCursor = QCursor::pos();
};

QString trace(int type)
{
    return QStringLiteral("product type %1").arg(type);
}

// ---------------------------------------------------------------------------------------
// Layout

struct LayoutCase
{
    // Types that share the same expected layout.
    QList<int> types;
    int upperHeight;
    // The single box below the upper one; nullopt for a type that has none, whose boxHeight is
    // then 0.
    std::optional<ParGenBox> box;
    int boxHeight;
};

// Without a file: SNMP version 3, "NoAuth NoPriv"; map type "Fixed Map" except for 18.
const LayoutCase layoutCases[] = {
    {{0}, 480, ParGenBox::CAN, 58},
    {{27}, 446, ParGenBox::CAN, 58},
    {{15, 34}, 515, ParGenBox::CAN, 58},
    {{1}, 380, ParGenBox::DNET_Master, 92},
    {{2}, 278, ParGenBox::DNET_Slave, 159},
    {{3}, 278, ParGenBox::PROFIBUS_Slave, 192},
    {{23}, 244, ParGenBox::PROFIBUS_Slave, 192},
    {{4, 25}, 414, ParGenBox::Modbus_Master, 294},
    {{2004}, 246, std::nullopt, 0},
    {{18}, 449, ParGenBox::Modbus_Master, 193},
    {{30, 1018}, 415, ParGenBox::Modbus_Master, 193},
    {{5, 26}, 346, ParGenBox::Modbus_Slave, 226},
    {{16}, 347, ParGenBox::Modbus_Slave, 226},
    {{6, 14}, 278, ParGenBox::J1939, 194},
    {{32}, 415, ParGenBox::J1939, 194},
    {{7, 28}, 278, ParGenBox::NMEA2000, 124},
    {{8}, 414, ParGenBox::CANopen, 500},
    {{24}, 346, ParGenBox::CANopen, 500},
    {{33}, 415, ParGenBox::CANopen, 431},
    {{9}, 346, ParGenBox::Serial, 160},
    {{10}, 437, ParGenBox::MBus, 178},
    {{21}, 483, ParGenBox::MBus, 178},
    {{11}, 380, ParGenBox::Modbus_TCP_Master, 258},
    {{19}, 347, ParGenBox::Modbus_TCP_Master, 258},
    {{12}, 346, ParGenBox::Modbus_TCP_Slave, 257},
    {{17}, 347, ParGenBox::Modbus_TCP_Slave, 291},
    {{13}, 346, ParGenBox::EtherNetIP, 224},
    {{35}, 415, ParGenBox::EtherNetIP, 292},
    {{20}, 346, ParGenBox::SNMP, 417},
    {{22, 29}, 278, ParGenBox::DMX, 91},
    {{31}, 346, ParGenBox::Ethernet, 258},
};

// Every row's dialog stacks its shown boxes under the upper box, each 6 below the one
// before, with OK and Cancel 13 below the last; the sample types show exactly the boxes and
// heights of their case.
TEST_F(ParGenDialog, LayoutOfEveryProductType)
{
    // Catches a sample type that has left the product table; the loop below goes by the table's
    // rows and would pass over it.
    expectCasesNameRows(layoutCases);
    for (const ProductInfo &row : productRows()) {
        const int t = row.type;
        SCOPED_TRACE(trace(t).toStdString());
        // The rest of the round depends on the type's form, so a missing one ends the test at
        // once.
        ASSERT_NE(parGenForm(productRow(t)), nullptr) << "no row in the form table";
        open(t);
        const QRect upper = inForm(child<QGroupBox>("GB_PROFINET"));
        EXPECT_EQ(upper.topLeft(), QPoint(8, 70));
        EXPECT_EQ(upper.width(), 296);
        // 26 is the height of a collapsed box, so a taller one is open.
        EXPECT_GT(upper.height(), 26);
        // bottom is the first free line below the last box, not the last line inside it.
        int bottom = 70 + upper.height();
        QList<ParGenBox> shown;
        // The widgets of the boxes exist for every type; those a type does not use are hidden.
        for (int i = 0; i < parGenBoxCount; ++i) {
            const auto box = ParGenBox(i);
            QWidget *w = m_dialog->findChild<QWidget *>(groupBoxName(box));
            ASSERT_NE(w, nullptr);
            if (box == ParGenBox::PROFINET)
                EXPECT_FALSE(w->isHidden());
            else if (!w->isHidden())
                shown.append(box);
        }
        // The enumeration order need not be the order on screen, so the boxes are sorted by their
        // place before the gaps between them are measured.
        std::sort(shown.begin(), shown.end(), [this](ParGenBox a, ParGenBox b) {
            return m_dialog->findChild<QWidget *>(groupBoxName(a))->y() <
                   m_dialog->findChild<QWidget *>(groupBoxName(b))->y();
        });
        for (const ParGenBox box : shown) {
            SCOPED_TRACE(groupBoxName(box).toStdString());
            const QRect placed = inForm(m_dialog->findChild<QWidget *>(groupBoxName(box)));
            // For type 7 the upper box ends at 70 + 278 = 348, which puts the next box at 354.
            EXPECT_EQ(placed.topLeft(), QPoint(8, bottom + 6));
            EXPECT_EQ(placed.width(), 296);
            EXPECT_GT(placed.height(), 26);
            // QRect::bottom() is the last line inside the rectangle, so 1 is added to get the
            // first free line again.
            bottom = placed.bottom() + 1;
        }
        EXPECT_EQ(m_dialog->Btn_OK->geometry(), QRect(68, bottom + 13, 112, 28));
        EXPECT_EQ(m_dialog->Btn_Cancel->geometry(), QRect(192, bottom + 13, 112, 28));
        // The 54 below the last box are the gap of 13, the button height of 28 and a margin of 13.
        // For type 7 the last box ends at 478, giving a height of 532.
        EXPECT_EQ(m_dialog->size(), QSize(312, bottom + 54));

        // Types without a sample case are covered by the general rules above and end their round
        // here.
        const LayoutCase *c = caseNaming(layoutCases, t);
        if (!c)
            continue;
        EXPECT_EQ(upper, QRect(8, 70, 296, c->upperHeight));
        // Compares the full list, so an extra box fails as well as a missing one.
        EXPECT_EQ(shown, c->box ? QList<ParGenBox>{*c->box} : QList<ParGenBox>());
        if (c->box) {
            QWidget *box = m_dialog->findChild<QWidget *>(groupBoxName(*c->box));
            // The height from the table, and not the measured one, sets where the box has to
            // begin.
            EXPECT_EQ(inForm(box), QRect(8, 70 + c->upperHeight + 6, 296, c->boxHeight));
        }
    }
}

TEST_F(ParGenDialog, ProductType7CollapsesAndExpands)
{
    open(7);
    auto *upper = child<QGroupBox>("GB_PROFINET");
    auto *nmea = child<QGroupBox>("GB_NMEA2000");
    EXPECT_EQ(upper->geometry(), QRect(8, 70, 296, 278));
    EXPECT_EQ(nmea->geometry(), QRect(8, 354, 296, 124));
    EXPECT_EQ(m_dialog->Btn_OK->y(), 491);
    EXPECT_EQ(m_dialog->size(), QSize(312, 532));

    auto *collapse = child<QPushButton>("Btn_PROFINET_Collapse");
    auto *expand = child<QPushButton>("Btn_PROFINET_Expande");
    // The button's place is relative to its box, here 5 from the right edge of a box 296 wide.
    EXPECT_EQ(collapse->geometry(), QRect(280, 10, 11, 11));
    EXPECT_TRUE(expand->isHidden());
    collapse->click();
    // Collapsing leaves 26 of the upper box's 278, and what lies below moves up by the 252
    // between: the second box from 354 to 102, OK from 491 to 239.
    EXPECT_EQ(upper->height(), 26);
    EXPECT_EQ(nmea->y(), 102);
    EXPECT_EQ(m_dialog->Btn_OK->y(), 239);
    // The contents are hidden one by one, not merely cut off, so the focus cannot go to a field
    // that is out of sight.
    EXPECT_TRUE(child<QLabel>("L_PROFINET_IP_Add")->isHidden());
    EXPECT_TRUE(collapse->isHidden());
    EXPECT_FALSE(expand->isHidden());
    EXPECT_FALSE(m_dialog->isGroupBoxExpanded(ParGenBox::PROFINET));

    // Collapsed boxes stay collapsed across openings.
    reopen();
    EXPECT_EQ(upper->height(), 26);

    child<QPushButton>("Btn_NMEA2000_Collapse")->click();
    // The second box keeps its place and gives up its height, as nothing above it has changed.
    EXPECT_EQ(nmea->geometry(), QRect(8, 102, 296, 26));
    EXPECT_TRUE(child<QComboBox>("CB_Baud_NMEA2000")->isHidden());

    // Expanding in the other order than collapsing has to lead back to the same layout.
    expand->click();
    child<QPushButton>("Btn_NMEA2000_Expande")->click();
    EXPECT_EQ(upper->geometry(), QRect(8, 70, 296, 278));
    EXPECT_EQ(nmea->geometry(), QRect(8, 354, 296, 124));
    EXPECT_FALSE(child<QLabel>("L_PROFINET_IP_Add")->isHidden());
    EXPECT_FALSE(child<QComboBox>("CB_Baud_NMEA2000")->isHidden());
    EXPECT_EQ(m_dialog->size(), QSize(312, 532));
}

// The product type 8 dialog is 1044 high as laid out: more than a laptop screen holds.
TEST_F(ParGenDialog, OnASmallScreenTheBoxesScrollBetweenTitleAndButtons)
{
    QScreen *laptop = screenNamed("laptop");
    QScreen *desktop = screenNamed("desktop");
    // screenNamed gives nullptr on a platform without the two screens.
    ASSERT_TRUE(laptop && desktop);
    // The pointer decides on which screen the dialog opens, so it is moved before open.
    QCursor::setPos(laptop->geometry().center());
    open(8);
    ASSERT_EQ(m_dialog->screen(), laptop);
    const QRect area = laptop->availableGeometry();
    // The frame is measured and not just the contents, so the title bar and borders have to fit
    // too.
    EXPECT_TRUE(area.contains(m_dialog->frameGeometry()));

    // Title and buttons stay in view; the boxes scroll between them. The scroll bar comes
    // beside the boxes, which keep their margins and places.
    auto *scroll = m_dialog->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    const int bar = scroll->verticalScrollBar()->width();
    // The dialog grows by the width of the bar, so the viewport keeps the full 312 and the boxes
    // need not shrink.
    EXPECT_EQ(m_dialog->width(), 312 + bar);
    EXPECT_EQ(scroll->width(), 312 + bar);
    EXPECT_EQ(scroll->viewport()->width(), 312);
    for (const char *box : {"GB_PROFINET", "GB_CANopen"}) {
        EXPECT_EQ(inForm(child<QGroupBox>(box)).left(), 8) << box;
        EXPECT_EQ(inForm(child<QGroupBox>(box)).width(), 296) << box;
    }
    EXPECT_GT(scroll->y(), inForm(child<QLabel>("L_SW_Desc")).bottom());
    for (QPushButton *button : {m_dialog->Btn_OK, m_dialog->Btn_Cancel}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->isVisible());
        // The buttons are outside the scroll area, which is why scrolling cannot take them away.
        EXPECT_GT(button->y(), scroll->geometry().bottom());
        EXPECT_TRUE(m_dialog->rect().contains(button->geometry()));
        EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
        // childAt returns the topmost child at that point, so nothing covers the button.
        EXPECT_EQ(m_dialog->childAt(button->geometry().center()), button);
    }

    // A field that takes the focus comes into view.
    QWidget *viewport = scroll->viewport();
    // Counts a widget as in view when its whole rectangle lies in the viewport, not just a part of
    // it.
    auto inView = [viewport](QWidget *w) {
        return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
    };
    QLineEdit *lowest = edit("E_CANopen_ID_BAUD_Profinet");
    // Has to be out of view at first, or the scrolling checked next would prove nothing.
    EXPECT_FALSE(inView(lowest));
    m_dialog->activateWindow();
    // Focus belongs to the active window: without the wait, focusWidget may still be null or
    // belong elsewhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get(), generousWaitMs));
    lowest->setFocus();
    EXPECT_TRUE(inView(lowest));
    // "." moves the focus back up to the addresses.
    edit("E_SM2")->setFocus();
    // The key has to move the focus and scroll with it, as E_SM3 was out of view while the lowest
    // field had the focus.
    QTest::keyClick(edit("E_SM2"), Qt::Key_Period);
    EXPECT_EQ(QApplication::focusWidget(), edit("E_SM3"));
    EXPECT_TRUE(inView(edit("E_SM3")));
    EXPECT_FALSE(inView(lowest));

    // Users tab through the fields, from the first address octet down to the lowest.
    edit("E_IP1")->setFocus(Qt::TabFocusReason);
    bool reachedLowest = false;
    // The limit of 80 turns a tab order that misses the lowest field into a failure instead of an
    // endless loop.
    for (int i = 0; i < 80 && !reachedLowest; ++i) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Widgets outside the scroll area, such as the buttons, have no place in the viewport to
        // check.
        if (scroll->isAncestorOf(focused)) {
            EXPECT_TRUE(inView(focused)) << focused->objectName().toStdString();
        }
        reachedLowest = focused == lowest;
        // No further Tab once the field is found, so the focus stays where the loop ended.
        if (!reachedLowest)
            QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_TRUE(reachedLowest);

    // OK is reached with the mouse and saves.
    type("E_CANopen_HeartBeatTime", "250");
    // A real mouse click at the button's place, where click() would work even on a covered button.
    QTest::mouseClick(m_dialog->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_dialog->isHidden());
    EXPECT_TRUE(readAll(m_files.File_ParGen).contains("<CANopen_HeartBeat_Time>250<"));

    // Collapsed, the CANopen box leaves a form that fits: laid out exactly again.
    reopen();
    // Without the 500 of the CANopen box the form needs 490 + 26 + 54 = 570, which the laptop
    // screen holds, so the bar goes and the width is back at 312.
    child<QPushButton>("Btn_CANopen_Collapse")->click();
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(inForm(child<QGroupBox>("GB_PROFINET")), QRect(8, 70, 296, 414));
    EXPECT_EQ(inForm(child<QGroupBox>("GB_CANopen")), QRect(8, 490, 296, 26));
    EXPECT_EQ(m_dialog->Btn_OK->geometry(), QRect(68, 529, 112, 28));
    EXPECT_EQ(m_dialog->size(), QSize(312, 570));
    child<QPushButton>("Btn_CANopen_Expande")->click();
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    // Expanding is a second way to outgrow the screen, after the opening, so the limit has to hold
    // here too.
    EXPECT_TRUE(area.contains(m_dialog->frameGeometry()));

    // Opened next on the large screen, the form is laid out exactly as on any screen it fits.
    m_dialog->hide();
    // The same dialog object is used, so its size limits from the small screen must not carry
    // over.
    QCursor::setPos(desktop->geometry().center());
    m_dialog->show();
    ASSERT_EQ(m_dialog->screen(), desktop);
    EXPECT_TRUE(desktop->availableGeometry().contains(m_dialog->frameGeometry()));
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(inForm(child<QGroupBox>("GB_PROFINET")), QRect(8, 70, 296, 414));
    EXPECT_EQ(inForm(child<QGroupBox>("GB_CANopen")), QRect(8, 490, 296, 500));
    // The field stands at (214, 464) inside its box. With the box at (8, 490) this also shows that
    // the scroll position is back at the top.
    EXPECT_EQ(inForm(lowest), QRect(8 + 214, 490 + 464, lowest->width(), 21));
    EXPECT_EQ(m_dialog->Btn_OK->geometry(), QRect(68, 1003, 112, 28));
    EXPECT_EQ(m_dialog->Btn_Cancel->geometry(), QRect(192, 1003, 112, 28));
    // 490 + 500 = 990 is where the last box ends, and 54 more give 1044.
    EXPECT_EQ(m_dialog->size(), QSize(312, 1044));
}

struct SnmpRowsCase
{
    const char *name;
    int type;
    // Position in the version list: 0 is version 1, 1 is version 2 and 2 is version 3.
    int version;
    int level;
    int privMode;
    // Set just for types whose SNMP rows wait for the dynamic map; the other cases leave it
    // unused.
    int mapType;
    // Height of the upper box, which shows how many rows are in view.
    int upperHeight;
};

// For type 15 each level adds 68: 515, 583, 651. Type 1018 gains the same from level 0 to 1, from
// 415 to 483. The fixed map of type 16 keeps 347 even with version 3 and the highest level chosen.
const SnmpRowsCase snmpRowsCases[] = {
    {"15 version 2", 15, 1, 0, 0, 0, 449},       {"15 NoAuth NoPriv", 15, 2, 0, 0, 0, 515},
    {"15 Auth NoPriv", 15, 2, 1, 0, 0, 583},     {"15 Auth Priv", 15, 2, 2, 0, 0, 651},
    {"21 Auth Priv", 21, 2, 2, 1, 0, 619},       {"16 Fixed Map", 16, 2, 2, 0, 0, 347},
    {"16 Dynamic Map", 16, 2, 2, 0, 1, 585},     {"30 version 1", 30, 0, 0, 0, 1, 349},
    {"1018 Auth NoPriv", 1018, 2, 1, 0, 1, 483},
};

TEST_F(ParGenDialog, SnmpRowsFollowTheLists)
{
    for (const SnmpRowsCase &c : snmpRowsCases) {
        SCOPED_TRACE(c.name);
        open(c.type);
        // The form itself tells whether the rows depend on the map type. The result of find is
        // used at once, so the table may name only types that have this group.
        const bool waitForDynamicMap =
            parGenForm(productRow(c.type))->find<ParGenGroup::SnmpV3>()->withDynamicMapOnly;
        if (waitForDynamicMap)
            list("CB_SNMP_PROFINET_Map_Type")->setCurrentIndex(c.mapType);
        list("CB_PROFI_SNMP_Version")->setCurrentIndex(c.version);
        list("CB_PROFI_SNMP_Secure_Lev")->setCurrentIndex(c.level);
        list("CB_PROFI_SNMP_Priv_Mode")->setCurrentIndex(c.privMode);
        EXPECT_EQ(child<QGroupBox>("GB_PROFINET")->height(), c.upperHeight);
        // The privacy list needs version 3 and the level with privacy, and the dynamic map where
        // the type waits for it. Choosing a high level alone must not bring the row up.
        EXPECT_EQ(list("CB_PROFI_SNMP_Priv_Mode")->isHidden(),
                  !(c.version == 2 && c.level == 2 && (!waitForDynamicMap || c.mapType == 1)));
    }
    // The SNMP map row of 21 sits below the version rows.
    open(21);
    list("CB_PROFI_SNMP_Secure_Lev")->setCurrentIndex(2);
    // The version rows push the map row down, so its place is checked at the highest level, where
    // they take the most room.
    EXPECT_EQ(child<QLabel>("L_PROFI_SNMP_Map")->y(), 585);
    EXPECT_EQ(list("CB_PROFI_SNMP_Map")->geometry().topLeft(), QPoint(148, 582));

    // The agent box of 20 places its own rows and has no Hex box.
    open(20);
    auto *agent = child<QGroupBox>("GB_SNMP");
    // The agent box grows by the same 68 for each level, from 417 over 485 to 553.
    for (const auto &[level, height] : {std::pair{0, 417}, {1, 485}, {2, 553}}) {
        list("CB_SNMP_Secure_Lev")->setCurrentIndex(level);
        EXPECT_EQ(agent->height(), height);
    }
    // The level is still 2, yet version 1 takes the rows of version 3 away, down to 349 and the
    // user name with them.
    list("CB_SNMP_Version")->setCurrentIndex(0);
    EXPECT_EQ(agent->height(), 349);
    EXPECT_TRUE(edit("E_SNMP_User")->isHidden());
}

TEST_F(ParGenDialog, HexPrivacyOptionAndItsLimit)
{
    open(15);
    // The privacy row is out of view at the lower levels, so the level is set before the geometry
    // is read.
    list("CB_PROFI_SNMP_Secure_Lev")->setCurrentIndex(2);
    QCheckBox *hex = check("CB_PROFI_SNMP_Priv_Pass_Hex");
    QLineEdit *privacy = edit("E_PROFI_SNMP_Priv_Pass");
    EXPECT_TRUE(hex->isHidden());
    EXPECT_EQ(privacy->geometry(), QRect(82, 580, 192, 21));

    list("CB_PROFI_SNMP_Priv_Mode")->setCurrentIndex(1); // AES
    EXPECT_FALSE(hex->isHidden());
    EXPECT_EQ(hex->geometry().topLeft(), QPoint(64, 582));
    // The box takes 28 from the left of the edit: 82 becomes 110 and 192 becomes 164, so the right
    // edge stays at 274.
    EXPECT_EQ(privacy->geometry(), QRect(110, 580, 164, 21));

    // 40 keys are more than the limit allows, so the length that results is the limit itself.
    QTest::keyClicks(privacy, QString(40, QLatin1Char('a')));
    EXPECT_EQ(privacy->text().size(), 15);
    // In hexadecimal two digits make one character, so the limit doubles from 15 to 30 as soon as
    // the box is ticked.
    hex->setChecked(true);
    QTest::keyClicks(privacy, QString(40, QLatin1Char('b')));
    EXPECT_EQ(privacy->text().size(), 30);

    // Other SNMP types keep 16 and 32 characters.
    open(18);
    // The SNMP rows of type 18 wait for the dynamic map.
    list("CB_SNMP_PROFINET_Map_Type")->setCurrentIndex(1);
    list("CB_PROFI_SNMP_Secure_Lev")->setCurrentIndex(2);
    QTest::keyClicks(edit("E_PROFI_SNMP_Priv_Pass"), QString(40, QLatin1Char('a')));
    EXPECT_EQ(edit("E_PROFI_SNMP_Priv_Pass")->text().size(), 16);
}

TEST_F(ParGenDialog, PortRowByProductType)
{
    // The label, the use and the width of the port edit go together: the tunnelling port can be
    // edited, the fixed port is shown wider and disabled, and type 18 has no port row.
    open(4);
    EXPECT_EQ(child<QLabel>("L_PROFINET_Port")->text(), uiText(151));
    EXPECT_TRUE(edit("E_PORT")->isEnabled());
    EXPECT_EQ(edit("E_PORT")->geometry(), QRect(148, 188, 128, 21));
    open(7);
    EXPECT_EQ(child<QLabel>("L_PROFINET_Port")->text(), uiText(92));
    EXPECT_FALSE(edit("E_PORT")->isEnabled());
    EXPECT_EQ(edit("E_PORT")->geometry(), QRect(82, 188, 192, 21));
    open(18);
    EXPECT_TRUE(edit("E_PORT")->isHidden());
    open(0);
    // Type 0 shares the poll check box with the Modbus types but gives it a text of its own.
    EXPECT_EQ(check("CB_PROFINET_En_Modbus_Poll")->text(), uiText(1838));
}

TEST_F(ParGenDialog, TextsComeFromTheTextTable)
{
    startOn(7);
    // Changed before the dialog is built, so its first texts have to come from the table. The tags
    // must show as typed, not as markup.
    setUiText(125, QStringLiteral("NMEA <b>box</b>"));
    setUiText(86, QStringLiteral("Communication"));
    createOnState()->show();
    EXPECT_EQ(m_dialog->windowTitle(), "Communication");
    EXPECT_EQ(child<QGroupBox>("GB_NMEA2000")->title(), "NMEA <b>box</b>");
    EXPECT_EQ(child<QLabel>("L_SW_Code")->text(), "CFG-PnNmea");
    EXPECT_EQ(child<QLabel>("L_PROFINET_Name_Station")->text(), uiText(93));
    EXPECT_EQ(child<QPushButton>("Btn_PROFINET_Collapse")->toolTip(), uiText(978));

    // A language change while the dialog lives.
    setUiText(127, QStringLiteral("Zeit"));
    // The table alone does not reach a living dialog; Set_Lang reads the texts into the controls
    // again.
    m_dialog->Set_Lang();
    EXPECT_EQ(child<QLabel>("L_NMEA_TO")->text(), "Zeit");

    open(18);
    EXPECT_EQ(child<QGroupBox>("GB_PROFINET")->title(), uiText(863));
    // The SNMP types use texts of their own for the title and the station name.
    EXPECT_EQ(child<QLabel>("L_PROFINET_Name_Station")->text(), uiText(864));
    EXPECT_EQ(list("CB_PROFI_SNMP_Version")->itemText(2), uiText(983));
}

// ---------------------------------------------------------------------------------------
// Loading and saving

TEST_F(ParGenDialog, ProductType7WholeRoad)
{
    open(7);
    // There is no file yet, so these are the defaults of a new configuration.
    EXPECT_EQ(list("CB_Baud_NMEA2000")->currentText(), "250K");
    EXPECT_EQ(edit("E_TO_NMEA2000")->text(), "0");
    EXPECT_FALSE(check("CB_En_Peer_NMEA2000")->isChecked());

    type("E_IP4", "17");
    type("E_TO_NMEA2000", "30");
    // Position 6 is 500K. The file keeps the position and not the text, which is why 6 is looked
    // for below.
    list("CB_Baud_NMEA2000")->setCurrentIndex(6);
    check("CB_En_Peer_NMEA2000")->setChecked(true);
    QTest::mouseClick(m_dialog->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_dialog->isHidden());

    const QByteArray bytes = readAll(m_files.File_ParGen);
    EXPECT_TRUE(bytes.contains("<PROFINET_IP4>17</PROFINET_IP4>")) << bytes.toStdString();
    // One search string over three elements checks their order and that nothing stands between
    // them.
    EXPECT_TRUE(
        bytes.contains("<NMEA2000_BAUDRATE>6</NMEA2000_BAUDRATE><NMEA2000_TIMEOUT>30"
                       "</NMEA2000_TIMEOUT><NMEA2000_PEER_TO_PEER>1</NMEA2000_PEER_TO_PEER>"));
    // The version comment comes after the root element, with CR LF at both places.
    EXPECT_TRUE(bytes.endsWith("</Par_Gen>\r\n<!--SW_VERSION = 1.004-->\r\n"));

    // The dialog lives on: the next opening shows what was saved, in a fresh window too.
    reopen();
    EXPECT_EQ(edit("E_IP4")->text(), "17");
    EXPECT_EQ(list("CB_Baud_NMEA2000")->currentText(), "500K");
    EXPECT_TRUE(check("CB_En_Peer_NMEA2000")->isChecked());
    // A new dialog has no memory of the old one, so the 30 can only come from the file.
    open(7);
    EXPECT_EQ(edit("E_TO_NMEA2000")->text(), "30");
}

TEST_F(ParGenDialog, EveryProductTypeKeepsWhatItLoaded)
{
    // Every element of every group goes into its control and comes back out unchanged
    // (these values would not pass the checks, so OK is not the way out here).
    for (int t : allProductTypes()) {
        SCOPED_TRACE(trace(t).toStdString());
        // The values differ from the defaults, so a control that is not filled or not read back
        // changes the bytes.
        ParGenValues values = scrambledValues(t);
        // The M-Bus working mode and the automatic count exclude each other.
        values.singleSlaveMode = false;
        // A ticked count would also be worked out again on loading and so replace the stored
        // output bytes.
        values.autoCalcBytes = false;
        const QByteArray bytes = parGenFileBytes(values, productRow(t));
        ASSERT_TRUE(writeAll(m_files.File_ParGen, bytes));
        open(t);
        // Filling the controls must not count as a change made by the user.
        EXPECT_FALSE(m_dialog->Is_Change);
        // The values from the controls go through the same writer as the file, so comparing bytes
        // covers each element that is written.
        EXPECT_EQ(parGenFileBytes(m_dialog->values(), productRow(t)), bytes);
    }
}

TEST_F(ParGenDialog, ANewConfigurationPassesItsFirstOk)
{
    for (int t : allProductTypes()) {
        SCOPED_TRACE(trace(t).toStdString());
        // The OK of the round before has saved a file, which the next type would load in place of
        // its defaults.
        QFile::remove(m_files.File_ParGen);
        open(t);
        m_dialog->Btn_OK->click();
        // An empty list means that no check refused the defaults and no question was asked.
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
        EXPECT_TRUE(m_dialog->isHidden());
        EXPECT_TRUE(QFile::exists(m_files.File_ParGen));
    }
}

TEST_F(ParGenDialog, SnmpAgentByteCountsStartAtTheLargestItsCheckTakes)
{
    ParGenValues stored;
    applyParGenDefaultsWithoutFile(stored, formOf(20));
    // 1439 is more than the 1023 that type 20 accepts, so this file loads but does not pass the
    // check.
    stored.nbIn = stored.nbOut = QStringLiteral("1439");
    struct Case
    {
        const char *name;
        QByteArray file; // empty: none
        const char *shown;
        int refusedWith; // 0: OK saves
    };
    const Case cases[] = {
        {"no file", {}, "1023", 0},
        {"elements missing", "<Par_Gen/>", "1023", 0},
        {"a stored value is kept", parGenFileBytes(stored, productRow(20)), "1439", 922},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the first case start without a file and the others with their own.
        QFile::remove(m_files.File_ParGen);
        if (!c.file.isEmpty())
            ASSERT_TRUE(writeAll(m_files.File_ParGen, c.file));
        open(20);
        // The stored 1439 has to be shown as it is; lowering it without a word would hide the
        // difference from the user.
        EXPECT_EQ(edit("E_NB_IN_PROFINET")->text(), c.shown);
        EXPECT_EQ(edit("E_NB_OUT_PROFINET")->text(), c.shown);
        m_dialog->Btn_OK->click();
        if (c.refusedWith == 0) {
            EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
            const QByteArray counts = "<PROFINET_NB_IN>1023</PROFINET_NB_IN>"
                                      "<PROFINET_NB_OUT>1023</PROFINET_NB_OUT>";
            EXPECT_TRUE(readAll(m_files.File_ParGen).contains(counts));
        } else {
            // Both counts are too high, yet one message comes, as the check stops at the input
            // bytes.
            EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(c.refusedWith)});
            EXPECT_FALSE(m_dialog->isHidden());
            // A refused OK leaves the file untouched, so the comparison is with the bytes written
            // above.
            EXPECT_EQ(readAll(m_files.File_ParGen), c.file);
        }
    }
}

// The dialog is made once at start; each opening reads the configuration open at that
// moment, and OK writes into it alone.
TEST_F(ParGenDialog, EachOpeningReadsTheConfigurationOpenThen)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("Other"));
    const QString other = m_dir.filePath("Other/ParGen.xml");
    ASSERT_TRUE(
        writeAll(m_files.File_ParGen, "<Par_Gen><PROFINET_IP4>17</PROFINET_IP4></Par_Gen>"));
    ASSERT_TRUE(writeAll(other, "<Par_Gen><PROFINET_IP4>33</PROFINET_IP4></Par_Gen>"));
    open(7);
    EXPECT_EQ(edit("E_IP4")->text(), "17");
    m_dialog->hide();

    // The state is changed under the hidden dialog, as when another configuration is opened in the
    // program.
    m_state.configuration.Project_Name = QStringLiteral("Other");
    m_state.configuration.File_ParGen = other;
    m_dialog->show();
    EXPECT_EQ(edit("E_IP4")->text(), "33");
    type("E_IP4", "34");
    m_dialog->Btn_OK->click();
    EXPECT_TRUE(m_dialog->isHidden());
    EXPECT_TRUE(readAll(other).contains("<PROFINET_IP4>34</PROFINET_IP4>"));
    // The first file is compared as a whole: a save that went there would have added the missing
    // elements as well.
    EXPECT_EQ(readAll(m_files.File_ParGen), "<Par_Gen><PROFINET_IP4>17</PROFINET_IP4></Par_Gen>");
}

TEST_F(ParGenDialog, EveryOpeningReloadsTheFile)
{
    open(7);
    type("E_IP1", "10");
    // Cancel asks after a change and the answer has to be waiting by then, so it is queued before
    // the click.
    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    m_dialog->Btn_Cancel->click();
    EXPECT_TRUE(m_dialog->isHidden());
    // Discarding writes nothing, so the next opening finds no file and shows the default 192
    // again.
    EXPECT_FALSE(QFile::exists(m_files.File_ParGen));
    reopen();
    EXPECT_EQ(edit("E_IP1")->text(), "192");

    // For a type without a tunnelling port the file's port is not shown.
    ASSERT_TRUE(
        writeAll(m_files.File_ParGen, "<Par_Gen><PROFINET_PORT>2000</PROFINET_PORT></Par_Gen>"));
    reopen();
    // The 2000 in the file gives way to the fixed port, which a user of this type could not
    // correct in the disabled edit.
    EXPECT_EQ(edit("E_PORT")->text(), "34964");
}

TEST_F(ParGenDialog, AFileThatIsNotXmlIsReplacedOnlyAfterAsking)
{
    // The first element is complete and the damage comes after it. The 192 shown below proves that
    // the 10 is not taken from the readable part.
    const QByteArray broken = "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1>\n<A></B></Par_Gen>";
    ASSERT_TRUE(writeAll(m_files.File_ParGen, broken));
    open(7);
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    // The message has to name the file, since the user did not choose it in this dialog.
    EXPECT_TRUE(shown[0].contains(m_files.File_ParGen));
    EXPECT_EQ(edit("E_IP1")->text(), "192"); // the defaults without a file

    // A question about the settings shown, which Enter answers No.
    m_dialog->Btn_OK->click();
    // No answer was queued, which counts as Enter and so as No: the file stays and the dialog
    // stays open.
    EXPECT_EQ(readAll(m_files.File_ParGen), broken);
    EXPECT_FALSE(m_dialog->isHidden());
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{m_files.File_ParGen +
                          " was not loaded completely. Saving replaces it with the "
                          "settings shown here, and what was not loaded is lost. "
                          "Save anyway?"});

    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    m_dialog->Btn_OK->click();
    // After Yes the file holds the shown defaults from its first element on; nothing of the broken
    // text is kept.
    EXPECT_TRUE(readAll(m_files.File_ParGen).startsWith("<Par_Gen><PROFINET_IP1>192<"));
    EXPECT_TRUE(m_dialog->isHidden());
}

TEST_F(ParGenDialog, AFailedWriteKeepsTheDialogOpen)
{
    open(7);
    // The dialog writes where the open configuration says at the moment of OK.
    m_state.configuration.File_ParGen = m_dir.filePath("notADir/ParGen.xml");
    // A file with the folder's name makes the write fail without relying on access rights.
    ASSERT_TRUE(writeAll(m_dir.filePath("notADir"), "a file where the folder should be"));
    m_dialog->Btn_OK->click();
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("notADir/ParGen.xml"));
    // The dialog has to stay open, or the settings typed so far would be lost with the failed
    // write.
    EXPECT_FALSE(m_dialog->isHidden());
}

// ---------------------------------------------------------------------------------------
// Cancel and change tracking

TEST_F(ParGenDialog, CancelAsksOnlyAfterAUserChange)
{
    // Values away from the defaults make the load touch many controls, so a load that counts as a
    // change would show.
    const QByteArray bytes = parGenFileBytes(scrambledValues(15), productRow(15));
    ASSERT_TRUE(writeAll(m_files.File_ParGen, bytes));
    open(15); // its load sets many edits, lists and boxes
    EXPECT_FALSE(m_dialog->Is_Change);
    m_dialog->Btn_Cancel->click();
    // Without a change there is no question, and Cancel closes at once.
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_TRUE(m_dialog->isHidden());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);

    reopen();
    QTest::keyClicks(edit("E_IP1"), "x");
    EXPECT_TRUE(m_dialog->Is_Change);
    // No keeps the dialog open with the typed text still in place.
    MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
    m_dialog->Btn_Cancel->click();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(187)});
    EXPECT_FALSE(m_dialog->isHidden());
    EXPECT_TRUE(edit("E_IP1")->text().endsWith("x"));
    // Enter keeps what was typed as well.
    m_dialog->Btn_Cancel->click();
    // The queue is empty for this click, so the question gets its default answer, which is the
    // same No.
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(187)});
    EXPECT_FALSE(m_dialog->isHidden());

    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    // Escape has to take the same way as Cancel; closing without the question would lose the
    // change.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(187)});
    EXPECT_TRUE(m_dialog->isHidden());
    // Unchanged bytes show that giving up a change writes nothing.
    EXPECT_EQ(readAll(m_files.File_ParGen), bytes);

    // A list or a check box counts as a change as well.
    reopen();
    // click() acts as a user does, in contrast to values set by a load.
    check("CB_SendBack_CAN_Mess")->click();
    EXPECT_TRUE(m_dialog->Is_Change);
}

TEST_F(ParGenDialog, WorkingModeAloneIsNoChange)
{
    open(10);
    child<QRadioButton>("RB_WM_Single_Slave_Mbus")->click();
    // The two radio buttons do not set Is_Change, so a mode chosen on its own is dropped by Cancel
    // without a question.
    EXPECT_FALSE(m_dialog->Is_Change);
    m_dialog->Btn_Cancel->click();
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_TRUE(m_dialog->isHidden());
}

// ---------------------------------------------------------------------------------------
// Typing

TEST_F(ParGenDialog, DotMovesToTheNextOctet)
{
    open(7);
    m_dialog->activateWindow();
    // The focus checks below need the window to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get(), generousWaitMs));
    QLineEdit *ip1 = edit("E_IP1");
    ip1->setFocus();
    // Cleared first, so that the text after the keys shows whether the dot was taken in.
    ip1->clear();
    QTest::keyClicks(ip1, "192.");
    EXPECT_EQ(ip1->text(), "192");
    EXPECT_EQ(QApplication::focusWidget(), edit("E_IP2"));

    // From the last IP octet on to the mask, and nowhere after the last gateway octet.
    edit("E_IP4")->setFocus();
    // The octets form one chain over the groups: IP, then mask, then gateway.
    QTest::keyClicks(edit("E_IP4"), ".");
    EXPECT_EQ(QApplication::focusWidget(), edit("E_SM1"));
    QLineEdit *gat4 = edit("E_GAT4");
    gat4->setFocus();
    QTest::keyClicks(gat4, ".");
    // The default last octet is still there: the dot at the end of the chain is swallowed and does
    // nothing else.
    EXPECT_EQ(gat4->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), gat4);

    // The triggered-SDO addresses are no octets, yet refuse "." all the same.
    open(8);
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get(), generousWaitMs));
    for (const char *name : {"E_CANopen_TSDO_Add_In", "E_CANopen_TSDO_Add_Out"}) {
        QLineEdit *address = edit(name);
        address->setFocus();
        address->clear();
        QTest::keyClicks(address, "1.5");
        // The dot is dropped and the digit after it still lands in the same edit, so 1.5 becomes
        // 15.
        EXPECT_EQ(address->text(), "15") << name;
        EXPECT_EQ(QApplication::focusWidget(), address) << name;
    }
}

TEST_F(ParGenDialog, LongLoadedTextsStayWhole)
{
    // 37 characters, more than the 31 that can be typed for this type, and with capitals that
    // typing would turn into lower case.
    const QString longName = QStringLiteral("Station-Name-From-The-File-1234567890");
    ASSERT_TRUE(writeAll(m_files.File_ParGen, "<Par_Gen><PROFINET_NAME_STA>" + longName.toUtf8() +
                                                  "</PROFINET_NAME_STA></Par_Gen>"));
    open(7);
    QLineEdit *name = edit("E_Profinet_Name_Station");
    EXPECT_EQ(name->text(), longName);
    // 32767 is the default of QLineEdit. A smaller maximum would cut the loaded text, so the limit
    // has to act on typing alone.
    EXPECT_EQ(name->maxLength(), 32767);
    name->end(false);
    QTest::keyClicks(name, "x");
    // Beyond the limit keys add nothing, but the loaded text is not shortened either.
    EXPECT_EQ(name->text(), longName);
    QTest::keyClick(name, Qt::Key_Backspace);
    // Deleting works even while the text is still too long: 36 characters are left.
    EXPECT_EQ(name->text(), longName.chopped(1));

    // Typed letters become lower case; the limit is 31 here.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("AbC") + QString(40, QLatin1Char('Z')));
    // 3 letters and 28 of the 40 further ones make up the limit of 31.
    EXPECT_EQ(name->text(), QStringLiteral("abc") + QString(28, QLatin1Char('z')));

    // The SNMP gateways and the M-Bus gateway keep shorter names.
    for (const auto &[type, limit] : {std::pair{16, 15}, std::pair{10, 16}}) {
        open(type);
        edit("E_Profinet_Name_Station")->clear();
        QTest::keyClicks(edit("E_Profinet_Name_Station"), QString(20, QLatin1Char('q')));
        // 20 keys exceed both limits, so the length that remains is the limit.
        EXPECT_EQ(edit("E_Profinet_Name_Station")->text().size(), limit) << type;
    }
}

TEST_F(ParGenDialog, PassPhrasesAreNeverShown)
{
    // One opening reaches the pass phrase edits of the upper box and those of the agent box.
    open(20);
    for (const char *name : {"E_PROFI_SNMP_Auth_Pass", "E_PROFI_SNMP_Priv_Pass", "E_SNMP_Auth_Pass",
                             "E_SNMP_Priv_Pass"})
        EXPECT_EQ(edit(name)->echoMode(), QLineEdit::Password) << name;
    // The user name is no secret and stays readable, which also shows that the mode is not set for
    // all edits alike.
    EXPECT_EQ(edit("E_PROFI_SNMP_User")->echoMode(), QLineEdit::Normal);
}

// ---------------------------------------------------------------------------------------
// Checks before writing

QByteArray tableRows(int n)
{
    // The counts go by the number of rows, so the rows need nothing beyond an element. The callers
    // put them into the section that the count looks for.
    return QByteArray("<row Enable=\"Y\"/>").repeated(n);
}

struct CheckCase
{
    const char *name;
    int type;
    // Controls and what the user puts there: an edit's text, a list's position, "1" or
    // "0" for a check box.
    QList<std::pair<const char *, QString>> set;
    int text;             // the message's UI text; 0: every check passes
    const char *appended; // what follows the text (for 1848: what replaces %d)
    // 9 rows take 2 bytes, as 8 rows share a byte.
    int modbusRows = 0;   // rows of the Modbus poll table
    // 17 frames take 3 bytes.
    int canFrames = 0;    // received CAN frames
};

// clang-format off
const QList<CheckCase> &checkCases()
{
    // Many cases come in pairs around a limit. With 100 output bytes and 3 bytes of CAN polls,
    // address 97 passes and 98 is refused with 97 named; with 2 bytes of Modbus polls in 100 input
    // bytes the last address is 98. The diagnosis takes 8 bytes, so 8 output bytes leave address 0
    // and 7 leave -1. Cases with text 0 show rules that must stay silent, for an unticked box or a
    // type without them.
    static const QList<CheckCase> cases = {
        // Upper box octets, for every product type.
        {"letters in the first octet", 7, {{"E_IP1", "1a"}}, 152, ""},
        {"empty octet", 7, {{"E_SM3", ""}}, 158, ""},
        {"octet above 255", 7, {{"E_IP4", "256"}}, 155, ""},
        {"negative octet", 7, {{"E_SM1", "-1"}}, 156, ""},
        {"SNMP type's octet texts", 18, {{"E_IP1", "x"}}, 865, ""},
        {"unticked gateway is not looked at", 7, {{"E_GAT1", "x"}}, 0, ""},
        {"ticked gateway", 7, {{"CB_EN_GAT", "1"}, {"E_GAT2", "300"}}, 161, ""},
        {"first failure stops", 7, {{"E_IP2", "x"}, {"E_TO_NMEA2000", "x"}}, 153, ""},
        // SNMP version 3 of the upper box.
        {"authority too short", 15, {{"CB_PROFI_SNMP_Secure_Lev", "1"}, {"E_PROFI_SNMP_Auth_Pass", "short"}}, 1836, ""},
        {"authority trimmed", 15, {{"CB_PROFI_SNMP_Secure_Lev", "1"}, {"E_PROFI_SNMP_Auth_Pass", " 1234567\t"}}, 1836, ""},
        {"authority of 8", 15, {{"CB_PROFI_SNMP_Secure_Lev", "1"}, {"E_PROFI_SNMP_Auth_Pass", "12345678"}}, 0, ""},
        {"version 2 has no pass phrases", 15,
         {{"CB_PROFI_SNMP_Version", "1"}, {"CB_PROFI_SNMP_Secure_Lev", "2"}, {"E_PROFI_SNMP_Auth_Pass", "x"}}, 0, ""},
        {"hex privacy odd", 15,
         {{"CB_PROFI_SNMP_Secure_Lev", "2"}, {"E_PROFI_SNMP_Auth_Pass", "12345678"}, {"CB_PROFI_SNMP_Priv_Mode", "1"},
          {"CB_PROFI_SNMP_Priv_Pass_Hex", "1"}, {"E_PROFI_SNMP_Priv_Pass", "abc"}}, 1801, ""},
        {"hex privacy beyond F", 15,
         {{"CB_PROFI_SNMP_Secure_Lev", "2"}, {"E_PROFI_SNMP_Auth_Pass", "12345678"}, {"CB_PROFI_SNMP_Priv_Mode", "1"},
          {"CB_PROFI_SNMP_Priv_Pass_Hex", "1"}, {"E_PROFI_SNMP_Priv_Pass", "aG"}}, 1802, ""},
        {"empty hex privacy", 15,
         {{"CB_PROFI_SNMP_Secure_Lev", "2"}, {"E_PROFI_SNMP_Auth_Pass", "12345678"}, {"CB_PROFI_SNMP_Priv_Mode", "1"},
          {"CB_PROFI_SNMP_Priv_Pass_Hex", "1"}, {"E_PROFI_SNMP_Priv_Pass", ""}}, 0, ""},
        {"hex box hidden with DES", 15,
         {{"CB_PROFI_SNMP_Secure_Lev", "2"}, {"E_PROFI_SNMP_Auth_Pass", "12345678"},
          {"CB_PROFI_SNMP_Priv_Pass_Hex", "1"}, {"E_PROFI_SNMP_Priv_Pass", "xyz"}}, 0, ""},
        {"privacy of 17", 30,
         {{"CB_PROFI_SNMP_Secure_Lev", "2"}, {"E_PROFI_SNMP_Auth_Pass", "12345678"},
          {"E_PROFI_SNMP_Priv_Pass", "12345678901234567"}}, 1803, ""},
        {"privacy of 16", 30,
         {{"CB_PROFI_SNMP_Secure_Lev", "2"}, {"E_PROFI_SNMP_Auth_Pass", "12345678"},
          {"E_PROFI_SNMP_Priv_Pass", "1234567890123456"}}, 0, ""},
        // Port of the upper box.
        {"tunnelling port 2000", 4, {{"E_PORT", "2000"}}, 0, ""},
        {"tunnelling port 34963", 4, {{"E_PORT", "34963"}}, 164, ""},
        {"tunnelling port 0", 0, {{"E_PORT", "0"}}, 164, ""},
        {"tunnelling port 65536", 8, {{"E_PORT", "65536"}}, 164, ""},
        {"tunnelling port 5000", 25, {{"E_PORT", "5000"}}, 164, ""},
        {"hidden port of 2004", 2004, {{"E_PORT", "10001"}}, 164, ""},
        {"SNMP tunnelling port", 15, {{"E_PORT", "34963"}}, 877, ""},
        {"fixed port", 7, {{"E_PORT", "34963"}}, 165, ""},
        {"no port rule for the other SNMP types", 18, {{"E_PORT", "1"}}, 0, ""},
        // CAN, DeviceNet, PROFIBUS.
        {"CAN bytes in", 0, {{"E_NB_IN_PROFINET", "0"}}, 166, ""},
        {"CAN bytes out", 27, {{"E_NB_OUT_PROFINET", "1440"}}, 167, ""},
        {"diagnosis at the last place", 0,
         {{"E_NB_OUT_PROFINET", "8"}, {"CB_PROFINET_En_Diagnostic", "1"}, {"E_PROFINET_Diagnostic_Address", "0"}}, 0, ""},
        {"diagnosis beyond", 0,
         {{"E_NB_OUT_PROFINET", "8"}, {"CB_PROFINET_En_Diagnostic", "1"}, {"E_PROFINET_Diagnostic_Address", "1"}}, 712, "0"},
        {"diagnosis without room", 27,
         {{"E_NB_OUT_PROFINET", "7"}, {"CB_PROFINET_En_Diagnostic", "1"}, {"E_PROFINET_Diagnostic_Address", "0"}}, 712, "-1"},
        {"CAN polls in the output bytes", 0,
         {{"E_NB_OUT_PROFINET", "100"}, {"CB_PROFINET_En_Modbus_Poll", "1"}, {"E_PROFINET_ModPolls_Address", "97"}}, 0, "", 0, 17},
        {"CAN polls beyond", 0,
         {{"E_NB_OUT_PROFINET", "100"}, {"CB_PROFINET_En_Modbus_Poll", "1"}, {"E_PROFINET_ModPolls_Address", "98"}}, 1839, "97", 0, 17},
        {"DeviceNet master diagnosis", 1,
         {{"CB_PROFINET_En_Diagnostic", "1"}, {"E_PROFINET_Diagnostic_Address", "1432"}}, 712, "1431"},
        {"DeviceNet master ID", 1, {{"E_ID_DNET_Master", "64"}}, 168, ""},
        {"DeviceNet slave ID", 2, {{"E_ID_DNET_Slave", "64"}}, 169, ""},
        {"DeviceNet slave bytes in", 2, {{"E_NB_IN_DNET_Slave", "456"}}, 170, ""},
        {"DeviceNet slave bytes out", 2, {{"E_NB_OUT_DNET_Slave", "-1"}}, 171, ""},
        {"PROFIBUS ID 0", 3, {{"E_ID_DEV_PROFI_Slave", "0"}}, 172, ""},
        {"PROFIBUS ID 126", 23, {{"E_ID_DEV_PROFI_Slave", "126"}}, 172, ""},
        {"PROFIBUS bytes in", 3, {{"E_B_IN_PROFI_Slave", "245"}}, 173, ""},
        {"PROFIBUS bytes out", 23, {{"E_B_OUT_PROFI_Slave", "245"}}, 174, ""},
        // Modbus master and slave.
        {"RS232 at 500000", 4, {{"CB_Serial_Modbus_Master", "0"}, {"CB_Baud_Modbus_Master", "9"}}, 967, ""},
        {"RS485 at 625000", 18, {{"CB_Serial_Modbus_Master", "1"}, {"CB_Baud_Modbus_Master", "10"}}, 0, ""},
        {"Modbus master time-out", 30, {{"E_TO_Modbus_Master", "100001"}}, 175, ""},
        {"Modbus master idle time", 1018, {{"E_CD_Modbus_Master", "10001"}}, 176, ""},
        {"Modbus master bytes", 4, {{"E_NB_OUT_PROFINET", "0"}}, 167, ""},
        {"Modbus master diagnosis is one byte", 25,
         {{"E_NB_OUT_PROFINET", "10"}, {"CB_PROFINET_En_Diagnostic", "1"}, {"E_PROFINET_Diagnostic_Address", "10"}}, 712, "9"},
        {"Modbus polls at the last place", 4,
         {{"E_NB_IN_PROFINET", "100"}, {"CB_PROFINET_En_Modbus_Poll", "1"}, {"E_PROFINET_ModPolls_Address", "98"}}, 0, "", 9},
        {"Modbus polls beyond", 4,
         {{"E_NB_IN_PROFINET", "100"}, {"CB_PROFINET_En_Modbus_Poll", "1"}, {"E_PROFINET_ModPolls_Address", "99"}}, 958, "98", 9},
        {"two stop bits with parity", 4, {{"CB_Stop_Modbus_Master", "1"}, {"CB_Par_Modbus_Master", "2"}}, 960, ""},
        {"SNMP Modbus master runs three rules", 18,
         {{"CB_Stop_Modbus_Master", "1"}, {"CB_Par_Modbus_Master", "1"}, {"E_NB_IN_PROFINET", "0"}}, 0, ""},
        {"2004 has no protocol rules", 2004, {{"E_TO_Modbus_Master", "x"}}, 0, ""},
        {"slave stop bits with parity", 5, {{"CB_Stop_Modbus_Slave", "1"}, {"CB_Par_Modbus_Slave", "1"}}, 1830, ""},
        {"slave ID 0", 26, {{"E_ID_Modbus_Slave", "0"}}, 177, ""},
        {"slave ID 248", 16, {{"E_ID_Modbus_Slave", "248"}}, 177, ""},
        {"slave bytes", 5, {{"E_NB_IN_PROFINET", "1440"}}, 166, ""},
        // J1939 and NMEA 2000.
        {"J1939 time-out", 6, {{"E_TO_J1939", "100001"}}, 178, ""},
        {"J1939 device ID", 14, {{"E_J1939_DeviceID", "256"}}, 998, ""},
        {"J1939 cancel value", 32,
         {{"CB_J1939_En_Not_Std_Cancel_Data", "1"}, {"E_J1939_En_Not_Std_Cancel_Data", "256"}}, 999, ""},
        {"J1939 cancel value unticked", 6, {{"E_J1939_En_Not_Std_Cancel_Data", "256"}}, 0, ""},
        {"NMEA 2000 time-out 100001", 7, {{"E_TO_NMEA2000", "100001"}}, 179, ""},
        {"NMEA 2000 time-out 100000", 28, {{"E_TO_NMEA2000", "100000"}}, 0, ""},
        // CANopen.
        {"CANopen bytes", 24, {{"E_NB_IN_PROFINET", "0"}}, 166, ""},
        {"CANopen diagnosis", 8,
         {{"E_NB_OUT_PROFINET", "20"}, {"CB_PROFINET_En_Diagnostic", "1"}, {"E_PROFINET_Diagnostic_Address", "13"}}, 712, "12"},
        {"CANopen command index", 8,
         {{"E_NB_OUT_PROFINET", "20"}, {"CB_PROFINET_CANopen_CMD", "1"}, {"E_PROFINET_CANopen_CMD", "7"}}, 976, "6"},
        {"CANopen ID", 33, {{"E_ID_CANopen", "128"}}, 180, ""},
        {"CANopen delay", 8, {{"CB_Net_Ope_CANopen", "1"}, {"E_NO_Delay_CANopen", "256"}}, 181, ""},
        {"CANopen SDO time-out", 24, {{"E_SDO_TO_CANopen", "100001"}}, 182, ""},
        {"CANopen sync time", 33, {{"CB_CANopen_En_Sync", "1"}, {"E_CANopen_Sync_Time", "0"}}, 905, ""},
        {"CANopen sync unticked", 8, {{"E_CANopen_Sync_Time", "0"}}, 0, ""},
        {"triggered SDO needs 10 input bytes", 8,
         {{"CB_CANopen_En_TSDO", "1"}, {"E_NB_IN_PROFINET", "9"}, {"E_CANopen_TSDO_Add_In", "x"}}, 993, ""},
        {"triggered SDO input address", 24,
         {{"CB_CANopen_En_TSDO", "1"}, {"E_NB_IN_PROFINET", "20"}, {"E_CANopen_TSDO_Add_In", "11"}}, 994, "10"},
        {"triggered SDO needs 5 output bytes", 33,
         {{"CB_CANopen_En_TSDO", "1"}, {"E_NB_OUT_PROFINET", "4"}}, 995, ""},
        {"triggered SDO output address", 8,
         {{"CB_CANopen_En_TSDO", "1"}, {"E_NB_OUT_PROFINET", "10"}, {"E_CANopen_TSDO_Add_Out", "6"}}, 996, "5"},
        {"heartbeat 9", 8, {{"E_CANopen_HeartBeatTime", "9"}}, 1832, ""},
        {"heartbeat 30000", 33, {{"E_CANopen_HeartBeatTime", "30000"}}, 0, ""},
        {"heartbeat 10", 24, {{"E_CANopen_HeartBeatTime", "10"}}, 0, ""},
        {"ID and baud rate address", 24,
         {{"E_NB_IN_PROFINET", "10"}, {"CB_CANopen_ID_BAUD_Profinet", "1"}, {"E_CANopen_ID_BAUD_Profinet", "9"}}, 1848, "8"},
        {"ID and baud rate not for 33", 33,
         {{"CB_CANopen_ID_BAUD_Profinet", "1"}, {"E_CANopen_ID_BAUD_Profinet", "x"}}, 0, ""},
        // Serial, M-Bus, Modbus TCP, EtherNet/IP, SNMP agent, DMX, Ethernet.
        {"serial bytes in", 9, {{"E_NB_IN_PROFINET", "501"}}, 183, ""},
        {"serial bytes out", 9, {{"E_NB_OUT_PROFINET", "0"}}, 184, ""},
        {"7 data bits without parity", 9, {{"CB_Ser_DataBits", "1"}, {"CB_Parity_Serial", "0"}}, 1834, ""},
        {"M-Bus bytes out", 10, {{"E_NB_OUT_PROFINET", "0"}}, 167, ""},
        {"M-Bus cyclic delay", 10, {{"E_CD_Mbus", "864001"}}, 185, ""},
        {"M-Bus node state", 21, {{"E_NSE_MBus", "256"}}, 186, ""},
        {"Modbus TCP master time-out", 11, {{"E_TO_Modbus_TCP_Master", "100001"}}, 651, ""},
        {"Modbus TCP master cyclic", 19, {{"E_CD_Modbus_TCP_Master", "10001"}}, 652, ""},
        {"Modbus TCP master bytes", 11, {{"E_NB_IN_PROFINET", "0"}}, 166, ""},
        {"19 has no byte counts", 19, {{"E_NB_IN_PROFINET", "0"}}, 0, ""},
        {"Modbus TCP master address", 19, {{"E_IP1_Modbus_TCP_Master", "256"}}, 719, ""},
        {"Modbus TCP master gateway", 11,
         {{"CB_En_GAT_Modbus_TCP_Master", "1"}, {"E_GAT4_Modbus_TCP_Master", ""}}, 730, ""},
        {"Modbus TCP slave port 34964", 12, {{"E_Port_Modbus_TCP_Slave", "34964"}}, 653, "34964"},
        {"Modbus TCP slave port 502", 12, {{"E_Port_Modbus_TCP_Slave", "502"}}, 0, ""},
        {"Modbus TCP slave port 10000", 17, {{"E_Port_Modbus_TCP_Slave", "10000"}}, 653, "34964"},
        {"Modbus TCP slave bytes", 12, {{"E_NB_OUT_PROFINET", "1440"}}, 167, ""},
        {"Modbus TCP slave mask", 17, {{"E_SM1_Modbus_TCP_Slave", "x"}}, 735, ""},
        {"EtherNet/IP bytes in", 13, {{"E_NB_IN_PROFINET", "497"}}, 885, ""},
        {"EtherNet/IP bytes out", 13, {{"E_NB_OUT_PROFINET", "0"}}, 886, ""},
        {"EtherNet/IP address", 35, {{"E_EIP_IP3", "x"}}, 889, ""},
        {"EtherNet/IP byte in of 35", 35, {{"E_EIP_Byte_IN", "501"}}, 1842, ""},
        {"EtherNet/IP byte out of 35", 35, {{"E_EIP_Byte_OUT", "497"}}, 1843, ""},
        {"SNMP agent bytes in", 20, {{"E_NB_IN_PROFINET", "1024"}, {"E_NB_OUT_PROFINET", "1023"}}, 922, ""},
        {"SNMP agent bytes out", 20, {{"E_NB_IN_PROFINET", "1023"}, {"E_NB_OUT_PROFINET", "1024"}}, 923, ""},
        {"SNMP agent address", 20,
         {{"E_NB_IN_PROFINET", "1"}, {"E_NB_OUT_PROFINET", "1"}, {"E_SNMP_IP1", "x"}}, 924, ""},
        {"SNMP agent privacy of 17", 20,
         {{"E_NB_IN_PROFINET", "1"}, {"E_NB_OUT_PROFINET", "1"}, {"CB_SNMP_Secure_Lev", "2"},
          {"E_SNMP_Auth_Pass", "x"}, {"E_SNMP_Priv_Pass", "12345678901234567"}}, 1803, ""},
        {"SNMP agent privacy of 16", 20,
         {{"E_NB_IN_PROFINET", "1"}, {"E_NB_OUT_PROFINET", "1"}, {"CB_SNMP_Secure_Lev", "2"},
          {"E_SNMP_Auth_Pass", "x"}, {"E_SNMP_Priv_Pass", "1234567890123456"}}, 0, ""},
        {"DMX channels 0", 22, {{"E_DMX_Num_Channel", "0"}}, 939, ""},
        {"DMX channels 513", 29, {{"E_DMX_Num_Channel", "513"}}, 939, ""},
        {"Ethernet bytes", 31, {{"E_NB_IN_PROFINET", "0"}}, 166, ""},
        {"Ethernet address", 31, {{"E_Ethernet_IP1", "x"}}, 1811, ""},
        {"Ethernet TCP port", 31, {{"E_Ethernet_TCP_Port", "36962"}}, 1823, ""},
        {"Ethernet UDP port", 31, {{"E_Ethernet_UDP_Port", "49155"}}, 1824, ""},
        {"Ethernet port 34962", 31, {{"E_Ethernet_TCP_Port", "34962"}}, 0, ""},
        {"CAN / SNMP has no protocol rules", 34, {{"E_NB_IN_PROFINET", "0"}}, 0, ""},
    };
    // The list is static, so the reference stays valid for the caller.
    return cases;
}
// clang-format on

TEST_F(ParGenDialog, ChecksBeforeWriting)
{
    for (const CheckCase &c : checkCases()) {
        SCOPED_TRACE(c.name);
        ParGenValues values;
        // Starting from a file with the defaults makes the case's own settings the one reason for
        // a refusal, and gives bytes to compare after it.
        applyParGenDefaultsWithoutFile(values, formOf(c.type));
        const QByteArray before = parGenFileBytes(values, productRow(c.type));
        ASSERT_TRUE(writeAll(m_files.File_ParGen, before));
        // Tables from an earlier case would raise the poll bytes of this one and move its bounds.
        QFile::remove(m_files.File_ModbusM_SetAccess);
        QFile::remove(m_files.File_CAN_Rec_Frames);
        if (c.modbusRows) {
            ASSERT_TRUE(
                writeAll(m_files.File_ModbusM_SetAccess,
                         "<R><Modbus_Read>" + tableRows(c.modbusRows) + "</Modbus_Read></R>"));
        }
        if (c.canFrames) {
            ASSERT_TRUE(
                writeAll(m_files.File_CAN_Rec_Frames,
                         "<R><Receive_Frames>" + tableRows(c.canFrames) + "</Receive_Frames></R>"));
        }

        // Opened after the tables are written, because the poll counts are taken on opening.
        open(c.type);
        for (const auto &[name, value] : c.set) {
            // Finds hidden controls as well, which the case for the hidden port of type 2004
            // needs.
            QWidget *w = m_dialog->findChild<QWidget *>(QLatin1String(name));
            ASSERT_NE(w, nullptr) << name;
            // setText goes round the typing limits, so a pass phrase of 17 characters can reach
            // the check.
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setText(value);
            else if (auto *l = qobject_cast<QComboBox *>(w))
                l->setCurrentIndex(value.toInt());
            else
                qobject_cast<QCheckBox *>(w)->setChecked(value == QLatin1String("1"));
        }
        // Drops messages that came up while loading or filling in, so that the comparison below
        // sees those of OK alone.
        MessageBoxes::takeShownTexts();
        m_dialog->Btn_OK->click();

        // Text 0 expects OK to save without a word and close the dialog.
        if (c.text == 0) {
            EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
            EXPECT_TRUE(m_dialog->isHidden());
            continue;
        }
        QString expected = uiText(c.text);
        // In text 1848 the bound replaces the placeholder; in the others it stands at the end.
        if (c.text == 1848)
            expected.replace(QLatin1String("%d"), QLatin1String(c.appended));
        else
            expected += QLatin1String(c.appended);
        // Comparing with a list of one also fails when a second message follows the first.
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{expected});
        EXPECT_FALSE(m_dialog->isHidden());
        // The check comes before the write, so a refusal leaves the file as it was.
        EXPECT_EQ(readAll(m_files.File_ParGen), before);
    }
}

TEST_F(ParGenDialog, APassPhraseLongerThanItsEditReachesTheCheck)
{
    // Hand-edited: 17 characters, while the edit takes 15 when typing.
    ASSERT_TRUE(writeAll(m_files.File_ParGen,
                         "<Par_Gen><SNMP_VER3_SECURITY_LEVEL>Auth Priv</SNMP_VER3_SECURITY_LEVEL>"
                         "<SNMP_VER3_AUTHORITY>12345678</SNMP_VER3_AUTHORITY>"
                         "<SNMP_VER3_PRIVACY>12345678901234567</SNMP_VER3_PRIVACY></Par_Gen>"));
    open(15);
    // Loading does not cut the text to the typing limit; a shortened pass phrase would pass the
    // check and be saved in place of the user's own.
    EXPECT_EQ(edit("E_PROFI_SNMP_Priv_Pass")->text(), "12345678901234567");
    m_dialog->Btn_OK->click();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(1803)});
}

TEST_F(ParGenDialog, PollCountsAreTakenAtEveryOpening)
{
    // 8 read rows and 1 write row are 9 rows, which need 2 bytes.
    ASSERT_TRUE(writeAll(m_files.File_ModbusM_SetAccess, "<R><Modbus_Read>" + tableRows(8) +
                                                             "</Modbus_Read><Modbus_Write>" +
                                                             tableRows(1) + "</Modbus_Write></R>"));
    open(4);
    EXPECT_EQ(m_dialog->Num_Modbus_Polls, 2);
    // The counts go by type, so the CAN count stays at 0 for a Modbus master.
    EXPECT_EQ(m_dialog->Num_CAN_Polls, 0);
    QFile::remove(m_files.File_ModbusM_SetAccess);
    reopen();
    // The table was removed while the dialog lived, and the count from the opening before must not
    // remain.
    EXPECT_EQ(m_dialog->Num_Modbus_Polls, 0);

    ASSERT_TRUE(writeAll(m_files.File_CAN_Send_Frames,
                         "<R><Send_Frames>" + tableRows(8) + "</Send_Frames></R>"));
    // The 8 sent frames fill 1 byte, without a table of received frames.
    open(0);
    EXPECT_EQ(m_dialog->Num_CAN_Polls, 1);
}

TEST_F(ParGenDialog, AutomaticByteCountAndWorkingModeExcludeEachOther)
{
    setMBusByteCounter([this](const QString &path) {
        // The dialog has to hand over the path from the open configuration. The lambda uses the
        // fixture, and TearDown takes it away in time.
        EXPECT_EQ(path, m_files.File_M_Bus);
        return qint32(77);
    });
    open(10);
    auto *autoCalc = check("CB_Auto_Calc_Bytes");
    auto *single = child<QRadioButton>("RB_WM_Single_Slave_Mbus");
    auto *normal = child<QRadioButton>("RB_WM_Normal_Mbus");
    QLineEdit *nbOut = edit("E_NB_OUT_PROFINET");

    autoCalc->click();
    // While the count is automatic the edit shows the result and takes no typing.
    EXPECT_FALSE(nbOut->isEnabled());
    EXPECT_EQ(nbOut->text(), "77");
    single->click();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(858)});
    // The refused click has to be undone, so that the radio buttons do not show a mode that is not
    // in force.
    EXPECT_TRUE(normal->isChecked());

    autoCalc->click();
    EXPECT_TRUE(nbOut->isEnabled());
    // Unticking gives the edit back but keeps the counted 77 as a starting value.
    EXPECT_EQ(nbOut->text(), "77");
    single->click();
    // The exclusion from the other side: in single slave mode the box cannot be ticked, and the
    // edit stays open for typing.
    autoCalc->click();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(859)});
    EXPECT_FALSE(autoCalc->isChecked());
    EXPECT_TRUE(nbOut->isEnabled());

    // A count that fails leaves the box ticked and the edit as it was.
    single->setChecked(false);
    // Back in normal mode, as the box would otherwise be refused before a count is tried.
    normal->setChecked(true);
    // Differs from the 77 of the earlier count, so a value written by the failed one would show.
    nbOut->setText("5");
    setMBusByteCounter([](const QString &) -> qint32 { throw TessalineError("bad network"); });
    autoCalc->click();
    // The text of the exception reaches the user unchanged, and the click ends normally.
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{"bad network"});
    EXPECT_TRUE(autoCalc->isChecked());
    EXPECT_FALSE(nbOut->isEnabled());
    EXPECT_EQ(nbOut->text(), "5");
}

TEST_F(ParGenDialog, StoredAutomaticCountIsRecomputedOnLoad)
{
    setMBusByteCounter([](const QString &) { return qint32(12); });
    ASSERT_TRUE(writeAll(m_files.File_ParGen,
                         "<Par_Gen><PROFINET_NB_OUT>300</PROFINET_NB_OUT>"
                         "<PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE></Par_Gen>"));
    open(10);
    // The network may have changed since the file was saved, so the fresh 12 takes the place of
    // the stored 300.
    EXPECT_EQ(edit("E_NB_OUT_PROFINET")->text(), "12");
    EXPECT_FALSE(edit("E_NB_OUT_PROFINET")->isEnabled());
    // The shown value differs from the file, yet the user has changed nothing, so Cancel would not
    // ask.
    EXPECT_FALSE(m_dialog->Is_Change);
}

} // namespace
