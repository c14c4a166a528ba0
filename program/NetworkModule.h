#pragma once

#include "shared/NetworkBackend.h"

// The network functions, loaded from the module that the executable carries within it,
// so that the program stays one file that runs from any folder. Null and why when the
// module cannot be loaded; the module stays loaded from then on.
NetworkBackend *loadNetworkModule(QString *error);
