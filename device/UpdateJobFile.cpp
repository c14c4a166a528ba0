/*
 * Turns a gateway and the user's choices into the XML job that the Ethernet updater reads. A table
 * row per product type gives the title, port, images and identification numbers, while the memory
 * map gives the bank files. jobFileBytes picks the writer named in the row, and each writer goes
 * through buildJobFile, which fills one OperationValues per image or bank and streams it with
 * writeOperation. The result is returned as bytes and not saved here; an empty array stands for a
 * type without a job. Apart from the constant table no state is kept between calls.
 */
#include "UpdateJobFile.h"

#include "compiler/MemoryMaps.h"

#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/XmlFile.h"

#include <QFileInfo>
#include <QList>

namespace {

// Whose identification the updater checks before an image is written.
enum class Role { None, P1, P2, MBusMain, MBusSecond };

// The second firmware image goes to the second controller with its own CSS values.
enum class ImageKind { First, Second };

// One entry of a row's firmware list; each entry becomes one Operation element.
struct FirmwareImage
{
    // A bare file name; firmwareFile puts the master folder in front of it.
    const char *image;
    const char *fixMapImage; // taken when the SNMP map type is not 1; nullptr: none
    // Selects the text of Ope_Protection_Enabled through roleText; with none the element is
    // written empty.
    Role role;
    // Decides which CSS and WID addresses firmwareOperation uses. It is set per image and does not
    // follow from the position in the list: type 35 has a single image, and that one is of the
    // second kind.
    ImageKind kind;
};

// What the job needs to know about a product type, except for its bank files, which buildJobFile
// takes from the memory map.
struct JobRow
{
    // The key that jobRow compares with the product's type. The first match wins, so a second row
    // with the same number would never be reached.
    int type;
    // The writer whose address values suit this type; buildJobFile returns nothing when it is
    // called for a different one.
    JobWriter writer;
    const char *title;
    const char *applicationPort;
    // Adds the element Address_Protection_Sec. It is true in exactly those General rows that have
    // a second-kind image; the MBus rows have such an image too but leave the element out.
    bool addressProtectionSec;
    // The order here is the order of the operations in the job and of the paths from
    // jobFirmwareFiles.
    QList<FirmwareImage> firmware;
    // The identification numbers the controllers carry, in order (P1, P2, ...). The
    // editions carry the numbers of the models they are built on.
    QStringList protections;
};

// Short spellings for the table below, which would otherwise repeat the enum names in each row.
constexpr Role none = Role::None;
constexpr Role p1 = Role::P1;
constexpr Role p2 = Role::P2;
constexpr Role la = Role::MBusMain;
constexpr Role lb = Role::MBusSecond;
constexpr ImageKind first = ImageKind::First;
constexpr ImageKind second = ImageKind::Second;
constexpr JobWriter general = JobWriter::General;

// Some rows share images and numbers: 1018 with 18, and 2004 with 4. As the updater goes by the
// number alone, a new image or number in one row of such a pair has to be carried over to the
// other. Type 1018 names no fixed-map image and so gets SimModMSnmp.sim whatever the map type is.
const QList<JobRow> &jobRows()
{
    // Built once, at the first call, and never changed afterwards, so the row pointers that jobRow
    // hands out stay valid while the program runs.
    static const QList<JobRow> rows = {
        {0, general, "Korvan - CFG-PnCan Ethernet Update", "5000", true,
         {{"SimPnCan.sim", nullptr, p1, first}, {"SimPnCan_K64.sim", nullptr, p2, second}},
         {"0x100", "0x200"}},
        {4, general, "Korvan - CFG-PnModM Ethernet Update", "5000", true,
         {{"SimPnModM.sim", nullptr, p1, first}, {"SimPnModM_K64.sim", nullptr, p2, second}},
         {"0x104", "0x204"}},
        {6, general, "Korvan - CFG-PnSae Ethernet Update", "5000", true,
         {{"SimPnSae.sim", nullptr, p1, first}, {"SimPnSae_K64.sim", nullptr, p2, second}},
         {"0x106", "0x206"}},
        {8, general, "Korvan - CFG-PnCopen Ethernet Update", "10000", true,
         {{"SimPnCopen.sim", nullptr, p1, first}, {"SimPnCopen_K64.sim", nullptr, p2, second}},
         {"0x108", "0x208"}},
        {9, general, "Korvan - CFG-PnSer Ethernet Update", "10000", true,
         {{"SimPnSer.sim", nullptr, p1, first}, {"SimPnSer_K64.sim", nullptr, p2, second}},
         {"0x109", "0x209"}},
        {11, general, "Korvan - CFG-PnMtcpM Ethernet Update", "5000", true,
         {{"SimPnMtcpM.sim", nullptr, p1, first}, {"SimPnMtcpM_K64.sim", nullptr, p2, second}},
         {"0x10B", "0x20B"}},
        {12, general, "Korvan - CFG-PnMtcpS Ethernet Update", "5000", true,
         {{"SimPnMtcpS.sim", nullptr, p1, first}, {"SimPnMtcpS_K64.sim", nullptr, p2, second}},
         {"0x10C", "0x20C"}},
        {13, general, "Korvan - CFG-PnEip Ethernet Update", "5000", true,
         {{"SimPnEip.sim", nullptr, p1, first}, {"SimPnEip_K64.sim", nullptr, p2, second}},
         {"0x10D", "0x20D"}},
        {15, general, "Korvan - CFG-CanSnmp Ethernet Update", "10000", false,
         {{"SimCanSnmp.sim", nullptr, none, first}},
         {"0x10F"}},
        {16, general, "Korvan - CFG-ModSSnmp Ethernet Update", "10000", false,
         {{"SimModSSnmp.sim", "SimModSSnmp_FixMap.sim", none, first}},
         {"0x110"}},
        {17, general, "Korvan - CFG-MtcpSSnmp Ethernet Update", "10000", true,
         {{"SimMtcpSSnmp.sim", "SimMtcpSSnmp_FixMap.sim", p1, first},
          {"SimMtcpSSnmp_K64.sim", nullptr, p2, second}},
         {"0x111", "0x211"}},
        {18, general, "Korvan - CFG-ModMSnmp Ethernet Update", "10000", true,
         {{"SimModMSnmp.sim", "SimModMSnmp_FixMap.sim", p1, first},
          {"SimModMSnmp_K64.sim", nullptr, p2, second}},
         {"0x112", "0x212"}},
        {19, general, "Korvan - CFG-MtcpMSnmp Ethernet Update", "10000", false,
         {{"SimMtcpMSnmp.sim", "SimMtcpMSnmp_FixMap.sim", none, first}},
         {"0x113"}},
        {20, general, "Korvan - CFG-PnSnmp Ethernet Update", "5000", false,
         {{"SimPnSnmp.sim", nullptr, none, first}},
         {"0x114"}},
        {25, general, "Korvan - CFG-PnModMB Ethernet Update", "5000", false,
         {{"SimPnModMB.sim", nullptr, none, first}},
         {"0x119"}},
        {26, general, "Korvan - CFG-PnModSB Ethernet Update", "5000", false,
         {{"SimPnModSB.sim", nullptr, none, first}},
         {"0x11B"}},
        {27, general, "Korvan - CFG-PnCanB Ethernet Update", "5000", false,
         {{"SimPnCanB.sim", nullptr, none, first}},
         {"0x11C"}},
        {28, general, "Korvan - CFG-PnNmeaB Ethernet Update", "5000", false,
         {{"SimPnNmeaB.sim", nullptr, none, first}},
         {"0x11D"}},
        {30, general, "Korvan - CFG-ModMSnmpB Ethernet Update", "10000", false,
         {{"SimModMSnmpB.sim", nullptr, none, first}},
         {"0x11F"}},
        {32, general, "Korvan - CFG-SaeSnmp Ethernet Update", "10000", false,
         {{"SimSaeSnmp.sim", nullptr, none, first}},
         {"0x121"}},
        {33, general, "Korvan - CFG-CopenSnmp Ethernet Update", "10000", false,
         {{"SimCopenSnmp.sim", nullptr, none, first}},
         {"0x122"}},
        {34, general, "Korvan - CFG-CanSnmpB Ethernet Update", "10000", false,
         {{"SimCanSnmpB.sim", nullptr, none, first}},
         {"0x123"}},
        // One controller of the second kind only: its image takes the second image's values.
        {35, general, "Korvan - CFG-SnmpEip Ethernet Update", "10000", true,
         {{"SimSnmpEip_K64.sim", nullptr, p1, second}},
         {"0x124"}},
        {1018, general, "Zelvanto - KVT-MSA Station Ethernet Update", "10000", true,
         {{"SimModMSnmp.sim", nullptr, p1, first}, {"SimModMSnmp_K64.sim", nullptr, p2, second}},
         {"0x112", "0x212"}},
        {2004, general, "Quorrim - XL-NW193MDT-311913 Ethernet Update", "5000", true,
         {{"SimPnModM.sim", nullptr, p1, first}, {"SimPnModM_K64.sim", nullptr, p2, second}},
         {"0x104", "0x204"}},
        {10, JobWriter::MBus, "Korvan - CFG-PnMbus Ethernet Update", "10000", false,
         {{"SimPnMbus.sim", nullptr, la, first}, {"SimPnMbus_B244.sim", nullptr, lb, second}},
         {"0x10A", "0x11A", "0x12A"}},
        {21, JobWriter::MBus, "Korvan - CFG-MbusSnmp Ethernet Update", "10000", false,
         {{"SimMbusSnmp.sim", nullptr, la, first}, {"SimMbusSnmp_B244.sim", nullptr, lb, second}},
         {"0x115", "0x215"}},
        {29, JobWriter::NewBoot, "Korvan - CFG-DmxPnB Ethernet Update", "5000", false,
         {{"SimDmxPnB.sim", nullptr, none, first}},
         {"0x11E"}},
        {31, JobWriter::NewBoot, "Korvan - CFG-EthPn Ethernet Update", "5000", false,
         {{"SimEthPn.sim", nullptr, none, first}},
         {"0x120"}},
    };
    return rows;
}

// Finds the row by a linear search. The pointer refers into the static table, so the caller
// neither owns nor frees it, and must be ready for nullptr.
const JobRow *jobRow(const ProductInfo &product)
{
    for (const JobRow &row : jobRows()) {
        if (row.type == product.type)
            return &row;
    }
    // The type is not in the table, which jobWriterOf reports as JobWriter::None.
    return nullptr;
}

// The values of one Operation element, in element order.
struct OperationValues
{
    // One number for P1 and P2, a comma-separated list for the M-Bus roles, empty where the
    // operation names no number.
    QString protection;
    QString fileName;
    QString startAddress;
    // The firmware operations set "1" here and the bank file operations "2".
    QString bankType;
    bool readBack = false;
    // "1" for firmware and "0" for bank files. The CSS address and command are written in both
    // cases.
    QString writeCss;
    QString addressCss;
    QString commandCss;
    bool withInternalData = true; // the STM32 firmware operation has no WID items
    QString widAddress;
    QString widCommand;
    // Stays empty for the General and MBus writers; the NewBoot operations and the STM32 bank
    // operation fill it.
    QString widData;
    bool goToAppAfter = false;
};

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Gives each operation the same elements in the same order, writing an element even when its value
// is empty. What differs between images and banks comes in through op; the texts fixed here are
// common to them all, such as the ports 2008 and 2007, which repeat Boot_Port and Boot_Port_Sec
// from the head of the job.
void writeOperation(QXmlStreamWriter &xml, const OperationValues &op)
{
    xml.writeStartElement(QStringLiteral("Operation"));
    xml.writeTextElement(QStringLiteral("Ope_Protection_Enabled"), op.protection);
    xml.writeTextElement(QStringLiteral("Ope_GoToBoot_Before"), QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("Ope_GoToApp_Before"), QStringLiteral("0"));
    // Left empty in each operation; the device's address stands once, in IP_Address_Dev.
    xml.writeTextElement(QStringLiteral("Ope_IP_Address"), QString());
    xml.writeTextElement(QStringLiteral("Ope_Port"), QStringLiteral("2008"));
    xml.writeTextElement(QStringLiteral("Ope_Port_Sec"), QStringLiteral("2007"));
    xml.writeTextElement(QStringLiteral("Ope_Erase_Memory"), QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("Ope_FileName"), op.fileName);
    xml.writeTextElement(QStringLiteral("Ope_Start_Address"), op.startAddress);
    xml.writeTextElement(QStringLiteral("Ope_Memory_Type"), QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("Ope_Bank_Type"), op.bankType);
    xml.writeTextElement(QStringLiteral("Ope_Read_Back"), flag(op.readBack));
    xml.writeTextElement(QStringLiteral("Ope_Write_CSS"), op.writeCss);
    xml.writeTextElement(QStringLiteral("Ope_Address_CSS"), op.addressCss);
    xml.writeTextElement(QStringLiteral("Ope_Command_CSS"), op.commandCss);
    // These four elements come or go as a group: without internal data they are missing
    // altogether, not written empty.
    if (op.withInternalData) {
        xml.writeTextElement(QStringLiteral("Ope_Write_Internal_Data"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("Ope_WID_Address"), op.widAddress);
        xml.writeTextElement(QStringLiteral("Ope_WID_Command"), op.widCommand);
        xml.writeTextElement(QStringLiteral("Ope_WID_Data"), op.widData);
    }
    xml.writeTextElement(QStringLiteral("Ope_GoToApp_After"), flag(op.goToAppAfter));
    xml.writeEndElement();
}

// Builds the text of Ope_Protection_Enabled. P1 and P2 go by position in protections, and value()
// yields an empty string when the list is too short, so P2 on a list of one number gives empty
// text instead of an out-of-range access. The M-Bus roles name every accepted model: the default
// main list becomes "0x10A, 0x11A, 0x12A".
QString roleText(Role role, const ProductIdentification &ids)
{
    switch (role) {
    case Role::None:
        return QString();
    case Role::P1:
        return ids.protections.value(0);
    case Role::P2:
        return ids.protections.value(1);
    case Role::MBusMain:
        return ids.mbusMain.join(QStringLiteral(", "));
    case Role::MBusSecond:
        return ids.mbusSecond.join(QStringLiteral(", "));
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum.
    return QString();
}

// Goes together with the WID address 0x07810 and command 0x02 wherever it is used: in both kinds
// of NewBoot operation and in the STM32 bank operation.
const QString newBootWidData = QStringLiteral("0x00, 0x00, 0x00, 0x01");

// The path of the image the job writes for one controller.
QString firmwareFile(const FirmwareImage &image, const JobFileInput &input)
{
    // The fixed-map image needs both a name in the row and a map type other than 1. For type 17
    // with map type 0 the first controller gets SimMtcpSSnmp_FixMap.sim, while the second, which
    // has no such image, still gets SimMtcpSSnmp_K64.sim.
    const char *name = image.fixMapImage && input.mapType != 1 ? image.fixMapImage : image.image;
    return input.masterDir + QLatin1Char('/') + QLatin1String(name);
}

// Used for the job itself and for the list of jobFirmwareFiles, so that both name the same path.
QString stm32FirmwareFile(const JobFileInput &input)
{
    return input.masterDir + QStringLiteral("/SimPnMtcpS_STM32.sim");
}

// Sets the common values first and then lets the writer replace what differs, so the switch has to
// stay behind the assignments. For type 0 the first image keeps CSS address 0x78100 with command
// 0x0B, while the second ends up with 0x7A00 and 0x02.
OperationValues firmwareOperation(JobWriter writer, const FirmwareImage &image,
                                  const JobFileInput &input, const ProductIdentification &ids)
{
    OperationValues op;
    op.protection = roleText(image.role, ids);
    op.fileName = firmwareFile(image, input);
    op.startAddress = QStringLiteral("0x8000");
    op.bankType = QStringLiteral("1");
    op.readBack = input.choices.readFirmware;
    op.writeCss = QStringLiteral("1");
    op.addressCss = QStringLiteral("0x78100");
    op.commandCss = QStringLiteral("0x0B");
    op.widAddress = QStringLiteral("0x78300");
    op.widCommand = QStringLiteral("0x0B");
    // The device stays in its boot loader when the configuration follows.
    op.goToAppAfter = !input.choices.configuration;
    switch (writer) {
    case JobWriter::General:
        if (image.kind == ImageKind::Second) {
            op.addressCss = QStringLiteral("0x7A00");
            op.commandCss = QStringLiteral("0x02");
        }
        break;
    // Only the WID address of the first image changes. The second image keeps all the common
    // values, including CSS address 0x78100, unlike a second image of the General writer.
    case JobWriter::MBus:
        if (image.kind == ImageKind::First)
            op.widAddress = QStringLiteral("0x78200");
        break;
    case JobWriter::NewBoot:
        op.addressCss = QStringLiteral("0x07A00");
        op.commandCss = QStringLiteral("0x02");
        op.widAddress = QStringLiteral("0x07810");
        op.widCommand = QStringLiteral("0x02");
        op.widData = newBootWidData;
        break;
    // No row carries None, so buildJobFile never gets here with it; the case completes the switch.
    case JobWriter::None:
        break;
    }
    return op;
}

// Translates the memory map's controller into the role whose numbers roleText writes, so bank
// files are tied to the same identification lists as the firmware. A gateway with a single loader
// gets None and therefore an empty protection text. Stm32 banks do not come this way, as
// buildJobFile passes them to writeStm32.
Role loaderRole(BankLoader loader)
{
    switch (loader) {
    case BankLoader::Only:
        return Role::None;
    case BankLoader::First:
        return Role::P1;
    case BankLoader::Second:
        return Role::P2;
    case BankLoader::MBusMain:
        return Role::MBusMain;
    case BankLoader::MBusSecond:
        return Role::MBusSecond;
    case BankLoader::Stm32:
        break;
    }
    return Role::None;
}

// The updater's own form of an address: five hexadecimal digits, eight for the STM32's
// 32-bit addresses.
QString loadAddressText(quint32 address)
{
    // 0xFFFFF is the largest value that fits five digits. 0x8000 becomes "0x08000", and 0x8040000
    // becomes "0x08040000". The prefix is added after toUpper() so that its x stays lower case.
    const int digits = address > 0xFFFFF ? 8 : 5;
    return QStringLiteral("0x") +
           QString::number(address, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// The counterpart of firmwareOperation for one bank file. File name, load address and application
// start come from the memory map, the rest is fixed. General and MBus get identical values here;
// NewBoot alone replaces the CSS and WID settings, to the same ones its firmware operation uses.
OperationValues configurationOperation(JobWriter writer, const BankLoad &bank,
                                       const JobFileInput &input, const ProductIdentification &ids)
{
    OperationValues op;
    op.protection = roleText(loaderRole(bank.loader), ids);
    // The bank files are taken from the project's bin folder, not from the master folder that
    // holds the firmware images.
    op.fileName = input.projectDir + QStringLiteral("/bin/") + QLatin1String(bank.fileName);
    op.startAddress = loadAddressText(bank.address);
    op.bankType = QStringLiteral("2");
    op.readBack = input.choices.readConfiguration;
    op.writeCss = QStringLiteral("0");
    op.addressCss = QStringLiteral("0x50100");
    op.commandCss = QStringLiteral("0x0B");
    op.widAddress = QStringLiteral("0x78300");
    op.widCommand = QStringLiteral("0x0B");
    // When banks are in the job the firmware operations do not start the application, so leaving
    // the boot loader depends on the bank that has this mark in the memory map.
    op.goToAppAfter = bank.startsApplication;
    if (writer == JobWriter::NewBoot) {
        op.addressCss = QStringLiteral("0x07A00");
        op.commandCss = QStringLiteral("0x02");
        op.widAddress = QStringLiteral("0x07810");
        op.widCommand = QStringLiteral("0x02");
        op.widData = newBootWidData;
    }
    return op;
}

// The second controller of the Modbus TCP slave carries an STM32 with its own images.
void writeStm32(QXmlStreamWriter &xml, const JobFileInput &input, const BankLoad &bank)
{
    // buildJobFile calls this for an Stm32 bank whatever the user chose, so the choices are tested
    // here. With neither firmware nor configuration chosen the element still appears, with an
    // empty Operations list.
    xml.writeStartElement(QStringLiteral("STM32"));
    xml.writeTextElement(QStringLiteral("Address_Protection"), QStringLiteral("0x08020000"));
    xml.writeStartElement(QStringLiteral("Operations"));
    if (input.choices.firmware) {
        // No protection is set in either operation of this element, so Ope_Protection_Enabled is
        // written empty.
        OperationValues op;
        op.fileName = stm32FirmwareFile(input);
        op.startAddress = QStringLiteral("0x08040000");
        op.bankType = QStringLiteral("1");
        op.readBack = input.choices.readFirmware;
        op.writeCss = QStringLiteral("1");
        op.addressCss = QStringLiteral("0x08020400");
        op.commandCss = QStringLiteral("0x02");
        op.withInternalData = false;
        op.goToAppAfter = !input.choices.configuration;
        writeOperation(xml, op);
    }
    // Unlike the firmware operation above, this one keeps the WID items, because withInternalData
    // starts out true.
    if (input.choices.configuration) {
        OperationValues op;
        op.fileName = input.projectDir + QStringLiteral("/bin/") + QLatin1String(bank.fileName);
        op.startAddress = loadAddressText(bank.address);
        op.bankType = QStringLiteral("2");
        op.readBack = input.choices.readConfiguration;
        op.writeCss = QStringLiteral("0");
        op.addressCss = QStringLiteral("0x50100");
        op.commandCss = QStringLiteral("0x0B");
        op.widAddress = QStringLiteral("0x07810");
        op.widCommand = QStringLiteral("0x02");
        op.widData = newBootWidData;
        op.goToAppAfter = bank.startsApplication;
        writeOperation(xml, op);
    }
    xml.writeEndElement(); // Operations
    xml.writeEndElement(); // STM32
}

// Writes the head, the Protections, the Operations and then any STM32 part, in that order. The
// writer has to be the one in the product's row: asking for General with type 10, an MBus row,
// gives an empty array and not a job with the wrong addresses. Each element opened here must be
// closed in this function, since the helpers close only their own.
QByteArray buildJobFile(JobWriter writer, const JobFileInput &input)
{
    if (!input.product)
        return QByteArray();
    const JobRow *row = jobRow(*input.product);
    if (!row || row->writer != writer)
        return QByteArray();
    // An identification given by the caller replaces all three lists at once; it is not merged
    // with the type's own numbers, so a list left empty there stays empty.
    const ProductIdentification ids =
        input.identification.value_or(productIdentification(*input.product));

    XmlFileWriter file;
    QXmlStreamWriter &xml = file.stream();
    xml.writeStartElement(QStringLiteral("Ethernet_Update"));
    xml.writeTextElement(QStringLiteral("Version"), QStringLiteral("1000"));
    xml.writeTextElement(QStringLiteral("Title"), QLatin1String(row->title));
    xml.writeTextElement(QStringLiteral("IP_Address_Dev"), input.address);
    xml.writeTextElement(QStringLiteral("Application_Port"), QLatin1String(row->applicationPort));
    xml.writeTextElement(QStringLiteral("Boot_Port"), QStringLiteral("2008"));
    xml.writeTextElement(QStringLiteral("Boot_Port_Sec"), QStringLiteral("2007"));
    // 0x07800 and 0x78000 are two different addresses, not two spellings of one.
    xml.writeTextElement(QStringLiteral("Address_Protection"), writer == JobWriter::NewBoot
                                                                   ? QStringLiteral("0x07800")
                                                                   : QStringLiteral("0x78000"));
    if (row->addressProtectionSec)
        xml.writeTextElement(QStringLiteral("Address_Protection_Sec"), QStringLiteral("0x07800"));

    // This list comes from protections alone. The numbers in mbusMain and mbusSecond reach the job
    // only through the protection text of single operations.
    xml.writeStartElement(QStringLiteral("Protections"));
    for (const QString &number : ids.protections)
        xml.writeTextElement(QStringLiteral("Protection"), number);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Operations"));
    // Firmware comes before the bank files. firmwareOperation relies on this order when it keeps
    // the device in the boot loader for a configuration that follows.
    if (input.choices.firmware) {
        for (const FirmwareImage &image : row->firmware)
            writeOperation(xml, firmwareOperation(writer, image, input, ids));
    }
    // May be null for a product without a memory map; the job then has neither bank operations nor
    // an STM32 part.
    const MemoryMap *map = memoryMap(*input.product);
    if (input.choices.configuration && map) {
        // Banks are written in the order of the map. Those for the STM32 are passed over here,
        // because they belong in an element of their own after Operations is closed.
        for (const BankLoad &bank : map->loads) {
            if (bank.loader != BankLoader::Stm32)
                writeOperation(xml, configurationOperation(writer, bank, input, ids));
        }
    }
    xml.writeEndElement(); // Operations

    // Without a map the loop runs over an empty list. The loop keeps the list alive only while it
    // runs, so no reference to a bank may be kept beyond it.
    for (const BankLoad &bank : map ? map->loads : QList<BankLoad>()) {
        if (bank.loader == BankLoader::Stm32)
            writeStm32(xml, input, bank);
    }

    xml.writeEndElement(); // Ethernet_Update
    return file.finish();
}

} // namespace

// The M-Bus lists are filled for every product, also for one that is no M-Bus gateway; they have
// an effect only where a role asks for them. protections stays empty for a type without a row.
ProductIdentification productIdentification(const ProductInfo &product)
{
    ProductIdentification ids;
    if (const JobRow *row = jobRow(product))
        ids.protections = row->protections;
    // The M-Bus gateways share their controllers.
    ids.mbusMain = {QStringLiteral("0x10A"), QStringLiteral("0x11A"), QStringLiteral("0x12A")};
    ids.mbusSecond = {QStringLiteral("0x20A"), QStringLiteral("0x215")};
    return ids;
}

// Lists bare names and takes the first name of each entry without regard to the map type, so the
// answer depends on the product alone. A type without a row gives an empty list.
QStringList firmwareImages(const ProductInfo &product)
{
    QStringList images;
    if (const JobRow *row = jobRow(product)) {
        for (const FirmwareImage &image : row->firmware)
            images.append(QString::fromLatin1(image.image));
    }
    return images;
}

// Follows the firmware part of buildJobFile step by step: the images of the row, then the STM32
// image. A change to one has to be made in the other, or the files checked before an update would
// differ from those the job names. input.mapType must be settled beforehand, as it picks between
// the two image names.
QStringList jobFirmwareFiles(const JobFileInput &input)
{
    QStringList files;
    const JobRow *row = input.product ? jobRow(*input.product) : nullptr;
    if (!row || !input.choices.firmware)
        return files;
    for (const FirmwareImage &image : row->firmware)
        files.append(firmwareFile(image, input));
    if (const MemoryMap *map = memoryMap(*input.product)) {
        for (const BankLoad &bank : map->loads) {
            if (bank.loader == BankLoader::Stm32)
                files.append(stm32FirmwareFile(input));
        }
    }
    return files;
}

// Also tells UpdateLock whether there is a job file to lock, and prepareUpdate whether a job can
// be built.
JobWriter jobWriterOf(const ProductInfo &product)
{
    const JobRow *row = jobRow(product);
    return row ? row->writer : JobWriter::None;
}

// This and the next two functions only fix the writer; buildJobFile turns away a type whose row
// names another one.
QByteArray Compile_XML_Parameter(const JobFileInput &input)
{
    return buildJobFile(JobWriter::General, input);
}

QByteArray Compile_XML_Parameter_PnMbus(const JobFileInput &input)
{
    return buildJobFile(JobWriter::MBus, input);
}

QByteArray Compile_XML_Parameter_New_Boot(const JobFileInput &input)
{
    return buildJobFile(JobWriter::NewBoot, input);
}

// Takes the writer from the row, so the comparison in buildJobFile cannot fail on this path. The
// switch has no default label, which lets a compiler warn here when a new writer is added to the
// enum.
QByteArray jobFileBytes(const JobFileInput &input)
{
    if (!input.product)
        return QByteArray();
    switch (jobWriterOf(*input.product)) {
    case JobWriter::General:
        return Compile_XML_Parameter(input);
    case JobWriter::MBus:
        return Compile_XML_Parameter_PnMbus(input);
    case JobWriter::NewBoot:
        return Compile_XML_Parameter_New_Boot(input);
    case JobWriter::None:
        break;
    }
    return QByteArray();
}

// The one source of this path: prepareUpdate writes the job there and UpdateLock derives the name
// of its lock file from it, so both have to pass the same folder.
QString jobFilePath(const QString &exeDir)
{
    return exeDir + QStringLiteral("/Ethernet_Update.xml");
}

// The first two cases answer without opening the file, so an unreadable parameter file cannot hold
// up a product that has only the dynamic map. mapType must not be null, and it keeps its former
// value when reading fails.
bool Get_Map_Type_ModMSnmp(const ProductInfo &product, const QString &parGenPath, int *mapType,
                           QString *error)
{
    if (product.snmpAgent && product.snmpAgent->map == SnmpMapChoice::DynamicOnly) {
        *mapType = 1;
        return true;
    }
    if (parGenPath.isEmpty() || !pathExists(parGenPath)) {
        *mapType = 1;
        return true;
    }
    // Numbers other than 0 and 1 are passed on unchanged; firmwareFile treats a 2 just like a 0.
    XmlElementTexts texts;
    if (!texts.read(parGenPath, error))
        return false;
    *mapType = intTextOr(texts.allText(QLatin1StringView("SNMP_MapType")), 0);
    return true;
}

// The order is that of the rows, not numerical: type 10 comes after 2004.
QList<int> jobFileProductTypes()
{
    QList<int> types;
    for (const JobRow &row : jobRows())
        types.append(row.type);
    return types;
}
