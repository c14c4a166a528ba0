#pragma once

#include "mbus_scan/MBusScanResults.h"

#include <QByteArrayView>
#include <QString>

#include <array>

// The variable data structure of an M-Bus answer: data records of DIF, DIFEs, VIF, VIFEs
// and data, turned into TVariable_MBus records with their texts, type codes and values.
//
// Every byte is read only after the record is known to hold it: a record that runs past
// the end of what it is given, or whose DIFEs or VIFEs go on past the tenth, is dropped
// and ends the parse, and the records before it are kept. Values are written with "." as
// the decimal point whatever the locale.

// One data record as it lies in the answer: its bytes split by their role, before any
// meaning is given to them.
struct MBusRawRecord
{
    // EN 13757-3 allows ten DIFEs and ten VIFEs per record.
    static constexpr int maxExtensions = 10;

    quint8 dif = 0;
    quint8 difeCount = 0;
    std::array<quint8, maxExtensions> difes{};
    quint8 vif = 0;
    quint8 vifeCount = 0;
    std::array<quint8, maxExtensions> vifes{};
    QByteArrayView unitText; // behind VIF 0x7C or 0xFC, as sent (last character first)
    quint8 lvar = 0;         // data field 13: the kind and length of the data
    QByteArrayView data;
};

// What the record at a position turned out to be.
enum class MBusRecordStep {
    Record,
    Filler,     // DIF 0x2F
    Skipped,    // an idle special function (DIF 0x8F and up)
    LastRecord, // a record of reserved variable length: where the next begins is unknown
    End,        // no further record: the records end here or cannot be read on
    MoreFollow, // DIF 0x1F: the records end, and more follow in a further answer
};

// Splits the record that begins at pos in src off into record and moves pos to the
// byte after it. A record that runs past the end of src, or that announces an eleventh
// DIFE or VIFE, is End.
MBusRecordStep walkRecord(QByteArrayView src, qsizetype &pos, MBusRawRecord &record);

// Parses the records in src into list (appending). Returns 1, or 0 when a DIF 0x1F said
// that more records follow in a further answer. type: a wireless telegram keeps each
// 0x2F filler byte as a record of its own (Real_Wireless_Var false).
int Decode_Records(QList<TVariable_MBus> &list, QByteArrayView src,
                   TMBusType type = TMBusType::mtWired);

// One valid RSP_UD long frame (68 L L 68 C A CI, the fixed header from byte 7, records
// from byte 19 to the byte before the check sum) into list. index < 0 appends a new meter
// made from the frame's header; otherwise the records go to the meter at index, which
// must exist. *done: 1 when no further answer was announced, 0 when the records ended
// with DIF 0x1F. Returns the meter's index. The frame must be at least 22 bytes long.
int Add_Wired_Slave(TSlaveMBusList &list, QByteArrayView frame, int index, quint8 *done);

// Medium text of the fixed header's device type byte.
QString Medium_Desc(int code);
// The three letters of a manufacturer code; "?" for a letter outside A to Z.
QString Trova_Man(int num);
QString Man_Letter(int code);
// BCD digits of the first n bytes, least significant byte first; a last byte of 0xF0 or
// more makes the number negative.
qint64 BCD_To_Int64(QByteArrayView bytes);
qint64 Pow_Ten(int n);
QString Two_Digits(int n);
