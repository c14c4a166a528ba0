/*
 * Turns a key into an OpenSSL ECB context for one direction, runs single blocks through it, and
 * builds CBC decryption and CMAC from those block calls. The chaining value lives in the functions
 * here and not in the context, so one schedule can serve several streams in turn without a reset.
 * The raw-key functions expand the key and hand over to the _Stream forms, which take a schedule
 * the caller keeps. Failures leave as exceptions: EAESError for the cipher or a bad size,
 * TessalineError for a stream.
 */
#include "mbus_scan/ElAES.h"

#include <QIODevice>

#include "mbus_scan/WipeSecret.h"

#include <openssl/evp.h>

void AesDetail::ContextFree::operator()(evp_cipher_ctx_st *context) const
{
    EVP_CIPHER_CTX_free(context); // wipes the expanded key
}

namespace {

constexpr int blockSize = 16;

// An ECB context for one direction without padding: every update of one whole block
// gives exactly that block through the cipher, with nothing carried to the next one.
AesDetail::Context keyedContext(const AesKey &key, bool encrypt)
{
    AesDetail::Context context(EVP_CIPHER_CTX_new());
    // The checks stop at the first failure, so a null context never reaches the init call; a
    // context that was allocated is freed by its owner when the throw unwinds.
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        throw EAESError(QStringLiteral("AES-128 is not available"));
    return context;
}

AesBlock cipherBlock(evp_cipher_ctx_st *context, const AesBlock &input)
{
    AesBlock output{};
    int written = 0;
    if (EVP_CipherUpdate(context, output.data(), &written, input.data(), blockSize) != 1 ||
        written != blockSize)
        throw EAESError(QStringLiteral("AES-128 block operation failed"));
    return output;
}

// A short read counts as failure. With bytes below 16 the rest of the block keeps what the caller
// put there.
bool readBlock(QIODevice &source, AesBlock *block, qint64 bytes = blockSize)
{
    return source.read(reinterpret_cast<char *>(block->data()), bytes) == bytes;
}

[[noreturn]] void streamReadError()
{
    throw TessalineError(QStringLiteral("Stream read error"));
}

} // namespace

AesEncryptSchedule Aes_Expand_Key(const AesKey &key)
{
    return AesEncryptSchedule(keyedContext(key, true));
}

AesDecryptSchedule Aes_Expand_Decrypt_Key(const AesKey &key)
{
    return AesDecryptSchedule(keyedContext(key, false));
}

AesBlock Aes_Encrypt_Block(const AesBlock &input, AesEncryptSchedule &schedule)
{
    return cipherBlock(schedule.context(), input);
}

AesBlock Aes_Decrypt_Block(const AesBlock &input, AesDecryptSchedule &schedule)
{
    return cipherBlock(schedule.context(), input);
}

void Aes_Cbc_Decrypt(QIODevice &source, qint64 count, const AesKey &key, QIODevice &destination,
                     const AesBlock &initVector)
{
    AesDecryptSchedule schedule = Aes_Expand_Decrypt_Key(key);
    Aes_Cbc_Decrypt_Stream(source, count, schedule, destination, initVector);
}

void Aes_Cbc_Decrypt_Stream(QIODevice &source, qint64 count, AesDecryptSchedule &schedule,
                            QIODevice &destination, const AesBlock &initVector)
{
    qint64 amount = 0;
    if (count == 0) {
        if (!source.seek(0))
            streamReadError();
        amount = source.size();
    } else if (count > 0) {
        // Capped at what is left: a count of 64 with 40 bytes remaining gives 40, which the
        // multiple-of-16 check below refuses.
        amount = qMin(count, qMax<qint64>(0, source.size() - source.pos()));
    } else {
        // A negative count becomes -1 so that it passes the empty case and is refused with the bad
        // sizes.
        amount = -1;
    }
    if (amount == 0)
        return;
    if (amount < 0 || amount % blockSize != 0)
        throw EAESError(QStringLiteral("Invalid buffer size for decryption"));

    AesBlock chain = initVector;
    for (qint64 done = 0; done < amount; done += blockSize) {
        AesBlock cipherText{};
        if (!readBlock(source, &cipherText))
            streamReadError();
        AesBlock plainText = Block_Xor(Aes_Decrypt_Block(cipherText, schedule), chain);
        const qint64 written =
            destination.write(reinterpret_cast<const char *>(plainText.data()), blockSize);
        // Wiped before the write result is checked, so the throw leaves no plaintext in this
        // buffer either.
        wipeSecret(plainText.data(), plainText.size());
        if (written != blockSize)
            throw TessalineError(QStringLiteral("Stream write error"));
        // The next block is XORed with this ciphertext, not with the plaintext just written.
        chain = cipherText;
    }
}

AesBlock Aes_Cmac(QIODevice &source, qint64 length, const AesKey &key)
{
    AesEncryptSchedule schedule = Aes_Expand_Key(key);
    return Aes_Cmac_Stream(source, length, schedule);
}

AesBlock Aes_Cmac_Stream(QIODevice &source, qint64 length, AesEncryptSchedule &schedule)
{
    if (length < 0)
        streamReadError();
    const CmacSubkeys subkeys = Cmac_Subkeys(schedule);
    // Rounds up, with one block even for an empty message. Length 20 gives 2 blocks, the last
    // holding 4 bytes from offset 16; length 32 gives 2 with the last complete; length 0 gives one
    // block of padding alone.
    const qint64 blocks = length == 0 ? 1 : (length + blockSize - 1) / blockSize;
    const bool lastComplete = length > 0 && length % blockSize == 0;

    AesBlock last{};
    const qint64 lastBytes = lastComplete ? blockSize : length % blockSize;
    // The last block is read first, so a source that is too short fails here before any chaining.
    if (!source.seek(blockSize * (blocks - 1)) || !readBlock(source, &last, lastBytes))
        streamReadError();
    last = lastComplete ? Block_Xor(last, subkeys.k1)
                        : Block_Xor(Cmac_Pad(last, int(lastBytes)), subkeys.k2);

    AesBlock x{};
    if (!source.seek(0))
        streamReadError();
    // Chains all blocks but the last; for a single block the loop is skipped and x stays zero.
    for (qint64 i = 1; i < blocks; ++i) {
        AesBlock block{};
        if (!readBlock(source, &block))
            streamReadError();
        x = Aes_Encrypt_Block(Block_Xor(x, block), schedule);
    }
    return Aes_Encrypt_Block(Block_Xor(x, last), schedule);
}

CmacSubkeys Cmac_Subkeys(AesEncryptSchedule &schedule)
{
    // RFC 4493 section 2.3: doubling in GF(2^128), 0x87 being the reduction of x^128.
    const auto doubled = [](const AesBlock &block) {
        AesBlock shifted = Block_Shl1(block);
        // Tests the block before the shift, since the shifted copy has lost that bit.
        if (block[0] & 0x80)
            shifted[blockSize - 1] ^= 0x87;
        return shifted;
    };
    const AesBlock l = Aes_Encrypt_Block(AesBlock{}, schedule);
    CmacSubkeys subkeys;
    subkeys.k1 = doubled(l);
    subkeys.k2 = doubled(subkeys.k1);
    return subkeys;
}

AesBlock Cmac_Pad(const AesBlock &block, int validBytes)
{
    Q_ASSERT(validBytes >= 0 && validBytes < blockSize);
    // The assertion is gone in release builds; the clamp then keeps the 0x80 below inside the
    // block.
    validBytes = qBound(0, validBytes, blockSize - 1);
    AesBlock padded{};
    for (int i = 0; i < validBytes; ++i)
        padded[i] = block[i];
    padded[validBytes] = 0x80;
    return padded;
}

AesBlock Block_Xor(const AesBlock &a, const AesBlock &b)
{
    AesBlock result;
    for (int i = 0; i < blockSize; ++i)
        result[i] = a[i] ^ b[i];
    return result;
}

AesBlock Block_Shl1(const AesBlock &block)
{
    AesBlock result;
    for (int i = 0; i < blockSize; ++i) {
        // The top bit of the following byte moves into the lowest bit here: 0x01 0x80 becomes 0x03
        // 0x00.
        const quint8 carry = i + 1 < blockSize ? block[i + 1] >> 7 : 0;
        result[i] = quint8(block[i] << 1) | carry;
    }
    return result;
}
