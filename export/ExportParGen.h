#pragma once

#include "shared/Configuration.h"
#include "shared/XmlFile.h"

#include <QString>

#include <optional>

// How the exporters read a configuration's files: "ParGen.xml" (its File_ParGen) and the
// element values the device descriptions carry.

// Whether a configuration file is there: its path is set and names a file.
bool exportFileExists(const QString &path);

// The texts of the configuration's "ParGen.xml" in *parGen, or nothing when the file does
// not exist. False with the reason in *error when it exists but cannot be read.
bool loadExportParGen(const Configuration &configuration, std::optional<XmlElementTexts> *parGen,
                      QString *error);

// Every text within the root's element name, those of elements inside it included; empty
// when the element or the file is missing.
QString parGenText(const std::optional<XmlElementTexts> &parGen, const char *name);

// The integer text of the root's element name (IntText); fallback when the element or the
// file is missing or the element holds no number.
qint32 parGenInt(const std::optional<XmlElementTexts> &parGen, const char *name, qint32 fallback);
