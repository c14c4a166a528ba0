#pragma once

#include "mbus_scan/MBusScanResults.h"

#include <QByteArrayView>
#include <QString>

// The variable data structure of an M-Bus answer: data records of DIF, DIFEs, VIF, VIFEs
// and data, turned into TVariable_MBus records with their texts, type codes and values.
//
// Every byte is read only after the record is known to hold it: a record that runs past
// the end of what it is given is dropped and ends the parse, and the records before it
// are kept. Values are written with "." as the decimal point whatever the locale.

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
