#include "CompileMBus.h"

#include "CompileSnmpMaps.h"
#include "ParameterBlocks.h"

#include <QtEndian>

namespace {

// The marker byte the gateway expects in front of each copy of the meter table.
constexpr quint8 meterTableMarker = 0xC0;

// The mode byte of both blocks tells the gateway which of the two variants it runs.
quint8 variantMode(int productType)
{
    return productType == 21 ? 0xE0 : 0xC0;
}

// Build_MBus_Node_Table for a network without meters: the header alone, whose two
// offsets (first node record, parameter tail) both point right behind it.
qsizetype writeEmptyMeterTable(qsizetype start, BankImage &image)
{
    char header[8];
    qToLittleEndian(quint32(start + 8), header);
    qToLittleEndian(quint32(start + 8), header + 4);
    return image.write(start, QByteArrayView(header, 8), QStringLiteral("The meter table"));
}

} // namespace

void Init_MBus_Block_A(ByteRecord &MBus_Block_A, int productType)
{
    ByteRecord &a = MBus_Block_A;
    a.clear();
    a.setU32({"bus rate", 0, 4}, 125000);
    a.setU32({"M-Bus baud rate", 12, 4}, 9600);
    a.setU16({"data bits", 16, 2}, 8);
    a.setU16({"parity code", 18, 2}, 0);
    a.setOctets({"PROFINET_IP", 40, 4}, {192, 168, 2, 205});
    a.setOctets({"PROFINET_Subnet_Mask", 44, 4}, {255, 255, 255, 0});
    a.setOctets({"PROFINET_Gateway", 48, 4}, {255, 255, 255, 255});
    a.setU16({"Application_Port", 52, 2}, 10000);
    a.setU16({"port", 54, 2}, 10001);
    a.setU16({"port", 56, 2}, 10001);
    a.setU16({"mode", 58, 2}, variantMode(productType));
    a.setU32({"M-Bus baud rate", 60, 4}, 2400);
    a.setU16({"data bits", 64, 2}, 8);
    a.setU16({"parity code", 66, 2}, 2);
    a.setU8({"mode", 96, 1}, variantMode(productType));
}

void Init_MBus_Block_B(ByteRecord &MBus_Block_B, int productType)
{
    ByteRecord &b = MBus_Block_B;
    b.clear();
    b.setU32({"bus rate", 0, 4}, 250000);
    b.setU32({"bus rate", 4, 4}, 250000);
    b.setU32({"serial rate", 8, 4}, 9600);
    b.setOctets({"PROFINET_IP", 40, 4}, {192, 168, 0, 5});
    b.setOctets({"PROFINET_Subnet_Mask", 44, 4}, {255, 255, 255, 0});
    b.setOctets({"PROFINET_Gateway", 48, 4}, {255, 255, 255, 255});
    b.setU16({"Application_Port", 52, 2}, 10000);
    b.setU8({"mode", 59, 1}, variantMode(productType));
    b.setU32({"serial rate", 60, 4}, 9600);
    b.setOctets({"address", 72, 4}, {192, 168, 0, 10});
    b.setU8({"serial setting", 526, 1}, 1);
    b.setU8({"serial setting", 529, 1}, 1);
    b.setU8({"serial setting", 532, 1}, 8);
    b.setU8({"serial setting", 535, 1}, 8);
    b.setU8({"serial setting", 570, 1}, 191);
    b.setU8({"serial setting", 590, 1}, 1);
    b.setU32({"device address", 596, 4}, 0x68800);
    b.setU32({"time", 600, 4}, 120000);
}

void Compile_MBus(CompileState &state)
{
    BankImages &images = state.images;
    ByteRecord MBus_Block_A("MBus_Block_A", parameterBlockSize);
    ByteRecord MBus_Block_B("MBus_Block_B", parameterBlockSize);
    Init_MBus_Block_A(MBus_Block_A, state.productType);
    Init_MBus_Block_B(MBus_Block_B, state.productType);

    // Driver plug-in point: Build_MBus_Node_Table ("ParGen.xml" and "M_Bus.xml" into
    // the meter table, its parameter tail and the block fields) and the SNMP objects of
    // type 21 belong here. Until they are in, the meter table has no meter and no tail,
    // the blocks keep their initial values and no SNMP object is compiled.
    images.MBus_Image_0.fill(0, 1, meterTableMarker, QStringLiteral("The meter table marker"));
    const qsizetype end1 = writeEmptyMeterTable(1, images.MBus_Image_0);

    images.MBus_Image_1.setLength(writeSummedBlock(MBus_Block_B, 0, images.MBus_Image_1));

    images.MBus_Image_2.write(0, images.MBus_Image_0.bytes(end1),
                              QStringLiteral("The meter table"));
    images.MBus_Image_2.setLength(end1);

    images.MBus_Image_0.fill(2048, 1, meterTableMarker, QStringLiteral("The meter table marker"));
    const qsizetype end2 = writeEmptyMeterTable(2049, images.MBus_Image_0);
    // Write_MBus_Block_A: bytes 0-2047 of the image, in front of the second table.
    writeSummedBlock(MBus_Block_A, 0, images.MBus_Image_0);
    images.MBus_Image_0.setLength(end2);

    // "bank3.bin": no SNMP object yet.
    images.MBus_Image_3.setLength(0);
}
