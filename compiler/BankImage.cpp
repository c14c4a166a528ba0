/*
 * Keeps each bank image as a byte array that grows as content is written, with zeros in the gaps.
 * write() and fill() both pass reserveRange() first, which checks the capacity and throws
 * CompileError. Neither moves the length counter, so a caller sets it from the returned position.
 */
#include "BankImage.h"

#include "CompileError.h"

#include <cstring>

BankImage::BankImage(const char *name, qsizetype capacity)
    : m_name(name)
    , m_capacity(capacity)
{
}

void BankImage::setLength(qsizetype length)
{
    if (length < 0 || length > m_capacity)
        throw CompileError(QStringLiteral("The length %1 does not fit %2, which holds %3 bytes.")
                               .arg(length)
                               .arg(QLatin1String(m_name))
                               .arg(m_capacity));
    m_length = length;
}

qsizetype BankImage::reserveRange(qsizetype position, qsizetype count, const QString &what)
{
    // Subtracting instead of adding position and count avoids overflow. With a capacity of 2048,
    // position 2040 takes 8 bytes but not 9.
    if (position < 0 || count < 0 || count > m_capacity - position)
        throw CompileError(
            QStringLiteral("%1 does not fit %2: %3 bytes at byte %4 would pass its %5 bytes.")
                .arg(what, QLatin1String(m_name))
                .arg(count)
                .arg(position)
                .arg(m_capacity));
    const qsizetype end = position + count;
    if (m_bytes.size() < end)
        m_bytes.resize(end, '\0');
    return end;
}

qsizetype BankImage::write(qsizetype position, QByteArrayView bytes, const QString &what)
{
    const qsizetype end = reserveRange(position, bytes.size(), what);
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (!bytes.isEmpty())
        std::memcpy(m_bytes.data() + position, bytes.data(), size_t(bytes.size()));
    return end;
}

qsizetype BankImage::fill(qsizetype position, qsizetype count, quint8 value, const QString &what)
{
    const qsizetype end = reserveRange(position, count, what);
    if (count > 0)
        std::memset(m_bytes.data() + position, value, size_t(count));
    return end;
}

QByteArray BankImage::bytes(qsizetype count) const
{
    // With 10 bytes stored, a count of 16 gives those 10 and 6 zeros. The padding stops at the
    // capacity, so a larger count gives a shorter result.
    QByteArray out = m_bytes.left(qMin(count, m_bytes.size()));
    if (out.size() < count)
        out.resize(qMin(count, m_capacity), '\0');
    return out;
}

BankImages::BankImages(const ProductInfo *product)
    : m_product(product)
{
}

BankImage &BankImages::image(ImageId id)
{
    return const_cast<BankImage &>(std::as_const(*this).image(id));
}

const BankImage &BankImages::image(ImageId id) const
{
    switch (id) {
    case ImageId::Bank_Image_0:
        return Bank_Image_0;
    case ImageId::Bank_Image_1:
        return Bank_Image_1;
    case ImageId::Bank_Image_2:
        return Bank_Image_2;
    case ImageId::Bank_Image_3:
        return Bank_Image_3;
    case ImageId::MBus_Image_0:
        return MBus_Image_0;
    case ImageId::MBus_Image_1:
        return MBus_Image_1;
    case ImageId::MBus_Image_2:
        return MBus_Image_2;
    case ImageId::MBus_Image_3:
        return MBus_Image_3;
    }
    // A new ImageId needs its own case above, since reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}
