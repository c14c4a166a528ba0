#pragma once

#include "shared/Configuration.h"

class QWidget;

// The main window's "PROFIBUS GSD": without the configuration's "ParGen.xml" an error;
// otherwise asks for the file (starting in the configuration's folder), asks before
// replacing one, and writes the GSD of product. Errors are shown in an error box; Cancel
// and No end it quietly.
void Create_GSD_File(QWidget *owner, const ProductInfo &product,
                     const Configuration &configuration);
