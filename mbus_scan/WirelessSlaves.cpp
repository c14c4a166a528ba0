/*
 * Turns one radio datagram into a change of the shared meter list and a report of that change. The
 * datagram is parsed first; then, under the list's lock, its meter is found or appended, the data
 * is opened with the meter's key if one is enabled, and the meter's fields are renewed. The report
 * carries its own copy of the meter, so it stays usable after the lock is released.
 */
#include "mbus_scan/WirelessSlaves.h"

#include "mbus_scan/MBusRecordDecoder.h"

int Find_Wireless_Slave(const QList<TSlave_wMBus> &slaves, quint16 manufacturer, quint32 address,
                        quint8 version, quint8 deviceType)
{
    for (qsizetype i = 0; i < slaves.size(); ++i) {
        const TSlave_wMBus &meter = slaves.at(i);
        // The list stores the address signed, so it is cast back before comparing: 0x90000000 is
        // held as a negative number and matches again after the cast.
        if (meter.ALA_Manufacturer == manufacturer && quint32(meter.ALA_Address) == address &&
            meter.ALA_Version == version && meter.ALA_DeviceType == deviceType)
            return int(i);
    }
    return -1;
}

namespace {

// Leaves the records empty, since the caller fills them in the same way for new and known meters.
// The LLA and ALA addresses differ only if the telegram brought a meter address of its own.
TSlave_wMBus newMeter(const WirelessTelegram &telegram)
{
    TSlave_wMBus meter;
    meter.Message_Type = telegram.messageType;
    meter.LLA_Manufacturer = telegram.linkAddress.manufacturer;
    meter.LLA_Manu_str = Trova_Man(telegram.linkAddress.manufacturer);
    meter.LLA_Address = qint32(telegram.linkAddress.address);
    meter.LLA_Version = telegram.linkAddress.version;
    meter.LLA_DeviceType = telegram.linkAddress.deviceType;
    meter.ALA_Manufacturer = telegram.meterAddress.manufacturer;
    meter.ALA_Manu_str = Trova_Man(telegram.meterAddress.manufacturer);
    meter.ALA_Address = qint32(telegram.meterAddress.address);
    meter.ALA_Version = telegram.meterAddress.version;
    meter.ALA_DeviceType = telegram.meterAddress.deviceType;
    meter.RSSI = telegram.rssi;
    meter.RadioCrafts_Ind_Tab_Decript = -1;
    return meter;
}

} // namespace

std::optional<HandledTelegram> Process_Wireless_Telegram(TSlaveWMBusList &list,
                                                         const QByteArray &datagram,
                                                         TRadioModule module, const QDateTime &now)
{
    const std::optional<WirelessTelegram> telegram = readWirelessTelegram(datagram, module);
    if (!telegram)
        return std::nullopt;

    HandledTelegram handled;
    // Held until the return, because the meter reference and the key pointer below point into the
    // list.
    QMutexLocker locker(&list.mutex);
    const WirelessAddress &identity = telegram->meterAddress;
    handled.index = Find_Wireless_Slave(list.slaves, identity.manufacturer, identity.address,
                                        identity.version, identity.deviceType);
    if (handled.index < 0) {
        list.slaves.append(newMeter(*telegram));
        handled.index = int(list.slaves.size() - 1);
        handled.newMeter = true;
    }
    // Taken only after a possible append, which may move the elements and leave an earlier
    // reference dangling.
    TSlave_wMBus &meter = list.slaves[handled.index];

    // With a null key the telegram is not decrypted, but its records are still read if they were
    // sent in plain.
    const AesKey *key = !handled.newMeter && meter.Enable_Key ? &meter.Key : nullptr;
    TelegramContent content;
    try {
        content = openWirelessTelegram(*telegram, key);
    } catch (const TessalineError &error) {
        // Not the key's fault: the cipher could not be set up. The data stays unread.
        content = TelegramContent{};
        handled.error = error.message();
    }
    handled.outcome = content.outcome;

    if (content.outcome != TelegramOutcome::Dropped) {
        // Cleared for an encrypted telegram too, so that old records never stand beside the new
        // time and signal strength.
        meter.List_Var.clear();
        meter.DateTime = now;
        meter.RSSI = telegram->rssi;
        meter.Cripted = content.outcome != TelegramOutcome::Plain;
        if (!meter.Cripted)
            Decode_Records(meter.List_Var, content.records, TMBusType::mtWireless);
    }

    handled.meter = meter;
    handled.meter.Key = AesKey{};
    return handled;
}
