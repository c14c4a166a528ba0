#pragma once

#include "shell/ProgramStart.h"

// How the whole program is put together from its parts: the windows of every part in
// start order and the operations the main window calls by name. The executable and the
// tests of whole roads through the program use the same assembly.

// Every window after the main window, in start order.
QList<WindowFactory> startOrder();

// Registers the operations of the compiler and the exporters with the main window.
void registerProgramActions();
