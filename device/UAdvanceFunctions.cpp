/*
 * A modal dialog that sends poll-control commands to a gateway over UDP and shows what it answers.
 * Showing it binds the local port and loads the address and the poll descriptions; closing it
 * releases the port. A button handler builds a datagram, updates Last_CMD if the command concerns
 * it, and calls sendCommand. The answer arrives later in IdUDPS1UDPRead, which takes it only if it
 * fits Last_CMD. The timer m_answerWait drives only the message line: when it runs out, Last_CMD
 * stays as it is.
 */
#include "UAdvanceFunctions.h"

#include "UdpLink.h"

#include "shared/GridColumns.h"
#include "shared/GridModel.h"
#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ProgramContext.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

// The words the grids show and compare; the gateway's state, not UI texts.
const QString enableText = QStringLiteral("Enable");
const QString disableText = QStringLiteral("Disable");

// Columns of the two grids.
namespace StatusColumn {
// Column 0 is the row number, so the named columns start at 1.
enum : int { ReadStatus = 1, WriteStatus, Description };
}
namespace ErrorsColumn {
enum : int { ReadErrors = 1, Description };
}

// Replies may be as long as a datagram gets; what lies beyond the polls is ignored.
constexpr qsizetype replyBufferSize = 65535;

// The order must match StatusColumn, because cells are read and written by those indexes. The
// drop-down offers the same two constants that the write and copy handlers compare with.
QList<GridColumn> statusColumns()
{
    return {
        rowNumberColumn(824, 40),
        readOnlyColumn(825, "", 96),
        dropDownColumn(826, "", 96, {enableText, disableText}),
        // The descriptions take what the grid has left, and no more.
        readOnlyColumn(827, "", 120),
    };
}

// The order must match ErrorsColumn, with the row number in front.
QList<GridColumn> errorsColumns()
{
    return {
        rowNumberColumn(829, 40),
        readOnlyColumn(830, "", 96),
        readOnlyColumn(831, "", 120),
    };
}

// The client size for which the places in geometry() are drawn. placeControls takes everything
// beyond it as growth to be shared out.
constexpr int clientWidth = 635;
constexpr int clientHeight = 465;
// The tab gets an empty caption here. Set_Lang fills it in by index, so the order in which the
// pages are created decides which caption each one gets.
QWidget *createPage(QTabWidget *pages, const char *name)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    pages->addTab(page, QString());
    return page;
}

QLineEdit *createEdit(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QComboBox *createList(QWidget *parent, const char *name)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    return list;
}

GridView *createGrid(QWidget *parent, const char *name, GridModel *model)
{
    auto *grid = new GridView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setGridModel(model);
    grid->setStretchesLastTextColumn(true);
    return grid;
}

// Item 0 is enable and item 1 is disable; the handlers go by the index, not by the translated
// text. Filling the list again puts the choice back to enable.
void setItems(QComboBox *list, int enableTextIndex, int disableTextIndex)
{
    list->clear();
    list->addItems({uiText(enableTextIndex), uiText(disableTextIndex)});
    list->setCurrentIndex(0);
}

} // namespace

// The places as drawn, under the object names that createControls gives: left, top, width, height.
// Positions count from the parent, which is why buttons on different pages can share 8, 8. The
// command line ends at 8 + 501 = 509, eight pixels short of Exit at 517.
const QList<WidgetGeometry> &TFAdvanceFunctions::geometry()
{
    static const QList<WidgetGeometry> table = {
        {"Panel_IP_Address", 8, 70, 619, 36},
        {"L_IP_Address", 10, 10, 0, 0},
        {"E_IP_Address", 110, 7, 160, 22},
        {"PageControl1", 8, 112, 619, 306},
        // Enable/Disable Modbus Polls (B0/B1)
        {"Btn_Read_Status", 8, 8, 120, 28},
        {"Btn_Write_Status", 136, 8, 120, 28},
        {"Btn_Copy", 264, 8, 120, 28},
        {"ACG", 8, 44, 597, 224},
        // Errors Poll Number (B2)
        {"Btn_Read_Errors", 8, 8, 120, 28},
        {"ACG2", 8, 44, 597, 224},
        // Transparent Mode (B3/B4)
        {"L_RS_TransparentMode", 16, 20, 0, 0},
        {"Btn_Read_Status_Transparent_Mode", 16, 40, 120, 28},
        {"L_Status_TransparenMode", 150, 46, 0, 0},
        {"L_WS_TransparentMode", 16, 100, 0, 0},
        {"CB_WS_TransparentMode", 16, 123, 120, 22},
        {"Btn_Write_Status_Transparent_Mode", 150, 120, 120, 28},
        // Other Commands (B5/B6)
        {"L_Title_B5", 16, 16, 0, 0},
        {"L_B5_IDDlave", 16, 47, 0, 0},
        {"E_B5_IDSlave", 110, 44, 60, 22},
        {"CB_B5_EnableDisable", 180, 44, 100, 22},
        {"Btn_B5_Write", 290, 41, 120, 28},
        {"L_Title_B6", 16, 110, 0, 0},
        {"L_B6_NumPoll", 16, 141, 0, 0},
        {"E_B6_NumPoll", 110, 138, 60, 22},
        {"CB_B6_EnableDisable", 180, 138, 100, 22},
        {"Btn_B6_Write", 290, 135, 120, 28},
        {"Btn_Exit", 517, 428, 110, 28},
        {"commandLine", 8, 428, 501, 28},
    };
    return table;
}

TFAdvanceFunctions::TFAdvanceFunctions(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FAdvanceFunctions"));
    setModal(true);
    setGrowingClientSize(this, clientWidth, clientHeight);

    // Both grids have one row for each poll a command can name. Row i stands for poll i + 1, as in
    // the lists of a Reply and in the descriptions.
    m_statusGrid = new GridModel(statusColumns(), PollCommands::pollCount, noKeyColumn, this);
    m_errorsGrid = new GridModel(errorsColumns(), PollCommands::pollCount, noKeyColumn, this);

    m_link = new UdpLink(UdpLink::Delivery::Signal, replyBufferSize, this);
    connect(m_link, &UdpLink::datagramReceived, this, &TFAdvanceFunctions::IdUDPS1UDPRead);
    m_answerWait = new QTimer(this);
    // One wait belongs to one command; sendCommand starts it again for the next.
    m_answerWait->setSingleShot(true);
    // A coarse timer may end the wait early; the device gets all of its time.
    m_answerWait->setTimerType(Qt::PreciseTimer);
    m_answerWait->setInterval(PollCommands::answerWaitMs);
    connect(m_answerWait, &QTimer::timeout, this, &TFAdvanceFunctions::answerWaitEnded);

    // Comes last because it hands the two grid models to their views and, through Set_Lang, sets
    // their headers.
    createControls();
}

void TFAdvanceFunctions::createControls()
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *m_state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    Panel_IP_Address = new QFrame(this);
    Panel_IP_Address->setObjectName(QStringLiteral("Panel_IP_Address"));
    Panel_IP_Address->setFrameStyle(QFrame::Panel | QFrame::Raised);
    L_IP_Address = createLabel(Panel_IP_Address, QStringLiteral("L_IP_Address"));
    E_IP_Address = createEdit(Panel_IP_Address, "E_IP_Address");

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The four page captions are long: with the room the style leaves beside each, they
    // need more than the window's width, and the last ones end up under the scroll arrows,
    // where a click reaches no tab.
    setCompactTabCaptions(PageControl1->tabBar());
    // The order of these four pages is the order of the tab indexes 0 to 3 used in Set_Lang.
    TS_B0B1 = createPage(PageControl1, "TS_B0B1");
    TS_B2 = createPage(PageControl1, "TS_B2");
    TS_B3B4 = createPage(PageControl1, "TS_B3B4");
    TS_B5B6 = createPage(PageControl1, "TS_B5B6");

    Btn_Read_Status = createButton(TS_B0B1, QStringLiteral("Btn_Read_Status"));
    Btn_Write_Status = createButton(TS_B0B1, QStringLiteral("Btn_Write_Status"));
    Btn_Copy = createButton(TS_B0B1, QStringLiteral("Btn_Copy"));
    ACG = createGrid(TS_B0B1, "ACG", m_statusGrid);
    ACG->setSettings(&m_state.context.settings);

    Btn_Read_Errors = createButton(TS_B2, QStringLiteral("Btn_Read_Errors"));
    ACG2 = createGrid(TS_B2, "ACG2", m_errorsGrid);
    ACG2->setSettings(&m_state.context.settings);

    L_RS_TransparentMode = createLabel(TS_B3B4, QStringLiteral("L_RS_TransparentMode"));
    Btn_Read_Status_Transparent_Mode =
        createButton(TS_B3B4, QStringLiteral("Btn_Read_Status_Transparent_Mode"));
    // The dashes mean that no state has been reported. They come back each time the state is asked
    // for.
    L_Status_TransparenMode =
        createLabel(TS_B3B4, QStringLiteral("L_Status_TransparenMode"), QStringLiteral("--"));
    L_WS_TransparentMode = createLabel(TS_B3B4, QStringLiteral("L_WS_TransparentMode"));
    CB_WS_TransparentMode = createList(TS_B3B4, "CB_WS_TransparentMode");
    Btn_Write_Status_Transparent_Mode =
        createButton(TS_B3B4, QStringLiteral("Btn_Write_Status_Transparent_Mode"));

    L_Title_B5 = createLabel(TS_B5B6, QStringLiteral("L_Title_B5"));
    L_B5_IDDlave = createLabel(TS_B5B6, QStringLiteral("L_B5_IDDlave"));
    E_B5_IDSlave = createEdit(TS_B5B6, "E_B5_IDSlave", QStringLiteral("1"));
    CB_B5_EnableDisable = createList(TS_B5B6, "CB_B5_EnableDisable");
    Btn_B5_Write = createButton(TS_B5B6, QStringLiteral("Btn_B5_Write"));
    L_Title_B6 = createLabel(TS_B5B6, QStringLiteral("L_Title_B6"));
    L_B6_NumPoll = createLabel(TS_B5B6, QStringLiteral("L_B6_NumPoll"));
    E_B6_NumPoll = createEdit(TS_B5B6, "E_B6_NumPoll", QStringLiteral("1"));
    CB_B6_EnableDisable = createList(TS_B5B6, "CB_B6_EnableDisable");
    Btn_B6_Write = createButton(TS_B5B6, QStringLiteral("Btn_B6_Write"));

    Btn_Exit = createButton(this, QStringLiteral("Btn_Exit"));
    // Outside the grids: their status cells show only what the device reported.
    m_commandLine = createLabel(this, QStringLiteral("commandLine"));
    m_commandLine->setWordWrap(true);
    m_commandLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Needs all the controls above to exist, since it places them by name.
    placeControls();
    PageControl1->setCurrentIndex(0);

    connect(Btn_Read_Status, &QPushButton::clicked, this,
            &TFAdvanceFunctions::Btn_Read_StatusClick);
    connect(Btn_Write_Status, &QPushButton::clicked, this,
            &TFAdvanceFunctions::Btn_Write_StatusClick);
    connect(Btn_Copy, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_CopyClick);
    connect(Btn_Read_Errors, &QPushButton::clicked, this,
            &TFAdvanceFunctions::Btn_Read_ErrorsClick);
    connect(Btn_Write_Status_Transparent_Mode, &QPushButton::clicked, this,
            &TFAdvanceFunctions::Btn_Write_Status_Transparent_ModeClick);
    connect(Btn_Read_Status_Transparent_Mode, &QPushButton::clicked, this,
            &TFAdvanceFunctions::Btn_Read_Status_Transparent_ModeClick);
    connect(Btn_B5_Write, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_B5_WriteClick);
    connect(Btn_B6_Write, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_B6_WriteClick);
    connect(Btn_Exit, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_ExitClick);

    // Last, because it writes to nearly every control. It may also widen the window and place the
    // controls again once the captions are known.
    Set_Lang();
}

TFAdvanceFunctions::~TFAdvanceFunctions() = default;

// Only stores the values. The local address and port count from the next bind, so a port already
// open stays as it is; the device port counts from the next command.
void TFAdvanceFunctions::setUdpEndpoints(const QString &localAddress, quint16 localPort,
                                         quint16 devicePort)
{
    m_localAddress = localAddress;
    m_localPort = localPort;
    m_devicePort = devicePort;
}

void TFAdvanceFunctions::setAnswerWaitMs(int msecs)
{
    // answerWaitEnded reads this interval back for its message, so the time shown is the time
    // waited.
    m_answerWait->setInterval(msecs);
}

bool TFAdvanceFunctions::isWaitingForAnswer() const
{
    // Active from the sending of a command that is answered until its reply, the end of the time
    // or the closing of the dialog. The next command stops it first.
    return m_answerWait->isActive();
}

quint16 TFAdvanceFunctions::boundPort() const
{
    return m_link->localPort();
}

void TFAdvanceFunctions::Set_Lang()
{
    setWindowTitle(uiText(814));
    setGridHeaderTexts();
    setLabelText(L_SW_Desc, uiText(815));
    setLabelText(L_IP_Address, uiText(816));
    PageControl1->setTabText(0, uiText(817));
    PageControl1->setTabText(1, uiText(818));
    PageControl1->setTabText(2, uiText(819));
    PageControl1->setTabText(3, uiText(820));
    // Must follow the four captions, whose width it measures.
    fitWidthToPageCaptions();
    Btn_Read_Status->setText(uiText(821));
    Btn_Write_Status->setText(uiText(822));
    Btn_Copy->setText(uiText(823));
    Btn_Read_Errors->setText(uiText(828));
    setLabelText(L_RS_TransparentMode, uiText(832));
    Btn_Read_Status_Transparent_Mode->setText(uiText(833));
    setLabelText(L_WS_TransparentMode, uiText(834));
    Btn_Write_Status_Transparent_Mode->setText(uiText(835));
    // This and the two other lists go back to their first item when the texts are set again.
    setItems(CB_WS_TransparentMode, 836, 837);
    setLabelText(L_Title_B5, uiText(838));
    setLabelText(L_B5_IDDlave, uiText(839));
    setItems(CB_B5_EnableDisable, 840, 841);
    Btn_B5_Write->setText(uiText(842));
    setLabelText(L_Title_B6, uiText(843));
    setLabelText(L_B6_NumPoll, uiText(844));
    setItems(CB_B6_EnableDisable, 845, 846);
    Btn_B6_Write->setText(uiText(847));
    Btn_Exit->setText(uiText(848));
}

// Even compact, the captions can need more than the page control's width (the English
// ones do): the window then starts wider by what is missing, with the panel, the page
// control and the grids that span it, and Exit keeps to the right edge. Everything else
// stays put.
void TFAdvanceFunctions::fitWidthToPageCaptions()
{
    // From the drawn width, so that shorter captions of another language narrow it again.
    const QList<WidgetGeometry> drawn = geometry();
    // The entry "PageControl1" must stay in geometry(): the result is used without a test for the
    // end of the list.
    const auto pages = std::find_if(drawn.cbegin(), drawn.cend(), [](const WidgetGeometry &g) {
        return qstrcmp(g.name, "PageControl1") == 0;
    });
    // Captions that need 700 pixels give 700 - 619 = 81, and the client width becomes 635 + 81 =
    // 716. Captions that fit give 0, never a narrower window.
    const int extra = qMax(0, PageControl1->tabBar()->sizeHint().width() - pages->width);
    // With the same extra width as before there is nothing to move, and the window keeps the size
    // it has.
    if (extra == m_captionExtra && PageControl1->width() > 0)
        return;
    m_captionExtra = extra;
    setGrowingClientSize(this, clientWidth + extra, clientHeight);
    placeControls();
}

void TFAdvanceFunctions::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

void TFAdvanceFunctions::placeControls()
{
    // The growth holds both the width added for the captions and what the user has dragged. It is
    // taken from the drawn size each time, so repeated resizing does not add up.
    const QSize grown = layoutClientSize(this) - QSize(clientWidth, clientHeight);
    // A copy to work on; the shared table keeps the drawn places.
    QList<WidgetGeometry> places = grownGeometry(geometry(), "PageControl1", grown);
    // The grids fill their pages, and the command line the width beside Exit.
    for (WidgetGeometry &g : places) {
        // At a client size of 716 by 500 the growth is 81 by 35, and each grid goes from 597 by
        // 224 to 678 by 259.
        if (qstrcmp(g.name, "ACG") == 0 || qstrcmp(g.name, "ACG2") == 0) {
            g.width += grown.width();
            g.height += grown.height();
        } else if (qstrcmp(g.name, "commandLine") == 0) {
            g.width += grown.width();
        }
    }
    applyGeometry(this, places);
}

void TFAdvanceFunctions::setGridHeaderTexts()
{
    m_statusGrid->setHeadersFromColumns();
    m_errorsGrid->setHeadersFromColumns();
}

void TFAdvanceFunctions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window system sends spontaneous show events too, for instance when a minimised window is
    // restored. Running FormShow then would reset the write column the user has filled in.
    if (!event->spontaneous())
        FormShow();
}

bool TFAdvanceFunctions::bindLink(QString *error)
{
    return m_link->bind(m_localAddress, m_localPort, error);
}

void TFAdvanceFunctions::FormShow()
{
    // An edit left open from the last showing must not write its value over the cells filled
    // below.
    ACG->discardEditing();
    QString error;
    // A failed bind does not end the setup, because sendCommand tries again before it sends.
    if (!bindLink(&error))
        MessageBoxes::showError(this, error);
    // No branch of decodeReply matches this value, so nothing is taken as a reply until a read
    // command is sent.
    Last_CMD = PollCommands::noCommand;

    QString address;
    const bool addressRead =
        readAdvanceFunctionsAddress(m_state.configuration.File_ParGen, &address, &error);
    // Set even when reading failed: the address then holds the default 192.168.0.5.
    E_IP_Address->setText(address);
    if (!addressRead) {
        MessageBoxes::showError(this, error);
        return;
    }

    // The read status and the error counters stay as the gateway last reported them; the
    // descriptions are the open configuration's, so none of another one may stay.
    {
        // The block ends these two batches before the file is read and before an error box can
        // open.
        GridUpdateBatch statusBatch(*m_statusGrid);
        GridUpdateBatch errorsBatch(*m_errorsGrid);
        for (int row = 0; row < PollCommands::pollCount; ++row) {
            m_statusGrid->setCell(row, StatusColumn::WriteStatus, enableText);
            m_statusGrid->setCell(row, StatusColumn::Description, QString());
            m_errorsGrid->setCell(row, ErrorsColumn::Description, QString());
        }
    }

    QStringList descriptions;
    if (!readPollDescriptions(m_state.configuration.File_ModbusM_SetAccess, &descriptions,
                              &error)) {
        MessageBoxes::showError(this, error);
        return;
    }
    GridUpdateBatch statusBatch(*m_statusGrid);
    GridUpdateBatch errorsBatch(*m_errorsGrid);
    // There are at most pollCount descriptions, so the rows exist. Rows after the last one keep
    // the empty text set above.
    for (int row = 0; row < descriptions.size(); ++row) {
        m_statusGrid->setCell(row, StatusColumn::Description, descriptions.at(row));
        m_errorsGrid->setCell(row, ErrorsColumn::Description, descriptions.at(row));
    }
}

// QDialog leads accept and reject here, so Exit, Escape and the close button of the window all
// release the port.
void TFAdvanceFunctions::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFAdvanceFunctions::FormClose()
{
    m_link->close();
    // Nothing is awaited once the port is closed, and the next showing starts afresh.
    m_answerWait->stop();
    setCommandLine(QString());
}

QString TFAdvanceFunctions::sentTo(int textIndex) const
{
    // Both values go in with one call, so a percent sign in the first is not taken for the place
    // of the second. They come from the link and so name the device last set there, not what the
    // address field holds now.
    return uiText(textIndex).arg(m_link->deviceAddress(), QString::number(m_link->devicePort()));
}

void TFAdvanceFunctions::setCommandLine(const QString &text)
{
    m_commandLine->setText(text);
}

void TFAdvanceFunctions::answerWaitEnded()
{
    // A late answer is still taken, as any answer is while its command is the last one.
    const double seconds = m_answerWait->interval() / 1000.0;
    // The seconds are divided as a floating-point number: 3000 ms shows as 3 and 2500 ms as 2.5.
    setCommandLine(uiText(2051).arg(m_link->deviceAddress(),
                                    QString::number(m_link->devicePort()),
                                    QString::number(seconds)));
}

// Sends one command and reports how it went: false after an error box, true once the datagram is
// handed over. The steps depend on each other: the port must be bound and the device set before
// the sending, and the wait starts only after it. The datagram must not be empty, because its
// first byte is read as the command code.
bool TFAdvanceFunctions::sendCommand(const QByteArray &datagram)
{
    // A command that fails to go out leaves nothing to wait for.
    m_answerWait->stop();
    setCommandLine(QString());
    QString error;
    // A port that was busy when the dialog opened may be free by now.
    if (!m_link->isBound() && !bindLink(&error)) {
        MessageBoxes::showError(this, error);
        return false;
    }
    // The field is read for each command, so a changed address takes effect with the next click.
    const std::optional<QString> device = resolveDeviceAddress(E_IP_Address->text(), &error);
    if (!device) {
        MessageBoxes::showError(this, error);
        return false;
    }
    // Replies are taken only from the device asked.
    m_link->setDevice(*device, m_devicePort, UdpLink::PeerPort::Any);
    if (!m_link->send(datagram, &error)) {
        MessageBoxes::showError(this, error);
        return false;
    }
    // The code in byte 0 decides. For 0xB0, 0xB2 and 0xB4 the line says that an answer is awaited;
    // the others are reported as sent and start no timer.
    if (PollCommands::isAnswered(PollCommands::Code(quint8(datagram.at(0))))) {
        setCommandLine(sentTo(2050));
        m_answerWait->start();
    } else {
        setCommandLine(sentTo(2053));
    }
    return true;
}

void TFAdvanceFunctions::Btn_Read_StatusClick()
{
    // Set before the sending, so that the reply finds its command outstanding.
    Last_CMD = PollCommands::lastCommandAfter(PollCommands::ReadStatus, Last_CMD);
    sendCommand(PollCommands::readStatus());
}

void TFAdvanceFunctions::Btn_Write_StatusClick()
{
    // Takes over the value of a cell still being edited, which the loop below would otherwise
    // miss.
    ACG->commitEditing();
    QList<bool> disabled;
    // Every row goes out, also those without a description. Only the exact word "Disable" disables
    // a poll; any other content leaves it enabled.
    for (int row = 0; row < PollCommands::pollCount; ++row)
        disabled.append(m_statusGrid->cell(row, StatusColumn::WriteStatus) == disableText);
    // Last_CMD is left alone, as the gateway does not answer 0xB1 and a read outstanding may still
    // be answered.
    sendCommand(PollCommands::writeStatus(disabled));
}

void TFAdvanceFunctions::Btn_CopyClick()
{
    // An edit still open is finished first, so that it cannot later overwrite the copied value.
    ACG->commitEditing();
    GridUpdateBatch batch(*m_statusGrid);
    for (int row = 0; row < PollCommands::pollCount; ++row) {
        const QString read = m_statusGrid->cell(row, StatusColumn::ReadStatus);
        // Rows for which no status has been reported are skipped and keep the write status they
        // have.
        if (read == enableText || read == disableText)
            m_statusGrid->setCell(row, StatusColumn::WriteStatus, read);
    }
}

void TFAdvanceFunctions::Btn_Read_ErrorsClick()
{
    // From here on a status reply still under way no longer fits and is dropped.
    Last_CMD = PollCommands::lastCommandAfter(PollCommands::ReadErrors, Last_CMD);
    sendCommand(PollCommands::readErrors());
}

void TFAdvanceFunctions::Btn_Write_Status_Transparent_ModeClick()
{
    // Index 0 is the enable item, so the flag is true for it. Last_CMD stays, as for 0xB1.
    sendCommand(PollCommands::writeTransparentMode(CB_WS_TransparentMode->currentIndex() == 0));
}

void TFAdvanceFunctions::Btn_Read_Status_Transparent_ModeClick()
{
    Last_CMD = PollCommands::lastCommandAfter(PollCommands::ReadTransparentMode, Last_CMD);
    // The old state goes before the question is asked, so that it cannot pass for the answer if
    // none comes.
    setLabelText(L_Status_TransparenMode, QStringLiteral("--"));
    sendCommand(PollCommands::readTransparentMode());
}

void TFAdvanceFunctions::Btn_B5_WriteClick()
{
    // The number is checked before Last_CMD changes: a mistyped address sends nothing and leaves
    // an outstanding read as it was.
    const std::optional<quint8> slave = PollCommands::commandNumber(E_B5_IDSlave->text(), 1, 247);
    if (!slave) {
        MessageBoxes::showError(this, uiText(853));
        return;
    }
    // This ends the wait for an earlier read, as 5 matches no reply.
    Last_CMD = PollCommands::lastCommandAfter(PollCommands::SlavePolls, Last_CMD);
    // Index 1, the second item, is disable.
    sendCommand(PollCommands::slavePolls(*slave, CB_B5_EnableDisable->currentIndex() == 1));
}

void TFAdvanceFunctions::Btn_B6_WriteClick()
{
    // The number travels in one byte, so this command reaches no poll above 255, though the grids
    // have 1024 rows.
    const std::optional<quint8> poll = PollCommands::commandNumber(E_B6_NumPoll->text(), 0, 255);
    if (!poll) {
        MessageBoxes::showError(this, uiText(854));
        return;
    }
    Last_CMD = PollCommands::lastCommandAfter(PollCommands::SinglePoll, Last_CMD);
    sendCommand(PollCommands::singlePoll(*poll, CB_B6_EnableDisable->currentIndex() == 1));
}

void TFAdvanceFunctions::Btn_ExitClick()
{
    // Ends in done, which closes the link before the dialog is hidden.
    accept();
}

void TFAdvanceFunctions::IdUDPS1UDPRead(const QByteArray &datagram)
{
    const std::optional<PollCommands::Reply> reply = PollCommands::decodeReply(Last_CMD, datagram);
    // A datagram that does not fit changes nothing, and the timer runs on for the real answer.
    if (!reply)
        return;
    // Last_CMD is not cleared, so a second reply of the same kind is taken too and updates the
    // display again.
    m_answerWait->stop();
    setCommandLine(sentTo(2052));
    switch (reply->kind) {
    case PollCommands::Reply::Kind::Status: {
        GridUpdateBatch batch(*m_statusGrid);
        // A short reply touches only the rows it covers: 17 bytes hold 16 * 8 = 128 polls, and
        // later rows keep what they showed.
        for (int row = 0; row < reply->disabled.size(); ++row)
            m_statusGrid->setCell(row, StatusColumn::ReadStatus,
                                  reply->disabled.at(row) ? disableText : enableText);
        break;
    }
    case PollCommands::Reply::Kind::Errors: {
        GridUpdateBatch batch(*m_errorsGrid);
        // Each counter takes four bytes, so a reply of 41 bytes fills ten rows and leaves the
        // others as they were.
        for (int row = 0; row < reply->counters.size(); ++row)
            m_errorsGrid->setCell(row, ErrorsColumn::ReadErrors,
                                  QString::number(reply->counters.at(row)));
        break;
    }
    case PollCommands::Reply::Kind::TransparentMode:
        // Replaces the dashes set when the question was sent.
        setLabelText(L_Status_TransparenMode, uiText(reply->transparentEnabled ? 852 : 851));
        break;
    }
}
