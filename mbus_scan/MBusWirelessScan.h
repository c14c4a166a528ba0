#pragma once

#include "mbus_scan/MBusScanResults.h"
#include "mbus_scan/MBusWiredScan.h"
#include "mbus_scan/WirelessTelegram.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <atomic>

// What a wireless scan is asked to do.
struct WirelessScanSettings
{
    QString IP_Address;        // the gateway, dotted or by name
    quint16 Port_Wireless = 0; // the gateway's UDP port of its radio link
    int wMBusMode = 1;         // 1 S, 5 T, 15 N1, 17 N2, 11 C
    int wMBusRadioChannel = 0; // 0 to 8
    int Add_TimeOut = 0;       // extra time for every answer, ms
    // The notification carries the meter's index alone.
    bool From_DLL = false;
};

// What the wireless scan needs of the thread that runs it.
class WirelessScanHost
{
public:
    virtual ~WirelessScanHost() = default;
    // Opens the link to the gateway's radio port; false when it cannot be opened (the host
    // keeps the reason).
    virtual bool openRadioLink(const WirelessScanSettings &settings) = 0;
    virtual void closeLink() = 0;
    virtual bool linkOpen() const = 0;
    // Drops what arrived and was not taken, then sends one datagram to the gateway.
    virtual void send(const QByteArray &datagram) = 0;
    // Milliseconds; only grows.
    virtual qint64 ticks() const = 0;
    // A telegram was handled for the meter at index: meter as it now stands (without its
    // key), or an empty meter when the scan was started for a library build.
    virtual void Notify_Wireless_Slave(int index, const TSlave_wMBus &meter) = 0;
    // Something went wrong that the scan itself survives (a telegram that could not be
    // decrypted for want of a cipher).
    virtual void reportError(const QString &error) = 0;
    // The scan has ended.
    virtual void scanEnded() = 0;
};

// The wireless scan: the gateway into configuration mode, the radio module named and
// configured (a Telit module by AT registers, a RadioCrafts module by byte commands, its
// key slots cleared), then listening to the meters' telegrams until stopped; a meter's
// key programmed into the module on request; the gateway out of configuration mode at
// the end. One step per call of Scan_Decode_Wireless; every datagram through UDP_Read,
// on the same thread. Insert_Wireless_Key comes from another thread.
class MBusWirelessScan
{
public:
    // The listening states, where telegrams come in and a key may be programmed.
    static constexpr int telitListening = 134;
    static constexpr int radioCraftsListening = 320;
    // The states of the end: the closing dialogue, then the end itself.
    static constexpr int closing = 500;
    static constexpr int ended = 503;
    // Key slots of a RadioCrafts module handed out to meters (1 to 64).
    static constexpr int radioCraftsKeySlots = 64;

    MBusWirelessScan(WirelessScanHost &host, ScanFlags &flags, TSlaveWMBusList &slaves);

    // Makes the next step the first of a scan with these settings.
    void start(const WirelessScanSettings &settings);
    // One step of the scan.
    void Scan_Decode_Wireless();
    // A datagram from the gateway: a telegram while listening (one of the wrong length is
    // dropped), otherwise the answer to the last command.
    void UDP_Read(const QByteArray &datagram);

    // Programs the meter's key (16 bytes) into the radio module and lets its next
    // telegrams be decrypted. False, and nothing sent, when the scan is not listening,
    // there is no such meter, or (RadioCrafts) every key slot is taken. A RadioCrafts
    // module gives the meter a slot for the rest of the scan on the first key, even when
    // the key is refused for not listening.
    bool Insert_Wireless_Key(int Index, const AesKey &Key);

    int Step_Scan() const;
    TRadioModule RadioModule() const;
    // Telegrams are taken rather than answers.
    bool Wireless_Receive_Message() const { return m_receiveMessage.load(); }
    // False when a scan starts, true after each telegram handled.
    bool New_Frame_Wireless() const { return m_newFrame.load(); }

private:
    void sendCommand(const QByteArray &datagram, int timeout = 1000);
    bool TimeOut_Elapsed() const;
    void fail();
    // True when the awaited answer has come; a wrong answer or the end of the time ends
    // the scan with Result 2.
    template <typename Matches> bool answered(Matches matches);
    // Optional answers: any answer or the end of the time moves on.
    bool answeredOrSilent() const;

    // One step under the lock; true when the scan has just ended.
    bool step();
    void telitStep();
    QByteArray telitCommand(int state) const;
    // The state after the "OK\r" that answers the command of state.
    int telitNext(int state);
    void radioCraftsStep();
    bool closingStep();
    void forgetKey();

    WirelessScanHost &m_host;
    ScanFlags &m_flags;
    TSlaveWMBusList &m_slaves;
    WirelessScanSettings m_settings;

    // Held by each step and by Insert_Wireless_Key, which changes the state from outside.
    mutable QMutex m_mutex;
    int m_step = ended;
    bool m_ended = true; // the end of the last scan has been dealt with
    TRadioModule m_radioModule = TRadioModule::rmTelit;
    int Index_RadioCrafts_Position_Used = 1;
    int Wireless_Key_Index = -1;
    // The meter whose key is being programmed, as it was when the key came: its address,
    // its key and its slot. Wiped when the programming ends.
    TSlave_wMBus m_keyMeter;

    std::atomic<bool> m_receiveMessage{false};
    std::atomic<bool> m_newFrame{false};

    // Only the scan's own thread.
    bool Answer_Arrived = false;
    QByteArray Ans_Array;
    int TimeOut_Calc = 0;
    qint64 Start_Send = 0;
    int Index_Key_Send = 0;
    int Index_RadioCrafts_Erase_Position = 0;
    int m_closingCount = 0;
};
