/*
 * Feeds M-Bus records written as hex to the decoder and compares the texts, numbers and flags it
 * fills in. Most tests go through parse, or through single when exactly one record is expected;
 * others wrap the records in a full answer and hand it to Add_Wired_Slave, which must give the
 * same records. The case tables are used twice: by their own tests, and by the last test, which
 * cuts their records at every length. The default locale is the one global setting changed here,
 * and its test puts it back.
 */
#include "mbus_scan/MBusRecordDecoder.h"

#include "MBusTestFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

// The records parsed from bytes held in a buffer of exactly their size, so that
// AddressSanitizer sees any read past the end.
struct Parsed
{
    QList<TVariable_MBus> records;
    // Stays -1 until the decoder has returned. The decoder gives 0 when a further answer is
    // announced and 1 when the records are finished.
    int result = -1;
};

Parsed parse(const QByteArray &bytes, TMBusType type = TMBusType::mtWired)
{
    // A QByteArray keeps a zero byte behind its data, so a read one past the end would go
    // unnoticed there; a plain heap block has no such spare byte. Empty input still gets a block
    // of one byte, while the view below carries the real length 0.
    const auto exact = std::make_unique<char[]>(std::max<qsizetype>(bytes.size(), 1));
    std::copy(bytes.begin(), bytes.end(), exact.get());
    Parsed parsed;
    parsed.result = Decode_Records(parsed.records, QByteArrayView(exact.get(), bytes.size()), type);
    return parsed;
}

TVariable_MBus single(const char *hex)
{
    const Parsed parsed = parse(hexBytes(hex));
    // A function that returns a value cannot use ASSERT, so a wrong count is only reported here.
    // value(0) then gives a default record for an empty list instead of reading out of range.
    EXPECT_EQ(parsed.records.size(), 1) << hex;
    return parsed.records.value(0);
}

struct RecordCase
{
    const char *name;
    const char *record;
    // The code for the kind of quantity, taken from the VIF: 2 for volume, 1 for energy, 19 for
    // both extension tables, 65535 when the VIF has no meaning.
    int typeData;
    // The code of the first extension or combinable VIFE. It is 0 when there is none or when the
    // tables do not list it, and a second VIFE does not replace it.
    int typeDataVife;
    const char *description;
    const char *value;
};

// Each record is DIF, VIF, any VIFEs and the data, lowest byte first. In the first case 0x04 is a
// 32 bit integer and 0x13 is volume in 10^-3 m3, so 0x2710 = 10000 reads as 10. Type G packs a
// date into 16 bits: 0x3C01 has day 1 in the low five bits and month 12 in bits 8 to 11, while the
// year is split, 3 in the top four bits and 0 in bits 5 to 7, giving 3 x 8 + 0 = 24.
const RecordCase recordCases[] = {
    {"volume scaled by its VIF",
     "0413"
     "10270000",
     2, 0, "Volume m3", "10"},
    {"energy with a positive exponent",
     "040F"
     "02000000",
     1, 0, "Energy J", "20000000"},
    {"error flags behind 0xFD in BCD",
     "0BFD17"
     "123456",
     19, 18, "Error Flag (Binary)", "563412"},
    {"combinable VIFE appends its text",
     "0493"
     "3B"
     "E8030000",
     2, 95, "Volume m3 - Accumulation Only if Positive Contributions (Forward Flow Contribution)",
     "1"},
    {"second combinable VIFE appends but keeps the first code",
     "0493"
     "BB"
     "20"
     "01000000",
     2, 95,
     "Volume m3 - Accumulation Only if Positive Contributions (Forward Flow Contribution)"
     " - Per Second",
     "0.001"},
    {"date type G",
     "026C"
     "013C",
     20, 0, "Time Point Date (Type G)", "01/12/24"},
    {"date and time type F",
     "046D"
     "1E0D013C",
     20, 0, "Time Point Date and Time (Type F)", "01/12/24 13:30"},
    {"time type J",
     "036D"
     "051E0D",
     20, 0, "Time Point Extended Time Point (Type J)", "13:30:05"},
    {"date and time type I with its weekday",
     "066D"
     "051E6D013C00",
     20, 0, "Time Point Extended Date and Time Point (Type I)", "Wednesday 01/12/24 13:30:05"},
    {"time point without a date type has no text",
     "016C"
     "05",
     20, 0, "", "5"},
    {"negative BCD",
     "0A08"
     "05F2",
     1, 0, "Energy J", "-205"},
    {"BCD digits above nine at face value",
     "0908"
     "0F",
     1, 0, "Energy J", "15"},
    {"signed 8 bit",
     "0108"
     "FF",
     1, 0, "Energy J", "-1"},
    {"signed 24 bit",
     "0308"
     "FFFF7F",
     1, 0, "Energy J", "8388607"},
    {"signed 48 bit",
     "0608"
     "FEFFFFFFFFFF",
     1, 0, "Energy J", "-2"},
    {"signed 64 bit",
     "0708"
     "0100000000000080",
     1, 0, "Energy J", "-9.22337203685478e+18"},
    {"real",
     "052B"
     "0000C03F",
     6, 0, "Power W", "1.5"},
    {"extension behind 0xFB scaled",
     "04FB00"
     "64000000",
     19, 51, "Energy MWh", "10"},
    {"extension behind 0xFD with a time unit",
     "01FD26"
     "05",
     19, 28, "Storage Interval Hour(s)", "5"},
    {"extension behind 0xFD not listed",
     "01FD23"
     "05",
     19, 0, "Reserved", "5"},
    {"extension then combinable",
     "02FD97"
     "3E"
     "0100",
     19, 18, "Error Flag (Binary) - Value at Base Conditions", "1"},
    {"combinable not listed",
     "0193"
     "08"
     "05",
     2, 0, "Volume m3 - Reserved", "0.005"},
    {"combinable date text for type G",
     "0293"
     "6A"
     "013C",
     2, 102, "Volume m3 - Date(/Time) of Begin of First", "01/12/24"},
    {"combinable date text cleared for other sizes",
     "0193"
     "6A"
     "05",
     2, 102, "Volume m3 - Date(/Time) of Begin of First", "0.005"},
    {"limit exceed date",
     "0493"
     "4F"
     "1E0D013C",
     2, 99, "Volume m3 - Date(/Time) of End of Last Upper Limit Exceed", "01/12/24 13:30"},
    {"multiplicative correction",
     "0493"
     "7D"
     "01000000",
     2, 105, "Volume m3 - Multiplicative Cerrection Factor: 10^(3)", "1"},
    {"correction factor exponent",
     "0493"
     "70"
     "40420F00",
     2, 103, "Volume m3 - Moltiplicative Correction Factor: 10^(-6)", "0.001"},
    {"phase behind 0x7C",
     "01AB"
     "FC"
     "01"
     "05",
     6, 0, "Power W - At Phase L1", "5"},
    {"plain-text unit",
     "017C"
     "03682F33"
     "41",
     21, 0, "Vif in following String", "A"},
    {"BCD of variable length",
     "0D13"
     "C2"
     "3412",
     2, 0, "Volume m3", "1.234"},
    {"negative BCD of variable length",
     "0D08"
     "D1"
     "25",
     1, 0, "Energy J", "-25"},
    {"ASCII string of variable length has no number",
     "0D78"
     "03"
     "414243",
     23, 0, "Fabrication No", "0"},
    {"no VIF meaning",
     "016F"
     "05",
     65535, 0, "", "5"},
    {"averaging duration",
     "0172"
     "05",
     17, 0, "Averaging Duration Hours", "5"},
    {"flow temperature",
     "025B"
     "E803",
     12, 0, "Flow Temperature °C", "1000"},
};

TEST(MBusRecordDecoder, decodesEachRecordByItsTables)
{
    for (const RecordCase &c : recordCases) {
        SCOPED_TRACE(c.name);
        const TVariable_MBus record = single(c.record);
        EXPECT_EQ(record.type_data, c.typeData);
        EXPECT_EQ(record.Type_Data_Vife, c.typeDataVife);
        // The expected texts hold a degree sign, which takes two bytes in UTF-8, so they must not
        // be read as Latin-1.
        EXPECT_EQ(record.Desc_Type_Data, QString::fromUtf8(c.description));
        EXPECT_EQ(record.ValueStr, QString::fromUtf8(c.value));
        EXPECT_FALSE(record.errata);
        // The flag is set for real records from a wired bus too; it is false only for the fillers
        // that a wireless parse keeps.
        EXPECT_TRUE(record.Real_Wireless_Var);
    }
}

// The value text of every kind of data field and every power of ten the VIF tables
// scale by: the value with at most 15 significant digits, "." as the decimal point, and
// the exponent form (at least two exponent digits) below 10^-4 and from 10^15 on.
struct ValueCase
{
    const char *record;
    const char *value;
};

// In BCD each byte counts as high digit x 10 + low digit, so 0xAB is 10 x 10 + 11 = 111. For
// 0xFFFF the top nibble is only the sign: 15 x 100 + 165 = 1665, negative. In variable-length BCD
// the sign of the length byte and that of the last data byte cancel out, so 0xD1 with 0xF1 gives
// 1. Ten bytes of BCD, and the binary and floating point kinds of variable length, read as "0".
const ValueCase valueCases[] = {
    // VIF 0x16: volume in m3, unscaled.
    {"0016", "0"},
    {"0116"
     "80",
     "-128"},
    {"0116"
     "7F",
     "127"},
    {"0216"
     "0080",
     "-32768"},
    {"0216"
     "FF7F",
     "32767"},
    {"0316"
     "000080",
     "-8388608"},
    {"0316"
     "FFFF7F",
     "8388607"},
    {"0416"
     "00000080",
     "-2147483648"},
    {"0416"
     "FFFFFF7F",
     "2147483647"},
    {"0616"
     "000000000080",
     "-140737488355328"},
    {"0616"
     "FFFFFFFFFF7F",
     "140737488355327"},
    {"0716"
     "FFFFFFFFFFFFFF7F",
     "9.22337203685478e+18"},
    {"0716"
     "0000000000000080",
     "-9.22337203685478e+18"},
    {"0716"
     "FFFFFFFFFFFFFFFF",
     "-1"},
    {"0716"
     "FF7FC6A47E8D0300",
     "999999999999999"},
    {"0716"
     "0080C6A47E8D0300",
     "1e+15"},
    {"0716"
     "C0BA8A3CD5620400",
     "1.23456789012346e+15"},
    {"0716"
     "00407A10F35A0000",
     "100000000000000"},
    {"0516"
     "0000C03F",
     "1.5"},
    {"0516"
     "CDCC8C3F",
     "1.10000002384186"},
    {"0516"
     "000020C0",
     "-2.5"},
    {"0516"
     "FFFF7F7F",
     "3.40282346638529e+38"},
    {"0516"
     "01000000",
     "1.40129846432482e-45"},
    {"0516"
     "0000807F",
     "inf"},
    {"0516"
     "000080FF",
     "-inf"},
    {"0516"
     "0000C07F",
     "nan"},
    {"0513"
     "0000C03F",
     "0.0015"},
    // BCD: digits above 9 count at face value, a last byte of 0xF0 or more is negative.
    {"0916"
     "99",
     "99"},
    {"0916"
     "0F",
     "15"},
    {"0916"
     "AB",
     "111"},
    {"0916"
     "F5",
     "-5"},
    {"0916"
     "FF",
     "-15"},
    {"0A16"
     "05F2",
     "-205"},
    {"0A16"
     "FFFF",
     "-1665"},
    {"0A16"
     "9999",
     "9999"},
    {"0B16"
     "563412",
     "123456"},
    {"0C16"
     "78563412",
     "12345678"},
    {"0C16"
     "785634F2",
     "-2345678"},
    {"0E16"
     "999999999999",
     "999999999999"},
    {"0E16"
     "0000000000F1",
     "-10000000000"},
    {"0D16"
     "C1"
     "12",
     "12"},
    {"0D16"
     "D1"
     "12",
     "-12"},
    {"0D16"
     "D1"
     "F1",
     "1"},
    {"0D16"
     "C9"
     "999999999999999999",
     "1e+18"},
    {"0D16"
     "D9"
     "999999999999999999",
     "-1e+18"},
    {"0D16"
     "C9"
     "214365870921436587",
     "8.76543210987654e+17"},
    {"0D16"
     "CA"
     "01020304050607080910",
     "0"},
    {"0D16"
     "E2"
     "3412",
     "0"},
    {"0D16"
     "F1"
     "34",
     "0"},
    // 1234567 at every scale the tables give, 10^-12 to 10^7.
    {"04FD50"
     "87D61200",
     "1.234567e-06"},
    {"04FD51"
     "87D61200",
     "1.234567e-05"},
    {"04FD52"
     "87D61200",
     "0.0001234567"},
    {"0448"
     "87D61200",
     "0.001234567"},
    {"0449"
     "87D61200",
     "0.01234567"},
    {"0440"
     "87D61200",
     "0.1234567"},
    {"0410"
     "87D61200",
     "1.234567"},
    {"0411"
     "87D61200",
     "12.34567"},
    {"0412"
     "87D61200",
     "123.4567"},
    {"0413"
     "87D61200",
     "1234.567"},
    {"0414"
     "87D61200",
     "12345.67"},
    {"0415"
     "87D61200",
     "123456.7"},
    {"0416"
     "87D61200",
     "1234567"},
    {"0417"
     "87D61200",
     "12345670"},
    {"040A"
     "87D61200",
     "123456700"},
    {"040B"
     "87D61200",
     "1234567000"},
    {"040C"
     "87D61200",
     "12345670000"},
    {"040D"
     "87D61200",
     "123456700000"},
    {"040E"
     "87D61200",
     "1234567000000"},
    {"040F"
     "87D61200",
     "12345670000000"},
    {"04FD4F"
     "87D61200",
     "1234567000000"},
    {"04FB11"
     "87D61200",
     "1234567000"},
    {"04FB00"
     "87D61200",
     "123456.7"},
    // Where the text changes form.
    {"0412"
     "01000000",
     "0.0001"},
    {"0411"
     "01000000",
     "1e-05"},
    {"0411"
     "39300000",
     "0.12345"},
    {"0448"
     "39300000",
     "1.2345e-05"},
    {"040F"
     "00E1F505",
     "1e+15"},
    {"040F"
     "FFE0F505",
     "999999990000000"},
    {"0413"
     "00000000",
     "0"},
    {"0A13"
     "05F2",
     "-0.205"},
    {"0613"
     "000000000080",
     "-140737488355.328"},
    {"060F"
     "FFFFFFFFFF7F",
     "1.40737488355327e+21"},
    {"0713"
     "1581E97DF4102211",
     "1.23456789012346e+15"},
    // Scales that add up: VIF, then combinable VIFEs.
    {"048F"
     "FDFD7D"
     "87D61200",
     "1.234567e+22"},
    {"04C8"
     "70"
     "87D61200",
     "1.234567e-09"},
    // Scales beyond 10^18 either way are taken as 10^18.
    {"048F"
     "FDFDFD7D"
     "87D61200",
     "1.234567e+24"},
    {"04C8"
     "F0"
     "70"
     "87D61200",
     "1.234567e-12"},
    // Dates and times: two digits for each field, more where a field holds more.
    {"026C"
     "013C",
     "01/12/24"},
    {"026C"
     "0000",
     "00/00/00"},
    {"026C"
     "FFFF",
     "31/15/127"},
    {"046D"
     "1E0D013C",
     "01/12/24 13:30"},
    {"046D"
     "FFFFFFFF",
     "31/15/127 31:63"},
    {"036D"
     "051E0D",
     "13:30:05"},
    {"036D"
     "FFFFFF",
     "31:63:63"},
    {"066D"
     "051E0D013C00",
     "01/12/24 13:30:05"},
    {"066D"
     "051EED013C00",
     "Sunday 01/12/24 13:30:05"},
    {"06ED"
     "3B"
     "051E2D013C00",
     "Monday 01/12/24 13:30:05"},
};

TEST(MBusRecordDecoder, valueTextOfEveryDataFieldAndScale)
{
    // single also checks that each line gives exactly one record, so a wrong data length shows up
    // as a wrong count as well as a wrong text.
    for (const ValueCase &c : valueCases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(single(c.record).ValueStr, QString::fromLatin1(c.value));
    }
}

// What a VIF, with its extension and combinable VIFEs, puts before the data of a record:
// every scale the tables give alone, and sums of them up to beyond 10^18 either way.
QList<QByteArray> scalePrefixes()
{
    QList<QByteArray> prefixes;
    for (int n = 0; n < 16; ++n)
        prefixes.append(QByteArray("\xFD", 1) + char(0x50 + n)); // 10^-12 to 10^3
    for (int n = 0; n < 8; ++n) {
        // These energy VIFs have no extension bit, so each is a complete prefix by itself and the
        // data follows at once.
        prefixes.append(QByteArray(1, char(0x08 + n)));          // 10^0 to 10^7
        // 0xC8 is VIF 0x48 (10^-9) with the extension bit set, and 0x70 + n adds n - 6. With n = 0
        // that is -9 - 6 = -15.
        prefixes.append(QByteArray("\xC8", 1) + char(0x70 + n)); // 10^-15 to 10^-8
        // A second correction of -6 takes the sum to n - 21. For n = 0 to 2 this lies below -18,
        // so the limit on the scale comes into play.
        prefixes.append(QByteArray("\xC8\xF0", 2) + char(0x70 + n));
        // Each 0xFD and the closing 0x7D add 3 to the exponent. Only the last byte has its
        // extension bit clear, which ends the chain. With n = 7 and three 0xFD the sum is 7 + 12 =
        // 19, one past the limit.
        for (int times = 0; times < 4; ++times) // n + 3 to n + 12 and on
            prefixes.append(char(0x88 + n) + QByteArray(times, char(0xFD)) + char(0x7D));
    }
    return prefixes;
}

// Integers of every length from 1 to 19 digits, with and without trailing zeros, of
// either sign, and the limits of 64 bits.
QList<qint64> integerValues()
{
    // The lowest value stands here and not in the loop below, because the loop also negates its
    // values and the negative of the lowest one does not fit in 64 bits.
    QList<qint64> values = {0, std::numeric_limits<qint64>::max(),
                            std::numeric_limits<qint64>::min()};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(28);
    qint64 power = 1;
    // power is the smallest number with the given count of digits. For three digits the loop adds
    // 100, 999, 500, a random number from 100 to 999, and 1234567890123456789 / 1000 + 1, a long
    // number without trailing zeros. It stops at 18 digits because power x 10 must still fit: the
    // last round reaches 10^18.
    for (int digits = 1; digits <= 18; ++digits, power *= 10) {
        for (const qint64 v :
             {power, power * 10 - 1, power * 5, 1234567890123456789 / (power * 10) + 1,
              qint64(random() % quint64(power * 9)) + power}) {
            values.append(v);
            values.append(-v);
        }
        // Takes all 64 random bits as a signed number, so either sign can occur; most such values
        // have 19 digits, a length the loop itself does not build.
        values.append(qint64(random()));
    }
    return values;
}

// Gives the eight data bytes of a record with DIF 0x07. The value is made unsigned before the
// shift, so a negative one yields its two's complement bytes: -2 becomes 0xFE followed by seven
// 0xFF.
QByteArray littleEndian64(qint64 value)
{
    QByteArray bytes;
    for (int i = 0; i < 8; ++i)
        bytes.append(char(quint64(value) >> (8 * i)));
    return bytes;
}

// Every integer value at every scale reads as the 15-digit general conversion of the
// scaled double, the text the decoder has always written. The scale of a prefix is read
// from a real 1.0 under it.
TEST(MBusRecordDecoder, integerValueTextsAreThoseOfTheGeneralConversion)
{
    const QList<qint64> values = integerValues();
    for (const QByteArray &prefix : scalePrefixes()) {
        SCOPED_TRACE(prefix.toHex().toStdString());
        // DIF 0x05 is a 32 bit real and 0000803F is 1.0 with its lowest byte first, so the text of
        // this record is the scale itself, such as "1e-12".
        const TVariable_MBus one = single(("05" + prefix.toHex() + "0000803F").constData());
        bool isNumber = false;
        // The logarithm may miss the whole number by a tiny amount, so it is rounded rather than
        // cut off. For sums beyond the limit this gives 18 or -18, and the expected values below
        // follow the limit without a rule of their own.
        const int exp = qRound(std::log10(one.ValueStr.toDouble(&isNumber)));
        ASSERT_TRUE(isNumber) << one.ValueStr.toStdString();
        for (const qint64 value : values) {
            double power = 1; // exact up to 10^22
            for (int i = 0; i < std::abs(exp); ++i)
                power *= 10;
            // A negative exponent divides by the exact power of ten instead of multiplying by its
            // inverse, which a double cannot hold exactly. The result is then rounded once, after
            // the integer itself has become a double: 1234567 at -3 is 1234567 / 1000.
            const double expected = exp < 0 ? double(value) / power : double(value) * power;
            const TVariable_MBus record =
                single(("07" + (prefix + littleEndian64(value)).toHex()).constData());
            // Stops at the first mismatch, since one wrong scale would otherwise report a failure
            // for every value in the list.
            ASSERT_EQ(record.ValueStr, QString::number(expected, 'g', 15)) << value;
        }
    }
}

TEST(MBusRecordDecoder, valuesIgnoreTheLocale)
{
    // A default-constructed QLocale takes on the current default, so this keeps the setting that
    // is restored below.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString value = single("0D13"
                                 "C2"
                                 "3412")
                              .ValueStr;
    const QString large = single("0408"
                                 "FFFFFF7F")
                              .ValueStr;
    // Put back before the checks, so later tests in the same process run with the earlier locale
    // whatever the outcome here.
    QLocale::setDefault(before);
    EXPECT_EQ(value, "1.234");
    EXPECT_EQ(large, "2147483647");
}

TEST(MBusRecordDecoder, fillsTheRecordsTexts)
{
    // Storage bit 1 in the DIF, maximum value; DIFEs for storage, tariff and subunit.
    const TVariable_MBus record = single("D4"
                                         "DA"
                                         "02"
                                         "93"
                                         "3B"
                                         "0102030405");
    EXPECT_EQ(record.DIF, "$D4");
    EXPECT_EQ(record.DIFE, "$DA $02 ");
    EXPECT_EQ(record.numdife, 2);
    EXPECT_EQ(record.VIF, 0x93);
    EXPECT_EQ(record.VIFE, "$3B ");
    EXPECT_EQ(record.PrinVIFE, 0x3B);
    // The extension bit stays in the stored value: 0x93 is VIF 0x13 with a VIFE behind it.
    EXPECT_EQ(record.vifvalue, 0x93);
    EXPECT_EQ(record.casovif, 0);
    EXPECT_EQ(record.function_fild, 1);
    EXPECT_EQ(record.FunctionFieldStr, "Maximum value");
    EXPECT_EQ(record.dimension, 4);
    EXPECT_EQ(record.nbyte, 4);
    EXPECT_EQ(record.DataFieldStr, "32 Bit Integer");
    EXPECT_EQ(record.descdim, "32 Bit Integer");
    EXPECT_EQ(record.totdati, "01020304");
    // The four data bytes are put together with the first as the lowest, while totdati lists them
    // in the order received.
    EXPECT_EQ(record.dato_A, 0x04030201);
    // From the last DIFE back: (0x2 x 16 + 0xA) x 2 + 1.
    EXPECT_EQ(record.storage_number, 85);
    EXPECT_EQ(record.tarif, 1);
    EXPECT_EQ(record.device, 1);
    EXPECT_FALSE(record.Is_BCD);
}

TEST(MBusRecordDecoder, recordsCarryTheLocalTimeOfTheirDecoding)
{
    const QDateTime before = QDateTime::currentDateTime();
    // The wireless type keeps the filler 0x2F as a record, so the time is checked on a filler as
    // well as on a real record.
    const Parsed parsed = parse(hexBytes("2F"
                                         "0413"
                                         "10270000"),
                                TMBusType::mtWireless);
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(parsed.records.size(), 2);
    for (const TVariable_MBus &record : parsed.records) {
        SCOPED_TRACE(record.DIF.toStdString());
        EXPECT_EQ(record.datagiorno.size(), 10);
        EXPECT_EQ(record.tempo.size(), 8);
        const QDateTime decoded = QDateTime::fromString(record.datagiorno + u' ' + record.tempo,
                                                        QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        ASSERT_TRUE(decoded.isValid());
        // The texts hold whole seconds, so the decoded time may lie up to 999 ms before the start.
        // Taking the milliseconds off the start allows for that: a start at 12:00:00.700 accepts
        // 12:00:00.
        EXPECT_GE(decoded, before.addMSecs(-before.time().msec()));
        EXPECT_LE(decoded, after);
    }
}

TEST(MBusRecordDecoder, storageTariffAndSubunitFromTheDifes)
{
    // In DIF 0x44 bit 6 is the lowest bit of the storage number, so storage 1 needs no DIFE.
    const TVariable_MBus plain = single("4413"
                                        "00000000");
    EXPECT_EQ(plain.storage_number, 1);
    EXPECT_EQ(plain.DIFE, "");
    const TVariable_MBus chained = single("84"
                                          "81"
                                          "02"
                                          "13"
                                          "00000000");
    // The DIF gives the lowest bit, 0, and each DIFE four more bits, later ones counting higher:
    // (2 x 16 + 1) x 2 + 0 = 66.
    EXPECT_EQ(chained.storage_number, 66);
    EXPECT_EQ(chained.tarif, 0);
    EXPECT_EQ(chained.device, 0);
}

TEST(MBusRecordDecoder, dataBeyondEightBytesAddsIntoTheSecondWord)
{
    const TVariable_MBus record = single("0D78"
                                         "0A"
                                         "01020304"
                                         "10203040"
                                         "0101");
    EXPECT_EQ(record.dato_A, 0x04030201);
    // Bytes five to eight fill the second word. Bytes nine and ten start again at its lowest byte
    // and are added to it, not stored elsewhere, so the word alone does not tell which bytes made
    // it up.
    EXPECT_EQ(record.dato_B, 0x40302010 + 0x0101);
    EXPECT_EQ(record.DataFieldStr, "Variable Length - ASCII String with 10characters");
    EXPECT_EQ(record.descdim, "Variable length: ASCII string with 10 characters");
}

TEST(MBusRecordDecoder, variableLengthTexts)
{
    // The high digit of the length byte gives the kind of data and the low digit the count of
    // bytes: 0xC2 is positive BCD in two bytes. One text gives this as 4 digits, the other as 2 *2
    // digits, so both have to be checked.
    const struct
    {
        const char *record;
        const char *dataField;
        const char *size;
    } cases[] = {
        {"0D13"
         "C2"
         "3412",
         "Variable Length - Positive BCD Number with 4 digits",
         "Variable length: Positive BCD number with 2 *2 digits"},
        {"0D13"
         "D1"
         "34",
         "Variable Length - Negative BCD Number with 2 digits",
         "Variable length: Negative BCD number with 1 *2 digits"},
        {"0D13"
         "E2"
         "3412",
         "Variable Length - Binary Number with 2 Bytes",
         "Variable length: Binary number with 2 bytes"},
        {"0D13"
         "F1"
         "34",
         "Variable Length - Floating Point Number with 1 Bytes",
         "Variable length: Floating Point number with 1 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        const TVariable_MBus record = single(c.record);
        EXPECT_EQ(record.DataFieldStr, c.dataField);
        EXPECT_EQ(record.descdim, c.size);
    }
}

TEST(MBusRecordDecoder, plainTextUnitIsReversedAndKeepsNoControlCharacters)
{
    // VIF 0xFC has a length byte and the unit's characters behind it, and only then its VIFE. The
    // characters come last first: 68 2F 33 is "h/3" and reads as "3/h". Taking 0x3B right after
    // the VIF would mistake the length for a VIFE.
    const TVariable_MBus unit = single("01FC"
                                       "03682F33"
                                       "3B"
                                       "05");
    EXPECT_EQ(unit.VIF_ASCII, "3/h");
    EXPECT_EQ(unit.type_data, 21);
    EXPECT_EQ(unit.casovif, 101);
    EXPECT_EQ(unit.Desc_Type_Data,
              "Vif in following String - Accumulation Only if Positive Contributions (Forward "
              "Flow Contribution)");
    // The unit arrives as "A" and a line feed and is turned round, so the replaced character comes
    // first. With a plain-text unit the data byte is shown as a character too, and 0x0D is
    // replaced in the same way.
    const TVariable_MBus control = single("017C"
                                          "02410A"
                                          "0D");
    EXPECT_EQ(control.VIF_ASCII, "?A");
    EXPECT_EQ(control.ValueStr, "?");
}

TEST(MBusRecordDecoder, bcdFlag)
{
    // The data fields of fixed BCD length: 1, 2, 3, 4 and 6 bytes. Each holds the number 1 with
    // its lowest byte first.
    for (const char *bcd : {"0908"
                            "01",
                            "0A08"
                            "0100",
                            "0B08"
                            "010000",
                            "0C08"
                            "01000000",
                            "0E08"
                            "010000000000"}) {
        SCOPED_TRACE(bcd);
        EXPECT_TRUE(single(bcd).Is_BCD);
        EXPECT_EQ(single(bcd).ValueStr, "1");
    }
}

struct ParseCase
{
    const char *name;
    const char *records;
    // Records expected in the list. The tables are parsed as wired, so fillers do not count.
    int count;
    // 0 only where DIF 0x1F ends the records, which says that a further answer holds more; 1 in
    // all the other cases, empty input included.
    int result;
};

// Where a DIF or VIF ends the parse early, a complete record mostly follows it. Reading on would
// raise the count to 2, so the count proves that the parse stopped. In the case with the DIFE, the
// byte 0x13 after it is skipped too; taken as a DIF it would use up the bytes of the real record.
const ParseCase parseCases[] = {
    {"more records follow",
     "0413"
     "10270000"
     "1F"
     "0102",
     1, 0},
    {"manufacturer data ends the records",
     "0413"
     "10270000"
     "0F"
     "0413"
     "10270000",
     1, 1},
    {"fillers are skipped",
     "2F2F"
     "0413"
     "10270000"
     "2F",
     1, 1},
    {"idle special function with DIFE skipped",
     "8F00"
     "13"
     "0413"
     "10270000",
     1, 1},
    {"special function 0x3F ends",
     "0413"
     "10270000"
     "3F13"
     "0413"
     "10270000",
     1, 1},
    {"selection for readout ends",
     "0413"
     "10270000"
     "0813"
     "0413"
     "10270000",
     1, 1},
    {"any VIF ends",
     "0413"
     "10270000"
     "047E"
     "10270000"
     "0413"
     "10270000",
     1, 1},
    {"records without data",
     "0013"
     "0013",
     2, 1},
    {"empty", "", 0, 1},
};

TEST(MBusRecordDecoder, whereTheRecordsEnd)
{
    for (const ParseCase &c : parseCases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(hexBytes(c.records));
        EXPECT_EQ(parsed.records.size(), c.count);
        EXPECT_EQ(parsed.result, c.result);
    }
}

TEST(MBusRecordDecoder, wirelessKeepsFillersAsRecords)
{
    // The same kind of bytes gives one record on a wired bus. Here the two fillers in front and
    // the one behind stay in place, so callers must test Real_Wireless_Var before they use a
    // record's value.
    const Parsed parsed = parse(hexBytes("2F2F"
                                         "0413"
                                         "10270000"
                                         "2F"),
                                TMBusType::mtWireless);
    ASSERT_EQ(parsed.records.size(), 4);
    EXPECT_FALSE(parsed.records[0].Real_Wireless_Var);
    EXPECT_FALSE(parsed.records[1].Real_Wireless_Var);
    EXPECT_TRUE(parsed.records[2].Real_Wireless_Var);
    EXPECT_EQ(parsed.records[2].Desc_Type_Data, "Volume m3");
    EXPECT_FALSE(parsed.records[3].Real_Wireless_Var);
}

TEST(MBusRecordDecoder, reservedVariableLengthIsKeptInErrorAndEndsTheRecords)
{
    // The reserved length byte 0xFB does not tell how many data bytes follow, so the start of the
    // next record cannot be found. The third record is therefore not read, though it is complete.
    const Parsed parsed = parse(hexBytes("0413"
                                         "10270000"
                                         "0D13"
                                         "FB"
                                         "0413"
                                         "10270000"));
    ASSERT_EQ(parsed.records.size(), 2);
    EXPECT_TRUE(parsed.records[1].errata);
    EXPECT_EQ(parsed.records[1].sterror, "Non analizabile");
    EXPECT_EQ(parsed.records[1].DataFieldStr, "Variable Length - Reserved");
    EXPECT_EQ(parsed.records[1].descdim, "Variable length: Reserved");
}

// Every cut of a record keeps the records before it and reads nothing past the end.
TEST(MBusRecordDecoder, cutRecordsAreDroppedAndTheEarlierKept)
{
    const QByteArray complete = hexBytes("0413"
                                         "10270000");
    // Each tail is one record with a long part of a different kind, so that the cuts fall inside
    // every variable part of the layout: extension chains, unit text, length byte and data.
    const QByteArray tails[] = {
        hexBytes("84"
                 "81"
                 "82"
                 "02"
                 "13"
                 "00000000"), // DIFEs
        hexBytes("04"
                 "93"
                 "BB"
                 "BB"
                 "3B"
                 "01000000"), // VIFEs
        hexBytes("01"
                 "FC"
                 "03"
                 "6B5768"
                 "3B"
                 "01"), // plain-text unit
        hexBytes("0D"
                 "13"
                 "C4"
                 "01020304"), // variable length
        hexBytes("0E"
                 "13"
                 "010203040506"), // data
    };
    for (const QByteArray &tail : tails) {
        // A cut of 0 leaves just the complete record, the result that every other cut must match.
        for (qsizetype cut = 0; cut < tail.size(); ++cut) {
            SCOPED_TRACE(tail.left(cut).toHex().toStdString());
            const Parsed parsed = parse(complete + tail.left(cut));
            ASSERT_EQ(parsed.records.size(), 1);
            EXPECT_EQ(parsed.records[0].ValueStr, "10");
            EXPECT_EQ(parsed.result, 1);
        }
        // The uncut tail has to decode, or the loop above would also pass for a tail that is
        // malformed and dropped for that reason.
        EXPECT_EQ(parse(complete + tail).records.size(), 2);
    }
}

// EN 13757-3 allows ten DIFEs and ten VIFEs. A tenth that announces one more leaves
// the record's layout unknown: the record is dropped and the parse ends, as for a record
// that runs past the answer, rather than reading an extension byte as the VIF or as data.
struct ChainCase
{
    const char *name;
    const char *record;
    // When false, the record after this one is lost as well, since its start is unknown.
    bool kept;
};

const ChainCase chainCases[] = {
    // Read on, the eleventh DIFE (0x60) was a VIF: a temperature difference of 183.704.
    {"eleven DIFEs",
     "84"
     "80808080808080808080"
     "60"
     "98CD0200",
     false},
    // Read on, the eleventh VIFE (0xF0) was the first data byte: a value of 1837040.
    {"eleven VIFEs",
     "04"
     "96"
     "A0A0A0A0A0A0A0A0A0A0"
     "F0"
     "071C0000",
     false},
    {"ten DIFEs",
     "84"
     "80808080808080808000"
     "13"
     "00000000",
     true},
    {"ten VIFEs",
     "01"
     "96"
     "A0A0A0A0A0A0A0A0A020"
     "05",
     true},
};

TEST(MBusRecordDecoder, extensionChainsEndAtTen)
{
    const QByteArray before = hexBytes("0413"
                                       "10270000");
    const QByteArray after = hexBytes("0413"
                                      "10270000");
    for (const ChainCase &c : chainCases) {
        SCOPED_TRACE(c.name);
        const QByteArray records = before + hexBytes(c.record) + after;
        // Kept gives the record before, this one and the one after. Dropped leaves only the record
        // before.
        const int count = c.kept ? 3 : 1;
        const Parsed parsed = parse(records);
        ASSERT_EQ(parsed.records.size(), count);
        EXPECT_EQ(parsed.result, 1);
        EXPECT_EQ(parsed.records[0].ValueStr, "10");

        TSlaveMBusList slaves;
        quint8 done = 0;
        // The same bytes inside a full answer must give the same count, so the limit holds on both
        // ways into the decoder. Index -1 adds a new meter to the list.
        Add_Wired_Slave(slaves, rspUd({1, 1}, records), -1, &done);
        EXPECT_EQ(slaves[0].List_Var.size(), count);
        EXPECT_EQ(done, 1);
    }
    // The two kept cases are taken by their position in the table, so a case added in front of
    // them shifts these indexes.
    const TVariable_MBus tenDifes = single(chainCases[2].record);
    EXPECT_EQ(tenDifes.numdife, 10);
    EXPECT_EQ(tenDifes.VIF, 0x13);
    const TVariable_MBus tenVifes = single(chainCases[3].record);
    // Each VIFE is written as "$", two hex digits and a blank, so ten of them take 40 characters.
    EXPECT_EQ(tenVifes.VIFE.size(), 40);
    EXPECT_EQ(tenVifes.totdati, "05");
    // Both 0xA0 and the last 0x20 mean "per second" once the extension bit is left out, and each
    // adds its text.
    EXPECT_EQ(tenVifes.Desc_Type_Data.count(QStringLiteral(" - Per Second")), 10);
}

TEST(MBusRecordDecoder, addWiredSlaveReadsTheHeaderAndAppendsFurtherAnswers)
{
    TSlaveMBusList slaves;
    const TestMeter meter{5, 0x00012345, 0x0421, 3, 4};
    // Starts at a value the decoder does not give, so the check for 0 below shows that the call
    // has written it.
    quint8 done = 9;
    // The closing 0x1F announces more records, which is why done is 0 and the second answer
    // belongs to the same meter.
    const QByteArray first = rspUd(meter, hexBytes("0413"
                                                   "10270000"
                                                   "026C"
                                                   "013C"
                                                   "1F"));
    ASSERT_EQ(Add_Wired_Slave(slaves, first, -1, &done), 0);
    EXPECT_EQ(done, 0);
    ASSERT_EQ(slaves.size(), 1);
    // Used only up to the second call, which changes the list; after it the meter is looked up
    // again.
    const TSlave_MBus &slave = slaves[0];
    EXPECT_EQ(slave.Primary_Addresss, 5);
    // The address is BCD, so its hex digits are the number. Leading zeros are left out: 0x00012345
    // gives five digits.
    EXPECT_EQ(slave.Secondary_Addresss, "12345");
    EXPECT_EQ(slave.Manufacture, 0x0421);
    EXPECT_EQ(slave.descManufacture, "AAA");
    EXPECT_EQ(slave.Version, 3);
    EXPECT_EQ(slave.Medium, 4);
    EXPECT_EQ(slave.descmedium, "Heat (outlet)");
    EXPECT_EQ(slave.Status, 0);
    ASSERT_EQ(slave.List_Var.size(), 2);
    EXPECT_EQ(slave.List_Var[1].ValueStr, "01/12/24");

    const QByteArray second = rspUd(meter, hexBytes("0BFD17"
                                                    "123456"));
    // Index 0 names the meter added before. Its records are kept and the new one goes behind them,
    // while the list of meters stays at one entry.
    ASSERT_EQ(Add_Wired_Slave(slaves, second, 0, &done), 0);
    EXPECT_EQ(done, 1);
    ASSERT_EQ(slaves.size(), 1);
    ASSERT_EQ(slaves[0].List_Var.size(), 3);
    EXPECT_EQ(slaves[0].List_Var[2].ValueStr, "563412");
}

TEST(MBusRecordDecoder, secondaryAddressHasAtLeastTwoDigits)
{
    TSlaveMBusList slaves;
    quint8 done = 0;
    // Both calls pass -1, so the second meter gets an entry of its own instead of adding its
    // records to the first.
    Add_Wired_Slave(slaves, rspUd({1, 0x00000007}, hexBytes("0013")), -1, &done);
    Add_Wired_Slave(slaves, rspUd({1, 0x99999999}, hexBytes("0013")), -1, &done);
    EXPECT_EQ(slaves[0].Secondary_Addresss, "07");
    EXPECT_EQ(slaves[1].Secondary_Addresss, "99999999");
}

TEST(MBusRecordDecoder, manufacturerAndMediumTexts)
{
    // Three letters of five bits each, counted from A = 1: 0x6B5A is 26, 26, 26 and gives "ZZZ".
    // Groups of 0 or 31 are no letters and read as "?".
    const struct
    {
        int code;
        const char *letters;
    } manufacturers[] = {
        {0x0421, "AAA"}, {0x0000, "???"}, {0x2C2D, "KAM"}, {0x6B5A, "ZZZ"}, {0xFFFF, "???"}};
    for (const auto &m : manufacturers)
        EXPECT_EQ(Trova_Man(m.code), m.letters) << m.code;
    EXPECT_EQ(Medium_Desc(7), "Water");
    EXPECT_EQ(Medium_Desc(12), "Heat (inlet) ");
    EXPECT_EQ(Medium_Desc(25), "A/D Converter");
    // Values outside the table or in its gaps share one text, so the text alone does not lead back
    // to the number.
    for (const int other : {0, 16, 21, 26, 255})
        EXPECT_EQ(Medium_Desc(other), "Other") << other;
}

TEST(MBusRecordDecoder, bcdNumbers)
{
    EXPECT_EQ(BCD_To_Int64(hexBytes("3412")), 1234);
    // The lowest byte comes first. The last byte 0xF2 gives the minus sign and the digit 2, so the
    // value is -(2 x 100 + 5).
    EXPECT_EQ(BCD_To_Int64(hexBytes("05F2")), -205);
    EXPECT_EQ(BCD_To_Int64(hexBytes("F1")), -1);
    EXPECT_EQ(BCD_To_Int64(hexBytes("0A")), 10);
    // Nine bytes of nines, 18 digits, still fit in 64 bits; the value is compared as an integer
    // and not through a double, which would round it.
    EXPECT_EQ(BCD_To_Int64(hexBytes("999999999999999999")), 999999999999999999);
    EXPECT_EQ(Two_Digits(7), "07");
    EXPECT_EQ(Two_Digits(24), "24");
}

// What a record shows, for comparing the records of two parses.
QString shown(const TVariable_MBus &r)
{
    return QStringList{r.DIF,       r.DIFE,         r.VIFE,     QString::number(r.VIF),
                       r.VIF_ASCII, r.totdati,      r.ValueStr, r.Desc_Type_Data,
                       r.descdim,   r.DataFieldStr, r.sterror,  QString::number(r.storage_number)}
        .join(u'|');
}

// The record bytes of every answer in these tests.
QList<QByteArray> everyTestRecords()
{
    QList<QByteArray> all;
    for (const RecordCase &c : recordCases)
        all.append(hexBytes(c.record));
    for (const ValueCase &c : valueCases)
        all.append(hexBytes(c.record));
    for (const ParseCase &c : parseCases)
        all.append(hexBytes(c.records));
    for (const ChainCase &c : chainCases)
        all.append(hexBytes(c.record));
    // The tables hold bare records, but these are whole frames: 19 bytes come before the records
    // and the check sum and stop byte follow, 21 bytes in all. A frame of 23 bytes thus leaves two
    // record bytes.
    for (const QByteArray &frame : fullLengthFrames(recordKinds))
        all.append(frame.sliced(19, frame.size() - 21));
    return all;
}

// Every answer cut at every length, wired and wireless, bare and in a long frame: the
// records the cut runs into are dropped, the ones before it stay as they were, and no
// byte past the cut is read (each cut lies in a buffer of exactly its size, watched by
// AddressSanitizer in the sanitizer build).
TEST(MBusRecordDecoder, everyAnswerCutAtEveryLength)
{
    for (const QByteArray &records : everyTestRecords()) {
        SCOPED_TRACE(records.toHex().toStdString());
        for (const TMBusType type : {TMBusType::mtWired, TMBusType::mtWireless}) {
            // The uncut parse is the reference. It is made once for each bus type, because fillers
            // count as records only on the wireless one.
            const Parsed whole = parse(records, type);
            // Runs up to and including the full length, so the empty input and the uncut one are
            // covered too.
            for (qsizetype cut = 0; cut <= records.size(); ++cut) {
                const Parsed part = parse(records.left(cut), type);
                // Checked before the loop, which uses the same index in both lists.
                ASSERT_LE(part.records.size(), whole.records.size()) << cut;
                for (qsizetype i = 0; i < part.records.size(); ++i)
                    ASSERT_EQ(shown(part.records[i]), shown(whole.records[i])) << cut;
            }
        }

        const QByteArray frame = rspUd({1, 1}, records);
        TSlaveMBusList wholeMeter;
        quint8 done = 0;
        Add_Wired_Slave(wholeMeter, frame, -1, &done);
        // The wired scan takes answers of 22 bytes and more.
        for (qsizetype cut = 22; cut <= frame.size(); ++cut) {
            // The cut starts at 22, so the block is never empty and needs no minimum size here.
            const auto exact = std::make_unique<char[]>(cut);
            std::copy_n(frame.constData(), cut, exact.get());
            TSlaveMBusList slaves;
            // A cut answer is still accepted and gives 0: the meter is added with the records that
            // are complete.
            ASSERT_EQ(Add_Wired_Slave(slaves, QByteArrayView(exact.get(), cut), -1, &done), 0);
            // done may differ from that of the whole answer, for instance when the cut takes away
            // a 0x1F, so only its range is checked.
            EXPECT_LE(done, 1);
            const QList<TVariable_MBus> &part = slaves[0].List_Var;
            ASSERT_LE(part.size(), wholeMeter[0].List_Var.size()) << cut;
            for (qsizetype i = 0; i < part.size(); ++i)
                ASSERT_EQ(shown(part[i]), shown(wholeMeter[0].List_Var[i])) << cut;
        }
    }
}

} // namespace
