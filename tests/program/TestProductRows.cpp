// The product table against every subsystem's table: a row without a fact some subsystem
// needs, or a subsystem row that no product row asks for, fails here rather than in a
// window or a compile of that type.

#include "comm_settings/ParGenFile.h"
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

#include "OwnValues.h"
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

// The row as messages name it.
std::string rowName(const ProductInfo &product)
{
    return product.gatewayName().toStdString();
}

// The row's snmpAgent->map, as messages name it.
const char *mapChoiceName(const ProductInfo &product)
{
    if (!product.snmpAgent)
        return "no snmpAgent";
    switch (product.snmpAgent->map) {
    case SnmpMapChoice::Dynamic:
        return "snmpAgent->map Dynamic";
    case SnmpMapChoice::MapType:
        return "snmpAgent->map MapType";
    case SnmpMapChoice::DynamicOnly:
        return "snmpAgent->map DynamicOnly";
    case SnmpMapChoice::MapElement:
        return "snmpAgent->map MapElement";
    }
    return "";
}

// The map the agent serves is chosen in "ParGen.xml" exactly where the row says so: the
// compile and the updater read SNMP_MapType (which firmware image, which tables) or SNMP_MAP
// only for the agents whose row chooses by it. A form that lacks the element leaves the user
// no way to choose; one that writes an element the row does not choose by offers a choice the
// gateway ignores. An agent that ships the dynamic map only may write SNMP_MapType, fixed at
// the dynamic map, for a file alike with the model it is built on, but never offers the choice.
void expectMapChoiceInForm(const ProductInfo &product, const ParGenForm &form)
{
    const QStringList elements = parGenElementNames(form);
    // A gateway without an agent has no map to choose, as one that always serves the user's.
    const SnmpMapChoice map = product.snmpAgent ? product.snmpAgent->map : SnmpMapChoice::Dynamic;
    const ParGenGroup::SnmpMapType *mapType = form.find<ParGenGroup::SnmpMapType>();
    const bool choosesMapType = mapType && !mapType->alwaysDynamic;
    const bool fixedMapType = mapType && mapType->alwaysDynamic;

    EXPECT_EQ(choosesMapType, map == SnmpMapChoice::MapType)
        << rowName(product) << ", " << mapChoiceName(product) << ": its form "
        << (choosesMapType ? "offers" : "does not offer") << " the map type (SNMP_MapType)";
    if (fixedMapType) {
        EXPECT_EQ(map, SnmpMapChoice::DynamicOnly)
            << rowName(product) << ", " << mapChoiceName(product)
            << ": its form writes SNMP_MapType fixed at the dynamic map";
    }
    EXPECT_EQ(elements.contains("SNMP_MAP"), map == SnmpMapChoice::MapElement)
        << rowName(product) << ", " << mapChoiceName(product) << ": its form "
        << (elements.contains("SNMP_MAP") ? "writes" : "does not write") << " SNMP_MAP";
}

// Two rows with one model code, or one maker's two rows with one hardware or manual code,
// cannot be told apart where the code is all that names the gateway: the title and the
// panels, the version check, the updater's window, the manual opened from Help. The editions
// take the maker's hardware and manual and leave their own codes empty.
TEST(ProductRows, NoTwoRowsShareAnIdentity)
{
    OwnValues models("swCode");
    OwnValues hardware("hardwareCode");
    OwnValues manuals("documentCode");
    for (const ProductInfo &product : productRows()) {
        EXPECT_EQ(*product.hardwareCode == '\0', product.brand != ProductBrand::Maker)
            << rowName(product) << ": hardwareCode \"" << product.hardwareCode << "\"";
        models.take(product, QLatin1String(product.swCode));
        const QString brand = QString::number(int(product.brand));
        if (*product.hardwareCode)
            hardware.take(product, QLatin1String(product.hardwareCode), brand);
        if (*product.documentCode)
            manuals.take(product, QLatin1String(product.documentCode), brand);
    }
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
        const ParGenForm *form = parGenForm(product);
        EXPECT_NE(form, nullptr) << "type " << product.type
                                 << " has no row in the communication settings' forms";
        if (form)
            expectMapChoiceInForm(product, *form);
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

// The subsystems' tables hold no row that the product table lacks: such a row is left over
// from a type taken out, or carries a mistyped type, and its gateway then lacks it.
TEST(ProductRows, SubsystemsKnowNoOtherTypes)
{
    const auto typesOf = [](const auto &rows, auto type) {
        QList<int> types;
        for (const auto &row : rows)
            types.append(row.*type);
        return types;
    };
    const MakerSettings maker = defaultMakerSettings();
    const std::pair<const char *, QList<int>> tables[] = {
        {"the compile's drivers", typesOf(compileDriverTable(), &CompileDriverRow::productType)},
        {"the memory maps", typesOf(memoryMaps(), &MemoryMap::productType)},
        {"the communication settings' forms", typesOf(parGenForms(), &ParGenForm::type)},
        {"the update job files", jobFileProductTypes()},
        {"the GSDML documents", gsdmlProductTypes()},
        {"the GSDML sizes", gsdmlSizeProductTypes()},
        {"the GSD models", gsdModelProductTypes()},
        {"the maker's PROFINET device IDs", maker.profinetDeviceIds.keys()},
        {"the maker's PROFIBUS ident numbers", maker.profibusIdentNumbers.keys()},
        {"the maker's EDS identities", maker.edsIdentities.keys()},
    };
    for (const auto &[table, rowTypes] : tables) {
        for (const int type : rowTypes)
            EXPECT_NE(productInfo(type), nullptr) << table << " hold a row for product type "
                                                  << type << ", which the product table lacks";
    }
    // The tests of a missing row rely on a type no row takes.
    EXPECT_EQ(productInfo(noSuchProductType), nullptr);
}

} // namespace
