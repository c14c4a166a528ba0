#pragma once

#include "device/PollCommands.h"

#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QDialog>

class GridModel;
class GridView;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class UdpLink;
struct ProgramState;

// The advanced-functions dialog: poll-control commands to a running Modbus master
// gateway over UDP. It reads and sets which polls are enabled, reads their error
// counters, reads and sets the transparent mode, and enables or disables the polls of
// one slave or one single poll. Created once at start, shown modally from the options
// dialog; while shown it holds its UDP port, from which the commands leave and on which
// the gateway's replies arrive.
class TFAdvanceFunctions : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    // Reads the open configuration's "ParGen.xml" and poll table each time it is shown.
    explicit TFAdvanceFunctions(ProgramState &state, QWidget *parent = nullptr);
    ~TFAdvanceFunctions() override;

    void Set_Lang() override;
    void FormShow();
    void FormClose();

    void Btn_Read_StatusClick();
    void Btn_Write_StatusClick();
    void Btn_CopyClick();
    void Btn_Read_ErrorsClick();
    void Btn_Write_Status_Transparent_ModeClick();
    void Btn_Read_Status_Transparent_ModeClick();
    void Btn_B5_WriteClick();
    void Btn_B6_WriteClick();
    void Btn_ExitClick();
    void IdUDPS1UDPRead(const QByteArray &datagram);

    // Closing the dialog, however it closes, releases the port.
    void done(int result) override;

    // Test seam: where the dialog binds and where it sends (by default port 5000 on all
    // IPv4 interfaces, and port 5000 of the device).
    void setUdpEndpoints(const QString &localAddress, quint16 localPort, quint16 devicePort);
    // Test seam: how long an answer is waited for (PollCommands::answerWaitMs by default).
    void setAnswerWaitMs(int msecs);
    // The line under the pages that tells what became of the last command: sent, waiting
    // for the device, answered, or not answered in time.
    QLabel *commandLine() const { return m_commandLine; }
    // An answer is awaited from the device.
    bool isWaitingForAnswer() const;
    // The port bound while shown, 0 otherwise.
    quint16 boundPort() const;

    static const QList<WidgetGeometry> &geometry();

    // The reply accepted (PollCommands::lastCommandAfter).
    int Last_CMD = PollCommands::noCommand;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QFrame *Panel_IP_Address = nullptr;
    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP_Address = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TS_B0B1 = nullptr;
    QWidget *TS_B2 = nullptr;
    QWidget *TS_B3B4 = nullptr;
    QWidget *TS_B5B6 = nullptr;
    QPushButton *Btn_Read_Status = nullptr;
    QPushButton *Btn_Write_Status = nullptr;
    QPushButton *Btn_Copy = nullptr;
    GridView *ACG = nullptr;
    QPushButton *Btn_Read_Errors = nullptr;
    GridView *ACG2 = nullptr;
    QLabel *L_RS_TransparentMode = nullptr;
    QPushButton *Btn_Read_Status_Transparent_Mode = nullptr;
    QLabel *L_Status_TransparenMode = nullptr;
    QLabel *L_WS_TransparentMode = nullptr;
    QComboBox *CB_WS_TransparentMode = nullptr;
    QPushButton *Btn_Write_Status_Transparent_Mode = nullptr;
    QLabel *L_Title_B5 = nullptr;
    QLabel *L_B5_IDDlave = nullptr;
    QLineEdit *E_B5_IDSlave = nullptr;
    QComboBox *CB_B5_EnableDisable = nullptr;
    QPushButton *Btn_B5_Write = nullptr;
    QLabel *L_Title_B6 = nullptr;
    QLabel *L_B6_NumPoll = nullptr;
    QLineEdit *E_B6_NumPoll = nullptr;
    QComboBox *CB_B6_EnableDisable = nullptr;
    QPushButton *Btn_B6_Write = nullptr;
    QPushButton *Btn_Exit = nullptr;

    GridModel &statusGrid() { return *m_statusGrid; }
    GridModel &errorsGrid() { return *m_errorsGrid; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ProgramState &m_state;

    void createControls(); // FormCreate's controls
    // The headers of the grid models, which exist before the grids.
    void setGridHeaderTexts();
    // Widens the window where the page captions need more than the page control's width.
    void fitWidthToPageCaptions();
    // Places the controls for the client area: the page control and its grids take what
    // the window has grown by, Exit keeps to the bottom right corner.
    void placeControls();
    // Sends to the device named by E_IP_Address; an error is shown and false returned.
    bool sendCommand(const QByteArray &datagram);
    bool bindLink(QString *error);
    void answerWaitEnded();
    // The device and port the last command went to, as the command line names them.
    QString sentTo(int textIndex) const;
    void setCommandLine(const QString &text);

    GridModel *m_statusGrid;
    GridModel *m_errorsGrid;
    UdpLink *m_link;
    QLabel *m_commandLine = nullptr;
    int m_captionExtra = 0; // what the page captions need beyond the drawn width
    QTimer *m_answerWait;
    QString m_localAddress = QStringLiteral("0.0.0.0");
    quint16 m_localPort = PollCommands::gatewayPort;
    quint16 m_devicePort = PollCommands::gatewayPort;
};
