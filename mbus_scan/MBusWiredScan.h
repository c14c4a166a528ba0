#pragma once

#include "mbus_scan/MBusGatewayFrames.h"
#include "mbus_scan/MBusScanResults.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>

enum class TScanType { saPrimaryAddress, saSecondaryAddress };
// The link to the gateway: its UDP service, or a serial port.
enum class TSelectHard { shEthernet, shSerial };

// Flags that the window and the scanner's worker share; the window polls them by timer.
struct ScanFlags
{
    // A scan runs. Falls only after the scan's results are complete.
    std::atomic<bool> InScan{false};
    // -1 before the first scan; 1 from the first step of a scan on; 2 when the gateway
    // did not enter analyzer mode or refused the M-Bus settings, when (wireless) it or its
    // radio module did not answer the configuration as expected, or when the link to it
    // could not be opened.
    std::atomic<int> Result{-1};
    std::atomic<bool> StopScan{false};
    std::atomic<bool> AbortScan{false};
};

// What a wired scan is asked to do.
struct WiredScanSettings
{
    TScanType ScanType = TScanType::saPrimaryAddress;
    QString IP_Address;  // the gateway, dotted or by name
    int Baudrate = 2400; // 300 to 38400
    int Parity = 1;      // 0 none, 1 even, 2 odd
    bool App_Reset = false;
    bool SND_NKE = false;
    int Cut_After = 0; // most answers read from one meter; at least one is read
    CFieldChoice cField;
    int Add_TimeOut = 0; // extra time for every answer, ms
};

// What the wired scan needs of the thread that runs it.
class WiredScanHost
{
public:
    virtual ~WiredScanHost() = default;
    // Opens the link to the gateway named by the settings; false when it cannot be
    // opened (the host keeps the reason).
    virtual bool openLink(const WiredScanSettings &settings) = 0;
    virtual void closeLink() = 0;
    virtual bool linkOpen() const = 0;
    // Drops what arrived and was not taken, then sends one datagram to the gateway. A
    // datagram that cannot be sent is one that nobody answers.
    virtual void send(const QByteArray &datagram) = 0;
    // Milliseconds; only grows.
    virtual qint64 ticks() const = 0;
    // Pauses the scan (less at exit).
    virtual void pause(int msecs) = 0;
    // Progress: kind 1 scan started, 2 address or meter done, 3 scan ran through;
    // value: the primary address, or the identification number as an unsigned 32-bit
    // number.
    virtual void notify(int kind, qint64 value, int found, int scanKind) = 0;
    // The scan asks the next address: by primary address (scanKind 1) the address, 0 to
    // 250; by secondary address (scanKind 2) the identification number selected, eight
    // digits, each a nibble, most significant first, with 0xF for a digit left open.
    virtual void asking(qint64 address, int scanKind) = 0;
    // The scan has ended: the results are complete.
    virtual void scanEnded() = 0;
};

// The wired scan by primary or by secondary address: one step per call of Scan_Decode,
// one request and one answer at a time. Answers come in through UDP_Read; the meters that
// answer go into the result list. Runs on one thread; only the flags are shared.
class MBusWiredScan
{
public:
    // The longest answer taken; a longer datagram is dropped whole.
    static constexpr qsizetype answerBufferSize = 2048;

    MBusWiredScan(WiredScanHost &host, ScanFlags &flags, TSlaveMBusList &slaves);

    // Makes the next step the first of a scan with these settings.
    void start(const WiredScanSettings &settings);
    // One step of the scan.
    void Scan_Decode();
    // A datagram from the gateway.
    void UDP_Read(QByteArrayView datagram);

    int Step_Scan() const { return m_step; }

private:
    void sendFrame(const QByteArray &datagram);
    bool TimeOut_Elapsed() const;
    bool answerIs(const char *reply) const;
    bool answerIsAcknowledge() const;
    // The answer as a valid RSP_UD stored into the list; *complete when the meter has
    // nothing more to read.
    void storeAnswer(bool *complete);
    void secondaryLevel(int level);
    void secondaryAnswer(int level, bool elapsed);

    WiredScanHost &m_host;
    ScanFlags &m_flags;
    TSlaveMBusList &m_slaves;
    WiredScanSettings m_settings;

    int m_step = 203;
    bool m_ended = true; // the end of the last scan has been dealt with
    bool Answer_Arrived = false;
    QByteArray Ans_Array;
    int TimeOut_Calc = 0;
    qint64 Start_Send = 0;
    int ID_Dev_Primary = -1;
    bool ID_Dev_Found = false;
    int Num_Frame_Read = 0;
    std::array<int, 8> m_digits{}; // Index_A (most significant) to Index_H; -1 wildcard
    int Index_Device = -1;
    int Sec_Add_Next_Step = 108;
    int Count_Disable_Analyzer = 0;
    bool Enable_Send_In_Last_Step = false;
    int Type_To_Send_In_Last_Step = 0;
};
