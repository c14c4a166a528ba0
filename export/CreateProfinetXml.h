#pragma once

#include "shared/Configuration.h"

#include <QString>

class QWidget;
class TFProfinetFileName;

// Asks for the folder (starting in the configuration's folder), asks before replacing a
// file, then writes the GSDML file of product and configuration under name there. Errors
// are shown in an error box; Cancel and No end it quietly.
void Create_PROFINET_XML(QWidget *owner, const ProductInfo &product,
                         const Configuration &configuration, const QString &name);

// The main window's "PROFINET XML": the file-name dialog, then on OK the export with
// the name it composed.
void PROFINET_XML(QWidget *owner, const ProductInfo &product, const Configuration &configuration,
                  TFProfinetFileName &dialog);
