#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct ProductInfo;

// One in-memory bank image. Drivers append to it with the serializer convention (take a
// position, return the position behind what was appended) and keep the result in its
// length counter, which says how many bytes a bank file written from the counter takes.
// Nothing is ever written past the image's capacity.
class BankImage
{
public:
    BankImage(const char *name, qsizetype capacity);

    const char *name() const { return m_name; }
    qsizetype capacity() const { return m_capacity; }

    // The length counter.
    qsizetype length() const { return m_length; }
    void setLength(qsizetype length);

    // Copies bytes to position and returns the position behind them. what names the
    // content in the error raised when it would not fit.
    qsizetype write(qsizetype position, QByteArrayView bytes, const QString &what);
    qsizetype fill(qsizetype position, qsizetype count, quint8 value, const QString &what);

    // The first count bytes of the image; bytes never written read as zero.
    QByteArray bytes(qsizetype count) const;

private:
    qsizetype reserveRange(qsizetype position, qsizetype count, const QString &what);

    const char *m_name;
    qsizetype m_capacity;
    qsizetype m_length = 0;
    QByteArray m_bytes; // grows on demand, never beyond m_capacity
};

enum class ImageId {
    Bank_Image_0,
    Bank_Image_1,
    Bank_Image_2,
    Bank_Image_3,
    MBus_Image_0,
    MBus_Image_1,
    MBus_Image_2,
    MBus_Image_3,
};

// What a compile produces and Write_Bank_Files writes: the bank images of one product
// type, each with its counter.
class BankImages
{
public:
    explicit BankImages(const ProductInfo *product = nullptr);

    // The gateway the images were compiled for; nullptr before any compile.
    const ProductInfo *product() const { return m_product; }

    // True once a compile ran to its end; a failed compile leaves nothing to write.
    bool isCompiled() const { return m_compiled; }
    void setCompiled(bool compiled) { m_compiled = compiled; }

    BankImage &image(ImageId id);
    const BankImage &image(ImageId id) const;

    // The largest content is that of the Modbus RTU masters with SNMP: 24,576 bytes of
    // SNMP maps, the general block and 1,024 poll records of 32 bytes.
    BankImage Bank_Image_0{"Bank_Image_0", 59392};
    BankImage Bank_Image_1{"Bank_Image_1", 131073};
    BankImage Bank_Image_2{"Bank_Image_2", 131073};
    BankImage Bank_Image_3{"Bank_Image_3", 131073};
    BankImage MBus_Image_0{"MBus_Image_0", 200001};
    BankImage MBus_Image_1{"MBus_Image_1", 2048};
    BankImage MBus_Image_2{"MBus_Image_2", 200001};
    BankImage MBus_Image_3{"MBus_Image_3", 400001};

private:
    const ProductInfo *m_product;
    bool m_compiled = false;
};
