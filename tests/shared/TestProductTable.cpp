/*
 * Checks the product table and the main window layout derived from it. Rows are looked up by type
 * number through productInfo and productRow, and mainWindowLayout turns a row into a step count, a
 * client size and a list of placed controls. The layout tests read that list back through the
 * small helpers at, shown, shownStepButtons and stepsReadBack. Some expectations are written out
 * by hand for chosen types, while others are computed from the row or from the step count, so a
 * new row is covered by the general tests without being listed.
 */
#include "shared/ProductTable.h"

#include "ProductTypes.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Code finds a variant by its number: each row's number leads to that row and no other,
// and a number no row takes leads nowhere.
TEST(ProductTable, EveryTypeIsFoundByItsNumber)
{
    // The list keeps the order of the rows and the set drops repeats. The list is later compared
    // with allProductTypes(), so that function must give the numbers in row order.
    QList<int> types;
    QSet<int> distinct;
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        EXPECT_GE(row.type, 0);
        // Compares addresses, not contents: the lookup must return the very row in the table, so a
        // copy with equal fields would fail.
        EXPECT_EQ(productInfo(row.type), &row);
        types.append(row.type);
        distinct.insert(row.type);
    }
    // A number taken by two rows enters the set once but the list twice, so the sizes differ.
    EXPECT_EQ(distinct.size(), types.size());
    EXPECT_EQ(allProductTypes(), types);
    EXPECT_EQ(productInfo(-1), nullptr);
    EXPECT_EQ(productInfo(noSuchProductType), nullptr);
}

// Holds every row to the format its strings share, so that a row added later with a misspelt
// title, version or hardware code fails under its own type number.
TEST(ProductTable, EveryRowIsWellFormed)
{
    // One digit, a dot and exactly three digits: "1.114" matches, "1.20" and "10.100" do not.
    const QRegularExpression version("^\\d\\.\\d{3}$");
    for (int type : allProductTypes()) {
        SCOPED_TRACE(type);
        const ProductInfo *p = productInfo(type);
        // An assertion rather than an expectation, because the lines below dereference the
        // pointer.
        ASSERT_NE(p, nullptr);
        const QString title = QString::fromLatin1(p->mainTitle);
        // Every title ends with exactly one blank and names its model code.
        EXPECT_TRUE(title.endsWith(' '));
        // Together with the check above this leaves exactly one trailing blank: two would end with
        // the pair tested here.
        EXPECT_FALSE(title.endsWith("  "));
        // The code must stand between the series name and the next dash. For type 0 the text
        // sought is " - Tessaline CFG-PnCan - ".
        EXPECT_TRUE(title.contains(QStringLiteral(" - Tessaline %1 - ").arg(p->swCode)));
        EXPECT_TRUE(version.match(p->version).hasMatch());
        EXPECT_TRUE(QString::fromLatin1(p->swDesc).endsWith(" - Converter"));
        // The editions sold under another maker's name have no hardware code of their own.
        if (p->brand == ProductBrand::Maker) {
            // The hardware code is the software code with its prefix exchanged: "CFG-PnCan" calls
            // for "GW-PnCan".
            EXPECT_EQ(QString::fromLatin1(p->hardwareCode),
                      QString::fromLatin1(p->swCode).replace("CFG-", "GW-"));
        } else {
            EXPECT_STREQ(p->hardwareCode, "");
        }
    }
}

// One row's expected strings, written out in full so that they do not depend on the table under
// test.
struct IdentityCase
{
    int type;
    const char *title;
    const char *code;
    const char *desc;
    const char *version;
};

// Pins the exact text for six types, two of them editions. Title and description are separate
// strings and need not agree: the title of 2004 ends in "Modbus m " where its description has
// "Modbus Master".
TEST(ProductTable, IdentityStringsOfSampleTypes)
{
    const IdentityCase cases[] = {
        {0, "Korvan - Tessaline CFG-PnCan - PROFINET / CAN ", "CFG-PnCan", "PROFINET / CAN - Converter",
         "1.114"},
        {7, "Korvan - Tessaline CFG-PnNmea - PROFINET / NMEA 2000 ", "CFG-PnNmea",
         "PROFINET / NMEA 2000 - Converter", "1.004"},
        {21, "Korvan - Tessaline CFG-MbusSnmp - M-Bus Master / SNMP Agent ", "CFG-MbusSnmp",
         "M-Bus Master / SNMP Agent - Converter", "1.202"},
        {35, "Korvan - Tessaline CFG-SnmpEip - SNMP Agent / EtherNet/IP Slave ", "CFG-SnmpEip",
         "SNMP Agent / EtherNet/IP Slave - Converter", "1.000"},
        {1018, "Zelvanto - Tessaline KVT-MSA Station - Modbus Master / SNMP ", "KVT-MSA Station",
         "Modbus Master / SNMP - Converter", "1.700"},
        {2004, "Quorrim - Tessaline XL-NW193MDT-311913 - PROFINET / Modbus m ", "XL-NW193MDT-311913",
         "PROFINET / Modbus Master - Converter", "1.815"},
    };
    for (const IdentityCase &c : cases) {
        SCOPED_TRACE(c.type);
        const ProductInfo *p = productInfo(c.type);
        ASSERT_NE(p, nullptr);
        // EXPECT_STREQ compares the characters. A plain EXPECT_EQ on two const char pointers would
        // compare addresses.
        EXPECT_STREQ(p->mainTitle, c.title);
        EXPECT_STREQ(p->swCode, c.code);
        EXPECT_STREQ(p->swDesc, c.desc);
        EXPECT_STREQ(p->version, c.version);
    }
    // Editions share the version of their base type.
    EXPECT_STREQ(productRow(1018).version, productRow(18).version);
    // Both numbers are looked up independently, so changing the version of type 4 alone fails here
    // until 2004 follows. The literal "1.815" in the cases above has to change with them.
    EXPECT_STREQ(productRow(2004).version, productRow(4).version);
}

TEST(ProductTable, VersionOfListedTypes)
{
    // The version that every configuration file of the type names in its comment; the form
    // of every row's version is checked above.
    const std::pair<int, const char *> versions[] = {
        {0, "1.114"}, {1, "1.102"}, {2, "1.104"}, {3, "1.204"}, {4, "1.815"}, {5, "1.206"},
        {6, "1.207"}, {7, "1.004"}, {8, "1.511"}, {9, "1.100"}, {10, "1.310"}, {11, "1.204"},
        {12, "1.300"}, {13, "1.101"}, {14, "1.100"}, {15, "1.202"}, {16, "1.103"}, {17, "1.200"},
        {18, "1.700"}, {19, "1.505"}, {20, "1.200"}, {21, "1.202"}, {22, "1.002"}, {23, "1.000"},
        {24, "1.000"}, {25, "1.002"}, {26, "1.000"}, {27, "1.000"}, {28, "1.001"}, {29, "1.000"},
        {30, "1.002"}, {31, "1.005"}, {32, "1.000"}, {33, "1.001"}, {34, "1.000"}, {35, "1.000"},
        {1018, "1.700"}, {2004, "1.815"},
    };
    for (const auto &[type, version] : versions) {
        // Looked up through productInfo first, since it reports an unknown number as null;
        // productRow is used only once the type is known to exist.
        ASSERT_NE(productInfo(type), nullptr) << type;
        EXPECT_STREQ(productRow(type).version, version) << type;
    }
}

// Gives a control's rectangle whether or not it is visible. A name the layout lacks gives an empty
// rectangle at (0, 0), which fails against the real positions expected in these tests.
QRect at(const MainWindowLayout &layout, const char *name)
{
    const ControlPlacement *c = layout.find(name);
    return c ? c->geometry : QRect();
}

// A control that is absent counts as hidden. An expectation that something is not shown therefore
// also passes for a misspelt name, so check names with care when editing such lines.
bool shown(const MainWindowLayout &layout, const char *name)
{
    const ControlPlacement *c = layout.find(name);
    return c && c->visible;
}

// Keeps the order of layout.controls, not the order on screen, so comparing the result with a list
// also fixes the order in which the layout holds its step buttons.
QStringList shownStepButtons(const MainWindowLayout &layout)
{
    QStringList names;
    for (const ControlPlacement &c : layout.controls) {
        if (c.visible && allStepButtonNames().contains(c.name))
            names.append(c.name);
    }
    return names;
}

// Every vertical position follows from the step count n: rows are 44 apart and the first button
// row is at 112. With n = 6 the last row is at 112 + 44 * 5 = 332 and the window is 264 + 220 =
// 484 high.
TEST(MainWindowLayout, EveryTypeFollowsTheRowRules)
{
    for (int type : allProductTypes()) {
        SCOPED_TRACE(type);
        const MainWindowLayout layout = mainWindowLayout(productRow(type));
        const int n = layout.steps;
        // Ten is also the number of step labels checked below, so a layout with more steps would
        // have rows without a label.
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 10);
        // Creating the binary is the last step of every type, so its row moves down with n.
        EXPECT_EQ(at(layout, "Btn_CreateBin"), QRect(80, 112 + 44 * (n - 1), 170, 36));
        EXPECT_EQ(at(layout, "Shape1"), QRect(10, 163 + 44 * (n - 1), 674, 1));
        EXPECT_EQ(layout.clientSize, QSize(694, 264 + 44 * (n - 1)));
        // Fixed on the second row, 112 + 44, whatever the step count.
        EXPECT_EQ(at(layout, "Btn_Prm_Gen"), QRect(80, 156, 170, 36));
        for (int k = 1; k <= 10; ++k) {
            const QString label = QStringLiteral("L_Step_%1").arg(k);
            // All ten labels must exist in every layout, the ones past n merely hidden. Their
            // positions are checked too, and a missing label would give (0, 0) instead of (16,
            // 128) or lower.
            EXPECT_EQ(shown(layout, label.toLatin1()), k <= n) << label.toStdString();
            EXPECT_EQ(at(layout, label.toLatin1()).topLeft(), QPoint(16, 128 + 44 * (k - 1)));
        }
        // Each shown step button stands in a row and column of the grid of steps.
        for (const ControlPlacement &c : layout.controls) {
            if (!c.visible || !allStepButtonNames().contains(c.name))
                continue;
            EXPECT_TRUE(c.geometry.x() == 80 || c.geometry.x() == 258) << c.name.toStdString();
            // Tests only that the button sits on the 44 raster. That it lies within the rows of
            // the type is checked by stepsReadBack.
            EXPECT_EQ((c.geometry.y() - 112) % 44, 0) << c.name.toStdString();
            EXPECT_EQ(c.geometry.size(), QSize(170, 36));
        }
        const ProductInfo &row = productRow(type);
        const bool maker = row.brand == ProductBrand::Maker;
        EXPECT_EQ(shown(layout, "L_Korvan"), maker);
        if (maker) {
            // The height is that of the last step's label, 128 + 44 * (n - 1). The position is
            // checked only where the link is shown.
            EXPECT_EQ(at(layout, "L_Korvan").topLeft(), QPoint(565, 128 + 44 * (n - 1)));
        }
        // The scanner decodes files of the M-Bus gateways, each by its device code.
        EXPECT_EQ(shown(layout, "Btn_ScanDecode"), row.scanDecodeDeviceCode != 0);
        EXPECT_FALSE(shown(layout, "LL_Update"));
        EXPECT_EQ(at(layout, "Btn_Info"), QRect(516, 8, 50, 50));
        EXPECT_EQ(at(layout, "Btn_Opz"), QRect(574, 8, 50, 50));
        EXPECT_EQ(at(layout, "Btn_Close"), QRect(632, 8, 50, 50));
        EXPECT_EQ(at(layout, "Shape2"), QRect(80, 70, 348, 36));
    }
}

// Each description file's button shows exactly where the row exports that file.
TEST(MainWindowLayout, DescriptionFileButtonsOnlyWhereTheTypeExportsThem)
{
    const std::pair<DescriptionFile, const char *> buttons[] = {
        {DescriptionFile::Gsdml, "Btn_PROFINET_XML"},
        {DescriptionFile::Gsd, "Btn_PROFIBUS_GSD"},
        {DescriptionFile::Eds, "Btn_CANopen_EDS"},
        {DescriptionFile::Mib, "Btn_SNMP_MIB"},
    };
    // Equality is tested in both directions: a button without its export fails just as an export
    // without its button does.
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        const MainWindowLayout layout = mainWindowLayout(row);
        for (const auto &[file, button] : buttons)
            EXPECT_EQ(shown(layout, button), row.exports.contains(file)) << button;
    }
}

// A full example in numbers: six steps put the rows at 112, 156, 200, 244, 288 and 332. Seven
// buttons are shown because New and Open share the first row.
TEST(MainWindowLayout, TypeSeven)
{
    const MainWindowLayout layout = mainWindowLayout(productRow(7));
    EXPECT_EQ(layout.steps, 6);
    EXPECT_EQ(at(layout, "Btn_New"), QRect(80, 112, 170, 36));
    EXPECT_EQ(at(layout, "Btn_Open"), QRect(258, 112, 170, 36));
    EXPECT_EQ(at(layout, "Btn_NMEA_Rec_Frame"), QRect(80, 200, 170, 36));
    EXPECT_EQ(at(layout, "Btn_NMEA_Send_Frame"), QRect(80, 244, 170, 36));
    EXPECT_EQ(at(layout, "Btn_PROFINET_XML"), QRect(80, 288, 170, 36));
    EXPECT_EQ(at(layout, "Btn_CreateBin"), QRect(80, 332, 170, 36));
    EXPECT_EQ(layout.clientSize, QSize(694, 484));
    EXPECT_EQ(shownStepButtons(layout),
              (QStringList{"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_NMEA_Rec_Frame",
                           "Btn_NMEA_Send_Frame", "Btn_PROFINET_XML", "Btn_CreateBin"}));
}

// Two buttons in one step have the same y and differ in x, 80 and 258. The pair is step 8, at 112
// + 44 * 7 = 420, and the last step follows at 464.
TEST(MainWindowLayout, TypeEightHasXmlAndEdsSideBySide)
{
    const MainWindowLayout layout = mainWindowLayout(productRow(8));
    EXPECT_EQ(layout.steps, 9);
    EXPECT_EQ(at(layout, "Btn_PROFINET_XML"), QRect(80, 420, 170, 36));
    EXPECT_EQ(at(layout, "Btn_CANopen_EDS"), QRect(258, 420, 170, 36));
    EXPECT_EQ(at(layout, "Btn_ReStart_Devices_CANopen"), QRect(80, 376, 170, 36));
    EXPECT_EQ(at(layout, "Btn_CreateBin").y(), 464);
}

// Both types have four steps and differ in which description file stands in the third, at y = 200.
TEST(MainWindowLayout, TypesTwentyThreeAndThirtyOne)
{
    const MainWindowLayout t23 = mainWindowLayout(productRow(23));
    EXPECT_EQ(t23.steps, 4);
    EXPECT_EQ(at(t23, "Btn_PROFIBUS_GSD"), QRect(80, 200, 170, 36));
    EXPECT_FALSE(shown(t23, "Btn_PROFINET_XML"));

    const MainWindowLayout t31 = mainWindowLayout(productRow(31));
    EXPECT_EQ(t31.steps, 4);
    EXPECT_EQ(at(t31, "Btn_PROFINET_XML"), QRect(80, 200, 170, 36));
    EXPECT_FALSE(shown(t31, "Btn_PROFIBUS_GSD"));
}

// Ten steps give the upper bound: the last row at 112 + 44 * 9 = 508 and a height of 264 + 396 =
// 660. A type with more steps would fail the loop at the end.
TEST(MainWindowLayout, TypeThirtyThreeIsTheTallest)
{
    const MainWindowLayout layout = mainWindowLayout(productRow(33));
    EXPECT_EQ(layout.steps, 10);
    EXPECT_EQ(layout.clientSize, QSize(694, 660));
    EXPECT_EQ(at(layout, "Btn_CreateBin").y(), 508);
    EXPECT_EQ(at(layout, "Btn_SNMP_MIB"), QRect(80, 464, 170, 36));
    EXPECT_EQ(at(layout, "Btn_CANopen_EDS"), QRect(258, 464, 170, 36));
    for (int type : allProductTypes())
        EXPECT_LE(mainWindowLayout(productRow(type)).clientSize.height(), 660);
}

// Compares two computed layouts instead of fixed numbers, so type 18 may change freely as long as
// its edition changes alike.
TEST(MainWindowLayout, Edition1018IsType18WithoutMakerLink)
{
    const MainWindowLayout t18 = mainWindowLayout(productRow(18));
    const MainWindowLayout t1018 = mainWindowLayout(productRow(1018));
    EXPECT_EQ(shownStepButtons(t1018), shownStepButtons(t18));
    EXPECT_EQ(t1018.clientSize, t18.clientSize);
    for (const QString &name : shownStepButtons(t18))
        EXPECT_EQ(at(t1018, name.toLatin1()), at(t18, name.toLatin1()));
    EXPECT_TRUE(shown(t18, "L_Korvan"));
    EXPECT_FALSE(shown(t1018, "L_Korvan"));
}

// Without New, Open moves into the left column at x = 80, where it otherwise stands at 258. Three
// steps give a height of 264 + 88 = 352.
TEST(MainWindowLayout, Edition2004HasThreeStepsAndNoNewButton)
{
    const MainWindowLayout layout = mainWindowLayout(productRow(2004));
    EXPECT_EQ(layout.steps, 3);
    EXPECT_EQ(layout.clientSize, QSize(694, 352));
    EXPECT_FALSE(shown(layout, "Btn_New"));
    EXPECT_EQ(at(layout, "Btn_Open"), QRect(80, 112, 170, 36));
    EXPECT_FALSE(shown(layout, "Btn_PROFINET_XML"));
    EXPECT_FALSE(shown(layout, "Btn_ModM_SetAccess"));
    EXPECT_FALSE(shown(layout, "L_Korvan"));
    EXPECT_EQ(shownStepButtons(layout), (QStringList{"Btn_Open", "Btn_Prm_Gen", "Btn_CreateBin"}));
}

// The buttons of each row from step 3 on, as the step table lists them: a row is
// "first" or "first|second"; the last row is Update Device.
struct StepTableRow
{
    // The types that share one sequence of steps.
    QList<int> types;
    QStringList rows;
    // The first step, which differs only for 2004. The second, Prm_Gen, is the same for every
    // entry and is added by the test.
    const char *first = "New|Open";
};

// The shown step buttons read back from where they stand, one entry a step in the form of
// the step table (without the "Btn_").
QStringList stepsReadBack(const MainWindowLayout &layout)
{
    // One pair of empty names for each step: index 0 is the left column, index 1 the right.
    QList<QStringList> columns(layout.steps, QStringList(2));
    for (const ControlPlacement &c : layout.controls) {
        if (!c.visible || !allStepButtonNames().contains(c.name))
            continue;
        // A button at y = 288 gives (288 - 112) / 44 = 4, the fifth step. The division drops
        // remainders, so a slightly misplaced button still lands in a step; the raster test
        // catches that.
        const int step = (c.geometry.y() - 112) / 44;
        // Guards the index below: a stray button is reported as a failure and skipped instead of
        // reaching past the list.
        if (step < 0 || step >= columns.size()) {
            ADD_FAILURE() << c.name.toStdString() << " stands outside the steps";
            continue;
        }
        // Cutting four characters turns "Btn_CreateBin" into "CreateBin". If two buttons claimed
        // one cell, the later would replace the earlier, and the result would lack a name.
        columns[step][c.geometry.x() == 80 ? 0 : 1] = c.name.mid(4);
    }
    QStringList steps;
    // A lone left button gives "first", a pair "first|second". A button standing alone on the
    // right gives "|second" and an unfilled step an empty entry, so neither can pass for a proper
    // step.
    for (const QStringList &step : columns)
        steps.append(step.at(1).isEmpty() ? step.at(0) : step.join('|'));
    return steps;
}

// Checks the layout twice: against a table kept by hand, which catches a wrong row, and against
// the steps of the row itself, which catches a wrong layout.
TEST(MainWindowLayout, EveryTypeShowsTheStepsOfItsRow)
{
    const StepTableRow table[] = {
        {{0, 27}, {"CAN_Rec_Frame|CAN_Rec_Info", "CAN_Send_Frame|CAN_Send_Info", "PROFINET_XML", "CreateBin"}},
        {{1}, {"DNet_Net|DNet_Offset", "PROFINET_XML", "CreateBin"}},
        {{2, 5, 9, 12, 13, 26, 31}, {"PROFINET_XML", "CreateBin"}},
        {{3}, {"PROFINET_XML|PROFIBUS_GSD", "CreateBin"}},
        {{4, 11, 25}, {"ModM_SetAccess", "PROFINET_XML", "CreateBin"}},
        {{6, 14}, {"J1939_Rec_Frame", "J1939_Send_Frame", "PROFINET_XML", "CreateBin"}},
        {{7, 28}, {"NMEA_Rec_Frame", "NMEA_Send_Frame", "PROFINET_XML", "CreateBin"}},
        {{8},
         {"SDO_Server_CANopen", "SDO_Client_CANopen", "PDO_CANopen", "NodeGuard_CANopen",
          "ReStart_Devices_CANopen", "PROFINET_XML|CANopen_EDS", "CreateBin"}},
        {{10}, {"MBus", "PROFINET_XML", "CreateBin"}},
        {{15, 34},
         {"CAN_Rec_Frame|CAN_Rec_Info", "CAN_Send_Frame|CAN_Send_Info", "SNMP_Trap", "SNMP_MIB", "CreateBin"}},
        {{16, 17, 35}, {"SNMP_Trap", "SNMP_MIB", "CreateBin"}},
        {{18, 19, 30, 1018}, {"ModM_SetAccess", "SNMP_Trap", "SNMP_MIB", "CreateBin"}},
        {{20}, {"SNMP_Trap", "PROFINET_XML", "SNMP_MIB", "CreateBin"}},
        {{21}, {"MBus", "SNMP_Trap", "SNMP_MIB", "CreateBin"}},
        {{22, 29}, {"DMX_Default", "PROFINET_XML", "CreateBin"}},
        {{23}, {"PROFIBUS_GSD", "CreateBin"}},
        {{24}, {"SDO_Server_CANopen", "SDO_Client_CANopen", "PDO_CANopen", "PROFINET_XML|CANopen_EDS", "CreateBin"}},
        {{32}, {"J1939_Rec_Frame", "J1939_Send_Frame", "SNMP_Trap", "SNMP_MIB", "CreateBin"}},
        {{33},
         {"SDO_Server_CANopen", "SDO_Client_CANopen", "PDO_CANopen", "NodeGuard_CANopen",
          "ReStart_Devices_CANopen", "SNMP_Trap", "SNMP_MIB|CANopen_EDS", "CreateBin"}},
        {{2004}, {"CreateBin"}, "Open"},
    };
    for (const StepTableRow &row : table) {
        for (int type : row.types) {
            SCOPED_TRACE(type);
            // Type 0 becomes "New|Open", "Prm_Gen" and its four listed rows, six steps in all.
            const QStringList rows = QStringList{row.first, "Prm_Gen"} + row.rows;
            const MainWindowLayout layout = mainWindowLayout(productRow(type));
            EXPECT_EQ(layout.steps, rows.size());
            EXPECT_EQ(stepsReadBack(layout), rows);
        }
    }
    // Every row, listed above or not, shows its own steps in their order and columns.
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.type);
        QStringList rows;
        for (const MainWindowStep &step : product.steps) {
            QString text = QString::fromLatin1(step.first).mid(4);
            // A null second name marks a step with a single button.
            if (step.second)
                text += '|' + QString::fromLatin1(step.second).mid(4);
            rows.append(text);
        }
        EXPECT_EQ(stepsReadBack(mainWindowLayout(product)), rows);
    }
}

} // namespace
