// The product table against every subsystem's table: a row without a fact some subsystem
// needs, or a subsystem row that no product row asks for, fails here rather than in a
// window or a compile of that type.

#include "comm_settings/ParGenForm.h"
#include "compiler/CompileDrivers.h"
#include "compiler/MemoryMaps.h"
#include "compiler/USaveBincc.h"
#include "device/UpdateJobFile.h"
#include "device/Updater.h"
#include "export/GsdmlTemplates.h"
#include "export/MakerSettings.h"
#include "export/UProfibus_GSD.h"
#include "export/UProfinetXML.h"
#include "shared/ProductTable.h"

#include "ProductTypes.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QStringList buttonsOf(const ProductInfo &product)
{
    QStringList buttons;
    for (const QStringList &step : stepButtons(product))
        buttons += step;
    return buttons;
}

void expectDescriptionMatchesSides(const ProductInfo &product)
{
    // "PROFINET / CAN - Converter": each side is named where the row says.
    const QString description = QString::fromLatin1(product.swDesc).section(" - ", 0, 0);
    const QStringList names = description.split(" / ");
    ASSERT_EQ(names.size(), 2) << product.swDesc;
    for (int side = 0; side < 2; ++side)
        EXPECT_TRUE(names.at(side).startsWith(familyName(product.sides[side]), Qt::CaseInsensitive))
            << names.at(side).toStdString();
}

void expectStepsWhole(const ProductInfo &product)
{
    const QList<QStringList> steps = stepButtons(product);
    ASSERT_GE(steps.size(), 3);
    EXPECT_LE(steps.size(), 10); // the main window has ten step labels
    EXPECT_TRUE(steps.first().contains("Btn_Open"));
    EXPECT_EQ(steps.at(1), QStringList{"Btn_Prm_Gen"});
    EXPECT_EQ(steps.last(), QStringList{"Btn_CreateBin"});
    const QStringList buttons = buttonsOf(product);
    EXPECT_EQ(QSet<QString>(buttons.cbegin(), buttons.cend()).size(), buttons.size());
    for (const QString &button : buttons)
        EXPECT_TRUE(allStepButtonNames().contains(button)) << button.toStdString();

    // A family's tables are edited behind its steps: a gateway of the maker's has them, and
    // no gateway shows them without the family.
    const std::pair<ProductFamily, const char *> editors[] = {
        {ProductFamily::Can, "Btn_CAN_Rec_Frame"},
        {ProductFamily::DeviceNetMaster, "Btn_DNet_Net"},
        {ProductFamily::ModbusMaster, "Btn_ModM_SetAccess"},
        {ProductFamily::ModbusTcpMaster, "Btn_ModM_SetAccess"},
        {ProductFamily::J1939, "Btn_J1939_Rec_Frame"},
        {ProductFamily::Nmea2000, "Btn_NMEA_Rec_Frame"},
        {ProductFamily::Canopen, "Btn_SDO_Server_CANopen"},
        {ProductFamily::MBus, "Btn_MBus"},
        {ProductFamily::Dmx, "Btn_DMX_Default"},
    };
    for (const auto &[family, button] : editors) {
        if (product.has(family) && product.brand == ProductBrand::Maker)
            EXPECT_TRUE(buttons.contains(button)) << button;
    }
    for (const auto &[family, button] : editors) {
        if (buttons.contains(button)) {
            const bool some = std::any_of(std::begin(editors), std::end(editors), [&](auto &e) {
                return QLatin1String(e.second) == QLatin1String(button) && product.has(e.first);
            });
            EXPECT_TRUE(some) << button;
        }
    }
    EXPECT_EQ(buttons.contains("Btn_NodeGuard_CANopen"), product.nodeGuarding);
    EXPECT_EQ(buttons.contains("Btn_SNMP_Trap"), product.snmpAgent.has_value());
    EXPECT_EQ(product.has(ProductFamily::MBus), product.scanDecodeDeviceCode != 0);
}

void expectEachExportHasItsWriter(const ProductInfo &product)
{
    const QStringList buttons = buttonsOf(product);
    for (const DescriptionFile file :
         {DescriptionFile::Gsdml, DescriptionFile::Gsd, DescriptionFile::Eds, DescriptionFile::Mib})
        EXPECT_EQ(buttons.contains(descriptionFileButton(file)), product.offers(file))
            << descriptionFileButton(file);

    const bool gsdml = product.offers(DescriptionFile::Gsdml);
    EXPECT_EQ(gsdmlProduct(product) != nullptr, gsdml);
    GsdmlValues values;
    QString error;
    EXPECT_EQ(Read_GSDML_Sizes(product, Configuration(), &values, &error), gsdml)
        << error.toStdString();
    EXPECT_EQ(!gsdFileLines(product, {1, 1}).isEmpty(), product.offers(DescriptionFile::Gsd));
    EXPECT_EQ(edsIdentity(product).has_value(), product.offers(DescriptionFile::Eds));
    const MakerSettings maker = defaultMakerSettings();
    EXPECT_EQ(maker.profinetDeviceIds.contains(product.type), gsdml);
    EXPECT_EQ(maker.profibusIdentNumbers.contains(product.type),
              product.offers(DescriptionFile::Gsd));
    // The MIB module describes the objects of the agent the configuration sets up.
    if (product.offers(DescriptionFile::Mib))
        EXPECT_TRUE(product.snmpAgent.has_value());
}

void expectCompileWhole(const ProductInfo &product)
{
    const CompileDriverRow *driver = compileDriverRow(product);
    ASSERT_NE(driver, nullptr);
    EXPECT_NE(driver->driver, nullptr);
    EXPECT_EQ(driver->status, DriverStatus::Complete);
    const QList<BankFileSource> banks = bankFileSources(product);
    ASSERT_FALSE(banks.isEmpty());
    QSet<QString> names;
    for (const BankFileSource &bank : banks)
        names.insert(QLatin1String(bank.fileName));
    EXPECT_EQ(names.size(), banks.size());
}

// The bank files a job file or command line hands the updater, from the configuration's
// bin folder.
QStringList banksHandedToTheUpdater(const ProductInfo &product)
{
    const QString projectDir = QStringLiteral("/configuration");
    switch (product.updater.input) {
    case UpdaterInput::BankFile:
        return {QStringLiteral("bank.bin")};
    case UpdaterInput::BinFolder:
        return {};
    case UpdaterInput::JobFile:
        break;
    }
    JobFileInput input;
    input.product = &product;
    input.address = QStringLiteral("192.168.0.5");
    input.masterDir = QStringLiteral("/master");
    input.projectDir = projectDir;
    const QString job = QString::fromUtf8(jobFileBytes(input));
    QStringList banks;
    const QRegularExpression fileName("<Ope_FileName>" + projectDir +
                                      "/bin/([^<]+)</Ope_FileName>");
    for (const QRegularExpressionMatch &m : fileName.globalMatch(job))
        banks.append(m.captured(1));
    return banks;
}

void expectUpdaterWhole(const ProductInfo &product)
{
    EXPECT_STRNE(product.updater.program, "");
    const bool jobFile = product.updater.input == UpdaterInput::JobFile;
    EXPECT_EQ(product.updater.firmwareImage == nullptr, jobFile);
    EXPECT_EQ(jobWriterOf(product) != JobWriter::None, jobFile);
    if (jobFile) {
        EXPECT_FALSE(productIdentification(product).protections.isEmpty());
        EXPECT_FALSE(banksHandedToTheUpdater(product).isEmpty());
    }
    if (product.secondController)
        EXPECT_GE(productIdentification(product).protections.size(), 2);
    QStringList compiled;
    for (const BankFileSource &bank : bankFileSources(product))
        compiled.append(QLatin1String(bank.fileName));
    for (const QString &bank : banksHandedToTheUpdater(product))
        EXPECT_TRUE(compiled.contains(bank)) << bank.toStdString();
}

void expectBrandFacts(const ProductInfo &product)
{
    if (product.brand == ProductBrand::Maker) {
        EXPECT_FALSE(product.versionCheckAs.has_value());
        EXPECT_EQ(QLatin1String(product.documentCode),
                  QString::fromLatin1(product.swCode).replace("CFG-", "DOC-"));
        return;
    }
    // An edition names the maker's row whose software the server knows.
    ASSERT_TRUE(product.versionCheckAs.has_value());
    const ProductInfo *server = productInfo(*product.versionCheckAs);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->brand, ProductBrand::Maker);
    EXPECT_STREQ(product.documentCode, "");
}

TEST(ProductRows, EveryRowIsCompleteAndConsistent)
{
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.type);
        EXPECT_EQ(productInfo(product.type), &product);
        expectDescriptionMatchesSides(product);
        expectStepsWhole(product);
        expectEachExportHasItsWriter(product);
        expectCompileWhole(product);
        expectUpdaterWhole(product);
        expectBrandFacts(product);
        EXPECT_NE(parGenForm(product), nullptr)
            << "type " << product.type << " has no row in the communication settings' forms";
    }
}

// The configuration stops a build of a type without a row by reading the types from the
// table's source (cmake/ProductRowTypes.cmake): it must read every row's, and no other.
TEST(ProductRows, ConfigurationReadsTheTypeOfEveryRow)
{
    QList<int> configured;
    for (const QString &type : QStringLiteral(TESSALINE_CONFIGURED_ROW_TYPES).split(u','))
        configured.append(type.toInt());
    EXPECT_EQ(configured, allProductTypes());
}

// The subsystems' tables hold no row that the product table lacks.
TEST(ProductRows, SubsystemsKnowNoOtherTypes)
{
    for (const CompileDriverRow &row : compileDriverTable())
        EXPECT_NE(productInfo(row.productType), nullptr) << row.productType;
    for (const int type : gsdmlProductTypes())
        EXPECT_NE(productInfo(type), nullptr) << type;
    for (const ParGenForm &form : parGenForms())
        EXPECT_NE(productInfo(form.type), nullptr) << form.type;
    for (const MemoryMap &map : memoryMaps())
        EXPECT_NE(productInfo(map.productType), nullptr) << map.productType;
    // The tests of a missing row rely on a type no row takes.
    EXPECT_EQ(productInfo(noSuchProductType), nullptr);
}

} // namespace
