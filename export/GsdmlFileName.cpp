/*
 * Composes and checks GSDML file names and joins them to the folder chosen for the export.
 */
#include "GsdmlFileName.h"

#include "shared/IntText.h"
#include "shared/Workspace.h"

#include <QFileInfo>

QString gsdmlDateSuffix(const QDate &date)
{
    return QStringLiteral("-%1%2%3.xml")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString composeGsdmlFileName(const QString &prefix, const QString &userPart, const QString &suffix)
{
    if (trimBlanks(userPart).isEmpty())
        return prefix + suffix;
    // With prefix "P" and suffix "-20270305.xml", both "_A" and "A" give "P_A-20270305.xml": the
    // separator is not doubled.
    if (userPart.startsWith(u'_'))
        return prefix + userPart + suffix;
    return prefix + QLatin1Char('_') + userPart + suffix;
}

bool isValidGsdmlUserPart(const QString &userPart)
{
    // Blank passes because composeGsdmlFileName then leaves the part out.
    return trimBlanks(userPart).isEmpty() || isValidNameComponent(userPart);
}

QString profinetUserPartError()
{
    return QStringLiteral("Error! The User Part cannot be \".\" or \"..\" and cannot hold \"/\", "
                          "\"\\\" or control characters");
}

QString gsdmlExportPath(const QString &chosenPath, const QString &name)
{
    QString folder = QFileInfo(chosenPath).path();
    // The path of a root folder already ends in "/", so adding one unconditionally would double
    // it.
    if (!folder.endsWith(u'/'))
        folder += QLatin1Char('/');
    return folder + name;
}
