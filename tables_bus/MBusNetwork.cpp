/*
 * Works out how many bytes an M-Bus network takes in the data area and supplies the item lists
 * behind the coded fields. Calcola_Byte_Usati walks the enabled nodes and their enabled variables
 * and asks variableBytes for the size of each value, which falls back on dimensionBytes when no
 * option fixes the size. The lists are built on first use and then shared by reference. Because
 * fields store item indices, the order of the items decides what a stored number means, and the
 * size rules test those same indices.
 */
#include "MBusNetwork.h"

// Only the exact value 1 selects the secondary address; 0 and any other Node_ID_Type give the
// primary one. The editor's captions and duplicate checks both go through here, so they agree on
// which of the two stored addresses counts.
qint32 nodeAddress(const TNodo &node)
{
    return node.Node_ID_Type == 1 ? node.Node_ID_Secondary : node.Node_ID_Primary;
}

// The codes follow the order of mbusDimensionItems, not the size: 24 and 48 bits come after 64
// bits, so code 4 gives 3 bytes and code 5 gives 6. Moving an item in that list means moving its
// case here.
qint32 dimensionBytes(qint32 dimension, qint32 length)
{
    switch (dimension) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 8;
    case 4:
        return 3;
    case 5:
        return 6;
    // "32 Real" takes as many bytes as the plain 32-bit code 2; it has its own code because the
    // value is a real number.
    case 6:
        return 4;
    case mbusVariableLengthDimension:
        // The length goes back exactly as given, even zero or negative. It is not limited here;
        // Calcola_Byte_Usati bounds the sum instead.
        return length;
    default:
        return 2;
    }
}

// The first rule that matches wins, so the order of the tests matters. A 64-bit value (Dimension
// 3) takes 8 bytes, but 4 once Conv_Float is set. A time point with TP_Mod_Regs takes 6 even if
// ForceInteger32 is set as well.
qint32 variableBytes(const TNodo &node, const TVariabile &variable)
{
    // TP_Mod_Regs is needed in both cases. In a "By Type" node the variable must also have type
    // 20; in a "By Position" node the type is not looked at, so a type 0 variable with the flag
    // set also counts six bytes.
    if (variable.TP_Mod_Regs &&
        (node.Var_List_Type == 1 || variable.Type_Of_Data == mbusTimePointType))
        return 6;
    if (variable.ForceInteger32 || variable.Conv_Float)
        return 4;
    // Length has an effect only here, and only for dimension 7; for the other codes a leftover
    // Length is ignored.
    return dimensionBytes(variable.Dimension, variable.Length);
}

// An example: an enabled node with its state and its identification number switched on, holding
// one enabled 32-bit variable with scale, gives 1 + 4 + 4 + 1 = 10 bytes.
qint32 Calcola_Byte_Usati(const MBusNodes &nodes)
{
    // The sum is kept in 64 bits so that several huge Length values can add up without overflowing
    // before the total is bounded below.
    qint64 total = 0;
    for (const TNodo &node : nodes) {
        // A disabled node drops out with its variables, whatever their own Enable says.
        if (!node.Enable)
            continue;
        if (node.Node_State == 1)
            total += 1;
        if (node.Ident_Num == 1)
            total += 4;
        for (const TVariabile &variable : node.Var_List) {
            if (!variable.Enable)
                continue;
            total += variableBytes(node, variable);
            // The scale byte comes on top of whichever size rule applied: a 16-bit value with
            // scale takes 2 + 1 = 3 bytes.
            if (variable.Scale)
                total += 1;
        }
    }
    // A hand-edited Length can be anything; the count must stay a sane 32-bit number.
    total = qBound<qint64>(-2147483647LL, total, 2147483647LL);
    // Comes after the bound, so the cast to 32 bits cannot lose digits. A network without nodes,
    // or with everything disabled, reports 1 rather than 0.
    return total == 0 ? 1 : qint32(total);
}

// The position of an item is the value of Type_Of_Data. mbusTimePointType (20) and
// mbusVifAsciiType (21) are indices into this list, so an item inserted before "Time Point" would
// shift both constants and change the meaning of stored numbers.
const QStringList &mbusTypeOfDataItems()
{
    // A function-local static is filled once, on the first call, and lives until the program ends,
    // so the returned reference stays valid for callers that keep it.
    static const QStringList items = {
        QStringLiteral("Energy (Wh)"),
        QStringLiteral("Energy (J)"),
        QStringLiteral("Volume (m³)"),
        QStringLiteral("Mass (Kg)"),
        QStringLiteral("On Time"),
        QStringLiteral("Operating Time"),
        QStringLiteral("Power (W)"),
        QStringLiteral("Power (J/h)"),
        QStringLiteral("Volume Flow (m³/h)"),
        QStringLiteral("Volume Flow Ext. (m³/min)"),
        QStringLiteral("Volume Flow Ext. (m³/s)"),
        QStringLiteral("Mass Flow (Kg/h)"),
        QStringLiteral("Flow Temperature (°C)"),
        QStringLiteral("Return Temperature (°C)"),
        QStringLiteral("Temperature Difference (K)"),
        QStringLiteral("External Temperature (°C)"),
        QStringLiteral("Pressure (bar)"),
        QStringLiteral("Averaging Duration "),
        QStringLiteral("Actuality Duration"),
        QStringLiteral("Type of  Data in VIFE"),
        QStringLiteral("Time Point"),
        QStringLiteral("VIF is in ASCII"),
        QStringLiteral("Unit for H.C.A."),
        QStringLiteral("Fabrication No"),
        QStringLiteral("(Enhanced) Identification"),
        QStringLiteral("Bus Address"),
    };
    return items;
}

// The position of an item is the value of Function_Field; the spelling of the texts can change
// without touching stored data, their order cannot.
const QStringList &mbusFunctionFieldItems()
{
    static const QStringList items = {
        QStringLiteral("Instantaneous Value"),
        QStringLiteral("Minimun Value"),
        QStringLiteral("Maximum Value"),
        QStringLiteral("Value During Error State"),
    };
    return items;
}

// Index 7, "Variable Length", must stay equal to mbusVariableLengthDimension, which both the size
// table and the editor's length check compare against.
const QStringList &mbusDimensionItems()
{
    static const QStringList items = {
        QStringLiteral("8"),       QStringLiteral("16"),
        QStringLiteral("32"),      QStringLiteral("64"),
        QStringLiteral("24"),      QStringLiteral("48"),
        QStringLiteral("32 Real"), QStringLiteral("Variable Length"),
    };
    return items;
}

namespace {

// Both ends are included, so 0 to 10 gives eleven items. If first is greater than last, the loop
// never runs and the list is empty.
QStringList numberItems(int first, int last)
{
    QStringList items;
    for (int n = first; n <= last; ++n)
        items.append(QString::number(n));
    return items;
}

} // namespace

// The numbers start at 0, so here the index and the number shown are the same.
const QStringList &mbusUnitItems()
{
    static const QStringList items = numberItems(0, 10);
    return items;
}

// Index 0, "Not Selected", matches the default VIFE of a new variable. The editor stores the index
// in a quint8, so the list must not grow beyond 256 items.
const QStringList &mbusVifeItems()
{
    // The meanings of the VIF extensions as the gateway's documentation lists them,
    // spelling included: the index is what the gateway receives.
    static const QStringList items = {
        QStringLiteral("Not Selected"),
        QStringLiteral("Credit of the nominal local legal currency units"),
        QStringLiteral("Debit of the nominal local legal currency units"),
        QStringLiteral("Access Number (transmission count)"),
        QStringLiteral("Medium (as in fixed header)"),
        QStringLiteral("Manufacturer (as in fixed header)"),
        QStringLiteral("Parameter set identification"),
        QStringLiteral("Model/Version"),
        QStringLiteral("Hardware Version #"),
        QStringLiteral("Firmware Version #"),
        QStringLiteral("Software Version #"),
        QStringLiteral("Customer Location"),
        QStringLiteral("Customer"),
        QStringLiteral("Access Code User"),
        QStringLiteral("Access Code Operator"),
        QStringLiteral("Access Code System Operator"),
        QStringLiteral("Access Code Developer"),
        QStringLiteral("Password"),
        QStringLiteral("Error flags (binary)"),
        QStringLiteral("Error mask"),
        QStringLiteral("Digital Output (binary)"),
        QStringLiteral("Digital Input (binary)"),
        QStringLiteral("Baudrate [Baud]"),
        QStringLiteral("response delay time [bittimes]"),
        QStringLiteral("Retry"),
        QStringLiteral("First storage # for cyclic storage"),
        QStringLiteral("Last storage # for cyclic storage"),
        QStringLiteral("Size of storage block"),
        QStringLiteral("Storage interval [sec(s)..day(s)]"),
        QStringLiteral("Storage interval month(s)"),
        QStringLiteral("Storage interval year(s)"),
        QStringLiteral("Duration since last readout[sec(s)..day(s)]"),
        QStringLiteral("Start (date/time) of tariff"),
        QStringLiteral("Duration of tariff (nn=01..11:min to day)"),
        QStringLiteral("Period of tariff [sec(s) to day(s)]"),
        QStringLiteral("Period of tariff months(s)"),
        QStringLiteral("Period of tariff year(s)"),
        QStringLiteral("dimensionless/ no VIF"),
        QStringLiteral("Volts "),
        QStringLiteral("Ampere"),
        QStringLiteral("Reset counter"),
        QStringLiteral("Comulation counter"),
        QStringLiteral("Control signal"),
        QStringLiteral("Day of week"),
        QStringLiteral("Week number"),
        QStringLiteral("Time point of day change"),
        QStringLiteral("State of parameter activation"),
        QStringLiteral("Special supplier information"),
        QStringLiteral("Duration since last comulation [hour(s)..year(s)]"),
        QStringLiteral("Operation time battery [hour(s)..year(s)]"),
        QStringLiteral("Date and time of battery change"),
        QStringLiteral("Energy MWh"),
        QStringLiteral("Energy GJ"),
        QStringLiteral("Volume "),
        QStringLiteral("Mass"),
        QStringLiteral("Volume 0,1 feet^3"),
        QStringLiteral("Volume 0,1 american gallon"),
        QStringLiteral("Volume 1 american gallon"),
        QStringLiteral("Volume flow 0,001 american gallon/min"),
        QStringLiteral("Volume flow 1 american gallon/min"),
        QStringLiteral("Volume flow 1 american gallon/h"),
        QStringLiteral("Power MW"),
        QStringLiteral("Power GJ/h"),
        QStringLiteral("Flow Temperature"),
        QStringLiteral("Return Temperature"),
        QStringLiteral("Temperature Difference"),
        QStringLiteral("External Temperature"),
        QStringLiteral("Cold/Warm Temperature Limit °F"),
        QStringLiteral("Cold/Worm Temperature Limit °C"),
        QStringLiteral("Cumul. count max power"),
        QStringLiteral("per second"),
        QStringLiteral("per minute"),
        QStringLiteral("per hour"),
        QStringLiteral("per day"),
        QStringLiteral("per week"),
        QStringLiteral("per month"),
        QStringLiteral("per year"),
        QStringLiteral("per revolution/measurement"),
        QStringLiteral("increment per input pulse on input channel"),
        QStringLiteral("increment per output pulse on output channel"),
        QStringLiteral("per liter"),
        QStringLiteral("per m^3"),
        QStringLiteral("per kg"),
        QStringLiteral("per K (Kelvin)"),
        QStringLiteral("per kWh"),
        QStringLiteral("per GJ"),
        QStringLiteral("per kW"),
        QStringLiteral("per (K*l)(Kelvin*liter) "),
        QStringLiteral("per V (Volt)"),
        QStringLiteral("per A (Ampere)"),
        QStringLiteral("multiplied by sek"),
        QStringLiteral("multiplied by sek/V"),
        QStringLiteral("multiplied by sek/A"),
        QStringLiteral("start date(/time) of"),
        QStringLiteral("VIF contains uncorrected unit instead of corrected unit"),
        QStringLiteral("Accumulation only if positive contributions"),
        QStringLiteral("Accumulation of abs value only if negative contributions"),
        QStringLiteral("upper/lower limit value"),
        QStringLiteral("# of exceeds of lower/upper limit"),
        QStringLiteral("Date(/time) of begin/end of first/last lower/upper limit exceed"),
        QStringLiteral("Duration of limit exceed"),
        QStringLiteral("Duration of first/last"),
        QStringLiteral("Date(/time) of first/last begin/end"),
        QStringLiteral("Multiplicative currection factor"),
        QStringLiteral("Additive correction constant * unit of VIF (offset)"),
        QStringLiteral("Moltiplicative correction factor: 10^3"),
        QStringLiteral("future value"),
        QStringLiteral("next VIFE's and data of this block are manufacturer specific"),
        QStringLiteral("None"),
        QStringLiteral("Too many DIFE's"),
        QStringLiteral("Storage number not implemented"),
        QStringLiteral("Unit number not implemented"),
        QStringLiteral("Tariff number not implemented"),
        QStringLiteral("Function not implemented"),
        QStringLiteral("Data class not implemented"),
        QStringLiteral("Data size not implemented"),
        QStringLiteral("Too many VIFE's"),
        QStringLiteral("Illegal VIF-Group"),
        QStringLiteral("Illegal VIF-Exponent"),
        QStringLiteral("VIF/DIF mismatch"),
        QStringLiteral("Unimplemented action"),
        QStringLiteral("No data available (undefined value)"),
        QStringLiteral("Data overflow"),
        QStringLiteral("Data underflow"),
        QStringLiteral("Data error"),
        QStringLiteral("Premature end of record "),
    };
    return items;
}

// Index 0 leaves the value alone, 1 to 6 divide by 10 to the power of the index, and 7 to 12
// multiply by 10 to the power of the index minus 6. So 3 means : 1000 and 9 means * 1000.
const QStringList &mbusPostOperationItems()
{
    static const QStringList items = {
        QStringLiteral("None"),       QStringLiteral(" : 10"),    QStringLiteral(" : 100"),
        QStringLiteral(" : 1000"),    QStringLiteral(" : 10000"), QStringLiteral(" : 100000"),
        QStringLiteral(" : 1000000"), QStringLiteral(" * 10"),    QStringLiteral(" * 100"),
        QStringLiteral(" * 1000"),    QStringLiteral(" * 10000"), QStringLiteral(" * 100000"),
        QStringLiteral(" * 1000000"),
    };
    return items;
}

const QStringList &mbusSwapIdentItems()
{
    static const QStringList items = {QStringLiteral("None"), QStringLiteral("Type 1")};
    return items;
}

// Index 1, "By Position", is the value that variableBytes tests to widen its six-byte rule to
// every type of data.
const QStringList &mbusVarListTypeItems()
{
    static const QStringList items = {QStringLiteral("By Type"), QStringLiteral("By Position")};
    return items;
}

// The numbers start at 1, so the index is one less than the number shown: "1" is stored as 0 and
// "250" as 249, which still fits the quint8 Cut_After.
const QStringList &mbusCutAfterItems()
{
    static const QStringList items = numberItems(1, 250);
    return items;
}
