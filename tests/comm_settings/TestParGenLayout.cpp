#include "comm_settings/ParGenLayout.h"

#include "app/ProductTable.h"

#include "ParGenTestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

QHash<QString, QString> parents()
{
    QHash<QString, QString> map;
    for (const ParGenControl &c : parGenControls())
        map.insert(c.name, c.parent);
    return map;
}

// Every shown control with a size must lie inside its shown, expanded box and must not
// cover another one: a wrong row shows up here for every product type at once.
void expectTidy(const ParGenLayout &layout, int type)
{
    const QHash<QString, QString> parentOf = parents();
    QHash<QString, QRect> boxes;
    for (const ControlPlacement &c : layout.controls) {
        if (c.name.startsWith(QLatin1String("GB_")) && c.visible)
            boxes.insert(c.name, c.geometry);
    }
    QList<const ControlPlacement *> shown;
    for (const ControlPlacement &c : layout.controls) {
        const QString parent = parentOf.value(c.name);
        if (!c.visible || c.geometry.isEmpty() || !boxes.contains(parent))
            continue;
        if (boxes[parent].height() == 26)
            continue; // a collapsed box shows nothing but its strip
        if (c.name.endsWith(QLatin1String("_Collapse")) ||
            c.name.endsWith(QLatin1String("_Expande")))
            continue;
        // The CANopen / SNMP gateway's box ends at the heartbeat row, by design.
        const bool outsideByDesign =
            type == 33 && (c.name == QLatin1String("CB_CANopen_Reset_Data_PROFINET_Fault") ||
                           c.name.contains(QLatin1String("ID_BAUD")));
        if (!outsideByDesign) {
            EXPECT_TRUE(QRect(QPoint(0, 0), boxes[parent].size()).contains(c.geometry))
                << c.name.toStdString() << " outside " << parent.toStdString();
        }
        shown.append(&c);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype k = i + 1; k < shown.size(); ++k) {
            if (parentOf.value(shown[i]->name) != parentOf.value(shown[k]->name))
                continue;
            EXPECT_FALSE(shown[i]->geometry.intersects(shown[k]->geometry))
                << shown[i]->name.toStdString() << " covers " << shown[k]->name.toStdString();
        }
    }
}

TEST(ParGenLayout, ShownControlsFitTheirBoxesForEveryType)
{
    for (int type : allProductTypes()) {
        ProductTypeScope scope(type);
        ParGenValues values;
        applyParGenDefaultsWithoutFile(values);
        for (int level = 0; level < 3; ++level) {
            for (int mapType = 0; mapType < 2; ++mapType) {
                SCOPED_TRACE(QStringLiteral("type %1, level %2, map %3")
                                 .arg(type)
                                 .arg(level)
                                 .arg(mapType)
                                 .toStdString());
                values.snmp.securityLevel = level;
                values.snmpAgentV3.securityLevel = level;
                values.snmp.privMode = 1;
                values.snmpMapType = mapType;
                expectTidy(parGenLayout(values, ParGenBoxStates()), type);
            }
        }
    }
}

TEST(ParGenLayout, EveryNameIsOneControl)
{
    QHash<QString, int> seen;
    for (const ParGenControl &c : parGenControls()) {
        EXPECT_EQ(seen.value(c.name), 0) << c.name.toStdString();
        seen[c.name]++;
        EXPECT_TRUE(c.parent.isEmpty() || seen.contains(c.parent)) << c.name.toStdString();
    }
    for (const ParGenText &t : parGenLangTexts()) {
        EXPECT_TRUE(seen.contains(t.control) || t.control == QLatin1String("FParGen") ||
                    t.control == QLatin1String("L_SW_Desc"))
            << t.control.toStdString();
    }
    for (const QStringList &chain : parGenOctetChains()) {
        for (const QString &name : chain)
            EXPECT_TRUE(seen.contains(name)) << name.toStdString();
    }
}

} // namespace
