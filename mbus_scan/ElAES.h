#pragma once

#include "shared/Errors.h"

#include <QtGlobal>

#include <array>
#include <memory>

class QIODevice;

// AES-128 for the wireless meters: the block cipher, CBC decryption from one stream into
// another and AES-CMAC. The block cipher is OpenSSL's (a keyed EVP context, one block at
// a time, no padding); the chaining and the MAC are built on it here because the meters'
// security modes need them in exactly this form (a stream that may hold less than asked,
// a caller's vector that must stay as it was, the full 16-byte tag).
//
// Keys are secrets: nothing here writes, logs or formats them, and the contexts holding
// their expansions are wiped when freed.

using AesBlock = std::array<quint8, 16>;
using AesKey = AesBlock;

// Errors of the cipher: a buffer size that CBC cannot decrypt, or a cipher that OpenSSL
// could not set up.
class EAESError : public TessalineError
{
public:
    using TessalineError::TessalineError;
};

struct evp_cipher_ctx_st; // OpenSSL's EVP_CIPHER_CTX

namespace AesDetail {
struct ContextFree
{
    void operator()(evp_cipher_ctx_st *context) const;
};
using Context = std::unique_ptr<evp_cipher_ctx_st, ContextFree>;
} // namespace AesDetail

// A key expanded for one direction. Move-only; one schedule serves one thread at a time
// (the raw-key operations below make their own, so they may run on any thread at once).
class AesEncryptSchedule
{
public:
    explicit AesEncryptSchedule(AesDetail::Context context)
        : m_context(std::move(context))
    {
    }
    evp_cipher_ctx_st *context() const { return m_context.get(); }

private:
    AesDetail::Context m_context;
};

class AesDecryptSchedule
{
public:
    explicit AesDecryptSchedule(AesDetail::Context context)
        : m_context(std::move(context))
    {
    }
    evp_cipher_ctx_st *context() const { return m_context.get(); }

private:
    AesDetail::Context m_context;
};

struct CmacSubkeys
{
    AesBlock k1;
    AesBlock k2;
};

// Key expansion; EAESError when OpenSSL cannot provide AES-128.
AesEncryptSchedule Aes_Expand_Key(const AesKey &key);
AesDecryptSchedule Aes_Expand_Decrypt_Key(const AesKey &key);

// One block through the cipher, bytes in FIPS-197 order.
AesBlock Aes_Encrypt_Block(const AesBlock &input, AesEncryptSchedule &schedule);
AesBlock Aes_Decrypt_Block(const AesBlock &input, AesDecryptSchedule &schedule);

// CBC decryption. count 0 takes the whole source from its start; any other count takes
// at most that many bytes from the source's current position. The plaintext (as long as
// the ciphertext; no padding is removed) is written to the destination at its position.
// Errors: EAESError "Invalid buffer size for decryption" when the amount is not a multiple
// of 16 (or count is negative), before anything is written; TessalineError "Stream read
// error" / "Stream write error" when a block cannot be read or written whole, keeping the
// blocks written before. The vector is the caller's and stays as it is.
void Aes_Cbc_Decrypt(QIODevice &source, qint64 count, const AesKey &key, QIODevice &destination,
                     const AesBlock &initVector);
void Aes_Cbc_Decrypt_Stream(QIODevice &source, qint64 count, AesDecryptSchedule &schedule,
                            QIODevice &destination, const AesBlock &initVector);

// The full 16-byte AES-CMAC tag of the first length bytes of the source, read from its
// start; the source's position is moved. The source must hold those bytes: one that does
// not (or a negative length) gives TessalineError "Stream read error" rather than a tag
// over bytes that were never there.
AesBlock Aes_Cmac(QIODevice &source, qint64 length, const AesKey &key);
AesBlock Aes_Cmac_Stream(QIODevice &source, qint64 length, AesEncryptSchedule &schedule);

CmacSubkeys Cmac_Subkeys(AesEncryptSchedule &schedule);
// The first validBytes (0 to 15) bytes of block, then 0x80, then zeros.
AesBlock Cmac_Pad(const AesBlock &block, int validBytes);
AesBlock Block_Xor(const AesBlock &a, const AesBlock &b);
// The block as a 128-bit big-endian number shifted left by one; the top bit is dropped.
AesBlock Block_Shl1(const AesBlock &block);
