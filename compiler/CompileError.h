#pragma once

#include "shared/Errors.h"

// The one error a compile step raises: a value it cannot read, a row or text that does
// not fit its table or field, a file it cannot load. Compile_Project catches it and
// returns its message; it never leaves the compiler.
using CompileError = TessalineError;
