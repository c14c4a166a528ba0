/*
 * Resolves a handful of libcrypto functions at run time and hands them out as a table that is
 * either complete or absent. libCrypto runs load on its first call and keeps the outcome for good,
 * a failure included, so later calls do not try again.
 */
#include "mbus_scan/LibCrypto.h"

#include <openssl/opensslv.h>

#include <cstring>
#include <optional>

#include <dlfcn.h>

namespace {

template <typename Function> bool resolve(void *library, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

std::optional<LibCrypto> load()
{
    // The library of the major version the code was built against.
    void *library = dlopen("libcrypto.so." OPENSSL_MSTR(OPENSSL_VERSION_MAJOR),
                           RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    LibCrypto functions{};
    if (!resolve(library, "EVP_CIPHER_CTX_new", &functions.cipherContextNew) ||
        !resolve(library, "EVP_CIPHER_CTX_free", &functions.cipherContextFree) ||
        !resolve(library, "EVP_CipherInit_ex", &functions.cipherInit) ||
        !resolve(library, "EVP_CIPHER_CTX_set_padding", &functions.setPadding) ||
        !resolve(library, "EVP_CipherUpdate", &functions.cipherUpdate) ||
        !resolve(library, "EVP_aes_128_ecb", &functions.aes128Ecb)) {
        // All or nothing: one symbol that is not found gives the library back, so a caller that
        // gets a table may call through each pointer without testing it.
        dlclose(library);
        return std::nullopt;
    }
    // Kept loaded: contexts made through it may live until the program ends.
    return functions;
}

} // namespace

const LibCrypto *libCrypto()
{
    static const std::optional<LibCrypto> functions = load();
    return functions ? &*functions : nullptr;
}

void wipeSecret(void *data, std::size_t size)
{
    explicit_bzero(data, size);
}
