/*
 * Runs wired and wireless M-Bus scans on one worker thread and gives both scan engines their UDP
 * link, clock and notifications. A start call from the window only stores settings and raises
 * InScan; the worker's loop picks them up, then alternates one engine step with one spell of
 * receiving. The engines call back through the host methods to open the link, send and report, and
 * scanEnded() finally lowers InScan. m_startMutex guards the handover of a scan, m_errorMutex the
 * texts and port shared by both threads, and m_exitMutex the interruptible sleep.
 */
#include "UMBusScanDecode.h"

#include "device/UdpLink.h"

#include <QDeadlineTimer>

namespace {

// The pause after each step of a scan, and the wait between looks while none runs.
constexpr int stepPause = 40;
constexpr int idlePause = 10;
constexpr int remoteTimeout = 10000;

} // namespace

// The initialisers follow the declaration order in the class: m_flags has to stay declared ahead
// of m_wired and m_wireless, which are given it here.
TMBusScanDecode::TMBusScanDecode(TSlaveMBusList &wired, TSlaveWMBusList &wireless,
                                 const ScanClock &clock, quint16 gatewayPort, QObject *parent)
    : QThread(parent)
    , m_wiredSlaves(wired)
    , m_wirelessSlaves(wireless)
    , m_clock(clock)
    , m_gatewayPort(gatewayPort)
    , m_wired(*this, m_flags, wired)
    , m_wireless(*this, m_flags, wireless)
{
}

TMBusScanDecode::~TMBusScanDecode()
{
    {
        // Setting the flag under the mutex closes the gap between the worker's test of m_exit and
        // its wait, where the wake-up would otherwise be lost and the sleep run its full time.
        QMutexLocker locker(&m_exitMutex);
        m_exit = true;
        m_exitCondition.wakeAll();
    }
    // A hidden window leaves the thread blocked on its event.
    Event_Run.set();
    wait();
}

bool TMBusScanDecode::Start_Scan(TScanType ScanT, TSelectHard SelHard, const QString &IP_COM,
                                 int Baud, int Par, bool AppReset, bool SNDNKE, int CutAfter,
                                 bool FixCField, quint8 FixCFieldValue, bool RemoteTimeout)
{
    // The lock makes the test of InScan and the storing of the new settings one step, so two
    // callers cannot both start a scan. The limits are inclusive: 300 and 38400 baud pass, 299
    // does not.
    QMutexLocker locker(&m_startMutex);
    if (m_flags.InScan.load())
        return false;
    if (SelHard != TSelectHard::shEthernet || Baud < 300 || Baud > 38400)
        return false;
    WiredScanSettings settings;
    settings.ScanType = ScanT;
    settings.IP_Address = IP_COM;
    settings.Baudrate = Baud;
    settings.Parity = Par;
    settings.App_Reset = AppReset;
    settings.SND_NKE = SNDNKE;
    settings.Cut_After = CutAfter;
    settings.cField = {FixCField, FixCFieldValue};
    settings.Add_TimeOut = RemoteTimeout ? remoteTimeout : 0;
    m_pendingSettings = settings;
    m_startPending = true;
    m_mbusType = TMBusType::mtWired;
    // Cleared on each start, or a stop or abort meant for the previous scan would end this one
    // too. For the same reason Stop_Scan() called before a start has no effect on it.
    m_flags.StopScan = false;
    m_flags.AbortScan = false;
    m_flags.InScan = true;
    return true;
}

bool TMBusScanDecode::Start_Scan_Wireless(TSelectHard SelHard, const QString &IP_COM, quint16 Port,
                                          int wMBus_Mode, int wMBus_Radio_Channel,
                                          bool RemoteTimeout, bool FromDLL)
{
    QMutexLocker locker(&m_startMutex);
    if (m_flags.InScan.load())
        return false;
    if (SelHard != TSelectHard::shEthernet)
        return false;
    WirelessScanSettings settings;
    settings.IP_Address = IP_COM;
    settings.Port_Wireless = Port;
    settings.wMBusMode = wMBus_Mode;
    settings.wMBusRadioChannel = wMBus_Radio_Channel;
    settings.Add_TimeOut = RemoteTimeout ? remoteTimeout : 0;
    settings.From_DLL = FromDLL;
    m_pendingWireless = settings;
    m_startPending = true;
    m_mbusType = TMBusType::mtWireless;
    m_flags.StopScan = false;
    m_flags.AbortScan = false;
    m_flags.InScan = true;
    return true;
}

bool TMBusScanDecode::Insert_Wireless_Key(int Index, const AesKey &Key)
{
    QMutexLocker locker(&m_startMutex);
    // A scan asked for and not yet begun is not listening, whatever state the last one
    // was left in.
    if (m_startPending || !m_flags.InScan.load() || m_mbusType.load() != TMBusType::mtWireless)
        return false;
    // Called with m_startMutex still held, so no new scan can be requested meanwhile. The wireless
    // list's mutex is taken inside, which fixes the lock order: m_startMutex first, then the list.
    return m_wireless.Insert_Wireless_Key(Index, Key);
}

void TMBusScanDecode::Stop_Scan()
{
    m_flags.StopScan = true;
}

void TMBusScanDecode::Abort_Scan()
{
    m_flags.AbortScan = true;
}

void TMBusScanDecode::Leave_Scan()
{
    QMutexLocker locker(&m_startMutex);
    m_flags.AbortScan = true;
    // Withdraws a request the worker has not yet picked up; with InScan lowered as well, the loop
    // falls back to idle waiting.
    m_startPending = false;
    m_flags.InScan = false;
}

// Returns a copy made under m_errorMutex, since the worker may replace the text at any moment. The
// same mutex guards the export path and the local radio port.
QString TMBusScanDecode::scanError() const
{
    QMutexLocker locker(&m_errorMutex);
    return m_scanError;
}

void TMBusScanDecode::setScanError(const QString &error)
{
    QMutexLocker locker(&m_errorMutex);
    m_scanError = error;
}

void TMBusScanDecode::setRadioLocalPort(std::optional<quint16> port)
{
    QMutexLocker locker(&m_errorMutex);
    m_radioLocalPort = port;
}

void TMBusScanDecode::setSaveXMLFile(const QString &path)
{
    QMutexLocker locker(&m_errorMutex);
    m_saveXmlFile = path;
}

QString TMBusScanDecode::SaveXMLFile() const
{
    QMutexLocker locker(&m_errorMutex);
    return m_saveXmlFile;
}

bool TMBusScanDecode::Save_XML_Conf_Wired(const TSaveConfXML &DataIn, bool Check_BCD) const
{
    return ::Save_XML_Conf_Wired(m_wiredSlaves, DataIn, Check_BCD);
}

// Holds the list's mutex for the whole write, so a telegram cannot change a meter halfway through
// the file. The leading :: selects the free function; without it the name would mean this method.
bool TMBusScanDecode::Save_XML_Conf_Wireless(const TSaveConfXML &DataIn, bool Check_BCD) const
{
    QMutexLocker locker(&m_wirelessSlaves.mutex);
    return ::Save_XML_Conf_Wireless(m_wirelessSlaves.slaves, DataIn, Check_BCD);
}

void TMBusScanDecode::run()
{
    // Created inside run() so that the socket belongs to the worker thread. m_link points to this
    // local object and is valid only until the loop ends, so the host methods that use it must run
    // on the worker.
    UdpLink link(UdpLink::Delivery::Wait, MBusWiredScan::answerBufferSize);
    m_link = &link;
    while (!m_exit.load()) {
        if (m_flags.InScan.load()) {
            {
                // The request is consumed and the engine started under the lock, so the settings
                // cannot change while they are read. Only the first pass after a start request
                // enters the inner block; later passes go straight to the next step.
                QMutexLocker locker(&m_startMutex);
                if (m_startPending) {
                    m_startPending = false;
                    setScanError(QString());
                    if (m_mbusType.load() == TMBusType::mtWireless)
                        m_wireless.start(m_pendingWireless);
                    else
                        m_wired.start(m_pendingSettings);
                }
            }
            if (m_mbusType.load() == TMBusType::mtWireless)
                m_wireless.Scan_Decode_Wireless();
            else
                m_wired.Scan_Decode();
            receive(stepPause);
        } else {
            receive(idlePause);
        }
        // Blocks here while Event_Run is reset, which also halts a running scan between two steps.
        Event_Run.wait();
    }
    link.close();
    m_link = nullptr;
}

// Serves as both the pause between steps and the time for answers. The deadline covers the whole
// call: if the pause is 40 ms and a telegram arrives after 15 ms, a listening wireless scan waits
// only 25 ms more. A wired scan returns after its first datagram, so its next step comes sooner.
void TMBusScanDecode::receive(int msecs)
{
    const int realMsecs = m_clock.pauseMsecs(msecs);
    if (!m_link->isBound()) {
        sleepUnlessExit(realMsecs);
        return;
    }
    const QDeadlineTimer deadline(realMsecs, Qt::PreciseTimer);
    do {
        const std::optional<QByteArray> datagram =
            m_link->waitForDatagram(int(deadline.remainingTime()));
        if (!datagram)
            return;
        UDP_Read(*datagram);
        // Telegrams come unasked and may come in bursts: all of them are taken, each
        // handled whole before the next.
    } while (!m_exit.load() && m_mbusType.load() == TMBusType::mtWireless &&
             m_wireless.Wireless_Receive_Message());
}

void TMBusScanDecode::UDP_Read(const QByteArray &datagram)
{
    if (m_mbusType.load() == TMBusType::mtWireless)
        m_wireless.UDP_Read(datagram);
    else
        m_wired.UDP_Read(datagram);
}

void TMBusScanDecode::sleepUnlessExit(int realMsecs)
{
    const QDeadlineTimer deadline(realMsecs, Qt::PreciseTimer);
    QMutexLocker locker(&m_exitMutex);
    // The loop is needed because a condition may wake without cause; it sleeps on until the
    // deadline passes or the thread is to end.
    while (!m_exit.load() && !deadline.hasExpired())
        m_exitCondition.wait(&m_exitMutex, deadline);
}

bool TMBusScanDecode::openLink(const WiredScanSettings &settings)
{
    QString error;
    const std::optional<QString> gateway = resolveDeviceAddress(settings.IP_Address, &error);
    if (!gateway) {
        setScanError(error);
        return false;
    }
    // Any local port: the gateway answers to the port a request came from.
    if (!m_link->bind(QStringLiteral("0.0.0.0"), 0, &error)) {
        setScanError(error);
        return false;
    }
    m_link->setDevice(*gateway, m_gatewayPort, UdpLink::PeerPort::Any);
    return true;
}

bool TMBusScanDecode::openRadioLink(const WirelessScanSettings &settings)
{
    QString error;
    const std::optional<QString> gateway = resolveDeviceAddress(settings.IP_Address, &error);
    if (!gateway) {
        setScanError(error);
        return false;
    }
    if (settings.Port_Wireless == 0) {
        setScanError(QStringLiteral("No UDP port is given for the radio link"));
        return false;
    }
    // An empty optional means the gateway's radio port is bound, while one holding 0 is a real
    // value that value_or() passes on, giving a free port.
    std::optional<quint16> localPort;
    {
        QMutexLocker locker(&m_errorMutex);
        localPort = m_radioLocalPort;
    }
    // The gateway sends the telegrams to its radio port on this side: bind that one. A
    // port below 1024 needs the privilege to bind it; without, the bind fails here.
    if (!m_link->bind(QStringLiteral("0.0.0.0"), localPort.value_or(settings.Port_Wireless),
                      &error)) {
        setScanError(error);
        return false;
    }
    m_link->setDevice(*gateway, settings.Port_Wireless, UdpLink::PeerPort::Any);
    return true;
}

void TMBusScanDecode::Notify_Wireless_Slave(int index, const TSlave_wMBus &meter)
{
    emit UpdateListWirelessSlave(index, meter);
}

void TMBusScanDecode::reportError(const QString &error)
{
    setScanError(error);
}

void TMBusScanDecode::closeLink()
{
    m_link->close();
}

bool TMBusScanDecode::linkOpen() const
{
    return m_link->isBound();
}

void TMBusScanDecode::send(const QByteArray &datagram)
{
    // Throws away what is still queued, so that a late answer to an earlier request is not taken
    // for the answer to this one. A failed send only records its error; the calling engine gets no
    // result back.
    m_link->discardPending();
    m_clock.requestSent();
    QString error;
    if (!m_link->send(datagram, &error))
        setScanError(error);
}

qint64 TMBusScanDecode::ticks() const
{
    return m_clock.ticks();
}

void TMBusScanDecode::pause(int msecs)
{
    sleepUnlessExit(m_clock.pauseMsecs(msecs));
}

void TMBusScanDecode::notify(int kind, qint64 value, int found, int scanKind)
{
    emit Update_Slave_List(kind, value, found, scanKind);
}

void TMBusScanDecode::asking(qint64 address, int scanKind)
{
    emit addressAsked(address, scanKind);
}

// The final InScan test matters when the window calls Leave_Scan() and then starts a new scan
// while the export is being written: m_startPending is true again, and lowering InScan would lose
// that request.
void TMBusScanDecode::scanEnded()
{
    // Written before the scan counts as ended: from then on the window may empty the list.
    const QString exportPath = SaveXMLFile();
    if (!exportPath.isEmpty()) {
        try {
            if (m_mbusType.load() == TMBusType::mtWireless) {
                QMutexLocker locker(&m_wirelessSlaves.mutex);
                Save_Wireless_XML_File_DLL(m_wirelessSlaves.slaves, exportPath);
            } else {
                Save_XML_File_DLL(m_wiredSlaves, exportPath);
            }
        } catch (const TessalineError &error) {
            // The failure is only recorded, so the code below still runs and InScan can fall;
            // otherwise every later start would be refused.
            setScanError(error.message());
        }
    }
    // Taken after the list's mutex has been released with its block. Holding both here would
    // reverse the order used by Insert_Wireless_Key() and could deadlock.
    QMutexLocker locker(&m_startMutex);
    // A scan started meanwhile (after the window left this one) keeps running.
    if (!m_startPending)
        m_flags.InScan = false;
}
