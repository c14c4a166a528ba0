/*
 * Turns the SNMP trap table of a configuration into the text of an SNMPv2 MIB module.
 * Read_SNMP_Trap_Lists fills the object lists from the XML file, and Write_MIB_File checks the
 * names in such lists, has mibFileLines build the lines and writes them. The number of an object
 * is stored nowhere: naming, checking and line building each derive it from the position in the
 * list, so the lists must keep their order between these steps. mibFileLines checks nothing
 * itself, so its result is a usable module only for lists that checkMibObjectNames accepts.
 */
#include "USNMP_MIB.h"

#include "export/AnsiText.h"
#include "export/ExportParGen.h"
#include "export/MakerSettings.h"

#include "shared/AtomicFile.h"
#include "shared/ProductTable.h"
#include "shared/SharedRoutines.h"
#include "shared/XmlFile.h"

#include <QDir>
#include <QSet>

namespace {

// SMIv2 descriptors are at most 64 characters.
constexpr int maxNameLength = 64;
// The data blocks of each direction.
constexpr int dataBlocks = 8;

const QString tab = QStringLiteral("\t");

// The wording for messages to the user; the element names in the XML, such as "SNMP_Trap_Read",
// are different strings.
QString sectionName(bool isRead)
{
    return isRead ? QStringLiteral("SNMP Read") : QStringLiteral("SNMP Write");
}

bool readSection(const XmlTable &table, const char *section, QList<MibObject> *objects,
                 const QString &path, QString *error)
{
    // A null result means that the element is absent and is an error. A section that is there but
    // has no rows skips the loop and succeeds with no objects.
    const QList<XmlRow> *rows = table.sectionRows(QLatin1StringView(section));
    if (!rows) {
        if (error)
            *error = QStringLiteral("%1 has no element \"%2\": the MIB module was not written.")
                         .arg(QDir::toNativeSeparators(path), QLatin1String(section));
        return false;
    }
    int fileRow = 0;
    for (const XmlRow &row : *rows) {
        // Counted before the Enable test, so disabled rows count too. With rows Y, N, Y the
        // objects get fileRow 1 and 3, while their numbers in the module are 1 and 2.
        ++fileRow;
        // An object of the gateway only when enabled; a blank before the Y disables it,
        // as it does for the compiler.
        if (asciiUpper(row.value("Enable")) != QLatin1String("Y"))
            continue;
        MibObject object;
        object.description = row.value("Description");
        // INT in either case is the one type tested for; a row with another type, or with none,
        // becomes an OCTET STRING.
        object.isInteger = asciiUpper(row.value("Type")) == QLatin1String("INT");
        object.fileRow = fileRow;
        objects->append(object);
    }
    return true;
}

QString syntaxOf(const MibObject &object)
{
    return object.isInteger ? QStringLiteral("INTEGER") : QStringLiteral("OCTET STRING");
}

// Names the module itself defines or imports, which no object may take.
QSet<QString> fixedNames()
{
    // Lower-case names are enough here: a name such as DisplayString is refused for its first
    // letter before this set is consulted. A new fixed object in mibFileLines needs its name added
    // here, or a description could define it a second time.
    QSet<QString> names = {
        QStringLiteral("identity"),    QStringLiteral("korvan"),    QStringLiteral("gateway"),
        QStringLiteral("application"), QStringLiteral("data"),      QStringLiteral("hellostring"),
        QStringLiteral("countin"),     QStringLiteral("countout"),  QStringLiteral("bufferin"),
        QStringLiteral("bufferinval"), QStringLiteral("bufferout"), QStringLiteral("bufferoutval"),
        QStringLiteral("traps"),       QStringLiteral("trapsval"),  QStringLiteral("enterprises"),
    };
    for (int b = 1; b <= dataBlocks; ++b) {
        names.insert(QStringLiteral("bufferinblk%1").arg(b));
        names.insert(QStringLiteral("bufferoutblk%1").arg(b));
    }
    return names;
}

} // namespace

bool Read_SNMP_Trap_Lists(const ProductInfo &product, const Configuration &configuration,
                          MibObjectLists *lists, QString *error)
{
    *lists = MibObjectLists();
    // Without the file the lists stay empty and the call succeeds, so a module with just the fixed
    // part can still be written.
    const QString &path = configuration.File_SNMP_Trap;
    if (!exportFileExists(path))
        return true;
    XmlTable table;
    if (!table.read(path, error))
        return false;
    // Both sections go into a local copy that reaches the caller after the last check. A failure
    // in the write section therefore leaves the caller with empty lists, not with the read objects
    // alone.
    MibObjectLists read;
    if (!readSection(table, "SNMP_Trap_Read", &read.read, path, error))
        return false;
    // The product is asked first, so a file without a write section is no error for an agent that
    // has no write objects.
    if (snmpWriteObjects(product) &&
        !readSection(table, "SNMP_Trap_Write", &read.write, path, error))
        return false;
    *lists = read;
    return true;
}

// The checker and the line builder both take names from here, so the name checked is the name
// written. The third read object without a description becomes bufferinval3.
QString mibObjectName(const MibObject &object, int n, bool isRead)
{
    if (!object.description.isEmpty())
        return object.description;
    return (isRead ? QStringLiteral("bufferinval") : QStringLiteral("bufferoutval")) +
           QString::number(n);
}

bool checkMibObjectNames(const MibObjectLists &lists, QString *error)
{
    // One set serves both directions, so a write object cannot repeat the name of a read object
    // either.
    QSet<QString> taken = fixedNames();
    // The notifications take their names first: each read object has one.
    for (int n = 1; n <= lists.read.size(); ++n)
        taken.insert(QStringLiteral("trapval%1").arg(n));
    for (const bool isRead : {true, false}) {
        const QList<MibObject> &objects = isRead ? lists.read : lists.write;
        for (int n = 1; n <= objects.size(); ++n) {
            const MibObject &object = objects.at(n - 1);
            // The generated names are checked like the typed ones. If object 1 is described as
            // "bufferinval2" and object 2 has no description, both yield bufferinval2 and the row
            // of object 2 is reported.
            const QString name = mibObjectName(object, n, isRead);
            QString problem;
            if (Check_Identifier_Chars(name, 1))
                problem = QStringLiteral("holds characters other than letters and digits or "
                                         "does not begin with a lower-case letter");
            else if (name.size() > maxNameLength)
                problem = QStringLiteral("is longer than %1 characters").arg(maxNameLength);
            else if (taken.contains(name))
                problem = QStringLiteral("is a name the module already uses");
            if (!problem.isEmpty()) {
                // The three texts go into one arg call, which fills its markers in a single pass,
                // so a refused name that holds something like "%4" is shown as typed.
                if (error)
                    *error = QStringLiteral("Row %1 of the %2 table: the object name \"%3\" %4. "
                                            "The MIB module was not written.")
                                 .arg(object.fileRow)
                                 .arg(sectionName(isRead), name, problem);
                return false;
            }
            taken.insert(name);
        }
    }
    return true;
}

QStringList mibFileLines(const MibObjectLists &lists)
{
    const MakerSettings &maker = makerSettings();
    // SMIv2 wants MODULE-IDENTITY as the first definition after the imports, so identity comes
    // before its parent korvan, which ASN.1 allows to be defined later. The CONTACT-INFO string
    // opens before the street address and closes after the mail domain, so lines added between
    // them become part of that text.
    QStringList lines = {
        QStringLiteral("GATEWAY DEFINITIONS ::= BEGIN"),
        QStringLiteral("IMPORTS"),
        // Notifications are a macro of SNMPv2-SMI too.
        QStringLiteral("       MODULE-IDENTITY,OBJECT-TYPE,NOTIFICATION-TYPE"),
        QStringLiteral("         FROM SNMPv2-SMI"),
        QStringLiteral("         DisplayString, TimeStamp"),
        QStringLiteral("         FROM SNMPv2-TC"),
        QStringLiteral("         enterprises"),
        QStringLiteral("         FROM RFC1155-SMI;"),
        QString(),
        QStringLiteral("identity MODULE-IDENTITY"),
        QStringLiteral("    LAST-UPDATED \"201701310000Z\""),
        QStringLiteral("    ORGANIZATION \"") + maker.webAddress + u'"',
        QStringLiteral("    CONTACT-INFO"),
        tab + QStringLiteral(" \"") + maker.streetAddress,
        QStringLiteral("    ") + maker.postalCode + u' ' + maker.town + u' ' + maker.province,
        QStringLiteral("    ") + maker.country,
        QStringLiteral("    email:    ") + maker.mailDomain + u'"',
        QStringLiteral("    DESCRIPTION"),
        tab + QStringLiteral("\"MIB objects for agent module \""),
        QStringLiteral("    REVISION     \"201701310000Z\""),
        QStringLiteral("    DESCRIPTION"),
        tab + QStringLiteral("\"Corrected notification \""),
        QStringLiteral("    REVISION     \"200202060000Z\""),
        QStringLiteral("    DESCRIPTION"),
        tab + QStringLiteral("\"First draft\""),
        QStringLiteral("    ::= { korvan 2 }"),
        QStringLiteral("korvan          OBJECT IDENTIFIER ::= { enterprises %1 }")
            .arg(maker.snmpEnterpriseNumber),
        QStringLiteral("gateway OBJECT IDENTIFIER::= { korvan 1 }"),
        QStringLiteral("application OBJECT IDENTIFIER::= { gateway 1 }"),
        QStringLiteral("data OBJECT IDENTIFIER::= { application 1 }"),
        QStringLiteral("hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS "
                       "current  DESCRIPTION \"\" ::= { data 1}"),
        QStringLiteral("countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS "
                       "current  DESCRIPTION \"\" ::= { data 2}"),
        QStringLiteral("countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS "
                       "current  DESCRIPTION \"\" ::= { data 3}"),
    };
    // Under data the numbers 1 to 3 are taken by the fixed objects, so the read branch is 4 and
    // the write branch 5. The second read object thus ends up at korvan.1.1.1.4.9.2.
    for (const bool isRead : {true, false}) {
        const QString buffer = isRead ? QStringLiteral("bufferin") : QStringLiteral("bufferout");
        const QString access = isRead ? QStringLiteral("read-only") : QStringLiteral("read-write");
        lines << QStringLiteral("%1 OBJECT IDENTIFIER::= { data %2 }")
                     .arg(buffer)
                     .arg(isRead ? 4 : 5);
        for (int b = 1; b <= dataBlocks; ++b)
            lines << QStringLiteral("%1blk%2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS %3 STATUS "
                                    "current DESCRIPTION \"data block n.%2\" ::= { %1 %2 }")
                         .arg(buffer)
                         .arg(b)
                         .arg(access);
        // The 9 follows the last of the eight data blocks; with a larger dataBlocks, block 9 and
        // this branch would get the same identifier.
        lines << QStringLiteral(" %1val OBJECT IDENTIFIER::= { %1 9 }").arg(buffer);
        const QList<MibObject> &objects = isRead ? lists.read : lists.write;
        // Numbers follow the enabled rows alone. Disabling the second of three rows moves the
        // third from number 3 to 2, so its identifier changes and managers need the new module.
        for (int n = 1; n <= objects.size(); ++n) {
            const MibObject &object = objects.at(n - 1);
            // The description is inserted twice, as name and as quoted text, without escaping. The
            // name check keeps quotes out, and also percent signs, which the second arg call could
            // take for a marker.
            lines << QStringLiteral("%1 OBJECT-TYPE SYNTAX %2 MAX-ACCESS %3 STATUS current "
                                    "DESCRIPTION \"%4\" ::= { %5val %6 }")
                         .arg(mibObjectName(object, n, isRead), syntaxOf(object), access,
                              object.description, buffer)
                         .arg(n);
        }
    }
    // The notifications hang beside data, not below it: trapval2 is korvan.1.1.2.1.2.
    lines << QStringLiteral("traps OBJECT IDENTIFIER::= { application 2 }");
    lines << QStringLiteral(" trapsval OBJECT IDENTIFIER::= { traps 1 }");
    // A notification names the object whose value it carries; it has no syntax of its own.
    for (int n = 1; n <= lists.read.size(); ++n) {
        // Notification n belongs to read object n, so the name is derived with the same n and the
        // read flag; otherwise an object without a description would be referred to by a name that
        // the module does not define.
        const MibObject &object = lists.read.at(n - 1);
        lines << QStringLiteral("trapval%1 NOTIFICATION-TYPE OBJECTS { %2 } STATUS current "
                                "DESCRIPTION \"%3\" ::= { trapsval %1 }")
                     .arg(n)
                     .arg(mibObjectName(object, n, true), object.description);
    }
    lines << QStringLiteral("END");
    return lines;
}

// A refused name returns before writeFileWhole is called, so the file at path is not touched.
bool Write_MIB_File(const QString &path, const MibObjectLists &lists, QString *error,
                    IfExists ifExists)
{
    if (!checkMibObjectNames(lists, error))
        return false;
    return writeFileWhole(path, ansiTextLines(mibFileLines(lists)), error, ifExists);
}
