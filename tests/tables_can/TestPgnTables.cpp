/*
 * Checks the rules, defaults, file format and versions of the four PGN tables without opening a
 * window. Small builders make rows of cells, which go into the grid of a TableEditorCore;
 * checkPgnTable then reads that grid and returns the first broken rule as a message, or an empty
 * message. Most rule tests are lists of cases run through one helper. Messages come from the
 * shared text table, so the default texts are loaded before each test, and tests that need to know
 * the source entry replace them with numbered markers. The file tests load, check and save through
 * the same core.
 */
#include "tables_can/PgnTables.h"

#include "shared/Configuration.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

#include "FamilyRows.h"
#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Rows as data cells in column order, built per table so that a case reads as its row.
QStringList nmeaRx(const QString &pgn, const QString &tp, const QString &fp, const QString &start,
                   const QString &count, const QString &sa = "0")
{
    // The order is PGN, Source Address, TP, FP, start, count, Delete, Mnemonic. The address is the
    // last parameter because few cases change it.
    return {pgn, sa, tp, fp, start, count, "N", ""};
}

QStringList j1939Rx(const QString &pgn, const QString &tp, const QString &start,
                    const QString &count, const QString &onRequest = "N",
                    const QString &time = "1000", const QString &dp = "0")
{
    // The time of 1000 matters only to rows whose onRequest is "Y". The address is fixed at 0, so
    // a case that needs a bad one has to spell out its row.
    return {dp, pgn, "0", tp, start, count, "N", onRequest, time, ""};
}

QStringList nmeaTx(const QString &bytes, const QString &onTimer = "N",
                   const QString &sendTimer = "", const QString &priority = "3",
                   const QString &pgn = "127250")
{
    // The defaults describe a valid row without a sending condition, so a case names just the
    // values it is about. The byte count comes first because every case gives one.
    return {priority, pgn, "0", "N", bytes, "N", "N", onTimer, sendTimer, ""};
}

QStringList j1939Tx(const QString &bytes, const QString &onTimer = "N",
                    const QString &sendTimer = "", const QString &priority = "3",
                    const QString &pgn = "61444", const QString &dp = "0")
{
    // Same idea as the NMEA 2000 builder, but with Data Page as the second cell and no Fast Packet
    // cell.
    return {priority, dp, pgn, "0", bytes, "N", "N", onTimer, sendTimer, ""};
}

QList<QStringList> repeated(const QStringList &row, int count)
{
    // Used with 62 rows, the size of the grid, to show that a full table of ordinary frames still
    // fits its byte budget.
    return QList<QStringList>(count, row);
}

// The family whose gateways have the table.
ProductFamily familyOf(PgnTable table)
{
    return table == PgnTable::ReceiveJ1939 || table == PgnTable::TransmitJ1939
               ? ProductFamily::J1939
               : ProductFamily::Nmea2000;
}

TableFileSpec fileOf(PgnTable table)
{
    return pgnEditorSpec(table).file;
}

// A gateway that has the table.
int typeWith(PgnTable table)
{
    // The first gateway of the family is enough, since the check itself receives just the table
    // and the grid.
    return firstRowWith(familyOf(table)).type;
}

// One table and the exact message its check must give. The rows fill the grid from the top; what
// follows them stays empty.
struct RuleCase
{
    const char *name;
    PgnTable table;
    QList<QStringList> rows;
    const char *message; // "" when the table passes
};

class PgnTablesTest : public GlobalsTest
{
protected:
    // The expected messages quote the default English wording, so it has to be in place before
    // each test. Tests with marker texts overwrite it in their own body.
    void SetUp() override { Load_Default_Texts(); }

    // Builds a new core for every call, so no cell of an earlier case can influence a later one.
    // Returns the message, which is empty when the table passes.
    static QString check(PgnTable table, const QList<QStringList> &rows)
    {
        TableEditorCore core(fileOf(table), productRow(typeWith(table)));
        for (int r = 0; r < rows.size(); ++r)
            core.grid().setRowCells(r, rows.at(r));
        const TableCheckResult result = checkPgnTable(table, core.grid());
        // Holds for each case that goes through here: ok and a message exclude each other, so
        // callers may compare the message alone.
        EXPECT_EQ(result.ok, result.message.isEmpty());
        return result.message;
    }

    static void expectCases(const QList<RuleCase> &cases)
    {
        for (const RuleCase &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(check(c.table, c.rows), QString::fromUtf8(c.message));
        }
    }
};

// The prefixes $, 0x and x introduce hexadecimal in either case, and leading blanks, a sign and
// leading zeros are accepted. A trailing blank, a leading tab, a decimal point, an exponent or a
// prefix without digits makes the text no number. Large values must not wrap into the range:
// "$FFFFFFFF" has all 32 bits set and "2147483648" is one above the largest signed 32-bit value,
// and both are refused.
TEST_F(PgnTablesTest, NumberConversionOfCells)
{
    // Source Address 0 to 255 of the NMEA 2000 receive table read as the editors read
    // every number.
    const std::pair<const char *, bool> cases[] = {
        {"255", true},        {"$FF", true},         {"0xFF", true},   {"0XfF", true},
        {"xFF", true},        {"XFF", true},         {" 31", true},    {"+31", true},
        {"-0", true},         {"00000255", true},    {"31 ", false},   {"", false},
        {" ", false},         {"256", false},        {"0x100", false}, {"-1", false},
        {"$FFFFFFFF", false}, {"$", false},          {"0x", false},    {"$123456789", false},
        {"1e2", false},       {"2147483648", false}, {"\t5", false},   {"5.0", false},
        {"$-1", false},       {"0b1", false},
    };
    for (const auto &[text, passes] : cases) {
        SCOPED_TRACE(text);
        // The other cells are valid, with TP and FP off and start and count empty, so the address
        // alone decides the outcome.
        const QString message =
            check(PgnTable::ReceiveNMEA, {nmeaRx("130306", "N", "N", "", "", text)});
        // Text that is no number and a number out of range give the same message, so one expected
        // text serves all refused cases.
        EXPECT_EQ(message,
                  passes ? "" : "Error in row 1!! Source Address must be between 0 and 255");
    }
}

// The flags choose the bounds of a row. TP is looked at first and allows a start and a sum up to
// 1785, even if FP is ticked too, so 500 + 10 passes. FP alone allows up to 223, and with neither
// flag the single-frame rules apply. Flags must be a capital "Y": the case with "y" in On Request
// counts as not ticked and needs no time.
TEST_F(PgnTablesTest, ReceiveRules)
{
    // The budget message belongs to the whole table and therefore carries no row number, unlike
    // the messages about a single row.
    const char *j1939Budget = "Error!! Too many bytes of data, the max number is 1438";
    const char *nmeaBudget = "Error!! Too many bytes of data, the max number is 512";
    // Rows add up their byte counts, and an empty single frame counts as 8: 62 of them make 496,
    // which fits both budgets. For NMEA 2000, 507 + 5 = 512 passes, while 508 + 5 and 505 + 8 both
    // give 513 and fail. A start of 1785 with a count of 2147483647 would overflow a signed 32-bit
    // sum and must still be refused. Checking stops at the first row whose PGN is empty; a PGN of
    // one blank is not empty and is checked as a number.
    expectCases({
        {"62 single-frame rows of 8 bytes pass (NMEA 2000)", PgnTable::ReceiveNMEA,
         repeated(nmeaRx("130306", "N", "N", "", ""), 62), ""},
        {"62 single-frame rows of 8 bytes pass (J1939)", PgnTable::ReceiveJ1939,
         repeated(j1939Rx("61444", "N", "", ""), 62), ""},
        {"blank start and count count as empty",
         PgnTable::ReceiveNMEA,
         {nmeaRx("1", "N", "N", " ", "\t")},
         ""},

        // Transport protocol rows.
        {"TP 1700 + 85 reaches 1785",
         PgnTable::ReceiveNMEA,
         {nmeaRx("126996", "Y", "N", "1700", "85"), nmeaRx("1", "N", "N", "", "")},
         ""},
        {"TP 1700 + 86",
         PgnTable::ReceiveNMEA,
         {nmeaRx("126996", "Y", "N", "1700", "86")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {"TP start 1786",
         PgnTable::ReceiveNMEA,
         {nmeaRx("126996", "Y", "N", "1786", "0")},
         "Error in row 1!! Start Byte must be between 0 and 1785"},
        {"TP start no number",
         PgnTable::ReceiveNMEA,
         {nmeaRx("126996", "Y", "N", "", "4")},
         "Error in row 1!! Start Byte must be between 0 and 1785"},
        {"TP count no number",
         PgnTable::ReceiveNMEA,
         {nmeaRx("126996", "Y", "N", "0", "x")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {"TP count 0 is accepted",
         PgnTable::ReceiveNMEA,
         {nmeaRx("126996", "Y", "N", "0", "0")},
         ""},
        {"TP count huge does not wrap",
         PgnTable::ReceiveNMEA,
         {nmeaRx("126996", "Y", "N", "1785", "2147483647")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {"TP and FP ticked follow the TP bounds",
         PgnTable::ReceiveNMEA,
         {nmeaRx("126996", "Y", "Y", "500", "10")},
         ""},
        {"J1939 TP",
         PgnTable::ReceiveJ1939,
         {j1939Rx("65226", "Y", "1786", "0")},
         "Error in row 1!! Start Byte must be between 0 and 1785"},
        {"J1939 TP sum",
         PgnTable::ReceiveJ1939,
         {j1939Rx("65226", "Y", "1000", "786")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},

        // Fast packet rows.
        {"FP 200 + 23 reaches 223",
         PgnTable::ReceiveNMEA,
         {nmeaRx("129029", "N", "Y", "200", "23")},
         ""},
        {"FP 200 + 24",
         PgnTable::ReceiveNMEA,
         {nmeaRx("129029", "N", "Y", "200", "24")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 223"},
        {"FP start 224",
         PgnTable::ReceiveNMEA,
         {nmeaRx("129029", "N", "Y", "224", "0")},
         "Error in row 1!! Start Byte must be between 0 and 223"},
        {"FP count negative",
         PgnTable::ReceiveNMEA,
         {nmeaRx("129029", "N", "Y", "0", "-1")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 223"},

        // Byte budgets: the message names the maximum, not the row.
        {"NMEA 2000 300 + 212 bytes",
         PgnTable::ReceiveNMEA,
         {nmeaRx("1", "Y", "N", "0", "300"), nmeaRx("2", "Y", "N", "0", "212")},
         ""},
        {"NMEA 2000 300 + 213 bytes",
         PgnTable::ReceiveNMEA,
         {nmeaRx("1", "Y", "N", "0", "300"), nmeaRx("2", "Y", "N", "0", "213")},
         nmeaBudget},
        {"single frame 3 + 5 counts 5 bytes",
         PgnTable::ReceiveNMEA,
         {nmeaRx("1", "Y", "N", "0", "507"), nmeaRx("2", "N", "N", "3", "5")},
         ""},
        {"single frame 3 + 5 counts 5 bytes, one too many",
         PgnTable::ReceiveNMEA,
         {nmeaRx("1", "Y", "N", "0", "508"), nmeaRx("2", "N", "N", "3", "5")},
         nmeaBudget},
        {"empty single frame counts 8 bytes",
         PgnTable::ReceiveNMEA,
         {nmeaRx("1", "Y", "N", "0", "505"), nmeaRx("2", "N", "N", "", "")},
         nmeaBudget},
        {"J1939 1000 + 438 bytes",
         PgnTable::ReceiveJ1939,
         {j1939Rx("1", "Y", "0", "1000"), j1939Rx("2", "Y", "0", "438")},
         ""},
        {"J1939 1000 + 439 bytes",
         PgnTable::ReceiveJ1939,
         {j1939Rx("1", "Y", "0", "1000"), j1939Rx("2", "Y", "0", "439")},
         j1939Budget},

        // Key, PGN, address and data page.
        {"NMEA 2000 PGN 0x1FFFF", PgnTable::ReceiveNMEA, {nmeaRx("0x1FFFF", "N", "N", "", "")}, ""},
        {"NMEA 2000 PGN 0x20000",
         PgnTable::ReceiveNMEA,
         {nmeaRx("0x20000", "N", "N", "", "")},
         "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {"a key of one blank is checked",
         PgnTable::ReceiveNMEA,
         {nmeaRx(" ", "N", "N", "", "")},
         "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {"rows after the first empty key are not checked",
         PgnTable::ReceiveNMEA,
         {nmeaRx("1", "N", "N", "", ""), nmeaRx("", "N", "N", "", ""),
          nmeaRx("x", "Y", "N", "9999", "")},
         ""},
        {"J1939 PGN $FF00 is 65280", PgnTable::ReceiveJ1939, {j1939Rx("$FF00", "N", "", "")}, ""},
        {"J1939 PGN 0x10000",
         PgnTable::ReceiveJ1939,
         {j1939Rx("0x10000", "N", "", "")},
         "Error in row 1!! PGN must be between 0x0000 and 0xFFFF"},
        {"J1939 empty data page",
         PgnTable::ReceiveJ1939,
         {j1939Rx("1", "N", "", ""), j1939Rx("61444", "N", "", "", "N", "1000", "")},
         "Error in row 2!! Data Page must be 0 or 1"},

        // On request time (J1939).
        {"on request 1 ms",
         PgnTable::ReceiveJ1939,
         {j1939Rx("1", "N", "", "", "Y", "1")},
         "Error in row 1!! Time(ms) must be between 0 and 10000000"},
        {"on request without time",
         PgnTable::ReceiveJ1939,
         {j1939Rx("1", "N", "", "", "Y", "")},
         "Error in row 1!! Time(ms) must be between 0 and 10000000"},
        {"on request 2 ms", PgnTable::ReceiveJ1939, {j1939Rx("1", "N", "", "", "Y", "2")}, ""},
        {"on request 10000001 ms",
         PgnTable::ReceiveJ1939,
         {j1939Rx("1", "N", "", "", "Y", "10000001")},
         "Error in row 1!! Time(ms) must be between 0 and 10000000"},
        {"not on request: no time rule",
         PgnTable::ReceiveJ1939,
         {j1939Rx("1", "N", "", "", "y", "")},
         ""},
    });
}

// The single-frame rules run in a fixed order: both cells filled or both empty, then the start,
// then the count, then their sum. A start of 0 to 7 and a count of 1 to 8 pass if the sum is at
// most 8, so 3 + 5 and 7 + 1 pass while 4 + 5 = 9 fails.
TEST_F(PgnTablesTest, SingleFrameRanges)
{
    struct Case
    {
        const char *start;
        const char *count;
        const char *j1939; // "" when the row passes
        const char *nmea;
    };
    // These texts leave out "Error in row 1", which is put in front when the results are compared.
    const char *both = "!! Start Byte and Number Bytes must be both compiled";
    const char *start = "!! The Start Byte must be between 1 and 8";
    const char *count = "!! The Number Bytes must be between 1 and 8";
    const char *sum = "!! The Number Bytes plus Start Byte must be minor of 9";
    // A cell of blanks counts as empty, so "3" with " " is half filled. "2 " is filled but is no
    // number, so it fails on the start instead. The count -2147483648 would keep the sum below 9,
    // which is why the count has to be held to its own range before the sum is looked at.
    const Case cases[] = {
        {"3", "5", "", ""},
        {"0", "8", "", ""},
        {"7", "1", "", ""},
        {"$7", "0x1", "", ""},
        {" 2", "3", "", ""},
        {"4", "5", sum, sum},
        {"3", "", both, both},
        {"3", " ", both, both},
        {"", "5", both, both},
        {"8", "1", start, start},
        {"-1", "1", start, start},
        {"x", "1", start, start},
        {"2 ", "3", start, start},
        {"$FFFFFFFF", "1", start, start},
        {"0", "0", count, count},
        {"0", "9", count, count},
        {"0", "-1", count, count},
        {"0", "abc", count, count},
        {"1", "-2147483648", count, count},
    };
    for (const Case &c : cases) {
        // The first operand must be a std::string, since two C strings cannot be joined with +.
        SCOPED_TRACE(std::string(c.start) + " / " + c.count);
        // The same pair goes through both receive tables with the TP and FP flags off, because
        // each table has text entries of its own for these rules.
        const QString j1939 =
            check(PgnTable::ReceiveJ1939, {j1939Rx("61444", "N", c.start, c.count)});
        const QString nmea =
            check(PgnTable::ReceiveNMEA, {nmeaRx("130306", "N", "N", c.start, c.count)});
        // The dereference tests the first character: an empty expectation means that the row
        // passes, and then no prefix may be added.
        EXPECT_EQ(j1939, *c.j1939 ? QString("Error in row 1") + c.j1939 : QString());
        EXPECT_EQ(nmea, *c.nmea ? QString("Error in row 1") + c.nmea : QString());
    }
    // The same wording stands at the J1939 and NMEA 2000 entries of the text table.
    EXPECT_EQ(uiText(634), uiText(638));
    // As the wording is equal, this test cannot tell which entry a message came from. The test
    // with marker texts settles that.
    EXPECT_EQ(uiText(635), uiText(639));
}

// Num Byte starts at 1 for J1939 but at 0 for NMEA 2000, and an empty cell is refused in both.
// Send Timer is checked just for rows with On Timer set to "Y", where 1 to 65535 pass, also
// written as $FFFF.
TEST_F(PgnTablesTest, TransmitRules)
{
    // The message is a text entry with the maximum appended, which is why "and1438" stands without
    // a blank and has to be matched as it is. Data Page is judged before PGN, so a row with both
    // wrong reports Data Page. The PGN is the key of a row although it is not the first cell: a
    // row with a priority but no PGN ends the table, and the invalid row after it is not looked
    // at.
    expectCases({
        {"J1939 Num Byte 0",
         PgnTable::TransmitJ1939,
         {j1939Tx("0")},
         "Error in row 1!! Num Byte must be between 1 and1438"},
        {"J1939 Num Byte 1438", PgnTable::TransmitJ1939, {j1939Tx("1438")}, ""},
        {"J1939 Num Byte no number",
         PgnTable::TransmitJ1939,
         {j1939Tx("eight")},
         "Error in row 1!! Num Byte must be between 1 and1438"},
        {"NMEA 2000 Num Byte 0", PgnTable::TransmitNMEA, {nmeaTx("0")}, ""},
        {"NMEA 2000 Num Byte 513",
         PgnTable::TransmitNMEA,
         {nmeaTx("513")},
         "Error in row 1!! Num Byte must be between 0 and 512"},
        {"NMEA 2000 Num Byte empty",
         PgnTable::TransmitNMEA,
         {nmeaTx("")},
         "Error in row 1!! Num Byte must be between 0 and 512"},
        {"J1939 1000 + 438 bytes", PgnTable::TransmitJ1939, {j1939Tx("1000"), j1939Tx("438")}, ""},
        {"J1939 1000 + 439 bytes",
         PgnTable::TransmitJ1939,
         {j1939Tx("1000"), j1939Tx("439")},
         "Error!! Too many bytes of data, the max number is 1438"},
        {"NMEA 2000 300 + 213 bytes",
         PgnTable::TransmitNMEA,
         {nmeaTx("300"), nmeaTx("213")},
         "Error!! Too many bytes of data, the max number is 512"},
        {"NMEA 2000 62 rows of 8 bytes", PgnTable::TransmitNMEA, repeated(nmeaTx("8"), 62), ""},
        {"on timer without send timer",
         PgnTable::TransmitNMEA,
         {nmeaTx("8", "Y", "")},
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {"on timer 0 ms",
         PgnTable::TransmitJ1939,
         {j1939Tx("8", "Y", "0")},
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {"on timer 65536 ms",
         PgnTable::TransmitNMEA,
         {nmeaTx("8", "Y", "65536")},
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {"on timer 1 and 65535 ms",
         PgnTable::TransmitJ1939,
         {j1939Tx("8", "Y", "1"), j1939Tx("8", "Y", "$FFFF")},
         ""},
        {"no sending condition, no timer", PgnTable::TransmitJ1939, {j1939Tx("8", "N", "")}, ""},
        {"J1939 empty data page before the PGN",
         PgnTable::TransmitJ1939,
         {j1939Tx("8", "N", "", "3", "0x20000", "")},
         "Error in row 1!! Data Page must be 0 or 1"},
        {"J1939 PGN 0x1FFFF", PgnTable::TransmitJ1939, {j1939Tx("8", "N", "", "3", "0x1FFFF")}, ""},
        {"J1939 PGN 0x20000",
         PgnTable::TransmitJ1939,
         {j1939Tx("8", "N", "", "3", "0x20000")},
         "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {"priority 8",
         PgnTable::TransmitNMEA,
         {nmeaTx("8", "N", "", "8")},
         "Error in row 1!! Priority must be between 0 and 7"},
        {"priority empty",
         PgnTable::TransmitJ1939,
         {j1939Tx("8", "N", "", "")},
         "Error in row 1!! Priority must be between 0 and 7"},
        {"a priority without PGN ends the table",
         PgnTable::TransmitNMEA,
         {nmeaTx("8"), nmeaTx("9999", "Y", "", "7", ""), nmeaTx("x")},
         ""},
    });
}

// Here the source of a message is tested, not its wording, so the marker texts must be set before
// the check runs.
TEST_F(PgnTablesTest, SingleFrameAndFastPacketRulesReadTheirOwnEntries)
{
    // The J1939 and NMEA 2000 entries share their English wording; marker texts show
    // which entry a message is read from. (The other rules: RulesFailInTheirOrder.)
    setEveryUiText([](int n, const QString &) { return QString("#%1").arg(n); });
    struct Case
    {
        PgnTable table;
        QStringList row;
        const char *message;
    };
    // A message reads as prefix entry, row number, rule entry: "#5981#633" is entry 598, row 1,
    // entry 633. The last two rows are fast packets, where start 224 is above 223 and 200 + 24 =
    // 224 exceeds the bound for the sum.
    const Case cases[] = {
        {PgnTable::ReceiveJ1939, j1939Rx("1", "N", "3", ""), "#5981#633"},
        {PgnTable::ReceiveJ1939, j1939Rx("1", "N", "8", "1"), "#5981#634"},
        {PgnTable::ReceiveJ1939, j1939Rx("1", "N", "0", "9"), "#5981#635"},
        {PgnTable::ReceiveJ1939, j1939Rx("1", "N", "4", "5"), "#5981#636"},
        {PgnTable::ReceiveNMEA, nmeaRx("1", "N", "N", "", "5"), "#2121#637"},
        {PgnTable::ReceiveNMEA, nmeaRx("1", "N", "N", "8", "1"), "#2121#638"},
        {PgnTable::ReceiveNMEA, nmeaRx("1", "N", "N", "0", "9"), "#2121#639"},
        {PgnTable::ReceiveNMEA, nmeaRx("1", "N", "N", "4", "5"), "#2121#640"},
        {PgnTable::ReceiveNMEA, nmeaRx("1", "N", "Y", "224", "0"), "#2121#217"},
        {PgnTable::ReceiveNMEA, nmeaRx("1", "N", "Y", "200", "24"), "#2121#218"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(check(c.table, {c.row}), c.message);
    }
}

// The check returns one message at a time, so the order of the rules decides what the user sees
// first when several cells are wrong.
TEST_F(PgnTablesTest, RulesFailInTheirOrder)
{
    // Row 2 breaks every rule after row 1 has used up the budget; mending one cell at a
    // time must bring up the rules one after the other, in their order.
    setEveryUiText([](int n, const QString &) { return QString("#%1").arg(n); });
    // One change to one cell, followed by the message the whole table must then give.
    struct Step
    {
        int row; // model row of the cell mended before the check
        int column;
        const char *text;
        const char *message; // "" when the table passes
    };
    struct Case
    {
        PgnTable table;
        QList<QStringList> rows;
        QList<Step> steps;
    };
    // Each first step leaves the second row fully broken: the receive cases write an empty
    // Mnemonic over an empty one, and the transmit cases set the address to 256, which their
    // builders cannot do. In the J1939 receive case, mending the count to 1 gives 1438 + 1 = 1439,
    // so "#6041438" appears, entry 604 followed by the budget. Lowering the first row to 1437
    // brings the sum to 1438, and the time rule, entry 2002, comes up last. The budget is thus
    // tested before the time or timer rule of the same row.
    const Case cases[] = {
        {PgnTable::ReceiveJ1939,
         {j1939Rx("1", "Y", "0", "1438"),
          {"", "0x10000", "256", "Y", "1786", "2000", "N", "Y", "1", ""}},
         {{1, ReceiveJ1939Column::Mnemonic, "", "#5982#599"},
          {1, ReceiveJ1939Column::DP, "0", "#5982#600"},
          {1, ReceiveJ1939Column::PGN, "1", "#5982#601"},
          {1, ReceiveJ1939Column::SA, "0", "#5982#602"},
          {1, ReceiveJ1939Column::TP_Start, "0", "#5982#603"},
          {1, ReceiveJ1939Column::TP_NByte, "1", "#6041438"},
          {0, ReceiveJ1939Column::TP_NByte, "1437", "#5982#2002"},
          {1, ReceiveJ1939Column::OnReq_Time, "2", ""}}},
        {PgnTable::ReceiveNMEA,
         {nmeaRx("1", "Y", "N", "0", "512"), nmeaRx("0x20000", "Y", "N", "1786", "2000", "256")},
         {{1, ReceiveNMEAColumn::Mnemonic, "", "#2122#213"},
          {1, ReceiveNMEAColumn::PGN, "1", "#2122#214"},
          {1, ReceiveNMEAColumn::SA, "0", "#2122#215"},
          {1, ReceiveNMEAColumn::TP_Start, "0", "#2122#216"},
          {1, ReceiveNMEAColumn::TP_NByte, "1", "#219512"},
          {0, ReceiveNMEAColumn::TP_NByte, "511", ""}}},
        {PgnTable::TransmitJ1939,
         {j1939Tx("1438"), j1939Tx("0", "Y", "0", "8", "0x20000", "")},
         {{1, TransmitJ1939Column::SA, "256", "#6222#623"},
          {1, TransmitJ1939Column::Priority, "7", "#6222#624"},
          {1, TransmitJ1939Column::DP, "1", "#6222#625"},
          {1, TransmitJ1939Column::PGN, "1", "#6222#626"},
          {1, TransmitJ1939Column::SA, "0", "#6222#6271438"},
          {1, TransmitJ1939Column::TP_NByte, "1", "#6281438"},
          {0, TransmitJ1939Column::TP_NByte, "1437", "#6222#630"},
          {1, TransmitJ1939Column::SendTimer, "1", ""}}},
        {PgnTable::TransmitNMEA,
         {nmeaTx("512"), nmeaTx("513", "Y", "0", "8", "0x20000")},
         {{1, TransmitNMEAColumn::SA, "256", "#2372#238"},
          {1, TransmitNMEAColumn::Priority, "7", "#2372#239"},
          {1, TransmitNMEAColumn::PGN, "1", "#2372#240"},
          {1, TransmitNMEAColumn::SA, "0", "#2372#241512"},
          {1, TransmitNMEAColumn::TP_NByte, "1", "#243512"},
          {0, TransmitNMEAColumn::TP_NByte, "511", "#2372#245"},
          {1, TransmitNMEAColumn::SendTimer, "65535", ""}}},
    };
    for (const Case &c : cases) {
        // One core serves all steps of a case, because every step builds on the cells mended
        // before it.
        TableEditorCore core(fileOf(c.table), productRow(typeWith(c.table)));
        for (int r = 0; r < c.rows.size(); ++r)
            core.grid().setRowCells(r, c.rows.at(r));
        for (const Step &step : c.steps) {
            SCOPED_TRACE(step.message);
            // Rows and columns are those of the model, so row 1 here is "row 2" in the messages,
            // as in "#5982" for entry 598.
            core.grid().setCell(step.row, step.column, step.text);
            EXPECT_EQ(checkPgnTable(c.table, core.grid()).message, step.message);
        }
    }
}

// Loading, checking and saving a file without editing it must give back the same bytes, so any
// change to attribute order, quoting, line ends or the version comment shows up here.
TEST_F(PgnTablesTest, EachFileRoundTripsByteForByte)
{
    struct Case
    {
        PgnTable table;
        const char *fixture;
    };
    const Case cases[] = {
        {PgnTable::ReceiveNMEA, "NMEA_Rec_Frames.xml"},
        {PgnTable::TransmitNMEA, "NMEA_Send_Frames.xml"},
        {PgnTable::ReceiveJ1939, "J1939_Rec_Frames.xml"},
        {PgnTable::TransmitJ1939, "J1939_Send_Frames.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString fixture = testDataDir("tables_can") + "/" + c.fixture;
        // The gateway that saved the fixture, whose version its comment names.
        const ProductInfo *row = rowWritingVersionOf(familyOf(c.table), readAll(fixture));
        // Without a gateway that writes the version of the fixture, the bytes could not match, and
        // the pointer is dereferenced further down.
        ASSERT_NE(row, nullptr);
        // The work is done on a copy in a temporary directory, so saving never touches the fixture
        // itself.
        QTemporaryDir dir;
        const Configuration configuration =
            configurationAt(row, QStringLiteral("Plant"), dir.path());
        const TableEditorSpec spec = pgnEditorSpec(c.table);
        // The specification holds a pointer to a member of Configuration, which picks the path of
        // this table. The result is a reference into the configuration, which therefore has to
        // outlive it.
        const QString &path = configuration.*spec.path;
        // Guards the pairing of table and path: a specification that named the file of another
        // table would be caught before anything is written.
        ASSERT_TRUE(path.endsWith(QLatin1String(c.fixture)));
        ASSERT_TRUE(writeAll(path, readAll(fixture)));

        TableEditorCore core(spec.file, *row);
        const TableLoadResult loaded = core.load(path);
        ASSERT_TRUE(loaded.complete) << loaded.message.toStdString();
        // The fixture must also satisfy the rules, through the same check function that the
        // specification provides.
        EXPECT_TRUE(spec.check(core).ok) << spec.check(core).message.toStdString();
        QString error;
        // The version is taken from the gateway found for the fixture, so that the closing comment
        // comes out the same as in the file that was read.
        ASSERT_TRUE(core.save(path, spec.version(*row), &error)) << error.toStdString();
        EXPECT_EQ(readAll(path), readAll(fixture));
    }
}

// Absent attributes are no load error: the rows get defaults that depend on the table, while cells
// without a default stay empty.
TEST_F(PgnTablesTest, MissingAttributesLoadTheirDefaults)
{
    TableEditorCore receive(fileOf(PgnTable::ReceiveJ1939),
                            productRow(typeWith(PgnTable::ReceiveJ1939)));
    TableLoadResult loaded =
        receive.load(testDataDir("tables_can") + "/J1939_Rec_Frames_missing_attributes.xml");
    EXPECT_TRUE(loaded.complete);
    // Filling in defaults must not mark the load as incomplete.
    EXPECT_FALSE(receive.loadIncomplete());
    EXPECT_EQ(receive.grid().rowCells(0),
              QStringList({"0", "61444", "0", "N", "", "", "N", "Y", "1000", "no time, no TP"}));
    // With nothing but a PGN and a mnemonic, the flags become N and the time 1000, while Data Page
    // and Source Address stay empty. Such a row loads but would fail the check on its Data Page.
    EXPECT_EQ(receive.grid().rowCells(1),
              QStringList({"", "65262", "", "N", "", "", "N", "N", "1000", "only a PGN"}));

    // Older transmit rows: T_Type decides the sending condition, an absent or empty
    // Num Byte is a whole frame; saving writes the three flags and no T_Type.
    TableEditorCore transmit(fileOf(PgnTable::TransmitJ1939),
                             productRow(typeWith(PgnTable::TransmitJ1939)));
    loaded = transmit.load(testDataDir("tables_can") + "/J1939_Send_Frames_T_Type.xml");
    EXPECT_TRUE(loaded.complete);
    using namespace TransmitJ1939Column;
    // Collects the byte count and the three sending flags of a row, the cells that the older
    // format affects, in the order Num Byte, On Request, On Data Change, On Timer.
    const auto flags = [&](int row) {
        return QStringList{
            transmit.grid().cell(row, TP_NByte), transmit.grid().cell(row, On_Request),
            transmit.grid().cell(row, On_Data_Change), transmit.grid().cell(row, On_Timer)};
    };
    EXPECT_EQ(flags(0), QStringList({"8", "N", "N", "Y"}));
    EXPECT_EQ(flags(1), QStringList({"8", "N", "Y", "N"}));
    // No sending condition at all is a valid outcome and leaves the three flags at N.
    EXPECT_EQ(flags(2), QStringList({"8", "N", "N", "N"}));
    // A byte count present in the file is kept; the 8 of the rows above stands in for an absent or
    // empty one.
    EXPECT_EQ(flags(3), QStringList({"4", "Y", "N", "N"}));
    // Produces the bytes of the file in memory, so the new format can be examined without saving
    // over the fixture.
    const QByteArray saved = transmit.fileBytes("1.207");
    EXPECT_FALSE(saved.contains("T_Type"));
    EXPECT_TRUE(saved.startsWith(
        "<Receive_J1939><row Priority=\"3\" DP=\"0\" PGN=\"61443\" SA=\"0\" TP_NByte=\"8\" "
        "On_Request=\"N\" On_Data_Change=\"N\" On_Timer=\"Y\" SendTimer=\"50\" "
        "Mnemonic=\"timer\"/>"))
        << saved.toStdString();

    // NMEA 2000 transmit rows keep an absent Num Byte empty.
    TableEditorCore nmea(fileOf(PgnTable::TransmitNMEA),
                         productRow(typeWith(PgnTable::TransmitNMEA)));
    // A one-row file is written here, since the case needs no more than a PGN.
    QTemporaryDir dir;
    ASSERT_TRUE(
        writeAll(dir.filePath("n.xml"), "<Receive_NMEA_2000><row PGN=\"1\"/></Receive_NMEA_2000>"));
    nmea.load(dir.filePath("n.xml"));
    // The third cell from the right of the PGN, Fast Packet aside, is where the J1939 table would
    // show 8; here Num Byte stays empty. The flags still become N, and Priority, Source Address
    // and Send Timer stay empty.
    EXPECT_EQ(nmea.grid().rowCells(0), QStringList({"", "1", "", "N", "", "N", "N", "N", "", ""}));
}

// Ties the numbers used throughout the tests to the functions that supply them: the byte budgets
// and the version written into each file.
TEST_F(PgnTablesTest, VersionsAndBudgetsByTable)
{
    // The budget depends on the family and not on the direction, so receive and transmit tables
    // share one value.
    EXPECT_EQ(pgnByteBudget(PgnTable::ReceiveJ1939), 1438);
    EXPECT_EQ(pgnByteBudget(PgnTable::TransmitJ1939), 1438);
    EXPECT_EQ(pgnByteBudget(PgnTable::ReceiveNMEA), 512);
    EXPECT_EQ(pgnByteBudget(PgnTable::TransmitNMEA), 512);
    // A gateway's tables name its firmware, which the fixtures differ by.
    for (const PgnTable table : {PgnTable::ReceiveJ1939, PgnTable::ReceiveNMEA,
                                 PgnTable::TransmitJ1939, PgnTable::TransmitNMEA}) {
        const ProductFamily family = familyOf(table);
        const QList<int> types =
            productTypesWhere([family](const ProductInfo &row) { return row.has(family); });
        // Without this, a family that matched no gateway would let the loop below pass without
        // comparing anything.
        EXPECT_FALSE(types.isEmpty());
        for (const int type : types)
            EXPECT_EQ(pgnTableVersion(table, productRow(type)),
                      QLatin1String(productRow(type).version))
                << type;
    }
    // Every other type still writes a well-formed comment.
    for (int type : allProductTypes()) {
        // Goes through all product types, including those whose family lacks the table. Five
        // characters is the length of a version such as 1.207.
        for (PgnTable table : {PgnTable::ReceiveJ1939, PgnTable::ReceiveNMEA,
                               PgnTable::TransmitJ1939, PgnTable::TransmitNMEA})
            EXPECT_EQ(pgnTableVersion(table, productRow(type)).size(), 5) << type;
    }
}

} // namespace
