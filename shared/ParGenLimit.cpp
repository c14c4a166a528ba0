#include "ParGenLimit.h"

#include "Configuration.h"
#include "IntText.h"
#include "RegularFile.h"
#include "ULanguage.h"
#include "XmlFile.h"

#include <QFileInfo>

namespace {

qint32 limitInFile(const QString &path, const QString &element, qint32 fallback, QString *error)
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

} // namespace

qint32 readParGenLimit(const QString &element, qint32 fallback, QString *error)
{
    return limitInFile(File_ParGen, element, fallback, error);
}

qint32 readParGenLimit(const Configuration &configuration, const QString &element, qint32 fallback,
                       QString *error)
{
    return limitInFile(configuration.File_ParGen, element, fallback, error);
}
