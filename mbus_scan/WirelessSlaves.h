#pragma once

#include "mbus_scan/MBusScanResults.h"
#include "mbus_scan/WirelessTelegram.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The wireless meters of a scan, kept up to date from the telegrams the radio module
// forwards: a meter is listed when it is first heard, and each later telegram of it
// refreshes its signal strength, time and records (decrypted with its key when it has one).

// Index of the first meter whose application-layer address has all four parts equal, or
// -1. The caller holds the list's mutex.
int Find_Wireless_Slave(const QList<TSlave_wMBus> &slaves, quint16 manufacturer, quint32 address,
                        quint8 version, quint8 deviceType);

// What one telegram did to the list.
struct HandledTelegram
{
    int index = -1; // the meter's index in the list
    // The meter as the telegram left it, for the window to show; its key is not copied.
    TSlave_wMBus meter;
    bool newMeter = false;
    TelegramOutcome outcome = TelegramOutcome::Encrypted;
    // Why a decryption could not run at all (the cipher was not available); the meter is
    // then listed as encrypted. Names no key.
    QString error;
};

// Handles one datagram of the radio module while the scan listens. Nothing, and the list
// unchanged, when the datagram is no telegram of this module or too short to name its
// meter. Otherwise the meter is looked up by its application-layer address, or appended
// (a meter heard for the first time is never decrypted: it has no key yet); then, unless
// a mode 7 telegram proved the meter's key wrong, its time, RSSI, encrypted flag and
// records are replaced by the telegram's. A dropped telegram changes nothing of the meter
// but is still reported, so that its row is refreshed. Locks the list's mutex.
std::optional<HandledTelegram> Process_Wireless_Telegram(TSlaveWMBusList &list,
                                                         const QByteArray &datagram,
                                                         TRadioModule module, const QDateTime &now);
