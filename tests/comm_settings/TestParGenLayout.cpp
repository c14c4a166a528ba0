/*
 * Checks the layout function's result as plain data: where each control stands, whether it is
 * shown, and how large the form becomes. One test sweeps the product types with general rules
 * (contents inside their box, no overlap), one compares listed positions type by type, and one
 * follows a form row with two protocol sides through expanding and collapsing. The last checks the
 * control table itself, whose names and parents the general rules look up. In the layout tests a
 * form row yields default values, and these, the box states and the same row go into the layout
 * call.
 */
#include "comm_settings/ParGenLayout.h"

#include "shared/ProductTable.h"

#include "FormRows.h"
#include "ParGenTestSupport.h"
#include "TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

// These printers stand outside the unnamed namespace because GoogleTest finds them by
// argument-dependent lookup, in the namespace of the Qt type. Without them a failed comparison
// would print the object's raw bytes.
inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << " x " << s.height();
}

namespace {

// Maps each control's name to the name of its parent. A placement is looked up here by name to
// learn which box its coordinates belong to; a name listed twice would keep only its last parent,
// which EveryNameIsOneControl rules out.
QHash<QString, QString> parents()
{
    QHash<QString, QString> map;
    for (const ParGenControl &c : parGenControls())
        map.insert(c.name, c.parent);
    return map;
}

// Every shown control with a size must lie inside its shown, expanded box and must not
// cover another one: a wrong row shows up here for every product type at once.
void expectTidy(const ParGenLayout &layout, const ParGenForm &form)
{
    // A CANopen box without the node ID and baud rate from PROFINET ends at the heartbeat
    // row, by design.
    const ParGenGroup::Canopen *canopen = form.find<ParGenGroup::Canopen>();
    // False for a form without a CANopen row, so the exemption below applies only where the box
    // exists and lacks the ID and baud rows.
    const bool canopenEndsAtHeartbeat = canopen && !canopen->idBaud;
    const QHash<QString, QString> parentOf = parents();
    QHash<QString, QRect> boxes;
    // A first pass collects the shown boxes, so the second pass can look up a parent wherever it
    // stands in the list.
    for (const ControlPlacement &c : layout.controls) {
        if (c.name.startsWith(QLatin1String("GB_")) && c.visible)
            boxes.insert(c.name, c.geometry);
    }
    // Holds pointers into layout.controls, which stay valid because the layout is const and
    // outlives this function. The loop below must go on taking its elements by reference: the
    // address of a copy would dangle.
    QList<const ControlPlacement *> shown;
    for (const ControlPlacement &c : layout.controls) {
        // An unknown name or a control without a parent gives an empty string, which is never a
        // key of boxes, so controls placed directly on the form are skipped. So are those whose
        // box is hidden.
        const QString parent = parentOf.value(c.name);
        if (!c.visible || c.geometry.isEmpty() || !boxes.contains(parent))
            continue;
        // 26 is the height the layout gives a collapsed box, as the two-sided test below expects.
        // If that height changes, this number must follow, or the contents of collapsed boxes
        // would be measured against the strip.
        if (boxes[parent].height() == 26)
            continue; // a collapsed box shows nothing but its strip
        // The collapse and expand buttons are left out of both checks, the fit and the overlap.
        if (c.name.endsWith(QLatin1String("_Collapse")) ||
            c.name.endsWith(QLatin1String("_Expande")))
            continue;
        // This exempts the controls from the fit alone: they are still added to shown, so covering
        // a neighbour fails even for them.
        const bool outsideByDesign =
            canopenEndsAtHeartbeat &&
            (c.name == QLatin1String("CB_CANopen_Reset_Data_PROFINET_Fault") ||
             c.name.contains(QLatin1String("ID_BAUD")));
        if (!outsideByDesign) {
            // Geometry is relative to the parent, so the box is taken at (0, 0) and not at its
            // place on the form. Edges count as inside: in a box 296 wide, a control at x 16 may
            // be 280 wide, ending on pixel 295, but not 281.
            EXPECT_TRUE(QRect(QPoint(0, 0), boxes[parent].size()).contains(c.geometry))
                << c.name.toStdString() << " outside " << parent.toStdString();
        }
        shown.append(&c);
    }
    // Compares each pair once. Controls of different parents are passed over, since their
    // coordinates start from different corners and equal numbers would mean nothing.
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
        const ParGenForm *form = parGenForm(productRow(type));
        // Must be an ASSERT, as the pointer is dereferenced next; the test ends at the first type
        // without a row.
        ASSERT_NE(form, nullptr) << "product type " << type << " has no form row";
        ParGenValues values;
        applyParGenDefaultsWithoutFile(values, *form);
        // Three levels by two map types give six layouts for each type. The same values object
        // serves all six, which works because every field varied here is set again on each pass.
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
                expectTidy(parGenLayout(values, ParGenBoxStates(), *form), *form);
            }
        }
    }
}

// Where the rows of the upper box and the rows that differ by type in the protocol boxes
// stand, without a file: "name x y" for a shown control at (x, y) in its box, "-name" for a
// hidden one.
struct RowCase
{
    // A type may stand in several cases, as 5 does with its upper box rows and again with its
    // CB_Read_IR row. Each case is checked alone, and a control that no row names goes unchecked
    // by this table.
    QList<int> types;
    QStringList rows;
};

// These shared lists must stay above rowCases: objects of one file are initialised in the order
// they are written, and rowCases is built from them.
const QStringList stationAt223 = {"L_PROFINET_Name_Station 16 223",
                                  "E_Profinet_Name_Station 16 242"};
// Label and edit stand 17 apart here, against 19 in the list above. Type 2004 cannot use this
// list, because its edit stands at 210.
const QStringList stationAt191 = {"L_PROFINET_Name_Station 16 191",
                                  "E_Profinet_Name_Station 16 208"};
// Rows follow each other at a step of 34, with each edit 3 above its label: 279 and 276, then 313
// and 310.
const QStringList nbAt279 = {"L_PROFINET_Byte_IN 16 279", "E_NB_IN_PROFINET 147 276",
                             "L_PROFINET_Byte_OUT 16 313", "E_NB_OUT_PROFINET 147 310"};
// The next row after these comes at 279 + 34 = 313. Type 18 has the map type there and the version
// at 347; type 30 shows no map type, so its version label moves up to 313.
const QStringList contactAt245 = {
    "L_SNMP_PROFINET_Contact 16 245", "E_SNMP_PROFINET_Contact 82 242",
    "L_SNMP_PROFINET_Location 16 279", "E_SNMP_PROFINET_Location 82 276"};

// Where lists are joined with +, the braces need QStringList in front, since a bare braced list
// cannot be an operand.
const QList<RowCase> rowCases = {
    // In line with the rows above: labels and boxes at 16, edits at 147.
    {{10},
     QStringList{"GB_Working_Mode_MBus 16 272", "RB_WM_Normal_Mbus 9 24",
                 "RB_WM_Single_Slave_Mbus 9 58", "CB_Auto_Calc_Bytes 16 370",
                 "L_PROFINET_Byte_OUT 16 404", "E_NB_OUT_PROFINET 147 401", "-L_PROFINET_Byte_IN",
                 "-E_NB_IN_PROFINET", "-CB_PROFINET_En_Diagnostic"} +
         stationAt223},
    {{0},
     {"CB_SendBack_CAN_Mess 16 225", "CB_Reply_Tunnel_Port 16 259",
      "L_PROFINET_Name_Station 16 291", "E_Profinet_Name_Station 16 308",
      "L_PROFINET_Byte_IN 16 345", "E_NB_IN_PROFINET 147 342", "L_PROFINET_Byte_OUT 16 379",
      "E_NB_OUT_PROFINET 147 376", "CB_PROFINET_En_Diagnostic 16 413",
      "E_PROFINET_Diagnostic_Address 147 410", "CB_PROFINET_En_Modbus_Poll 16 447",
      "E_PROFINET_ModPolls_Address 147 444", "-GB_Working_Mode_MBus"}},
    {{27},
     {"CB_PROFINET_En_Diagnostic 16 413", "-CB_PROFINET_En_Modbus_Poll",
      "-E_PROFINET_ModPolls_Address"}},
    {{8},
     nbAt279 + stationAt223 +
         QStringList{"CB_PROFINET_En_Diagnostic 16 347", "E_PROFINET_Diagnostic_Address 147 344",
                     "CB_PROFINET_CANopen_CMD 16 381", "E_PROFINET_CANopen_CMD 147 378",
                     "-CB_PROFINET_En_Modbus_Poll"}},
    {{4, 25},
     nbAt279 + QStringList{"CB_PROFINET_En_Diagnostic 16 347", "CB_PROFINET_En_Modbus_Poll 16 381",
                           "E_PROFINET_ModPolls_Address 147 378", "-CB_PROFINET_CANopen_CMD",
                           // The Modbus master box with its stop row and polling box.
                           "L_ModMaster_Stop 16 126", "CB_Stop_Modbus_Master 82 123",
                           "L_ModMaster_TO 16 160", "E_TO_Modbus_Master 148 157",
                           "L_ModMaster_Idle 16 194", "E_CD_Modbus_Master 200 191",
                           "CB_En_Poll_PROFI_OK_Modbus_Master 16 228",
                           "CB_Clear_data_PROFI_Fault_Modbus_Master 16 262"}},
    {{1, 11},
     nbAt279 + QStringList{"CB_PROFINET_En_Diagnostic 16 347", "-CB_PROFINET_En_Modbus_Poll"}},
    {{5, 9, 12, 13, 20, 24, 26, 31},
     nbAt279 + stationAt223 +
         QStringList{"-CB_PROFINET_En_Diagnostic", "-CB_PROFINET_CANopen_CMD"}},
    {{15, 34},
     {"CB_SendBack_CAN_Mess 16 225", "CB_Reply_Tunnel_Port 16 259",
      "L_PROFINET_Name_Station 16 291", "E_Profinet_Name_Station 16 308",
      "L_SNMP_PROFINET_Contact 16 345", "E_SNMP_PROFINET_Contact 82 342",
      "L_SNMP_PROFINET_Location 16 379", "E_SNMP_PROFINET_Location 82 376",
      "L_PROFI_SNMP_Version 16 413", "CB_PROFI_SNMP_Version 82 412", "-E_NB_IN_PROFINET",
      "-CB_PROFINET_En_Diagnostic", "-L_SNMP_PROFINET_Map_Type"}},
    {{21},
     stationAt191 + QStringList{"L_Aux_Int_Dim 16 245", "CB_Aux_Int_Dim 184 242",
                                "L_SNMP_PROFINET_Contact 16 279", "E_SNMP_PROFINET_Contact 82 276",
                                "L_SNMP_PROFINET_Location 16 313",
                                "E_SNMP_PROFINET_Location 82 310", "L_PROFI_SNMP_Version 16 347",
                                "CB_PROFI_SNMP_Version 82 346", "L_PROFI_SNMP_User 16 381",
                                "E_PROFI_SNMP_User 82 378", "L_PROFI_SNMP_Secure_Lev 16 415",
                                "CB_PROFI_SNMP_Secure_Lev 148 412", "-E_PROFI_SNMP_Auth_Pass",
                                "L_PROFI_SNMP_Map 16 449", "CB_PROFI_SNMP_Map 148 446",
                                "-E_NB_OUT_PROFINET", "-L_SNMP_PROFINET_Map_Type"}},
    // 18 shows the dynamic map without a file, and so the version rows.
    {{18},
     stationAt191 + contactAt245 +
         QStringList{"L_SNMP_PROFINET_Map_Type 16 313", "CB_SNMP_PROFINET_Map_Type 82 310",
                     "L_PROFI_SNMP_Version 16 347", "CB_PROFI_SNMP_Version 82 346",
                     "E_PROFI_SNMP_User 82 378", "CB_PROFI_SNMP_Secure_Lev 148 412",
                     // The Modbus master box without its stop row and polling box.
                     "-L_ModMaster_Stop", "-CB_Stop_Modbus_Master", "L_ModMaster_TO 16 126",
                     "E_TO_Modbus_Master 148 123", "L_ModMaster_Idle 16 160",
                     "E_CD_Modbus_Master 200 157", "-CB_En_Poll_PROFI_OK_Modbus_Master",
                     "-CB_Clear_data_PROFI_Fault_Modbus_Master"}},
    {{16, 17, 19},
     stationAt191 + contactAt245 +
         QStringList{"L_SNMP_PROFINET_Map_Type 16 313", "CB_SNMP_PROFINET_Map_Type 82 310",
                     "-L_PROFI_SNMP_Version", "-CB_PROFI_SNMP_Version", "-E_PROFI_SNMP_User"}},
    {{30, 32, 33, 35, 1018},
     stationAt191 + contactAt245 +
         QStringList{"-L_SNMP_PROFINET_Map_Type", "-CB_SNMP_PROFINET_Map_Type",
                     "L_PROFI_SNMP_Version 16 313", "CB_PROFI_SNMP_Version 82 312",
                     "E_PROFI_SNMP_User 82 344", "CB_PROFI_SNMP_Secure_Lev 148 378"}},
    {{23},
     stationAt191 + QStringList{"-E_SNMP_PROFINET_Contact", "-CB_SNMP_PROFINET_Map_Type",
                                "-CB_PROFI_SNMP_Version", "-E_NB_IN_PROFINET"}},
    {{2, 3, 6, 7, 14, 22, 28, 29},
     stationAt223 +
         QStringList{"-E_NB_IN_PROFINET", "-E_NB_OUT_PROFINET", "-CB_PROFINET_En_Diagnostic"}},
    {{2004},
     {"L_PROFINET_Name_Station 16 191", "E_Profinet_Name_Station 16 210", "-E_PORT",
      "-L_PROFINET_Port", "-E_NB_IN_PROFINET", "-CB_PROFINET_En_Modbus_Poll",
      "-GB_Working_Mode_MBus", "-CB_PROFI_SNMP_Version"}},
    // Rows of the protocol boxes that depend on the type.
    {{5, 26}, {"CB_Read_IR 16 194", "-CB_ModSlave_SwapBytes"}},
    {{16}, {"CB_ModSlave_SwapBytes 16 194", "-CB_Read_IR"}},
    {{12}, {"CB_Modbus_TCP_Slave_Read_IR 16 225", "-CB_Modbus_TCP_SLave_SwapBytes"}},
    {{17}, {"CB_Modbus_TCP_Slave_Read_IR 16 225", "CB_Modbus_TCP_SLave_SwapBytes 16 259"}},
    {{13}, {"E_EIP_PORT 148 188", "-L_EIP_Byte_IN", "-E_EIP_Byte_IN", "-E_EIP_Byte_OUT"}},
    {{35}, {"L_EIP_Byte_IN 16 225", "E_EIP_Byte_IN 148 222", "E_EIP_Byte_OUT 148 256"}},
};

TEST(ParGenLayout, RowsStandWhereTheyBelong)
{
    expectCasesNameRows(rowCases);
    for (const RowCase &c : rowCases) {
        for (int type : c.types) {
            ParGenValues values;
            applyParGenDefaultsWithoutFile(values, formOf(type));
            const ParGenLayout layout = parGenLayout(values, ParGenBoxStates(), formOf(type));
            for (const QString &row : c.rows) {
                SCOPED_TRACE(QStringLiteral("type %1: %2").arg(type).arg(row).toStdString());
                // "E_NB_IN_PROFINET 147 276" splits into a name, x and y. "-E_PORT" loses its dash
                // and leaves only the name, so the coordinates may be read for shown rows only,
                // and a row without a dash must carry both numbers.
                const bool hidden = row.startsWith(QLatin1Char('-'));
                const QStringList parts = row.mid(hidden ? 1 : 0).split(QLatin1Char(' '));
                const ControlPlacement *placed = layout.find(parts[0]);
                // Ends the whole test on a name the layout does not hold, because the next lines
                // dereference the pointer.
                ASSERT_NE(placed, nullptr);
                EXPECT_EQ(placed->visible, !hidden);
                if (!hidden) {
                    // Only the corner is compared; sizes matter in the fit and overlap test.
                    EXPECT_EQ(placed->geometry.topLeft(),
                              QPoint(parts[1].toInt(), parts[2].toInt()));
                }
            }
        }
    }
}

// The sides' boxes stand one below the other under the upper box, each 6 below the one
// before, whatever each holds and whether it is collapsed.
TEST(ParGenLayout, TwoSidesOfItsOwnEachGetABox)
{
    // This row belongs to no entry of the product table loop above, so expectTidy is called for it
    // here as well.
    const ParGenForm form = likeFourWithAnSnmpAgent();
    ParGenValues values;
    applyParGenDefaultsWithoutFile(values, form);
    ParGenBoxStates states;
    ParGenLayout layout = parGenLayout(values, states, form);
    expectTidy(layout, form);

    // Captures layout by reference, so after the reassignment below it reads the new placements. A
    // hidden box gives a null rectangle, which cannot equal the expected ones.
    auto box = [&layout](ParGenBox b) {
        const ControlPlacement *placed = layout.find(groupBoxName(b));
        return placed->visible ? placed->geometry : QRect();
    };
    // Type 4's upper box with the map type list below its polls row (412 + 22 + 15), its
    // Modbus master box as for 4, the agent's box as for 20.
    EXPECT_EQ(box(ParGenBox::PROFINET), QRect(8, 70, 296, 449));
    // Each top follows from the box before: 70 + 449 + 6 = 525, then 525 + 294 + 6 = 825.
    EXPECT_EQ(box(ParGenBox::Modbus_Master), QRect(8, 525, 296, 294));
    EXPECT_EQ(box(ParGenBox::SNMP), QRect(8, 825, 296, 417));
    // One step of 34 below the polls label that type 4 has at 381.
    EXPECT_EQ(layout.find("L_SNMP_PROFINET_Map_Type")->geometry.topLeft(), QPoint(16, 415));
    // The last box ends at 825 + 417 = 1242, and the button stands 13 below that.
    EXPECT_EQ(layout.find("Btn_OK")->geometry.top(), 1255);
    EXPECT_EQ(layout.clientSize, QSize(312, 1296));
    for (int i = 0; i < parGenBoxCount; ++i) {
        // The cast relies on the enumerators running without gaps from 0 to parGenBoxCount - 1.
        const auto b = ParGenBox(i);
        const bool shown =
            b == ParGenBox::PROFINET || b == ParGenBox::Modbus_Master || b == ParGenBox::SNMP;
        EXPECT_EQ(layout.find(groupBoxName(b))->visible, shown) << groupBoxName(b).toStdString();
    }

    // Collapsing takes 294 - 26 = 268 off the height: the agent's box rises from 825 to 557 and
    // the form shrinks from 1296 to 1028, while the upper box is untouched.
    states.setExpanded(ParGenBox::Modbus_Master, false);
    layout = parGenLayout(values, states, form);
    EXPECT_EQ(box(ParGenBox::Modbus_Master), QRect(8, 525, 296, 26));
    EXPECT_EQ(box(ParGenBox::SNMP), QRect(8, 557, 296, 417));
    EXPECT_EQ(layout.clientSize, QSize(312, 1028));
}

TEST(ParGenLayout, EveryNameIsOneControl)
{
    QHash<QString, int> seen;
    for (const ParGenControl &c : parGenControls()) {
        // value() gives 0 for a new name without inserting it; the increment below then makes it
        // 1, so a second control of that name fails here.
        EXPECT_EQ(seen.value(c.name), 0) << c.name.toStdString();
        seen[c.name]++;
        // Checked while the table is still being read, so it also fixes the order: a box must be
        // listed before the controls it holds.
        EXPECT_TRUE(c.parent.isEmpty() || seen.contains(c.parent)) << c.name.toStdString();
    }
    for (const int type : allProductTypes()) {
        // A text whose control name is misspelt fails here. The two names let through are accepted
        // without being in the control table.
        for (const ParGenText &t : parGenLangTexts(formOf(type))) {
            EXPECT_TRUE(seen.contains(t.control) || t.control == QLatin1String("FParGen") ||
                        t.control == QLatin1String("L_SW_Desc"))
                << type << " " << t.control.toStdString();
        }
    }
    // Runs after the table has been read completely, so a chain may name controls in any order,
    // but each must exist.
    for (const QStringList &chain : parGenOctetChains()) {
        for (const QString &name : chain)
            EXPECT_TRUE(seen.contains(name)) << name.toStdString();
    }
}

} // namespace
