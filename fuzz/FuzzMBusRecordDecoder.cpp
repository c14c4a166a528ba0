// The M-Bus record decoder over arbitrary answers: the first byte of the input chooses a
// wired or wireless record list (bit 0) and whether the rest is a whole answer frame for
// a new meter and a further answer of the same meter (bit 1) or bare records. Every byte
// must be read within the input, the decoded records must stay within what the records
// can hold, and the input without its last byte must decode into the first records of
// the whole input, as they were (a cut drops only the records it runs into).

#include "FuzzSupport.h"

#include "mbus_scan/MBusGatewayFrames.h"
#include "mbus_scan/MBusRecordDecoder.h"

#include <QByteArrayView>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {
QString shown(const TVariable_MBus &r)
{
    return QStringList{r.DIF,       r.DIFE,         r.VIFE,     QString::number(r.VIF),
                       r.VIF_ASCII, r.totdati,      r.ValueStr, r.Desc_Type_Data,
                       r.descdim,   r.DataFieldStr, r.sterror,  QString::number(r.storage_number)}
        .join(u'|');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const QByteArrayView input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const TMBusType type = (choice & 1) ? TMBusType::mtWireless : TMBusType::mtWired;

    if (choice & 2) {
        if (!isValidRspUd(input))
            return 0;
        TSlaveMBusList slaves;
        quint8 done = 2;
        const int index = Add_Wired_Slave(slaves, input, -1, &done);
        if (index != 0 || slaves.size() != 1 || done > 1)
            __builtin_trap();
        Add_Wired_Slave(slaves, input, index, &done);
        if (slaves.size() != 1 || done > 1)
            __builtin_trap();
        return 0;
    }

    QList<TVariable_MBus> records;
    const int result = Decode_Records(records, input, type);
    if (result != 0 && result != 1)
        __builtin_trap();
    // A record takes at least one byte of the input, its data two hexadecimal digits each.
    if (records.size() > input.size())
        __builtin_trap();
    for (const TVariable_MBus &record : records) {
        if (record.nbyte < 0 || record.nbyte > input.size() ||
            record.totdati.size() != 2 * record.nbyte)
            __builtin_trap();
        if (record.function_fild > 3 || record.dimension > 15)
            __builtin_trap();
    }
    if (!input.isEmpty()) {
        // In a buffer of its own, so that a read past the cut is a read past the buffer.
        const qsizetype cutSize = input.size() - 1;
        const auto exact = std::make_unique<char[]>(size_t(qMax<qsizetype>(cutSize, 1)));
        std::copy_n(input.data(), cutSize, exact.get());
        QList<TVariable_MBus> cut;
        Decode_Records(cut, QByteArrayView(exact.get(), cutSize), type);
        requireProperty(cut.size() <= records.size(), "a cut adds no record");
        for (qsizetype i = 0; i < cut.size(); ++i)
            requireProperty(shown(cut[i]) == shown(records[i]),
                            "a cut keeps the records before it");
    }
    return 0;
}
