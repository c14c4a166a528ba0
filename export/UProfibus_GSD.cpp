/*
 * Builds the text of a PROFIBUS GSD file and writes it to disk for the product types that have a
 * row in gsdModels. The normal path is to read the two data lengths from "ParGen.xml", turn them
 * into master-side input and output, and pass them to the writer, which checks the module count
 * before the lines are composed. The append functions each add one section to a shared
 * QStringList, so their call order is the order of the file. Nothing is kept between calls; the
 * constant model table is the one thing the functions share.
 */
#include "UProfibus_GSD.h"

#include "export/AnsiText.h"
#include "export/ExportParGen.h"
#include "export/MakerSettings.h"

#include "shared/AtomicFile.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

namespace {

// Bytes a module carries at most.
constexpr qint32 moduleBytes = 64;
// Modules a station may have.
constexpr qint64 maxModules = 255;
// Content of a banner line between ";*" and the closing "*" in column 85.
constexpr int bannerWidth = 82;

// What differs between the gateways with a GSD file, one row per product type.
struct GsdModel
{
    // Key compared with ProductInfo::type. It must be unique in the table, because the lookup
    // stops at the first match.
    int productType;
    // Goes into the banner as it stands, as functionLine does, without passing through bannerLine.
    // Both must therefore bring their own leading semicolon, padding and closing star.
    const char *titleLine;
    const char *functionLine;
    const char *orderNumber;
    // Feeds the keywords Model_Name, OrderNumber and Slave_Family, so a change here shows in three
    // places of the file.
    const char *modelCode;
    // Stands between double quotes in Info_Text and must hold none itself.
    const char *functionText;
    // The counts of "ParGen.xml" name the data as the master reads and writes it
    // (PROFIBUS_SLAVE_NB_IN is its input); otherwise the other way round.
    bool countsAsTheMasterSees;
};

// A type has a GSD file exactly when it has a row here: reading, composing and writing each start
// with a lookup in this table.
const GsdModel gsdModels[] = {
    {3, ";********************* PROFINET / PROFIBUS Slave - Converter ************************",
     ";* Function:       PROFINET / PROFIBUS Slave - Converter                            *",
     "GW-PnPbusS-A1", "GW-PnPbusS", "PROFINET / PROFIBUS Slave - Converter", true},
    {23, ";******************** PROFIBUS Slave / SNMP Agent - Converter ***********************",
     ";* Function:       PROFIBUS Slave / SNMP Agent - Converter                          *",
     "GW-PbusSSnmp-A1", "GW-PbusSSnmp", "PROFIBUS Slave / SNMP Agent - Converter", false},
};

// Gives a pointer into the constant table, valid for the whole run and not owned by the caller, or
// null for a type without a row. Callers must test it before use.
const GsdModel *gsdModel(const ProductInfo &product)
{
    for (const GsdModel &model : gsdModels) {
        if (model.productType == product.type)
            return &model;
    }
    return nullptr;
}

// Shared by reading and writing, so that both refuse a type without a model in the same words.
QString noGsdFile(const ProductInfo &product)
{
    return QStringLiteral("The gateway %1 has no GSD file.").arg(product.gatewayName());
}

// Two characters in front, 82 of padded content and the star give 85 columns. The padding does not
// cut, so a longer content would push the star to the right.
QString bannerLine(const QString &content)
{
    return QStringLiteral(";*") + content.leftJustified(bannerWidth, u' ') + u'*';
}

// Adds the quotes without escaping anything inside. The callers pass text built from the model
// table and literals, which holds no quote.
QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// "0x" and at least two upper-case hexadecimal digits.
QString hexByte(qint32 value)
{
    // The prefix stays outside toUpper, which would otherwise turn its x into a capital. Examples:
    // 5 gives 0x05 and 63 gives 0x3F. Values above 255 would take more than two digits, which the
    // module limit in Write_GSD_File prevents for module numbers.
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Full modules of 64 bytes, then what remains (1 to 64 bytes); none for 0 or less.
qint32 moduleCount(qint32 length)
{
    // Subtracting one before the division keeps exact multiples from opening an extra module: 64
    // gives 63 / 64 + 1 = 1, 65 gives 2 and 128 gives 2. Unlike adding 63 first, it cannot
    // overflow for a length near the 32-bit limit.
    return length <= 0 ? 0 : (length - 1) / moduleBytes + 1;
}

// Each array element becomes one line. Neighbouring literals without a comma between them are
// joined by the language into one element, which is how the long rules are split in the source; a
// comma added there would produce a stray second line.
void appendLines(QStringList &lines, std::initializer_list<const char *> texts)
{
    for (const char *text : texts)
        lines.append(QString::fromLatin1(text));
}

void appendEmpty(QStringList &lines, int count)
{
    for (int i = 0; i < count; ++i)
        lines.append(QString());
}

// Each line written here begins with a semicolon, which makes it a comment in a GSD file. That is
// why the block may stand in front of the "#Profibus_DP" line.
void appendBanner(QStringList &lines, const GsdModel &model)
{
    const MakerSettings &maker = makerSettings();
    // Eleven blanks are as wide as " Vendor:   ", so the address lines start in the same column as
    // the company name.
    const QString indent(11, u' ');
    const QString blankLine = bannerLine(QString());
    const QString rule = QStringLiteral(
        ";* ================================================================================ *");
    lines << QStringLiteral(";") << QString::fromLatin1(model.titleLine) << rule << blankLine;
    lines << bannerLine(QStringLiteral(" Vendor:   ") + maker.companyName)
          << bannerLine(indent + maker.streetAddress)
          << bannerLine(indent + maker.postalCode + u' ' + maker.town)
          << bannerLine(indent + maker.province + QStringLiteral(" - ") + maker.country)
          << bannerLine(indent + QStringLiteral("Tel. : ") + maker.phone)
          << bannerLine(indent + QStringLiteral("FAX. : ") + maker.fax)
          << bannerLine(indent + QStringLiteral("eMail: ") + maker.supportEmail);
    lines << blankLine << rule << blankLine << QString::fromLatin1(model.functionLine) << blankLine
          << blankLine
          << bannerLine(QStringLiteral(" Order Number : ") + QLatin1String(model.orderNumber))
          << blankLine << blankLine
          << QStringLiteral(";*********************************************************************"
                            "***************");
    // Unlike blankLine, which is an empty row inside the star frame, these are truly empty lines
    // that set the banner apart from what follows.
    appendEmpty(lines, 2);
}

// The numbers tie the two lists together: Prm_Text_Ref=1 in the alarm entries points to the
// disable/enable texts, 2 to the clock directions and 3 to the timebases. Renumber a PrmText only
// together with its references, and keep value ranges and texts in step, as with the timebase
// range 1-5 and Text(1) to Text(5).
void appendTextDefinitions(QStringList &lines)
{
    appendLines(
        lines,
        {
            ";====================================================================================",
            ";==== Prm-Text-Def-List =============================================================",
            ";====================================================================================",
            "",
            "PrmText=1",
            "Text(0)=\"disable\"",
            "Text(1)=\"enable\"",
            "EndPrmText",
            "",
            "PrmText  = 2",
            "Text(0)  = \"clock up\"",
            "Text(1)  = \"clock down\"",
            "EndPrmText",
            "",
            "PrmText  = 3",
            "Text(1)  = \"10\"",
            "Text(2)  = \"20\"",
            "Text(3)  = \"30\"",
            "Text(4)  = \"40\"",
            "Text(5)  = \"50\"",
            "EndPrmText",
            "",
            "",
            ";===================================================================================="
            "=",
            ";==== Ext-User-Prm-Data-Def-List "
            "=====================================================",
            ";===================================================================================="
            "=",
            "",
            "ExtUserPrmData=1 \"[SlotNumber]\"",
            "Unsigned8 0 0-32",
            "EndExtUserPrmData",
            "",
            "ExtUserPrmData=2 \"Diagnostic Alarm\"",
            "Bit(0) 0 0-1",
            "Prm_Text_Ref=1",
            "EndExtUserPrmData",
            "",
            "ExtUserPrmData=3 \"Process Alarm\"",
            "Bit(1) 0 0-1",
            "Prm_Text_Ref=1",
            "EndExtUserPrmData",
            "",
            "ExtUserPrmData=4 \"Counter mode\"",
            "Unsigned8 0 0-1",
            "Prm_Text_Ref=2",
            "EndExtUserPrmData",
            "",
            "ExtUserPrmData=5 \"Counter timebase (ms)\"",
            "Unsigned8 1 1-5",
            "Prm_Text_Ref=3",
            "EndExtUserPrmData",
            "",
            "ExtUserPrmData=6 \"Counter high-limit\"",
            "Unsigned16 65535 0-65535",
            "EndExtUserPrmData",
            "",
            "ExtUserPrmData=7 \"Counter low-limit\"",
            "Unsigned16 0 0-65535",
            "EndExtUserPrmData",
            "",
            "",
        });
}

// Fixed text except for Model_Name and Ident_Number, which depend on the product.
void appendGeneralKeywords(QStringList &lines, const ProductInfo &product, const GsdModel &model)
{
    appendLines(lines, {
                           ";======================================================================"
                           "===============",
                           ";==== General DP Keywords "
                           "============================================================",
                           ";======================================================================"
                           "===============",
                           "",
                           "GSD_Revision = 5",
                           "Vendor_Name = \"Korvan\"",
                       });
    lines << QStringLiteral("Model_Name = ") + quoted(QLatin1String(model.modelCode));
    lines << QStringLiteral("Revision = \"1.00\"");
    // A DP master sends this number when it parameterises the slave, and the slave accepts only
    // its own. It therefore has to come from the product and not from a constant shared by the
    // models.
    lines << QStringLiteral("Ident_Number = ") + profinetIdText(profibusIdentNumber(product));
    // Every rate marked as supported below has a matching MaxTsdr line further down, ten of each.
    // Add or remove a rate in both lists.
    appendLines(
        lines,
        {
            "Protocol_Ident = 0",
            "Station_Type = 0",
            "FMS_supp = 0",
            "Hardware_Release = \"V1.00\"",
            "Software_Release = \"V1.00\"",
            "Redundancy = 0",
            "Repeater_Ctrl_Sig = 2",
            "24V_Pins = 0",
            "",
            "",
            ";==============================================================================",
            ";==== Supported baudrates =====================================================",
            ";==============================================================================",
            "",
            "9.6_supp = 1",
            "19.2_supp = 1",
            "45.45_supp = 1",
            "93.75_supp = 1",
            "187.5_supp = 1",
            "500_supp = 1",
            "1.5M_supp = 1",
            "3M_supp = 1",
            "6M_supp = 1",
            "12M_supp = 1",
            "",
            "MaxTsdr_9.6=15",
            "MaxTsdr_19.2=15",
            "MaxTsdr_45.45=15",
            "MaxTsdr_93.75=15",
            "MaxTsdr_187.5=15",
            "MaxTsdr_500=15",
            "MaxTsdr_1.5M=20",
            "MaxTsdr_3M=35",
            "MaxTsdr_6M=50",
            "MaxTsdr_12M=95",
            "",
            "",
        });
}

// Expects lengths already seen from the master's side, and copies them into the limits without
// swapping them.
void appendSlaveValues(QStringList &lines, const GsdModel &model, const GsdLengths &lengths)
{
    const QString modelCode = QLatin1String(model.modelCode);
    appendLines(
        lines,
        {
            ";==============================================================================",
            ";==== Slave specific values ===================================================",
            ";==============================================================================",
            "",
        });
    lines << QStringLiteral("OrderNumber=") + quoted(modelCode);
    lines << QStringLiteral("Slave_Family = 9@Korvan@") + modelCode;
    lines << QStringLiteral("Implementation_Type = \"VPC3+\"");
    lines << QStringLiteral("Info_Text=") +
                 quoted(QStringLiteral("Korvan: ") + QLatin1String(model.functionText));
    appendLines(lines, {
                           "Bitmap_Device = \"DPV0_1N\"",
                           "Bitmap_SF=\"DPV0_1S\"",
                           "",
                           "Freeze_Mode_supp=1",
                           "Sync_Mode_supp=1",
                           "Fail_Safe=1",
                           "Auto_Baud_supp=1",
                           "Set_Slave_Add_supp=0",
                           "",
                           "Min_Slave_Intervall=6",
                           "",
                           "Modular_Station=1",
                       });
    // Must equal the number of modules that appendModuleDefinitions lists, which holds because
    // both rely on moduleCount. The directions are rounded up separately, since a module carries
    // one direction: 100 bytes in and 10 out give 2 + 1 = 3, although 110 bytes would fit into two
    // modules.
    const qint32 modules = moduleCount(lengths.input) + moduleCount(lengths.output);
    lines << QStringLiteral("Max_Module=%1").arg(modules);
    lines << QStringLiteral("Modul_Offset=1");
    lines << QStringLiteral("Max_Input_Len=%1").arg(lengths.input);
    lines << QStringLiteral("Max_Output_Len=%1").arg(lengths.output);
    // 64 bits: two lengths near the 32-bit limit must not wrap into a negative sum.
    lines << QStringLiteral("Max_Data_Len=%1").arg(qint64(lengths.input) + lengths.output);
    appendLines(
        lines,
        {
            "Max_Diag_Data_Len=15",
            "",
            "WD_Base_1ms_supp = 1",
            "Publisher_supp = 1",
            "",
            ";==============================================================================",
            ";==== User-Prm-Data ===========================================================",
            ";==============================================================================",
            "",
            "Max_User_Prm_Data_Len = 12",
            "Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00",
            "",
            ";==============================================================================",
            ";==== Modulstatus =============================================================",
            ";==============================================================================",
            "",
            "Unit_Diag_Area = 24 - 25",
            "Value(1)= \"Slot 1: Module error\"",
            "Value(2)= \"Slot 1: Wrong module\"",
            "Value(3)= \"Slot 1: No module\"",
            "Unit_Diag_Area_End",
            "Unit_Diag_Area = 26 - 27",
            "Value(1)= \"Slot 2: Module error\"",
            "Value(2)= \"Slot 2: Wrong module\"",
            "Value(3)= \"Slot 2: No module\"",
            "Unit_Diag_Area_End",
            "",
            "",
        });
}

// The modules of one kind, numbered on from number: full 64-byte modules, then the rest.
void appendModules(QStringList &lines, const char *kind, quint8 identifier, qint32 length,
                   qint32 *number)
{
    // For a length of 0 or less the count is 0, so the loop adds nothing and the number stays as
    // it was.
    const qint32 count = moduleCount(length);
    for (qint32 m = 0; m < count; ++m) {
        // Raises the caller's counter first, so numbering starts at 1 and the next kind carries on
        // where this one stopped.
        const qint32 k = ++*number;
        // All but the last module are full. For 150 bytes the count is 3 and the sizes are 64, 64
        // and 150 - 2 * 64 = 22.
        const qint32 bytes = m + 1 < count ? moduleBytes : length - m * moduleBytes;
        // The second identifier byte holds the size less one, so 64 bytes become 0x3F and 22
        // become 0x15. The last byte repeats the module number, which is what limits a station to
        // 255 modules.
        lines << QStringLiteral("Module=\"%1  (PORT%2)    \" %3,%4,0x00,%5")
                     .arg(QLatin1String(kind))
                     .arg(k)
                     .arg(hexByte(identifier), hexByte(bytes - 1), hexByte(k));
        // The module's reference number, by which the slot definitions name it.
        lines << QString::number(k);
        lines << QStringLiteral("EndModule");
    }
}

void appendModuleDefinitions(QStringList &lines, const GsdLengths &lengths)
{
    appendLines(
        lines,
        {
            ";==============================================================================",
            ";==== Module-Definition-List ==================================================",
            ";==============================================================================",
            "",
        });
    // One counter serves both calls, inputs first. With 100 bytes in and 10 out, the inputs become
    // modules 1 and 2 and the output module 3. Swapping the calls would renumber the modules and
    // so change their identifiers.
    qint32 number = 0;
    // 0x42 and 0x82: input and output announcing two bytes of maker data, the module
    // number among them.
    appendModules(lines, "DI", 0x42, lengths.input, &number);
    appendModules(lines, "DO", 0x82, lengths.output, &number);
    appendEmpty(lines, 3);
    lines << QStringLiteral("SlotDefinition");
    // One slot per module. The single arg call fills all four places, so slot 3 reads Slot(3) =
    // "Slot 3" 3 3: module 3 is both the default and the one module allowed there.
    for (qint32 s = 1; s <= number; ++s)
        lines << QStringLiteral("Slot(%1) = \"Slot %1\" %1 %1").arg(s);
    lines << QStringLiteral("EndSlotDefinition");
    appendEmpty(lines, 4);
}

} // namespace

bool Read_GSD_Lengths(const ProductInfo &product, const Configuration &configuration,
                      GsdLengths *lengths, QString *error)
{
    // The type is checked before any file is opened. On each failing path *lengths keeps its old
    // content.
    const GsdModel *model = gsdModel(product);
    if (!model) {
        if (error)
            *error = noGsdFile(product);
        return false;
    }
    // Stays empty when the file does not exist; the calls below then fall back to their default of
    // 0.
    std::optional<XmlElementTexts> parGen;
    if (!loadExportParGen(configuration, &parGen, error))
        return false;
    const qint32 nbIn = parGenInt(parGen, "PROFIBUS_SLAVE_NB_IN", 0);
    const qint32 nbOut = parGenInt(parGen, "PROFIBUS_SLAVE_NB_OUT", 0);
    // With 32 in PROFIBUS_SLAVE_NB_IN and 16 in PROFIBUS_SLAVE_NB_OUT, type 3 gets input 32 and
    // output 16, while type 23 gets input 16 and output 32.
    if (model->countsAsTheMasterSees)
        *lengths = {nbIn, nbOut};
    else
        *lengths = {nbOut, nbIn};
    return true;
}

bool readGsdExportLengths(const ProductInfo &product, const Configuration &configuration,
                          GsdLengths *lengths, QString *error)
{
    // Has to come before the read, which would accept the missing file and report success with
    // zero lengths. It also means that a type without a model gets the message about the missing
    // file first.
    if (!exportFileExists(configuration.File_ParGen)) {
        if (error)
            *error = uiText(336);
        return false;
    }
    return Read_GSD_Lengths(product, configuration, lengths, error);
}

QStringList gsdFileLines(const ProductInfo &product, const GsdLengths &lengths)
{
    const GsdModel *found = gsdModel(product);
    if (!found)
        return {};
    const GsdModel &model = *found;
    QStringList lines;
    appendBanner(lines, model);
    // The keyword line that opens the GSD data proper; only comments and empty lines may precede
    // it.
    appendLines(lines, {"#Profibus_DP", "", ""});
    appendTextDefinitions(lines);
    appendGeneralKeywords(lines, product, model);
    appendSlaveValues(lines, model, lengths);
    appendModuleDefinitions(lines, lengths);
    return lines;
}

bool Write_GSD_File(const QString &path, const ProductInfo &product, const GsdLengths &lengths,
                    QString *error, IfExists ifExists)
{
    // Without this test the empty list from gsdFileLines would be written as a file without
    // content.
    if (!gsdModel(product)) {
        if (error)
            *error = noGsdFile(product);
        return false;
    }
    // The module number is one byte of each module's identifier.
    const qint64 modules = qint64(moduleCount(lengths.input)) + moduleCount(lengths.output);
    if (modules > maxModules) {
        if (error)
            *error = QStringLiteral("The PROFIBUS data lengths (%1 bytes in, %2 bytes out) need "
                                    "%3 modules; a GSD file describes at most %4.")
                         .arg(lengths.input)
                         .arg(lengths.output)
                         .arg(modules)
                         .arg(maxModules);
        return false;
    }
    return writeFileWhole(path, ansiTextLines(gsdFileLines(product, lengths)), error, ifExists);
}

QString gsdFilePath(const QString &chosen)
{
    // "plant.GSD" stays as it is, "plant" becomes "plant.gsd" and "plant.txt" becomes
    // "plant.txt.gsd", since another extension is kept and not replaced.
    if (chosen.endsWith(QLatin1String(".gsd"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QLatin1String(".gsd");
}

QList<int> gsdModelProductTypes()
{
    // Taken from the table itself, so a new row appears here without further change.
    QList<int> types;
    for (const GsdModel &model : gsdModels)
        types.append(model.productType);
    return types;
}
