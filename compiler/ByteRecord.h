#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

// How a block listing shows a field's bytes.
enum class FieldKind {
    Number,  // an unsigned little-endian number of 1, 2 or 4 bytes, in decimal
    Address, // a device address, in hexadecimal
    Octets,  // an IPv4 address or mask, four octets in dotted order
    Text,    // one byte a character, zero-filled
    Bytes,   // anything else (arrays, keys), byte by byte in hexadecimal
};

// A named field of a fixed-size record: its byte offset and width.
struct RecordField
{
    const char *name;
    int offset;
    int width;
    FieldKind kind = FieldKind::Number;
};

// Element index of an array field whose elements are elementWidth bytes wide
// (CANopen_Counts, CANopen_Table_Addresses, Restart_Node_Mask, ...).
constexpr RecordField fieldElement(const RecordField &array, int index, int elementWidth)
{
    return {array.name, array.offset + index * elementWidth, elementWidth};
}

// Four address octets in dotted order.
using Octets = std::array<quint8, 4>;

// A fixed-size byte record whose fields are written little-endian. Every setter checks
// that the value lands inside its field and the field inside the record; a text longer
// than its field is refused (or, with setTextCut, cut), never run over into the next
// field.
class ByteRecord
{
public:
    ByteRecord(const char *name, int size);

    const char *name() const { return m_name; }
    int size() const { return int(m_bytes.size()); }
    QByteArrayView bytes() const { return m_bytes; }

    // Every byte 0.
    void clear();

    void setU8(const RecordField &field, quint8 value);
    void setU16(const RecordField &field, quint16 value);
    void setU32(const RecordField &field, quint32 value);
    void setOctets(const RecordField &field, const Octets &octets);
    // bytes from the field's first byte; the rest of the field becomes 0.
    void setBytes(const RecordField &field, QByteArrayView bytes);
    // Every byte of the field set to value.
    void fillField(const RecordField &field, quint8 value);
    // One byte per character, the low 8 bits of each UTF-16 code unit, no terminator; the
    // rest of the field 0. A text longer than the field is refused: source names where
    // it came from in the error raised.
    void setText(const RecordField &field, QStringView text, const QString &source);
    // The same for a descriptive text that the gateway takes cut: only its first
    // maxChars characters are kept (at most the field's width).
    void setTextCut(const RecordField &field, QStringView text, int maxChars);

    quint8 u8(const RecordField &field) const;
    quint16 u16(const RecordField &field) const;
    quint32 u32(const RecordField &field) const;
    Octets octets(const RecordField &field) const;
    QByteArray fieldBytes(const RecordField &field) const;

private:
    char *at(const RecordField &field, int width);
    const char *at(const RecordField &field, int width) const;

    const char *m_name;
    QByteArray m_bytes;
};

// The bytes of a text field: one byte per UTF-16 code unit, its low 8 bits.
QByteArray textFieldBytes(QStringView text);
