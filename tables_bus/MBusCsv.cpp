/*
 * Lists the byte position and size of each enabled value as CSV text and encodes it for the file.
 * mbusCsvLines walks the nodes in order with one running position, and mbusCsvBytes turns its
 * lines into Windows-1252 bytes.
 */
#include "MBusCsv.h"

#include <QHash>

namespace {

// The size the map gives a value, without its scale byte.
qint32 csvValueBytes(const TVariabile &variable)
{
    // Tested first, so a time point with TP_Mod_Regs takes six bytes even when a four-byte
    // conversion is also set.
    if (variable.Type_Of_Data == mbusTimePointType && variable.TP_Mod_Regs)
        return 6;
    if (variable.ForceInteger32 || variable.Conv_Float)
        return 4;
    return dimensionBytes(variable.Dimension, variable.Length);
}

QString line(const QStringList &fields)
{
    // The last field gets a semicolon too, matching the header line: "a" and "b" give "a; b;".
    return fields.join(QStringLiteral("; ")) + QLatin1Char(';');
}

// The characters 0x80 to 0x9F of Windows-1252; the other bytes are Latin-1. Five bytes
// have no character.
const char16_t cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char cp1252Byte(char32_t c)
{
    static const QHash<char32_t, char> high = [] {
        QHash<char32_t, char> map;
        for (int i = 0; i < 32; ++i) {
            // Zero entries stay out of the map, so that U+0000 is not tied to one of the bytes
            // without a character.
            if (cp1252High[i])
                map.insert(cp1252High[i], char(0x80 + i));
        }
        return map;
    }();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // U+20AC is entry 0 and gives byte 0x80. The code points 0x80 to 0x9F themselves also end
    // here, are not in the map and become "?".
    return high.value(c, '?');
}

} // namespace

QStringList mbusCsvLines(const MBusNodes &nodes)
{
    QStringList lines = {
        QStringLiteral("ID Node; Node Description; Variable Description; Position; Length;")};
    // Runs on across nodes; disabled nodes and variables take no space. With both node entries on,
    // the first node has its state at 0, its identification at 1 and its first variable at 5. If
    // that takes four bytes and has a scale, the scale lies at 9 and the next value at 10.
    qint64 p = 0;
    for (const TNodo &node : nodes) {
        if (!node.Enable)
            continue;
        const QString a = QString::number(nodeAddress(node));
        const QString &d = node.Description;
        if (node.Node_State == 1) {
            lines.append(line({a, d, QStringLiteral("Node State"), QString::number(p), "1"}));
            p += 1;
        }
        if (node.Ident_Num == 1) {
            lines.append(
                line({a, d, QStringLiteral("Identification Number"), QString::number(p), "4"}));
            p += 4;
        }
        for (const TVariabile &variable : node.Var_List) {
            if (!variable.Enable)
                continue;
            const qint32 size = csvValueBytes(variable);
            lines.append(
                line({a, d, variable.Description, QString::number(p), QString::number(size)}));
            p += size;
            if (variable.Scale) {
                lines.append(line({a, d, QStringLiteral("Scale - ") + variable.Description,
                                   QString::number(p), "1"}));
                p += 1;
            }
        }
    }
    return lines;
}

QByteArray mbusCsvBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &text : lines) {
        // Going through UCS-4 makes a character outside the basic plane one "?" instead of one for
        // each surrogate.
        for (const char32_t c : text.toUcs4())
            bytes.append(cp1252Byte(c));
        bytes.append("\r\n");
    }
    return bytes;
}

QString mbusCsvFileName(const QString &chosen)
{
    if (chosen.contains(QLatin1String(".CSV"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".csv");
}
