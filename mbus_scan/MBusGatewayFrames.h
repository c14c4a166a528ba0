#pragma once

#include "mbus_scan/MBusScanResults.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

// What the scanner says to the gateway and what it takes back: the commands of the
// analyzer link on UDP port 10000 with the replies that count as success, the M-Bus
// link-layer frames (EN 13757-2) that the gateway passes to the bus, the blocks for the
// radio module, and the time each answer is given.

namespace GatewayLink {

inline constexpr quint16 analyzerPort = 10000;

// Texts go one byte per character without terminator; replies count only when equal to
// the whole datagram.
inline constexpr char enableAnalyzerCommand[] = "Korvan_Enable_Analyzer_Mode";
inline constexpr char enableAnalyzerReply[] = "\n\rAnalyzer_Mode Enabled!\n\r";
inline constexpr char disableAnalyzerCommand[] = "Korvan_Disable_Analyzer_Mode";
inline constexpr char disableAnalyzerReply[] = "\n\rAnalyzer_Mode Disabled!\n\r";
inline constexpr char setParametersReply[] = "\n\rDone!";
// The gateway's answer when the bus stayed silent.
inline constexpr char noSlaveReply[] = "NO_SLAVE\n\r";
// The single-character acknowledgement of a meter.
inline constexpr char acknowledge = char(0xE5);

// Time allowed for an answer, in ms; added: the extra time of a remote scan.
int commandTimeout(int added);
// SND_NKE, application reset and selection.
int shortFrameTimeout(int baudrate, int added);
// REQ_UD2.
int longFrameTimeout(int baudrate, int added);

} // namespace GatewayLink

// The C field of the frames that carry one: fixCField sends the same C field to every
// meter, 0x5X when fixCFieldValue is 0 and 0x7X otherwise.
struct CFieldChoice
{
    bool fixCField = false;
    quint8 fixCFieldValue = 0;
};

QByteArray Build_SND_NKE(quint8 address);
// count: the answers read from the meter so far; its parity toggles the frame count bit.
QByteArray Build_REQ_UD2(quint8 address, int count, CFieldChoice c);
QByteArray Build_App_Reset(quint8 address, CFieldChoice c);
// digits: the eight digits of the identification number from the most significant one,
// -1 for a wildcard. Manufacturer, version and medium are wildcards.
QByteArray Build_Select_Secondary(const std::array<int, 8> &digits, CFieldChoice c);
// parity: 0 none, 1 even, 2 odd (the window's list); the gateway codes odd as 1, even as 2.
QByteArray Build_Set_MBus_Param(quint32 baudrate, int parity);

// Radio-module blocks.
QByteArray Build_Radio_Config(int wMBusMode);
QByteArray Build_Zero_Block();
QByteArray Build_Meter_ID(const TSlave_wMBus &meter);
QByteArray Build_Key_Block(const TSlave_wMBus &meter);

// A meter's data answer: a long frame with matching start bytes, lengths, stop byte and
// check sum, longer than its fixed header.
bool isValidRspUd(QByteArrayView answer);
