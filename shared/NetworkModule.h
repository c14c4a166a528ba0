#pragma once

#include "NetworkBackend.h"

// The program's network functions live in a module of their own beside the executable,
// "tessaline-network.so", with QtNetwork and the libraries behind it: the program starts
// without them and loads the module when it first talks to the network. Tests and tools
// link the same functions in (shared/QtNetworkBackend.h).

// The module's file name, and the one symbol it exports: NetworkBackend *(*)().
inline constexpr char networkModuleFileName[] = "tessaline-network.so";
inline constexpr char networkModuleEntry[] = "tessaline_network_backend";

// A source that loads the module from folder on first use. When the module is missing or
// cannot be loaded, the error names its path and the reason; it stays loaded once loaded.
NetworkBackendSource networkModuleSource(const QString &folder);
