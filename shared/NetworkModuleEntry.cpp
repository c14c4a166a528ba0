// The entry of the network module: the one symbol it exports.

#include "NetworkModule.h"
#include "QtNetworkBackend.h"

#include <string_view>

// The loader looks the entry up by this name.
static_assert(std::string_view(networkModuleEntry) == "tessaline_network_backend");

extern "C" __attribute__((visibility("default"))) NetworkBackend *tessaline_network_backend()
{
    return builtInNetworkBackend();
}
