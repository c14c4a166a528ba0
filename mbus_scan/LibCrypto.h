#pragma once

#include <openssl/evp.h>

#include <cstddef>

// The few functions of OpenSSL's libcrypto that the AES code uses, found when the first
// key is expanded. Linked at start, the library and its relocations would cost every
// start of the configurator, though only a wireless scan with keys needs them.
struct LibCrypto
{
    decltype(&EVP_CIPHER_CTX_new) cipherContextNew;
    decltype(&EVP_CIPHER_CTX_free) cipherContextFree;
    decltype(&EVP_CipherInit_ex) cipherInit;
    decltype(&EVP_CIPHER_CTX_set_padding) setPadding;
    decltype(&EVP_CipherUpdate) cipherUpdate;
    decltype(&EVP_aes_128_ecb) aes128Ecb;
};

// The loaded functions, or nullptr where the library or one of them cannot be found.
// Loaded once, whichever thread asks first.
const LibCrypto *libCrypto();

// Overwrites a secret so that the compiler cannot leave the writing out.
void wipeSecret(void *data, std::size_t size);
