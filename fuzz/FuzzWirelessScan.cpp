// The wireless scan's handling of what comes back from the gateway and its radio module:
// the configuration dialogues, the telegrams heard while listening and the key
// programming, against arbitrary datagrams at arbitrary times, with no socket and no
// real time.
//
// Input: one byte of scan settings (bits 0-2 the mode among S, T, N1, N2, C; bit 3 a
// link that cannot be opened; bit 4 a scan started for a library build), then chunks,
// each one step of the scan: a control byte (bits 0-2 the time that passes before the
// step, in 100 ms units; bits 3-6 what happens: 0 nothing, 1 the bytes that follow
// arrive, 2 the configuration reply, 3 "TELIT", 4 "RADIOCRAFTS", 5 "OK\r", 6 the prompt,
// 7 the module's memory, 8 the disable reply, 9 a key for the meter whose index follows,
// then its 16 bytes, 10 stop, 11 abort; bit 7 for 1: the L field is set to make the bytes
// a telegram of the module), and for 1 a length byte and that many bytes.
//
// What must hold: reports name a listed meter and carry no key; a key is taken only
// while listening; RadioCrafts slots stay within 1 to 64, one meter to a slot; the scan
// comes to its end once the input is spent.

#include "mbus_scan/MBusWirelessScan.h"

#include <QByteArray>
#include <QSet>

namespace {

class FuzzHost : public WirelessScanHost
{
public:
    explicit FuzzHost(const TSlaveWMBusList &slaves)
        : m_slaves(slaves)
    {
    }
    bool openRadioLink(const WirelessScanSettings &) override
    {
        m_open = m_canOpen;
        return m_open;
    }
    void closeLink() override { m_open = false; }
    bool linkOpen() const override { return m_open; }
    void send(const QByteArray &) override {}
    qint64 ticks() const override { return now; }
    void Notify_Wireless_Slave(int index, const TSlave_wMBus &meter) override
    {
        QMutexLocker locker(&m_slaves.mutex);
        if (index < 0 || index >= m_slaves.slaves.size() || meter.Key != AesKey{})
            __builtin_trap();
    }
    void reportError(const QString &) override {}
    void scanEnded() override { ended = true; }

    const TSlaveWMBusList &m_slaves;
    bool m_canOpen = true;
    bool m_open = false;
    qint64 now = 0;
    bool ended = false;
};

void checkSlots(const TSlaveWMBusList &list)
{
    QSet<int> taken;
    for (const TSlave_wMBus &meter : list.slaves) {
        const int slot = meter.RadioCrafts_Ind_Tab_Decript;
        if (slot < 1)
            continue;
        if (slot > MBusWirelessScan::radioCraftsKeySlots || taken.contains(slot))
            __builtin_trap();
        taken.insert(slot);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    size_t at = 1;

    TSlaveWMBusList slaves;
    FuzzHost host(slaves);
    host.m_canOpen = !(choice & 0x08);
    ScanFlags flags;
    MBusWirelessScan scan(host, flags, slaves);
    WirelessScanSettings settings;
    const int modes[] = {1, 5, 15, 17, 11, 1, 5, 15};
    settings.wMBusMode = modes[choice & 0x07];
    settings.From_DLL = choice & 0x10;
    flags.InScan = true;
    scan.start(settings);

    bool spent = false;
    for (int steps = 0; steps < 20000 && !host.ended; ++steps) {
        if (at >= size) {
            // The input is spent: the scan must come to its end in silence.
            if (!spent)
                flags.AbortScan = true;
            spent = true;
            host.now += 20000;
            scan.Scan_Decode_Wireless();
            continue;
        }
        const uint8_t control = data[at++];
        host.now += (control & 0x07) * 100;
        switch ((control >> 3) & 0x0F) {
        case 1: {
            size_t length = at < size ? data[at++] : 0;
            length = qMin(length, size - at);
            QByteArray bytes(reinterpret_cast<const char *>(data + at), qsizetype(length));
            at += length;
            if ((control & 0x80) && !bytes.isEmpty()) {
                const qsizetype added = scan.RadioModule() == TRadioModule::rmTelit ? 3 : 1;
                bytes[0] = char(qMax<qsizetype>(0, bytes.size() - added));
            }
            scan.UDP_Read(bytes);
            break;
        }
        case 2:
            scan.UDP_Read("\n\rConfiguration_Mode Enabled!\n\r");
            break;
        case 3:
            scan.UDP_Read("\n\rTELIT\n\r");
            break;
        case 4:
            scan.UDP_Read("\n\rRADIOCRAFTS\n\r");
            break;
        case 5:
            scan.UDP_Read("OK\r");
            break;
        case 6:
            scan.UDP_Read(">");
            break;
        case 7:
            scan.UDP_Read(QByteArray(256, char(0x11)) + '>');
            break;
        case 8:
            scan.UDP_Read("\n\rConfiguration_Mode Disabled!\n\r");
            break;
        case 9: {
            const int index = at < size ? data[at++] : 0;
            AesKey key{};
            for (quint8 &byte : key)
                byte = at < size ? data[at++] : 0;
            const int before = scan.Step_Scan();
            const bool listening = before == MBusWirelessScan::telitListening ||
                                   before == MBusWirelessScan::radioCraftsListening;
            if (scan.Insert_Wireless_Key(index, key) && !listening)
                __builtin_trap();
            break;
        }
        case 10:
            flags.StopScan = true;
            break;
        case 11:
            flags.AbortScan = true;
            break;
        default:
            break;
        }
        scan.Scan_Decode_Wireless();
        checkSlots(slaves);
    }
    if (!host.ended)
        __builtin_trap();
    return 0;
}
