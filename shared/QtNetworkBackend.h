#pragma once

#include "NetworkBackend.h"

// The network functions on QtNetwork, for programs that link it in.
NetworkBackend *builtInNetworkBackend();
