/*
 * Tests how GSD files are made from a configuration's communication settings, both through the
 * whole command and through the functions that read lengths, build lines, form the file name and
 * write the file. The fixture gives each test a temporary folder, known maker data and a
 * configuration for one product type. A command test writes the ParGen file, queues the dialog's
 * file name and any answer, runs the command, then takes the shown texts and looks at the disk.
 * Queueing has to come before the command, since nobody is there to answer a dialog. Expected
 * texts, names and bytes are spelled out, so a change in wording or layout fails here.
 */
#include "export/CreateGsdFile.h"
#include "export/MakerSettings.h"
#include "export/UProfibus_GSD.h"

#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using MessageBoxes::Answer;

// The maker data the fixtures were written with.
MakerSettings fixtureMaker()
{
    // Starts from the defaults and replaces the fields below. The identification numbers are pairs
    // of product type and number, for the two types these tests use, 3 and 23.
    MakerSettings maker = defaultMakerSettings();
    maker.companyName = "Korvan Test";
    maker.streetAddress = "Via Uno 1";
    maker.postalCode = "12345";
    maker.town = "Town";
    maker.province = "PR";
    maker.country = "Italy";
    maker.phone = "+39 0000";
    maker.fax = "+39 0001";
    maker.supportEmail = "help@example.com";
    maker.profibusIdentNumbers = {{3, 0x0ABC}, {23, 0x0DEF}};
    return maker;
}

// The maker settings are shared outside the fixture, so SetUp installs them and TearDown resets
// them. m_product and m_configuration belong together and are replaced as a pair by useType.
class ProfibusGsdTest : public WindowTest
{
protected:
    // The texts are loaded first because tests compare messages literally. The folder is checked
    // before useType builds a configuration on its path. A fatal failure here keeps the test body
    // from running.
    void SetUp() override
    {
        Load_Default_Texts();
        setMakerSettings(fixtureMaker());
        ASSERT_TRUE(m_dir.isValid());
        useType(23);
    }
    void TearDown() override { resetMakerSettings(); }

    // The configuration "Plant" in the test's folder, on the row of type.
    void useType(int type)
    {
        // The product is checked before configurationAt uses it. The name and folder stay the same
        // whatever the type, so switching type within a test keeps working on the same "Plant".
        m_product = productInfo(type);
        ASSERT_TRUE(m_product) << type;
        m_configuration = configurationAt(m_product, "Plant", m_dir.path());
    }

    void createGsdFile() { Create_GSD_File(nullptr, *m_product, m_configuration); }

    // Wraps the given elements in the root element, so a test names just the settings it cares
    // about; an empty string gives a well-formed file without any lengths.
    void writeParGen(const QByteArray &elements)
    {
        ASSERT_TRUE(writeAll(m_configuration.File_ParGen, "<Par_Gen>" + elements +
                                              "</Par_Gen>\r\n"
                                              "<!--SW_VERSION = 1.000-->\r\n"));
    }

    QString path(const char *name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    const ProductInfo *m_product = nullptr;
    Configuration m_configuration;
};

// The lines of the module definitions and slots of a file.
QStringList moduleAndSlotLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        // Matching at the start of the line leaves out keywords such as "Max_Module=". "Slot"
        // takes in both "SlotDefinition" and "Slot(1)", while its closing line needs the "EndSlot"
        // test. File order is kept.
        if (line.startsWith("Module=") || line.startsWith("Slot") || line.startsWith("EndSlot"))
            out.append(line);
    }
    return out;
}

TEST_F(ProfibusGsdTest, FileOfEachGatewayIsByteForByte)
{
    const std::pair<int, const char *> cases[] = {
        {23, "gsd_type23_out100_in10.gsd"},
        // The same configuration: the lengths change places.
        {3, "gsd_type3_in10_out100.gsd"},
    };
    for (const auto &[type, fixture] : cases) {
        SCOPED_TRACE(type);
        useType(type);
        // For type 23 the OUT value becomes the input length, so 10 and 100 give 100 input and 10
        // output bytes; type 3 keeps 10 input and 100 output.
        writeParGen("<PROFIBUS_SLAVE_NB_IN>10</PROFIBUS_SLAVE_NB_IN>"
                    "<PROFIBUS_SLAVE_NB_OUT>100</PROFIBUS_SLAVE_NB_OUT>");
        FileDialogs::queueFileName(path("plant"));
        createGsdFile();
        // Where the file went, in full.
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  QStringList{"The GSD file was written to\n" + path("plant.gsd")});
        EXPECT_EQ(FileDialogs::lastDirectory(), m_dir.path());
        EXPECT_EQ(readAll(path("plant.gsd")), readAll(testDataDir("export") + "/" + fixture));
        // Without this the second type would find plant.gsd in place and the command would ask
        // about overwriting instead of writing.
        QFile::remove(path("plant.gsd"));
    }
}

TEST_F(ProfibusGsdTest, ModulesFollowTheLengths)
{
    struct Case
    {
        const char *name;
        GsdLengths lengths;
        QStringList lines; // module definitions and slots
        const char *dataLength;
    };
    // A module carries up to 64 bytes and its second byte is the length less one: 128 input bytes
    // make two modules with 0x3F, and 1 output byte makes one with 0x00. The last byte is the port
    // number. Negative lengths produce no module but still enter the sum, so -5 and 1 give
    // Max_Data_Len=-4.
    const Case cases[] = {
        {"two full input modules",
         {128, 0},
         {"Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01",
          "Module=\"DI  (PORT2)    \" 0x42,0x3F,0x00,0x02", "SlotDefinition",
          "Slot(1) = \"Slot 1\" 1 1", "Slot(2) = \"Slot 2\" 2 2", "EndSlotDefinition"},
         "Max_Data_Len=128"},
        {"no data", {0, 0}, {"SlotDefinition", "EndSlotDefinition"}, "Max_Data_Len=0"},
        {"negative lengths give no modules",
         {-5, 1},
         {"Module=\"DO  (PORT1)    \" 0x82,0x00,0x00,0x01", "SlotDefinition",
          "Slot(1) = \"Slot 1\" 1 1", "EndSlotDefinition"},
         "Max_Data_Len=-4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = gsdFileLines(productRow(23), c.lengths);
        EXPECT_EQ(moduleAndSlotLines(lines), c.lines);
        EXPECT_TRUE(lines.contains(c.dataLength));
        EXPECT_TRUE(lines.contains(QString("Max_Input_Len=%1").arg(c.lengths.input)));
    }
    // Sixteen modules and more: the module byte in hexadecimal, the port in decimal.
    const QStringList lines = gsdFileLines(productRow(3), {0, 15 * 64 + 1});
    // Module definitions come before the slots, so the first 16 filtered lines are the modules.
    // The 961 output bytes fill 15 modules of 64 and leave 1 byte for the sixteenth, whose port
    // byte is 0x10.
    const QStringList modules = moduleAndSlotLines(lines).mid(0, 16);
    EXPECT_EQ(modules.last(), "Module=\"DO  (PORT16)    \" 0x82,0x00,0x00,0x10");
    EXPECT_EQ(modules.at(14), "Module=\"DO  (PORT15)    \" 0x82,0x3F,0x00,0x0F");
    EXPECT_TRUE(lines.contains("Max_Module=16"));
    // QStringList::contains compares whole strings, so this needs a line that is exactly "16", not
    // the Max_Module line above.
    EXPECT_TRUE(lines.contains("16"));
}

TEST_F(ProfibusGsdTest, LengthsFromParGen)
{
    struct Case
    {
        const char *name;
        int type;
        QByteArray elements;
        qint32 input, output;
    };
    // Type 23 swaps the two values and type 3 does not. A 0x prefix is read as hexadecimal, so
    // 0x40 is 64, while text that is no number and a missing element both give 0 without an error.
    const Case cases[] = {
        {"type 3", 3,
         "<PROFIBUS_SLAVE_NB_IN>1</PROFIBUS_SLAVE_NB_IN>"
         "<PROFIBUS_SLAVE_NB_OUT>2</PROFIBUS_SLAVE_NB_OUT>",
         1, 2},
        {"type 23", 23,
         "<PROFIBUS_SLAVE_NB_IN>1</PROFIBUS_SLAVE_NB_IN>"
         "<PROFIBUS_SLAVE_NB_OUT>2</PROFIBUS_SLAVE_NB_OUT>",
         2, 1},
        {"hexadecimal and no number", 3,
         "<PROFIBUS_SLAVE_NB_IN>0x40</PROFIBUS_SLAVE_NB_IN>"
         "<PROFIBUS_SLAVE_NB_OUT>ten</PROFIBUS_SLAVE_NB_OUT>",
         64, 0},
        {"missing elements", 3, "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written through the configuration of the previous type, so the test relies on both types
        // having the same ParGen path.
        writeParGen(c.elements);
        // Starting at -1, which no case expects, shows that a 0 was really stored by the call.
        GsdLengths lengths{-1, -1};
        QString error;
        useType(c.type);
        ASSERT_TRUE(Read_GSD_Lengths(*m_product, m_configuration, &lengths, &error))
            << error.toStdString();
        EXPECT_EQ(lengths.input, c.input);
        EXPECT_EQ(lengths.output, c.output);
    }
}

TEST_F(ProfibusGsdTest, ChosenNameGetsTheExtensionOnce)
{
    // Just the end of the name counts, in any letter case, and the user's spelling is kept.
    // "plant.gsd.old" ends in something else and so gets a further extension.
    const std::pair<const char *, const char *> cases[] = {
        {"plant.GSD", "plant.GSD"},
        {"plant", "plant.gsd"},
        {"plant.gsd.old", "plant.gsd.old.gsd"},
        {"plant.Gsd", "plant.Gsd"},
    };
    for (const auto &[chosen, written] : cases)
        EXPECT_EQ(gsdFilePath(chosen), written) << chosen;
}

TEST_F(ProfibusGsdTest, RoadsThatWriteNothing)
{
    // Without the communication settings: the error, and no dialog.
    createGsdFile();
    // Taking the texts also empties the list, so each later check sees just what the latest
    // command showed.
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error! Please set the Set Communication Parameter before to create the "
                          "GSD file"});
    // The directory is remembered once a file name has been chosen, so an empty one shows that no
    // name was accepted.
    EXPECT_EQ(FileDialogs::lastDirectory(), "");

    // A settings file that is not well-formed: its error, and no dialog.
    ASSERT_TRUE(writeAll(m_configuration.File_ParGen, "<Par_Gen><PROFIBUS_SLAVE_NB_IN>"));
    createGsdFile();
    QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("ParGen.xml")) << shown.first().toStdString();
    EXPECT_EQ(FileDialogs::lastDirectory(), "");

    // No file name is queued after this, which the dialog treats as Cancel.
    writeParGen("<PROFIBUS_SLAVE_NB_IN>8</PROFIBUS_SLAVE_NB_IN>");
    // Cancel.
    createGsdFile();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.gsd"}, QDir::Files), QStringList());

    // An existing file: Enter keeps it, Yes replaces it.
    ASSERT_TRUE(writeAll(path("old.gsd"), "old"));
    // The name is queued without its extension, so the overwrite question must be about the
    // completed name, old.gsd. With no answer queued, the question takes its default, which keeps
    // the file.
    FileDialogs::queueFileName(path("old"));
    createGsdFile();
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"File already exists! Do you want to overwrite the file?"});
    EXPECT_EQ(readAll(path("old.gsd")), QByteArray("old"));
    FileDialogs::queueFileName(path("old.gsd"));
    MessageBoxes::queueAnswer(Answer::Yes);
    createGsdFile();
    // Two texts are the overwrite question and the message that follows the writing.
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 2);
    EXPECT_TRUE(readAll(path("old.gsd")).startsWith(";\r\n;****"));

    // A folder where the file should be: the error, nothing replaced.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.gsd"));
    FileDialogs::queueFileName(path("folder.gsd"));
    MessageBoxes::queueAnswer(Answer::Yes);
    createGsdFile();
    shown = MessageBoxes::takeShownTexts();
    // The folder counts as existing, so the question comes first and the error, naming the path,
    // second.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.last().contains("folder.gsd")) << shown.last().toStdString();
    EXPECT_TRUE(QFileInfo(path("folder.gsd")).isDir());
}

TEST_F(ProfibusGsdTest, MoreModulesThanAStationHoldsAreRefused)
{
    // At 64 bytes a module, 12800 and 6400 bytes need 200 and 100 modules, 300 together. The
    // refusal comes after a file name is queued, yet it is the single text shown and no file is
    // left behind.
    writeParGen("<PROFIBUS_SLAVE_NB_IN>12800</PROFIBUS_SLAVE_NB_IN>"
                "<PROFIBUS_SLAVE_NB_OUT>6400</PROFIBUS_SLAVE_NB_OUT>");
    FileDialogs::queueFileName(path("big"));
    createGsdFile();
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("300 modules")) << shown.first().toStdString();
    EXPECT_FALSE(QFile::exists(path("big.gsd")));
}

TEST_F(ProfibusGsdTest, BannerLinesEndInColumn85)
{
    for (const QString &line : gsdFileLines(productRow(3), {1, 1})) {
        // Banner lines are padded to a fixed width, so text of varying length, such as the maker
        // data, must not move the closing column.
        if (line.startsWith(";*"))
            EXPECT_EQ(line.size(), 85) << line.toStdString();
    }
    // Maker data outside ASCII is written in the code page of the engineering tools.
    MakerSettings maker = fixtureMaker();
    maker.town = QString::fromUtf8("Forlì €");
    setMakerSettings(maker);
    QString error;
    ASSERT_TRUE(Write_GSD_File(path("cp.gsd"), productRow(3), {1, 1}, &error))
        << error.toStdString();
    // In Windows-1252 the ì is the single byte EC and the euro sign 80, where UTF-8 would use two
    // and three bytes. The trailing spaces are the padding of the banner line.
    EXPECT_TRUE(readAll(path("cp.gsd")).contains("12345 Forl\xEC \x80   "));
}

} // namespace
