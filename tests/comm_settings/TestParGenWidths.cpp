// Every type's form against the widths the compile keeps: whatever a free-text edit of the
// form lets a user type, the compile takes whole. The form picks the width of each field by
// its row; the compile picks the field it fills by its driver. A row that picks a wider field
// than its driver fills fails here, by the edit and its element.

#include "comm_settings/ParGenCheck.h"
#include "comm_settings/ParGenFile.h"
#include "comm_settings/ParGenLayout.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

#include "FormRows.h"
#include "ParGenCompileSupport.h"
#include "TestSupport.h"

#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The value behind each free-text edit of the form.
QString &textOf(ParGenValues &v, const QString &edit)
{
    static const QHash<QString, QString ParGenValues::*> plain = {
        {"E_Profinet_Name_Station", &ParGenValues::stationName},
        {"E_SNMP_PROFINET_Contact", &ParGenValues::snmpContact},
        {"E_SNMP_PROFINET_Location", &ParGenValues::snmpLocation},
        {"E_SNMP_Name_Of_Station", &ParGenValues::snmpAgentStationName},
        {"E_SNMP_Contact", &ParGenValues::snmpAgentContact},
        {"E_SNMP_Location", &ParGenValues::snmpAgentLocation},
    };
    if (const auto member = plain.value(edit))
        return v.*member;
    SnmpV3Settings &snmp = edit.startsWith(u"E_PROFI_SNMP_") ? v.snmp : v.snmpAgentV3;
    if (edit.endsWith(u"_User"))
        return snmp.user;
    if (edit.endsWith(u"_Auth_Pass"))
        return snmp.authPass;
    EXPECT_TRUE(edit.endsWith(u"_Priv_Pass")) << "no value for " << edit.toStdString();
    return snmp.privPass;
}

// Whether the control shows, its group box and every other parent with it.
bool shown(const ParGenLayout &layout, const QString &name)
{
    static const QHash<QString, QString> parents = [] {
        QHash<QString, QString> p;
        for (const ParGenControl &c : parGenControls())
            p.insert(c.name, c.parent);
        return p;
    }();
    for (QString n = name; !n.isEmpty(); n = parents.value(n)) {
        const ControlPlacement *placed = layout.find(n);
        if (!placed || !placed->visible)
            return false;
    }
    return true;
}

// The type's defaults with every SNMP row shown: version 3, authentication and privacy
// with AES (which shows the Hex box), the dynamic map.
ParGenValues everyRowShown(int type, bool hex)
{
    ParGenValues v;
    applyParGenDefaultsWithoutFile(v, formOf(type));
    v.snmpMapType = 1;
    for (SnmpV3Settings *snmp : {&v.snmp, &v.snmpAgentV3}) {
        snmp->version = 2;
        snmp->securityLevel = 2;
        snmp->privMode = 1;
        snmp->privHex = hex;
        snmp->authPass = QStringLiteral("authpass");
    }
    return v;
}

TEST(ParGenWidths, WhatTheFormLetsThroughTheCompileKeeps)
{
    Load_Default_Texts();
    QTemporaryDir workspace;
    ASSERT_TRUE(workspace.isValid());
    // Digits and letters of both kinds: a hexadecimal phrase takes it as well as a name.
    const QString typed = QStringLiteral("9a").repeated(40);
    int configurations = 0;
    for (const ProductInfo &row : productRows()) {
        for (const bool hex : {false, true}) {
            const ParGenValues start = everyRowShown(row.type, hex);
            if (hex && !privacyHexShown(start, formOf(row.type)))
                continue;
            const ParGenLayout layout = parGenLayout(start, ParGenBoxStates(), formOf(row.type));
            for (const ParGenTypingLimit &limit : parGenTypingLimits(start, formOf(row.type))) {
                if (!shown(layout, limit.edit))
                    continue;
                ParGenValues values = start;
                textOf(values, limit.edit) = typed.left(limit.limit);
                // What OK refuses never reaches the compile.
                if (!Controllo_Dati(values, {}, nullptr, row))
                    continue;
                const ProgramState state = newConfigurationOn(
                    row, workspace.path(), QStringLiteral("C%1").arg(++configurations));
                QString error;
                ASSERT_TRUE(
                    writeAll(state.configuration.File_ParGen, parGenFileBytes(values, row, &error)))
                    << error.toStdString();
                BankImages images;
                EXPECT_TRUE(compileConfiguration(state, &images, &error))
                    << row.gatewayName().toStdString() << (hex ? " (hexadecimal)" : "")
                    << ": the form lets " << limit.edit.toStdString() << " hold "
                    << limit.limit << " characters, which the compile refuses: "
                    << error.toStdString();
            }
        }
    }
}

} // namespace
