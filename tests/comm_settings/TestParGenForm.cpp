#include "comm_settings/ParGenCheck.h"
#include "comm_settings/ParGenFile.h"
#include "comm_settings/ParGenForm.h"
#include "comm_settings/ParGenLayout.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

#include "FormRows.h"
#include "ParGenTestSupport.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QSet>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace ParGenGroup;

ParGenValues defaultsOf(const ParGenForm &form)
{
    ParGenValues values;
    applyParGenDefaultsWithoutFile(values, form);
    return values;
}

// A row that the code can walk: each element written once, every check reading a group
// the row lists, every control its layout places on the form, its rows in an order the
// layout can follow.
void expectConsistent(const ParGenForm &form)
{
    QSet<QString> names;
    for (const QString &name : parGenElementNames(form)) {
        EXPECT_FALSE(names.contains(name)) << name.toStdString() << " written twice";
        names.insert(name);
    }

    // A new configuration passes its first OK: each check found its group and its values.
    QString message;
    EXPECT_TRUE(Controllo_Dati(defaultsOf(form), {}, &message, form)) << message.toStdString();

    for (int level = 0; level < 3; ++level) {
        for (int mapType = 0; mapType < 2; ++mapType) {
            ParGenValues values = defaultsOf(form);
            values.snmp.securityLevel = level;
            values.snmpAgentV3.securityLevel = level;
            values.snmp.privMode = 1;
            values.snmpMapType = mapType;
            EXPECT_EQ(parGenLayout(values, ParGenBoxStates(), form).unknownControls, QStringList());
        }
    }

    // The SNMP map stands below the version rows; rows shown only with the dynamic map
    // need the map type shown.
    const SnmpV3 *snmp = form.find<SnmpV3>();
    if (form.find<SnmpMap>()) {
        EXPECT_TRUE(snmp && snmp->top != 0) << "an SNMP map without the version rows";
    }
    if (snmp && snmp->withDynamicMapOnly) {
        const SnmpMapType *mapType = form.find<SnmpMapType>();
        EXPECT_TRUE(mapType && mapType->top != 0 && !mapType->alwaysDynamic)
            << "SNMP rows that wait for a map type the user cannot choose";
    }
}

TEST(ParGenForm, EveryProductTypeHasOneConsistentRow)
{
    QSet<int> rowTypes;
    for (const ParGenForm &form : parGenForms()) {
        EXPECT_FALSE(rowTypes.contains(form.type)) << "two rows for type " << form.type;
        rowTypes.insert(form.type);
        EXPECT_TRUE(allProductTypes().contains(form.type)) << "a row for no type " << form.type;
    }
    for (int type : allProductTypes()) {
        SCOPED_TRACE(QStringLiteral("product type %1").arg(type).toStdString());
        const ParGenForm *form = parGenForm(productRow(type));
        ASSERT_NE(form, nullptr) << "no row in the form table";
        expectConsistent(*form);
    }
}

TEST(ParGenForm, AGatewayWithoutARowHasNothingToCheckOrSave)
{
    // A row of the product table that the form table lacks.
    ProductInfo product = productRows().first();
    product.type = noSuchProductType;
    ASSERT_EQ(parGenForm(product), nullptr);
    const QString noForm =
        QStringLiteral("Product type %1 has no communication settings.").arg(noSuchProductType);
    QString error;
    EXPECT_EQ(parGenFileBytes(ParGenValues(), product, &error), QByteArray());
    EXPECT_EQ(error, noForm);
    QString message;
    EXPECT_FALSE(Controllo_Dati(ParGenValues(), {}, &message, product));
    EXPECT_EQ(message, noForm);
}

TEST(ParGenForm, AVariantWithTwoSidesOfItsOwnIsRowsAlone)
{
    Load_Default_Texts();
    const ParGenForm form = likeFourWithAnSnmpAgent();
    expectConsistent(form);

    // Type 4's elements, then the map type and the agent's.
    QStringList expected = parGenElementNames(formOf(4));
    expected << "SNMP_MapType";
    for (const char *kind : {"IP", "SM", "GAT"}) {
        for (int i = 1; i <= 4; ++i)
            expected << QStringLiteral("SNMP_%1%2").arg(QLatin1String(kind)).arg(i);
    }
    expected << "SNMP_EN_GAT"
             << "SNMP_Name_of_Station"
             << "SNMP_Contact"
             << "SNMP_Location"
             << "SNMP_VERSION1"
             << "SNMP_VERSION2"
             << "SNMP_VERSION3"
             << "SNMP_VER3_USER"
             << "SNMP_VER3_SECURITY_LEVEL"
             << "SNMP_VER3_AUTHORITY"
             << "SNMP_VER3_AUTHORITY_MODE"
             << "SNMP_VER3_PRIVACY"
             << "SNMP_VER3_PRIVACY_MODE";
    EXPECT_EQ(parGenElementNames(form), expected);

    // A new configuration starts with type 18's dynamic map.
    const ParGenValues defaults = defaultsOf(form);
    EXPECT_EQ(defaults.snmpMapType, 1);

    // The checks of both sides, the Modbus master's first.
    struct Case
    {
        const char *name;
        std::function<void(ParGenValues &)> change;
        int message;
    };
    const Case cases[] = {
        {"Modbus master time-out", [](ParGenValues &v) { v.modbusMasterTimeout = "100001"; }, 175},
        {"byte count", [](ParGenValues &v) { v.nbIn = "0"; }, 166},
        {"agent's address", [](ParGenValues &v) { v.snmpAgent.ip[0] = "x"; }, 924},
        {"agent's privacy phrase",
         [](ParGenValues &v) {
             v.snmpAgentV3.securityLevel = 2;
             v.snmpAgentV3.privPass = "12345678901234567";
         },
         1803},
        {"both sides: the master's first",
         [](ParGenValues &v) {
             v.snmpAgent.ip[0] = "x";
             v.modbusMasterTimeout = "x";
         },
         175},
    };
    QString message;
    EXPECT_TRUE(Controllo_Dati(defaults, {}, &message, form)) << message.toStdString();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ParGenValues values = defaults;
        c.change(values);
        EXPECT_FALSE(Controllo_Dati(values, {}, &message, form));
        EXPECT_EQ(message, uiText(c.message));
    }
}

} // namespace
