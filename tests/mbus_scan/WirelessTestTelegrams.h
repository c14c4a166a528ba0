#pragma once

#include "OpenSslOracle.h"

#include "mbus_scan/WirelessTelegram.h"

#include <QByteArray>

#include <algorithm>

// Wireless M-Bus telegrams as meters send them and radio modules forward them, built for
// the tests of the wireless meter list and the wireless scan.
namespace wmbus {

// The link layer of a meter: L (set when the datagram is made), C 0x44, M, identification
// number, version, device type.
inline QByteArray linkLayer(const WirelessAddress &meter)
{
    QByteArray bytes;
    bytes.append(char(0x00)).append(char(0x44));
    bytes.append(char(meter.manufacturer & 0xFF)).append(char(meter.manufacturer >> 8));
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char(meter.address >> shift));
    bytes.append(char(meter.version)).append(char(meter.deviceType));
    return bytes;
}

// The datagram a module forwards for a frame, with the L field the module reports: a
// Telit datagram is L + 3 bytes long (a byte of its own and the RSSI after the frame), a
// RadioCrafts datagram L + 1 (the RSSI after the frame).
inline QByteArray datagramOf(QByteArray frame, TRadioModule module, quint8 rssi = 0x50)
{
    if (module == TRadioModule::rmTelit) {
        frame[0] = char(frame.size() - 1);
        return frame + char(0x00) + char(rssi);
    }
    frame[0] = char(frame.size());
    return frame + char(rssi);
}

// Records of a volume of 12345 litres, behind the filler pair: one filler record, then
// the volume and the filler that pads the block.
inline QByteArray plainRecords()
{
    return QByteArray::fromHex("2F2F"
                               "0413"
                               "39300000"
                               "2F2F2F2F2F2F2F2F");
}

// CI 0x7A, security mode 0: readable as it stands.
inline QByteArray plainFrame(const WirelessAddress &meter)
{
    return linkLayer(meter) +
           QByteArray::fromHex("7A"
                               "2A000000") +
           plainRecords();
}

inline AesKey toKey(const oracle::Block16 &block)
{
    AesKey key;
    std::copy(block.begin(), block.end(), key.begin());
    return key;
}

inline oracle::Block16 toBlock(const AesKey &key)
{
    oracle::Block16 block;
    std::copy(key.begin(), key.end(), block.begin());
    return block;
}

// Security mode 5: CI 0x8C, a short transport header, one block of records encrypted in
// CBC under the key with the vector of the link-layer address and the access number.
inline QByteArray modeFiveFrame(const WirelessAddress &meter, const AesKey &key,
                                quint8 accessNumber = 0x31)
{
    const QByteArray link = linkLayer(meter);
    oracle::Block16 iv{};
    for (int i = 0; i < 8; ++i) {
        iv[i] = quint8(link[2 + i]);
        iv[8 + i] = accessNumber;
    }
    QByteArray frame = link;
    frame += char(0x8C);
    frame += char(0x20);
    frame += char(accessNumber);
    frame += char(0x7A);
    frame += char(accessNumber);
    frame += char(0x00); // status
    frame += char(0x10); // one block
    frame += char(0x05);
    return frame + oracle::cbcEncrypt(plainRecords(), toBlock(key), iv);
}

// Security mode 7: CI 0x8C, an AFL with a message counter, a short transport header with
// its configuration field extension, one block encrypted with a zero vector under the
// CMAC (by the key) of the counter and the identification number.
inline QByteArray modeSevenFrame(const WirelessAddress &meter, const AesKey &key)
{
    const QByteArray counter = QByteArray::fromHex("01000000");
    const QByteArray link = linkLayer(meter);
    const QByteArray derivation =
        QByteArray(1, char(0x00)) + counter + link.mid(4, 4) + QByteArray(7, char(0x07));
    const oracle::Block16 telegramKey = oracle::cmac(derivation, toBlock(key));
    QByteArray frame = link;
    frame += QByteArray::fromHex("8C"
                                 "2031"
                                 "90"
                                 "06"
                                 "0008"); // AFL: length, FCL with the counter
    frame += counter;
    frame += QByteArray::fromHex("7A"
                                 "3100"
                                 "1007"
                                 "10");
    return frame + oracle::cbcEncrypt(plainRecords(), telegramKey, oracle::Block16{});
}

} // namespace wmbus
