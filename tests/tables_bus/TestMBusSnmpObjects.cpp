// The SNMP objects of an M-Bus network: the grid's rows, their check and the copy back.

#include "tables_bus/MBusSnmpObjects.h"

#include "shared/ULanguage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace MBusSnmpColumn;

// Covers three functions that handle the SNMP object grid as lists of strings. Populate_SNMP_Table
// turns a node list into rows, checkSnmpObjectRows accepts the rows or refuses them with a
// message, and Copy_SNMP_Values writes them back into the nodes named by their index cells. The
// column constants are one higher than a cell's place in these rows, so the tests subtract 1 at
// each access. Texts are loaded before each test because the expected messages are built with
// uiText.
class MBusSnmpObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override { Load_Default_Texts(); }
};

// A row that passes the check.
QStringList validRow(const QString &description)
{
    // Count takes in one column that these rows do not carry, hence Count - 1 cells. Time 0 passes
    // here because OnTimer is N; with Y the same row is refused.
    QStringList row(Count - 1);
    row[CommunityName - 1] = "Public";
    row[OnTimer - 1] = "N";
    row[Time - 1] = "0";
    row[Description - 1] = description;
    row[IpAddress - 1] = "192.168.1.125";
    return row;
}

TEST_F(MBusSnmpObjectsTest, Check)
{
    const auto with = [](int column, const QString &text) {
        QStringList row = validRow("tank");
        row[column - 1] = text;
        return row;
    };
    const struct
    {
        const char *name;
        QList<QStringList> rows;
        // A rule broken by one row gives uiText(1933), the row's number counted from 1 and the
        // rule's text. Equal descriptions give uiText(1938) alone, without a row number.
        QString message; // empty: passes
    } cases[] = {
        {"valid rows", {validRow("a"), validRow("b1")}, ""},
        {"community with a blank",
         {validRow("a"), with(CommunityName, "my name")},
         uiText(1933) + "2" + uiText(1934)},
        {"time 0 without a cyclic trap", {with(Time, "0")}, ""},
        {"time 0 with a cyclic trap",
         {[&] {
             QStringList row = with(OnTimer, "Y");
             row[Time - 1] = "0";
             return row;
         }()},
         uiText(1933) + "1" + uiText(1935)},
        {"lower-case y is tested as a cyclic trap",
         {with(OnTimer, "y")},
         uiText(1933) + "1" + uiText(1935)},
        {"description with an upper-case first letter",
         {with(Description, "Tank1")},
         uiText(1933) + "1" + uiText(1936)},
        {"default description with a blank",
         {with(Description, "Meter 1NodeState")},
         uiText(1933) + "1" + uiText(1936)},
        {"empty IP address", {with(IpAddress, "")}, uiText(1933) + "1" + uiText(1937)},
        {"equal descriptions", {validRow("tank1"), validRow("tank1")}, uiText(1938)},
        {"descriptions differing in case fail their own rule first",
         {validRow("tank1"), validRow("Tank1")},
         uiText(1933) + "2" + uiText(1936)},
        {"the one empty row of a network without objects",
         {QStringList(Count - 1)},
         uiText(1933) + "1" + uiText(1937)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        EXPECT_EQ(checkSnmpObjectRows(c.rows, &message), c.message.isEmpty());
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(MBusSnmpObjectsTest, RowsAndCopyBack)
{
    // Its state object is switched on, yet a disabled node gives no row. It still takes index 0,
    // so the meter's rows carry node index 1.
    TNodo disabled;
    disabled.Enable = false;
    disabled.Node_State = 1;
    disabled.NS.Desc = "kept";
    TNodo meter;
    meter.Description = "Meter 1";
    meter.Node_ID_Type = 1;
    meter.Node_ID_Secondary = 12345678;
    meter.Node_State = 1;
    // The empty description is filled in for the grid as the node's description plus NodeState,
    // "Meter 1NodeState", and the copy back then stores that text in the node.
    meter.NS = {"Public", true, false, 500, "", "10.0.0.1", "M"};
    TVariabile off;
    off.Enable = false;
    TVariabile energy;
    energy.Description = "energy";
    meter.Var_List = {off, energy};
    MBusNodes nodes = {disabled, meter};

    const QList<QStringList> rows = Populate_SNMP_Table(nodes);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0],
              QStringList({"1", "-1", "ID Sec : 12345678 - Meter 1", "Node State", "Public",
                           "String", "Y", "N", "500", "3", "Meter 1NodeState", "10.0.0.1", "M"}));
    // The second cell is the variable's index in Var_List, 1 here because the disabled variable
    // keeps index 0; the node's own object has -1 there.
    EXPECT_EQ(rows[1].mid(0, 4), QStringList({"1", "1", "ID Sec : 12345678 - Meter 1", "energy"}));
    EXPECT_EQ(rows[1][Size - 1], "20");
    EXPECT_EQ(rows[1][Description - 1], "Meter 1energy");

    QList<QStringList> edited = rows;
    edited[0][OnTimer - 1] = "y"; // stored as off
    // Text that is no number is stored as time 0.
    edited[0][Time - 1] = "x";
    edited[1][OnTimer - 1] = "Y";
    edited.append(validRow("stale"));
    edited.last()[NodeIndex - 1] = "5"; // names no node
    Copy_SNMP_Values(edited, nodes);
    EXPECT_EQ(nodes[1].NS,
              MBusSnmpSettings({"Public", true, false, 0, "Meter 1NodeState", "10.0.0.1", "M"}));
    EXPECT_TRUE(nodes[1].Var_List[1].Var.OnTimer);
    EXPECT_EQ(nodes[1].Var_List[1].Var.Desc, "Meter 1energy");
    EXPECT_EQ(nodes[0].NS.Desc, "kept");

    // Without any object the grid keeps one empty row.
    EXPECT_EQ(Populate_SNMP_Table({disabled}), QList<QStringList>{QStringList(Count - 1)});
}

} // namespace
