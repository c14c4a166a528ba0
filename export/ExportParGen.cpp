#include "ExportParGen.h"

#include "shared/IntText.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

bool exportFileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool loadExportParGen(QDomElement *root, QDomDocument *doc, QString *error)
{
    *root = QDomElement();
    if (!exportFileExists(File_ParGen))
        return true;
    if (!loadXmlFile(File_ParGen, doc, error))
        return false;
    *root = doc->documentElement();
    return true;
}

qint32 parGenInt(const QDomElement &root, const char *name, qint32 fallback)
{
    return intTextOr(childElementText(root, QLatin1String(name)), fallback);
}
