#pragma once

#include "shell/ProgramStart.h"

// How the whole program is put together from its parts: creates every window after the
// main window in start order and wires the windows and the operations of the
// subsystems into the shell. The executable and the tests of whole roads through the
// program use the same assembly.
ShellParts assembleProgram(ProgramWindows &windows);
