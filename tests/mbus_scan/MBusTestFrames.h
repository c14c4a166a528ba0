#pragma once

#include <QByteArray>
#include <QtGlobal>

// M-Bus answers as meters send them, for the decoder and the scan tests.

inline QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(text);
}

// A meter's identity in the fixed header of its answers.
struct TestMeter
{
    quint8 primary = 0;
    quint32 id = 0; // BCD digits, as the meter sends them
    quint16 manufacturer = 0x0421;
    quint8 version = 1;
    quint8 medium = 7;
};

// An RSP_UD long frame: C 08, the meter's address, CI 72, the fixed header (access
// number 0x2A, status 0, signature 0) and the records, with its check sum.
inline QByteArray rspUd(const TestMeter &meter, const QByteArray &records)
{
    QByteArray user;
    user.append(char(0x08)).append(char(meter.primary)).append(char(0x72));
    for (int shift = 0; shift < 32; shift += 8)
        user.append(char(meter.id >> shift));
    user.append(char(meter.manufacturer & 0xFF)).append(char(meter.manufacturer >> 8));
    user.append(char(meter.version)).append(char(meter.medium));
    user.append(char(0x2A)).append(char(0x00)).append(char(0x00)).append(char(0x00));
    user.append(records);
    quint8 sum = 0;
    for (const char c : user)
        sum += quint8(c);
    QByteArray frame;
    frame.append(char(0x68)).append(char(user.size())).append(char(user.size())).append(char(0x68));
    frame.append(user).append(char(sum)).append(char(0x16));
    return frame;
}
