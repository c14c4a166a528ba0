#pragma once

#include <cstddef>

// Overwrites a secret so that the compiler cannot leave the writing out.
void wipeSecret(void *data, std::size_t size);
