/*
 * Checks how DeviceNet slave tables are read, checked and written back, and how each slave's input
 * and output bytes are given positions in the PROFINET arrays. Small helpers build XML rows, the
 * fixture writes them into a temporary directory, and the tests load them through TableEditorCore
 * or DeviceNetOffsets and compare grids, messages or file bytes. A DeviceNetOffsets load draws on
 * three files: the general parameters for the array sizes, the network table for the slaves, and
 * the offset file for the stored positions. Grid edits reach the stored data through selectSlave
 * or Save_Data_ByteIN_ByteOUT, which is why the tests call one of these before checking or saving.
 */
#include "tables_can/DeviceNetOffsets.h"
#include "tables_can/DeviceNetTables.h"

#include "shared/Configuration.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include "FamilyRows.h"
#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Cells in the grid's column order: ID, NB_IN, NB_OUT, the two reset flags and the mnemonic. The
// default counts of 4 pass the range check, so a case that varies the ID can fail on the ID alone.
QStringList slaveRow(const QString &id, const QString &in = "4", const QString &out = "4")
{
    return {id, in, out, "N", "N", ""};
}

// The mnemonic goes into the attribute unescaped, so callers must pass text that is already valid
// XML.
QByteArray netRow(int id, int in, int out, const QByteArray &mnemonic = "")
{
    return "<row ID=\"" + QByteArray::number(id) + "\" NB_IN=\"" + QByteArray::number(in) +
           "\" NB_OUT=\"" + QByteArray::number(out) +
           "\" Reset_DeviceNet=\"N\" Reset_PROFINET=\"N\" Mnemonic=\"" + mnemonic + "\"/>";
}

// The mnemonic is derived from the offset, "5" giving "m5", so a test can see that both cells of a
// row travel together. Spacing and attribute order must match what the program writes, because one
// test searches the saved bytes for this exact text.
QByteArray offsetRows(const QList<QByteArray> &offsets)
{
    QByteArray xml;
    for (const QByteArray &offset : offsets)
        xml += "<row Offset=\"" + offset + "\" Mnemonic=\"m" + offset + "\"/>";
    return xml;
}

// Holds the offsets of one slave. It carries no ID: the place of the element in the file decides
// which slave it belongs to.
QByteArray node(const QList<QByteArray> &in, const QList<QByteArray> &out)
{
    return "<Nodo_DNET><ByteIN>" + offsetRows(in) + "</ByteIN><ByteOUT>" + offsetRows(out) +
           "</ByteOUT></Nodo_DNET>";
}

class DeviceNetTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        Load_Default_Texts();
        // A fatal failure here keeps the test body from running, so no test goes on with paths
        // built from an unusable directory.
        ASSERT_TRUE(dir.isValid());
        configuration = configurationAt(&row, QStringLiteral("Plant"), dir.path());
    }
    // Puts the rows straight into the editor's grid, without a file, and returns the message of
    // the network check. An empty result means the table passed; rows not given keep what a new
    // TableEditorCore holds, which the check accepts.
    QString check(const QList<QStringList> &rows) const
    {
        TableEditorCore core(deviceNetNetworkSpec().file, row);
        for (int r = 0; r < rows.size(); ++r)
            core.grid().setRowCells(r, rows.at(r));
        return checkDeviceNetNetwork(core.grid()).message;
    }

    // ASSERT_TRUE leaves just this helper when it fails, so the calling test is marked as failed
    // but carries on.
    void writeNet(const QList<QByteArray> &rows)
    {
        ASSERT_TRUE(
            writeAll(configuration.File_DNETM_Net, "<DNET_Net>" + rows.join() + "</DNET_Net>"));
    }
    void writeOffsets(const QList<QByteArray> &nodes)
    {
        ASSERT_TRUE(writeAll(configuration.File_DNETM_DefOff,
                             "<Define_Offset>" + nodes.join() + "</Define_Offset>"));
    }

    // Returns a whole column, so one comparison covers the number of rows as well as their
    // contents.
    static QStringList column(const GridModel &grid, int column)
    {
        QStringList cells;
        for (int row = 0; row < grid.rowCount(); ++row)
            cells.append(grid.cell(row, column));
        return cells;
    }

    QTemporaryDir dir;
    // A reference whose address is handed to configurationAt, so the row it names has to outlive
    // the fixture.
    const ProductInfo &row = firstRowWith(ProductFamily::DeviceNetMaster);
    Configuration configuration;
};

TEST_F(DeviceNetTest, NetworkRules)
{
    // The two numbers are the ends of a range: IDs 1 and 5 pass below as well as 0 and 63. Rows in
    // the messages count from 1.
    const char *id = "Error in row 1!! ID must be 0 or 63";
    const char *in = "Error in row 1!! Number Byte IN must be 0 or 65535";
    const char *out = "Error in row 1!! Number Byte OUT must be 0 or 65535";
    struct Case
    {
        const char *name;
        QList<QStringList> rows;
        const char *message;
    };
    // Values sit on both sides of each limit. "$3F" is read as hexadecimal 63 and passes, a
    // repeated ID is accepted, and a row with several wrong cells reports the ID first.
    const Case cases[] = {
        {"ID 63", {slaveRow("63")}, ""},
        {"ID 0", {slaveRow("0")}, ""},
        {"ID 64", {slaveRow("64")}, id},
        {"ID -1", {slaveRow("-1")}, id},
        {"ID a single blank", {slaveRow(" ")}, id},
        {"ID in hex", {slaveRow("$3F")}, ""},
        {"NB_IN 65535", {slaveRow("1", "65535")}, ""},
        {"NB_IN 65536", {slaveRow("1", "65536")}, in},
        {"NB_IN empty", {slaveRow("1", "")}, in},
        {"NB_OUT 65536", {slaveRow("1", "0", "65536")}, out},
        {"NB_OUT 0", {slaveRow("1", "0", "0")}, ""},
        {"the same ID twice", {slaveRow("5"), slaveRow("5")}, ""},
        {"ID before the byte counts", {slaveRow("64", "-1", "-1")}, id},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.rows), QString::fromUtf8(c.message));
    }
    // Fills the table to its last row, which the message below counts as row 64. The single bad
    // cell is put there to show that the check reaches the end of the grid.
    QList<QStringList> full(deviceNetSlaveRows, slaveRow("1"));
    EXPECT_EQ(check(full), "");
    full.last() = slaveRow("1", "1", "70000");
    EXPECT_EQ(check(full), "Error in row 64!! Number Byte OUT must be 0 or 65535");
}

TEST_F(DeviceNetTest, NetworkFileRoundTripAndMissingAttributes)
{
    const TableEditorSpec spec = deviceNetNetworkSpec();
    const QString fixture = testDataDir("tables_can") + "/DNETM_Net.xml";
    TableEditorCore core(spec.file, row);
    ASSERT_TRUE(core.load(fixture).complete);
    // The comparison is byte for byte, so the fixture has to carry the same version comment that
    // spec.version yields for this row.
    EXPECT_EQ(core.fileBytes(spec.version(row)), readAll(fixture));

    // The reset flags take "N" when missing; the other attributes end the load.
    writeNet({R"(<row ID="1" NB_IN="2" NB_OUT="3" Mnemonic="a"/>)",
              R"(<row ID="2" NB_IN="2" Reset_DeviceNet="Y" Reset_PROFINET="Y" Mnemonic="b"/>)",
              netRow(3, 1, 1)});
    const TableLoadResult result = core.load(configuration.File_DNETM_Net);
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.message.contains("NB_OUT")) << result.message.toStdString();
    // Row 1 is complete apart from its flags. Row 2 keeps the ID that was read before NB_OUT was
    // found missing, and row 3 is not reached, so its ID stays empty.
    EXPECT_EQ(core.grid().rowCells(0), QStringList({"1", "2", "3", "N", "N", "a"}));
    EXPECT_EQ(core.grid().cell(1, DeviceNetColumn::ID), "2");
    EXPECT_EQ(core.grid().cell(2, DeviceNetColumn::ID), "");
}

TEST_F(DeviceNetTest, OffsetListsFollowTheByteCountsOfParGen)
{
    struct Case
    {
        const char *name;
        QByteArray parGen; // empty: no file
        int in;
        int out;
    };
    // A missing file, a missing element or a text that is no number gives 1438. "$20" is
    // hexadecimal and gives 32. Numbers out of range are clamped instead: 2147483647 becomes 1439
    // and -9 becomes 0.
    const Case cases[] = {
        {"no file", "", 1438, 1438},
        {"from the file",
         "<Par_Gen><PROFINET_NB_IN>10</PROFINET_NB_IN><PROFINET_NB_OUT>$20</PROFINET_NB_OUT>"
         "</Par_Gen>",
         10, 32},
        {"no number", "<Par_Gen><PROFINET_NB_IN>ten</PROFINET_NB_IN></Par_Gen>", 1438, 1438},
        {"bounded before they size anything",
         "<Par_Gen><PROFINET_NB_IN>2147483647</PROFINET_NB_IN><PROFINET_NB_OUT>-9</PROFINET_NB_OUT>"
         "</Par_Gen>",
         1439, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, so the file of the case before must go or "no number" and
        // "no file" would depend on the order.
        QFile::remove(configuration.File_ParGen);
        if (!c.parGen.isEmpty()) {
            ASSERT_TRUE(writeAll(configuration.File_ParGen, c.parGen));
        }
        DeviceNetOffsets offsets;
        EXPECT_TRUE(offsets.load(configuration).complete);
        EXPECT_EQ(offsets.MAX_BYTE_IN(), c.in);
        EXPECT_EQ(offsets.MAX_BYTE_OUT(), c.out);
        const QStringList inChoices =
            offsets.byteGrid(DnetDirection::In).column(DnetByteColumn::Offset).choices;
        // The choices are "None" plus one entry per byte: a size of 10 gives "None" and 0 to 9, 11
        // in total. The assertion also keeps first() and last() from being called on an empty
        // list.
        ASSERT_EQ(inChoices.size(), c.in + 1);
        EXPECT_EQ(inChoices.first(), "None");
        // A size of 0 leaves "None" as the sole choice, both first and last.
        EXPECT_EQ(inChoices.last(), c.in ? QString::number(c.in - 1) : "None");
        EXPECT_EQ(
            offsets.byteGrid(DnetDirection::Out).column(DnetByteColumn::Offset).choices.size(),
            c.out + 1);
    }
}

TEST_F(DeviceNetTest, SlavesAndTheirOffsets)
{
    writeNet({netRow(3, 3, 2, "first"), netRow(10, 0, 1, "second"), netRow(7, 2, 0)});
    // Rows beyond a slave's byte count and elements beyond the slaves are ignored; the
    // third slave has no element and keeps "None".
    writeOffsets({node({"0", "None", "5", "6"}, {"7"}), node({"9"}, {"8", "9"})});
    DeviceNetOffsets offsets;
    ASSERT_TRUE(offsets.load(configuration).complete);
    ASSERT_EQ(offsets.slaveCount(), 3);
    // The slave grid leaves out the two reset flags and shows ID, both byte counts and the
    // mnemonic.
    EXPECT_EQ(offsets.slaveGrid().rowCells(1), QStringList({"10", "0", "1", "second"}));
    EXPECT_EQ(offsets.Slave_Before_Select(), 0);
    // The same two grid objects are refilled on each selection, so these references stay usable
    // after selectSlave.
    const GridModel &in = offsets.byteGrid(DnetDirection::In);
    const GridModel &out = offsets.byteGrid(DnetDirection::Out);
    EXPECT_EQ(column(in, 0), QStringList({"0", "1", "2"}));
    // Slave 0 has three input bytes, so the fourth stored row, "6", is dropped. Its two output
    // bytes meet one stored row, so the second one falls back to "None".
    EXPECT_EQ(column(in, DnetByteColumn::Offset), QStringList({"0", "None", "5"}));
    EXPECT_EQ(column(in, DnetByteColumn::Mnemonic), QStringList({"m0", "mNone", "m5"}));
    EXPECT_EQ(column(out, DnetByteColumn::Offset), QStringList({"7", "None"}));

    offsets.selectSlave(1);
    EXPECT_EQ(in.rowCount(), 0); // NB_IN 0: an empty grid
    EXPECT_EQ(column(out, DnetByteColumn::Offset), QStringList({"8"}));
    offsets.selectSlave(2);
    EXPECT_EQ(column(in, DnetByteColumn::Offset), QStringList({"None", "None"}));
    EXPECT_EQ(column(in, DnetByteColumn::Mnemonic), QStringList({"", ""}));
}

TEST_F(DeviceNetTest, EditsStayWithTheirSlaveAndAreSaved)
{
    writeNet({netRow(3, 2, 1), netRow(4, 0, 2)});
    DeviceNetOffsets offsets;
    ASSERT_TRUE(offsets.load(configuration).complete);
    GridModel &in = offsets.byteGrid(DnetDirection::In);
    GridModel &out = offsets.byteGrid(DnetDirection::Out);
    in.setCell(1, DnetByteColumn::Offset, "12");
    in.setCell(1, DnetByteColumn::Mnemonic, "speed <low>");
    // Switching the slave stores the shown grids before refilling them; without that, the "12" set
    // above would be lost when slave 0 is shown again.
    offsets.selectSlave(1);
    out.setCell(0, DnetByteColumn::Offset, "0");
    offsets.selectSlave(0);
    EXPECT_EQ(column(in, DnetByteColumn::Offset), QStringList({"None", "12"}));
    offsets.selectSlave(1);
    EXPECT_EQ(column(out, DnetByteColumn::Offset), QStringList({"0", "None"}));
    out.setCell(1, DnetByteColumn::Offset, "1");
    // OK keeps what the shown slave's grids hold.
    offsets.Save_Data_ByteIN_ByteOUT();
    ASSERT_EQ(offsets.Check_Data(), std::nullopt);
    QString error;
    ASSERT_TRUE(offsets.save(configuration.File_DNETM_DefOff, deviceNetVersion(), &error))
        << error.toStdString();
    // A slave with no bytes in a direction gets an empty element, not a missing one, which keeps
    // the structure the same for each slave. Markup characters in mnemonics are escaped.
    EXPECT_EQ(readAll(configuration.File_DNETM_DefOff),
              QByteArray("<Define_Offset><Nodo_DNET><ByteIN>"
                         R"(<row Offset="None" Mnemonic=""/>)"
                         R"(<row Offset="12" Mnemonic="speed &lt;low&gt;"/>)"
                         "</ByteIN><ByteOUT>"
                         R"(<row Offset="None" Mnemonic=""/>)"
                         "</ByteOUT></Nodo_DNET><Nodo_DNET><ByteIN/><ByteOUT>"
                         R"(<row Offset="0" Mnemonic=""/><row Offset="1" Mnemonic=""/>)"
                         "</ByteOUT></Nodo_DNET></Define_Offset>\r\n"
                         "<!--SW_VERSION = 1.102-->\r\n"));

    // Without any slave the file holds the root and the comment.
    QFile::remove(configuration.File_DNETM_Net);
    // Loads into the object that still holds two slaves, with the offset file still in place: the
    // missing network table must clear them, and the leftover nodes must not bring them back.
    ASSERT_TRUE(offsets.load(configuration).complete);
    EXPECT_EQ(offsets.fileBytes(deviceNetVersion()),
              QByteArray("<Define_Offset/>\r\n<!--SW_VERSION = 1.102-->\r\n"));
}

// Positions are held as numbers; a text written by hand that is no number in the form the
// program writes comes back as it was.
TEST_F(DeviceNetTest, OffsetTextsComeBackAsWritten)
{
    const QList<QByteArray> texts = {"0", "1438", "007", "+5", " 5", "abc", "", "None", "-1"};
    // NB_IN equals the number of texts, so none of them is cut off.
    writeNet({netRow(1, int(texts.size()), 0)});
    writeOffsets({node(texts, {})});
    DeviceNetOffsets offsets;
    ASSERT_TRUE(offsets.load(configuration).complete);
    QStringList expected;
    for (const QByteArray &text : texts)
        expected.append(QString::fromLatin1(text));
    EXPECT_EQ(column(offsets.byteGrid(DnetDirection::In), DnetByteColumn::Offset), expected);
    // Selecting the slave already shown sends the cells through storing and refilling once more,
    // so the bytes below also prove that the grid's texts survive that way.
    offsets.selectSlave(0);
    EXPECT_TRUE(offsets.fileBytes(deviceNetVersion()).contains(offsetRows(texts)));
}

TEST_F(DeviceNetTest, OffsetsBelongToThePlaceInTheNetworkTable)
{
    // The first slave was deleted in the network editor: the former second slave now
    // shows the old first slave's offsets, cut to its own byte counts.
    writeNet({netRow(20, 1, 1)});
    // Matching goes by index, not by ID: slave 20 takes the first node, its counts of 1 drop "4"
    // and "6", and the second node has no slave left to belong to.
    writeOffsets({node({"3", "4"}, {"5", "6"}), node({"30"}, {"40"})});
    DeviceNetOffsets offsets;
    ASSERT_TRUE(offsets.load(configuration).complete);
    EXPECT_EQ(column(offsets.byteGrid(DnetDirection::In), DnetByteColumn::Offset),
              QStringList({"3"}));
    EXPECT_EQ(column(offsets.byteGrid(DnetDirection::Out), DnetByteColumn::Offset),
              QStringList({"5"}));
}

TEST_F(DeviceNetTest, OutputPositionTakenTwice)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> nodes;
        const char *message; // "" when the offsets pass
        int slave;
        int byte;
    };
    const char *text = "Error in ByteOUT! The same byte of EtherNet/IP is used in two bytes "
                       "DeviceNet\n\r";
    // The failure points at the second use, while the message names both. In the first case
    // position 5 is held by byte 1 of ID 3 and again by byte 0 of ID 9, so slave is the index 1
    // and byte is 0. "$7" and "7" count as the same position.
    const Case cases[] = {
        {"two slaves",
         {node({}, {"None", "5"}), node({}, {"5"})},
         "(First ID = 3 Byte = 1, Second ID = 9 Byte = 0)",
         1,
         0},
        {"the same slave",
         {node({}, {"7", "1", "2", "$7"}), node({}, {})},
         "(First ID = 3 Byte = 0, Second ID = 3 Byte = 3)",
         0,
         3},
        {"input bytes may share a position",
         {node({"5", "5"}, {"5"}), node({"5"}, {})},
         "",
         -1,
         -1},
        {"texts that are no position are passed over",
         {node({}, {"-1", "none", "x"}), node({}, {"-1"})},
         "",
         -1,
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeNet({netRow(3, 2, 4), netRow(9, 1, 1)});
        writeOffsets(c.nodes);
        DeviceNetOffsets offsets;
        ASSERT_TRUE(offsets.load(configuration).complete);
        const std::optional<DnetOffsetFailure> failure = offsets.Check_Data();
        // Cases without a message end here, since the lines below read from a failure that must
        // exist.
        if (!*c.message) {
            EXPECT_EQ(failure, std::nullopt);
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, QString::fromUtf8(text) + c.message);
        EXPECT_EQ(failure->slave, c.slave);
        EXPECT_EQ(failure->direction, DnetDirection::Out);
        EXPECT_EQ(failure->byte, c.byte);
    }
}

TEST_F(DeviceNetTest, StoredPositionOutsideTheArrayIsRefused)
{
    ASSERT_TRUE(writeAll(configuration.File_ParGen,
                         "<Par_Gen><PROFINET_NB_IN>10</PROFINET_NB_IN>"
                         "<PROFINET_NB_OUT>20</PROFINET_NB_OUT></Par_Gen>"));
    writeNet({netRow(3, 2, 2), netRow(9, 2, 2)});
    // With sizes 10 and 20 the last valid positions are 9 and 19, which slave 0 uses and which
    // must pass. Slave 1 breaks the rule in both directions, and its input byte is reported first.
    writeOffsets({node({"9", "None"}, {"19", "0"}), node({"0", "10"}, {"65536", "1"})});
    DeviceNetOffsets offsets;
    ASSERT_TRUE(offsets.load(configuration).complete);
    std::optional<DnetOffsetFailure> failure = offsets.Check_Data();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message, "Error in ByteIN! The offset 10 of byte 1 of the slave with ID 9 "
                                "lies outside the PROFINET array, whose offsets go from 0 to 9, "
                                "or None.");
    EXPECT_EQ(failure->slave, 1);
    EXPECT_EQ(failure->direction, DnetDirection::In);
    EXPECT_EQ(failure->byte, 1);

    offsets.selectSlave(1);
    offsets.byteGrid(DnetDirection::In).setCell(1, DnetByteColumn::Offset, "None");
    // Hands the corrected cell over to the stored data, so that the next check gets past the input
    // byte and finds the output one.
    offsets.Save_Data_ByteIN_ByteOUT();
    failure = offsets.Check_Data();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->direction, DnetDirection::Out);
    EXPECT_EQ(failure->byte, 0);
    // The number must appear uncut: held in 16 bits, 65536 would turn into the valid position 0.
    EXPECT_TRUE(failure->message.contains("offset 65536")) << failure->message.toStdString();
}

TEST_F(DeviceNetTest, LoadFailuresKeepWhatWasRead)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> net;
        QList<QByteArray> nodes;
        const char *shown;
        int slaves;
    };
    // A slave counts once its row is read completely, so the row that fails is left out here,
    // unlike in the network editor, which keeps its first cells. A failure in the offset file
    // comes after the slaves are read and leaves them in place. Slaves and rows in the message
    // count from 1.
    const Case cases[] = {
        {"missing Mnemonic",
         {netRow(1, 1, 1), R"(<row ID="2" NB_IN="1" NB_OUT="1"/>)"},
         {},
         "Mnemonic",
         1},
        {"NB_IN no number",
         {R"(<row ID="2" NB_IN="many" NB_OUT="1" Mnemonic=""/>)"},
         {},
         "'many'",
         0},
        {"offset row without Mnemonic",
         {netRow(1, 2, 0)},
         {R"(<Nodo_DNET><ByteIN><row Offset="1" Mnemonic=""/><row Offset="2"/></ByteIN></Nodo_DNET>)"},
         "Slave 1, ByteIN row 2",
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeNet(c.net);
        // A case without nodes runs with no offset file, which is not an error in itself, so the
        // failure must come from the network table.
        QFile::remove(configuration.File_DNETM_DefOff);
        if (!c.nodes.isEmpty())
            writeOffsets(c.nodes);
        DeviceNetOffsets offsets;
        const TableLoadResult result = offsets.load(configuration);
        EXPECT_FALSE(result.complete);
        EXPECT_TRUE(offsets.loadIncomplete());
        EXPECT_TRUE(result.message.contains(c.shown)) << result.message.toStdString();
        EXPECT_EQ(offsets.slaveCount(), c.slaves);
        EXPECT_EQ(offsets.slaveGrid().rowCount(), c.slaves);
    }
}

TEST_F(DeviceNetTest, LargeSlavesAndAFileTooLargeToBeReadBack)
{
    writeNet({netRow(1, 65535, 0), netRow(2, 3, 3)});
    DeviceNetOffsets offsets;
    ASSERT_TRUE(offsets.load(configuration).complete);
    EXPECT_EQ(offsets.byteGrid(DnetDirection::In).rowCount(), 65535);
    // Edits the last byte, index 65534, then switches away and back, so the edit has to pass
    // through the stored data at full size.
    offsets.byteGrid(DnetDirection::In).setCell(65534, DnetByteColumn::Offset, "3");
    offsets.selectSlave(1);
    offsets.selectSlave(0);
    EXPECT_EQ(offsets.byteGrid(DnetDirection::In).cell(65534, DnetByteColumn::Offset), "3");
    QString error;
    ASSERT_TRUE(offsets.save(configuration.File_DNETM_DefOff, deviceNetVersion(), &error))
        << error.toStdString();
    const QByteArray saved = readAll(configuration.File_DNETM_DefOff);
    // Slave 1 writes 65535 input rows and no output rows, slave 2 writes 3 of each, giving 65541.
    EXPECT_EQ(saved.count("<row "), 65535 + 6);
    EXPECT_TRUE(saved.contains(R"(<row Offset="3" Mnemonic=""/></ByteIN><ByteOUT/>)"));

    // Three slaves that large would take more rows than the program reads back from a
    // file: the old file stays.
    writeNet({netRow(1, 65535, 65535), netRow(2, 65535, 65535), netRow(3, 65535, 65535)});
    // Gives the file known contents, which the refused save must leave untouched.
    writeOffsets({node({"1"}, {"2"})});
    const QByteArray before = readAll(configuration.File_DNETM_DefOff);
    ASSERT_TRUE(offsets.load(configuration).complete);
    // Loading works, but the six lists of 65535 rows add up to 393210, so it is the save that
    // refuses and fills in the error.
    EXPECT_FALSE(offsets.save(configuration.File_DNETM_DefOff, deviceNetVersion(), &error));
    EXPECT_TRUE(error.contains("cannot be saved")) << error.toStdString();
    EXPECT_EQ(readAll(configuration.File_DNETM_DefOff), before);
}

} // namespace
