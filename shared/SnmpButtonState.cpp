#include "SnmpButtonState.h"

#include "Errors.h"
#include "IntText.h"
#include "ProductTable.h"
#include "RegularFile.h"
#include "SharedRoutines.h"
#include "ULanguage.h"
#include "XmlFile.h"

#include <QFileInfo>

namespace {

bool parGenIsThere()
{
    return !File_ParGen.isEmpty() && pathExists(File_ParGen);
}

} // namespace

SnmpMapTypeReading readSnmpMapType()
{
    Configuration configuration;
    configuration.File_ParGen = File_ParGen;
    return readSnmpMapType(configuration);
}

SnmpMapTypeReading readSnmpMapType(const Configuration &configuration)
{
    SnmpMapTypeReading reading;
    const QString &path = configuration.File_ParGen;
    if (path.isEmpty() || !pathExists(path))
        return reading;
    XmlElementTexts texts;
    if (!texts.read(path, &reading.error)) {
        reading.readable = false;
        return reading;
    }
    const QLatin1StringView name("SNMP_MapType");
    reading.value = texts.contains(name) ? intTextOr(texts.allText(name), 0) : 0;
    return reading;
}

SnmpButtonsCheck Select_Type_Check()
{
    SnmpButtonsCheck check;
    // The file is read for every one of these types, so a broken one is reported for
    // each; only the agents whose map the user chooses take their state from it.
    const SnmpMapTypeReading mapType = readSnmpMapType();
    if (!mapType.readable)
        throw TessalineError(mapType.error);
    const ProductInfo *product = productInfo(Product_Type);
    if (!product || !product->snmpAgent)
        return check;
    switch (product->snmpAgent->map) {
    case SnmpMapChoice::MapType:
        check.result = mapType.value;
        check.enabled = check.result == 1;
        break;
    case SnmpMapChoice::DynamicOnly:
        check.enabled = true;
        break;
    case SnmpMapChoice::Dynamic:
    case SnmpMapChoice::MapElement:
        break;
    }
    return check;
}

SnmpButtonsCheck Select_Map_SNMP_Check()
{
    SnmpButtonsCheck check;
    check.result = 0;
    int mapType = 0;
    if (parGenIsThere()) {
        XmlElementTexts texts;
        QString error;
        if (!texts.read(File_ParGen, &error))
            throw TessalineError(error);
        const QLatin1StringView name("SNMP_MAP");
        if (texts.contains(name))
            mapType = SNMP_Map_Type_Code(texts.allText(name));
    }
    check.enabled = mapType == 1;
    return check;
}

SnmpButtonsCheck snmpButtonsCheck()
{
    switch (snmpButtonsSource(Product_Type)) {
    case SnmpButtonsSource::MapType:
        return Select_Type_Check();
    case SnmpButtonsSource::Map:
        return Select_Map_SNMP_Check();
    case SnmpButtonsSource::None:
        break;
    }
    return SnmpButtonsCheck();
}
