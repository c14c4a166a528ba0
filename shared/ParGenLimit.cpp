/*
 * Reads one number from an XML file, afresh on each call. The existence test comes before the
 * read, so that a missing file gives fallback without an error, while a file that is there but
 * fails to load reports one.
 */
#include "ParGenLimit.h"

#include "Configuration.h"
#include "IntText.h"
#include "RegularFile.h"
#include "XmlFile.h"

#include <QFileInfo>

qint32 readParGenLimit(const QString &path, const QString &element, qint32 fallback, QString *error)
{
    if (path.isEmpty() || !pathExists(path))
        return fallback;
    XmlElementTexts texts;
    QString loadError;
    if (!texts.read(path, &loadError)) {
        if (error)
            *error = loadError;
        return fallback;
    }
    return texts.contains(element) ? intTextOr(texts.allText(element), fallback) : fallback;
}

qint32 readParGenLimit(const Configuration &configuration, const QString &element, qint32 fallback,
                       QString *error)
{
    return readParGenLimit(configuration.File_ParGen, element, fallback, error);
}
