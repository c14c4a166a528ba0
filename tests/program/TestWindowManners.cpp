// What every window owes a user at a keyboard and under any desktop theme: edits kept from
// a single key, text readable on a dark desktop, Tab in reading order, Enter and Escape as
// the dialog's buttons, and table editors that grow.

#include "program/ProgramAssembly.h"
#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/TableEditorDialog.h"
#include "shared/ULanguage.h"
#include "shared/WaitCursor.h"
#include "shared/Workspace.h"
#include "shell/TFTessalineFirmWare.h"
#include "tables_bus/UMeter_Bus.h"
#include "tables_bus/USNMP_Trap_Access_MBus.h"

#include "Contrast.h"
#include "EditorDriving.h"
#include "ProgramFixture.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// The keys pressed that reach the object it filters.
struct KeysReaching : QObject
{
    QList<int> keys;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent *>(event)->key());
        return false;
    }
};

// Enter in the control takes its dialog's default button: the dialog is accepted, and
// nothing asks first.
void expectEnterAccepts(QDialog &dialog, QWidget &control)
{
    dialog.setResult(-1);
    QTest::keyClick(&control, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    dialog.hide();
}

// A desktop theme of light text on dark grounds.
QPalette darkDesktopPalette()
{
    QPalette dark;
    const auto set = [&dark](QPalette::ColorRole role, const QColor &colour) {
        dark.setColor(QPalette::All, role, colour);
    };
    set(QPalette::Window, QColor(53, 53, 53));
    set(QPalette::WindowText, QColor(238, 238, 238));
    set(QPalette::Base, QColor(35, 35, 35));
    set(QPalette::AlternateBase, QColor(45, 45, 45));
    set(QPalette::Text, QColor(238, 238, 238));
    set(QPalette::Button, QColor(60, 60, 60));
    set(QPalette::ButtonText, QColor(238, 238, 238));
    set(QPalette::Highlight, QColor(42, 130, 218));
    set(QPalette::HighlightedText, QColor(0, 0, 0));
    set(QPalette::ToolTipBase, QColor(30, 30, 30));
    set(QPalette::ToolTipText, QColor(238, 238, 238));
    set(QPalette::PlaceholderText, QColor(160, 160, 160));
    return dark;
}

// What the background of a control is drawn with: the first of it and its parents that
// paints its own.
QColor backgroundBehind(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return {};
}

struct Reading
{
    QColor text;
    QColor background;
};

// The colours a control's text is read in; none for a control without text.
std::optional<Reading> readingOf(const QWidget *w)
{
    const QPalette &p = w->palette();
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().trimmed().isEmpty())
            return std::nullopt;
        return Reading{p.color(label->foregroundRole()), backgroundBehind(label)};
    }
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QComboBox *>(w))
        return Reading{p.color(QPalette::ButtonText), p.color(QPalette::Button)};
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w) ||
        qobject_cast<const QGroupBox *>(w))
        return Reading{p.color(QPalette::WindowText), backgroundBehind(w)};
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractItemView *>(w))
        return Reading{p.color(QPalette::Text), p.color(QPalette::Base)};
    return std::nullopt;
}

// Every enabled control with text that is shown and reads at less than 4.5:1.
QStringList hardToRead(QWidget *window)
{
    QStringList found;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        const std::optional<Reading> reading = readingOf(w);
        if (!reading)
            continue;
        const double ratio = contrast(reading->text, reading->background);
        if (ratio < 4.5)
            found.append(QStringLiteral("%1 %2 %3:1 (%4 on %5)")
                             .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                             .arg(ratio, 0, 'f', 2)
                             .arg(reading->text.name(), reading->background.name()));
    }
    return found;
}

// The controls Tab stops at, in the order it goes from the window.
QList<QWidget *> tabChain(QWidget *window)
{
    QList<QWidget *> chain;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isVisibleTo(window) && w->isEnabled() && window->isAncestorOf(w))
            chain.append(w);
        if (chain.size() > 1000)
            break;
    }
    return chain;
}

// Whether b stands after a as a page is read: where they part, the part that holds b is
// on a lower line, or on the same line further right. A control lower by less than half
// the height of the other stands on its line.
bool readsAfter(const QWidget *a, const QWidget *b)
{
    const QWidget *holderA = a;
    while (holderA->parentWidget() && !holderA->parentWidget()->isAncestorOf(b))
        holderA = holderA->parentWidget();
    const QWidget *holderB = b;
    while (holderB->parentWidget() != holderA->parentWidget())
        holderB = holderB->parentWidget();
    const QRect ra = holderA->geometry();
    const QRect rb = holderB->geometry();
    const int line = qMax(1, qMin(ra.height(), rb.height()) / 2);
    if (rb.top() >= ra.top() + line)
        return true;
    if (ra.top() >= rb.top() + line)
        return false;
    return rb.left() > ra.left();
}

// Where Tab goes against the reading order, and the shown stops it misses.
QStringList outOfReadingOrder(QWidget *window)
{
    QStringList faults;
    const QList<QWidget *> chain = tabChain(window);
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (!readsAfter(chain.at(i - 1), chain.at(i)))
            faults.append(chain.at(i - 1)->objectName() + " -> " + chain.at(i)->objectName());
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isVisibleTo(window) && w->isEnabled() && chain.count(w) != 1)
            faults.append(QStringLiteral("%1 reached %2 times").arg(w->objectName()).arg(chain.count(w)));
    }
    return faults;
}

QList<QWidget *> everyWindow(const ProgramWindows &program)
{
    return QList<QWidget *>{program.mainWindow()} + program.windows();
}

class WindowMannersTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramFixture::SetUp());
        m_desktopPalette = QApplication::palette();
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        QApplication::setPalette(m_desktopPalette);
    }

    // Shows each window in turn, as the program does, and expects nothing of what faults
    // finds in it.
    void expectOfEachShown(const QList<QWidget *> &windows,
                           const std::function<QStringList(QWidget *)> &faults)
    {
        for (QWidget *w : windows) {
            w->show();
            EXPECT_EQ(faults(w), QStringList()) << w->objectName().toStdString();
            if (w != mainWindow())
                w->hide();
        }
    }

    // Shows a window as the main window would, without blocking, with the keyboard's focus.
    static void showActive(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w, generousWaitMs)) << w.objectName().toStdString();
    }

    QPalette m_desktopPalette;
};

// ---------------------------------------------------------------------------------------
// Edits kept from a single key.

struct EditorCase
{
    int type;
    const char *window;
    const char *fixture; // folder of the compiler's test data copied in; nullptr: none
};

// Every editor of the program, each in a gateway that has it, with files to show.
const EditorCase editorCases[] = {
    {7, "FParGen", "nmea2000_rows"},
    {7, "FReceiveNMEA", "nmea2000_rows"},
    {7, "FTransmitNMEA", "nmea2000_rows"},
    {6, "FReceiveJ1939", "j1939_rows"},
    {6, "FTransmitJ1939", "j1939_rows"},
    {0, "FCAN_Rec_Frames", "can_frames"},
    {0, "FCAN_Send_Frame", "can_frames"},
    {0, "F_Rec_Info", "can_frames"},
    {0, "F_Sen_Info", "can_frames"},
    {1, "FDNet", "dnet_master"},
    {1, "FDefOffset", "dnet_master"},
    {4, "FSetAccess", "modbus_master"},
    {11, "FModbus_TCP_Master_Set_Access", "modbus_tcp_master"},
    {8, "FSet_PDO_Access", "canopen_rows"},
    {8, "FSet_SDO_Client_Access", "canopen_rows"},
    {8, "FSet_SDO_Server_Access", "canopen_rows"},
    {8, "FReStart_Devices", "canopen_rows"},
    {8, "FNodeGuard", "canopen_rows"},
    {22, "FDMXDefVal", nullptr},
    {18, "FSNMP_Trap_Access", "snmp_objects"},
    {10, "FMeter_Bus", "mbus_type10"},
    {21, "FSNMP_Trap_Access_MBus", nullptr},
};

// The first cell of a grid a user may type text into.
std::optional<QModelIndex> typableCell(const GridView &grid)
{
    const GridModel *model = grid.gridModel();
    if (!model || model->rowCount() == 0)
        return std::nullopt;
    for (int column = 1; column < model->columnCount(); ++column) {
        const CellKind kind = model->column(column).kind;
        if (!grid.isColumnHidden(column) && (kind == CellKind::Text || kind == CellKind::EditableDropDown))
            return model->index(0, column);
    }
    return std::nullopt;
}

// Changes what an editor shows as a user would: a cell typed, a field typed, a node added.
void changeEditor(QWidget &editor)
{
    if (auto *meterBus = qobject_cast<TFMeter_Bus *>(&editor)) {
        meterBus->E_New_Node_ID_Pri->setText(QStringLiteral("77"));
        clickButton(editor, "btn_Add_Node");
        return;
    }
    for (GridView *grid : editor.findChildren<GridView *>()) {
        if (!grid->isVisible())
            continue;
        if (const std::optional<QModelIndex> cell = typableCell(*grid)) {
            typeIntoCell(*grid, cell->row(), cell->column(), QStringLiteral("7"));
            return;
        }
    }
    for (QLineEdit *edit : editor.findChildren<QLineEdit *>()) {
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() &&
            !qobject_cast<QAbstractItemView *>(edit->parentWidget())) {
            edit->setFocus(Qt::TabFocusReason);
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, QStringLiteral("1"));
            return;
        }
    }
    FAIL() << "nothing to change in " << editor.objectName().toStdString();
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readAll(path));
    }
    return files;
}

TEST_F(WindowMannersTest, EscapeAndTheCloseBoxAskBeforeAChangedEditorDropsItsEdits)
{
    enum class Way { Escape, CloseBox };
    const auto closeBy = [](QWidget &editor, Way way) {
        if (way == Way::Escape) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && editor.isAncestorOf(focus) ? focus : &editor, Qt::Key_Escape);
        } else {
            // What the window system sends for a click on the close box.
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            QApplication::sendEvent(editor.windowHandle(), &close);
        }
    };
    int startedType = -1;
    for (const EditorCase &c : editorCases) {
        if (c.type != startedType) {
            startProgram(c.type, assembleProgram);
            startedType = c.type;
            const QString name = QStringLiteral("Plant%1").arg(c.type);
            ASSERT_NO_FATAL_FAILURE(openNewConfiguration(name));
            if (c.fixture)
                ASSERT_NO_FATAL_FAILURE(copyFixture(c.fixture));
        }
        QWidget *editor = window(c.window);
        ASSERT_NE(editor, nullptr);
        const QString question = uiText(qobject_cast<TFMeter_Bus *>(editor) ? 798 : 187);
        for (const Way way : {Way::Escape, Way::CloseBox}) {
            for (const bool changed : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(c.window, way == Way::Escape ? "Escape" : "close box",
                                      changed ? "changed" : "unchanged")
                                 .toStdString());
                const QMap<QString, QByteArray> before = filesIn(configuration().Project_Dir);
                if (auto *snmp = qobject_cast<TFSNMP_Trap_Access_MBus *>(editor))
                    snmp->setRows({QStringList(13, QString())});
                ASSERT_NO_FATAL_FAILURE(showActive(*editor));
                MessageBoxes::takeShownTexts(); // what the load had to say
                if (changed)
                    ASSERT_NO_FATAL_FAILURE(changeEditor(*editor));
                ASSERT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

                // Enter gives the safe answer: the editor stays with its edits.
                closeBy(*editor, way);
                if (changed) {
                    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{question});
                    EXPECT_TRUE(editor->isVisible());
                    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
                    closeBy(*editor, way);
                    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{question});
                }
                EXPECT_TRUE(QTest::qWaitFor([editor] { return !editor->isVisible(); }, generousWaitMs));
                EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
                EXPECT_EQ(qobject_cast<QDialog *>(editor)->result(), QDialog::Rejected);
                EXPECT_EQ(filesIn(configuration().Project_Dir), before);
                editor->hide();
            }
        }
    }
}

// The pointer says when a window is busy with its files: every editor loads each time it
// is shown, and saves on OK, under the wait cursor, and leaves none behind.
TEST_F(WindowMannersTest, EveryEditorLoadsAndSavesUnderTheWaitCursor)
{
    int startedType = -1;
    int saved = 0;
    for (const EditorCase &c : editorCases) {
        if (c.type != startedType) {
            startProgram(c.type, assembleProgram);
            startedType = c.type;
            ASSERT_NO_FATAL_FAILURE(openNewConfiguration(QStringLiteral("Plant%1").arg(c.type)));
            if (c.fixture)
                ASSERT_NO_FATAL_FAILURE(copyFixture(c.fixture));
        }
        QWidget *editor = window(c.window);
        ASSERT_NE(editor, nullptr);
        // The network editor's SNMP objects come from the network, not from a file.
        if (qobject_cast<TFSNMP_Trap_Access_MBus *>(editor))
            continue;
        SCOPED_TRACE(c.window);
        const int beforeLoad = WaitCursor::made();
        ASSERT_NO_FATAL_FAILURE(showActive(*editor));
        EXPECT_GT(WaitCursor::made(), beforeLoad);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        MessageBoxes::takeShownTexts();

        auto *dialog = qobject_cast<QDialog *>(editor);
        QPushButton *ok = nullptr;
        for (QPushButton *button : editor->findChildren<QPushButton *>()) {
            if (button->isDefault() && button->isVisible())
                ok = button;
        }
        ASSERT_NE(ok, nullptr);
        const int beforeSave = WaitCursor::made();
        QTest::mouseClick(ok, Qt::LeftButton);
        MessageBoxes::takeShownTexts();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        if (dialog->result() == QDialog::Accepted) {
            EXPECT_GT(WaitCursor::made(), beforeSave);
            ++saved;
        }
        editor->hide();
    }
    // The fixtures' files pass their checks: most editors saved.
    EXPECT_GT(saved, int(std::size(editorCases)) / 2);
}

// ---------------------------------------------------------------------------------------
// Readable under a dark desktop theme.

TEST_F(WindowMannersTest, EveryWindowsTextKeepsItsContrastUnderADarkDesktop)
{
    QApplication::setPalette(darkDesktopPalette());
    // The main window and Set Communication differ most between the gateways; the others
    // in which of their columns and pages they show.
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.type);
        startProgram(product.type, assembleProgram);
        expectOfEachShown({mainWindow(), window("FParGen")}, hardToRead);
    }
    startProgram(7, assembleProgram);
    openNewConfiguration("Boat");
    expectOfEachShown(everyWindow(*m_program), hardToRead);
    // A message box takes the desktop's colours; its buttons keep the window look's face.
    QMessageBox box(QMessageBox::Question, "Confirm", "Discard?", QMessageBox::Yes | QMessageBox::No,
                    mainWindow());
    box.show();
    EXPECT_EQ(hardToRead(&box), QStringList());
    MessageBoxes::takeShownTexts();
}

// ---------------------------------------------------------------------------------------
// The keyboard in reading order.

// The step of a main window's button: the number of the step caption on its line.
int stepOf(const TFTessalineFirmWare &main, const QWidget *button)
{
    for (int k = 1; k <= 10; ++k) {
        const auto *label = main.findChild<QLabel *>(QStringLiteral("L_Step_%1").arg(k));
        if (label && label->isVisibleTo(&main) &&
            qAbs(label->geometry().center().y() - button->geometry().center().y()) < 20)
            return k;
    }
    return 0;
}

TEST_F(WindowMannersTest, TabFollowsEveryWindowsReadingOrder)
{
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.type);
        startProgram(product.type, assembleProgram);
        expectOfEachShown({mainWindow(), window("FParGen")}, outOfReadingOrder);

        // The main window's steps in step order.
        QList<int> steps;
        for (const QWidget *w : tabChain(mainWindow())) {
            if (const int step = stepOf(*mainWindow(), w); step > 0 && !steps.contains(step))
                steps.append(step);
        }
        QList<int> inOrder = steps;
        std::sort(inOrder.begin(), inOrder.end());
        EXPECT_GE(steps.size(), 2);
        EXPECT_EQ(steps, inOrder);

        // Every field of the boxes, the gateway's among them, before OK and Cancel.
        QWidget *parGen = window("FParGen");
        parGen->show();
        const QList<QWidget *> chain = tabChain(parGen);
        const auto *ok = parGen->findChild<QPushButton *>("Btn_OK");
        const auto *cancel = parGen->findChild<QPushButton *>("Btn_Cancel");
        ASSERT_GE(chain.size(), 3);
        EXPECT_EQ(chain.at(chain.size() - 2), ok);
        EXPECT_EQ(chain.last(), cancel);
        auto *gateway = parGen->findChild<QCheckBox *>("CB_EN_GAT");
        if (gateway && gateway->isVisibleTo(parGen))
            EXPECT_LT(chain.indexOf(gateway), chain.indexOf(ok));
        parGen->hide();
    }
    startProgram(7, assembleProgram);
    openNewConfiguration("Boat");
    expectOfEachShown(everyWindow(*m_program), outOfReadingOrder);
    MessageBoxes::takeShownTexts();
}

// ---------------------------------------------------------------------------------------
// Enter and Escape as the dialog's buttons.

TEST_F(WindowMannersTest, EnterPressesTheDefaultButtonOrTheOneWithTheFocus)
{
    startProgram(7, assembleProgram);
    openNewConfiguration("Boat");
    struct Case
    {
        const char *window;
        const char *focus; // the control Enter is pressed in
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        {"FParGen", "E_IP1", QDialog::Accepted},
        {"FParGen", "Btn_Cancel", QDialog::Rejected},
        {"FProfinetFileName", nullptr, QDialog::Accepted},
        {"FNew_Project", "E_New_Proj", QDialog::Accepted},
        {"FReceiveNMEA", "Btn_Cancel", QDialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + (c.focus ? c.focus : "first stop"));
        auto *dialog = qobject_cast<QDialog *>(window(c.window));
        ASSERT_NE(dialog, nullptr);
        dialog->setResult(-1);
        ASSERT_NO_FATAL_FAILURE(showActive(*dialog));
        if (QString(c.window) == "FNew_Project")
            dialog->findChild<QLineEdit *>("E_New_Proj")->setText("Second");
        if (auto *list = dialog->findChild<QListWidget *>("ListBox1"))
            list->setCurrentRow(0);
        QWidget *focus = c.focus ? dialog->findChild<QWidget *>(c.focus) : tabChain(dialog).first();
        ASSERT_NE(focus, nullptr);
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), c.result);
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
        if (dialog == window("FParGen") && c.result == QDialog::Accepted)
            EXPECT_TRUE(QFileInfo::exists(configuration().File_ParGen));
        dialog->hide();
    }

    // Enter in Open Configuration's list opens the configuration chosen.
    ASSERT_TRUE(QDir().mkpath(workspace().Projects_Dir + "/Harbour/bin"));
    WhenModalOpens onOpen([](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>("ListBox1");
        const QList<QListWidgetItem *> found = list->findItems("Harbour", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Enter);
        // Left open, the dialog would hold the test.
        if (dialog->isVisible())
            qobject_cast<QDialog *>(dialog)->reject();
    });
    click(&TFTessalineFirmWare::Btn_Open);
    EXPECT_TRUE(onOpen.fired());
    EXPECT_EQ(QFileInfo(configuration().Project_Dir).fileName(), "Harbour");
}

// An edit leaves Enter to its dialog; the group box around it must not take it on the way,
// as it takes the keys that press a button: Space and Select, and Enter under GNOME's
// theme, where Enter in the communication settings' address pressed nothing.
TEST_F(WindowMannersTest, KeysAnEditLeavesPassItsGroupBoxToTheDialog)
{
    startProgram(7, assembleProgram);
    openNewConfiguration("Boat");
    auto *dialog = qobject_cast<QDialog *>(window("FParGen"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(showActive(*dialog));
    auto *edit = dialog->findChild<QLineEdit *>("E_IP1");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(qobject_cast<QGroupBox *>(edit->parentWidget()), nullptr);

    KeysReaching reaching;
    dialog->installEventFilter(&reaching);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Select);
    dialog->removeEventFilter(&reaching);
    EXPECT_EQ(reaching.keys, QList<int>{Qt::Key_Select});

    // Typed into, the edit still leaves Enter to the default button.
    QTest::keyClicks(edit, "172");
    expectEnterAccepts(*dialog, *edit);
}

// Under GNOME's theme Enter ticks the check box with the focus (and chooses a radio
// button): a dialog whose focus stands on one would change a choice instead of taking its
// default button. Enter goes past them to the dialog; Space still ticks.
TEST_F(WindowMannersTest, EnterOnACheckBoxTakesTheDialogsDefaultButton)
{
    startProgram(7, assembleProgram);
    openNewConfiguration("Boat");
    auto *dialog = qobject_cast<QDialog *>(window("FParGen"));
    ASSERT_NE(dialog, nullptr);
    QCheckBox *check = nullptr;
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
        if (box->isVisibleTo(dialog) && box->isEnabled()) {
            check = box;
            break;
        }
    }
    ASSERT_NE(check, nullptr);

    KeysReaching reaching;
    // The window's own keys are taken as it shows, before this filter sees any.
    check->installEventFilter(&reaching);
    ASSERT_NO_FATAL_FAILURE(showActive(*dialog));
    check->setFocus(Qt::TabFocusReason);
    const bool ticked = check->isChecked();
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_NE(check->isChecked(), ticked);
    expectEnterAccepts(*dialog, *check);
    check->removeEventFilter(&reaching);
    EXPECT_EQ(reaching.keys, QList<int>{Qt::Key_Space});
}

// Tab goes from cell to cell of a table editor's grid; the keyboard must still reach the
// editor's buttons, OK among them: Ctrl+Tab and Ctrl+Shift+Tab from any cell, Tab from the
// last cell and Shift+Tab from the first, its editor open or not.
TEST_F(WindowMannersTest, TheKeyboardLeavesATableEditorsGrid)
{
    startProgram(7, assembleProgram);
    openNewConfiguration("Boat");
    int editors = 0;
    int edited = 0;
    for (QWidget *w : everyWindow(*m_program)) {
        auto *editor = qobject_cast<TableEditorDialog *>(w);
        if (!editor)
            continue;
        ++editors;
        SCOPED_TRACE(editor->objectName().toStdString());
        ASSERT_NO_FATAL_FAILURE(showActive(*editor));
        GridView *grid = editor->sga;
        ASSERT_NE(grid, nullptr);
        const QList<QWidget *> chain = tabChain(editor);
        const qsizetype at = chain.indexOf(grid);
        ASSERT_GE(at, 0);
        QWidget *after = chain.at((at + 1) % chain.size());
        QWidget *before = chain.at((at + chain.size() - 1) % chain.size());
        const QAbstractItemModel *model = grid->model();
        const QModelIndex first = model->index(0, 0);
        QModelIndex last = model->index(model->rowCount() - 1, model->columnCount() - 1);
        for (int column = model->columnCount() - 1; column > 0 && grid->isColumnHidden(column); --column)
            last = model->index(model->rowCount() - 1, column - 1);

        struct Case
        {
            const char *what;
            bool fromLast;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool forward;
        };
        const Case cases[] = {
            {"Ctrl+Tab", false, Qt::Key_Tab, Qt::ControlModifier, true},
            {"Ctrl+Shift+Tab", false, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false},
            {"Tab from the last cell", true, Qt::Key_Tab, Qt::NoModifier, true},
            {"Shift+Tab from the first cell", false, Qt::Key_Backtab, Qt::ShiftModifier, false},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            grid->setFocus(Qt::TabFocusReason);
            grid->setCurrentIndex(c.fromLast ? last : first);
            QTest::keyClick(grid, c.key, c.modifiers);
            EXPECT_EQ(QApplication::focusWidget(), c.forward ? after : before);
        }

        // Tab in the last cell's editor, and Ctrl+Tab in any, keep what was typed and go on.
        const QModelIndex middle = model->index(1, last.column());
        for (const auto &[cell, modifiers] : {std::pair(last, Qt::KeyboardModifiers()),
                                              std::pair(middle, Qt::KeyboardModifiers(Qt::ControlModifier))}) {
            grid->setFocus(Qt::TabFocusReason);
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            if (!grid->isEditing())
                continue;
            QWidget *cellEditor = grid->indexWidget(cell);
            ASSERT_NE(cellEditor, nullptr);
            QTest::keyClicks(cellEditor, "7");
            QTest::keyClick(cellEditor, Qt::Key_Tab, modifiers);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !grid->isEditing(); }, generousWaitMs));
            EXPECT_EQ(QApplication::focusWidget(), after) << cell.row();
            EXPECT_TRUE(model->data(cell).toString().contains('7')) << cell.row();
            ++edited;
        }
        editor->hide();
    }
    EXPECT_GE(editors, 2);
    EXPECT_GE(edited, 2);
}

// ---------------------------------------------------------------------------------------
// Editors that grow.

TEST_F(WindowMannersTest, ATableEditorGrowsAndItsGridTakesTheRoom)
{
    startProgram(7, assembleProgram);
    openNewConfiguration("Boat");
    const QSize grown(300, 200);
    for (QWidget *w : m_program->windows()) {
        QWidget *grid = nullptr;
        if (auto *table = qobject_cast<TableEditorDialog *>(w))
            grid = table->PageControl1 ? static_cast<QWidget *>(table->PageControl1) : table->sga;
        else if (w->objectName() == "FSNMP_Trap_Access_MBus")
            grid = w->findChild<GridView *>();
        else if (w->objectName() == "FDefOffset")
            grid = w->findChild<QSplitter *>();
        if (!grid)
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        const QSize start = w->size();
        // Where it starts is the least it may be made.
        EXPECT_EQ(w->minimumSize(), start);
        const QSize gridBefore = grid->size();
        const auto *ok = w->findChild<QPushButton *>("Btn_OK");
        const QPoint fromCorner = QPoint(w->width(), w->height()) - ok->mapTo(w, QPoint(0, 0));
        w->resize(start + grown);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->size() == start + grown; }, generousWaitMs));
        EXPECT_EQ(grid->size(), gridBefore + grown);
        EXPECT_EQ(QPoint(w->width(), w->height()) - ok->mapTo(w, QPoint(0, 0)), fromCorner);
        w->resize(start - QSize(100, 100));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->size() == start; }, generousWaitMs));
        EXPECT_EQ(grid->size(), gridBefore);
        w->hide();
    }
    MessageBoxes::takeShownTexts();
}

} // namespace
