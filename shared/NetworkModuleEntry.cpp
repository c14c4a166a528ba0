// The entry of the network module: the one symbol it exports.

#include "NetworkModule.h"
#include "QtNetworkBackend.h"

extern "C" __attribute__((visibility("default"))) NetworkBackend *tessaline_network_backend()
{
    return builtInNetworkBackend();
}
