#pragma once

#include "shared/AtomicFile.h"
#include "shared/Configuration.h"

#include <QString>
#include <QStringList>

// The PROFIBUS GSD file (revision 5) of the gateways with a PROFIBUS DP slave side: a
// modular station whose input and output data are offered
// as modules of at most 64 bytes, as many as the configured lengths need.

// The data lengths in bytes as the master sees them: input is what it reads from the
// gateway.
struct GsdLengths
{
    qint32 input = 0;
    qint32 output = 0;
};

// Reads the lengths from the configuration's "ParGen.xml" (its File_ParGen): input
// PROFIBUS_SLAVE_NB_IN and output PROFIBUS_SLAVE_NB_OUT where the gateway's counts name
// the data as the master sees it, the other way round otherwise; a missing element or one
// holding no number gives 0. False with the reason when the file exists but cannot be
// read, and for a type without a GSD file; a missing file reads as all 0.
bool Read_GSD_Lengths(const ProductInfo &product, const Configuration &configuration,
                      GsdLengths *lengths, QString *error);

// The lengths the export writes: without "ParGen.xml" the file would describe a station
// without data, so its absence is an error here (UI text 336); otherwise as
// Read_GSD_Lengths.
bool readGsdExportLengths(const ProductInfo &product, const Configuration &configuration,
                          GsdLengths *lengths, QString *error);

// The lines of the file, without line ends; none for a gateway without a GSD file.
QStringList gsdFileLines(const ProductInfo &product, const GsdLengths &lengths);

// Every product type with a GSD model, in table order.
QList<int> gsdModelProductTypes();

// Replaces the file at path whole with the GSD of the gateway, in the code page of
// the engineering tools with CR LF line ends; the old file stays when anything fails.
// IfExists::Keep writes the file only where none stands. A gateway without a GSD file
// writes nothing and gives false.
bool Write_GSD_File(const QString &path, const ProductInfo &product, const GsdLengths &lengths,
                    QString *error, IfExists ifExists = IfExists::Replace);

// The path the file is written to: the chosen one, with ".gsd" added unless it already
// ends so in any letter case.
QString gsdFilePath(const QString &chosen);
