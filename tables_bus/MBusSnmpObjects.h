#pragma once

#include "tables_bus/MBusNetwork.h"

#include <QList>
#include <QString>
#include <QStringList>

// The SNMP objects of an M-Bus network of product type 21 when its values are not mapped
// through the SNMP object tables: the state byte and the identification number of each
// enabled node (where switched on) and each enabled variable. The dialog that edits their
// trap settings shows one grid row per object; a row here holds the grid's data columns
// 1 to 13 as texts (index = column - 1).
namespace MBusSnmpColumn {
enum : int {
    NodeIndex = 1,     // "N ID": index in the network, disabled nodes counted
    VariableIndex = 2, // "V ID": -1 node state, -2 identification number, else variable index
    Node = 3,
    Variable = 4,
    CommunityName = 5,
    Type = 6,
    OnChange = 7,
    OnTimer = 8,
    Time = 9,
    Size = 10,
    Description = 11,
    IpAddress = 12,
    Mnemonic = 13,
    Count = 14, // columns, the row-number column 0 included
};
}

// "ID Sec : " secondary address or "ID Pri : " primary address, " - ", the description.
QString Get_Node_Desc(const TNodo &node);
QString Get_Var_Desc(const TVariabile &variable);

// The grid's rows for the network: the objects in node order, or one empty row when
// there is none. An empty stored description shows as the node's description followed by
// "NodeState", "IdentNum" or the variable's description.
QList<QStringList> Populate_SNMP_Table(const MBusNodes &nodes);

// Copies the trap settings of every row whose indices still name a node and its object
// into the network; type and size are not copied, and neither are rows that name nothing.
void Copy_SNMP_Values(const QList<QStringList> &rows, MBusNodes &nodes);

// The dialog's check: row by row, the community name, the time of a cyclic trap, the
// description and the IP address; then the descriptions must all differ. False with the
// message of the first failure ("Error row " and the row number, from 1, then the rule).
bool checkSnmpObjectRows(const QList<QStringList> &rows, QString *message);
