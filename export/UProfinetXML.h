#pragma once

#include "shared/AtomicFile.h"
#include "shared/Configuration.h"

#include "export/GsdmlTemplates.h"

#include <QString>

// The PROFINET device description (GSDML) of the open configuration.

// Reads the input and output lengths and the station name that the document of a
// product carries, from the configuration's "ParGen.xml" or, for the J1939 and NMEA 2000
// gateways, its frame tables (configuration.File_ParGen, File_J1939_..., File_NMEA_...).
// Missing files and elements take their defaults. Returns false with a message for a file
// that is not well-formed XML and for a byte count that the gateway cannot do without;
// values is then unchanged. A type without a document gives false and a message naming
// the gateway.
bool Read_GSDML_Sizes(const ProductInfo &product, const Configuration &configuration,
                      GsdmlValues *values, QString *error);

// Every product type whose document sizes are read here, in table order.
QList<int> gsdmlSizeProductTypes();

// Reads the values from the configuration, then replaces the file at path whole with the
// document of the product; an old file stays as it was when anything fails. A type without a
// document or without a PROFINET device ID (makerSettings) writes nothing and gives false
// with a message naming the gateway.
// IfExists::Keep writes the file only where none stands.
bool Write_GSDML(const ProductInfo &product, const Configuration &configuration,
                 const QString &path, QString *error, IfExists ifExists = IfExists::Replace);
