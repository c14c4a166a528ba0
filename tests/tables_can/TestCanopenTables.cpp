/*
 * Checks the rules, limits and file formats of the CANopen tables without opening a window. For
 * the rules, small builders make rows whose default cells pass, so that a case names just the
 * cells it is about; the fixture's check() puts them into a new TableEditorCore and returns the
 * message, empty when the table passes. The file tests go through the editor spec instead, which
 * ties together the path, the load, the check and the version to save. They work in temporary
 * folders, so the stored sample files stay as they are.
 */
#include "tables_can/CanopenTables.h"

#include "shared/Configuration.h"
#include "shared/ULanguage.h"

#include "FamilyRows.h"
#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Rows as data cells in column order, built per grid so that a case reads as its row.
QStringList server(const QString &index, const QString &sub = "0", const QString &nByte = "1",
                   const QStringList &positions = {"0"})
{
    // The cells leave out the number column. server("0x2000", "0", "2", {"0", "1440"}) gives
    // 0x2000, 0, 2, 0, 1440, two empty cells and the mnemonic.
    QStringList row = {index, sub, nByte};
    // Pads to four positions whatever the caller passes, since a shorter row would move the
    // mnemonic into a position column.
    for (int k = 0; k < 4; ++k)
        row.append(k < positions.size() ? positions.at(k) : QString());
    row.append("mnemonic");
    return row;
}

// The sub-index comes last among the arguments, because few cases set it, but third in the row.
QStringList clientRead(const QString &device, const QString &index = "0x2000",
                       const QString &nByte = "1", const QString &pollTime = "100",
                       const QStringList &positions = {"0"}, const QString &sub = "0")
{
    QStringList row = {device, index, sub, nByte, pollTime};
    for (int k = 0; k < 4; ++k)
        row.append(k < positions.size() ? positions.at(k) : QString());
    row.append("");
    return row;
}

// A write row is a read row with one more cell, the On_Change flag, so both builders share their
// defaults and their argument order.
QStringList clientWrite(const QString &device, const QString &index = "0x2000",
                        const QString &nByte = "1", const QString &pollTime = "100",
                        const QStringList &positions = {"0"}, const QString &sub = "0")
{
    QStringList row = clientRead(device, index, nByte, pollTime, positions, sub);
    // On_Change counts grid columns, which begin with the row number, while this list begins with
    // the device; hence the minus one. The flag lands between the poll time and the first
    // position.
    row.insert(SdoClientWriteColumn::On_Change - 1, "");
    return row;
}

// Builds both kinds of PDO row. They share COB-ID, the ADD_ID flag, the dimension, eight positions
// and a time, which is the time-out for receive and the send time for transmit; a transmit row has
// On_Change before the mnemonic as well.
QStringList pdo(const QString &cobId, const QString &dimension = "1",
                const QStringList &positions = {"0"}, const QString &timing = "0",
                bool transmit = false)
{
    QStringList row = {cobId, "N", dimension};
    for (int k = 0; k < 8; ++k)
        row.append(k < positions.size() ? positions.at(k) : QString());
    row.append(timing);
    if (transmit)
        row.append("N");
    row.append("");
    return row;
}

// Fixes the last argument of pdo(), so a case for the second grid cannot forget the extra cell.
QStringList pdoTx(const QString &cobId, const QString &dimension = "1",
                  const QStringList &positions = {"0"}, const QString &timing = "0")
{
    return pdo(cobId, dimension, positions, timing, true);
}

// The defaults lie within the limits, so guard("0") fails for its device ID alone. The last cell
// is the mnemonic.
QStringList guard(const QString &node, const QString &time = "100", const QString &factor = "3")
{
    return {node, time, factor, ""};
}

// One table and the message expected from it. The name goes into the trace, so a failure tells
// which case it was.
struct RuleCase
{
    const char *name;
    CanopenTable table;
    QList<QStringList> first;  // rows of the first grid (read, receive)
    QList<QStringList> second; // rows of the second grid (write, transmit)
    const char *message;       // "" when the table passes
};

// Gives each test the default texts and a configuration named "Plant" in a temporary folder of its
// own, so limits and tables written by one test are not seen by another.
class CanopenTablesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        // The rule cases compare whole English messages, so the texts must be loaded first; a test
        // that wants markers replaces them afterwards.
        Load_Default_Texts();
        ASSERT_TRUE(m_dir.isValid());
        configuration = configurationAt(&row, QStringLiteral("Plant"), m_dir.path());
    }

    // Runs the rules on rows given as cells and returns the message. The list second must stay
    // empty for a table with one grid, such as node guarding, since each of its rows is put into
    // grid 1.
    QString check(CanopenTable table, const QList<QStringList> &first,
                  const QList<QStringList> &second = {}, const PositionLimits &limits = {}) const
    {
        // A new core for every call, so rows of an earlier case cannot reach this one.
        TableEditorCore core(canopenEditorSpec(table, configuration).file, row);
        for (int r = 0; r < first.size(); ++r)
            core.grid(0).setRowCells(r, first.at(r));
        for (int r = 0; r < second.size(); ++r)
            core.grid(1).setRowCells(r, second.at(r));
        const TableCheckResult result = checkCanopenTable(table, core, limits);
        // The two ways of reporting have to agree: a passing table has no message and a failing
        // one always has one.
        EXPECT_EQ(result.ok, result.message.isEmpty());
        return result.message;
    }

    // Uses the limits of a default PositionLimits, which is why the messages expected in these
    // cases end at position 1439.
    void expectCases(const QList<RuleCase> &cases) const
    {
        for (const RuleCase &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(check(c.table, c.first, c.second), QString::fromUtf8(c.message));
        }
    }

    // Wraps the given elements in the root element. The function returns void because ASSERT_TRUE
    // can only be used in functions that do.
    void writeParGen(const QByteArray &children) const
    {
        ASSERT_TRUE(writeAll(configuration.File_ParGen, "<Par_Gen>" + children + "</Par_Gen>\r\n"));
    }

    QTemporaryDir m_dir;
    // The row that SetUp and check() work with. Tests that compare saved bytes choose a row by its
    // version instead, as the version is part of the file.
    const ProductInfo &row = firstRowWith(ProductFamily::Canopen);
    Configuration configuration;
};

// Covers both edges of each range for the SDO server table, and the order in which its grids are
// checked.
TEST_F(CanopenTablesTest, SdoServerRules)
{
    // Both reserved ranges include their ends. 0x6FFF, 0x701E, 0x704F and 0x706E lie just outside
    // and pass in the first case.
    const char *reservedRead = "Error row 1!! [SDO in Read] Index must be different from 0x7000 "
                               "to 0x701D and from 0x7050 to 0x706D";
    // The reserved indexes lie inside this range, so they need a message of their own.
    const char *rangeRead = "Error row 1!! [SDO in Read] Index must be between 0x2000 and 0x7FFF";
    const auto S = CanopenTable::SdoServer;
    // Indexes may be written in decimal or with 0x or $ in front: 28752 is 0x7050. The byte count
    // decides how many positions are read, so "x" and "-5" pass behind a count of 1, while 1440
    // fails as second of 2. In the case with the blank key, the row "x" would break the index rule
    // if it were reached, so the empty message proves that checking stopped above it.
    expectCases({
        {"indexes beside the PDO objects",
         S,
         {server("0x6FFF"), server("0x701E"), server("0x704F"), server("0x706E"), server("0x2000"),
          server("$7FFF")},
         {server("0x701E")},
         ""},
        {"0x7000", S, {server("0x7000")}, {}, reservedRead},
        {"0x701D", S, {server("0x701D")}, {}, reservedRead},
        {"0x7050", S, {server("28752")}, {}, reservedRead},
        {"0x706D", S, {server("$706D")}, {}, reservedRead},
        {"0x7000 in the write grid",
         S,
         {},
         {server("0x7000")},
         // The text of the write grid names the read grid: it is the table's own.
         reservedRead},
        {"0x1FFF", S, {server("0x1FFF")}, {}, rangeRead},
        {"0x8000", S, {server("0x8000")}, {}, rangeRead},
        {"a key of blanks ends the table",
         S,
         {server("0x2000"), server(" \t"), server("x")},
         {},
         ""},
        {"sub-index 256",
         S,
         {server("0x2000", "256")},
         {},
         "Error row 1!! [SDO in Read] SubIndex must be between 0x00 and 0xFF"},
        {"sub-index 0xFF", S, {server("0x2000", "0xFF")}, {}, ""},
        {"3 bytes",
         S,
         {server("0x2000", "0", "3", {"0", "1", "2"})},
         {},
         "Error row 1!! [SDO in Read] N Byte must be 1 or 2 or 4"},
        {"1 byte: positions 2 to 4 are not looked at",
         S,
         {server("0x2000", "0", "1", {"0", "x", "-5", "99999"})},
         {},
         ""},
        {"2 bytes: the second position counts",
         S,
         {server("0x2000", "0", "2", {"0", "1440"})},
         {},
         "Error row 1!! [SDO in Read] Address Byte2 must be between 0 and 1439"},
        {"4 bytes at the last positions",
         S,
         {server("0x2000", "0", "4", {"1436", "1437", "1438", "1439"})},
         {},
         ""},
        {"the write grid is checked once the read grid passes",
         S,
         {server("0x2000")},
         {server("0x2000"), server("0x2000", "0", "4", {"0", "1", "2", ""})},
         "Error row 2!! [SDO in Write] Address Byte4 must be between 0 and 1439"},
        {"a bad second position in row 3, default limits",
         S,
         {server("0x2000"), server("0x2001"), server("0x2002", "0", "2", {"0", "-1"})},
         {},
         "Error row 3!! [SDO in Read] Address Byte2 must be between 0 and 1439"},
    });
}

// The client differs from the server in its index range, 0x1000 to 0xFFFF with nothing reserved,
// and in having a device ID and a poll time.
TEST_F(CanopenTablesTest, SdoClientRules)
{
    const auto C = CanopenTable::SdoClient;
    // The lowest poll time is 1 in the read grid and 0 in the write grid, so the same "0" fails in
    // one and passes in the other. In the last case the write grid is wrong in its row 1 and the
    // read grid only in row 2; the read error is still the one reported, since that grid is
    // checked to its end first.
    expectCases({
        {"indexes 0x1000 and 0xFFFF",
         C,
         {clientRead("1", "0x1000"), clientRead("127", "0xFFFF")},
         {clientWrite("1", "0x1000")},
         ""},
        {"index 0x0FFF",
         C,
         {clientRead("1", "0x0FFF")},
         {},
         "Error row 1!! [SDO Read] Index must be between 0x1000 and 0xFFFF"},
        {"device 0",
         C,
         {clientRead("0")},
         {},
         "Error row 1!! [SDO Read] Device ID must be between 1 and 127"},
        {"device 128 in the write grid",
         C,
         {},
         {clientWrite("128")},
         "Error row 1!! [SDO Write] Device ID must be between 1 and 127"},
        {"read poll time 0",
         C,
         {clientRead("1", "0x2000", "1", "0")},
         {},
         "Error row 1!! [SDO Read] Poll Time must be between 1 and 100000000"},
        {"write poll time 0", C, {}, {clientWrite("1", "0x2000", "1", "0")}, ""},
        {"poll time 100000001",
         C,
         {},
         {clientWrite("1", "0x2000", "1", "100000001")},
         "Error row 1!! [SDO Write] Poll Time must be between 0 and 100000000"},
        {"4 bytes",
         C,
         {clientRead("1", "0x2000", "4", "1", {"0", "1", "2", "1440"})},
         {},
         "Error row 1!! [SDO Read] Address Byte4 must be between 0 and 1439"},
        {"an error in the read grid comes first",
         C,
         {clientRead("1"), clientRead("1", "0x2000", "5")},
         {clientWrite("0")},
         "Error row 2!! [SDO Read] N Byte must be 1 or 2 or 4"},
    });
}

// COB-IDs run from 0 to 0x7FF, which is 2047, so 2048 is the first one refused.
TEST_F(CanopenTablesTest, PdoRules)
{
    const auto P = CanopenTable::Pdo;
    // The dimension plays the part the byte count has in the SDO tables, with any value from 1 to
    // 8. A dimension of 3 reads the first three positions and ignores "x", "-1" and "99999" behind
    // them, but an empty third position is an error. An empty send time is refused too and does
    // not count as 0.
    expectCases({
        {"COB-IDs 0, 2047 and 0x7FF", P, {pdo("0"), pdo("2047")}, {pdoTx("0x7FF")}, ""},
        {"COB-ID 2048",
         P,
         {pdo("2048")},
         {},
         "Error row 1!! [Receive PDO] COB-ID must be between 0x000 and 0x7FF"},
        {"negative COB-ID",
         P,
         {},
         {pdoTx("-1")},
         "Error row 1!! [Transmit PDO] COB-ID must be between 0x000 and 0x7FF"},
        {"dimension 0",
         P,
         {pdo("1", "0")},
         {},
         "Error row 1!! [Receive PDO] Dimension must be between 1 and 8"},
        {"dimension 9",
         P,
         {},
         {pdoTx("1", "9")},
         "Error row 1!! [Transmit PDO] Dimension must be between 1 and 8"},
        {"dimension 3 checks three positions only",
         P,
         {pdo("1", "3", {"0", "1", "2", "x", "", "-1", "", "99999"})},
         {},
         ""},
        {"dimension 3 with a bad third position",
         P,
         {pdo("1", "3", {"0", "1", ""})},
         {},
         "Error row 1!! [Receive PDO] Address Byte3 must be between 0 and 1439"},
        {"dimension 8 with a bad eighth position",
         P,
         {},
         {pdoTx("1", "8", {"0", "1", "2", "3", "4", "5", "6", "1440"})},
         "Error row 1!! [Transmit PDO] Address Byte8 must be between 0 and 1439"},
        {"time-out and send time 0 and 100000000",
         P,
         {pdo("1", "1", {"0"}, "100000000")},
         {pdoTx("1", "1", {"0"}, "0")},
         ""},
        {"time-out 100000001",
         P,
         {pdo("1", "1", {"0"}, "100000001")},
         {},
         "Error row 1!! [Receive PDO] TimeOut must be between 0 and 100000000"},
        {"send time empty",
         P,
         {},
         {pdoTx("1", "1", {"0"}, "")},
         "Error row 1!! [Transmit PDO] Send Time must be between 0 and 100000000"},
    });
}

// Each range is tried at both ends and one step outside: device 1 to 127, guard time 1 to 65535,
// life time factor 1 to 255.
TEST_F(CanopenTablesTest, NodeGuardRules)
{
    const auto G = CanopenTable::NodeGuard;
    // In the last case device 0 stands below a blank row. It would be an error if it were read, so
    // passing shows that the blank ID ended the table. In the first case device 1 appears twice,
    // which the rules accept.
    expectCases({
        {"limits", G, {guard("1", "1", "1"), guard("0x7F", "65535", "255"), guard("1")}, {}, ""},
        {"device 0", G, {guard("0")}, {}, "Error row 1!! Device ID must be between 1 and 127"},
        {"device 128", G, {guard("128")}, {}, "Error row 1!! Device ID must be between 1 and 127"},
        {"guard time 0",
         G,
         {guard("1", "0")},
         {},
         "Error row 1!! Guard Time must be between 1 and 65535 ms"},
        {"guard time 65536",
         G,
         {guard("1"), guard("2", "65536")},
         {},
         "Error row 2!! Guard Time must be between 1 and 65535 ms"},
        {"life time factor 0",
         G,
         {guard("1", "1", "0")},
         {},
         "Error row 1!! Life Time Factor must be between 1 and 255 ms"},
        {"life time factor 256",
         G,
         {guard("1", "1", "256")},
         {},
         "Error row 1!! Life Time Factor must be between 1 and 255 ms"},
        {"a device ID of blanks ends the table", G, {guard("5"), guard("  "), guard("0")}, {}, ""},
    });
}

// Goes through the rules of each table and both of its grids, with one wrong cell per row, and
// compares the entry numbers in the message. The entries of a grid follow one another, so each
// expected number is the grid's first entry plus an offset.
TEST_F(CanopenTablesTest, EveryRuleReadsItsOwnEntry)
{
    // Marker texts show which entry each message is built from, since many share their
    // English wording; positions end with the largest one allowed (limits 10 and 20).
    setEveryUiText([](int n, const QString &) { return QString("#%1").arg(n); });
    // Different limits for the two grids, so that the number at the end of a message also tells
    // which limit was used: 9 for the first grid, 19 for the second.
    const PositionLimits limits{10, 20};
    struct Case
    {
        CanopenTable table;
        bool second;
        QStringList row;
        const char *message;
    };
    // Valid under both limits, so a case has to spoil a single position to get the message of that
    // position.
    const QStringList four = {"0", "1", "2", "3"};
    // Returns pairs of row cells and expected message for one grid. The rows are the same for both
    // grids and only the entries and the last position change.
    const auto serverCases = [&](bool write) {
        // Each grid has eight entries, four for the rules and four for the positions: 529 to 536
        // for read and 537 to 544 for write.
        const int t = write ? 537 : 529;
        const QString last = write ? "19" : "9";
        // Builds entry 528, the row number 1 and the rule's entry, with the last position behind
        // it where the rule has one. The index rule of the read grid gives "#5281#529", and its
        // first position gives "#5281#533" plus "9", so "#5281#5339".
        const auto m = [&](int text, const QString &suffix = QString()) {
            return QString("#528") + "1" + QString("#%1").arg(t + text) + suffix;
        };
        // The cells before the wrong one are valid in each row, so no earlier rule can answer in
        // its place.
        QList<std::pair<QStringList, QString>> out = {
            {server("0x1FFF"), m(0)},
            {server("0x7000"), m(1)},
            {server("0x2000", "-1"), m(2)},
            {server("0x2000", "0", "0"), m(3)},
        };
        // The byte count of 4 makes all positions count, and 99 is beyond both limits. The
        // positions before the spoiled one are valid, so the message has to name position k + 1.
        for (int k = 0; k < 4; ++k) {
            QStringList positions = four;
            positions[k] = "99";
            out.append({server("0x2000", "0", "4", positions), m(4 + k, last)});
        }
        return out;
    };
    // The row goes into the grid under test and the other stays empty, so a message can only come
    // from the grid meant.
    for (const bool write : {false, true}) {
        for (const auto &[row, message] : serverCases(write)) {
            SCOPED_TRACE(message.toStdString());
            EXPECT_EQ(write ? check(CanopenTable::SdoServer, {}, {row}, limits)
                            : check(CanopenTable::SdoServer, {row}, {}, limits),
                      message);
        }
    }

    // The same scheme for the client, whose additional device and poll time rules make five
    // entries ahead of the positions.
    const auto clientCases = [&](bool write) {
        // Nine entries per grid: 483 to 491 for read and 492 to 500 for write.
        const int t = write ? 492 : 483;
        const QString last = write ? "19" : "9";
        // Holds a pointer to one of the two builders. Default arguments do not carry over to a
        // function pointer, so the calls below have to give all six, the sub-index included.
        const auto row = write ? clientWrite : clientRead;
        const auto m = [&](int text, const QString &suffix = QString()) {
            return QString("#482") + "1" + QString("#%1").arg(t + text) + suffix;
        };
        // A poll time of -1 is used because 0 would be valid in the write grid, and the rows serve
        // both.
        QList<std::pair<QStringList, QString>> out = {
            {row("0", "0x2000", "1", "100", {"0"}, "0"), m(0)},
            {row("1", "0xFFF", "1", "100", {"0"}, "0"), m(1)},
            {row("1", "0x2000", "1", "100", {"0"}, "256"), m(2)},
            {row("1", "0x2000", "3", "100", {"0"}, "0"), m(3)},
            {row("1", "0x2000", "1", "-1", {"0"}, "0"), m(4)},
        };
        // The position entries start at offset 5: a wrong third position in the read grid gives
        // entry 490 and the message "#4821#4909".
        for (int k = 0; k < 4; ++k) {
            QStringList positions = four;
            positions[k] = "99";
            out.append({row("1", "0x2000", "4", "100", positions, "0"), m(5 + k, last)});
        }
        return out;
    };
    for (const bool write : {false, true}) {
        for (const auto &[row, message] : clientCases(write)) {
            SCOPED_TRACE(message.toStdString());
            EXPECT_EQ(write ? check(CanopenTable::SdoClient, {}, {row}, limits)
                            : check(CanopenTable::SdoClient, {row}, {}, limits),
                      message);
        }
    }

    for (const bool transmit : {false, true}) {
        // Eleven entries per grid, 428 to 438 for receive and 439 to 449 for transmit: COB-ID,
        // dimension, eight positions and the time.
        const int t = transmit ? 439 : 428;
        const QString last = transmit ? "19" : "9";
        // Captures transmit so that the row gets the extra On_Change cell exactly when it goes
        // into the second grid.
        const auto row = [transmit](const QString &c, const QString &d, const QStringList &p,
                                    const QString &time) { return pdo(c, d, p, time, transmit); };
        // The "1" after 427 is the row number, already joined to the text here, so a wrong receive
        // COB-ID gives "#4271#428".
        const auto m = [&](int text, const QString &suffix = QString()) {
            return QString("#4271#%1").arg(t + text) + suffix;
        };
        // The time has offset 10 because the entries of the eight positions, 2 to 9, come before
        // it.
        QList<std::pair<QStringList, QString>> cases = {
            {row("2048", "1", {"0"}, "0"), m(0)},
            {row("1", "9", {"0"}, "0"), m(1)},
            {row("1", "1", {"0"}, "-1"), m(10)},
        };
        // With a dimension of 8 each position is read, and the values 0 to 7 are within both
        // limits until one of them becomes 99.
        for (int k = 0; k < 8; ++k) {
            QStringList positions = {"0", "1", "2", "3", "4", "5", "6", "7"};
            positions[k] = "99";
            cases.append({row("1", "8", positions, "0"), m(2 + k, last)});
        }
        for (const auto &[cells, message] : cases) {
            SCOPED_TRACE(message.toStdString());
            EXPECT_EQ(transmit ? check(CanopenTable::Pdo, {}, {cells}, limits)
                               : check(CanopenTable::Pdo, {cells}, {}, limits),
                      message);
        }
    }

    // Entry 1711 and the row number 1 come first, then one entry per rule. The order of the cases
    // is that of the columns.
    const std::pair<QStringList, const char *> guardCases[] = {
        {guard("0"), "#17111#1712"},
        {guard("1", "0"), "#17111#1713"},
        {guard("1", "1", "0"), "#17111#1714"},
    };
    for (const auto &[row, message] : guardCases)
        EXPECT_EQ(check(CanopenTable::NodeGuard, {row}), message);
}

// Shows how the two byte counts of "ParGen.xml" are given to a table, straight or crossed, and
// what takes their place when a value or the whole file cannot be used.
TEST_F(CanopenTablesTest, LimitsFollowTheByteArraysOfEachTable)
{
    // Without "ParGen.xml" every table takes 1440 positions per grid.
    for (CanopenTable table :
         {CanopenTable::SdoServer, CanopenTable::SdoClient, CanopenTable::Pdo}) {
        QString error;
        // A missing file is a normal state, so it gives the defaults and leaves the error empty.
        const PositionLimits limits = readPositionLimits(table, configuration, &error);
        EXPECT_EQ(limits.PROFINET_NByte_IN, 1440);
        EXPECT_EQ(limits.PROFINET_NByte_OUT, 1440);
        EXPECT_TRUE(error.isEmpty());
    }

    // The elements written to the file and the two limits that should come out for the table.
    struct Case
    {
        const char *parGen;
        CanopenTable table;
        qint32 in, out;
    };
    // The server takes 10 and 20 as they stand, while the client and the PDOs get theirs
    // exchanged. "$10" is hexadecimal and gives 16. "ten" and an empty element are not numbers and
    // each falls back to 1440.
    const Case cases[] = {
        {"<PROFINET_NB_IN>10</PROFINET_NB_IN><PROFINET_NB_OUT>20</PROFINET_NB_OUT>",
         CanopenTable::SdoServer, 10, 20},
        {"<PROFINET_NB_IN>10</PROFINET_NB_IN><PROFINET_NB_OUT>20</PROFINET_NB_OUT>",
         CanopenTable::SdoClient, 20, 10},
        {"<PROFINET_NB_IN>16</PROFINET_NB_IN><PROFINET_NB_OUT>8</PROFINET_NB_OUT>",
         CanopenTable::Pdo, 8, 16},
        {"<PROFINET_NB_IN>$10</PROFINET_NB_IN>", CanopenTable::SdoServer, 16, 1440},
        {"<PROFINET_NB_IN>ten</PROFINET_NB_IN><PROFINET_NB_OUT/>", CanopenTable::Pdo, 1440, 1440},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parGen);
        writeParGen(c.parGen);
        QString error;
        const PositionLimits limits = readPositionLimits(c.table, configuration, &error);
        EXPECT_EQ(limits.PROFINET_NByte_IN, c.in);
        EXPECT_EQ(limits.PROFINET_NByte_OUT, c.out);
        // A value that is no number is replaced without an error; only a file that cannot be
        // parsed reports one.
        EXPECT_TRUE(error.isEmpty());
    }

    // Applied: receive positions 0 to 7, transmit 0 to 15 (PDOs with 16 in, 8 out).
    writeParGen("<PROFINET_NB_IN>16</PROFINET_NB_IN><PROFINET_NB_OUT>8</PROFINET_NB_OUT>");
    // The error pointer may be null when the reason is not wanted.
    const PositionLimits pdoLimits = readPositionLimits(CanopenTable::Pdo, configuration, nullptr);
    EXPECT_EQ(
        check(CanopenTable::Pdo, {pdo("1", "1", {"7"})}, {pdoTx("1", "1", {"15"})}, pdoLimits), "");
    // 8 bytes end at position 7, so 8 is the first one refused.
    EXPECT_EQ(check(CanopenTable::Pdo, {pdo("1", "1", {"8"})}, {}, pdoLimits),
              "Error row 1!! [Receive PDO] Address Byte1 must be between 0 and 7");
    // The transmit grid takes the other limit: the 8 refused above would pass here, and 16 is the
    // first one too high.
    EXPECT_EQ(check(CanopenTable::Pdo, {}, {pdoTx("1", "1", {"16"})}, pdoLimits),
              "Error row 1!! [Transmit PDO] Address Byte1 must be between 0 and 15");

    // A file that cannot be read gives the defaults and says why.
    ASSERT_TRUE(
        writeAll(configuration.File_ParGen, "<Par_Gen><PROFINET_NB_IN>10</PROFINET_NB_IN>"));
    QString error;
    // The root element is never closed. The 10 stands before the point where parsing fails, yet it
    // is dropped in favour of 1440, so a limit is not taken from half a file.
    const PositionLimits broken =
        readPositionLimits(CanopenTable::SdoServer, configuration, &error);
    EXPECT_EQ(broken.PROFINET_NByte_IN, 1440);
    EXPECT_FALSE(error.isEmpty());
}

// Loads three times with one spec and one core, changing the limits file and then the
// configuration in between, to show that no limit is kept from an earlier load.
TEST_F(CanopenTablesTest, EditorsLoadTheirLimitsAtEveryLoad)
{
    // The spec's load reads the open configuration's "ParGen.xml" afresh, and a broken one
    // ends the load unread.
    auto limits = std::make_shared<PositionLimits>();
    // The test and the spec share this limits object: a load fills it, spec.check reads it, and
    // the test can look at it in between.
    const TableEditorSpec spec = canopenEditorSpec(CanopenTable::SdoServer, configuration, limits);
    TableEditorCore core(spec.file, row);
    // The spec's path is a pointer to a member of Configuration, so it has to be applied to a
    // configuration to give a file name, and gives another one when the configuration changes.
    const QString path = configuration.*spec.path;
    ASSERT_TRUE(writeAll(path, readAll(testDataDir("tables_can") + "/SDO_Server_CANopen.xml")));

    writeParGen("<PROFINET_NB_IN>3</PROFINET_NB_IN><PROFINET_NB_OUT>4</PROFINET_NB_OUT>");
    EXPECT_TRUE(core.load(path).complete);
    EXPECT_EQ(limits->PROFINET_NByte_IN, 3);
    EXPECT_EQ(limits->PROFINET_NByte_OUT, 4);
    // Row 2 of the fixture maps positions up to 5.
    EXPECT_EQ(spec.check(core).message,
              "Error row 2!! [SDO in Read] Address Byte2 must be between 0 and 2");

    ASSERT_TRUE(writeAll(configuration.File_ParGen, "<Par_Gen"));
    // The table file is still the good one from before; the broken limits file alone stops the
    // load. The rows of the first load are gone, and the limits are back at 1440 instead of
    // staying at 3 and 4.
    const TableLoadResult broken = core.load(path);
    EXPECT_FALSE(broken.complete);
    EXPECT_FALSE(broken.message.isEmpty());
    EXPECT_TRUE(core.loadIncomplete());
    EXPECT_EQ(core.grid(0).usedRowCount(), 0);
    EXPECT_EQ(limits->PROFINET_NByte_IN, 1440);

    // Another configuration opened since the spec was made: its limits are the ones read.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // Assigns to the same configuration object that the spec was made from, which is how the spec
    // comes to see the change.
    configuration = configurationAt(&row, QStringLiteral("Other"), other.path());
    writeParGen("<PROFINET_NB_IN>7</PROFINET_NB_IN>");
    // No table file was written into the new folder, and the load is complete all the same: a
    // missing table counts as an empty one.
    EXPECT_TRUE(core.load(configuration.*spec.path).complete);
    EXPECT_EQ(limits->PROFINET_NByte_IN, 7);
    EXPECT_EQ(limits->PROFINET_NByte_OUT, 1440);
}

// Loading a stored file and saving it unchanged must give the same bytes, which covers attribute
// order, empty cells, line ends and the version comment together.
TEST_F(CanopenTablesTest, EachFileRoundTripsByteForByte)
{
    struct Case
    {
        CanopenTable table;
        const char *fixture;
    };
    const Case cases[] = {
        {CanopenTable::SdoServer, "SDO_Server_CANopen.xml"},
        {CanopenTable::SdoClient, "SDO_Client_CANopen.xml"},
        {CanopenTable::Pdo, "PDO_CANopen.xml"},
        {CanopenTable::NodeGuard, "NodeGuard.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString fixture = testDataDir("tables_can") + "/" + c.fixture;
        // The gateway that saved the fixture, whose version its comment names.
        const ProductInfo *saver = rowWritingVersionOf(ProductFamily::Canopen, readAll(fixture));
        ASSERT_NE(saver, nullptr);
        // Replaces the fixture's configuration with one for the product that saved this file, as
        // the four files need not come from the same version.
        configuration = configurationAt(saver, QStringLiteral("Plant"), m_dir.path());
        const TableEditorSpec spec = canopenEditorSpec(c.table, configuration);
        const QString path = configuration.*spec.path;
        // Makes sure that the spec leads to the file the case names before anything is written
        // there.
        ASSERT_TRUE(path.endsWith(QLatin1String(c.fixture)));
        // Works on a copy, since the save below overwrites the file it loaded.
        ASSERT_TRUE(writeAll(path, readAll(fixture)));

        TableEditorCore core(spec.file, *saver);
        const TableLoadResult loaded = core.load(path);
        ASSERT_TRUE(loaded.complete) << loaded.message.toStdString();
        EXPECT_TRUE(spec.check(core).ok) << spec.check(core).message.toStdString();
        QString error;
        // The version written comes from the same product row that was found through the file's
        // own comment, otherwise the last line would differ.
        ASSERT_TRUE(core.save(path, spec.version(*saver), &error)) << error.toStdString();
        // The copy has been overwritten by now, so this compares the saved bytes with the stored
        // file.
        EXPECT_EQ(readAll(path), readAll(fixture));
    }
}

// Two sides of the same format: an empty table still writes its section elements, and a file that
// lacks a section can still be read.
TEST_F(CanopenTablesTest, SectionsAreAlwaysWrittenAndMissingOnesReadEmpty)
{
    const ProductInfo &saver = rowWritingVersion(ProductFamily::Canopen, "1.511");
    for (CanopenTable table : {CanopenTable::SdoServer, CanopenTable::SdoClient, CanopenTable::Pdo,
                               CanopenTable::NodeGuard}) {
        TableEditorCore core(canopenEditorSpec(table, configuration).file, saver);
        // The lambda is called on the spot, which lets a switch choose a const value. Its return
        // type is spelled out so that the literals become a QByteArray.
        const QByteArray expected = [table]() -> QByteArray {
            switch (table) {
            case CanopenTable::SdoServer:
            case CanopenTable::SdoClient:
                return "<EtherNetIP_to_SDO_CANopen><SDO_Read/><SDO_Write/>"
                       "</EtherNetIP_to_SDO_CANopen>\r\n<!--SW_VERSION = 1.511-->\r\n";
            case CanopenTable::Pdo:
                return "<EtherNetIP_to_SDO_CANopen><Receive_PDO/><Transmit_PDO/>"
                       "</EtherNetIP_to_SDO_CANopen>\r\n<!--SW_VERSION = 1.511-->\r\n";
            default:
                return "<Node_Guarding/>\r\n<!--SW_VERSION = 1.511-->\r\n";
            }
        }();
        // Nothing was loaded or typed, so the sections are written as closed, empty elements.
        EXPECT_EQ(core.fileBytes(canopenTableVersion(saver)), expected);
    }

    // A file without its write section loads its read rows and no write rows; a row
    // without an attribute other than "Add ID" ends the load there.
    const QString path = m_dir.filePath("t.xml");
    // The first row is whole; the second stops after NByte, so Address_B1 is the first attribute
    // missed and the one the message names.
    ASSERT_TRUE(writeAll(path, "<EtherNetIP_to_SDO_CANopen><SDO_Read>"
                               "<row Index=\"0x2000\" SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\" "
                               "Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"a\"/>"
                               "<row Index=\"0x2001\" SubIndex=\"0\" NByte=\"1\"/>"
                               "</SDO_Read></EtherNetIP_to_SDO_CANopen>"));
    TableEditorCore server(canopenEditorSpec(CanopenTable::SdoServer, configuration).file, saver);
    const TableLoadResult loaded = server.load(path);
    EXPECT_FALSE(loaded.complete);
    EXPECT_TRUE(loaded.message.contains("Address_B1")) << loaded.message.toStdString();
    EXPECT_EQ(server.grid(0).rowCells(0), QStringList({"0x2000", "0", "1", "0", "", "", "", "a"}));
    // The cells read before the missing attribute stay in the grid and the rest of the row is
    // empty. A load that ends early therefore leaves a partial table, which complete being false
    // makes known.
    EXPECT_EQ(server.grid(0).rowCells(1), QStringList({"0x2001", "0", "1", "", "", "", "", ""}));
    EXPECT_EQ(server.grid(1).usedRowCount(), 0);
}

// ADD_ID is the one attribute a PDO row may lack. It then reads as "N", unlike the box of a newly
// typed row, which stays empty until it is touched.
TEST_F(CanopenTablesTest, PdoRowsWithoutAddIdLoadUnticked)
{
    const ProductInfo &saver = rowWritingVersion(ProductFamily::Canopen, "1.511");
    TableEditorCore core(canopenEditorSpec(CanopenTable::Pdo, configuration).file, saver);
    const TableLoadResult loaded =
        core.load(testDataDir("tables_can") + "/PDO_CANopen_without_ADD_ID.xml");
    ASSERT_TRUE(loaded.complete) << loaded.message.toStdString();
    EXPECT_EQ(core.grid(0).cell(0, ReceivePdoColumn::ADD_ID), "N");
    EXPECT_EQ(core.grid(1).cell(0, TransmitPdoColumn::ADD_ID), "N");
    // The saved file gains the attribute, so a table loaded without it does not come back byte for
    // byte.
    const QByteArray saved = core.fileBytes(canopenTableVersion(saver));
    EXPECT_TRUE(saved.contains("<row COB-ID=\"0x181\" ADD_ID=\"N\" Dimension=\"1\""))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("<row COB-ID=\"0x201\" ADD_ID=\"N\" Dimension=\"1\""))
        << saved.toStdString();

    // Another missing attribute ends the load.
    const QString path = m_dir.filePath("p.xml");
    // COB-ID and ADD_ID are there and Dimension is the next one read, so it is the one named.
    ASSERT_TRUE(writeAll(path, "<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"1\" "
                               "ADD_ID=\"Y\"/></Receive_PDO><Transmit_PDO/>"
                               "</EtherNetIP_to_SDO_CANopen>"));
    const TableLoadResult broken = core.load(path);
    EXPECT_FALSE(broken.complete);
    EXPECT_TRUE(broken.message.contains("Dimension")) << broken.message.toStdString();
}

// The restart table has a fixed row for each of the 127 nodes, so a file with fewer rows is filled
// up and one with more cannot be taken in whole.
TEST_F(CanopenTablesTest, RestartTableHoldsEveryNode)
{
    const ProductInfo &saver = rowWritingVersion(ProductFamily::Canopen, "1.001");
    const TableEditorSpec spec = canopenEditorSpec(CanopenTable::ReStart, configuration);
    TableEditorCore core(spec.file, saver);
    // Builds the expected file from one flag and one mnemonic per node. Both lists must have the
    // same length, as the loop runs over the flags and reads the mnemonics by the same index.
    const auto restartFile = [](const QStringList &flags, const QStringList &mnemonics) {
        QByteArray xml = "<Enable_ReStart_CANopen>";
        for (int i = 0; i < flags.size(); ++i)
            xml += "<row Enable_ReStart=\"" + flags.at(i).toUtf8() + "\" Mnemonic=\"" +
                   mnemonics.at(i).toUtf8() + "\"/>";
        return xml + "</Enable_ReStart_CANopen>\r\n<!--SW_VERSION = 1.001-->\r\n";
    };

    // A new configuration: 127 nodes, none restarted.
    EXPECT_TRUE(core.load(m_dir.filePath("ReStart_CANopen.xml")).complete);
    // There is no file at that path yet; the load is complete, and a save would still write all
    // 127 rows.
    EXPECT_EQ(core.fileBytes(spec.version(saver)),
              restartFile(QStringList(127, "N"), QStringList(127, "")));
    // The spec may come without a check for this table. The comparison with nullptr stands first
    // so that an empty check is never called.
    EXPECT_TRUE(spec.check == nullptr || spec.check(core).ok);

    // Three rows read into nodes 1 to 3, the others stay "N"; a missing flag reads "N".
    const QString path = m_dir.filePath("ReStart_CANopen.xml");
    ASSERT_TRUE(writeAll(path,
                         "<Enable_ReStart_CANopen><row Enable_ReStart=\"Y\" Mnemonic=\"one\"/>"
                         "<row Mnemonic=\"two\"/><row Enable_ReStart=\"\"/>"
                         "</Enable_ReStart_CANopen>"));
    EXPECT_TRUE(core.load(path).complete);
    // Starts from the untouched table and changes only what the three rows bring. The second row
    // has no flag, so its "N" stays as it is.
    QStringList flags(127, "N");
    QStringList mnemonics(127, "");
    flags[0] = "Y";
    // A flag that is present but empty is kept empty; only a missing one turns into "N".
    flags[2] = "";
    mnemonics[0] = "one";
    mnemonics[1] = "two";
    EXPECT_EQ(core.fileBytes(spec.version(saver)), restartFile(flags, mnemonics));

    // Reaches all 127 rows, also those the file did not have, and leaves "one" and "two" in place.
    // Clearing afterwards gives "N" everywhere, even in the third row, whose flag was empty
    // before.
    selectClearAllRestart(core.grid(), true);
    EXPECT_EQ(core.fileBytes(spec.version(saver)), restartFile(QStringList(127, "Y"), mnemonics));
    selectClearAllRestart(core.grid(), false);
    EXPECT_EQ(core.fileBytes(spec.version(saver)), restartFile(QStringList(127, "N"), mnemonics));

    // More rows than nodes: the load says so, and a save would ask first.
    ASSERT_TRUE(writeAll(path, restartFile(QStringList(128, "Y"), QStringList(128, ""))));
    // 128 rows are one more than the table holds. Treating this as complete would lose the last
    // row at the next save without a word.
    const TableLoadResult tooMany = core.load(path);
    EXPECT_FALSE(tooMany.complete);
    EXPECT_TRUE(core.loadIncomplete());
}

// Compares the version a table is saved with against the one in the product row, for each product
// type that has the CANopen family.
TEST_F(CanopenTablesTest, VersionsByProductType)
{
    // A gateway's tables name its firmware, which the fixtures differ by.
    const QList<int> types =
        productTypesWhere([](const ProductInfo &row) { return row.has(ProductFamily::Canopen); });
    // With an empty list the loop below would run no check and the test would pass for nothing.
    EXPECT_FALSE(types.isEmpty());
    for (const int type : types)
        EXPECT_EQ(canopenTableVersion(productRow(type)), QLatin1String(productRow(type).version))
            << type;
}

} // namespace
