// The wired scan's handling of what comes back from the gateway: the scan's states run
// against arbitrary datagrams at arbitrary times, with no socket and no real time.
//
// Input: one byte of scan settings (bit 0 secondary scan, bit 1 application reset, bit 2
// SND_NKE, bit 3 fixed C field, bits 4-5 Cut_After, bit 6 a link that cannot be opened),
// then chunks, each one step of the scan: a control byte (bits 0-3 the time that passes
// before the step, in 150 ms units; bits 4-6 what arrives: 0 nothing, 1 the bytes that
// follow, 2 the enable reply, 3 the settings reply, 4 E5, 5 "NO_SLAVE", 6 a data answer of
// the address last asked around the bytes that follow, 7 the disable reply), and for 1
// and 6 a length byte (times 16 when bit 7 of the control byte is set) and that many bytes.
//
// What must hold: a meter of a primary scan is listed only under the address asked.

#include "mbus_scan/MBusWiredScan.h"

#include <QByteArray>

namespace {

class FuzzHost : public WiredScanHost
{
public:
    bool openLink(const WiredScanSettings &) override
    {
        m_open = m_canOpen;
        return m_open;
    }
    void closeLink() override { m_open = false; }
    bool linkOpen() const override { return m_open; }
    void send(const QByteArray &datagram) override
    {
        if (datagram.size() == 5 && datagram[0] == 0x10 && (quint8(datagram[1]) & 0x4F) == 0x4B)
            lastAsked = quint8(datagram[2]);
    }
    qint64 ticks() const override { return now; }
    void pause(int msecs) override { now += msecs; }
    void notify(int kind, qint64, int found, int scanKind) override
    {
        if (kind < 1 || kind > 3 || found < 0 || found > 1 || scanKind < 1 || scanKind > 2)
            __builtin_trap();
    }
    void asking(qint64 address, int scanKind) override
    {
        if (scanKind == 1 ? address < 0 || address > 250 : address < 0 || address > 0xFFFFFFFF)
            __builtin_trap();
    }
    void scanEnded() override { ended = true; }

    bool m_canOpen = true;
    bool m_open = false;
    qint64 now = 0;
    int lastAsked = -1;
    bool ended = false;
};

QByteArray dataAnswer(quint8 address, const QByteArray &records)
{
    QByteArray user;
    user.append(char(0x08)).append(char(address)).append(char(0x72));
    user.append(QByteArray::fromHex("78563412"
                                    "2104"
                                    "0107"
                                    "2A000000"));
    user.append(records);
    quint8 sum = 0;
    for (const char c : user)
        sum += quint8(c);
    QByteArray frame;
    frame.append(char(0x68)).append(char(user.size())).append(char(user.size())).append(char(0x68));
    frame.append(user).append(char(sum)).append(char(0x16));
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    size_t at = 1;

    FuzzHost host;
    host.m_canOpen = !(choice & 0x40);
    ScanFlags flags;
    TSlaveMBusList slaves;
    MBusWiredScan scan(host, flags, slaves);
    WiredScanSettings settings;
    settings.ScanType = (choice & 1) ? TScanType::saSecondaryAddress : TScanType::saPrimaryAddress;
    settings.App_Reset = choice & 2;
    settings.SND_NKE = choice & 4;
    settings.cField = {bool(choice & 8), quint8(choice & 0x80)};
    settings.Cut_After = (choice >> 4) & 3;
    const bool primary = settings.ScanType == TScanType::saPrimaryAddress;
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
            scan.Scan_Decode();
            continue;
        }
        const uint8_t control = data[at++];
        host.now += (control & 0x0F) * 150;
        const int arrival = (control >> 4) & 0x07;
        QByteArray bytes;
        if (arrival == 1 || arrival == 6) {
            size_t length = at < size ? data[at++] : 0;
            if (control & 0x80)
                length *= 16;
            length = qMin(length, size - at);
            bytes = QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(length));
            at += length;
        }
        switch (arrival) {
        case 1:
            scan.UDP_Read(bytes);
            break;
        case 2:
            scan.UDP_Read("\n\rAnalyzer_Mode Enabled!\n\r");
            break;
        case 3:
            scan.UDP_Read("\n\rDone!");
            break;
        case 4:
            scan.UDP_Read(QByteArray(1, char(0xE5)));
            break;
        case 5:
            scan.UDP_Read("NO_SLAVE\n\r");
            break;
        case 6:
            scan.UDP_Read(dataAnswer(quint8(host.lastAsked), bytes));
            break;
        case 7:
            scan.UDP_Read("\n\rAnalyzer_Mode Disabled!\n\r");
            break;
        default:
            break;
        }
        const qsizetype before = slaves.size();
        scan.Scan_Decode();
        if (slaves.size() > before && primary &&
            (slaves.size() != before + 1 || slaves.last().Primary_Addresss != host.lastAsked))
            __builtin_trap();
    }
    if (!host.ended)
        __builtin_trap();
    return 0;
}
