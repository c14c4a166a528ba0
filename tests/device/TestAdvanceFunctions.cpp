// The advanced-functions dialog against a fake gateway on 127.0.0.1. The dialog binds a
// free port of 127.0.0.1 here instead of port 5000 on every interface, and sends to the
// fake gateway's port instead of 5000.

#include "device/UAdvanceFunctions.h"

#include "shared/GridModel.h"
#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "FakeGateway.h"
#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "ProgramStates.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QHostAddress loopback(QHostAddress::LocalHost);
const QHostAddress otherLoopback(QStringLiteral("127.0.0.2"));

// The configuration names the fake gateway's address.
const QByteArray localParGen =
    "<Par_Gen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP2>0</PROFINET_IP2>"
    "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>1</PROFINET_IP4>"
    "</Par_Gen>";

// What the gateway answers: B0 polls 1, 3 and 16 disabled; B2 two counters; B4 on.
QList<QByteArray> gatewayReplies(const QByteArray &request)
{
    if (request.isEmpty())
        return {};
    switch (quint8(request[0])) {
    case 0xB0:
        return {QByteArray::fromHex("b00580")};
    case 0xB2:
        return {QByteArray::fromHex("b201000000ffffffff07")};
    case 0xB4:
        return {QByteArray::fromHex("b401")};
    default:
        return {};
    }
}

class AdvanceFunctionsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A gateway that takes poll commands.
        const QList<int> types =
            productTypesWhere([](const ProductInfo &row) { return row.pollCommands; });
        ASSERT_FALSE(types.isEmpty());
        state = stateOn(types.first(), dir.path(), "Plant");
        ASSERT_TRUE(QDir().mkpath(state.configuration.Project_Dir));
        ASSERT_FALSE(pollTable().isEmpty());
        ASSERT_TRUE(writeAll(parGen(), localParGen));
        ASSERT_TRUE(gateway.isListening()) << gateway.errorString().toStdString();
        gateway.setResponder(gatewayReplies);
    }

    // Shows the dialog as the options dialog does, without blocking.
    void open(TFAdvanceFunctions &dialog, quint16 localPort = 0)
    {
        dialog.setUdpEndpoints(loopback.toString(), localPort, gateway.port());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, generousWaitMs));
    }

    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    static QString status(TFAdvanceFunctions &dialog, int poll, int column)
    {
        return dialog.statusGrid().cell(poll - 1, column);
    }

    // The last datagram the gateway received, once count have arrived.
    QByteArray received(qsizetype count)
    {
        EXPECT_TRUE(gateway.waitForReceived(count));
        return gateway.received().size() >= count ? gateway.received().at(count - 1).data
                                                  : QByteArray();
    }

    QString parGen() const { return state.configuration.File_ParGen; }
    QString pollTable() const { return state.configuration.File_ModbusM_SetAccess; }

    QTemporaryDir dir;
    ProgramState state;
    FakeGateway gateway;
};

TEST_F(AdvanceFunctionsTest, WindowAndTexts)
{
    TFAdvanceFunctions dialog(state);
    EXPECT_EQ(dialog.objectName(), "FAdvanceFunctions");
    // As drawn, or wider where the page captions need it.
    EXPECT_EQ(dialog.height(), 465);
    EXPECT_GE(dialog.width(), 635);
    EXPECT_TRUE(applyGeometry(&dialog, TFAdvanceFunctions::geometry()).isEmpty());
    EXPECT_EQ(dialog.windowTitle(), "Advance Functions");
    EXPECT_EQ(dialog.PageControl1->count(), 4);
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);
    EXPECT_EQ(dialog.PageControl1->tabText(3), "Other Commands (B5/B6)");
    EXPECT_EQ(dialog.statusGrid().rowCount(), 1024);
    EXPECT_EQ(dialog.statusGrid().headerText(2), "Write Status");
    EXPECT_EQ(dialog.errorsGrid().headerText(1), "Read Errors");
    EXPECT_EQ(dialog.E_B5_IDSlave->text(), "1");
    EXPECT_EQ(dialog.L_Status_TransparenMode->text(), "--");
    for (QComboBox *list :
         {dialog.CB_WS_TransparentMode, dialog.CB_B5_EnableDisable, dialog.CB_B6_EnableDisable}) {
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(1), "Disable");
        list->setCurrentIndex(1);
    }
    // A new language replaces the items and selects the first one again.
    dialog.Set_Lang();
    EXPECT_EQ(dialog.CB_B6_EnableDisable->currentIndex(), 0);
}

// The four page captions stand side by side in full: none lies under the scroll arrows or
// beyond the window, where a click reaches no tab.
TEST_F(AdvanceFunctionsTest, EveryPageTabIsWholeAndClickable)
{
    TFAdvanceFunctions dialog(state);
    open(dialog);
    EXPECT_TRUE(dialog.grab().save(QStringLiteral("/tmp/advfunc.png")));
    QTabWidget &pages = *dialog.PageControl1;
    QTabBar *bar = pages.tabBar();
    const QList<QToolButton *> arrows = bar->findChildren<QToolButton *>();
    EXPECT_FALSE(arrows.isEmpty());
    for (const QToolButton *arrow : arrows)
        EXPECT_FALSE(arrow->isVisible()) << arrow->objectName().toStdString();

    for (int page = 0; page < pages.count(); ++page) {
        const QString caption = pages.tabText(page);
        SCOPED_TRACE(caption.toStdString());
        const QRect tab = bar->tabRect(page);
        const QRect inPages(bar->mapTo(&pages, tab.topLeft()), tab.size());
        const QRect inDialog(bar->mapTo(&dialog, tab.topLeft()), tab.size());
        EXPECT_TRUE(bar->rect().contains(tab)) << tab.x() << " + " << tab.width();
        EXPECT_TRUE(pages.rect().contains(inPages)) << inPages.x() << " + " << inPages.width();
        EXPECT_TRUE(dialog.rect().contains(inDialog))
            << inDialog.x() << " + " << inDialog.width() << " in " << dialog.width();
        EXPECT_GT(tab.width(), bar->fontMetrics().horizontalAdvance(caption));
    }

    // Clicked where the window shows each tab, last one first so that every click changes
    // the page: the tab bar is what lies there, not an arrow.
    for (int page = pages.count() - 1; page >= 0; --page) {
        SCOPED_TRACE(page);
        const QPoint centre = bar->mapTo(&dialog, bar->tabRect(page).center());
        QWidget *target = dialog.childAt(centre);
        EXPECT_EQ(target, bar);
        if (!target)
            continue;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&dialog, centre));
        EXPECT_EQ(pages.currentIndex(), page);
    }

    // Setting the texts again leaves the width the captions need as it was.
    const int width = dialog.width();
    dialog.Set_Lang();
    EXPECT_EQ(dialog.width(), width);
    EXPECT_EQ(pages.width(), width - 16);
    EXPECT_EQ(dialog.Btn_Exit->geometry().right(), width - 9);
    dialog.reject();
}

// The window grows as the table editors do: the pages and their grids take the room, Exit
// keeps to the corner, and the descriptions fill each grid up to its scroll bar.
TEST_F(AdvanceFunctionsTest, TheWindowGrowsAndItsGridsTakeTheRoom)
{
    TFAdvanceFunctions dialog(state);
    open(dialog);
    const QSize start = dialog.size();
    EXPECT_EQ(dialog.minimumSize(), start);
    EXPECT_GT(dialog.maximumWidth(), start.width());
    const QSize pages = dialog.PageControl1->size();
    const QSize grid = dialog.ACG->size();
    const auto fromCorner = [&dialog] {
        return QPoint(dialog.width(), dialog.height()) - dialog.Btn_Exit->pos();
    };
    const QPoint exitFromCorner = fromCorner();
    const QSize grown(300, 200);
    dialog.resize(start + grown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.size() == start + grown; }, generousWaitMs));
    EXPECT_EQ(dialog.PageControl1->size(), pages + grown);
    EXPECT_EQ(dialog.ACG->size(), grid + grown);
    EXPECT_EQ(fromCorner(), exitFromCorner);

    for (GridView *view : {dialog.ACG, dialog.ACG2}) {
        SCOPED_TRACE(view->objectName().toStdString());
        dialog.PageControl1->setCurrentWidget(view->parentWidget());
        EXPECT_TRUE(QTest::qWaitFor(
            [view] {
                return view->isVisible() && view->verticalScrollBar()->isVisible() &&
                       view->horizontalHeader()->length() == view->viewport()->width();
            },
            generousWaitMs));
        EXPECT_EQ(view->stretchedColumn(), view->gridModel()->columnCount() - 1);
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    }
    dialog.resize(start);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.size() == start; }, generousWaitMs));
    EXPECT_EQ(dialog.ACG->size(), grid);
    dialog.reject();
}

TEST_F(AdvanceFunctionsTest, ShowingReadsTheAddressAndNumbersTheEnabledPolls)
{
    ASSERT_TRUE(writeAll(pollTable(), "<EtherNetIP_to_Modbus><Modbus_Read>"
                                      "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" "
                                      "Address=\"0\" NPoint=\"2\" Mnemonic=\"A\"/>"
                                      "<row Enable=\"N\" Slave_ID=\"2\" Mnemonic=\"B\"/>"
                                      "<row Enable=\"Y\" Slave_ID=\"3\" Mnemonic=\"C\"/>"
                                      "</Modbus_Read><Modbus_Write>"
                                      "<row Enable=\"Y\" Slave_ID=\"4\" Mnemonic=\"D\"/>"
                                      "</Modbus_Write></EtherNetIP_to_Modbus>"));
    TFAdvanceFunctions dialog(state);
    open(dialog);
    EXPECT_EQ(dialog.E_IP_Address->text(), "127.0.0.1");
    EXPECT_NE(dialog.boundPort(), 0);
    EXPECT_EQ(dialog.Last_CMD, -1);
    const QStringList expected = {
        "Read; Slave ID = 1; Type = Holding Register; Address = 0; NPoint = 2; Mnemonic = A; ",
        "Read; Slave ID = 3; Type = ; Address = ; NPoint = ; Mnemonic = C; ",
        "Write; Slave ID = 4; Type = ; Address = ; NPoint = ; Mnemonic = D; ",
        "",
    };
    for (int poll = 1; poll <= 4; ++poll) {
        SCOPED_TRACE(poll);
        EXPECT_EQ(status(dialog, poll, 3), expected[poll - 1]);
        EXPECT_EQ(dialog.errorsGrid().cell(poll - 1, 2), expected[poll - 1]);
        EXPECT_EQ(status(dialog, poll, 2), "Enable");
    }

    // Poll 2 of the gateway is the third read row: its bit is the one Write Status sets.
    dialog.statusGrid().setCell(1, 2, "Disable");
    click(dialog.Btn_Write_Status);
    const QByteArray request = received(1);
    ASSERT_EQ(request.size(), 130);
    EXPECT_EQ(quint8(request[1]), 0x02);

    // Closing releases the port; no reply is taken until the next showing.
    const quint16 port = dialog.boundPort();
    dialog.reject();
    EXPECT_EQ(dialog.boundPort(), 0);
    QUdpSocket again;
    EXPECT_TRUE(again.bind(loopback, port, QAbstractSocket::DontShareAddress));
}

TEST_F(AdvanceFunctionsTest, StatusErrorsAndTransparentModeFromTheGateway)
{
    TFAdvanceFunctions dialog(state);
    open(dialog);
    // The status of polls beyond those the reply names stays as it was.
    dialog.statusGrid().setCell(16, 1, "kept");

    click(dialog.Btn_Read_Status);
    EXPECT_EQ(received(1), QByteArray::fromHex("b0"));
    EXPECT_TRUE(processEventsUntil([&] { return status(dialog, 16, 1) == "Disable"; }));
    EXPECT_EQ(dialog.Last_CMD, 0);
    // The answer ends the wait: no word of a missing answer follows it.
    EXPECT_FALSE(dialog.isWaitingForAnswer());
    EXPECT_EQ(dialog.commandLine()->text(),
              QStringLiteral("Answer from 127.0.0.1, UDP port %1").arg(gateway.port()));
    for (const int poll : {1, 3, 16})
        EXPECT_EQ(status(dialog, poll, 1), "Disable") << poll;
    for (const int poll : {2, 4, 15})
        EXPECT_EQ(status(dialog, poll, 1), "Enable") << poll;
    EXPECT_EQ(status(dialog, 17, 1), "kept");

    // Copy takes the read status where there is one.
    dialog.statusGrid().setCell(17, 2, "Disable");
    click(dialog.Btn_Copy);
    EXPECT_EQ(status(dialog, 1, 2), "Disable");
    EXPECT_EQ(status(dialog, 2, 2), "Enable");
    EXPECT_EQ(status(dialog, 18, 2), "Disable");
    click(dialog.Btn_Write_Status);
    QByteArray bitmap(130, '\0');
    bitmap[0] = char(0xB1);
    bitmap[1] = char(0x05);
    bitmap[2] = char(0x80);
    bitmap[3] = char(0x02); // poll 18, whose Write Status was set by hand
    EXPECT_EQ(received(2).toHex(' '), bitmap.toHex(' '));

    click(dialog.Btn_Read_Errors);
    EXPECT_EQ(received(3), QByteArray::fromHex("b2"));
    EXPECT_TRUE(processEventsUntil([&] { return dialog.errorsGrid().cell(1, 1) == "4294967295"; }));
    EXPECT_EQ(dialog.errorsGrid().cell(0, 1), "1");
    EXPECT_EQ(dialog.errorsGrid().cell(2, 1), "");

    click(dialog.Btn_Read_Status_Transparent_Mode);
    EXPECT_EQ(received(4), QByteArray::fromHex("b4"));
    EXPECT_TRUE(processEventsUntil(
        [&] { return dialog.L_Status_TransparenMode->text() == "Transparent Mode Enable"; }));

    dialog.CB_WS_TransparentMode->setCurrentIndex(1);
    click(dialog.Btn_Write_Status_Transparent_Mode);
    EXPECT_EQ(received(5), QByteArray::fromHex("b300"));
    EXPECT_EQ(dialog.Last_CMD, 4);

    dialog.E_B5_IDSlave->setText("247");
    dialog.CB_B5_EnableDisable->setCurrentIndex(1);
    click(dialog.Btn_B5_Write);
    EXPECT_EQ(received(6), QByteArray::fromHex("b5f701"));
    EXPECT_EQ(dialog.Last_CMD, 5);

    dialog.E_B6_NumPoll->setText("0");
    click(dialog.Btn_B6_Write);
    EXPECT_EQ(received(7), QByteArray::fromHex("b60000"));
    EXPECT_EQ(dialog.Last_CMD, 6);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    dialog.reject();
}

// A device that never answers: each command says in the line under the pages what became
// of it, an answered one after a bounded wait that names the device, while the window
// takes input. The grids' status cells show only what a device reported.
TEST_F(AdvanceFunctionsTest, UnansweredCommandsEndWithALineNamingTheDevice)
{
    gateway.setSilent();
    constexpr int waitMs = 2000;
    TFAdvanceFunctions dialog(state);
    dialog.setAnswerWaitMs(waitMs);
    open(dialog);
    const QString device = QStringLiteral("127.0.0.1, UDP port %1").arg(gateway.port());
    const QString line = QStringLiteral("Sent to %1; the device does not answer this command");

    struct Case
    {
        const char *name;
        QPushButton *button;
        bool answered;
    };
    const Case cases[] = {
        {"read status", dialog.Btn_Read_Status, true},
        {"read errors", dialog.Btn_Read_Errors, true},
        {"read transparent mode", dialog.Btn_Read_Status_Transparent_Mode, true},
        {"write status", dialog.Btn_Write_Status, false},
        {"write transparent mode", dialog.Btn_Write_Status_Transparent_Mode, false},
        {"polls of a slave", dialog.Btn_B5_Write, false},
        {"single poll", dialog.Btn_B6_Write, false},
    };
    qsizetype sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialog.PageControl1->setCurrentWidget(c.button->parentWidget());
        QElapsedTimer clock;
        clock.start();
        click(c.button);
        if (!c.answered) {
            EXPECT_EQ(dialog.commandLine()->text(), line.arg(device));
            EXPECT_FALSE(dialog.isWaitingForAnswer());
            EXPECT_TRUE(gateway.waitForReceived(++sent));
            continue;
        }
        // The click came back at once, and the wait says what it waits for.
        EXPECT_EQ(dialog.commandLine()->text(), "Waiting for an answer from " + device + "...");
        EXPECT_TRUE(gateway.waitForReceived(++sent));
        dialog.E_IP_Address->clear();
        QTest::keyClicks(dialog.E_IP_Address, "127.0.0.1");
        EXPECT_EQ(dialog.E_IP_Address->text(), "127.0.0.1");
        EXPECT_TRUE(dialog.isWaitingForAnswer());

        const QString noAnswer = "No answer from " + device + ", within 2 s";
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return dialog.commandLine()->text() == noAnswer; }, generousWaitMs))
            << dialog.commandLine()->text().toStdString();
        EXPECT_GE(clock.elapsed(), waitMs);
        EXPECT_FALSE(dialog.isWaitingForAnswer());
        if (qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR") && sent == 1)
            dialog.grab().save(qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR") +
                               "/advance_functions_no_answer.png");
    }
    EXPECT_EQ(status(dialog, 1, 1), "");
    EXPECT_EQ(dialog.errorsGrid().cell(0, 1), "");
    EXPECT_EQ(dialog.L_Status_TransparenMode->text(), "--");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

    // A wait left by closing the window ends with it; the next showing starts afresh.
    dialog.PageControl1->setCurrentWidget(dialog.TS_B0B1);
    click(dialog.Btn_Read_Status);
    EXPECT_TRUE(dialog.isWaitingForAnswer());
    click(dialog.Btn_Exit);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isWaitingForAnswer());
    open(dialog);
    EXPECT_EQ(dialog.commandLine()->text(), "");
    dialog.reject();
}

TEST_F(AdvanceFunctionsTest, NumbersOutsideTheirRangeSendNothing)
{
    TFAdvanceFunctions dialog(state);
    open(dialog);
    const std::tuple<QLineEdit *, QPushButton *, const char *, const char *> cases[] = {
        {dialog.E_B5_IDSlave, dialog.Btn_B5_Write, "0",
         "Error !! Command B5 - Slave ID must be between 1 and 247"},
        {dialog.E_B5_IDSlave, dialog.Btn_B5_Write, "248",
         "Error !! Command B5 - Slave ID must be between 1 and 247"},
        {dialog.E_B5_IDSlave, dialog.Btn_B5_Write, "ab",
         "Error !! Command B5 - Slave ID must be between 1 and 247"},
        {dialog.E_B6_NumPoll, dialog.Btn_B6_Write, "256",
         "Error !! Command B6 - Number Poll must be between 0 and 255"},
    };
    for (const auto &[edit, button, text, message] : cases) {
        SCOPED_TRACE(text);
        edit->setText(QLatin1String(text));
        click(button);
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{QLatin1String(message)});
        EXPECT_EQ(dialog.Last_CMD, -1);
    }
    // A command that is sent shows the gateway received nothing before it.
    click(dialog.Btn_Read_Status);
    EXPECT_TRUE(gateway.waitForReceived(1));
    EXPECT_EQ(gateway.received().size(), 1);
    dialog.reject();
}

TEST_F(AdvanceFunctionsTest, RepliesFromElsewhereOrForAnotherCommandAreIgnored)
{
    // The gateway's own replies leave from 127.0.0.2, which was not asked.
    ASSERT_TRUE(gateway.setReplySource(otherLoopback));
    FakeGateway device(0, loopback); // a second socket of the device asked
    TFAdvanceFunctions dialog(state);
    open(dialog);
    const quint16 port = dialog.boundPort();

    click(dialog.Btn_Read_Status);
    EXPECT_TRUE(gateway.waitForReceived(1));
    // Both arrive in this order; only the second comes from the device asked.
    ASSERT_TRUE(device.send(QByteArray::fromHex("b001"), loopback, port));
    EXPECT_TRUE(processEventsUntil([&] { return status(dialog, 1, 1) == "Disable"; }));
    EXPECT_EQ(status(dialog, 3, 1), "Enable");

    // While errors are awaited a status reply changes nothing.
    gateway.setSilent();
    click(dialog.Btn_Read_Errors);
    EXPECT_TRUE(gateway.waitForReceived(2));
    ASSERT_TRUE(device.send(QByteArray::fromHex("b0ff"), loopback, port));
    ASSERT_TRUE(device.send(QByteArray::fromHex("b209000000"), loopback, port));
    EXPECT_TRUE(processEventsUntil([&] { return dialog.errorsGrid().cell(0, 1) == "9"; }));
    EXPECT_EQ(status(dialog, 2, 1), "Enable");
    dialog.reject();
}

TEST_F(AdvanceFunctionsTest, BindAndSendErrorsAreShownAndTheDialogStaysUsable)
{
    auto holder = std::make_unique<QUdpSocket>();
    ASSERT_TRUE(holder->bind(loopback, 0, QAbstractSocket::DontShareAddress));
    const quint16 busyPort = holder->localPort();
    TFAdvanceFunctions dialog(state);
    open(dialog, busyPort);
    QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QString::number(busyPort))) << shown.first().toStdString();
    EXPECT_EQ(dialog.boundPort(), 0);

    // No address to send to.
    holder.reset();
    dialog.E_IP_Address->setText("");
    click(dialog.Btn_Read_Status);
    shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), "No device address is given");

    // The port is free now: the next command binds it and reaches the gateway.
    dialog.E_IP_Address->setText("127.0.0.1");
    click(dialog.Btn_Read_Status);
    EXPECT_EQ(received(1), QByteArray::fromHex("b0"));
    EXPECT_EQ(dialog.boundPort(), busyPort);
    EXPECT_TRUE(processEventsUntil([&] { return status(dialog, 1, 1) == "Disable"; }));
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    dialog.reject();
}

// The dialog is made once at start; each showing reads the configuration open then.
TEST_F(AdvanceFunctionsTest, ShowingReadsTheConfigurationOpenAtThatTime)
{
    TFAdvanceFunctions dialog(state);
    open(dialog);
    EXPECT_EQ(dialog.E_IP_Address->text(), "127.0.0.1");
    dialog.reject();

    state.configuration = state.context.configurationNamed("Harbour");
    ASSERT_TRUE(QDir().mkpath(state.configuration.Project_Dir));
    ASSERT_TRUE(writeAll(parGen(), "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>1"
                                   "</PROFINET_IP2><PROFINET_IP3>2</PROFINET_IP3>"
                                   "<PROFINET_IP4>3</PROFINET_IP4></Par_Gen>"));
    ASSERT_TRUE(writeAll(pollTable(), "<EtherNetIP_to_Modbus><Modbus_Read>"
                                      "<row Enable=\"Y\" Slave_ID=\"7\" Mnemonic=\"H\"/>"
                                      "</Modbus_Read></EtherNetIP_to_Modbus>"));
    open(dialog);
    EXPECT_EQ(dialog.E_IP_Address->text(), "10.1.2.3");
    EXPECT_EQ(status(dialog, 1, 3),
              "Read; Slave ID = 7; Type = ; Address = ; NPoint = ; Mnemonic = H; ");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    dialog.reject();
}

TEST_F(AdvanceFunctionsTest, ParGenThatCannotBeReadIsShown)
{
    ASSERT_TRUE(writeAll(parGen(), "<Par_Gen><PROFINET_IP1>"));
    TFAdvanceFunctions dialog(state);
    open(dialog);
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("ParGen.xml")) << shown.first().toStdString();
    EXPECT_EQ(dialog.E_IP_Address->text(), "192.168.0.5");
    dialog.reject();
}

} // namespace
