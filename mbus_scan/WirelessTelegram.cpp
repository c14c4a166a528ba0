#include "mbus_scan/WirelessTelegram.h"

#include "mbus_scan/WipeSecret.h"

#include <QBuffer>


namespace {

constexpr quint8 filler = 0x2F; // idle filler of the application layer

// Fixed places of the link layer (EN 13757-4), A[0] being the L field.
constexpr int lField = 0;
constexpr int cField = 1;
constexpr int linkAddressAt = 2; // M (2), identification number (4), version, device type
constexpr int ciField = 10;
constexpr int minimumFrame = ciField + 1;

constexpr quint8 ciShortHeader = 0x7A;
constexpr quint8 ciLongHeader = 0x72;
constexpr quint8 ciNoHeader = 0x78;
constexpr quint8 ciAfl = 0x90;

// Bounds-checked view of the frame: every read says whether the byte is there.
class Frame
{
public:
    explicit Frame(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    int size() const { return int(m_bytes.size()); }
    bool has(int index) const { return index >= 0 && index < size(); }
    // Holds count bytes from index on.
    bool holds(int index, int count) const
    {
        return index >= 0 && count >= 0 && index <= size() - count;
    }
    quint8 at(int index) const { return quint8(m_bytes.at(index)); }
    // Both bytes there and both the filler.
    bool fillerPairAt(int index) const
    {
        return holds(index, 2) && at(index) == filler && at(index + 1) == filler;
    }
    // Both bytes there and neither the filler.
    bool noFillerPairAt(int index) const
    {
        return holds(index, 2) && at(index) != filler && at(index + 1) != filler;
    }
    quint32 littleEndian(int index, int count) const
    {
        quint32 value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = (value << 8) | at(index + i);
        return value;
    }

private:
    const QByteArray &m_bytes;
};

WirelessAddress addressAt(const Frame &frame, int idAt, int manufacturerAt, int versionAt)
{
    WirelessAddress address;
    address.address = frame.littleEndian(idAt, 4);
    address.manufacturer = quint16(frame.littleEndian(manufacturerAt, 2));
    address.version = frame.at(versionAt);
    address.deviceType = frame.at(versionAt + 1);
    return address;
}

// The extended link layers (CI 0x8C to 0x8F): where the CI that follows them stands.
std::optional<int> innerCiAt(quint8 ci)
{
    switch (ci) {
    case 0x8C:
        return 13;
    case 0x8D:
        return 19;
    case 0x8E:
        return 21;
    case 0x8F:
        return 27;
    default:
        return std::nullopt;
    }
}

// A security mode that leaves the data readable: none, or mode 5 whose data (already in
// plain) begins with the filler pair.
bool plainMode(const Frame &frame, int modeAt, int recordsAt)
{
    if (!frame.has(modeAt))
        return false;
    const int mode = frame.at(modeAt) & 0x0F;
    return mode == 0 || (mode == 5 && frame.fillerPairAt(recordsAt));
}

// The plain-data test: where the records begin when the data can be read, nothing when
// the telegram counts as encrypted. A result equal to the frame's size is an empty
// record area.
std::optional<int> plainRecordsAt(const Frame &frame)
{
    const quint8 ci = frame.at(ciField);
    if (ci == ciShortHeader) {
        if (plainMode(frame, 14, 15))
            return 15;
        return std::nullopt;
    }
    if (ci == ciLongHeader) {
        // Security mode 0 is plain whatever the data begins with; otherwise the filler
        // pair tells, whatever the mode says.
        if ((frame.has(22) && (frame.at(22) & 0x0F) == 0) || frame.fillerPairAt(23))
            return 23;
        return std::nullopt;
    }
    const std::optional<int> tAt = innerCiAt(ci);
    if (!tAt || !frame.has(*tAt))
        return std::nullopt;
    const int t = *tAt;
    switch (frame.at(t)) {
    case ciNoHeader:
        return t + 1;
    case ciShortHeader:
        if (plainMode(frame, t + 4, t + 5))
            return t + 5;
        return std::nullopt;
    case ciLongHeader:
        if (plainMode(frame, t + 12, t + 13))
            return t + 13;
        return std::nullopt;
    case ciAfl:
        // After the AFL (its length at t + 1): a short transport header of five bytes
        // and the configuration field extension, then the records.
        if (!frame.has(t + 1))
            return std::nullopt;
        if (ci == 0x8C) {
            const int recordsAt = frame.at(t + 1) + 21;
            if (frame.fillerPairAt(recordsAt))
                return recordsAt;
        } else if (ci == 0x8D) {
            // Plain, but its records are not read.
            if (frame.fillerPairAt(frame.at(t + 1) + 27))
                return frame.size();
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Decrypts length bytes of frame from offset on in CBC mode, over themselves.
void decryptInPlace(QByteArray &frame, int offset, int length, const AesKey &key,
                    const AesBlock &initVector)
{
    QByteArray cipherText = frame.mid(offset, length);
    QBuffer source(&cipherText);
    QByteArray plainText;
    QBuffer destination(&plainText);
    source.open(QIODevice::ReadOnly);
    destination.open(QIODevice::WriteOnly);
    Aes_Cbc_Decrypt(source, 0, key, destination, initVector);
    frame.replace(offset, length, plainText);
}

// Security mode 5: AES-128-CBC under the meter's key, the vector made of the link-layer
// address and the access number. Applies to CI 0x8C with a short transport header; true
// when the region was decrypted (whether the key was right shows in the plain-data test).
bool decryptModeFive(QByteArray &bytes, const AesKey &key)
{
    const Frame frame(bytes);
    if (frame.at(ciField) != 0x8C || !frame.holds(13, 7) || frame.at(13) != ciShortHeader ||
        (frame.at(17) & 0x05) != 0x05 || frame.fillerPairAt(18))
        return false;
    const int length = 16 * (frame.at(16) >> 4);
    if (length == 0 || !frame.holds(18, length))
        return false;

    AesBlock initVector;
    for (int i = 0; i < 8; ++i) {
        initVector[i] = frame.at(linkAddressAt + i);
        initVector[8 + i] = frame.at(14); // access number
    }
    decryptInPlace(bytes, 18, length, key, initVector);
    return true;
}

// Length of the AFL's MAC by the authentication type.
int macLength(int authenticationType)
{
    switch (authenticationType) {
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 8;
    case 6:
    case 8:
        return 12;
    case 7:
        return 16;
    default:
        return 0;
    }
}

enum class ModeSevenResult { NotApplied, Decrypted, WrongKey };

struct ModeSeven
{
    ModeSevenResult result = ModeSevenResult::NotApplied;
    int plainAt = 0; // where the decrypted data begins
};

// Security mode 7: the key for this telegram is the CMAC, under the meter's key, of the
// message counter and the meter's identification number; the data is then AES-128-CBC
// with a zero vector. Applies to CI 0x8C with an authentication and fragmentation layer.
ModeSeven decryptModeSeven(QByteArray &bytes, const AesKey &key)
{
    const Frame frame(bytes);
    if (frame.at(ciField) != 0x8C || !frame.holds(13, 2) || frame.at(13) != ciAfl)
        return {};
    const int aflLength = frame.at(14);
    if (!frame.holds(15 + aflLength, 8) || frame.at(15 + aflLength) != ciShortHeader ||
        (frame.at(19 + aflLength) & 0x07) != 0x07 || !frame.noFillerPairAt(21 + aflLength))
        return {};

    // The AFL's fields, each present when its bit of the fragmentation control field is
    // set, in this order.
    int at = 15;
    if (!frame.holds(at, 2))
        return {};
    const quint16 fcl = quint16(frame.littleEndian(at, 2));
    at += 2;
    int authenticationType = -1;
    if (fcl & 0x2000) { // message control
        if (!frame.has(at))
            return {};
        authenticationType = frame.at(at) & 0x0F;
        at += 1;
    }
    if (fcl & 0x0200) // key information
        at += 2;
    // Without a message counter there is nothing to derive the key from: the telegram is
    // left encrypted rather than decrypted with a guessed counter.
    if (!(fcl & 0x0800))
        return {};
    const int counterAt = at;
    at += 4;
    if (fcl & 0x0400) // MAC
        at += macLength(authenticationType);
    if (fcl & 0x1000) // message length
        at += 2;

    // Short transport header: CI, access number, status, configuration field (two bytes),
    // configuration field extension.
    if (!frame.holds(counterAt, 4) || !frame.holds(at, 6) || frame.at(at) != ciShortHeader)
        return {};
    const quint8 configLow = frame.at(at + 3);
    const quint8 configHigh = frame.at(at + 4);
    if ((configHigh & 0x1F) != 7)
        return {};
    const int regionAt = at + 6 + ((configHigh & 0x20) ? 4 : 0);
    const int length = 16 * (configLow >> 4);
    if (length == 0 || !frame.holds(regionAt, length) || !frame.noFillerPairAt(regionAt + 1))
        return {};

    QByteArray derivation(16, char(0x07));
    derivation[0] = 0x00;
    for (int i = 0; i < 4; ++i) {
        derivation[1 + i] = char(frame.at(counterAt + i));
        derivation[5 + i] = char(frame.at(linkAddressAt + 2 + i)); // identification number
    }
    QBuffer derivationSource(&derivation);
    derivationSource.open(QIODevice::ReadOnly);
    AesKey telegramKey = Aes_Cmac(derivationSource, derivation.size(), key);

    QByteArray attempt = bytes;
    decryptInPlace(attempt, regionAt, length, telegramKey, AesBlock{});
    wipeSecret(telegramKey.data(), telegramKey.size());
    // A wrong key shows here, and only here: the plaintext must begin with the filler.
    if (!Frame(attempt).fillerPairAt(regionAt))
        return {ModeSevenResult::WrongKey, 0};
    bytes.swap(attempt);
    return {ModeSevenResult::Decrypted, regionAt};
}

} // namespace

bool isWirelessTelegram(const QByteArray &datagram, TRadioModule module)
{
    if (datagram.isEmpty())
        return false;
    const int lengthField = quint8(datagram.at(lField));
    switch (module) {
    case TRadioModule::rmTelit:
        return datagram.size() == lengthField + 3;
    case TRadioModule::rmRadioCrafts:
        return datagram.size() == lengthField + 1;
    }
    return false;
}

qint8 wirelessRssi(quint8 raw, TRadioModule module)
{
    switch (module) {
    case TRadioModule::rmTelit:
        return qint8(quint8(-int(raw) - 2));
    case TRadioModule::rmRadioCrafts:
        return qint8(qint8(raw) / 2 + 1);
    }
    return 0;
}

std::optional<WirelessTelegram> readWirelessTelegram(const QByteArray &datagram,
                                                     TRadioModule module)
{
    if (!isWirelessTelegram(datagram, module))
        return std::nullopt;
    const int trailing = module == TRadioModule::rmTelit ? 2 : 1;
    WirelessTelegram telegram;
    telegram.frame = datagram.left(datagram.size() - trailing);
    const Frame frame(telegram.frame);
    if (frame.size() < minimumFrame)
        return std::nullopt;

    telegram.messageType = frame.at(cField);
    telegram.linkAddress = addressAt(frame, linkAddressAt + 2, linkAddressAt, linkAddressAt + 6);
    if (frame.at(ciField) == ciLongHeader) {
        if (!frame.holds(11, 8))
            return std::nullopt;
        telegram.meterAddress = addressAt(frame, 11, 15, 17);
    } else {
        telegram.meterAddress = telegram.linkAddress;
    }
    telegram.rssi = wirelessRssi(quint8(datagram.back()), module);
    return telegram;
}

TelegramContent openWirelessTelegram(const WirelessTelegram &telegram, const AesKey *key)
{
    TelegramContent content;
    if (telegram.frame.size() < minimumFrame)
        return content;

    QByteArray bytes = telegram.frame;
    if (key) {
        const ModeSeven modeSeven = decryptModeSeven(bytes, *key);
        switch (modeSeven.result) {
        case ModeSevenResult::WrongKey:
            content.outcome = TelegramOutcome::Dropped;
            return content;
        case ModeSevenResult::Decrypted:
            // Proven plain by its filler; the records begin where the plaintext does,
            // also when the configuration field puts the region behind four more bytes.
            content.outcome = TelegramOutcome::Plain;
            content.records = bytes.mid(modeSeven.plainAt);
            return content;
        case ModeSevenResult::NotApplied:
            break;
        }
        decryptModeFive(bytes, *key);
    }

    const std::optional<int> recordsAt = plainRecordsAt(Frame(bytes));
    if (recordsAt && *recordsAt <= bytes.size()) {
        content.outcome = TelegramOutcome::Plain;
        content.records = bytes.mid(*recordsAt);
    }
    return content;
}
