/*
 * Keeps a fixed-size byte image and moves numbers, address octets, raw bytes and text in and out
 * of it by field. Each field setter and getter reaches the bytes through at(), which throws
 * CompileError when the field is outside the record or its width differs from the one the accessor
 * needs. The text setters check length, convert through textFieldBytes and then share setBytes,
 * which clears the field before copying.
 */
#include "ByteRecord.h"

#include "CompileError.h"

#include <QtEndian>

#include <cstring>

ByteRecord::ByteRecord(const char *name, int size)
    : m_name(name)
    , m_bytes(size, '\0')
{
}

void ByteRecord::clear()
{
    m_bytes.fill('\0');
}

// The limit is size minus width, so no sum of offset and width can overflow. In a 2048-byte record
// a 4-byte field passes at offset 2044 and throws at 2045.
const char *ByteRecord::at(const RecordField &field, int width) const
{
    // A field that does not match its setter or lies outside the record is a fault in a
    // driver's field table; refuse it rather than touch a neighbouring field.
    if (field.width != width || field.offset < 0 || field.width < 0 ||
        field.offset > m_bytes.size() - field.width)
        throw CompileError(QStringLiteral("Internal error: field %1 (offset %2, %3 bytes) does not "
                                          "fit %4 as a %5-byte value.")
                               .arg(QLatin1String(field.name))
                               .arg(field.offset)
                               .arg(field.width)
                               .arg(QLatin1String(m_name))
                               .arg(width));
    return m_bytes.constData() + field.offset;
}

char *ByteRecord::at(const RecordField &field, int width)
{
    const char *p = std::as_const(*this).at(field, width);
    return m_bytes.data() + (p - m_bytes.constData());
}

void ByteRecord::setU8(const RecordField &field, quint8 value)
{
    *at(field, 1) = char(value);
}

void ByteRecord::setU16(const RecordField &field, quint16 value)
{
    // The byte order is fixed whatever the host: 0x1234 is stored as 34 12.
    qToLittleEndian(value, at(field, 2));
}

void ByteRecord::setU32(const RecordField &field, quint32 value)
{
    qToLittleEndian(value, at(field, 4));
}

void ByteRecord::setOctets(const RecordField &field, const Octets &octets)
{
    std::memcpy(at(field, 4), octets.data(), 4);
}

void ByteRecord::setBytes(const RecordField &field, QByteArrayView bytes)
{
    if (bytes.size() > field.width)
        throw CompileError(QStringLiteral("Internal error: %1 bytes do not fit field %2 of %3.")
                               .arg(bytes.size())
                               .arg(QLatin1String(field.name), QLatin1String(m_name)));
    // Passing the field's own width leaves only the range check in at(). The length was tested
    // earlier, so a refused value leaves the old contents intact.
    char *p = at(field, field.width);
    std::memset(p, 0, size_t(field.width));
    // An empty view may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (!bytes.isEmpty())
        std::memcpy(p, bytes.data(), size_t(bytes.size()));
}

void ByteRecord::fillField(const RecordField &field, quint8 value)
{
    std::memset(at(field, field.width), value, size_t(field.width));
}

void ByteRecord::setText(const RecordField &field, QStringView text, const QString &source)
{
    // The text itself stays out of the message: it may be a pass phrase.
    if (text.size() > field.width)
        throw CompileError(QStringLiteral("%1: the text has %2 characters; %3 holds at most %4.")
                               .arg(source)
                               .arg(text.size())
                               .arg(QLatin1String(field.name))
                               .arg(field.width));
    setBytes(field, textFieldBytes(text));
}

void ByteRecord::setTextCut(const RecordField &field, QStringView text, int maxChars)
{
    // The limit itself is checked, so a bad maxChars throws even when the text is short.
    if (maxChars < 0 || maxChars > field.width)
        throw CompileError(
            QStringLiteral("Internal error: %1 characters do not fit field %2 of %3.")
                .arg(maxChars)
                .arg(QLatin1String(field.name), QLatin1String(m_name)));
    setBytes(field, textFieldBytes(text.left(maxChars)));
}

quint8 ByteRecord::u8(const RecordField &field) const
{
    return quint8(*at(field, 1));
}

quint16 ByteRecord::u16(const RecordField &field) const
{
    return qFromLittleEndian<quint16>(at(field, 2));
}

quint32 ByteRecord::u32(const RecordField &field) const
{
    return qFromLittleEndian<quint32>(at(field, 4));
}

Octets ByteRecord::octets(const RecordField &field) const
{
    Octets out;
    std::memcpy(out.data(), at(field, 4), 4);
    return out;
}

QByteArray ByteRecord::fieldBytes(const RecordField &field) const
{
    // The copy has the full width, trailing zeros included, because the record stores no text
    // length.
    return QByteArray(at(field, field.width), field.width);
}

QByteArray textFieldBytes(QStringView text)
{
    QByteArray out(text.size(), '\0');
    // U+00E9 becomes E9, but U+20AC loses its high byte and becomes AC.
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(text[i].unicode() & 0xFF);
    return out;
}
