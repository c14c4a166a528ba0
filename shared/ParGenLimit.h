#pragma once

#include <QString>

struct Configuration;

// A number that an editor takes from the open configuration's "ParGen.xml" (at parGenPath)
// at every show: the text of the element `element` under the root, read as an integer text
// (IntText). fallback when no configuration is open (an empty path), the file does not
// exist, the element is missing or its text is no number.
//
// A file that exists but cannot be read also gives fallback; its error then goes into
// *error, since the editors end their load there rather than go on with limits the
// configuration does not have. *error is left alone otherwise.
qint32 readParGenLimit(const QString &parGenPath, const QString &element, qint32 fallback,
                       QString *error = nullptr);

// The same from the "ParGen.xml" of configuration (its File_ParGen).
qint32 readParGenLimit(const Configuration &configuration, const QString &element, qint32 fallback,
                       QString *error = nullptr);
