/*
 * Turns the record area of an M-Bus telegram into a list of described values. Add_Wired_Slave cuts
 * the records out of a wired frame and passes them to Decode_Records, which first splits them with
 * walkRecord and then builds one list item for each kept record. Decode_VIF fills in description,
 * type codes and value text, looking the codes up in the tables for primary VIFs, extensions and
 * combinable VIFEs and adding up their powers of ten. A telegram that is cut short ends the walk,
 * and the records before the cut are kept.
 */
#include "MBusRecordDecoder.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <array>
#include <cstring>

namespace {

// One table entry. The tables return it by value and Decode_VIF merges them: texts are joined,
// exponents are added, and the codes go to separate fields of the item.
struct Meaning
{
    QString text;
    int code = 0; // type_data for a VIF, Type_Data_Vife for an extension; 0 = none
    int exp = 0;  // the value is scaled by 10^exp
    // Set for dates of limit exceeds, whose data Decode_VIF then shows as a date instead of a
    // scaled number.
    bool dateText = false;
};

// The three unit tables are indexed by the two low bits of a VIF or VIFE, so their order is part
// of the coding.
const char *const timeUnits[] = {"Seconds", "Minutes", "Hours", "Days"};
const char *const timeUnitsPlural[] = {"Second(s)", "Minute(s)", "Hour(s)", "Day(s)"};
const char *const longUnitsPlural[] = {"Hour(s)", "Day(s)", "Month(s)", "Year(s)"};

QString withUnit(const char *prefix, const char *unit)
{
    return QLatin1String(prefix) + QLatin1String(unit);
}

const char hexDigits[] = "0123456789ABCDEF";

// Each byte as two hexadecimal digits between before and after ("$", " " for "$0B "),
// written into a string sized once: the data of a record must not cost an allocation
// per byte.
QString hexText(QByteArrayView bytes, QStringView before, QStringView after)
{
    const qsizetype each = before.size() + 2 + after.size();
    // The text starts uninitialized, so the loop must write all of it. Bytes 0B 3C between "$" and
    // " " need 4 characters each and give "$0B $3C " with the blank at the end.
    QString text(each * bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const quint8 value = quint8(c);
        out = std::copy(before.begin(), before.end(), out);
        *out++ = QLatin1Char(hexDigits[value >> 4]);
        *out++ = QLatin1Char(hexDigits[value & 0x0F]);
        out = std::copy(after.begin(), after.end(), out);
    }
    return text;
}

// "$" and the DIF in hexadecimal. Every record has one: the 256 texts are made once and
// shared rather than made again for each record.
const QString &difText(quint8 dif)
{
    // A local static is set up once even when several threads arrive together, and the returned
    // reference stays valid until the program ends.
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> all;
        for (int i = 0; i < 256; ++i) {
            const quint8 byte = quint8(i);
            all[i] = hexText(QByteArrayView(&byte, 1), u"$", u"");
        }
        return all;
    }();
    return texts[dif];
}

// Texts taken from a meter's bytes go into the result tree and into XML files, which
// cannot hold control characters: those show as "?".
QString meterText(const quint8 *bytes, qsizetype count, bool reversed)
{
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        // Reversed reading is for unit texts, which arrive with their last character first.
        const quint8 c = bytes[reversed ? count - 1 - i : i];
        text[i] = c < 0x20 ? QLatin1Char('?') : QChar(c);
    }
    return text;
}

// Primary VIF, on VIF and 0x7F.
Meaning primaryVif(quint8 v, quint8 dataField)
{
    // The tests below rise by upper bound, so each relies on those before it and cannot be moved.
    // The low bits carry the scale: 0x13 falls into the volume range with n3 = 3, which gives
    // 10^-3 m3, so a raw 12345 reads 12.345.
    const int n3 = v & 0x07;
    const int n2 = v & 0x03;
    if (v <= 0x07)
        return {QStringLiteral("Energy Wh"), 0, n3 - 3};
    if (v <= 0x0F)
        return {QStringLiteral("Energy J"), 1, n3};
    if (v <= 0x17)
        return {QStringLiteral("Volume m3"), 2, n3 - 6};
    if (v <= 0x1F)
        return {QStringLiteral("Mass kg"), 3, n3 - 3};
    if (v <= 0x23)
        return {withUnit("On Time ", timeUnits[n2]), 4, 0};
    if (v <= 0x27)
        return {withUnit("Operating Time ", timeUnits[n2]), 5, 0};
    if (v <= 0x2F)
        return {QStringLiteral("Power W"), 6, n3 - 3};
    if (v <= 0x37)
        return {QStringLiteral("Power J/h"), 7, n3};
    if (v <= 0x3F)
        return {QStringLiteral("Volume Flow m3/h"), 8, n3 - 6};
    if (v <= 0x47)
        return {QStringLiteral("Volume Flow ext. m3/min"), 9, n3 - 7};
    if (v <= 0x4F)
        return {QStringLiteral("Volume Flow ext. m3/s"), 10, n3 - 9};
    if (v <= 0x57)
        return {QStringLiteral("Mass Flow kg/h"), 11, n3 - 3};
    if (v <= 0x5B)
        return {QStringLiteral(u"Flow Temperature °C"), 12, n2 - 3};
    if (v <= 0x5F)
        return {QStringLiteral(u"Return Temperature °C"), 13, n2 - 3};
    if (v <= 0x63)
        return {QStringLiteral("Temperature Difference K"), 14, n2 - 3};
    if (v <= 0x67)
        return {QStringLiteral(u"External Temperature °C"), 15, n2 - 3};
    if (v <= 0x6B)
        return {QStringLiteral("Pressure bar"), 16, n2 - 3};
    if (v <= 0x6D) {
        // The same VIF stands for different time types, told apart by the data field alone. A data
        // field not listed leaves the description empty but keeps code 20.
        switch (dataField) {
        case 2:
            return {QStringLiteral("Time Point Date (Type G)"), 20};
        case 4:
            return {QStringLiteral("Time Point Date and Time (Type F)"), 20};
        case 3:
            return {QStringLiteral("Time Point Extended Time Point (Type J)"), 20};
        case 6:
            return {QStringLiteral("Time Point Extended Date and Time Point (Type I)"), 20};
        default:
            return {QString(), 20};
        }
    }
    if (v == 0x6E)
        return {QStringLiteral("Units for H.C.A."), 22};
    // 65535 is the largest value that survives the cast to quint16 in Decode_VIF; 0x6F, 0x7E and
    // 0x7F share it.
    if (v == 0x6F)
        return {QString(), 65535};
    if (v <= 0x73)
        return {withUnit("Averaging Duration ", timeUnits[n2]), 17};
    if (v <= 0x77)
        return {withUnit("Actuality Duration ", timeUnits[n2]), 18};
    switch (v) {
    case 0x78:
        return {QStringLiteral("Fabrication No"), 23};
    case 0x79:
        return {QStringLiteral("Identification"), 24};
    case 0x7A:
        return {QStringLiteral("Bus Address"), 25};
    case 0x7C:
        return {QStringLiteral("Vif in following String"), 21};
    case 0x7E:
        return {QStringLiteral("Any VIF"), 65535};
    case 0x7F:
        return {QStringLiteral("Manufacturer Specific"), 65535};
    default: // 0x7B, 0x7D: the extension table follows
        return {QString(), 19};
    }
}

// First VIFE behind VIF 0xFD, on the VIFE and 0x7F.
Meaning extensionFD(quint8 v)
{
    const int n2 = v & 0x03;
    // Indexed from VIFE 0x08 on, with the type codes running alongside from 3. VIFE 0x17 is entry
    // 15, "Error Flag (Binary)", with code 18. An entry added or removed shifts the texts and
    // needs a new bound below.
    static const char *const single[] = {
        "Unique message Identification",
        "Device Type",
        "Manufacturer",
        "Parameter Set Identification",
        "Model Version",
        "Hardware Version Number",
        "Metrology (Firmware) Version Number",
        "Other Software Version Number",
        "Customer LOcation",
        "Customer",
        "Access Code User",
        "Access Code Operator",
        "Access Code System Operator",
        "Access Code Developer",
        "Password",
        "Error Flag (Binary)",
        "Error Mask",
    };
    // Indexed from VIFE 0x60 on, eight entries for 0x60 to 0x67 with codes 40 to 47.
    static const char *const counters[] = {
        "Reset Counter",
        "Cumulation Counter",
        "Control Signal",
        "Day of Week",
        "Week Number",
        "Time Point of Day Change",
        "State of Parameter Activation",
        "Special Supplier Information",
    };
    if (v <= 0x03)
        return {QStringLiteral("Credit of (currency units)"), 1, n2 - 3};
    if (v <= 0x07)
        return {QStringLiteral("Debit of (currency units)"), 2, n2 - 3};
    if (v <= 0x18)
        return {QLatin1String(single[v - 0x08]), 3 + (v - 0x08)};
    switch (v) {
    case 0x19:
        return {QStringLiteral("Security Key"), 126};
    case 0x1A:
        return {QStringLiteral("Digital Output (Binary)"), 20};
    case 0x1B:
        return {QStringLiteral("Digital Input (Binary)"), 21};
    case 0x1C:
        return {QStringLiteral("Baudrate [Baud]"), 22};
    case 0x1D:
        return {QStringLiteral("Responce Delay Time [Bit-Times]"), 23};
    case 0x1E:
        return {QStringLiteral("Retry"), 24};
    case 0x1F:
        return {QStringLiteral("Remote Control (Device Specific e.g. Gas Value)"), 127};
    case 0x20:
        return {QStringLiteral("First Storage Number for Cyclic Storage"), 25};
    case 0x21:
        return {QStringLiteral("Last Storage Number for Cyclic Storage"), 26};
    case 0x22:
        return {QStringLiteral("Size of Storage Block"), 27};
    case 0x28:
        return {QStringLiteral("Storage Interval Month(s)"), 29};
    case 0x29:
        return {QStringLiteral("Storage Interval Year(s)"), 30};
    case 0x2A:
        return {QStringLiteral("Operator Specific Data"), 128};
    case 0x2B:
        return {QStringLiteral("Time Point Second (0 to 59)"), 129};
    case 0x30:
        return {QStringLiteral("Start (Date/Time) of Tariff"), 32};
    case 0x38:
        return {QStringLiteral("Period of Tariff Month(s)"), 35};
    case 0x39:
        return {QStringLiteral("Period of Tariff Year(s)"), 36};
    case 0x3A:
        return {QStringLiteral("Dimensionless / No VIF"), 37};
    case 0x3B:
        return {QStringLiteral("Data Container for Wireless M-Bus Protocol"), 130};
    case 0x70:
        return {QStringLiteral("Date and Time of Battery Change"), 50};
    case 0x71:
        return {QStringLiteral("RF Level Units: dBm"), 132};
    case 0x72:
        return {QStringLiteral("Daylight Savings (Beginning, Ending, Deviation) Data Type K"), 133};
    case 0x73:
        return {QStringLiteral("Listening Window Management Data Type L"), 134};
    case 0x74:
        return {QStringLiteral("Remaining Battery Life Time (Days)"), 135};
    case 0x75:
        return {QStringLiteral("Number Times the Meter Was Stopped"), 136};
    default:
        break;
    }
    // Each range here starts at a multiple of four or stays inside such a group, so the two low
    // bits choose the unit directly: 0x26 gives hours.
    if (v >= 0x24 && v <= 0x27)
        return {withUnit("Storage Interval ", timeUnitsPlural[n2]), 28};
    if (v >= 0x2C && v <= 0x2F)
        return {withUnit("Duration Since Last Readout ", timeUnitsPlural[n2]), 31};
    // The range starts at 0x31 because the switch has already taken 0x30 as the start of the
    // tariff; seconds therefore do not occur here.
    if (v >= 0x31 && v <= 0x33)
        return {withUnit("Duration of Tariff ", timeUnitsPlural[n2]), 33};
    if (v >= 0x34 && v <= 0x37)
        return {withUnit("Period of Tariff ", timeUnitsPlural[n2]), 34};
    if (v >= 0x3C && v <= 0x3F)
        return {withUnit("Period of Nominal Data Transmissions ", timeUnitsPlural[n2]), 131};
    // The low four bits span 10^-9 to 10^6 V. VIFE 0x48 gives 10^-1, so a raw 2305 reads 230.5.
    if (v >= 0x40 && v <= 0x4F)
        return {QStringLiteral("Electric Units Volts"), 38, (v & 0x0F) - 9};
    // Here the span is 10^-12 to 10^3 A: VIFE 0x59 gives 10^-3, so a raw 1500 reads 1.5.
    if (v >= 0x50 && v <= 0x5F)
        return {QStringLiteral("Electric Units A"), 39, (v & 0x0F) - 12};
    if (v >= 0x60 && v <= 0x67)
        return {QLatin1String(counters[v - 0x60]), 40 + (v - 0x60)};
    if (v >= 0x68 && v <= 0x6B)
        return {withUnit("Duration Since Last Cumulation ", longUnitsPlural[n2]), 48};
    if (v >= 0x6C && v <= 0x6F)
        return {withUnit("Operating Time Battery ", longUnitsPlural[n2]), 49};
    return {QStringLiteral("Reserved"), 0};
}

// First VIFE behind VIF 0xFB, on the VIFE and 0x7F.
Meaning extensionFB(quint8 v)
{
    // The entries come in groups of two, four or eight, and the group size decides how many low
    // bits form the exponent. In the pair 0x00 and 0x01 the first counts tenths of a MWh and the
    // second whole ones.
    const int n1 = v & 0x01;
    const int n2 = v & 0x03;
    const int n3 = v & 0x07;
    if (v <= 0x01)
        return {QStringLiteral("Energy MWh"), 51, n1 - 1};
    if (v <= 0x03)
        return {QStringLiteral("Reactive Energy kVARh"), 137, n1};
    if (v <= 0x05)
        return {QStringLiteral("Apparent Energy kVAh"), 138, n1};
    if (v == 0x08 || v == 0x09)
        return {QStringLiteral("Energy GJ"), 52, n1 - 1};
    if (v >= 0x0C && v <= 0x0F)
        return {QStringLiteral("Energy MCal"), 139, n2 - 1};
    // Here the pair scales upwards: 0x10 means hundreds of m3 and 0x11 thousands.
    if (v == 0x10 || v == 0x11)
        return {QStringLiteral("Volume m3"), 53, n1 + 2};
    if (v >= 0x14 && v <= 0x17)
        return {QStringLiteral("Reactive Power kVAR"), 140, n2 - 3};
    if (v == 0x18 || v == 0x19)
        return {QStringLiteral("Volume t"), 54, n1 + 2};
    if (v == 0x1A || v == 0x1B)
        return {QStringLiteral("Relative Humidity %"), 141, n1 - 1};
    switch (v) {
    case 0x20:
        return {QStringLiteral("Volume Feet 3"), 142};
    case 0x21:
        return {QStringLiteral("Volume 0,1 Feet 3"), 55};
    case 0x22:
        return {QStringLiteral("Volume 0,1 American Gallon"), 56};
    case 0x23:
        return {QStringLiteral("Volume 1 American Gallon"), 57};
    case 0x24:
        return {QStringLiteral("Volume Flow 0,001 American Gallon/min"), 58};
    case 0x25:
        return {QStringLiteral("Volume Flow 1 American Gallon/min"), 59};
    case 0x26:
        return {QStringLiteral("Volume Flow 1 American Gallon/h"), 60};
    case 0x28:
    case 0x29:
        return {QStringLiteral("Power MW"), 61, n1 - 1};
    case 0x2A:
        return {QStringLiteral("Phase U-U (Volt. to Volt.)"), 143};
    case 0x2B:
        return {QStringLiteral("Phase U-I (Volt. to Current)"), 144};
    case 0x30:
    case 0x31:
        return {QStringLiteral("Power GJ/h"), 62, n1 - 1};
    default:
        break;
    }
    if (v >= 0x2C && v <= 0x2F)
        return {QStringLiteral("Frequency Hz"), 145, n2 - 3};
    if (v >= 0x34 && v <= 0x37)
        return {QStringLiteral("Apparent Power kVA"), 146, n2 - 3};
    if (v >= 0x58 && v <= 0x5B)
        return {QStringLiteral(u"Flow Temperature °F"), 63, n2 - 3};
    if (v >= 0x5C && v <= 0x5F)
        return {QStringLiteral(u"Return Temperature °F"), 64, n2 - 3};
    if (v >= 0x60 && v <= 0x63)
        return {QStringLiteral(u"Temperature Difference °F"), 65, n2 - 3};
    if (v >= 0x64 && v <= 0x67)
        return {QStringLiteral(u"External Temperature °F"), 66, n2 - 3};
    if (v >= 0x70 && v <= 0x73)
        return {QStringLiteral(u"Cold / Warm Temperature Limit °F"), 67, n2 - 3};
    if (v >= 0x74 && v <= 0x77)
        return {QStringLiteral(u"Cold / Warm Temperature Limit °C"), 68, n2 - 3};
    // No upper bound is needed because the caller has cleared bit 7, so v is at most 0x7F. The
    // exponent runs from -3 to 4.
    if (v >= 0x78)
        return {QStringLiteral("Cum. Max. of Active Power W"), 69, n3 - 3};
    // Values in the gaps between the ranges, such as 0x06, end here with code 0 and no scaling.
    return {QStringLiteral("Reserved"), 0};
}

// A combinable VIFE, without its bit 7 (0x7C, which reads the next VIFE, aside).
Meaning combinable(quint8 v)
{
    // For the tables in this function the type code runs on with the index, so their order must
    // not change: 0x22 is perTime[2], " - Per Hour", with code 72.
    static const char *const errors[] = {
        " - None",
        " - Too Many DIFEs",
        " - Storage Number not Implemented",
        " - Unit Number not Implemented",
        " - Tariff Number not Implemented",
        " - Function not Implemented",
        " - Data Class not Implemented",
        " - Data Size not Implemented",
    };
    static const char *const vifErrors[] = {
        " - Too Many VIFEs",     " - Illegal VIF-Group",    " - Illegal VIF-Exponent",
        " - VIF / DIF Mismatch", " - Unimplemented Action",
    };
    static const char *const dataErrors[] = {
        " - No Data Available (Undefined Value)",
        " - Data Overflow",
        " - Data Underflow",
        " - Data Error",
    };
    static const char *const perTime[] = {
        " - Per Second", " - Per Minute", " - Per Hour", " - Per Day",
        " - Per Week",   " - Per Month",  " - Per Year", " - Per Revolution / Measurement",
    };
    static const char *const perUnit[] = {
        " - Per Liter",    " - Per m3",           " - Per kg", " - Per K (Kelvin)",
        " - Per kWh",      " - Per GJ",           " - Per kW", " - Per (K*l)(Kelvin * Litre)",
        " - Per V (Volt)", " - Per (A) (Ampere)",
    };
    static const char *const multiplied[] = {
        " - Multiplied by s",
        " - Multiplied by s / V",
        " - Multiplied by s / A",
    };
    const auto text = [](const char *t) { return QLatin1String(t); };
    const int n2 = v & 0x03;

    if (v <= 0x07)
        return {text(errors[v]), 108 + v};
    if (v >= 0x0B && v <= 0x0F)
        return {text(vifErrors[v - 0x0B]), 116 + (v - 0x0B)};
    if (v >= 0x15 && v <= 0x18)
        return {text(dataErrors[v - 0x15]), 121 + (v - 0x15)};
    if (v == 0x1C)
        return {QStringLiteral(" - Premature End of Record"), 125};
    if (v >= 0x20 && v <= 0x27)
        return {text(perTime[v - 0x20]), 70 + (v - 0x20)};
    if (v == 0x28 || v == 0x29) {
        // The low bit is the channel number; both channels share one code and differ only in the
        // text.
        return {QStringLiteral(" - Increment per Input Pulse on Input Channel %1").arg(v & 1), 78};
    }
    if (v == 0x2A || v == 0x2B) {
        return {QStringLiteral(" - Increment per Output Pulse on Output Channel %1").arg(v & 1),
                79};
    }
    if (v >= 0x2C && v <= 0x35)
        return {text(perUnit[v - 0x2C]), 80 + (v - 0x2C)};
    if (v >= 0x36 && v <= 0x38)
        return {text(multiplied[v - 0x36]), 90 + (v - 0x36)};
    switch (v) {
    case 0x39:
        return {QStringLiteral(" - Start Date (/Time) of"), 93};
    case 0x3A:
        return {QStringLiteral(" - VIF Contains Uncorrect Unit or Value at Metering Conditions "
                               "Instead of Converted Unit"),
                94};
    case 0x3B:
        return {QStringLiteral(
                    " - Accumulation Only if Positive Contributions (Forward Flow Contribution)"),
                95};
    case 0x3C:
        return {QStringLiteral(
                    " - Accumulation of abs Value Only if Negative Contributions (Backward Flow)"),
                96};
    case 0x3D:
        return {QStringLiteral(
                    " - Reserved for Alternate non-metric Unit System (according to Annex C)"),
                147};
    case 0x3E:
        return {QStringLiteral(" - Value at Base Conditions"), 148};
    case 0x40:
        // Lower and upper limit differ in bit 3 and share a code, here as in the pairs 0x41/0x49
        // and 0x68/0x6C. Only the text tells them apart.
        return {QStringLiteral(" - Lower Limit Value"), 97};
    case 0x48:
        return {QStringLiteral(" - Upper Limit Value"), 97};
    case 0x41:
        return {QStringLiteral(" - # of Exceeds of Lower Limit"), 98};
    case 0x49:
        return {QStringLiteral(" - # of Exceeds of Upper Limit"), 98};
    case 0x68:
        return {QStringLiteral(" - Value During Lower Limit Exceed"), 149};
    case 0x6C:
        return {QStringLiteral(" - Value During Upper Limit Exceed"), 149};
    case 0x69:
        return {QStringLiteral(" - Leakage Values"), 150};
    case 0x6D:
        return {QStringLiteral(" - Overflow Values"), 151};
    case 0x7D:
        // The exponent is added to that of the VIF, so this entry multiplies the shown value by
        // 1000.
        return {QStringLiteral(" - Multiplicative Cerrection Factor: 10^(3)"), 105, 3};
    case 0x7E:
        return {QStringLiteral(" - Future Value"), 106};
    case 0x7F:
        return {QStringLiteral(" - Next VIFEs and Data of This Block Are Manufacturer Specific"),
                107};
    default:
        break;
    }
    // Dates of limit exceeds: bit 3 upper/lower, bit 2 first/last, bit 0 begin/end.
    if ((v >= 0x42 && v <= 0x4F) && (v & 0x02)) {
        return {QStringLiteral(" - Date(/Time) of %1 of %2 %3 Limit Exceed")
                    .arg(QLatin1String((v & 0x01) ? "End" : "Begin"),
                         QLatin1String((v & 0x04) ? "Last" : "First"),
                         QLatin1String((v & 0x08) ? "Upper" : "Lower")),
                99, 0, true};
    }
    if (v >= 0x50 && v <= 0x5F) {
        // The number is filled in first and takes %1; the call with two strings then fills %2 and
        // %3. n2 is 0 to 3, so the written 0 in front always makes two digits.
        return {QStringLiteral(" - Duration 0%1 of %2 %3 Limit Exceed")
                    .arg(n2)
                    .arg(QLatin1String((v & 0x04) ? "Last" : "First"),
                         QLatin1String((v & 0x08) ? "Upper" : "Lower")),
                100};
    }
    if (v >= 0x60 && v <= 0x67) {
        return {QStringLiteral(" - Duration 0%1 of %2")
                    .arg(n2)
                    .arg(QLatin1String((v & 0x04) ? "Last" : "First")),
                101};
    }
    if (v == 0x6A || v == 0x6B || v == 0x6E || v == 0x6F) {
        return {QStringLiteral(" - Date(/Time) of %1 of %2")
                    .arg(QLatin1String((v & 0x01) ? "End" : "Begin"),
                         QLatin1String((v & 0x04) ? "Last" : "First")),
                102, 0, true};
    }
    if (v >= 0x70 && v <= 0x77) {
        // 0x70 gives 10^-6 and 0x77 gives 10^1. The same n goes into the text and into the scale
        // of the value.
        const int n = (v & 0x07) - 6;
        return {QStringLiteral(" - Moltiplicative Correction Factor: 10^(%1)").arg(n), 103, n};
    }
    if (v >= 0x78 && v <= 0x7B) {
        const int n = n2 - 3;
        return {QStringLiteral(" - Additive Correction Constant: 10^(%1) * Unit of VIF").arg(n),
                104, n};
    }
    return {QStringLiteral(" - Reserved"), 0};
}

// The VIFE after a combinable 0x7C.
QString phaseText(quint8 v)
{
    switch (v) {
    case 0x01:
        return QStringLiteral(" - At Phase L1");
    case 0x02:
        return QStringLiteral(" - At Phase L2");
    case 0x03:
        return QStringLiteral(" - At Phase L3");
    case 0x04:
        return QStringLiteral(" - At Neutral (N)");
    case 0x05:
        return QStringLiteral(" - Between Phase L1 and L2");
    case 0x06:
        return QStringLiteral(" - Between Phase L2 and L3");
    case 0x07:
        return QStringLiteral(" - Between Phase L3 and L1");
    case 0x10:
        return QStringLiteral(" - Accumulation of abs. Value for Both Positive and Negative "
                              "Contribution (Absolute Count)");
    default:
        // An empty text leaves the description as it was, while the VIFE still counts as used.
        return QString();
    }
}

// n with at least two digits, as Two_Digits writes it (n is 0 to 127 here).
void appendTwoDigits(QString &text, int n)
{
    // The third digit is needed for years alone, whose seven bits reach 127; the other parts of a
    // date or time stay below 64.
    if (n >= 100)
        text.append(QLatin1Char(char('0' + n / 100)));
    text.append(QLatin1Char(char('0' + n / 10 % 10))).append(QLatin1Char(char('0' + n % 10)));
}

// day/month/year of a type G date.
void appendDateG(QString &text, const quint8 *d)
{
    appendTwoDigits(text, d[0] & 0x1F);
    text.append(u'/');
    appendTwoDigits(text, d[1] & 0x0F);
    text.append(u'/');
    // The year is split over both bytes: its three low bits sit above the day, its four high bits
    // above the month. Bytes AF 23 give day 15, month 3 and year 2 * 8 + 5 = 21, written 15/03/21.
    appendTwoDigits(text, ((d[0] >> 5) & 0x07) | (((d[1] >> 4) & 0x0F) << 3));
}

// hour:minute:second of a type J time.
void appendTimeJ(QString &text, const quint8 *d)
{
    appendTwoDigits(text, d[2] & 0x1F);
    text.append(u':');
    appendTwoDigits(text, d[1] & 0x3F);
    text.append(u':');
    appendTwoDigits(text, d[0] & 0x3F);
}

// The date and time text of a time point by its data field: type G (2), F (4), J (3) or
// I (6); empty for any other.
QString dateText(quint8 dataField, const quint8 *d)
{
    static const char *const days[] = {"Monday ", "Tuesday ",  "Wednesday ", "Thursday ",
                                       "Friday ", "Saturday ", "Sunday "};
    // The empty text makes Decode_VIF fall back to the plain number.
    if (dataField != 2 && dataField != 3 && dataField != 4 && dataField != 6)
        return QString();
    QString text;
    text.reserve(32);
    switch (dataField) {
    case 2:
        appendDateG(text, d);
        break;
    case 4:
        // Minute and hour come first and the date fills the last two bytes. The masks drop the
        // flag bits that share the minute and hour bytes.
        appendDateG(text, d + 2);
        text.append(u' ');
        appendTwoDigits(text, d[1] & 0x1F);
        text.append(u':');
        appendTwoDigits(text, d[0] & 0x3F);
        break;
    case 3:
        appendTimeJ(text, d);
        break;
    // Reached for data field 6 alone, since the check above turns other values away. The time lies
    // in bytes 0 to 2 and the date in bytes 3 and 4; byte 5 is not looked at.
    default: {
        const int weekday = (d[2] >> 5) & 0x07;
        // Weekday 0 means that none is given. Otherwise 1 to 7 run from Monday to Sunday, so the
        // index stays within the seven names.
        if (weekday >= 1)
            text.append(QLatin1String(days[weekday - 1]));
        appendDateG(text, d + 3);
        text.append(u' ');
        appendTimeJ(text, d);
        break;
    }
    }
    return text;
}

// The data of a record as a number before scaling.
struct RawValue
{
    bool real = false;
    qint64 integer = 0;
    double floating = 0;
};

qint64 littleEndian(const quint8 *d, int bytes)
{
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | d[i];
    // Sign-extend from the top bit of the field.
    const int unused = 64 - 8 * bytes;
    // The field is pushed to the top of the 64 bits and shifted back as a signed number, which
    // copies its sign bit down: the single byte FE gives -2. bytes must be 1 to 8, and at 8 there
    // is nothing to extend.
    return unused > 0 ? qint64(value << unused) >> unused : qint64(value);
}

// Reads as many bytes as dataBytes gives for the same data field and LVAR. walkRecord has checked
// that the record holds them, so there is no length check here.
RawValue rawValue(const quint8 *d, quint8 dataField, quint8 lvar)
{
    const auto bcd = [d](int bytes) {
        return BCD_To_Int64(QByteArrayView(reinterpret_cast<const char *>(d), bytes));
    };
    switch (dataField) {
    case 1:
    case 2:
    case 3:
    case 4:
        return {false, littleEndian(d, dataField)};
    case 5: {
        // The narrowing drops the sign extension again and leaves the 32 bits as sent. Copying
        // them into a float reads the bit pattern, where a cast would convert the number.
        const quint32 bits = quint32(littleEndian(d, 4));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return {true, 0, double(value)};
    }
    case 6:
        return {false, littleEndian(d, 6)};
    case 7:
        return {false, littleEndian(d, 8)};
    case 9:
        return {false, bcd(1)};
    case 10:
        return {false, bcd(2)};
    case 11:
        return {false, bcd(3)};
    case 12:
        return {false, bcd(4)};
    case 14:
        return {false, bcd(6)};
    case 13:
        // The low digit of LVAR is the number of BCD bytes, and the range gives the sign: 0xC3 is
        // a positive number of three bytes or six digits, 0xD3 a negative one.
        if (lvar >= 0xC0 && lvar <= 0xC9)
            return {false, bcd(lvar - 0xC0)};
        if (lvar >= 0xD0 && lvar <= 0xD9)
            return {false, -bcd(lvar - 0xD0)};
        return {};
    default:
        return {};
    }
}

// integer x 10^exp as QString::number(double, 'g', 15) writes it, made from the
// integer's own digits: 15 significant digits, no trailing zeros, and the exponent form
// (e+XX, e-XX) from 10^15 on and below 10^-4. The general conversion of a double costs
// more than all the rest of a record. Below 10^15 the integer is exact as a double and
// its digits are the ones the conversion finds.
QString scaledIntegerText(qint64 integer, int exp)
{
    // Zero has to leave here, as the loop that strips trailing zeros would never end on it.
    if (integer == 0)
        return QStringLiteral("0");
    // Negating in unsigned arithmetic also holds for the smallest qint64, whose positive
    // counterpart does not fit the signed type.
    quint64 magnitude = integer < 0 ? 0 - quint64(integer) : quint64(integer);
    // Trailing zeros move into the exponent: 1200 with exponent -3 becomes 12 with exponent -1,
    // which is later written as 1.2 and not as 1.200.
    for (; magnitude % 10 == 0; magnitude /= 10)
        ++exp;
    // Twenty digits are the most a 64-bit unsigned number can have.
    char digits[20];
    int count = 0;
    for (quint64 rest = magnitude; rest > 0; rest /= 10)
        digits[count++] = char('0' + rest % 10); // last digit first
    const int point = count + exp;               // digits before the decimal point

    char text[48];
    int n = 0;
    if (integer < 0)
        text[n++] = '-';
    // 1 x 10^-4 has point -3 and is still written 0.0001, while 1 x 10^-5 has point -4 and becomes
    // 1e-05. At the upper end 10^14 has point 15 and stays plain; 10^15 turns into 1e+15.
    if (point <= -4 || point > 15) {
        text[n++] = digits[count - 1];
        if (count > 1)
            text[n++] = '.';
        for (int i = count - 2; i >= 0; --i)
            text[n++] = digits[i];
        const int power = point - 1;
        text[n++] = 'e';
        text[n++] = power < 0 ? '-' : '+';
        // Two digits are enough: valueText passes fewer than 16 digits and an exponent within 18,
        // so the power lies between -18 and 32.
        text[n++] = char('0' + qAbs(power) / 10);
        text[n++] = char('0' + qAbs(power) % 10);
    } else if (point <= 0) {
        text[n++] = '0';
        text[n++] = '.';
        // point is zero or negative here and tells how many zeros follow the decimal point: 5 x
        // 10^-3 has point -2 and gives 0.005.
        for (int i = point; i < 0; ++i)
            text[n++] = '0';
        for (int i = count - 1; i >= 0; --i)
            text[n++] = digits[i];
    } else {
        // Runs past the digits when the number ends in zeros: 12 x 10^2 has point 4 and gives
        // 1200. The decimal point appears only if digits remain behind it, as in 12345 x 10^-3
        // with point 2, which gives 12.345.
        for (int i = 0; i < qMax(count, point); ++i) {
            if (i == point)
                text[n++] = '.';
            text[n++] = i < count ? digits[count - 1 - i] : '0';
        }
    }
    return QString::fromLatin1(text, n);
}

QString valueText(const RawValue &raw, int exp)
{
    // Scales beyond 10^18 either way are taken as 10^18.
    exp = qBound(-18, exp, 18);
    constexpr qint64 exactDigits = 1'000'000'000'000'000; // 10^15
    if (!raw.real && raw.integer > -exactDigits && raw.integer < exactDigits)
        return scaledIntegerText(raw.integer, exp);
    // Reached by real numbers and by integers of 16 digits or more, which need the rounding to 15
    // digits that the fast path does not do.
    double value = raw.real ? raw.floating : double(raw.integer);
    // Dividing by an exact power of ten keeps 12345 x 10^-3 at 12.345, where multiplying
    // by 0.001 would not.
    if (exp < 0)
        value /= double(Pow_Ten(-exp));
    else if (exp > 0)
        value *= double(Pow_Ten(exp));
    return QString::number(value, 'g', 15);
}

// Value, texts and type codes of one record. Each text and value looks only at the data
// bytes that its data field gives a record.
void Decode_VIF(TVariable_MBus &item, const MBusRawRecord &raw)
{
    const quint8 vif = raw.vif;
    const quint8 dataField = raw.dif & 0x0F;
    const auto *data = reinterpret_cast<const quint8 *>(raw.data.data());
    const std::array<quint8, MBusRawRecord::maxExtensions> &vifes = raw.vifes;
    const int vifeCount = raw.vifeCount;
    // Collects the powers of ten of the VIF, its extension and the combinable VIFEs, and is
    // applied once at the end. VIF 0x93 gives -3 and a following VIFE 0x7D gives 3, so the raw
    // number is shown unscaled.
    int exp = 0;
    QString date;

    const Meaning primary = primaryVif(vif & 0x7F, dataField);
    item.Desc_Type_Data = primary.text;
    item.type_data = quint16(primary.code);
    exp += primary.exp;
    // With a unit in plain text the data is shown as text too. item.nbyte must already be set,
    // which Decode_Records does before the call.
    if ((vif & 0x7F) == 0x7C)
        item.ValueStr = meterText(data, item.nbyte, false);
    if ((vif & 0x7F) == 0x6C || (vif & 0x7F) == 0x6D)
        date = dateText(dataField, data);

    int first = -1; // the first combinable VIFE
    // For these two VIFs the first VIFE carries the real meaning. It replaces the text of the
    // primary table, which is empty for them, and does not count as combinable.
    if (((vif & 0x7F) == 0x7D || (vif & 0x7F) == 0x7B) && vifeCount > 0) {
        const Meaning extension =
            (vif & 0x7F) == 0x7D ? extensionFD(vifes[0] & 0x7F) : extensionFB(vifes[0] & 0x7F);
        item.Desc_Type_Data = extension.text;
        item.Type_Data_Vife = extension.code;
        exp += extension.exp;
        // Combinable VIFEs then begin at index 1, provided that bit 7 of the first VIFE announces
        // another.
        if ((vif & 0x80) && (vifes[0] & 0x80))
            first = 1;
    } else if ((vif & 0x80) && vif != 0xFE && vif != 0xFF) {
        // For an ordinary VIF the whole chain is combinable. 0xFE and 0xFF are left out, so VIFEs
        // behind a manufacturer specific VIF are not looked up in the public table.
        first = 0;
    }

    int taken = 0;
    for (int i = first; i >= 0 && i < vifeCount && taken < MBusRawRecord::maxExtensions;) {
        const quint8 vife = vifes[i];
        ++taken;
        if ((vife & 0x7F) == 0x7C) {
            // 0x7C uses up two VIFEs, itself and the one that names the phase. Without a second
            // one in the chain there is nothing to read, and the description stays as it is.
            if (i >= MBusRawRecord::maxExtensions - 1 || i + 1 >= vifeCount)
                break;
            const quint8 next = vifes[i + 1];
            ++taken;
            item.Desc_Type_Data += phaseText(next & 0x7F);
            i += 2;
            if (!(next & 0x80))
                break;
            continue;
        }
        const Meaning meaning = combinable(vife & 0x7F);
        item.Desc_Type_Data += meaning.text;
        // The first code other than 0 wins. The code of an extension is therefore not replaced by
        // a combinable VIFE, whose text and exponent are still added.
        if (item.Type_Data_Vife == 0)
            item.Type_Data_Vife = meaning.code;
        exp += meaning.exp;
        // A limit date takes the place of a date found earlier. With a data field other than 2 or
        // 4 the date is cleared, and the data is shown as a number.
        if (meaning.dateText)
            date = dataField == 2 || dataField == 4 ? dateText(dataField, data) : QString();
        ++i;
        if (!(vife & 0x80))
            break;
    }

    // A date goes before everything else. The exclusion of 0x7C keeps the text stored above from
    // being overwritten by a number.
    if (!date.isEmpty())
        item.ValueStr = date;
    else if ((vif & 0x7F) != 0x7C)
        item.ValueStr = valueText(rawValue(data, dataField, raw.lvar), exp);
}

// DataFieldStr and descdim of a record.
struct DataSizeTexts
{
    QString dataField;
    QString size;
};

// n: the data bytes of a variable length (data field 13), whose LVAR tells their kind.
DataSizeTexts dataSizeTexts(quint8 dataField, quint8 lvar, int n)
{
    switch (dataField) {
    case 0:
        return {QString(), QStringLiteral("No data")};
    case 1:
        return {QStringLiteral("8 Bit Integer"), QStringLiteral("8 Bit Integer")};
    case 2:
        return {QStringLiteral("16 Bit Integer"), QStringLiteral("16 Bit Integer")};
    case 3:
        return {QStringLiteral("24 Bit Integer"), QStringLiteral("24 Bit Integer")};
    case 4:
        return {QStringLiteral("32 Bit Integer"), QStringLiteral("32 Bit Integer")};
    case 5:
        return {QStringLiteral("32 Bit Real"), QStringLiteral("32 Bit real")};
    case 6:
        return {QStringLiteral("48 Bit Integer"), QStringLiteral("48 Bit Integer")};
    case 7:
        return {QStringLiteral("64 Bit Integer"), QStringLiteral("64 Bit Integer")};
    case 8:
        return {QString(), QStringLiteral("Selection for Readout")};
    case 9:
        return {QStringLiteral("2 Digit BCD"), QStringLiteral("2 digit BCD")};
    case 10:
        return {QStringLiteral("4 Digit BCD"), QStringLiteral("4 digit BCD")};
    case 11:
        return {QStringLiteral("6 Digit BCD"), QStringLiteral("6 digit BCD")};
    case 12:
        return {QStringLiteral("8 Digit BCD"), QStringLiteral("8 digit BCD")};
    case 14:
        return {QStringLiteral("12 Digit BCD"), QStringLiteral("12 digit BCD")};
    case 15:
        return {QStringLiteral("Special Function"), QString()};
    default:
        break;
    }
    // Only data field 13 gets this far. The tests rise by upper bound in the same steps as those
    // of dataBytes, and the two must change together.
    if (lvar <= 0xBF) {
        return {QStringLiteral("Variable Length - ASCII String with %1characters").arg(n),
                QStringLiteral("Variable length: ASCII string with %1 characters").arg(n)};
    }
    if (lvar <= 0xDF) {
        const QLatin1String sign(lvar <= 0xCF ? "Positive" : "Negative");
        // Each byte holds two BCD digits. LVAR 0xD3 with n = 3 gives "Negative BCD Number with 6
        // digits" in one text and "3 *2 digits" in the other.
        return {
            QStringLiteral("Variable Length - %1 BCD Number with %2 digits").arg(sign).arg(2 * n),
            QStringLiteral("Variable length: %1 BCD number with %2 *2 digits").arg(sign).arg(n)};
    }
    if (lvar <= 0xEF) {
        return {QStringLiteral("Variable Length - Binary Number with %1 Bytes").arg(n),
                QStringLiteral("Variable length: Binary number with %1 bytes").arg(n)};
    }
    if (lvar <= 0xFA) {
        return {QStringLiteral("Variable Length - Floating Point Number with %1 Bytes").arg(n),
                QStringLiteral("Variable length: Floating Point number with %1 bytes").arg(n)};
    }
    return {QStringLiteral("Variable Length - Reserved"),
            QStringLiteral("Variable length: Reserved")};
}

QString functionText(int functionField)
{
    switch (functionField) {
    case 0:
        return QStringLiteral("Istantaneous value");
    case 1:
        return QStringLiteral("Maximum value");
    case 2:
        return QStringLiteral("Minimum value");
    default:
        return QStringLiteral("Value during error state");
    }
}

// Data bytes of a record by its data field, -1 for a reserved variable length.
int dataBytes(quint8 dataField, quint8 lvar)
{
    // Indexed by the four bits of the data field. Field 5 is a 32-bit real and so has 4 bytes like
    // field 4; the 0 at 13 is never used, as that length comes from LVAR.
    static constexpr int fixed[16] = {0, 1, 2, 3, 4, 4, 6, 8, 0, 1, 2, 3, 4, 0, 6, 0};
    if (dataField != 13)
        return fixed[dataField];
    // Up to 0xBF LVAR is itself the length of a text. Above that its low digit gives the byte
    // count: 0xC4 and 0xE4 both mean 4 bytes.
    if (lvar <= 0xBF)
        return lvar;
    if (lvar <= 0xDF)
        return lvar & 0x0F;
    if (lvar <= 0xEF)
        return lvar - 0xE0;
    if (lvar <= 0xFA)
        return lvar - 0xF0;
    return -1;
}

// Reads the DIFEs or VIFEs that follow p, each announced by bit 7 of the byte before,
// and leaves p on the last. False when they run past the end, or past the tenth: then
// where the rest of the record lies is unknown.
bool readExtensions(const quint8 *bytes, qsizetype end, qsizetype &p,
                    std::array<quint8, MBusRawRecord::maxExtensions> &chain, quint8 &count)
{
    quint8 extension = 0;
    do {
        // Both limits are tested before anything is read or stored, so neither the source nor the
        // chain is overrun. On entry p must stand on a byte whose bit 7 is set.
        if (++p >= end || count == MBusRawRecord::maxExtensions)
            return false;
        extension = bytes[p];
        chain[count++] = extension;
    } while (extension & 0x80);
    return true;
}

// The local date and time of decoding as the records show them. Local time costs a
// look-up of the time zone (a file status call each time) and its texts cannot change
// within a second of the clock: they are made once a second.
struct DecodeTime
{
    // No clock gives -1, so the first call in a thread fills the texts.
    qint64 second = -1;
    QString day;
    QString time;
};

const DecodeTime &decodeTime()
{
    // Each thread has its own copy, which needs no lock. The reference belongs to the calling
    // thread, and its texts change when that thread asks again in a later second.
    thread_local DecodeTime now;
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != now.second) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(second);
        now = {second, local.toString(QStringLiteral("dd/MM/yyyy")),
               local.toString(QStringLiteral("hh:mm:ss"))};
    }
    return now;
}

} // namespace

// Splits one record off src, in the order DIF, DIFEs, VIF, unit text, VIFEs, LVAR and data. pos
// moves on only when the whole record lies within src; for a record that is cut short it stays put
// and End is returned. record is reset first, so nothing of an earlier record remains in it.
MBusRecordStep walkRecord(QByteArrayView src, qsizetype &pos, MBusRawRecord &record)
{
    using Step = MBusRecordStep;
    const qsizetype end = src.size();
    const auto *bytes = reinterpret_cast<const quint8 *>(src.data());
    record = MBusRawRecord();
    // p stands on the last byte read, which is why each further step advances it before testing
    // against end.
    qsizetype p = pos;
    if (p >= end)
        return Step::End;
    const quint8 dif = bytes[p];
    const quint8 dataField = dif & 0x0F;
    record.dif = dif;

    // These three DIFs stand alone: no VIF follows them, and dataBytes gives them no data.
    if (dif != 0x0F && dif != 0x1F && dif != 0x2F) {
        if ((dif & 0x80) && !readExtensions(bytes, end, p, record.difes, record.difeCount))
            return Step::End;
        if (++p >= end)
            return Step::End;
        record.vif = bytes[p];
        // The unit text comes between the VIF and its VIFEs, led by a length byte. It has to be
        // passed over before the VIFEs can be read.
        if ((record.vif & 0x7F) == 0x7C) {
            if (++p >= end)
                return Step::End;
            const int length = bytes[p];
            // The length comes from the telegram and is compared with the bytes left, so that the
            // slice below stays inside src. A length of 0 is allowed.
            if (end - (p + 1) < length)
                return Step::End;
            record.unitText = src.sliced(p + 1, length);
            p += length;
        }
        if ((record.vif & 0x80) && !readExtensions(bytes, end, p, record.vifes, record.vifeCount))
            return Step::End;
    }
    // LVAR follows the last VIFE and is itself not part of the data.
    if (dataField == 13) {
        if (++p >= end)
            return Step::End;
        record.lvar = bytes[p];
    }
    // A reserved length gives -1. It is taken as no data here and reported as LastRecord at the
    // end.
    const int size = dataBytes(dataField, record.lvar);
    if (end - (p + 1) < qMax(size, 0))
        return Step::End;
    record.data = src.sliced(p + 1, qMax(size, 0));
    p += qMax(size, 0);
    pos = p + 1;

    // Manufacturer data, a selection for readout and "any VIF" are not records: the
    // records end there.
    if (dif == 0x0F)
        return Step::End;
    // More records follow in another telegram of the same meter; Decode_Records reports this to
    // its caller by returning 0.
    if (dif == 0x1F)
        return Step::MoreFollow;
    // Special functions without bit 7 end the walk, while those from 0x8F on are passed over
    // together with their DIFEs and VIF, and the walk continues behind them.
    if (dataField == 15 && dif >= 0x3F && dif <= 0x7F)
        return Step::End;
    if (dif == 0x2F)
        return Step::Filler;
    if (dataField == 15 && dif >= 0x8F)
        return Step::Skipped;
    if (dataField == 8 || (record.vif & 0x7F) == 0x7E)
        return Step::End;
    // How long a reserved variable-length record is nobody can tell.
    return size < 0 ? Step::LastRecord : Step::Record;
}

int Decode_Records(QList<TVariable_MBus> &list, QByteArrayView src, TMBusType type)
{
    // The records are split off first, so that the list grows once and each record is
    // built where it stays.
    QVarLengthArray<MBusRawRecord, 64> records;
    MBusRecordStep step = MBusRecordStep::Record;
    // The loop ends for any input: a step that does not stop it has moved pos forward by at least
    // one byte.
    for (qsizetype pos = 0;;) {
        MBusRawRecord raw;
        step = walkRecord(src, pos, raw);
        // Wired fillers are dropped. A LastRecord is stored before the test below ends the walk,
        // so it still appears in the list.
        if (step == MBusRecordStep::Record || step == MBusRecordStep::LastRecord ||
            (step == MBusRecordStep::Filler && type == TMBusType::mtWireless))
            records.append(raw);
        if (step == MBusRecordStep::End || step == MBusRecordStep::MoreFollow ||
            step == MBusRecordStep::LastRecord)
            break;
    }

    // Taken once for the telegram, so that its records all carry the same date and time.
    const DecodeTime &now = decodeTime();
    list.reserve(list.size() + records.size());
    for (const MBusRawRecord &raw : records) {
        const quint8 dif = raw.dif;
        const quint8 dataField = dif & 0x0F;
        DataSizeTexts sizeTexts = dataSizeTexts(dataField, raw.lvar, int(raw.data.size()));
        TVariable_MBus &item = list.emplaceBack();
        item.DataFieldStr = std::move(sizeTexts.dataField);
        item.datagiorno = now.day;
        item.tempo = now.time;
        item.dimension = dataField;
        if (dif == 0x2F) {
            // A wireless filler byte, kept so that positions in the telegram stay countable.
            item.DIF = QStringLiteral("$2F");
            item.Real_Wireless_Var = false;
            continue;
        }
        item.Is_BCD = dataField == 9 || dataField == 10 || dataField == 11 || dataField == 12 ||
                      dataField == 14;
        item.Real_Wireless_Var = true;
        item.DIF = difText(dif);
        item.descdim = std::move(sizeTexts.size);
        item.nbyte = int(raw.data.size());
        // Bits 4 and 5 of the DIF, 0 to 3, as functionText expects them.
        item.function_fild = (dif >> 4) & 0x03;
        qint64 storage = 0;
        quint32 tariff = 0;
        quint32 subunit = 0;
        // The first DIFE holds the lowest digits, so the chain is read from its end. Each DIFE
        // adds one bit of subunit, two of tariff and four of storage number: DIFEs 82 01 give
        // storage 1 * 16 + 2 = 18.
        for (int i = raw.difeCount - 1; i >= 0; --i) {
            subunit = subunit * 2 + ((raw.difes[i] >> 6) & 0x01);
            tariff = tariff * 4 + ((raw.difes[i] >> 4) & 0x03);
            storage = storage * 16 + (raw.difes[i] & 0x0F);
        }
        // The lowest bit of the storage number sits in the DIF itself. With 18 from the DIFEs and
        // bit 6 set the number is 37; without DIFEs it is 0 or 1.
        item.storage_number = storage * 2 + ((dif >> 6) & 0x01);
        if (raw.difeCount > 0) {
            item.DIFE = hexText(QByteArrayView(raw.difes.data(), raw.difeCount), u"$", u" ");
            item.numdife = raw.difeCount;
            item.tarif = quint16(tariff);
            item.device = quint16(subunit);
        }
        item.VIF = raw.vif;
        const quint8 vif7 = raw.vif & 0x7F;
        if (vif7 == 0x7C) {
            item.VIF_ASCII = meterText(reinterpret_cast<const quint8 *>(raw.unitText.data()),
                                       raw.unitText.size(), true);
        }
        // Records which table the meaning comes from: 1 for the 0xFD extension, 2 for 0xFB, 100
        // for manufacturer specific and 101 for a unit in plain text.
        if (vif7 == 0x7D)
            item.casovif = 1;
        else if (vif7 == 0x7B)
            item.casovif = 2;
        else if (vif7 == 0x7F)
            item.casovif = 100;
        else if (vif7 == 0x7C)
            item.casovif = 101;
        // vifvalue holds the byte that carries the meaning, which is the VIF or, for the two
        // extensions, their first VIFE. For 100 and 101 it is not set here.
        if (item.casovif == 0)
            item.vifvalue = raw.vif;
        else if (item.casovif <= 2 && raw.vifeCount > 0)
            item.vifvalue = raw.vifes[0];
        if (raw.vifeCount > 0) {
            item.VIFE = hexText(QByteArrayView(raw.vifes.data(), raw.vifeCount), u"$", u" ");
            item.PrinVIFE = raw.vifes[0];
        }

        item.totdati = hexText(raw.data, u"", u"");
        quint32 datoA = 0;
        quint32 datoB = 0;
        for (qsizetype i = 0; i < raw.data.size(); ++i) {
            const quint8 byte = quint8(raw.data[i]);
            // The first four bytes go little-endian into A and the next four into B: 01 02 03 04
            // 05 gives A = 0x04030201 and B = 5. Beyond eight bytes each further group of four is
            // added onto B, wrapping on overflow.
            if (i < 4)
                datoA |= quint32(byte) << (8 * i);
            else
                datoB += quint32(byte) << (8 * ((i - 4) % 4));
        }
        item.dato_A = qint32(datoA);
        item.dato_B = qint32(datoB);

        // Has to come after nbyte is set, since the text of a plain-text VIF takes its length from
        // there.
        Decode_VIF(item, raw);
        item.FunctionFieldStr = functionText(item.function_fild);
        // A record of reserved variable length, the last of the walk.
        if (dataBytes(dataField, raw.lvar) < 0) {
            item.errata = true;
            item.sterror = QStringLiteral("Non analizabile");
        }
    }
    // 0 tells the caller to fetch a further telegram, 1 that the meter has nothing more to send or
    // the walk could not go on.
    return step == MBusRecordStep::MoreFollow ? 0 : 1;
}

// Adds a meter for a negative index, or appends the records of a further telegram to the meter at
// index, and returns the index for the next call. frame must have the length that isValidRspUd
// asks for, as the header is read at fixed positions. done may be null; otherwise it receives the
// result of Decode_Records.
int Add_Wired_Slave(TSlaveMBusList &list, QByteArrayView frame, int index, quint8 *done)
{
    const auto at = [&frame](qsizetype i) { return quint8(frame[i]); };
    if (index < 0) {
        TSlave_MBus slave;
        slave.Primary_Addresss = at(5);
        const quint32 id =
            quint32(at(7)) | quint32(at(8)) << 8 | quint32(at(9)) << 16 | quint32(at(10)) << 24;
        // The number is BCD, so writing it in base 16 shows its decimal digits: bytes 78 56 34 12
        // become 12345678.
        slave.Secondary_Addresss = QString::number(id, 16).toUpper().rightJustified(2, u'0');
        slave.Manufacture = at(11) | at(12) << 8;
        slave.Version = at(13);
        slave.Medium = at(14);
        slave.Status = at(16);
        slave.descManufacture = Trova_Man(slave.Manufacture);
        slave.descmedium = Medium_Desc(slave.Medium);
        list.append(std::move(slave));
        index = int(list.size() - 1);
    }
    // Records from byte 19 up to the byte before the check sum.
    const int result = Decode_Records(list[index].List_Var, frame.sliced(19, frame.size() - 21));
    if (done)
        *done = quint8(result);
    return index;
}

// Codes without an entry, among them 0, 16 to 21 and those above 25, give "Other".
QString Medium_Desc(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Oil");
    case 2:
        return QStringLiteral("Electricity");
    case 3:
        return QStringLiteral("Gas");
    case 4:
        return QStringLiteral("Heat (outlet)");
    case 5:
        return QStringLiteral("Steam");
    case 6:
        return QStringLiteral("Hot Water");
    case 7:
        return QStringLiteral("Water");
    case 8:
        return QStringLiteral("Heat Cost Allocator.");
    case 9:
        return QStringLiteral("Compressed Air");
    case 10:
        return QStringLiteral("Cooling load meter (outlet)");
    case 11:
        return QStringLiteral("Cooling load meter (inlet)");
    case 12:
        return QStringLiteral("Heat (inlet) ");
    case 13:
        return QStringLiteral("Heat/Cooling load meter");
    case 14:
        return QStringLiteral("Bus/System");
    case 15:
        return QStringLiteral("Unknown Medium");
    case 22:
        return QStringLiteral("Cold Water");
    case 23:
        return QStringLiteral("Dual Water");
    case 24:
        return QStringLiteral("Pressure");
    case 25:
        return QStringLiteral("A/D Converter");
    default:
        return QStringLiteral("Other");
    }
}

namespace {
// The smallest k with step * k not below value.
qint64 ceilDiv(qint64 value, qint64 step)
{
    // Division cuts towards zero, so the quotient is raised by one only where something positive
    // was cut off: 67 by 32 gives 3, and 64 by 32 gives 2.
    const qint64 quotient = value / step;
    return quotient * step < value ? quotient + 1 : quotient;
}

QChar manLetter(qint64 code)
{
    // Keeps codes that are not made of three capital letters readable, with a "?" at each place
    // that is out of range.
    return code >= 'A' && code <= 'Z' ? QChar(char16_t(code)) : QChar(u'?');
}
} // namespace

QString Trova_Man(int num)
{
    const qint64 a = 64 + ceilDiv(num, 1024);
    const qint64 r = num - 1024 * (a - 65);
    const qint64 b = 64 + ceilDiv(r, 32);
    const qint64 third = r - 32 * (b - 65) + 64;
    const QChar letters[] = {manLetter(a - 1), manLetter(b - 1), manLetter(third)};
    return QString(letters, 3);
}

QString Man_Letter(int code)
{
    return QString(manLetter(code));
}

qint64 BCD_To_Int64(QByteArrayView bytes)
{
    // Eighteen digits fit a signed 64-bit number with room for digits above 9.
    const qsizetype count = qMin<qsizetype>(bytes.size(), 9);
    qint64 sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const quint8 b = quint8(bytes[i]);
        // The lowest pair of digits comes first, so byte i weighs 100^i.
        const qint64 low = Pow_Ten(int(2 * i));
        // An F in the top digit of the last byte is a minus sign, and the low half is still a
        // digit: bytes 45 F3 give -(45 + 3 * 100) = -345.
        if (i == count - 1 && b >= 0xF0)
            return -(sum + (b & 0x0F) * low);
        // Digits above 9 are not rejected but count with their hexadecimal value, so the byte 1A
        // gives 10 + 10 = 20.
        sum += (b & 0x0F) * low + (b >> 4) * low * 10;
    }
    return sum;
}

qint64 Pow_Ten(int n)
{
    qint64 value = 1;
    // n is clamped: a negative one gives 1 and one above 18 gives 10^18, as 10^19 would overflow a
    // qint64.
    for (int i = 0; i < qBound(0, n, 18); ++i)
        value *= 10;
    return value;
}

QString Two_Digits(int n)
{
    const QString text = QString::number(n);
    // Only a text of one character is padded: 7 becomes "07", while -5 already has two characters
    // and stays.
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}
