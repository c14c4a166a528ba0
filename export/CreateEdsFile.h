#pragma once

#include "shared/Configuration.h"

#include <QString>

class QWidget;

// The main window's "EDS File" after its save dialog: asks before replacing a file
// there, then writes the EDS file of product and configuration to path. Errors are shown
// in an error box; No ends it quietly.
void Write_EDS_File(QWidget *owner, const ProductInfo &product,
                    const Configuration &configuration, const QString &path);
