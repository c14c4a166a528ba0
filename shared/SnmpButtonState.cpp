/*
 * Works out from the configuration's parameter file whether the SNMP buttons are enabled.
 * snmpButtonsCheck picks the check by product: one takes a number through readSnmpMapType, the
 * other turns a text into a code. Nothing is cached, so a changed file counts at the next call.
 */
#include "SnmpButtonState.h"

#include "Errors.h"
#include "IntText.h"
#include "ProductTable.h"
#include "RegularFile.h"
#include "SharedRoutines.h"
#include "XmlFile.h"

#include <QFileInfo>

namespace {

bool parGenIsThere(const QString &path)
{
    return !path.isEmpty() && pathExists(path);
}

} // namespace

SnmpMapTypeReading readSnmpMapType(const QString &parGenPath)
{
    SnmpMapTypeReading reading;
    if (!parGenIsThere(parGenPath))
        return reading;
    XmlElementTexts texts;
    if (!texts.read(parGenPath, &reading.error)) {
        reading.readable = false;
        return reading;
    }
    const QLatin1StringView name("SNMP_MapType");
    reading.value = texts.contains(name) ? intTextOr(texts.allText(name), 0) : 0;
    return reading;
}

SnmpButtonsCheck Select_Type_Check(const ProductInfo &product, const Configuration &configuration)
{
    SnmpButtonsCheck check;
    // The file is read for every one of these types, so a broken one is reported for
    // each; only the agents whose map the user chooses take their state from it.
    const SnmpMapTypeReading mapType = readSnmpMapType(configuration.File_ParGen);
    if (!mapType.readable)
        throw TessalineError(mapType.error);
    if (!product.snmpAgent)
        return check;
    switch (product.snmpAgent->map) {
    case SnmpMapChoice::MapType:
        // A missing file reads as 1 and enables the buttons; a file without the element reads as 0
        // and disables them.
        check.result = mapType.value;
        check.enabled = check.result == 1;
        break;
    case SnmpMapChoice::DynamicOnly:
        // The file has no say here: result keeps its default of 1.
        check.enabled = true;
        break;
    // For these two, enabled stays without a value.
    case SnmpMapChoice::Dynamic:
    case SnmpMapChoice::MapElement:
        break;
    }
    return check;
}

SnmpButtonsCheck Select_Map_SNMP_Check(const Configuration &configuration)
{
    SnmpButtonsCheck check;
    check.result = 0;
    // Stays 0 when the file or the element is missing, so the buttons are disabled; in
    // Select_Type_Check a missing file can enable them.
    int mapType = 0;
    if (parGenIsThere(configuration.File_ParGen)) {
        XmlElementTexts texts;
        QString error;
        if (!texts.read(configuration.File_ParGen, &error))
            throw TessalineError(error);
        const QLatin1StringView name("SNMP_MAP");
        if (texts.contains(name))
            mapType = SNMP_Map_Type_Code(texts.allText(name));
    }
    // Only enabled carries the outcome; result is 0 either way.
    check.enabled = mapType == 1;
    return check;
}

SnmpButtonsCheck snmpButtonsCheck(const ProductInfo &product, const Configuration &configuration)
{
    switch (snmpButtonsSource(product)) {
    case SnmpButtonsSource::MapType:
        return Select_Type_Check(product, configuration);
    case SnmpButtonsSource::Map:
        return Select_Map_SNMP_Check(configuration);
    case SnmpButtonsSource::None:
        break;
    }
    return SnmpButtonsCheck();
}
