#include "SnmpButtonState.h"

#include "Errors.h"
#include "IntText.h"
#include "SharedRoutines.h"
#include "ULanguage.h"
#include "XmlFile.h"

#include <QDomDocument>
#include <QFileInfo>

namespace {

// The root of "ParGen.xml", or a null element when there is no such file.
QDomElement loadParGenRoot(QDomDocument *doc)
{
    if (File_ParGen.isEmpty() || !QFileInfo(File_ParGen).isFile())
        return QDomElement();
    QString error;
    if (!loadXmlFile(File_ParGen, doc, &error))
        throw TessalineError(error);
    return doc->documentElement();
}

} // namespace

SnmpButtonsCheck Select_Type_Check()
{
    SnmpButtonsCheck check;
    QDomDocument doc;
    const QDomElement root = loadParGenRoot(&doc);
    if (!root.isNull() && (Product_Type == 18 || Product_Type == 19)) {
        const QDomElement mapType = root.firstChildElement(QStringLiteral("SNMP_MapType"));
        check.result = mapType.isNull() ? 0 : intTextOr(mapType.text(), 0);
    }
    switch (Product_Type) {
    case 18:
    case 19:
        check.enabled = check.result == 1;
        break;
    case 30:
    case 1018:
        check.enabled = true;
        break;
    default:
        break;
    }
    return check;
}

SnmpButtonsCheck Select_Map_SNMP_Check()
{
    SnmpButtonsCheck check;
    check.result = 0;
    QDomDocument doc;
    const QDomElement root = loadParGenRoot(&doc);
    int mapType = 0;
    if (!root.isNull()) {
        const QDomElement map = root.firstChildElement(QStringLiteral("SNMP_MAP"));
        if (!map.isNull())
            mapType = SNMP_Map_Type_Code(map.text());
    }
    check.enabled = mapType == 1;
    return check;
}
