#include "device/UpdateJobFile.h"
#include "device/Updater.h"

#include "shared/ProductTable.h"

#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// How many identification numbers each listed job-file type carries in Protections; each
// has its job file with everything chosen among the fixtures.
const QMap<int, int> protectionCounts = {
    {0, 2},  {4, 2},  {6, 2},  {8, 2},  {9, 2},  {10, 3}, {11, 2}, {12, 2},   {13, 2},   {15, 1},
    {16, 1}, {17, 2}, {18, 2}, {19, 1}, {20, 1}, {21, 2}, {25, 1}, {26, 1},   {27, 1},   {28, 1},
    {29, 1}, {30, 1}, {31, 1}, {32, 1}, {33, 1}, {34, 1}, {35, 1}, {1018, 2}, {2004, 2},
};

// Numbers of our own in the fixtures, so that they do not hang on the shipped ones.
ProductIdentification fixtureIdentification(int type)
{
    ProductIdentification ids;
    ids.protections = QStringList{"0x1A1", "0x2B2", "0x3C3"}.mid(0, protectionCounts.value(type));
    ids.mbusMain = {"0x31", "0x32", "0x33"};
    ids.mbusSecond = {"0x41", "0x42"};
    return ids;
}

JobFileInput fixtureInput(int type, UpdateChoices choices = {})
{
    JobFileInput input;
    input.product = &productRow(type);
    input.address = QStringLiteral("192.168.2.205");
    input.choices = choices;
    input.masterDir = QStringLiteral("/home/eng/Tessaline/MASTER");
    input.projectDir = QStringLiteral("/home/eng/Tessaline/PROJECTS/Plant 1");
    input.identification = fixtureIdentification(type);
    return input;
}

QByteArray fixture(const QString &name)
{
    const QString path = testDataDir("device") + QStringLiteral("/job_files/") + name;
    const QByteArray bytes = readAll(path);
    EXPECT_FALSE(bytes.isEmpty()) << "missing fixture " << path.toStdString();
    return bytes;
}

TEST(UpdateJobFile, JobFileTypesAreExactlyThoseWithoutACommandLine)
{
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.type);
        EXPECT_EQ(jobWriterOf(product) != JobWriter::None,
                  product.updater.input == UpdaterInput::JobFile);
    }
    // Every type with a fixture below has a job file.
    for (const int type : protectionCounts.keys())
        EXPECT_NE(jobWriterOf(productRow(type)), JobWriter::None) << type;
    // A row of the product table that the job table lacks.
    ProductInfo withoutJob = productRows().first();
    withoutJob.type = noSuchProductType;
    EXPECT_EQ(jobWriterOf(withoutJob), JobWriter::None);
    EXPECT_EQ(jobWriterOf(productRow(10)), JobWriter::MBus);
    EXPECT_EQ(jobWriterOf(productRow(21)), JobWriter::MBus);
    EXPECT_EQ(jobWriterOf(productRow(29)), JobWriter::NewBoot);
    EXPECT_EQ(jobWriterOf(productRow(31)), JobWriter::NewBoot);
}

TEST(UpdateJobFile, EveryJobFileTypeWithEverythingChosen)
{
    for (int type : protectionCounts.keys()) {
        SCOPED_TRACE(type);
        EXPECT_EQ(jobFileBytes(fixtureInput(type)), fixture(QStringLiteral("type%1_all.xml").arg(type)));
    }
}

struct EdgeCase
{
    const char *fixture;
    int type;
    UpdateChoices choices;
    int mapType;
    const char *projectDir;
};

TEST(UpdateJobFile, EdgeCases)
{
    const EdgeCase cases[] = {
        // Firmware only: no read-back, and the device returns to its application.
        {"type4_firmware_only.xml", 4, {true, false, false, false}, 1, nullptr},
        // Nothing chosen: Operations present and empty.
        {"type4_nothing.xml", 4, {false, false, false, false}, 1, nullptr},
        // The STM32 section stays, with its own empty Operations.
        {"type12_nothing.xml", 12, {false, false, false, false}, 1, nullptr},
        // Read-back boxes alone write nothing.
        {"type12_read_backs_only.xml", 12, {false, true, false, true}, 1, nullptr},
        {"type12_configuration_only.xml", 12, {false, false, true, true}, 1, nullptr},
        // Without the configuration both controllers return to their application.
        {"type12_firmware_only.xml", 12, {true, true, false, false}, 1, nullptr},
        {"type18_fixed_map.xml", 18, {true, false, true, false}, 0, nullptr},
        // Paths are element text: markup characters are escaped, nothing else changes.
        {"type20_project_with_markup.xml", 20, {}, 1, "/home/eng/PROJECTS/R&D <\"Line\" 2>"},
        {"type29_firmware_only.xml", 29, {true, true, false, false}, 1, nullptr},
        // The file is UTF-8: a folder name outside ASCII reaches the updater byte for byte.
        {"type10_non_ascii_project.xml", 10, {}, 1, "/home/eng/Tessaline/PROJECTS/Anlage S\u00fcd \u2013 Kessel 2"},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.fixture);
        JobFileInput input = fixtureInput(c.type, c.choices);
        input.mapType = c.mapType;
        if (c.projectDir)
            input.projectDir = QString::fromUtf8(c.projectDir);
        EXPECT_EQ(jobFileBytes(input), fixture(QString::fromLatin1(c.fixture)));
    }
}

TEST(UpdateJobFile, EachWriterServesOnlyItsTypes)
{
    EXPECT_TRUE(Compile_XML_Parameter(fixtureInput(10)).isEmpty());
    EXPECT_TRUE(Compile_XML_Parameter_PnMbus(fixtureInput(4)).isEmpty());
    EXPECT_TRUE(Compile_XML_Parameter_New_Boot(fixtureInput(7)).isEmpty());
    EXPECT_EQ(Compile_XML_Parameter_New_Boot(fixtureInput(31)), fixture("type31_all.xml"));
}

TEST(UpdateJobFile, ShippedIdentificationNumbers)
{
    const QRegularExpression number(QStringLiteral("^0x[1-9A-F][0-9A-F]{1,2}$"));
    for (auto it = protectionCounts.cbegin(); it != protectionCounts.cend(); ++it)
        EXPECT_EQ(productIdentification(productRow(it.key())).protections.size(), it.value())
            << it.key();
    for (const int type : productTypesWhere([](const ProductInfo &product) {
             return product.updater.input == UpdaterInput::JobFile;
         })) {
        SCOPED_TRACE(type);
        const ProductIdentification ids = productIdentification(productRow(type));
        EXPECT_FALSE(ids.protections.isEmpty());
        for (const QString &n : ids.protections + ids.mbusMain + ids.mbusSecond)
            EXPECT_TRUE(number.match(n).hasMatch()) << n.toStdString();
        EXPECT_EQ(ids.mbusMain.size(), 3);
        EXPECT_EQ(ids.mbusSecond.size(), 2);
    }
    // The editions are the models they are built on.
    EXPECT_EQ(productIdentification(productRow(1018)).protections,
              productIdentification(productRow(18)).protections);
    EXPECT_EQ(productIdentification(productRow(2004)).protections,
              productIdentification(productRow(4)).protections);
}

// The updater lets an image onto a controller that carries the number the job file names:
// two gateways that share a number are one model and load the same firmware, or one could
// be given the other's.
TEST(UpdateJobFile, GatewaysThatShareAnIdentificationShareTheirFirmware)
{
    const QList<int> types = productTypesWhere(
        [](const ProductInfo &product) { return jobWriterOf(product) != JobWriter::None; });
    for (const int a : types) {
        for (const int b : types) {
            if (a >= b)
                continue;
            const QStringList numbersOfA = productIdentification(productRow(a)).protections;
            for (const QString &number : productIdentification(productRow(b)).protections) {
                if (!numbersOfA.contains(number))
                    continue;
                EXPECT_EQ(firmwareImages(productRow(a)), firmwareImages(productRow(b)))
                    << a << " and " << b << " both carry " << number.toStdString();
            }
        }
    }
}

struct MapTypeCase
{
    const char *name;
    int type;
    const char *parGen; // nullptr: no file
    int mapType;
};

TEST(UpdateJobFile, MapTypeFromParGen)
{
    const MapTypeCase cases[] = {
        {"fixed map", 18, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 0},
        {"dynamic map", 18, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 1},
        {"element missing", 16, "<Par_Gen><Other>1</Other></Par_Gen>", 0},
        {"no number", 19, "<Par_Gen><SNMP_MapType>dynamic</SNMP_MapType></Par_Gen>", 0},
        {"root after a declaration and a comment", 17,
         "<?xml version=\"1.0\"?><!--x--><Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 1},
        {"no file", 18, nullptr, 1},
        {"type 30 only has the dynamic map", 30, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 1},
        {"type 1018 only has the dynamic map", 1018, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 1},
        {"type 30 ignores a broken file", 30, "<Par_Gen>", 1},
    };
    for (const MapTypeCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("ParGen.xml");
        if (c.parGen) {
            ASSERT_TRUE(writeAll(path, c.parGen));
        }
        int mapType = -7;
        QString error;
        EXPECT_TRUE(Get_Map_Type_ModMSnmp(productRow(c.type), path, &mapType, &error))
            << error.toStdString();
        EXPECT_EQ(mapType, c.mapType);
    }
}

TEST(UpdateJobFile, UnreadableParGenIsAnError)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken/ParGen.xml");
    QDir(dir.path()).mkpath("broken");
    ASSERT_TRUE(writeAll(broken, "<Par_Gen><SNMP_MapType>0</Par_Gen>"));
    // A folder where the file should be cannot be read even by root.
    const QString folder = dir.filePath("folder/ParGen.xml");
    QDir(dir.path()).mkpath("folder/ParGen.xml");
    for (const QString &path : {broken, folder}) {
        SCOPED_TRACE(path.toStdString());
        int mapType = -7;
        QString error;
        EXPECT_FALSE(Get_Map_Type_ModMSnmp(productRow(18), path, &mapType, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

} // namespace
