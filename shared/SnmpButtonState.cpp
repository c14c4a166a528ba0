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

SnmpMapTypeReading readSnmpMapType()
{
    SnmpMapTypeReading reading;
    if (File_ParGen.isEmpty() || !QFileInfo(File_ParGen).isFile())
        return reading;
    QDomDocument doc;
    if (!loadXmlFile(File_ParGen, &doc, &reading.error)) {
        reading.readable = false;
        return reading;
    }
    bool found = false;
    const QString text =
        childElementText(doc.documentElement(), QStringLiteral("SNMP_MapType"), &found);
    reading.value = found ? intTextOr(text, 0) : 0;
    return reading;
}

SnmpButtonsCheck Select_Type_Check()
{
    SnmpButtonsCheck check;
    // The file is read for every one of these types, so a broken one is reported for
    // each; only 18 and 19 take their state from it.
    const SnmpMapTypeReading mapType = readSnmpMapType();
    if (!mapType.readable)
        throw TessalineError(mapType.error);
    switch (Product_Type) {
    case 18:
    case 19:
        check.result = mapType.value;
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
