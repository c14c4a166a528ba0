/*
 * Runs the communication-settings dialog, whose controls are created from a table, looked up by
 * name and tied to the members of ParGenValues by one list of bindings. Each showing reads the
 * configuration's file into a ParGenValues, applies it to the controls, clears the change mark and
 * lays out the boxes. Edits set that mark, and those that affect the layout run Move_GroupBoxs
 * again, which computes all places, captions and limits from the values shown. OK collects the
 * values, checks them and saves them; the dialog stays open when either step fails. Controls must
 * exist before they are wired, and the change mark may be cleared only after the values are
 * applied, because applying them fires the same signals as typing.
 */
#include "UParGen.h"

#include "comm_settings/ParGenCheck.h"
#include "comm_settings/ParGenCounts.h"
#include "comm_settings/ParGenFile.h"
#include "comm_settings/TypingLimit.h"

#include "shared/Geometry.h"
#include "shared/MessageBoxes.h"
#include "shared/OctetEdits.h"
#include "shared/ULanguage.h"
#include "shared/WaitCursor.h"
#include "shared/WindowLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <functional>

namespace {

// Which member of ParGenValues each control holds. Values are applied to the controls in
// this order: for the M-Bus gateway the byte count comes before the automatic-count box and
// the box before the working mode, as their handlers expect.
struct Binding
{
    // The object name of the control. Exactly one of the three functions that follow is set, and
    // it tells the kind of control: text for an edit, flag for a check box or radio button, index
    // for a list. values() and setValues() test text, then flag, and take anything else as an
    // index.
    QString control;
    std::function<QString *(ParGenValues &)> text;
    std::function<bool *(ParGenValues &)> flag;
    std::function<int *(ParGenValues &)> index;
};

// Each function in a binding takes a ParGenValues and returns a pointer to one of its members, so
// the same entry serves for reading and for writing. The pointer is good only as long as the
// object passed in. A new control needs one line here to be both loaded and saved.
QList<Binding> makeBindings()
{
    QList<Binding> b;
    auto text = [&b](const QString &name, QString ParGenValues::*m) {
        b.append({name, [m](ParGenValues &v) { return &(v.*m); }, {}, {}});
    };
    auto flag = [&b](const QString &name, bool ParGenValues::*m) {
        b.append({name, {}, [m](ParGenValues &v) { return &(v.*m); }, {}});
    };
    auto index = [&b](const QString &name, int ParGenValues::*m) {
        b.append({name, {}, {}, [m](ParGenValues &v) { return &(v.*m); }});
    };
    const QList<QStringList> chains = parGenOctetChains();
    // Binds the twelve edits of one address and its gateway box. Names 0 to 3 of a chain are the
    // IP address, 4 to 7 the mask and 8 to 11 the gateway, so i = 6 gives mask[2] and i = 11 gives
    // gateway[3]. The chain numbers passed below depend on the order of parGenOctetChains().
    auto octets = [&b, &chains](int chain, const QString &gatewayBox,
                                AddressGroup ParGenValues::*g) {
        for (int i = 0; i < 12; ++i) {
            b.append({chains[chain][i],
                      [g, i](ParGenValues &v) {
                          AddressGroup &group = v.*g;
                          return i < 4   ? &group.ip[i]
                                 : i < 8 ? &group.mask[i - 4]
                                         : &group.gateway[i - 8];
                      },
                      {},
                      {}});
        }
        b.append({gatewayBox, {}, [g](ParGenValues &v) { return &(v.*g).gatewayEnabled; }, {}});
    };
    // Makes the control names from the box's middle part: "SNMP" gives "E_SNMP_User", "PROFI_SNMP"
    // gives "E_PROFI_SNMP_User". Only the upper box has the hexadecimal check box, so privHex of
    // the other agent has no control and keeps its initial false in values().
    auto snmpRows = [&b](const QString &box, SnmpV3Settings ParGenValues::*s) {
        const bool upper = box == QLatin1String("PROFI_SNMP");
        b.append(
            {"CB_" + box + "_Version", {}, {}, [s](ParGenValues &v) { return &(v.*s).version; }});
        b.append({"E_" + box + "_User", [s](ParGenValues &v) { return &(v.*s).user; }, {}, {}});
        b.append({"CB_" + box + "_Secure_Lev", {}, {}, [s](ParGenValues &v) {
                      return &(v.*s).securityLevel;
                  }});
        b.append(
            {"E_" + box + "_Auth_Pass", [s](ParGenValues &v) { return &(v.*s).authPass; }, {}, {}});
        b.append({"CB_" + box + "_Auth_Mode", {}, {}, [s](ParGenValues &v) {
                      return &(v.*s).authMode;
                  }});
        b.append(
            {"E_" + box + "_Priv_Pass", [s](ParGenValues &v) { return &(v.*s).privPass; }, {}, {}});
        b.append({"CB_" + box + "_Priv_Mode", {}, {}, [s](ParGenValues &v) {
                      return &(v.*s).privMode;
                  }});
        if (upper)
            b.append({"CB_PROFI_SNMP_Priv_Pass_Hex",
                      {},
                      [s](ParGenValues &v) { return &(v.*s).privHex; },
                      {}});
    };

    using V = ParGenValues;
    octets(0, "CB_EN_GAT", &V::profinet);
    text("E_PORT", &V::port);
    text("E_Profinet_Name_Station", &V::stationName);
    flag("CB_SendBack_CAN_Mess", &V::sendBackCanMessages);
    flag("CB_Reply_Tunnel_Port", &V::replyTunnelPort);
    text("E_NB_IN_PROFINET", &V::nbIn);
    text("E_NB_OUT_PROFINET", &V::nbOut);
    flag("CB_PROFINET_En_Diagnostic", &V::enableDiagnostic);
    text("E_PROFINET_Diagnostic_Address", &V::diagnosticAddress);
    flag("CB_PROFINET_En_Modbus_Poll", &V::enableModbusPolls);
    text("E_PROFINET_ModPolls_Address", &V::modbusPollsAddress);
    flag("CB_PROFINET_CANopen_CMD", &V::enableCanopenCmd);
    text("E_PROFINET_CANopen_CMD", &V::canopenCmdIndex);
    // Ticking this box while loading runs autoCalcBytesClick, which writes a fresh count over the
    // text just applied to "E_NB_OUT_PROFINET". Bound earlier, the box would have its count
    // overwritten by the stored text. If a file sets both this and single slave mode, the mode's
    // handler then shows its message and goes back to Normal Mode.
    flag("CB_Auto_Calc_Bytes", &V::autoCalcBytes);
    flag("RB_WM_Single_Slave_Mbus", &V::singleSlaveMode);
    text("E_SNMP_PROFINET_Contact", &V::snmpContact);
    text("E_SNMP_PROFINET_Location", &V::snmpLocation);
    index("CB_SNMP_PROFINET_Map_Type", &V::snmpMapType);
    index("CB_Aux_Int_Dim", &V::auxIntDim);
    snmpRows("PROFI_SNMP", &V::snmp);
    index("CB_PROFI_SNMP_Map", &V::snmpMap);

    index("CAN_Baud", &V::canBaud);
    text("E_ID_DNET_Master", &V::dnetMasterId);
    index("CB_Baud_DNET_Master", &V::dnetMasterBaud);
    text("E_ID_DNET_Slave", &V::dnetSlaveId);
    index("CB_Baud_DNET_Slave", &V::dnetSlaveBaud);
    text("E_NB_IN_DNET_Slave", &V::dnetSlaveNbIn);
    text("E_NB_OUT_DNET_Slave", &V::dnetSlaveNbOut);
    text("E_ID_DEV_PROFI_Slave", &V::profibusId);
    index("CB_Baud_PROFI_Slave", &V::profibusBaud);
    text("E_B_IN_PROFI_Slave", &V::profibusNbIn);
    text("E_B_OUT_PROFI_Slave", &V::profibusNbOut);
    flag("CB_PROFI_Slave_Reset_Data", &V::profibusResetData);
    index("CB_Serial_Modbus_Master", &V::modbusMasterSerial);
    index("CB_Baud_Modbus_Master", &V::modbusMasterBaud);
    index("CB_Par_Modbus_Master", &V::modbusMasterParity);
    index("CB_Stop_Modbus_Master", &V::modbusMasterStopBits);
    text("E_TO_Modbus_Master", &V::modbusMasterTimeout);
    text("E_CD_Modbus_Master", &V::modbusMasterCyclicDelay);
    flag("CB_En_Poll_PROFI_OK_Modbus_Master", &V::modbusMasterEnablePoll);
    flag("CB_Clear_data_PROFI_Fault_Modbus_Master", &V::modbusMasterClearData);
    index("CB_Serial_Modbus_Slave", &V::modbusSlaveSerial);
    index("CB_Baud_Modbus_Slave", &V::modbusSlaveBaud);
    index("CB_Par_Modbus_Slave", &V::modbusSlaveParity);
    index("CB_Stop_Modbus_Slave", &V::modbusSlaveStopBits);
    text("E_ID_Modbus_Slave", &V::modbusSlaveId);
    flag("CB_Read_IR", &V::modbusSlaveReadInputReg);
    flag("CB_ModSlave_SwapBytes", &V::modbusSlaveSwapBytes);
    index("CB_Baud_NMEA2000", &V::nmeaBaud);
    text("E_TO_NMEA2000", &V::nmeaTimeout);
    flag("CB_En_Peer_NMEA2000", &V::nmeaPeerToPeer);
    index("CB_Baud_J1939", &V::j1939Baud);
    text("E_TO_J1939", &V::j1939Timeout);
    flag("CB_En_Peer_J1939", &V::j1939PeerToPeer);
    text("E_J1939_DeviceID", &V::j1939DeviceId);
    flag("CB_J1939_En_Not_Std_Cancel_Data", &V::j1939NotStdCancelData);
    text("E_J1939_En_Not_Std_Cancel_Data", &V::j1939NotStdCancelDataValue);
    text("E_ID_CANopen", &V::canopenId);
    index("CB_Baud_CANopen", &V::canopenBaud);
    flag("CB_Set_Ope_CANopen", &V::canopenSetOperational);
    flag("CB_Net_Ope_CANopen", &V::canopenNetworkStart);
    text("E_NO_Delay_CANopen", &V::canopenDelay);
    text("E_SDO_TO_CANopen", &V::canopenSdoTimeout);
    flag("CB_CANopen_En_Sync", &V::canopenSyncEnable);
    text("E_CANopen_Sync_Time", &V::canopenSyncTime);
    flag("CB_CANopen_En_Restart", &V::canopenEnableRestart);
    flag("CB_CANopen_En_Reset_Data", &V::canopenEnableResetData);
    flag("CB_CANopen_En_TSDO", &V::canopenTriggeredSdo);
    text("E_CANopen_TSDO_Add_In", &V::canopenTsdoAddressIn);
    text("E_CANopen_TSDO_Add_Out", &V::canopenTsdoAddressOut);
    text("E_CANopen_HeartBeatTime", &V::canopenHeartbeatTime);
    flag("CB_CANopen_Reset_Data_PROFINET_Fault", &V::canopenResetDataProfinetFault);
    flag("CB_CANopen_ID_BAUD_Profinet", &V::canopenIdBaudFromProfinet);
    text("E_CANopen_ID_BAUD_Profinet", &V::canopenIdBaudAddress);
    index("CB_Serial_Serial", &V::serialLine);
    index("CB_Baud_Serial", &V::serialBaud);
    index("CB_Parity_Serial", &V::serialParity);
    index("CB_Ser_DataBits", &V::serialDataBits);
    index("CB_Baud_Mbus", &V::mbusBaud);
    index("CB_Parity_Mbus", &V::mbusParity);
    text("E_CD_Mbus", &V::mbusCyclicDelay);
    text("E_NSE_MBus", &V::mbusNotPresentCode);
    octets(1, "CB_En_GAT_Modbus_TCP_Master", &V::modbusTcpMaster);
    text("E_TO_Modbus_TCP_Master", &V::modbusTcpMasterTimeout);
    text("E_CD_Modbus_TCP_Master", &V::modbusTcpMasterCyclic);
    octets(2, "CB_En_GAT_Modbus_TCP_Slave", &V::modbusTcpSlave);
    text("E_Port_Modbus_TCP_Slave", &V::modbusTcpSlavePort);
    flag("CB_Modbus_TCP_Slave_Read_IR", &V::modbusTcpSlaveReadInputReg);
    flag("CB_Modbus_TCP_SLave_SwapBytes", &V::modbusTcpSlaveSwapBytes);
    octets(3, "CB_EIP_EN_GAT", &V::etherNetIp);
    text("E_EIP_PORT", &V::etherNetIpPort);
    text("E_EIP_Byte_IN", &V::etherNetIpByteIn);
    text("E_EIP_Byte_OUT", &V::etherNetIpByteOut);
    octets(4, "CB_SNMP_En_Gat", &V::snmpAgent);
    text("E_SNMP_Name_Of_Station", &V::snmpAgentStationName);
    text("E_SNMP_Contact", &V::snmpAgentContact);
    text("E_SNMP_Location", &V::snmpAgentLocation);
    snmpRows("SNMP", &V::snmpAgentV3);
    index("CB_DMX_DMX", &V::dmxDirection);
    text("E_DMX_Num_Channel", &V::dmxChannels);
    octets(5, "CB_Ethernet_En_GAT", &V::ethernet);
    text("E_Ethernet_TCP_Port", &V::ethernetTcpPort);
    text("E_Ethernet_UDP_Port", &V::ethernetUdpPort);
    return b;
}

// Built at the first call and shared by values() and setValues(), so both go through the same
// controls in the same order.
const QList<Binding> &bindings()
{
    static const QList<Binding> list = makeBindings();
    return list;
}

// The lists whose change moves the SNMP rows.
bool movesSnmpRows(const QString &name)
{
    // On_Change lays the form out again for these names only; other lists just mark the dialog as
    // changed. The hexadecimal box of the privacy pass phrase moves rows too, but as a check box
    // it is handled in On_Click.
    static const QStringList names{"CB_SNMP_PROFINET_Map_Type", "CB_PROFI_SNMP_Secure_Lev",
                                   "CB_PROFI_SNMP_Version",     "CB_PROFI_SNMP_Priv_Mode",
                                   "CB_SNMP_Secure_Lev",        "CB_SNMP_Version",
                                   "CB_SNMP_Priv_Mode"};
    return names.contains(name);
}

} // namespace

// Builds the whole window but reads no settings: the file is loaded at each showing, so one dialog
// object can be shown repeatedly.
TFParGen::TFParGen(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FParGen"));
    setModal(true);
    FormCreate();
    // Escape asks as Cancel does, and so does the close box.
    askBeforeDiscardingEdits(this, [this] { return Is_Change; });
}

void TFParGen::FormCreate()
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, product(), titleCodePointSize2004Small(product()));
    // The title labels are not made by createControls, so they are entered here by hand to be
    // found by name like the other controls.
    m_controls.insert(QStringLiteral("L_SW_Code"), title.L_SW_Code);
    m_controls.insert(QStringLiteral("L_SW_Desc"), title.L_SW_Desc);
    createBoxArea();
    createControls();
    // Where the form fits, the box area lies under the title.
    title.L_SW_Code->raise();
    title.L_SW_Desc->raise();
    // Wired only after the controls are complete. Filling a list selects its first item, which
    // would otherwise already reach On_Change during construction.
    wireControls();

    // All eighteen boxes hidden; the layout shows the upper box and those of the type's sides.
    for (int i = 0; i < parGenBoxCount; ++i)
        control(groupBoxName(ParGenBox(i)))->hide();
    // Move_GroupBoxs reads the expanded and collapsed states, so they are set first. Set_Lang
    // comes last and refills some lists, which marks the dialog as changed; FormShow clears that
    // mark.
    Collapse_Expand_Creation();
    Move_GroupBoxs();
    Set_Lang();
}

void TFParGen::createBoxArea()
{
    m_boxScroll = new QScrollArea(this);
    m_boxScroll->setObjectName(QStringLiteral("boxScroll"));
    m_boxScroll->setFrameShape(QFrame::NoFrame);
    m_boxScroll->setFocusPolicy(Qt::NoFocus);
    m_boxScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_boxPage = new QWidget;
    m_boxPage->setObjectName(QStringLiteral("boxPage"));
    // The scroll area takes ownership of the page. It is not told to resize its widget, so the
    // page keeps the size that Move_GroupBoxs gives it.
    m_boxScroll->setWidget(m_boxPage);
    // The form's own background shows through, as behind any other control.
    m_boxScroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which turns the automatic background of the page on.
    m_boxPage->setAutoFillBackground(false);
    // Users tab through the fields: the one that takes the focus comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The signal covers the whole application, so focus changes in other windows arrive here
        // too and are dropped by the ancestor test. The new widget is null when the focus leaves
        // the application.
        if (now && m_boxPage->isAncestorOf(now))
            m_boxScroll->ensureWidgetVisible(now);
    });
}

void TFParGen::createControls()
{
    // A control inside another one looks its parent up by name, so the table must list a box
    // before its contents.
    for (const ParGenControl &c : parGenControls()) {
        // Controls without a named parent lie on the form itself, except group boxes, which go on
        // the scrolling page. Move_GroupBoxs and boxArea later tell the boxes from the rest by
        // this parent.
        QWidget *parent = this;
        if (!c.parent.isEmpty())
            parent = control(c.parent);
        else if (c.kind == ParGenControlKind::GroupBox)
            parent = m_boxPage;
        QWidget *w = nullptr;
        switch (c.kind) {
        case ParGenControlKind::GroupBox:
            w = new QGroupBox(c.text, parent);
            break;
        case ParGenControlKind::Label:
            w = createLabel(parent, c.name, c.text);
            break;
        case ParGenControlKind::Edit:
            w = new QLineEdit(parent);
            break;
        case ParGenControlKind::List: {
            auto *list = new QComboBox(parent);
            // The items are found by the control's own name; a name without fixed items gives an
            // empty list.
            list->addItems(parGenListItems(c.name));
            w = list;
            break;
        }
        case ParGenControlKind::Check:
            w = new QCheckBox(c.text, parent);
            break;
        case ParGenControlKind::Radio:
            w = new QRadioButton(c.text, parent);
            break;
        case ParGenControlKind::Button:
            w = createButton(parent, c.name, c.text);
            break;
        }
        // The handlers find out which control sent a signal by this name, so it must equal the
        // name in the table.
        w->setObjectName(c.name);
        m_controls.insert(c.name, w);
    }
    Btn_OK = qobject_cast<QPushButton *>(control(QStringLiteral("Btn_OK")));
    Btn_Cancel = qobject_cast<QPushButton *>(control(QStringLiteral("Btn_Cancel")));

    for (int i = 0; i < parGenBoxCount; ++i) {
        for (const QString &name :
             {collapseButtonName(ParGenBox(i)), expandButtonName(ParGenBox(i))})
            setButtonCaption(qobject_cast<QPushButton *>(control(name)), ButtonCaption::Unpadded);
    }

    // Pass phrases are kept in the file for the gateway, but never shown.
    for (const char *name : {"E_PROFI_SNMP_Auth_Pass", "E_PROFI_SNMP_Priv_Pass", "E_SNMP_Auth_Pass",
                             "E_SNMP_Priv_Pass"})
        qobject_cast<QLineEdit *>(control(QLatin1String(name)))->setEchoMode(QLineEdit::Password);

    // Move_GroupBoxs keeps the limits up to date with the values shown.
    for (const ParGenTypingLimit &l : parGenTypingLimits(ParGenValues(), form())) {
        auto *edit = qobject_cast<QLineEdit *>(control(l.edit));
        // The validator takes the edit's present text as its starting point and belongs to the
        // edit, which deletes it. Move_GroupBoxs later uses the validator of each edit in the
        // limits table without a null test, so an edit that table can name then must be named here
        // as well.
        edit->setValidator(new TypingLimit(edit, l.limit, l.lowerCase));
    }

    // Being disabled only keeps the user out: setValues() still fills these two controls and
    // values() still reads them, so what was loaded is also what is saved.
    control(QStringLiteral("CB_Baud_PROFI_Slave"))->setEnabled(false);
    control(QStringLiteral("E_EIP_PORT"))->setEnabled(false);
}

void TFParGen::wireControls()
{
    // These signals also fire when the program itself changes a control, not only for the user.
    // Loading therefore passes through On_Change and On_Click, and whoever applies values must
    // reset Is_Change afterwards.
    for (QWidget *w : std::as_const(m_controls)) {
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
        else if (auto *list = qobject_cast<QComboBox *>(w))
            connect(list, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            connect(check, &QCheckBox::toggled, this, &TFParGen::On_Click);
    }
    // The signal comes for switching off as well as on; only switching on can clash with the
    // automatic count.
    connect(qobject_cast<QRadioButton *>(control(QStringLiteral("RB_WM_Single_Slave_Mbus"))),
            &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    RB_WM_Single_Slave_MbusClick();
            });
    // All boxes share two slots, which find their box by the name of the button that was clicked.
    for (int i = 0; i < parGenBoxCount; ++i) {
        connect(qobject_cast<QPushButton *>(control(collapseButtonName(ParGenBox(i)))),
                &QPushButton::clicked, this, &TFParGen::Btn_GB_Collapse);
        connect(qobject_cast<QPushButton *>(control(expandButtonName(ParGenBox(i)))),
                &QPushButton::clicked, this, &TFParGen::Btn_GB_Expande);
    }
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    // "." is never typed into an address edit: it moves on to the next octet, and after
    // the last gateway octet nowhere.
    for (const QStringList &names : parGenOctetChains()) {
        QList<QLineEdit *> chain;
        for (const QString &name : names)
            chain.append(qobject_cast<QLineEdit *>(control(name)));
        OctetEdits::chain(chain, OctetEdits::LastDot::Refused);
    }
    // The triggered-SDO addresses refuse "." as well; they have no next edit.
    for (const char *name : {"E_CANopen_TSDO_Add_In", "E_CANopen_TSDO_Add_Out"})
        OctetEdits::chain({qobject_cast<QLineEdit *>(control(QLatin1String(name)))},
                          OctetEdits::LastDot::Refused);
}

// Starts from the initial values and overwrites each member that has a control. Hidden and
// disabled controls are read as well, so settings that the present layout does not show are still
// passed on. A list without a selection gives -1.
ParGenValues TFParGen::values() const
{
    ParGenValues v;
    for (const Binding &b : bindings()) {
        QWidget *w = control(b.control);
        if (b.text)
            *b.text(v) = qobject_cast<QLineEdit *>(w)->text();
        else if (b.flag)
            *b.flag(v) = qobject_cast<QAbstractButton *>(w)->isChecked();
        else
            *b.index(v) = qobject_cast<QComboBox *>(w)->currentIndex();
    }
    return v;
}

void TFParGen::setValues(const ParGenValues &values)
{
    // The bindings need an object they may write to, hence the copy. It also keeps the values
    // steady while the handlers set off below change controls.
    ParGenValues v = values;
    for (const Binding &b : bindings()) {
        QWidget *w = control(b.control);
        if (b.text) {
            auto *edit = qobject_cast<QLineEdit *>(w);
            const QString &text = *b.text(v);
            if (edit->text() == text)
                continue;
            // A loaded text reaches the checks as the file holds it, however long.
            if (TypingLimit *limit = typingLimit(b.control))
                limit->setTextAsLoaded(text);
            else
                edit->setText(text);
        } else if (b.flag) {
            const bool on = *b.flag(v);
            // A radio button that is on in an exclusive group cannot be switched off directly; its
            // partner has to be switched on. The Normal Mode button has no binding of its own,
            // since it is simply the false case of this flag.
            if (b.control == QLatin1String("RB_WM_Single_Slave_Mbus")) {
                auto *target = on ? w : control(QStringLiteral("RB_WM_Normal_Mbus"));
                qobject_cast<QRadioButton *>(target)->setChecked(true);
            } else {
                qobject_cast<QCheckBox *>(w)->setChecked(on);
            }
        } else {
            // A change here runs On_Change, and for the SNMP lists that means a layout with values
            // only partly applied. This does no harm to the result because FormShow lays out once
            // more after the last value.
            qobject_cast<QComboBox *>(w)->setCurrentIndex(*b.index(v));
        }
    }
}

// Null for an edit without a typing limit, which setValues() relies on. The edit hands its
// validator out as const; the cast is allowed because createControls made the object non-const.
TypingLimit *TFParGen::typingLimit(const QString &edit) const
{
    const QValidator *validator = qobject_cast<QLineEdit *>(control(edit))->validator();
    return qobject_cast<TypingLimit *>(const_cast<QValidator *>(validator));
}

// The form's own object name stands for the window title and is tested first, as the form is not
// one of its controls. The button case covers push buttons, check boxes and radio buttons alike.
// Edits and lists have no caption and are left as they are.
void TFParGen::setCaption(const QString &name, const QString &text)
{
    if (name == objectName()) {
        setWindowTitle(text);
        return;
    }
    QWidget *w = control(name);
    if (auto *label = qobject_cast<QLabel *>(w))
        setLabelText(label, text);
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(w))
        box->setTitle(text);
}

// Sets captions, tool tips and the lists whose items depend on the language. It runs once, while
// the form is created and before any file is loaded.
void TFParGen::Set_Lang()
{
    for (const ParGenText &t : parGenLangTexts(form())) {
        if (t.hint)
            control(t.control)->setToolTip(uiText(t.text));
        else
            setCaption(t.control, uiText(t.text));
    }
    for (const ParGenLangList &l : parGenLangLists()) {
        auto *list = qobject_cast<QComboBox *>(control(l.list));
        // Refilling a list loses its selection, so the table's own choice is set afterwards.
        // Called after a load, this would replace the loaded choice.
        list->clear();
        for (int n : l.items)
            list->addItem(uiText(n));
        list->setCurrentIndex(l.selected);
    }
}

void TFParGen::showEvent(QShowEvent *event)
{
    // The size for which the base class is about to centre the window. If FormShow then changes
    // the height, the comparison further down notices that the position no longer fits.
    const QSize placedSize = size();
    // Places the window: over its parent, or else on the screen where the pointer is.
    QDialog::showEvent(event);
    // A window restored from the task bar is not opened anew: keep what the user typed.
    if (event->spontaneous())
        return;
    // Must be known before FormShow, whose layout decides by it whether the boxes scroll. With
    // 1040 pixels available and a frame of 40, the client area may be 1000 high.
    if (const QScreen *s = screen())
        m_clientHeightLimit = s->availableGeometry().height() - frameHeight();
    FormShow();
    // Centred again for the height this showing takes, unless the window has a place of
    // its own.
    if (size() != placedSize && !testAttribute(Qt::WA_Moved)) {
        adjustPosition(parentWidget());
        // Moving a window marks it as placed. The mark is taken off so that the next showing
        // centres it again.
        setAttribute(Qt::WA_Moved, false);
    }
    keepOnScreen();
}

void TFParGen::FormShow()
{
    QString loadError;
    {
        const WaitCursor wait;
        // Both counts are taken once per showing and kept for the check made on OK.
        Read_Number_Modbus_Polls();
        Read_Number_CAN_Polls();
        // The load is given what the controls hold now, not fresh initial values. On a repeated
        // showing these are the values left from the time before.
        ParGenValues v = values();
        m_loadBroken = loadParGenFile(configuration().File_ParGen, v, form(), &loadError) ==
                       ParGenLoad::Broken;
        setValues(v);
        // Comes after setValues(), whose signals have just marked the dialog as changed; otherwise
        // Cancel would ask about edits nobody made. The layout follows because it depends on the
        // values now shown.
        Is_Change = false;
        Move_GroupBoxs();
    }
    // Shown outside the block above so that the wait cursor is gone before the user has to answer.
    if (m_loadBroken)
        MessageBoxes::showError(this, loadError);
}

void TFParGen::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain
    // matters.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFParGen::FormActivate()
{
    // A window whose title bar lies above the screen could not be moved back by the user.
    if (y() < 0)
        move(x(), 0);
}

int TFParGen::frameHeight() const
{
    // Until the window manager has framed the window its frame is not known: allow for a
    // title bar.
    const int known = frameGeometry().height() - height();
    // For instance, a frame geometry 640 high around a client area of 600 gives 40. A difference
    // of zero means the frame is not known yet.
    return known > 0 ? known : 40;
}

void TFParGen::keepOnScreen()
{
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // Moves the window up until its lower edge fits, but not above the top of the area, so a
    // window that is too tall keeps its title bar in reach. With an area from 0 to 1040, a frame
    // of 40 and a height of 700, y = 400 becomes 300. The + 1 is needed because QRect::bottom() is
    // the last row inside the area.
    const int top =
        std::max(area.top(), std::min(pos().y(), area.bottom() + 1 - frameHeight() - height()));
    if (top == pos().y())
        return;
    // Not a place the user chose: the next showing centres the window again.
    const bool placed = testAttribute(Qt::WA_Moved);
    move(pos().x(), top);
    setAttribute(Qt::WA_Moved, placed);
}

void TFParGen::Btn_OKClick()
{
    // The check runs first, so the question about an incomplete load comes only for values that
    // can be saved. Leaving at any of the steps keeps the dialog open with everything the user
    // typed.
    if (!Controllo_Dati())
        return;
    // What the file holds beyond the defaults shown would be lost by the save.
    if (m_loadBroken && !MessageBoxes::askSaveAfterIncompleteLoad(this, configuration().File_ParGen,
                                                                  LoadedContent::Settings))
        return;
    QString error;
    bool saved = false;
    {
        const WaitCursor wait;
        saved = saveParGenFile(configuration().File_ParGen, values(), product(), &error);
    }
    if (!saved) {
        MessageBoxes::showError(this, error);
        return;
    }
    // The file now holds what the dialog shows, so a later OK has no reason to ask again.
    m_loadBroken = false;
    accept();
}

void TFParGen::Btn_CancelClick()
{
    // Asks only if something was changed; any answer but Yes keeps the dialog open.
    if (Is_Change && MessageBoxes::ask(this, uiText(187)) != MessageBoxes::Answer::Yes)
        return;
    reject();
}

bool TFParGen::Controllo_Dati()
{
    QString message;
    // The leading colons pick the free function of the same name; without them the name would mean
    // this method. It gets the two byte counts read when the dialog was shown, not newly read
    // ones.
    if (::Controllo_Dati(values(), {Num_Modbus_Polls, Num_CAN_Polls}, &message, product()))
        return true;
    MessageBoxes::showError(this, message);
    return false;
}

// Recomputes the whole form from the values and box states of the moment, so callers change a
// state first and then call this. It can be repeated freely, since it builds on no earlier layout
// result.
void TFParGen::Move_GroupBoxs()
{
    const ParGenValues shown = values();
    const ParGenLayout layout = parGenLayout(shown, m_boxes, form());
    const BoxArea area = boxArea(layout);
    for (const ControlPlacement &c : layout.controls) {
        QWidget *w = control(c.name);
        // The layout gives places as if nothing scrolled. Boxes are shifted onto the page, the two
        // main buttons get the height left by the scrolling part, and other controls stay where
        // the layout puts them.
        QRect geometry = c.geometry;
        if (w->parentWidget() == m_boxPage)
            geometry.translate(area.offset);
        else if (w == Btn_OK || w == Btn_Cancel)
            geometry.moveTop(area.buttonsTop);
        // An empty size means that the layout fixes only the position, and the control keeps its
        // present size.
        if (geometry.width() > 0 && geometry.height() > 0)
            w->setGeometry(geometry);
        else
            w->move(geometry.topLeft());
        w->setVisible(c.visible);
    }
    for (const auto &[name, on] : layout.enabled)
        control(name)->setEnabled(on);
    for (const auto &[name, text] : layout.texts)
        setCaption(name, uiText(text));
    // The limits can depend on the values shown. Lowering one does not shorten a text already in
    // the edit; it only stops it from growing.
    for (const ParGenTypingLimit &l : parGenTypingLimits(shown, form()))
        typingLimit(l.edit)->setLimit(l.limit);

    m_boxScroll->setVerticalScrollBarPolicy(area.scrolls ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
    m_boxScroll->setGeometry(area.scroll);
    m_boxPage->resize(area.page);
    setFixedClientSize(this, area.client.width(), area.client.height());
    // A box expanded while the window is open may not push OK off the screen; the
    // controls it shows take their places in the reading order.
    if (isVisible()) {
        // Follows the resizing, because it works with the window's new height.
        keepOnScreen();
        setTabOrderByReadingOrder(this);
    }
}

// Works out where the scrolling part, the page within it and the main buttons go, without moving
// anything itself. If the form fits, the page equals the visible part and nothing scrolls. If not,
// the client height is cut to the limit, and the boxes alone give up the missing height: the title
// above them and the buttons below keep their full space.
TFParGen::BoxArea TFParGen::boxArea(const ParGenLayout &layout) const
{
    // Kept free above the first box and below the last one within the scrolling part.
    constexpr int margin = 6;
    // The least of the boxes shown on a very small screen.
    constexpr int leastShown = 120;

    // Starts empty, and uniting an empty rectangle with another gives the other one, so the result
    // encloses just the visible boxes.
    QRect boxes;
    for (const ControlPlacement &c : layout.controls) {
        if (c.visible && control(c.name)->parentWidget() == m_boxPage)
            boxes |= c.geometry;
    }
    BoxArea a;
    a.buttonsTop = layout.find(QStringLiteral("Btn_OK"))->geometry.top();
    a.client = layout.clientSize;
    // There is no limit until the first showing, so the layout made during construction does not
    // scroll.
    if (!m_clientHeightLimit || a.client.height() <= *m_clientHeightLimit) {
        // The page lies on the form's own origin: every box exactly where it is laid out.
        a.scroll = QRect(0, 0, a.client.width(), boxes.bottom() + 1 + margin);
        a.page = a.scroll.size();
        return a;
    }

    a.scrolls = true;
    // Take a form 900 high with boxes from 60 to 840, buttons at 860 and a limit of 700. Then top
    // is 54, belowBoxes 14 and belowButtons 40. The client height becomes 700, the buttons move to
    // 660, and the scrolling part is 592 high, from 54 to 646, over a page of 792.
    const int top = boxes.top() - margin;
    const int belowBoxes = a.buttonsTop - (boxes.bottom() + 1) - margin;
    const int belowButtons = a.client.height() - a.buttonsTop;
    // The limit gives way on a very small screen, where the form becomes taller than the limit so
    // that some of the boxes can still be seen.
    a.client.setHeight(
        std::max(*m_clientHeightLimit, top + leastShown + belowBoxes + belowButtons));
    a.buttonsTop = a.client.height() - belowButtons;
    // The scroll bar comes beside the boxes, which keep their margins and their places
    // across the form.
    a.scroll =
        QRect(0, top, a.client.width() + m_boxScroll->verticalScrollBar()->sizeHint().width(),
              a.buttonsTop - belowBoxes - top);
    a.client.setWidth(a.scroll.width());
    // The page begins at the margin above the first box instead of at the form's upper edge, so
    // the boxes move up by the same amount.
    a.offset = QPoint(0, -top);
    a.page = QSize(layout.clientSize.width(), boxes.bottom() + 1 + margin - top);
    return a;
}

// Runs only while the form is created, so boxes the user collapsed or expanded stay that way when
// the same dialog object is shown again.
void TFParGen::Collapse_Expand_Creation()
{
    m_boxes = ParGenBoxStates();
}

void TFParGen::Btn_GB_Collapse()
{
    // Needs a signal's sender and so cannot be called directly. A name that belongs to no box
    // leaves the states alone, and the layout is simply repeated.
    if (const std::optional<ParGenBox> box = groupBoxByButton(sender()->objectName()))
        m_boxes.setExpanded(*box, false);
    Move_GroupBoxs();
}

void TFParGen::Btn_GB_Expande()
{
    if (const std::optional<ParGenBox> box = groupBoxByButton(sender()->objectName()))
        m_boxes.setExpanded(*box, true);
    Move_GroupBoxs();
}

void TFParGen::On_Change()
{
    Is_Change = true;
    // There is no sender when the method is called directly, hence the test before asking for its
    // name.
    if (sender() && movesSnmpRows(sender()->objectName()))
        Move_GroupBoxs();
}

void TFParGen::On_Click()
{
    Is_Change = true;
    // Without a sender the name is empty and matches neither box, so only the change mark is set.
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == QLatin1String("CB_PROFI_SNMP_Priv_Pass_Hex"))
        Move_GroupBoxs();
    else if (name == QLatin1String("CB_Auto_Calc_Bytes"))
        autoCalcBytesClick();
}

// Keeps the automatic count and single slave mode from being on together, with
// RB_WM_Single_Slave_MbusClick guarding the other direction. While the count is automatic, the
// output byte edit is disabled and holds the computed number; unticking gives it back to the user
// with its last text.
void TFParGen::autoCalcBytesClick()
{
    auto *autoCalc = qobject_cast<QCheckBox *>(control(QStringLiteral("CB_Auto_Calc_Bytes")));
    auto *single = qobject_cast<QRadioButton *>(control(QStringLiteral("RB_WM_Single_Slave_Mbus")));
    QWidget *nbOut = control(QStringLiteral("E_NB_OUT_PROFINET"));
    if (!autoCalc->isChecked()) {
        nbOut->setEnabled(true);
        return;
    }
    if (single->isChecked()) {
        MessageBoxes::showError(this, uiText(859));
        autoCalc->setChecked(false); // runs this handler again, which enables the count
        return;
    }
    nbOut->setEnabled(false);
    // The count may fail on a broken network file; the box stays ticked and the edit keeps
    // its text, and a load that ticked the box goes on.
    runGuarded(this, [this, nbOut] {
        // Without a result the edit keeps its text. A new number goes through the edit's own
        // signal and so marks the dialog as changed.
        if (const std::optional<qint32> bytes = Calcolate_Byte_Used_in_MBus_Configuration())
            qobject_cast<QLineEdit *>(nbOut)->setText(QString::number(*bytes));
    });
}

std::optional<qint32> TFParGen::Calcolate_Byte_Used_in_MBus_Configuration()
{
    return mbusByteCount(configuration());
}

// Refuses single slave mode while the automatic count is ticked and goes back to Normal Mode. That
// switches this button off again, which the connection ignores, so the handler does not run twice.
void TFParGen::RB_WM_Single_Slave_MbusClick()
{
    auto *autoCalc = qobject_cast<QCheckBox *>(control(QStringLiteral("CB_Auto_Calc_Bytes")));
    if (!autoCalc->isChecked())
        return;
    MessageBoxes::showError(this, uiText(858));
    qobject_cast<QRadioButton *>(control(QStringLiteral("RB_WM_Normal_Mbus")))->setChecked(true);
}

// Looked up at each call from the current product. A product without a row of its own gets the
// station-only form, so callers have a form in either case.
const ParGenForm &TFParGen::form() const
{
    const ParGenForm *row = parGenForm(product());
    return row ? *row : stationOnlyForm();
}

// Stored for Controllo_Dati; changes to the configuration after this are not seen until the dialog
// is shown again.
void TFParGen::Read_Number_Modbus_Polls()
{
    Num_Modbus_Polls = modbusPollBytes(form(), configuration());
}

void TFParGen::Read_Number_CAN_Polls()
{
    Num_CAN_Polls = canPollBytes(form(), configuration());
}
