#include "ParGenLimit.h"

#include "IntText.h"
#include "RegularFile.h"
#include "ULanguage.h"
#include "XmlFile.h"

#include <QFileInfo>

qint32 readParGenLimit(const QString &element, qint32 fallback, QString *error)
{
    Configuration configuration;
    configuration.File_ParGen = File_ParGen;
    return readParGenLimit(configuration, element, fallback, error);
}

qint32 readParGenLimit(const Configuration &configuration, const QString &element, qint32 fallback,
                       QString *error)
{
    const QString &path = configuration.File_ParGen;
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
