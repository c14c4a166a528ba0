/*
 * Exercises CanByteMap, which ties each data byte of a CAN frame to a position in a PROFINET
 * image, through real files in a temporary folder. Small builders write the frame and map XML, the
 * fixture puts them at the paths the configuration names, and the map reads them back with the
 * image size from the general parameters file. Files must therefore be written before the load
 * that is to see them. Tests then check positions, refusals, messages and saved bytes. Frames
 * count from 0 in the calls, bytes from 1, and 65535 stands for a byte that is not mapped.
 */
#include "tables_can/CanByteMaps.h"

#include "shared/Configuration.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A frame file of the side with the given lengths; COB-IDs "0x101", "0x102", ...
QByteArray frameFile(CanMapSide side, const QList<QByteArray> &dimensions)
{
    // The side decides the root, the section and the attributes after Dimension, so a file built
    // for one side does not suit the other.
    const bool receive = side == CanMapSide::Receive;
    QByteArray xml = receive ? "<PROFINET_to_Receive_CAN><Receive_Frames>"
                             : "<PROFINET_to_Send_CAN><Send_Frames>";
    // Lengths are passed as text and go into the attribute unchanged. The COB-ID is "0x10"
    // followed by i + 1, so the numbering shown above holds for up to nine frames; a tenth would
    // read "0x1010".
    for (int i = 0; i < dimensions.size(); ++i) {
        xml += "<row Cob_Id=\"0x10" + QByteArray::number(i + 1) +
               "\" Type=\"2.0A (11 bits)\" Dimension=\"" + dimensions[i] + "\"";
        xml += receive ? " TimeOut=\"0\"" : " Send_Type=\"On Timer\" Timer_Send=\"10\"";
        xml += " Mnemonic=\"\"/>";
    }
    return xml + (receive ? "</Receive_Frames></PROFINET_to_Receive_CAN>"
                          : "</Send_Frames></PROFINET_to_Send_CAN>");
}

// One map row with attributes only for the positions given: {7, 8} becomes B1="7" B2="8" and B3 to
// B8 are absent, which is how tests leave bytes out.
QByteArray mapRow(const QList<int> &positions)
{
    QByteArray row = "<row";
    for (int k = 0; k < positions.size(); ++k)
        row += " B" + QByteArray::number(k + 1) + "=\"" + QByteArray::number(positions[k]) + "\"";
    return row + "/>";
}

// A whole map file. Rows carry no COB-ID, so their order alone says which frame each belongs to.
QByteArray mapFile(CanMapSide side, const QList<QList<int>> &rows)
{
    const QByteArray root =
        side == CanMapSide::Receive ? "Receive_Frames_Info" : "Send_Frames_Info";
    QByteArray xml = "<" + root + ">";
    for (const QList<int> &row : rows)
        xml += mapRow(row);
    return xml + "</" + root + ">";
}

// Parentheses matter here: they make eight entries of 65535, where braces would make a list of the
// two numbers 8 and 65535.
const QList<int> unmapped(8, 65535);

// The first CAN gateway whose image size the configuration sets.
const ProductInfo &plainCanRow()
{
    // Rows that join CAN to the SNMP agent are left out because their image stays at 1024 bytes
    // whatever the parameters file says, which would defeat the tests that set 200 or 300. The
    // table must hold at least one matching row, since at(0) has no fallback.
    return *productInfo(productTypesWhere([](const ProductInfo &row) {
                            return row.has(ProductFamily::Can) &&
                                   !row.joinsToSnmpAgent(ProductFamily::Can);
                        }).at(0));
}

// Holds one product row, the configuration made for it and the folder both work in. Each test gets
// a new fixture and so an empty folder; within a test, files stay until they are removed or
// overwritten.
class CanByteMapsTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        Load_Default_Texts();
        ASSERT_TRUE(dir.isValid());
        useRow(plainCanRow());
    }
    // A configuration in dir of a gateway of row.
    void useRow(const ProductInfo &row)
    {
        // Only the address is kept, so the row has to outlive the fixture's use of it. Product and
        // configuration change together because load() passes both.
        product = &row;
        configuration = configurationAt(product, QStringLiteral("Plant"), dir.path());
    }
    QString framePath(CanMapSide side) const
    {
        return side == CanMapSide::Receive ? configuration.File_CAN_Rec_Frames
                                           : configuration.File_CAN_Send_Frames;
    }
    QString mapPath(CanMapSide side) const
    {
        return side == CanMapSide::Receive ? configuration.File_CAN_Rec_Info
                                           : configuration.File_CAN_Send_Info;
    }
    // Hands the result back unchecked, so that tests of failing loads can look at it.
    CanMapLoadResult load(CanByteMap &map) const { return map.load(*product, configuration); }

    // A loaded map of frames of these lengths and, unless empty, these map rows.
    void loadMap(CanByteMap &map, const QList<QByteArray> &dimensions,
                 const QList<QList<int>> &rows = {}) const
    {
        // The side comes from the map itself, so the files always match it. A failed ASSERT leaves
        // only this helper, not the calling test, which then goes on with a map that was not
        // loaded.
        ASSERT_TRUE(writeAll(framePath(map.side()), frameFile(map.side(), dimensions)));
        // Without rows no map file is written, and one left from an earlier step would still be
        // read.
        if (!rows.isEmpty()) {
            ASSERT_TRUE(writeAll(mapPath(map.side()), mapFile(map.side(), rows)));
        }
        const CanMapLoadResult result = load(map);
        EXPECT_TRUE(result.complete) << result.message.toStdString();
    }

    static QList<int> positions(const CanByteMap &map, int frame)
    {
        // Returns a copy of all eight entries, including those beyond the frame's length, so a
        // list taken before a change can be compared with one taken after it.
        const auto &pos = map.Data_arr().at(frame).PosB;
        return QList<int>(pos.begin(), pos.end());
    }

    QTemporaryDir dir;
    const ProductInfo *product = nullptr;
    Configuration configuration;
};

// The directions cross over: the receive map is sized by PROFINET_NB_OUT and the send map by
// PROFINET_NB_IN. No frame file is written, and the load still has to be complete.
TEST_F(CanByteMapsTest, ImageSizeFromParGen)
{
    struct Case
    {
        const char *name;
        CanMapSide side;
        QByteArray parGen; // empty: no file
        int size;
    };
    const QByteArray sizes = "<Par_Gen><PROFINET_NB_IN>300</PROFINET_NB_IN>"
                             "<PROFINET_NB_OUT>200</PROFINET_NB_OUT></Par_Gen>";
    // A missing or unreadable size gives 1439, and a larger one is cut to it. "$40" is
    // hexadecimal, 4 * 16 = 64, and -5 becomes 0 rather than the default.
    const Case cases[] = {
        {"receive takes the output size", CanMapSide::Receive, sizes, 200},
        {"send takes the input size", CanMapSide::Send, sizes, 300},
        {"no file", CanMapSide::Receive, "", 1439},
        {"no element", CanMapSide::Receive, "<Par_Gen/>", 1439},
        {"no number", CanMapSide::Receive,
         "<Par_Gen><PROFINET_NB_OUT>many</PROFINET_NB_OUT></Par_Gen>", 1439},
        {"hexadecimal", CanMapSide::Receive,
         "<Par_Gen><PROFINET_NB_OUT>$40</PROFINET_NB_OUT></Par_Gen>", 64},
        {"beyond the largest image", CanMapSide::Receive,
         "<Par_Gen><PROFINET_NB_OUT>2147483647</PROFINET_NB_OUT></Par_Gen>", 1439},
        {"negative", CanMapSide::Send, "<Par_Gen><PROFINET_NB_IN>-5</PROFINET_NB_IN></Par_Gen>", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before would otherwise supply a size to the "no file" case.
        QFile::remove(configuration.File_ParGen);
        if (!c.parGen.isEmpty()) {
            ASSERT_TRUE(writeAll(configuration.File_ParGen, c.parGen));
        }
        CanByteMap map(c.side);
        EXPECT_TRUE(load(map).complete);
        EXPECT_EQ(map.Num_Byte_Max(), c.size);
    }
}

TEST_F(CanByteMapsTest, SnmpAgentImageHasItsFixedSizeWhateverParGenSays)
{
    // Written once through the first row's configuration and then read for every row, so the test
    // relies on the path staying the same when useRow() changes the product.
    ASSERT_TRUE(writeAll(configuration.File_ParGen,
                         "<Par_Gen><PROFINET_NB_IN>300</PROFINET_NB_IN></Par_Gen>"));
    const QList<int> types =
        productTypesWhere([](const ProductInfo &row) { return row.has(ProductFamily::Can); });
    // With no CAN row the loop below would check nothing and still pass.
    ASSERT_FALSE(types.isEmpty());
    for (const int type : types) {
        SCOPED_TRACE(type);
        const ProductInfo &row = productRow(type);
        useRow(row);
        CanByteMap map(CanMapSide::Send);
        EXPECT_TRUE(load(map).complete);
        EXPECT_EQ(map.Num_Byte_Max(), row.joinsToSnmpAgent(ProductFamily::Can) ? 1024 : 300);
    }
}

// With an image of 200 bytes the valid positions are 0 to 199. One frame of length 8 puts every
// byte used by the cases within its length.
TEST_F(CanByteMapsTest, TypedPositions)
{
    ASSERT_TRUE(writeAll(configuration.File_ParGen,
                         "<Par_Gen><PROFINET_NB_OUT>200</PROFINET_NB_OUT></Par_Gen>"));
    CanByteMap map(CanMapSide::Receive);
    loadMap(map, {"8"});
    struct Case
    {
        const char *typed;
        int byte;
        int stored; // -1: refused, the old position stays
    };
    // All cases run on the same map, so their order counts: the first eight fill bytes 1 to 8 and
    // the refused ones must leave those values alone, for example 199 in byte 1 after "200".
    // Typing 65535 is refused although it is the stored form of "none", and "$FFFFFFFF" must not
    // wrap into it. Position 10 is accepted for two bytes, since duplicates are left to
    // Controlla_dati().
    const Case cases[] = {
        {"199", 1, 199},    {"0", 2, 0},        {" 10 ", 3, 10}, {"$A", 4, 10},
        {"none", 5, 65535}, {"NoNe", 6, 65535}, {"", 7, 65535},  {" \t", 8, 65535},
        {"200", 1, -1},     {"-1", 2, -1},      {"abc", 3, -1},  {"$FFFFFFFF", 4, -1},
        {"65535", 5, -1},   {"1e2", 6, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QList<int> before = positions(map, 0);
        const std::optional<QString> error = map.setPosition(0, c.byte, c.typed);
        if (c.stored < 0) {
            ASSERT_TRUE(error.has_value());
            // The upper bound in the message is the image size less one, 200 - 1 = 199, and the
            // byte is named counting from 1.
            EXPECT_EQ(*error, QStringLiteral("Error Byte %1!! Value have to be between 0 to 199 "
                                             "or none")
                                  .arg(c.byte));
            EXPECT_EQ(positions(map, 0), before);
        } else {
            EXPECT_FALSE(error.has_value());
            EXPECT_EQ(positions(map, 0)[c.byte - 1], c.stored);
        }
    }
    EXPECT_EQ(map.positionText(0, 1), "199");
    EXPECT_EQ(map.positionText(0, 5), "none");
}

TEST_F(CanByteMapsTest, MapRowsPairWithFramesByPosition)
{
    CanByteMap map(CanMapSide::Send);
    // Lengths 3, 8 and 0; two map rows, the first with positions for every byte; a row
    // beyond the frames is ignored.
    ASSERT_TRUE(
        writeAll(configuration.File_CAN_Send_Frames, frameFile(CanMapSide::Send, {"3", "8", "0"})));
    // The second row is written by hand to hold values mapRow() is not given elsewhere: "$10" is
    // read as 16, and 65536 keeps only its low 16 bits, which gives 0, a valid position.
    ASSERT_TRUE(
        writeAll(configuration.File_CAN_Send_Info,
                 "<Send_Frames_Info>" + mapRow({1, 2, 3, 4, 5, 6, 7, 8}) +
                     R"(<row B1="-1" B2="$10" B3="65536" B4="4" B5="5" B6="6" B7="7" B8="8"/>)" +
                     mapRow({9}) + "</Send_Frames_Info>"));
    ASSERT_TRUE(load(map).complete);
    ASSERT_EQ(map.frameCount(), 3);
    EXPECT_EQ(map.cobIds(), QStringList({"0x101", "0x102", "0x103"}));
    EXPECT_EQ(positions(map, 0), QList<int>({1, 2, 3, 65535, 65535, 65535, 65535, 65535}));
    // Only the low 16 bits of a stored position count: -1 is not mapped.
    EXPECT_EQ(positions(map, 1), QList<int>({65535, 16, 0, 4, 5, 6, 7, 8}));
    // The third row's 9 pairs with the frame of length 0, so no byte takes it.
    EXPECT_EQ(positions(map, 2), unmapped);
    // The length is 3, so byte 3 is the last one in use and byte 4 the first that is not.
    EXPECT_TRUE(map.isByteInUse(0, 3));
    EXPECT_FALSE(map.isByteInUse(0, 4));
    EXPECT_EQ(map.positionText(0, 4), "none");

    // A byte beyond the frame's length is never given a position.
    EXPECT_FALSE(map.setPosition(0, 5, "7").has_value());
    EXPECT_EQ(positions(map, 0)[4], 65535);

    // Saved: one row per frame, 65535 for every byte not mapped.
    EXPECT_EQ(
        map.fileBytes("1.114"),
        QByteArray(
            "<Send_Frames_Info>"
            R"(<row B1="1" B2="2" B3="3" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)"
            R"(<row B1="65535" B2="16" B3="0" B4="4" B5="5" B6="6" B7="7" B8="8"/>)"
            R"(<row B1="65535" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)"
            "</Send_Frames_Info>\r\n<!--SW_VERSION = 1.114-->\r\n"));
}

// Two frames but one map row: the second frame starts unmapped, and saving writes a full row for
// it, so the saved file has a row for each frame.
TEST_F(CanByteMapsTest, FramesWithoutMapRowsLoadUnmappedAndSaveAsSuch)
{
    CanByteMap map(CanMapSide::Receive);
    loadMap(map, {"2", "2"}, {{7, 8}});
    EXPECT_EQ(positions(map, 1), unmapped);
    const QString path = configuration.File_CAN_Rec_Info;
    QString error;
    ASSERT_TRUE(map.save(path, "1.000", &error)) << error.toStdString();
    EXPECT_EQ(
        readAll(path),
        QByteArray(
            "<Receive_Frames_Info>"
            R"(<row B1="7" B2="8" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)"
            R"(<row B1="65535" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)"
            "</Receive_Frames_Info>\r\n<!--SW_VERSION = 1.000-->\r\n"));

    // No frame file: no frames, and a map without rows.
    QFile::remove(configuration.File_CAN_Rec_Frames);
    // The same map is loaded again, so its two earlier frames have to go. The map file just saved
    // still holds two rows, but without frames they pair with nothing and the root is written as
    // an empty element.
    ASSERT_TRUE(load(map).complete);
    EXPECT_EQ(map.frameCount(), 0);
    EXPECT_EQ(map.fileBytes("1.114"),
              QByteArray("<Receive_Frames_Info/>\r\n<!--SW_VERSION = 1.114-->\r\n"));
}

// Position 10 sits in byte 2 of the first frame and byte 1 of the third. The message names the
// later use first, then the earlier one.
TEST_F(CanByteMapsTest, ReceivePositionUsedTwice)
{
    const QList<QList<int>> rows = {{20, 10, 21}, {30}, {10, 31}};
    CanByteMap receive(CanMapSide::Receive);
    loadMap(receive, {"3", "1", "2"}, rows);
    EXPECT_EQ(receive.Controlla_dati(),
              QStringLiteral("Error!! The Byte 10 is used in COB ID 0x103 in Byte 1 and in COB ID "
                             "0x101 in Byte 2"));
    // Frame 2 is COB-ID 0x103. With its byte 1 unmapped, 20, 10, 21, 30 and 31 are all different,
    // and the many entries of 65535 do not count as a position used twice.
    EXPECT_FALSE(receive.setPosition(2, 1, "none").has_value());
    EXPECT_EQ(receive.Controlla_dati(), std::nullopt);

    // The send map may take a position several times.
    CanByteMap send(CanMapSide::Send);
    loadMap(send, {"3", "1", "2"}, rows);
    EXPECT_EQ(send.Controlla_dati(), std::nullopt);
}

TEST_F(CanByteMapsTest, StoredPositionOutsideTheImageIsRefused)
{
    // Different sizes for the two directions, so that a check against the wrong side's image would
    // show in the message: 199 for receive, 99 for send.
    ASSERT_TRUE(writeAll(configuration.File_ParGen,
                         "<Par_Gen><PROFINET_NB_OUT>200</PROFINET_NB_OUT>"
                         "<PROFINET_NB_IN>100</PROFINET_NB_IN></Par_Gen>"));
    for (const CanMapSide side : {CanMapSide::Receive, CanMapSide::Send}) {
        SCOPED_TRACE(side == CanMapSide::Receive ? "receive" : "send");
        CanByteMap map(side);
        // Frame 2 byte 3 was stored under a larger image; a position beyond the frame's
        // length is never looked at.
        loadMap(map, {"2", "4"}, {{1, 2, 65000}, {3, 4, 65534, 5}});
        // The load accepts such a position and this separate check reports it. 65534 is one below
        // the unmapped value, so only exactly 65535 may pass as "none".
        const std::optional<CanMapFailure> failure = map.positionOutsideImage();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->frame, 1);
        EXPECT_EQ(failure->byte, 3);
        EXPECT_EQ(failure->message,
                  side == CanMapSide::Receive
                      ? "Error Byte 3!! Value have to be between 0 to 199 or none"
                      : "Error Byte 3!! Value have to be between 0 to 99 or none");
        // The stored number is still shown as it is, neither cut to the image nor turned into
        // "none".
        EXPECT_EQ(map.positionText(1, 3), "65534");
        // The duplicate check takes such positions without reaching past anything.
        EXPECT_EQ(map.Controlla_dati(), std::nullopt);
        EXPECT_FALSE(map.setPosition(1, 3, "none").has_value());
        EXPECT_EQ(map.positionOutsideImage(), std::nullopt);
    }
}

// A load that fails keeps what it read up to that point: with the second row's Dimension missing,
// one frame remains. A fault in the map file comes after the frames, so the frame count stays 1
// there. The field shown is a fragment the message must contain, such as the row, the attribute,
// the bad value or the file name.
TEST_F(CanByteMapsTest, LoadFailures)
{
    struct Case
    {
        const char *name;
        QByteArray frames;
        QByteArray map;
        const char *shown;
        int framesRead;
    };
    const Case cases[] = {
        {"missing Dimension",
         R"(<PROFINET_to_Receive_CAN><Receive_Frames><row Cob_Id="1" Dimension="2"/><row Cob_Id="2"/></Receive_Frames></PROFINET_to_Receive_CAN>)",
         "", "Row 2", 1},
        {"Dimension no number",
         R"(<PROFINET_to_Receive_CAN><Receive_Frames><row Cob_Id="1" Dimension="two"/></Receive_Frames></PROFINET_to_Receive_CAN>)",
         "", "'two'", 0},
        {"missing Cob_Id",
         R"(<PROFINET_to_Receive_CAN><Receive_Frames><row Dimension="2"/></Receive_Frames></PROFINET_to_Receive_CAN>)",
         "", "Cob_Id", 0},
        {"no section", R"(<PROFINET_to_Receive_CAN><Send_Frames/></PROFINET_to_Receive_CAN>)",
         mapFile(CanMapSide::Receive, {{1}}), "Receive_Frames", 0},
        {"not XML", "<PROFINET_to_Receive_CAN>", "", "CAN_Rec_Frames.xml", 0},
        {"map byte within the length missing",
         R"(<PROFINET_to_Receive_CAN><Receive_Frames><row Cob_Id="1" Dimension="3"/></Receive_Frames></PROFINET_to_Receive_CAN>)",
         R"(<Receive_Frames_Info><row B1="1" B3="3"/></Receive_Frames_Info>)", "\"B2\"", 1},
        {"map byte no number",
         R"(<PROFINET_to_Receive_CAN><Receive_Frames><row Cob_Id="1" Dimension="1"/></Receive_Frames></PROFINET_to_Receive_CAN>)",
         R"(<Receive_Frames_Info><row B1="one"/></Receive_Frames_Info>)", "'one'", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(configuration.File_CAN_Rec_Frames, c.frames));
        // The next case may have no map file, and the one before must not stand in for it.
        QFile::remove(configuration.File_CAN_Rec_Info);
        if (!c.map.isEmpty()) {
            ASSERT_TRUE(writeAll(configuration.File_CAN_Rec_Info, c.map));
        }
        CanByteMap map(CanMapSide::Receive);
        const CanMapLoadResult result = load(map);
        EXPECT_FALSE(result.complete);
        // The map also remembers the failure itself, beyond the result that load() returned.
        EXPECT_TRUE(map.loadIncomplete());
        EXPECT_TRUE(result.message.contains(c.shown)) << result.message.toStdString();
        EXPECT_EQ(map.frameCount(), c.framesRead);
    }
    // Bytes beyond a frame's length need no attribute.
    ASSERT_TRUE(writeAll(configuration.File_CAN_Rec_Info,
                         R"(<Receive_Frames_Info><row B1="4"/></Receive_Frames_Info>)"));
    // Uses the frame file left by the last case, one frame of length 1, so B1 alone is enough.
    CanByteMap map(CanMapSide::Receive);
    EXPECT_TRUE(load(map).complete);
    EXPECT_EQ(positions(map, 0)[0], 4);
}

} // namespace
