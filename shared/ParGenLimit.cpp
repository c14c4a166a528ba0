#include "ParGenLimit.h"

#include "IntText.h"
#include "ULanguage.h"
#include "XmlFile.h"

#include <QDomDocument>
#include <QFileInfo>

qint32 readParGenLimit(const QString &element, qint32 fallback, QString *error)
{
    const QString path = File_ParGen;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return fallback;
    QDomDocument document;
    QString loadError;
    if (!loadXmlFile(path, &document, &loadError)) {
        if (error)
            *error = loadError;
        return fallback;
    }
    bool found = false;
    const QString text = childElementText(document.documentElement(), element, &found);
    return found ? intTextOr(text, fallback) : fallback;
}
