#pragma once

#include "shared/Configuration.h"

class QWidget;

// Whether the configuration may be exported by the program of product: one whose
// "ParGen.xml" another product type wrote would give its engineering tool a description of
// the wrong gateway. Shows the refusal and gives false.
bool exportableConfiguration(QWidget *owner, const ProductInfo &product,
                             const Configuration &configuration);
