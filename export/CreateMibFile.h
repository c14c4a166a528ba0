#pragma once

#include "shared/Configuration.h"

class QWidget;

// The main window's "SNMP MIB": asks for the file (starting in the configuration's
// folder), asks before replacing one, then writes the MIB module of the configuration's
// SNMP objects. Errors are shown in an error box; Cancel and No end it quietly.
void Create_MIB_File(QWidget *owner, const ProductInfo &product,
                     const Configuration &configuration);
