#include "device/UpdateJobFile.h"
#include "device/Updater.h"

#include "compiler/BlockLayouts.h"
#include "compiler/MemoryMaps.h"

#include "shared/ProductTable.h"

#include "CompilerTestSupport.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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

// The rows of the job-file table: every gateway whose updater reads a job file.
QList<const ProductInfo *> jobFileRows()
{
    QList<const ProductInfo *> rows;
    for (const ProductInfo &product : productRows()) {
        if (jobWriterOf(product) != JobWriter::None)
            rows.append(&product);
    }
    return rows;
}

// The job file of a row as the program writes it, everything chosen.
QByteArray shippedJobFile(const ProductInfo &product)
{
    JobFileInput input;
    input.product = &product;
    input.address = QStringLiteral("192.168.2.205");
    input.masterDir = QStringLiteral("/master");
    input.projectDir = QStringLiteral("/configuration");
    return jobFileBytes(input);
}

// The text of the first element of that name in a job file; a null string where it has none.
QString jobElement(const QByteArray &job, QStringView name)
{
    QXmlStreamReader xml(job);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            return xml.readElementText();
    }
    return QString();
}

std::string rowFact(const ProductInfo &product, const char *fact)
{
    return product.gatewayName().toStdString() + ": " + fact;
}

// The updater shows the title in its window: the maker whose name the gateway carries (an
// edition's own maker, as its main window's title begins) and the model code.
TEST(UpdateJobFile, TitleNamesTheMakerAndTheModelCode)
{
    for (const ProductInfo *product : jobFileRows()) {
        const QString maker = QString::fromLatin1(product->mainTitle).section(" - ", 0, 0);
        EXPECT_EQ(jobElement(shippedJobFile(*product), u"Title"),
                  maker + " - " + QLatin1String(product->swCode) + " Ethernet Update")
            << rowFact(*product, "Title");
    }
}

// The second kind of controller keeps its boot loader behind its extended block; the updater
// protects that place (Address_Protection_Sec) on every gateway that carries one, beside the
// first controller or as its only one, and must not be told of it on any other.
TEST(UpdateJobFile, SecondControllerProtectionOnlyWhereThereIsOne)
{
    for (const ProductInfo *product : jobFileRows()) {
        const MemoryMap *map = memoryMap(*product);
        const bool secondKind =
            product->secondController || (map && map->find(MappedTable::ExtendedBlock));
        EXPECT_EQ(!jobElement(shippedJobFile(*product), u"Address_Protection_Sec").isNull(),
                  secondKind)
            << rowFact(*product, "Address_Protection_Sec");
    }
}

// The maker ships one image a controller per model, named after the model code without its
// "CFG-": "SimPnCan.sim", "SimPnCan_K64.sim" for the second controller, "_FixMap" for the
// fixed SNMP map. An image of another model would be refused by the device, or worse, taken.
// The editions load the images of the models they are built on.
TEST(UpdateJobFile, MakerRowsLoadTheirOwnModelsImages)
{
    for (const ProductInfo &product : productRows()) {
        if (product.brand != ProductBrand::Maker)
            continue;
        const QString model = QString::fromLatin1(product.swCode).section('-', 1);
        const QRegularExpression own("^sim" + QRegularExpression::escape(model) +
                                         "(_[A-Za-z0-9]+)?\\.sim$",
                                     QRegularExpression::CaseInsensitiveOption);
        QStringList images;
        if (product.updater.firmwareImage)
            images << QString::fromLatin1(product.updater.firmwareImage);
        for (const int mapType : {0, 1}) {
            JobFileInput input;
            input.product = &product;
            input.masterDir = QStringLiteral("/master");
            input.choices.firmware = true;
            input.mapType = mapType;
            for (const QString &file : jobFirmwareFiles(input))
                images << QFileInfo(file).fileName();
        }
        images.removeDuplicates();
        EXPECT_FALSE(images.isEmpty()) << rowFact(product, "firmware images");
        for (const QString &image : images)
            EXPECT_TRUE(own.match(image).hasMatch())
                << rowFact(product, "firmware image ") << image.toStdString();
    }
}

using JobFileCompileTest = CompilerProjectTest;

// The updater reaches the running gateway at the job file's Application_Port to send it to
// its boot loader; the gateway listens at the port its compiled blocks give it.
TEST_F(JobFileCompileTest, ApplicationPortIsTheOneTheBlocksGive)
{
    for (const ProductInfo *product : jobFileRows()) {
        const MemoryMap *map = memoryMap(*product);
        ASSERT_NE(map, nullptr) << rowFact(*product, "memory map");
        const QString port = jobElement(shippedJobFile(*product), u"Application_Port");
        const QMap<QString, QByteArray> files = compileNewConfiguration(*product);
        int blocks = 0;
        for (const TableHome &home : map->tables) {
            const std::optional<BlockKind> kind = mappedBlock(home.table);
            if (!kind)
                continue;
            const BlockLayout &layout = blockLayout(*kind);
            const QByteArray file = files.value(QLatin1String(home.fileName));
            const std::optional<qsizetype> offset = fileOffset(*map, home, file.size());
            for (const RecordField &field : layout.fields) {
                if (QLatin1String(field.name) != QLatin1String("Application_Port"))
                    continue;
                ASSERT_TRUE(offset && *offset + layout.size <= file.size())
                    << rowFact(*product, layout.name);
                ++blocks;
                EXPECT_EQ(port, fieldText(field, QByteArrayView(file).sliced(*offset)))
                    << rowFact(*product, "Application_Port of the job file against ")
                    << layout.name << " in " << home.fileName;
            }
        }
        EXPECT_GT(blocks, 0) << rowFact(*product, "no block with an Application_Port");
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
