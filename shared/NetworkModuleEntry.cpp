// The entry of the loadable network module: the one symbol it exports.

#include "QtNetworkBackend.h"

extern "C" __attribute__((visibility("default"))) NetworkBackend *tessaline_network_backend()
{
    return builtInNetworkBackend();
}
