/*
 * Sets the starting values of the parameter records and turns finished records into checksummed
 * blocks of a bank image. An Init_ function clears its whole record before it sets fields, so a
 * caller puts its own values in afterwards. The write functions come last: they reject a record of
 * the wrong size with a CompileError, sum the bytes before blockSumOffset and pass back the result
 * of BankImage::write.
 */
#include "ParameterBlocks.h"

#include "CompileError.h"

#include <QtEndian>

// The cast to quint8 matters where char is signed: byte 0xFF has to add 255, not take 1 away. The
// bytes FF 02 give 257.
quint32 blockSum(QByteArrayView bytes)
{
    quint32 sum = 0;
    for (const char c : bytes)
        sum += quint8(c);
    return sum;
}

void setInitialProfinetAddress(ByteRecord &block, const Octets &ip)
{
    block.setOctets(BlockHead::PROFINET_IP, ip);
    block.setOctets(BlockHead::PROFINET_Subnet_Mask, {255, 255, 255, 0});
    block.setOctets(BlockHead::PROFINET_Gateway, {255, 255, 255, 255});
}

void setInitialPorts(ByteRecord &block)
{
    block.setU16(BlockHead::Application_Port, 10000);
    block.setU16(BlockHead::Port_A, 10001);
    block.setU16(BlockHead::Port_B, 10001);
}

void Init_General_Parameters(ByteRecord &General_Parameters)
{
    using namespace General;
    ByteRecord &g = General_Parameters;
    g.clear();
    g.setU32(Bus_Baud_Rate, 125000);
    g.setU32(Serial_Baud_Rate, 9600);
    g.setU16(Serial_Data_Bits, 8);
    g.setU16(Application_Port, 10000);
    g.setU16(Port_A, 10001);
    g.setU16(Port_B, 10001);
    g.setU32(Serial_Baud_Rate_2, 9600);
    g.setU16(Serial_Data_Bits_2, 8);
    g.setU8(Cancel_Data_Value, 255);
}

void Init_Extended_Parameters(ByteRecord &Extended_Parameters)
{
    using namespace Extended;
    ByteRecord &e = Extended_Parameters;
    e.clear();
    e.setU32(Bus_Baud_Rate, 250000);
    e.setU32(Bus_Baud_Rate_2, 250000);
    e.setU32(Serial_Baud_Rate, 9600);
    setInitialProfinetAddress(e, {192, 168, 2, 205});
    setInitialPorts(e);
    e.fillField(Serial_Data_Bits_Area, 8);
}

// The block is assembled in a zero-filled copy, so the caller's record stays unchanged and holds
// no sum afterwards, unlike in writeSummedBlock.
qsizetype Write_General_Block(const ByteRecord &General_Parameters, qsizetype position,
                              BankImage &image)
{
    if (General_Parameters.size() != General::recordSize)
        throw CompileError(QStringLiteral("Internal error: %1 is not the %2-byte general record.")
                               .arg(QLatin1String(General_Parameters.name()))
                               .arg(General::recordSize));
    QByteArray block(parameterBlockSize, '\0');
    const QByteArrayView record = General_Parameters.bytes();
    std::copy(record.begin(), record.end(), block.begin());
    qToLittleEndian(blockSum(QByteArrayView(block).first(blockSumOffset)),
                    block.data() + blockSumOffset);
    return image.write(position, block, QStringLiteral("The general parameter block"));
}

qsizetype writeSummedBlock(ByteRecord &block, qsizetype position, BankImage &image)
{
    if (block.size() != parameterBlockSize)
        throw CompileError(QStringLiteral("Internal error: %1 is not a %2-byte block.")
                               .arg(QLatin1String(block.name()))
                               .arg(parameterBlockSize));
    // The summed range ends where the sum field begins, so a sum left from an earlier write has no
    // effect, and writing an unchanged block again gives the same bytes.
    block.setU32(Extended::Block_Sum, blockSum(block.bytes().first(blockSumOffset)));
    return image.write(position, block.bytes(), QLatin1String(block.name()));
}

qsizetype Write_Extended_Block(ByteRecord &Extended_Parameters, qsizetype position,
                               BankImage &image)
{
    return writeSummedBlock(Extended_Parameters, position, image);
}
