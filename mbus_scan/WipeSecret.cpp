/*
 * Overwrites the buffer in place through OpenSSL's cleansing routine; size counts bytes.
 */
#include "mbus_scan/WipeSecret.h"

#include <openssl/crypto.h>

void wipeSecret(void *data, std::size_t size)
{
    OPENSSL_cleanse(data, size);
}
