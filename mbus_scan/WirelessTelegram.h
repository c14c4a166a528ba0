#pragma once

#include "mbus_scan/ElAES.h"

#include <QByteArray>

#include <optional>

// What a wireless M-Bus telegram says, read from the datagram that the radio module of the
// gateway forwards: the meter's identity, the signal strength, and - with the meter's key
// where it has one - its data records in plain. Pure functions of their input: the meter
// list, the link and the scanner's states stand elsewhere.
//
// Every byte is read only after the telegram is known to hold it. A telegram too short
// for a header field, a configuration or an encrypted region it announces is taken as
// encrypted and gives no records.

// The radio module inside the gateway, as the gateway names it.
enum class TRadioModule { rmTelit, rmRadioCrafts };

// A meter address as the link layer and the transport header carry it.
struct WirelessAddress
{
    quint16 manufacturer = 0; // M field, the three-letter code in 15 bits
    quint32 address = 0;      // identification number (BCD digits as sent)
    quint8 version = 0;
    quint8 deviceType = 0;

    friend bool operator==(const WirelessAddress &, const WirelessAddress &) = default;
};

// True when the datagram is a telegram rather than something else the module sent: a
// Telit module forwards the L + 1 bytes of the frame and two bytes of its own (L + 3 in
// all), a RadioCrafts module L + 1 bytes; either way the RSSI is the last byte.
bool isWirelessTelegram(const QByteArray &datagram, TRadioModule module);

// Signal strength in dBm from the module's raw RSSI byte.
qint8 wirelessRssi(quint8 raw, TRadioModule module);

struct WirelessTelegram
{
    // The frame from its L field up to the last byte that belongs to it: without the
    // RSSI, and for a Telit module without its other trailing byte.
    QByteArray frame;
    quint8 messageType = 0; // C field
    WirelessAddress linkAddress;
    // The meter's identity: the long transport header's address for CI 0x72, the link
    // layer's for every other telegram, so that data bytes never name a meter.
    WirelessAddress meterAddress;
    qint8 rssi = 0;
};

// The header of an accepted telegram. Nothing when the datagram is no telegram of this
// module or too short to name its meter (no CI field, or CI 0x72 without the whole long
// transport header): such a datagram is dropped.
std::optional<WirelessTelegram> readWirelessTelegram(const QByteArray &datagram,
                                                     TRadioModule module);

enum class TelegramOutcome {
    Plain,     // the data records are readable; records holds them
    Encrypted, // the meter is listed as encrypted, without records
    Dropped,   // mode 7 with a wrong key: the meter keeps what it had
};

struct TelegramContent
{
    TelegramOutcome outcome = TelegramOutcome::Encrypted;
    // The record area (from the first data record to the end of the frame), plaintext
    // where it was decrypted; empty unless Plain.
    QByteArray records;
};

// Decrypts the telegram with the meter's key when it uses security mode 5 (CI 0x8C with a
// short transport header) or mode 7 (CI 0x8C with an authentication and fragmentation
// layer), then tells whether its data is plain. key: nullptr for a meter without a key;
// a meter heard for the first time has none. Throws EAESError only when OpenSSL cannot
// provide AES-128 at all.
TelegramContent openWirelessTelegram(const WirelessTelegram &telegram, const AesKey *key);
