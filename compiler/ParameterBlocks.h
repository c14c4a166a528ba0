#pragma once

#include "BankImage.h"
#include "BlockLayouts.h"
#include "ByteRecord.h"

#include <QByteArrayView>

// The two 2048-byte parameter blocks that most gateway variants load: the general block
// and the extended block, laid out in BlockLayouts.h. Each ends in Block_Sum, the sum
// modulo 2^32 of its bytes 0-2043 as unsigned bytes, stored little-endian in bytes
// 2044-2047.

// Sum modulo 2^32 of bytes as unsigned bytes.
quint32 blockSum(QByteArrayView bytes);

// The PROFINET address group a block starts with: ip, the mask 255.255.255.0 and no
// gateway (255.255.255.255).
void setInitialProfinetAddress(ByteRecord &block, const Octets &ip);
// The service port 10000 and the ports 10001 a block starts with.
void setInitialPorts(ByteRecord &block);

// Sets every field to its initial value and every other byte to 0.
void Init_General_Parameters(ByteRecord &General_Parameters);
void Init_Extended_Parameters(ByteRecord &Extended_Parameters);

// Appends the 2048-byte general block at position: the record, the reserved zero bytes,
// Block_Sum. Returns position + 2048.
qsizetype Write_General_Block(const ByteRecord &General_Parameters, qsizetype position,
                              BankImage &image);

// Stores Block_Sum into the record's last four bytes and appends its 2048 bytes at
// position. Returns position + 2048.
qsizetype Write_Extended_Block(ByteRecord &Extended_Parameters, qsizetype position,
                               BankImage &image);

// The same for the other 2048-byte checksummed blocks (the PROFIBUS, Ethernet and M-Bus
// blocks): the sum of bytes 0-2043 into bytes 2044-2047, then all 2048 bytes appended.
qsizetype writeSummedBlock(ByteRecord &block, qsizetype position, BankImage &image);
