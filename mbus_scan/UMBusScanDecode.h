#pragma once

#include "mbus_scan/MBusScanResults.h"
#include "mbus_scan/MBusScanWriters.h"
#include "mbus_scan/MBusWiredScan.h"
#include "mbus_scan/ManualResetEvent.h"
#include "mbus_scan/ScanClock.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class UdpLink;

// The worker thread of the M-Bus scanner. It lives as long as the scan window: start() it
// once; it runs a step of the scan every 40 ms while a scan runs and otherwise waits, and
// whenever Event_Run is reset (the window hidden) it blocks. Destroying it stops and
// joins the thread.
//
// The window drives it from the GUI thread: Start_Scan, Stop_Scan, Abort_Scan, and a
// timer that polls InScan and Result. Progress comes as the signal Update_Slave_List,
// emitted on the worker: connected to an object of the GUI thread it arrives queued, in
// order. The meters found go into the wired result list, which the window reads only
// after InScan has fallen and empties only before the next scan.
//
// The link to the gateway is a UDP socket of the worker, opened at the first step of each
// scan and closed at its end. It takes only datagrams from the gateway's address and at
// most MBusWiredScan::answerBufferSize bytes long; a longer one is dropped whole.
class TMBusScanDecode : public QThread, private WiredScanHost
{
    Q_OBJECT

public:
    // Process-local (no other program sets it).
    static constexpr char runEventName[] = "EVENT_SCAN_DECODE_MBUS";

    // The program's result lists, real time, the gateway's port 10000.
    explicit TMBusScanDecode(QObject *parent = nullptr);
    // Tests: their own lists, a faster clock, a gateway on another port.
    TMBusScanDecode(TSlaveMBusList &wired, TSlaveWMBusList &wireless, const ScanClock &clock,
                    quint16 gatewayPort, QObject *parent = nullptr);
    ~TMBusScanDecode() override;

    // Starts a wired scan over the UDP link to the gateway at IP_COM (dotted address or
    // name). False, and nothing changes, while a scan runs, for the serial link (which
    // this scanner does not drive), or for a baud rate outside 300 to 38400.
    // Par: 0 none, 1 even, 2 odd. FixCFieldValue: 0 for the 0x5X C fields.
    // RemoteTimeout: 10 s more for every answer.
    bool Start_Scan(TScanType ScanT, TSelectHard SelHard, const QString &IP_COM, int Baud, int Par,
                    bool AppReset, bool SNDNKE, int CutAfter, bool FixCField, quint8 FixCFieldValue,
                    bool RemoteTimeout);
    // Ends the scan after the address or digit value under way.
    void Stop_Scan();
    // Ends the scan at the next step, through the closing dialogue with the gateway.
    void Abort_Scan();
    // The window closes: the scan is dropped at once, wherever it was; the closing
    // dialogue with the gateway may not run and the link may stay open until the next
    // scan opens it afresh.
    void Leave_Scan();

    bool InScan() const { return m_flags.InScan.load(); }
    int Result() const { return m_flags.Result.load(); }
    bool StopScan() const { return m_flags.StopScan.load(); }
    bool AbortScan() const { return m_flags.AbortScan.load(); }
    TMBusType MBusType() const { return m_mbusType.load(); }
    // Why the link to the gateway could not be opened, a request not be sent or the scan
    // export not be written, for the last scan; empty when nothing failed.
    QString scanError() const;

    // When not empty, the scan export of the wired meters is written to this path at the
    // end of each scan (the window leaves it empty).
    void setSaveXMLFile(const QString &path);
    QString SaveXMLFile() const;

    // The scan window's save: the meters of the last scan into "M_Bus.xml" (see
    // MBusScanWriters.h). Call only while no scan runs.
    bool Save_XML_Conf_Wired(const TSaveConfXML &DataIn, bool Check_BCD) const;
    bool Save_XML_Conf_Wireless(const TSaveConfXML &DataIn, bool Check_BCD) const;

    // Set while the scan window is shown.
    ManualResetEvent Event_Run{QString::fromLatin1(runEventName)};

signals:
    // kind 1: a scan started; 2: an address (found 1 or 0) or a meter of a secondary scan
    // (value its identification number as an unsigned 32-bit number) is done; 3: the scan
    // ran through or, by primary address, was stopped. scanKind 1 primary, 2 secondary.
    void Update_Slave_List(int kind, qint64 value, int found, int scanKind);

protected:
    void run() override;

private:
    bool openLink(const WiredScanSettings &settings) override;
    void closeLink() override;
    bool linkOpen() const override;
    void send(const QByteArray &datagram) override;
    qint64 ticks() const override;
    void pause(int msecs) override;
    void notify(int kind, qint64 value, int found, int scanKind) override;
    void scanEnded() override;

    void UDP_Read(const QByteArray &datagram);
    // Takes what the gateway sends for at most msecs.
    void receive(int msecs);
    // Sleeps realMsecs, less when the thread is to end.
    void sleepUnlessExit(int realMsecs);
    void setScanError(const QString &error);

    TSlaveMBusList &m_wiredSlaves;
    TSlaveWMBusList &m_wirelessSlaves;
    const ScanClock m_clock;
    const quint16 m_gatewayPort;

    ScanFlags m_flags;
    std::atomic<TMBusType> m_mbusType{TMBusType::mtWired};
    MBusWiredScan m_wired;

    // A scan asked for and not yet begun by the worker.
    QMutex m_startMutex;
    bool m_startPending = false;
    WiredScanSettings m_pendingSettings;

    std::atomic<bool> m_exit{false};
    QMutex m_exitMutex;
    QWaitCondition m_exitCondition;

    mutable QMutex m_errorMutex;
    QString m_scanError;
    QString m_saveXmlFile;

    UdpLink *m_link = nullptr; // the worker's, while it runs
};
