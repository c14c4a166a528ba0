#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// How the exporters read the open configuration's files: "ParGen.xml" (File_ParGen)
// and the element values the device descriptions carry.

// Whether a configuration file is there: its path is set and names a file.
bool exportFileExists(const QString &path);

// The root of "ParGen.xml" in *root, or a null element when the file does not exist.
// False with the reason in *error when it exists but cannot be read.
bool loadExportParGen(QDomElement *root, QDomDocument *doc, QString *error);

// The integer text of the root's element name (IntText); fallback when the element is
// missing or holds no number.
qint32 parGenInt(const QDomElement &root, const char *name, qint32 fallback);
