/*
 * Reduces the editor's network to the meters the compile takes and assigns their data addresses.
 * The list from compiledMeters is what layOutDataArea expects, since value sizes are read from the
 * option flags set there. Both stop at the first limit exceeded and keep the meters completed
 * before it; the text functions put those limits into words.
 */
#include "MBusMeterTable.h"

#include "tables_bus/MBusNetworkFile.h"

namespace MBusCompile {

quint32 valueSize(const TVariabile &variable, const Layout &layout)
{
    Q_UNUSED(layout);
    // Only flags in Options count, so a conversion that compiledMeters left out for the layout
    // does not change the size. The six-byte time point goes before the four-byte conversions.
    if (variable.Type_Of_Data == mbusTimePointType && (variable.Options & Option::TP_Mod_Regs))
        return 6;
    if (variable.Options & (Option::ForceInteger32 | Option::Conv_Float))
        return 4;
    return quint32(dimensionBytes(variable.Dimension, variable.Length));
}

DataArea layOutDataArea(const QList<TNodo> &nodes, const Layout &layout)
{
    const bool fixed = layout.fixedSnmp();
    DataArea area;
    area.addresses.reserve(nodes.size());
    // Held in 64 bits, so that a total past the limit is seen before addresses are narrowed.
    quint64 x = layout.singleSlave ? 4 : 0;
    for (qsizetype n = 0; n < nodes.size(); ++n) {
        const TNodo &node = nodes[n];
        if (layout.singleSlave)
            x = 4;
        TAdd_Nodo a;
        // Each address is recorded even when its value is absent; it then equals the next one.
        // With both values present and one four-byte variable with scale, the starts are 0, 1 and
        // 5 and the end is 10. With the fixed map they are 0, 3 and 11, ending at 31.
        a.Add_NS = quint32(x);
        if (node.Node_State == 1)
            x += fixed ? 3 : 1;
        a.Add_IN = quint32(x);
        if (node.Ident_Num == 1)
            x += fixed ? 8 : 4;
        a.Add_Start_Var = quint32(x);
        // The scale byte belongs to the second choice only; a fixed object takes 20 bytes whatever
        // its variable holds.
        for (const TVariabile &v : node.Vars)
            x += fixed ? 20 : valueSize(v, layout) + v.Scale;
        area.end = x;
        area.used = qMax(area.used, x);
        // An end of exactly 65536 still fits, as the last byte is then 65535. A meter past the
        // limit gets no addresses, though end and used already include it.
        if (x > dataAreaLimit) {
            area.overflowMeter = int(n);
            area.overflowEnd = x;
            break;
        }
        area.addresses.append(a);
    }
    return area;
}

QString dataAreaOverflowText(const QList<TNodo> &nodes, const DataArea &area)
{
    // The index refers to the list that was laid out, so the same list must be passed here.
    if (area.overflowMeter < 0 || area.overflowMeter >= nodes.size())
        return QString();
    return QStringLiteral("meter %1 (number %2 in the order compiled) ends at byte %3 of the "
                          "data area, which holds at most %4 bytes.")
        .arg(nodes[area.overflowMeter].ID)
        .arg(area.overflowMeter + 1)
        .arg(area.overflowEnd)
        .arg(dataAreaLimit);
}

QString tooManyMetersText()
{
    return QStringLiteral("the meter table holds at most %1 meters.").arg(maxMeters);
}

QString unitTextTooLongText(qsizetype length)
{
    return QStringLiteral("the unit text VIF_ASCII holds %1 characters; the meter table holds "
                          "at most %2.")
        .arg(length)
        .arg(maxUnitText);
}

CompiledNetwork compiledMeters(const MBusNodes &nodes, const Layout &layout)
{
    // The editor writes every flag as "1" or "0" and every number in decimal; the compile
    // reads them back into its 8-bit fields.
    CompiledNetwork out;
    // False only for the agent with a map type other than 1; the four conversion flags below are
    // then dropped.
    const bool options = !layout.snmpAgent() || layout.mapType == 1;
    for (qsizetype n = 0; n < nodes.size(); ++n) {
        const ::TNodo &node = nodes[n];
        if (!node.Enable)
            continue;
        TNodo meter;
        meter.ID_Type = node.Node_ID_Type;
        meter.ID = quint32(meter.ID_Type == 0 ? node.Node_ID_Primary : node.Node_ID_Secondary);
        meter.Node_State = node.Node_State == 1 ? 1 : 0;
        meter.Ident_Num = node.Ident_Num == 1 ? 1 : 0;
        meter.Var_Type = node.Var_List_Type;
        for (qsizetype i = 0; i < node.Var_List.size(); ++i) {
            const ::TVariabile &variable = node.Var_List[i];
            if (!variable.Enable)
                continue;
            // Tested at a meter's first enabled variable, so nodes without one never count towards
            // the limit. The stop belongs to the node, and stopVariable stays -1.
            if (meter.Vars.isEmpty() && out.meters.size() == maxMeters) {
                out.stopNode = int(n);
                out.stopLimit = CompiledNetwork::Stop::TooManyMeters;
                out.stop = tooManyMetersText();
                return out;
            }
            TVariabile v;
            v.Type_Of_Data = quint8(variable.Type_Of_Data);
            v.Dimension = quint8(variable.Dimension);
            // With the agent no scale byte is laid out, whatever the variable asks for.
            v.Scale = !layout.snmpAgent() && variable.Scale ? 1 : 0;
            if (options) {
                if (variable.BCDtoINT)
                    v.Options |= Option::BCDtoINT;
                if (variable.SWAP == 1)
                    v.Options |= Option::SWAP;
                if (variable.TP_Mod_Regs)
                    v.Options |= Option::TP_Mod_Regs;
                if (variable.ForceInteger32)
                    v.Options |= Option::ForceInteger32;
            }
            if (layout.snmpAgent() && layout.mapType == 1 && variable.Conv_Float)
                v.Options |= Option::Conv_Float;
            if (v.Type_Of_Data == mbusVifAsciiType) {
                // Tested before the narrowing below, where a length of 256 would become 0. On this
                // return the meter being built, with its earlier variables, is not added.
                if (variable.VIF_ASCII.size() > maxUnitText) {
                    out.stopNode = int(n);
                    out.stopVariable = int(i);
                    out.stopLimit = CompiledNetwork::Stop::UnitText;
                    out.stop = unitTextTooLongText(variable.VIF_ASCII.size());
                    return out;
                }
                v.Len_VIF_ASCII = quint8(variable.VIF_ASCII.size());
            }
            // For other dimensions the size follows from the dimension, and the length is stored
            // as 0.
            v.Length = v.Dimension == mbusVariableLengthDimension ? quint8(variable.Length) : 0;
            meter.Vars.append(v);
        }
        if (!meter.Vars.isEmpty()) {
            out.meters.append(std::move(meter));
            // Appended together with the meter to keep both lists parallel: if node 0 is disabled
            // and node 1 is taken, sources[0] is 1.
            out.sources.append(int(n));
        }
    }
    return out;
}

} // namespace MBusCompile
