/*
 * Gives the exporters one way to read "ParGen.xml", in which a file that does not exist is no
 * error but an empty optional, which the readers below turn into an empty text or the fallback.
 */
#include "ExportParGen.h"

#include "shared/IntText.h"
#include "shared/RegularFile.h"

#include <QFileInfo>

bool exportFileExists(const QString &path)
{
    return !path.isEmpty() && pathExists(path);
}

bool loadExportParGen(const Configuration &configuration, std::optional<XmlElementTexts> *parGen,
                      QString *error)
{
    parGen->reset();
    if (!exportFileExists(configuration.File_ParGen))
        return true;
    // Read into a local first, so a failed read leaves *parGen empty.
    XmlElementTexts texts;
    if (!texts.read(configuration.File_ParGen, error))
        return false;
    *parGen = std::move(texts);
    return true;
}

QString parGenText(const std::optional<XmlElementTexts> &parGen, const char *name)
{
    return parGen ? parGen->allText(QLatin1StringView(name)) : QString();
}

qint32 parGenInt(const std::optional<XmlElementTexts> &parGen, const char *name, qint32 fallback)
{
    return intTextOr(parGenText(parGen, name), fallback);
}
