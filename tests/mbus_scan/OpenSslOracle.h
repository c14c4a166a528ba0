#pragma once

// OpenSSL's own CBC and CMAC, called directly: the independent answer the tests hold our
// chaining and MAC against, and the tool that builds encrypted telegrams for them.

#include <QByteArray>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace oracle {

using Block16 = std::array<uint8_t, 16>;

inline QByteArray cbc(const QByteArray &input, const Block16 &key, const Block16 &iv, bool encrypt)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    QByteArray output(input.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    const bool ok =
        ctx && EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt) &&
        EVP_CIPHER_CTX_set_padding(ctx, 0) &&
        EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(output.data()), &n,
                         reinterpret_cast<const unsigned char *>(input.constData()),
                         int(input.size())) &&
        EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char *>(output.data()) + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw std::runtime_error("OpenSSL CBC failed");
    output.resize(n + tail);
    return output;
}

inline QByteArray cbcEncrypt(const QByteArray &plain, const Block16 &key, const Block16 &iv)
{
    return cbc(plain, key, iv, true);
}

inline QByteArray cbcDecrypt(const QByteArray &cipher, const Block16 &key, const Block16 &iv)
{
    return cbc(cipher, key, iv, false);
}

inline Block16 cmac(const QByteArray &message, const Block16 &key)
{
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
    EVP_MAC_CTX *ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    char cipherName[] = "AES-128-CBC";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, cipherName, 0),
        OSSL_PARAM_construct_end(),
    };
    Block16 tag{};
    size_t length = 0;
    const bool ok =
        ctx && EVP_MAC_init(ctx, key.data(), key.size(), params) &&
        EVP_MAC_update(ctx, reinterpret_cast<const unsigned char *>(message.constData()),
                       size_t(message.size())) &&
        EVP_MAC_final(ctx, tag.data(), &length, tag.size());
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    if (!ok || length != tag.size())
        throw std::runtime_error("OpenSSL CMAC failed");
    return tag;
}

} // namespace oracle
