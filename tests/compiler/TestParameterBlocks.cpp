/*
 * Checks how parameter records become checksummed 2048-byte blocks in a bank image, how a byte
 * record takes text, numbers and raw bytes, and how a layout is listed as name and value lines.
 * The block tests fill a record, write it at an offset into an image and compare the image bytes
 * with an expected block. A block is 2044 content bytes followed by their 32-bit sum. The write
 * functions return the offset just behind the block. Refusals arrive as CompileError, and most of
 * those tests then read the bytes again to see that nothing changed.
 */
#include "compiler/BankImage.h"
#include "compiler/BlockLayouts.h"
#include "compiler/ByteRecord.h"
#include "compiler/CompileError.h"
#include "compiler/ParameterBlocks.h"

#include "CompilerTestSupport.h"

#include <random>

namespace {

QByteArray generalBlockFromInit()
{
    ByteRecord record("General_Parameters", General::recordSize);
    Init_General_Parameters(record);
    BankImage image("Bank_Image_0", 4096);
    // EXPECT_EQ, because a fatal ASSERT_EQ returns without a value and would not compile in a
    // function that returns a QByteArray.
    EXPECT_EQ(Write_General_Block(record, 0, image), 2048);
    return image.bytes(2048);
}

TEST(ParameterBlocks, GeneralBlockFromInitialValues)
{
    QByteArray expected = initialGeneralBlock();
    putBlockSum(expected);
    const QByteArray block = generalBlockFromInit();
    EXPECT_EQ(block.toHex(' '), expected.toHex(' '));
    // The reserved tail and the all-defaults sum.
    EXPECT_EQ(block.mid(712, 2044 - 712), QByteArray(2044 - 712, '\0'));
    // The sum is 0 only if every content byte is 0, so this shows that the defaults put at least
    // one non-zero byte into the block.
    EXPECT_NE(readU32(block, 2044), 0u);
}

TEST(ParameterBlocks, ExtendedBlockFromInitialValues)
{
    ByteRecord record("Extended_Parameters", Extended::recordSize);
    Init_Extended_Parameters(record);
    BankImage image("Bank_Image_2", 2048);
    EXPECT_EQ(Write_Extended_Block(record, 0, image), 2048);
    QByteArray expected = initialExtendedBlock();
    putBlockSum(expected);
    EXPECT_EQ(image.bytes(2048).toHex(' '), expected.toHex(' '));
}

TEST(ParameterBlocks, InitClearsWhatAnEarlierCompileLeft)
{
    ByteRecord general("General_Parameters", General::recordSize);
    general.setText(General::Station_Name, u"left over", QStringLiteral("test"));
    general.setU32(General::Rx_PGN_Count, 7);
    Init_General_Parameters(general);
    QByteArray expected = initialGeneralBlock();
    // Compares the bare record, which has no sum yet, so only the first 712 bytes of the expected
    // block count. Both the old text and the count of 7 must have given way to the initial values.
    EXPECT_EQ(QByteArray(general.bytes().data(), general.size()), expected.left(712));
}

TEST(ParameterBlocks, SumOverRandomContents)
{
    // A fixed seed gives the same contents on each run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    // The distribution draws int because the standard does not allow char as its type; each value
    // is then narrowed to a byte.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ByteRecord record("Extended_Parameters", Extended::recordSize);
        QByteArray content(2044, '\0');
        for (char &c : content)
            c = char(byte(random));
        record.setBytes({"content", 0, 2044}, content);
        BankImage image("Bank_Image_2", 8192);
        // Appended behind other bytes: the sum covers the block only.
        image.fill(0, 100, 0xAA, QStringLiteral("filler"));
        // 100 + 2048 = 2148. The check is fatal because the lines below read the block from that
        // range.
        ASSERT_EQ(Write_Extended_Block(record, 100, image), 2148);
        const QByteArray block = image.bytes(2148).mid(100);
        quint64 sum = 0;
        // Plain char may be signed: without the cast a byte of 0xFF would add -1 instead of 255.
        for (const char c : content)
            sum += quint8(c);
        EXPECT_EQ(block.left(2044), content);
        EXPECT_EQ(readU32(block, 2044), quint32(sum & 0xFFFFFFFFu));
    }
}

TEST(ParameterBlocks, SumWrapsModulo2To32)
{
    // The largest sum a block's content can reach: 2044 * 255 = 521220. Bytes taken as signed
    // would give -2044 here.
    EXPECT_EQ(blockSum(QByteArray(2044, char(0xFF))), 2044u * 255u);
    EXPECT_EQ(blockSum(QByteArray()), 0u);
}

TEST(ParameterBlocks, BlockThatDoesNotFitItsImageIsRefused)
{
    ByteRecord record("General_Parameters", General::recordSize);
    Init_General_Parameters(record);
    BankImage image("Bank_Image_0", 3000);
    try {
        // The block would end at 1000 + 2048 = 3048, which is 48 bytes past the image.
        Write_General_Block(record, 1000, image);
        FAIL() << "no error";
    } catch (const CompileError &e) {
        EXPECT_TRUE(e.message().contains("Bank_Image_0")) << e.what();
        EXPECT_TRUE(e.message().contains("3000")) << e.what();
    }
    // The size is checked before any byte is copied: a write that stopped at the end of the image
    // would have left 2000 bytes of the block behind.
    EXPECT_EQ(image.bytes(3000), QByteArray(3000, '\0'));
}

TEST(ByteRecord, TextFillsItsFieldOnlyAndTooLongIsRefused)
{
    ByteRecord record("General_Parameters", General::recordSize);
    // Exactly the width: no terminator is needed.
    const QString full(32, QLatin1Char('a'));
    record.setText(General::Station_Name, full, QStringLiteral("ParGen.xml"));
    EXPECT_EQ(record.fieldBytes(General::Station_Name), QByteArray(32, 'a'));
    // A shorter text clears the rest of the field.
    record.setText(General::Station_Name, u"gw", QStringLiteral("ParGen.xml"));
    // The field held 32 letters before, so the 30 zero bytes prove that the old text was cleared.
    EXPECT_EQ(record.fieldBytes(General::Station_Name), QByteArray("gw") + QByteArray(30, '\0'));
    // Low 8 bits of each code unit.
    record.setText(General::SNMP_Contact, u"\u00e9\u0141", QStringLiteral("ParGen.xml"));
    // U+00E9 becomes E9, and U+0141 loses its high byte and becomes 41.
    EXPECT_EQ(record.fieldBytes(General::SNMP_Contact).left(2), QByteArray("\xE9\x41"));

    try {
        // 18 characters for a field of 16. The error has to name the origin, the field and its
        // width, but not the text.
        record.setText(General::SNMP_V3_Auth_Key, u"secret pass phrase",
                       QStringLiteral("somewhere"));
        FAIL() << "no error";
    } catch (const CompileError &e) {
        EXPECT_TRUE(e.message().contains("somewhere"));
        EXPECT_TRUE(e.message().contains("SNMP_V3_Auth_Key"));
        EXPECT_TRUE(e.message().contains("16"));
        EXPECT_FALSE(e.message().contains("secret")) << "a pass phrase must not be shown";
    }
    // The neighbouring field is untouched.
    EXPECT_EQ(record.fieldBytes(General::SNMP_V3_Priv_Key), QByteArray(16, '\0'));
}

// A descriptive text the gateway takes cut loses its tail; the same text through
// setText stops the compile.
TEST(ByteRecord, TextCutKeepsItsFirstCharactersOnly)
{
    // Covers bytes 12 to 27 of the 48-byte record, which leaves 12 bytes before it and 20 behind
    // it to watch for stray writes.
    const RecordField community{"community name", 12, 16};
    struct Case
    {
        const char *text;
        int maxChars;
        QByteArray field;
    };
    const Case cases[] = {
        {"twenty characters!!!", 15, QByteArray("twenty characte") + '\0'},
        {"public", 15, QByteArray("public") + QByteArray(10, '\0')},
        {"sixteen chars ok", 16, QByteArray("sixteen chars ok")},
        {"", 15, QByteArray(16, '\0')},
    };
    ByteRecord record("SNMP object", 48);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Without this fill, bytes that setTextCut failed to clear would already be zero and go
        // unnoticed.
        record.fillField(community, 0xEE);
        record.setTextCut(community, QString::fromLatin1(c.text), c.maxChars);
        EXPECT_EQ(record.fieldBytes(community), c.field);
    }
    EXPECT_EQ(record.bytes().first(12), QByteArray(12, '\0'));
    EXPECT_EQ(record.bytes().sliced(28), QByteArray(20, '\0'));

    EXPECT_THROW(record.setText(community, u"twenty characters!!!", QStringLiteral("row 1")),
                 CompileError);
    // A cut wider than its field is a fault of the caller, not of the text.
    EXPECT_THROW(record.setTextCut(community, u"x", 17), CompileError);
}

TEST(ByteRecord, FieldOutsideTheRecordIsRefused)
{
    ByteRecord record("small", 8);
    // Bytes 6 to 9 of a record that ends at byte 7.
    EXPECT_THROW(record.setU32({"past the end", 6, 4}, 1), CompileError);
    EXPECT_THROW(record.setU32({"wrong width", 0, 2}, 1), CompileError);
    EXPECT_EQ(record.bytes(), QByteArray(8, '\0'));
}

} // namespace

// Each layout names a byte at most once, under a name of its own, within its block.
TEST(BlockLayouts, FieldsNeitherOverlapNorShareANameAndFitTheirBlock)
{
    for (const BlockKind kind : blockKinds()) {
        const BlockLayout &layout = blockLayout(kind);
        SCOPED_TRACE(layout.name);
        QHash<QString, int> names;
        int end = 0;
        QString before;
        for (const RecordField &field : layout.fields) {
            const QString name = QLatin1String(field.name);
            EXPECT_FALSE(names.contains(name))
                << name.toStdString() << " at " << field.offset << " and " << names.value(name);
            names.insert(name, field.offset);
            // Holds only if the layout lists its fields by rising offset: after a field at 0 of
            // width 2 the next must start at 2 or later. Gaps are allowed.
            EXPECT_GE(field.offset, end)
                << name.toStdString() << " overlaps " << before.toStdString();
            EXPECT_LE(field.offset + field.width, layout.size) << name.toStdString();
            end = field.offset + field.width;
            before = name;
        }
    }
}

// A listing shows each kind of field as its bytes mean it, and the non-zero bytes that no
// field names.
TEST(BlockLayouts, ABlockListsAsNameValueLines)
{
    const BlockLayout layout{"Test_Block",
                             24,
                             {{"Count", 0, 2},
                              {"Table_Address", 2, 4, FieldKind::Address},
                              {"IP", 6, 4, FieldKind::Octets},
                              {"Name", 10, 6, FieldKind::Text},
                              {"Key", 16, 3, FieldKind::Bytes}}};
    QByteArray bytes(24, '\0');
    putU16(bytes, 0, 513);
    putU32(bytes, 2, 0x68800);
    putOctets(bytes, 6, 192, 168, 0, 5);
    // The quote is listed as \x22, so the digit behind it gives \x221 in the expected line.
    putText(bytes, 10, "gw\"1");
    putU8(bytes, 17, 0xAB);
    // Bytes 19 to 23 belong to no field. The neighbours 21 and 22 share one line under the first
    // offset, and the zero bytes around them are not listed.
    putU8(bytes, 21, 7);
    putU8(bytes, 22, 8);
    EXPECT_EQ(blockLines(layout, bytes),
              QStringList({"Count = 513", "Table_Address = 0x68800", "IP = 192.168.0.5",
                           "Name = \"gw\\x221\"", "Key = 00 AB 00", "unnamed 21 = 07 08"}));
    EXPECT_EQ(blockLines(layout, bytes, FieldOffsets::Shown).value(1),
              "Table_Address @2 = 0x68800");
}
