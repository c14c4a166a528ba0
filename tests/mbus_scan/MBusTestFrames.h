#pragma once

#include <QByteArray>
#include <QList>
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

// Records as meters send them, every data field kind among them: counters, BCD, reals,
// dates and times, extensions, combinable VIFEs, storage numbers and tariffs, a
// plain-text unit and variable lengths.
inline const char *const recordKinds[] = {
    "0413"
    "10270000",
    "0BFD17"
    "123456",
    "0493"
    "3B"
    "E8030000",
    "026C"
    "013C",
    "046D"
    "1E0D013C",
    "84818202"
    "13"
    "00000000",
    "0C13"
    "78563412",
    "04FB00"
    "64000000",
    "052B"
    "0000C03F",
    "0D78"
    "08"
    "3132333435363738",
    "C4DA02"
    "93"
    "3B"
    "01020304",
    "0E08"
    "010203040506",
    "0013",
    "01FD1B"
    "05",
    "025B"
    "E803",
    "033B"
    "102700",
    "036D"
    "051E0D",
    "0606"
    "010203040506",
    "066D"
    "051E6D013C00",
    "0783"
    "3B"
    "0102030405060708",
    "0916"
    "99",
    "0A08"
    "05F2",
    "4C13"
    "78563412",
    "8C10"
    "13"
    "78563412",
    "0D13"
    "C4"
    "78563412",
    "0DFD11"
    "E2"
    "3412",
    "027C"
    "03682F33"
    "0A00",
};

// Full-length RSP_UD frames of the given records over and over, each frame starting with
// the next record kind, at least twelve frames.
template <size_t kinds> QList<QByteArray> fullLengthFrames(const char *const (&recordHex)[kinds])
{
    QList<QByteArray> frames;
    for (size_t start = 0; start < kinds || start < 12; ++start) {
        QByteArray records;
        for (size_t i = start;; ++i) {
            const QByteArray record = QByteArray::fromHex(recordHex[i % kinds]);
            // 252 bytes of user data at most; the header takes 15.
            if (records.size() + record.size() > 252 - 15)
                break;
            records += record;
        }
        frames.append(rspUd({quint8(start), 0x12345678}, records));
    }
    return frames;
}
