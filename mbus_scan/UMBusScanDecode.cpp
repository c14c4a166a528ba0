#include "UMBusScanDecode.h"

#include "device/UdpLink.h"

#include <QDeadlineTimer>

namespace {

// The pause after each step of a scan, and the wait between looks while none runs.
constexpr int stepPause = 40;
constexpr int idlePause = 10;
constexpr int remoteTimeout = 10000;

} // namespace

TMBusScanDecode::TMBusScanDecode(QObject *parent)
    : TMBusScanDecode(List_Slave_MBus, List_Slave_wMBus, ScanClock(), GatewayLink::analyzerPort,
                      parent)
{
}

TMBusScanDecode::TMBusScanDecode(TSlaveMBusList &wired, TSlaveWMBusList &wireless,
                                 const ScanClock &clock, quint16 gatewayPort, QObject *parent)
    : QThread(parent)
    , m_wiredSlaves(wired)
    , m_wirelessSlaves(wireless)
    , m_clock(clock)
    , m_gatewayPort(gatewayPort)
    , m_wired(*this, m_flags, wired)
{
}

TMBusScanDecode::~TMBusScanDecode()
{
    {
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
    m_flags.StopScan = false;
    m_flags.AbortScan = false;
    m_flags.InScan = true;
    return true;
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
    m_startPending = false;
    m_flags.InScan = false;
}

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

bool TMBusScanDecode::Save_XML_Conf_Wireless(const TSaveConfXML &DataIn, bool Check_BCD) const
{
    QMutexLocker locker(&m_wirelessSlaves.mutex);
    return ::Save_XML_Conf_Wireless(m_wirelessSlaves.slaves, DataIn, Check_BCD);
}

void TMBusScanDecode::run()
{
    UdpLink link(UdpLink::Delivery::Wait, MBusWiredScan::answerBufferSize);
    m_link = &link;
    while (!m_exit.load()) {
        if (m_flags.InScan.load()) {
            {
                QMutexLocker locker(&m_startMutex);
                if (m_startPending) {
                    m_startPending = false;
                    setScanError(QString());
                    m_wired.start(m_pendingSettings);
                }
            }
            m_wired.Scan_Decode();
            receive(stepPause);
        } else {
            receive(idlePause);
        }
        Event_Run.wait();
    }
    link.close();
    m_link = nullptr;
}

void TMBusScanDecode::receive(int msecs)
{
    const int realMsecs = m_clock.pauseMsecs(msecs);
    if (!m_link->isBound()) {
        sleepUnlessExit(realMsecs);
        return;
    }
    if (const std::optional<QByteArray> datagram = m_link->waitForDatagram(realMsecs))
        UDP_Read(*datagram);
}

void TMBusScanDecode::UDP_Read(const QByteArray &datagram)
{
    m_wired.UDP_Read(datagram);
}

void TMBusScanDecode::sleepUnlessExit(int realMsecs)
{
    const QDeadlineTimer deadline(realMsecs, Qt::PreciseTimer);
    QMutexLocker locker(&m_exitMutex);
    while (!m_exit.load() && !deadline.hasExpired())
        m_exitCondition.wait(&m_exitMutex, deadline);
}

bool TMBusScanDecode::openLink(const WiredScanSettings &settings)
{
    QString error;
    const std::optional<QHostAddress> gateway = resolveDeviceAddress(settings.IP_Address, &error);
    if (!gateway) {
        setScanError(error);
        return false;
    }
    // Any local port: the gateway answers to the port a request came from.
    if (!m_link->bind(QHostAddress(QHostAddress::AnyIPv4), 0, &error)) {
        setScanError(error);
        return false;
    }
    m_link->setDevice(*gateway, m_gatewayPort, UdpLink::PeerPort::Any);
    return true;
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
    m_link->discardPending();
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

void TMBusScanDecode::scanEnded()
{
    // Written before the scan counts as ended: from then on the window may empty the list.
    const QString exportPath = SaveXMLFile();
    if (!exportPath.isEmpty()) {
        try {
            Save_XML_File_DLL(m_wiredSlaves, exportPath);
        } catch (const TessalineError &error) {
            setScanError(error.message());
        }
    }
    QMutexLocker locker(&m_startMutex);
    // A scan started meanwhile (after the window left this one) keeps running.
    if (!m_startPending)
        m_flags.InScan = false;
}
