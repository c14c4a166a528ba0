#pragma once

#include "device/PollCommands.h"

#include "shared/DeferredControls.h"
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
class UdpLink;

// The advanced-functions dialog: poll-control commands to a running Modbus master
// gateway over UDP. It reads and sets which polls are enabled, reads their error
// counters, reads and sets the transparent mode, and enables or disables the polls of
// one slave or one single poll. Created once at start, shown modally from the options
// dialog; while shown it holds its UDP port, from which the commands leave and on which
// the gateway's replies arrive. Its controls are created when it is first shown or one of
// them is first asked for; the grid models and the port exist from the start.
class TFAdvanceFunctions : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFAdvanceFunctions(QWidget *parent = nullptr);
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
    // The port bound while shown, 0 otherwise.
    quint16 boundPort() const;

    static const QList<WidgetGeometry> &geometry();

    // The reply accepted (PollCommands::lastCommandAfter).
    int Last_CMD = PollCommands::noCommand;

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QFrame> Panel_IP_Address{this};
    DeferredControl<QLabel> L_IP_Address{this};
    DeferredControl<QLineEdit> E_IP_Address{this};
    DeferredControl<QTabWidget> PageControl1{this};
    DeferredControl<QWidget> TS_B0B1{this};
    DeferredControl<QWidget> TS_B2{this};
    DeferredControl<QWidget> TS_B3B4{this};
    DeferredControl<QWidget> TS_B5B6{this};
    DeferredControl<QPushButton> Btn_Read_Status{this};
    DeferredControl<QPushButton> Btn_Write_Status{this};
    DeferredControl<QPushButton> Btn_Copy{this};
    DeferredControl<GridView> ACG{this};
    DeferredControl<QPushButton> Btn_Read_Errors{this};
    DeferredControl<GridView> ACG2{this};
    DeferredControl<QLabel> L_RS_TransparentMode{this};
    DeferredControl<QPushButton> Btn_Read_Status_Transparent_Mode{this};
    DeferredControl<QLabel> L_Status_TransparenMode{this};
    DeferredControl<QLabel> L_WS_TransparentMode{this};
    DeferredControl<QComboBox> CB_WS_TransparentMode{this};
    DeferredControl<QPushButton> Btn_Write_Status_Transparent_Mode{this};
    DeferredControl<QLabel> L_Title_B5{this};
    DeferredControl<QLabel> L_B5_IDDlave{this};
    DeferredControl<QLineEdit> E_B5_IDSlave{this};
    DeferredControl<QComboBox> CB_B5_EnableDisable{this};
    DeferredControl<QPushButton> Btn_B5_Write{this};
    DeferredControl<QLabel> L_Title_B6{this};
    DeferredControl<QLabel> L_B6_NumPoll{this};
    DeferredControl<QLineEdit> E_B6_NumPoll{this};
    DeferredControl<QComboBox> CB_B6_EnableDisable{this};
    DeferredControl<QPushButton> Btn_B6_Write{this};
    DeferredControl<QPushButton> Btn_Exit{this};

    GridModel &statusGrid() { return *m_statusGrid; }
    GridModel &errorsGrid() { return *m_errorsGrid; }

protected:
    void buildControls() override; // FormCreate's controls
    void showEvent(QShowEvent *event) override;

private:
    // The headers of the grid models, which exist before the grids.
    void setGridHeaderTexts();
    // Widens the window where the page captions need more than the page control's width.
    void fitWidthToPageCaptions();
    // Sends to the device named by E_IP_Address; an error is shown and false returned.
    bool sendCommand(const QByteArray &datagram);
    bool bindLink(QString *error);

    GridModel *m_statusGrid;
    GridModel *m_errorsGrid;
    UdpLink *m_link;
    QString m_localAddress = QStringLiteral("0.0.0.0");
    quint16 m_localPort = PollCommands::gatewayPort;
    quint16 m_devicePort = PollCommands::gatewayPort;
};
