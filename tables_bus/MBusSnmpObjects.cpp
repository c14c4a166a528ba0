/*
 * Turns the trap settings of an M-Bus network into grid rows and back, and checks the rows in
 * between. Each row carries its node and variable index as text, and these two cells alone lead
 * the edited settings back to their object. The node list must therefore keep its order between
 * filling the rows and copying them back.
 */
#include "MBusSnmpObjects.h"

#include "shared/IntText.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"

#include <QSet>

namespace {

using namespace MBusSnmpColumn;

// Columns count from 1 in the row, as the grid's column 0 is not stored. The row must already have
// the column, unlike in cellOf, where a short row gives an empty text.
QString &cell(QStringList &row, int column)
{
    return row[column - 1];
}

QString cellOf(const QStringList &row, int column)
{
    return row.value(column - 1);
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// Builds the row for all three kinds of object; the caller gives the indices, the settings, the
// size text and the description to show when none is stored.
QStringList objectRow(int nodeIndex, int variableIndex, const TNodo &node, const QString &variable,
                      const MBusSnmpSettings &s, const char *size,
                      const QString &defaultDescription)
{
    QStringList row(Count - 1);
    cell(row, NodeIndex) = QString::number(nodeIndex);
    cell(row, VariableIndex) = QString::number(variableIndex);
    cell(row, Node) = Get_Node_Desc(node);
    cell(row, Variable) = variable;
    cell(row, CommunityName) = s.CommName;
    cell(row, Type) = QStringLiteral("String");
    cell(row, OnChange) = yesNo(s.OnChange);
    cell(row, OnTimer) = yesNo(s.OnTimer);
    cell(row, Time) = QString::number(s.Timer);
    cell(row, Size) = QLatin1String(size);
    cell(row, Description) = s.Desc.isEmpty() ? defaultDescription : s.Desc;
    cell(row, IpAddress) = s.IP_Add;
    cell(row, Mnemonic) = s.Mnemonic;
    return row;
}

// Takes the description as shown, so a default that objectRow filled in is stored as the object's
// own text from then on. A time that is no number becomes 0.
void copyRow(const QStringList &row, MBusSnmpSettings &s)
{
    s.CommName = cellOf(row, CommunityName);
    s.OnChange = cellOf(row, OnChange) == QStringLiteral("Y");
    s.OnTimer = cellOf(row, OnTimer) == QStringLiteral("Y");
    s.Timer = intTextOr(cellOf(row, Time), 0);
    s.Desc = cellOf(row, Description);
    s.IP_Add = cellOf(row, IpAddress);
    s.Mnemonic = cellOf(row, Mnemonic);
}

} // namespace

QString Get_Node_Desc(const TNodo &node)
{
    const QString address =
        node.Node_ID_Type == 1
            ? QStringLiteral("ID Sec : ") + QString::number(node.Node_ID_Secondary)
            : QStringLiteral("ID Pri : ") + QString::number(node.Node_ID_Primary);
    return address + QStringLiteral(" - ") + node.Description;
}

QString Get_Var_Desc(const TVariabile &variable)
{
    return variable.Description;
}

QList<QStringList> Populate_SNMP_Table(const MBusNodes &nodes)
{
    QList<QStringList> rows;
    for (int i = 0; i < nodes.size(); ++i) {
        const TNodo &node = nodes[i];
        if (!node.Enable)
            continue;
        if (node.Node_State == 1)
            rows.append(objectRow(i, -1, node, QStringLiteral("Node State"), node.NS, "3",
                                  node.Description + QStringLiteral("NodeState")));
        if (node.Ident_Num == 1)
            rows.append(objectRow(i, -2, node, QStringLiteral("Identification Number"), node.IN,
                                  "8", node.Description + QStringLiteral("IdentNum")));
        // j counts disabled variables too, so that it stays the index in Var_List that
        // Copy_SNMP_Values uses.
        for (int j = 0; j < node.Var_List.size(); ++j) {
            const TVariabile &variable = node.Var_List[j];
            if (!variable.Enable)
                continue;
            rows.append(objectRow(i, j, node, Get_Var_Desc(variable), variable.Var, "20",
                                  node.Description + variable.Description));
        }
    }
    // The empty row has no index texts, so Copy_SNMP_Values skips it.
    if (rows.isEmpty())
        rows.append(QStringList(Count - 1));
    return rows;
}

void Copy_SNMP_Values(const QList<QStringList> &rows, MBusNodes &nodes)
{
    for (const QStringList &row : rows) {
        // The fallback -3 lies outside the valid indices of both columns, so an empty or
        // unreadable index drops the row; -1 would be taken for the node state.
        const qint32 n = intTextOr(cellOf(row, NodeIndex), -3);
        const qint32 v = intTextOr(cellOf(row, VariableIndex), -3);
        if (n < 0 || n >= nodes.size() || v < -2)
            continue;
        TNodo &node = nodes[n];
        if (v == -1)
            copyRow(row, node.NS);
        else if (v == -2)
            copyRow(row, node.IN);
        else if (v < node.Var_List.size())
            copyRow(row, node.Var_List[v].Var);
    }
}

bool checkSnmpObjectRows(const QList<QStringList> &rows, QString *message)
{
    const auto fail = [message](qsizetype row, int text) {
        if (message)
            *message = uiText(1933) + QString::number(row + 1) + uiText(text);
        return false;
    };
    QStringList descriptions;
    for (qsizetype a = 0; a < rows.size(); ++a) {
        const QStringList &row = rows[a];
        if (Check_Identifier_Chars(cellOf(row, CommunityName), 0))
            return fail(a, 1934);
        // The time counts only for a row with the timer on; there a text that is no number falls
        // back to -1 and fails the range.
        if (asciiUpper(cellOf(row, OnTimer)) == QStringLiteral("Y")) {
            const qint32 time = intTextOr(cellOf(row, Time), -1);
            if (time < 1 || time > 1000000000)
                return fail(a, 1935);
        }
        const QString description = cellOf(row, Description);
        if (Check_Identifier_Chars(description, 1))
            return fail(a, 1936);
        descriptions.append(description);
        uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
        if (Parse_IP_Address(cellOf(row, IpAddress), b1, b2, b3, b4))
            return fail(a, 1937);
    }
    // Duplicates are looked for only after every row has passed its own rules, so a row error is
    // reported first. The comparison is exact, with case, and its message names no row.
    QSet<QString> seen;
    for (const QString &description : descriptions) {
        if (seen.contains(description)) {
            if (message)
                *message = uiText(1938);
            return false;
        }
        seen.insert(description);
    }
    return true;
}
