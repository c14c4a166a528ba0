#pragma once

#include "mbus_scan/MBusScanResults.h"
#include "mbus_scan/MBusScanWriters.h"
#include "mbus_scan/MBusWiredScan.h"
#include "mbus_scan/MBusWirelessScan.h"
#include "mbus_scan/ManualResetEvent.h"
#include "mbus_scan/ScanClock.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <optional>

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
// A wireless scan (Start_Scan_Wireless) runs in the same loop: it configures the radio
// module inside the gateway and then listens to the meters' telegrams until it is stopped
// or aborted. Each telegram updates the wireless result list (its mutex held) and is
// announced by the signal UpdateListWirelessSlave, emitted on the worker; while listening,
// a meter's key goes to the module through Insert_Wireless_Key.
//
// The link to the gateway is a UDP socket of the worker, opened at the first step of each
// scan and closed at its end. It takes only datagrams from the gateway's address and at
// most MBusWiredScan::answerBufferSize bytes long; a longer one is dropped whole. A wired
// scan binds any free local port; a wireless scan binds the radio port itself, since the
// gateway sends its telegrams there.
class TMBusScanDecode : public QThread, private WiredScanHost, private WirelessScanHost
{
    Q_OBJECT

public:
    // Process-local (no other program sets it).
    static constexpr char runEventName[] = "EVENT_SCAN_DECODE_MBUS";

    // The result lists it fills (the scan window's), its clock (real time but in tests) and
    // the gateway's port (GatewayLink::analyzerPort but in tests).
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
    // Starts a wireless scan through the radio link of the gateway at IP_COM, UDP port
    // Port (also bound locally). wMBus_Mode: 1 S, 5 T, 15 N1, 17 N2, 11 C;
    // wMBus_Radio_Channel: 0 to 8. RemoteTimeout: 10 s more for every answer. FromDLL:
    // the notification carries the index alone. False, and nothing changes, while a scan
    // runs or for the serial link. The scan that cannot open its link (no address, port 0,
    // a port taken or below 1024 without the privilege) ends at once with Result 2 and
    // the reason in scanError(). The caller empties the wireless list before.
    bool Start_Scan_Wireless(TSelectHard SelHard, const QString &IP_COM, quint16 Port,
                             int wMBus_Mode, int wMBus_Radio_Channel, bool RemoteTimeout,
                             bool FromDLL = false);
    // Hands a meter's key (16 bytes) to a listening wireless scan: the key goes into the
    // radio module and the meter's next telegrams are decrypted with it. Index: the meter
    // in the wireless list. False when no wireless scan is listening, there is no such
    // meter, or no key slot of a RadioCrafts module is left (64 meters have keys). The key
    // stays in memory with the meter, never written or shown. Call it without holding the
    // wireless list's mutex: it takes that mutex itself.
    bool Insert_Wireless_Key(int Index, const AesKey &Key);

    // Ends the scan after the address or digit value under way; a wireless scan at its
    // next step.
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
    // The state of the wireless scan under way, or where the last one stopped; it listens
    // in MBusWirelessScan::telitListening or radioCraftsListening.
    int Step_Scan() const { return m_wireless.Step_Scan(); }
    // The radio module the gateway named in the last wireless scan.
    TRadioModule RadioModule() const { return m_wireless.RadioModule(); }
    // True after each telegram handled since the wireless scan started.
    bool New_Frame_Wireless() const { return m_wireless.New_Frame_Wireless(); }
    // Why the link to the gateway could not be opened, a request not be sent or the scan
    // export not be written, for the last scan; empty when nothing failed.
    QString scanError() const;

    // When not empty, the scan export of the meters (wired or wireless, as the scan was) is
    // written to this path at the end of each scan (the window leaves it empty).
    void setSaveXMLFile(const QString &path);
    QString SaveXMLFile() const;

    // The scan window's save: the meters of the last scan into "M_Bus.xml" (see
    // MBusScanWriters.h). Call only while no scan runs.
    bool Save_XML_Conf_Wired(const TSaveConfXML &DataIn, bool Check_BCD) const;
    bool Save_XML_Conf_Wireless(const TSaveConfXML &DataIn, bool Check_BCD) const;

    // Tests: the local port of the radio link, in place of the gateway's radio port (two
    // sockets cannot share one port on 127.0.0.1); 0 takes a free one.
    void setRadioLocalPort(std::optional<quint16> port);

    // Set while the scan window is shown.
    ManualResetEvent Event_Run{QString::fromLatin1(runEventName)};

signals:
    // kind 1: a scan started; 2: an address (found 1 or 0) or a meter of a secondary scan
    // (value its identification number as an unsigned 32-bit number) is done; 3: the scan
    // ran through or, by primary address, was stopped. scanKind 1 primary, 2 secondary.
    void Update_Slave_List(int kind, qint64 value, int found, int scanKind);
    // A telegram of the meter at index of the wireless list was handled (emitted also when
    // it was dropped for a wrong key, so that the row is refreshed): meter is a copy of it
    // as it then stood, without its key (an empty meter for a scan started FromDLL).
    void UpdateListWirelessSlave(int index, const TSlave_wMBus &meter);
    // A wired scan asks the next address (WiredScanHost::asking).
    void addressAsked(qint64 address, int scanKind);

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
    void asking(qint64 address, int scanKind) override;
    void scanEnded() override;
    bool openRadioLink(const WirelessScanSettings &settings) override;
    void Notify_Wireless_Slave(int index, const TSlave_wMBus &meter) override;
    void reportError(const QString &error) override;

    void UDP_Read(const QByteArray &datagram);
    // Takes what the gateway sends for at most msecs: the first datagram, or while a
    // wireless scan listens every telegram that comes in that time.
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
    MBusWirelessScan m_wireless;

    // A scan asked for and not yet begun by the worker.
    QMutex m_startMutex;
    bool m_startPending = false;
    WiredScanSettings m_pendingSettings;
    WirelessScanSettings m_pendingWireless;

    std::atomic<bool> m_exit{false};
    QMutex m_exitMutex;
    QWaitCondition m_exitCondition;

    mutable QMutex m_errorMutex;
    QString m_scanError;
    QString m_saveXmlFile;
    std::optional<quint16> m_radioLocalPort;

    UdpLink *m_link = nullptr; // the worker's, while it runs
};
