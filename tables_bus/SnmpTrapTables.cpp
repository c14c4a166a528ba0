/*
 * Describes the editor of the two SNMP object tables as data and supplies the rules its rows must
 * pass. The spec built at the end joins the column lists, the row checks and a hook that runs
 * before each load. That hook writes the map type into an integer shared with the layout closures,
 * which read it again at each call, so the shown columns, the write page and the Conversion rule
 * follow the latest load. The product and configuration are held by address and must outlive the
 * spec.
 */
#include "SnmpTrapTables.h"

#include "shared/GridColumns.h"
#include "shared/IntText.h"
#include "shared/ParGenLimit.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/RowRules.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"

#include <QFileInfo>

#include <memory>

namespace {

// Both the start value of the Enable boxes and the text that ticked cells are compared with after
// upper-casing.
const QString yes = QStringLiteral("Y");
const QStringList typeItems = {QStringLiteral("Int"), QStringLiteral("String")};
// Offered in an editable drop-down, so another name can be typed as well.
const QStringList communitySuggestions = {QStringLiteral("Public"), QStringLiteral("Private")};
// Community names and descriptions are 15 characters in the agent.
constexpr int snmpTextChars = 15;

// Column 1 is Enable in both grids, directly after the row numbers, so one test serves both.
// Lower-case "y" counts as ticked; an empty cell does not.
bool isEnabled(const GridModel &grid, int row)
{
    return asciiUpper(grid.cell(row, 1)) == yes;
}

// Anything other than INT counts as a string, a blank type included, so checkTable rejects blank
// types before it asks.
bool isIntRow(const GridModel &grid, int row, int typeColumn)
{
    return asciiUpper(grid.cell(row, typeColumn)) == QLatin1String("INT");
}

// A cell holding nothing but blanks counts as empty.
bool blank(const GridModel &grid, int row, int column)
{
    return trimBlanks(grid.cell(row, column)).isEmpty();
}

// Texts of the rules that both tables have, by table.
struct SharedRuleTexts
{
    // The two tables below are filled by position, so their numbers must keep this order; a swap
    // would still compile but show the wrong message.
    int community, type, position, startBit, stringStartBit, intBits, stringBytes, description,
        conversion;
};
const SharedRuleTexts readTexts{1076, 1061, 1063, 1064, 1065, 1066, 1067, 1077, 1085};
const SharedRuleTexts writeTexts{1078, 1069, 1070, 1071, 1072, 1073, 1074, 1079, 1086};

// Lets one checkTable serve both grids although the same field sits in different places: counting
// from the row numbers as 0, Position is column 8 in the read list and 4 in the write list.
struct SharedColumns
{
    int community, type, position, bit, numBits, description, conversion;
};
const SharedColumns readColumns{
    SnmpReadColumn::Community_Name, SnmpReadColumn::Type,
    SnmpReadColumn::Position,       SnmpReadColumn::Bit,
    SnmpReadColumn::NumBits,        SnmpReadColumn::Description,
    SnmpReadColumn::Conversion,
};
const SharedColumns writeColumns{
    SnmpWriteColumn::Community_Name, SnmpWriteColumn::Type,
    SnmpWriteColumn::Position,       SnmpWriteColumn::Bit,
    SnmpWriteColumn::NumBits,        SnmpWriteColumn::Description,
    SnmpWriteColumn::Conversion,
};

// The rules of one table in their order; the read table adds the timer before the
// position and the IP address after the description. Descriptions that pass are
// collected for the uniqueness test.
TableCheckResult checkTable(const GridModel &grid, bool isRead, bool conversionShown,
                            QStringList *descriptions)
{
    const SharedColumns &c = isRead ? readColumns : writeColumns;
    const SharedRuleTexts &t = isRead ? readTexts : writeTexts;
    // The first broken rule ends the row, so later rules can rely on earlier ones. An empty
    // optional means that the row passes or is skipped.
    return checkTableRows(grid, uiText(1060), [&](int row) -> std::optional<RowRuleFailure> {
        // Disabled rows are skipped before anything else, so they may be incomplete, and their
        // descriptions do not take part in the uniqueness test.
        if (!isEnabled(grid, row))
            return std::nullopt;
        // Check_Identifier_Chars returns true for a text it rejects, so true is the failing case.
        if (Check_Identifier_Chars(grid.cell(row, c.community), 0))
            return failWith(t.community);
        if (blank(grid, row, c.type))
            return failWith(t.type);
        // Time counts only while On_Timer is ticked; with the box clear its content is ignored.
        if (isRead && asciiUpper(grid.cell(row, SnmpReadColumn::On_Timer)) == yes &&
            outside(cellNumber(grid, row, SnmpReadColumn::Time), 1, 1000000000))
            return failWith(1062);
        if (blank(grid, row, c.position))
            return failWith(t.position);
        if (blank(grid, row, c.bit))
            return failWith(t.startBit);
        const bool intRow = isIntRow(grid, row, c.type);
        // The comparison is on text, not on a number: " 0 " passes after trimming, but "00" fails.
        // A blank Bit has already been reported by the rule before.
        if (!intRow && trimBlanks(grid.cell(row, c.bit)) != QLatin1String("0"))
            return failWith(t.stringStartBit);
        // NumBits has two units: bits for an Int, bytes for a String. A value of 20 therefore
        // passes for an Int (1 to 64) and fails for a String (1 to 16).
        const qint64 size = cellNumber(grid, row, c.numBits);
        if (intRow && outside(size, 1, 64))
            return failWith(t.intBits);
        if (!intRow && outside(size, 1, 16))
            return failWith(t.stringBytes);
        const QString description = grid.cell(row, c.description);
        if (Check_Identifier_Chars(description, 1))
            return failWith(t.description);
        // Added before the last rules have run; this does no harm, because a failure there makes
        // checkSnmpTables return before it compares the list.
        descriptions->append(description);
        if (isRead) {
            uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
            // True means that the address could not be parsed. The four bytes are needed only for
            // the call and are then dropped.
            if (Parse_IP_Address(grid.cell(row, SnmpReadColumn::IP_Address), b1, b2, b3, b4))
                return failWith(1068);
        }
        // Tested only while the column is visible, since the user could not fill in a hidden one.
        if (conversionShown && blank(grid, row, c.conversion))
            return failWith(t.conversion);
        return std::nullopt;
    });
}

// The place of an entry in the list is its grid column, starting with the row numbers at 0.
// Inserting or moving an entry therefore needs the same change in SnmpReadColumn, through which
// checkTable reads the cells.
QList<GridColumn> readColumnsOf(const ProductInfo &product, const std::shared_ptr<int> &mapType)
{
    // Captures the pointer to the map type, not its value; a copied number would freeze the layout
    // at what it was when the columns were built.
    const auto layout = [product = &product, mapType] {
        return snmpTableLayout(*product, *mapType);
    };
    return {
        enabledRowNumberColumn(1016, SnmpReadColumn::Enable),
        // A row without Enable loads unticked: the compile leaves it out.
        withHint(startingWith(checkColumn(1017, "Enable", 50), yes), 1039),
        withHint(
            typingLimit(editableDropDownColumn(1018, "Community_Name", 112, communitySuggestions),
                        snmpTextChars),
            1040),
        withHint(dropDownColumn(1019, "Type", 64, typeItems), 1041),
        withHint(checkColumn(1020, "On_Change", 70), 1042),
        withHint(shownWhen(checkColumn(1021, "On_Command", 60),
                           [layout] { return layout().onCommandShown; }),
                 1043),
        withHint(checkColumn(1022, "On_Timer", 64), 1044),
        withHint(textColumn(1023, "Time", 64), 1045),
        withHint(dropDownColumn(1024, "Position", 62, numberChoices(snmpDataAreaBytes)), 1046),
        withHint(dropDownColumn(1025, "Bit", 60, numberChoices(8)), 1047),
        withHint(textColumn(1026, "NumBits", 104), 1048),
        withHint(typingLimit(textColumn(1027, "Description", 96), snmpTextChars), 1049),
        withHint(textColumn(1028, "IP_Address", 96), 1050),
        withHint(
            shownWhen(withDefault(dropDownColumn(1081, "Conversion", 90, snmpConversionItems()),
                                  QStringLiteral("None")),
                      [layout] { return layout().conversionShown; }),
            1083),
        withHint(textColumn(1029, "Mnemonic", 230), 1051),
    };
}

// Follows the same ordering rule with SnmpWriteColumn. This table has no trigger columns, no Time
// and no IP address.
QList<GridColumn> writeColumnsOf(const ProductInfo &product, const std::shared_ptr<int> &mapType)
{
    const auto layout = [product = &product, mapType] {
        return snmpTableLayout(*product, *mapType);
    };
    return {
        enabledRowNumberColumn(1030, SnmpWriteColumn::Enable),
        withHint(startingWith(checkColumn(1031, "Enable", 50), yes), 1052),
        withHint(
            typingLimit(editableDropDownColumn(1032, "Community_Name", 112, communitySuggestions),
                        snmpTextChars),
            1053),
        withHint(dropDownColumn(1033, "Type", 64, typeItems), 1054),
        withHint(dropDownColumn(1034, "Position", 62, numberChoices(snmpDataAreaBytes)), 1055),
        withHint(dropDownColumn(1035, "Bit", 60, numberChoices(8)), 1056),
        withHint(textColumn(1036, "NumBits", 104), 1057),
        withHint(typingLimit(textColumn(1037, "Description", 96), snmpTextChars), 1058),
        withHint(
            shownWhen(withDefault(dropDownColumn(1082, "Conversion", 90, snmpConversionItems()),
                                  QStringLiteral("None")),
                      [layout] { return layout().conversionShown; }),
            1084),
        withHint(textColumn(1038, "Mnemonic", 600), 1059),
    };
}

// Gathers the product types whose agents have write objects; the result limits the types for which
// the write section is stored.
QList<int> typesWithWriteObjects()
{
    QList<int> types;
    for (const ProductInfo &product : productRows()) {
        if (snmpWriteObjects(product))
            types.append(product.type);
    }
    return types;
}

// The file's version for a type without the map editor, which never writes it.
const QString versionWithoutEditor = QStringLiteral("1.202");

} // namespace

// "None" is also the default that both Conversion columns spell out themselves, so renaming it
// here means changing it there too.
QStringList snmpConversionItems()
{
    return {
        QStringLiteral("None"),        QStringLiteral("Float"),        QStringLiteral("Float * 10"),
        QStringLiteral("Float * 100"), QStringLiteral("Float * 1000"), QStringLiteral("Float / 10"),
        QStringLiteral("Float / 100"), QStringLiteral("Float / 1000"), QStringLiteral("Int * 10"),
        QStringLiteral("Int * 100"),   QStringLiteral("Int * 1000"),
    };
}

// Starts from the defaults of SnmpTableLayout and changes only what the agent requires; a product
// without an agent keeps them all.
SnmpTableLayout snmpTableLayout(const ProductInfo &product, int mapType)
{
    SnmpTableLayout layout;
    if (!product.snmpAgent)
        return layout;
    const SnmpAgentFacts &agent = *product.snmpAgent;
    // For converting agents the map type decides: 1 shows Conversion and sets the Mnemonic widths
    // to 180 and 500, while another value, such as 0, only sets the read width to 280. Other
    // agents ignore the map type, and those with an On_Command column keep every default.
    if (agent.convertsValues) {
        layout.onCommandShown = agent.onCommandColumn;
        if (mapType == 1) {
            layout.conversionShown = true;
            layout.writePageShown = agent.writeObjects;
            layout.readMnemonicWidth = 180;
            layout.writeMnemonicWidth = 500;
        } else {
            layout.readMnemonicWidth = 280;
        }
    } else if (!agent.onCommandColumn) {
        layout.onCommandShown = false;
        layout.readMnemonicWidth = 280;
    }
    return layout;
}

// Falls back to 1, the value with which snmpTableLayout shows Conversion for a converting agent.
// Converting agents whose map is not chosen by MapType get 1 as well, so their Conversion column
// is always shown.
int snmpMapTypeOfConfiguration(const ProductInfo &product, const Configuration &configuration)
{
    // The map type changes the editor only where the agent converts values.
    if (!product.snmpAgent || product.snmpAgent->map != SnmpMapChoice::MapType ||
        !product.snmpAgent->convertsValues)
        return 1;
    if (configuration.File_ParGen.isEmpty() || !pathExists(configuration.File_ParGen))
        return 1;
    QString error;
    const qint32 mapType =
        readParGenLimit(configuration, QStringLiteral("SNMP_MapType"), 0, &error);
    // The error text, not the number, tells whether the read succeeded; after a failure the
    // returned number is discarded.
    return error.isEmpty() ? mapType : 1;
}

QString snmpTrapVersion(const ProductInfo &product)
{
    if (!product.snmpAgent)
        return versionWithoutEditor;
    return QString::fromLatin1(product.version);
}

// Both tables add to one list, so a description used in the read table may not return in the write
// table. The read table goes first, and its failure hides those of the write table.
TableCheckResult checkSnmpTables(const GridModel &read, const GridModel &write,
                                 bool conversionShown)
{
    QStringList descriptions;
    TableCheckResult result = checkTable(read, true, conversionShown, &descriptions);
    if (!result.ok)
        return result;
    result = checkTable(write, false, conversionShown, &descriptions);
    if (!result.ok)
        return result;
    // The descriptions name the objects of the MIB module: two alike, empty ones too,
    // would give two objects one name.
    for (int i = 0; i < descriptions.size(); ++i) {
        // Starting at i + 1 compares each pair once and no entry with itself; four descriptions
        // take six comparisons. The match is exact, so "Temp" and "temp" count as different.
        for (int j = i + 1; j < descriptions.size(); ++j) {
            if (descriptions.at(i) == descriptions.at(j)) {
                TableCheckResult duplicate;
                duplicate.ok = false;
                duplicate.message = uiText(1080);
                return duplicate;
            }
        }
    }
    return TableCheckResult::passed();
}

// The map type pointer must not be null: the closures dereference it without a test.
TableEditorSpec snmpTrapEditorSpec(const ProductInfo &product, const Configuration &configuration,
                                   const std::shared_ptr<int> &mapType)
{
    const auto layout = [product = &product, mapType] {
        return snmpTableLayout(*product, *mapType);
    };

    TableEditorSpec spec;
    spec.file.rootElement = QStringLiteral("SNMP_Trap");
    spec.file.loader = TableLoader::Guarded;
    TableGridSpec read{QStringLiteral("SNMP_Trap_Read"), readColumnsOf(product, mapType),
                       snmpTableRows, SnmpReadColumn::Community_Name};
    read.keyRule = KeyRule::Trimmed;
    read.sectionRequired = true;
    TableGridSpec write{QStringLiteral("SNMP_Trap_Write"), writeColumnsOf(product, mapType),
                        snmpTableRows, SnmpWriteColumn::Community_Name};
    write.keyRule = KeyRule::Trimmed;
    write.sectionRequired = true;
    write.storedFor = typesWithWriteObjects();
    // The order is fixed: the check takes grid 0 as the read table and grid 1 as the write table,
    // and the grid names and pages below follow it.
    spec.file.grids = {read, write};
    // The configuration is read at every load: the open one changes while the editor lives.
    spec.file.beforeLoad = [product = &product, configuration = &configuration,
                            mapType](TableEditorCore &) {
        *mapType = snmpMapTypeOfConfiguration(*product, *configuration);
        return QString();
    };
    // A pointer to the member rather than a path, so the spec itself holds no file name that could
    // become outdated.
    spec.path = &Configuration::File_SNMP_Trap;
    spec.version = snmpTrapVersion;
    // The layout is asked when the check runs, so Conversion is required exactly when the latest
    // load made it visible.
    spec.check = [layout](const TableEditorCore &core) {
        return checkSnmpTables(core.grid(0), core.grid(1), layout().conversionShown);
    };
    spec.firstText = 1000;
    spec.deleteQuestionText = 1075;
    spec.copyRowText = 1006;
    spec.pasteRowText = 1007;
    spec.buttonHints = {
        {QStringLiteral("Btn_OK"), 1010},      {QStringLiteral("Btn_Cancel"), 1011},
        {QStringLiteral("Btn_DelRow"), 1012},  {QStringLiteral("Btn_InsRow"), 1013},
        {QStringLiteral("Btn_CopyRow"), 1014}, {QStringLiteral("Btn_PasteRow"), 1015},
    };
    spec.gridNames = {QStringLiteral("ACG_SNMP_Read"), QStringLiteral("ACG_SNMP_Write")};
    // The read page carries no condition; the write page asks the layout.
    spec.pages = {
        {QStringLiteral("TS_SNMP_Read"), 1008, {}},
        {QStringLiteral("TS_SNMP_Write"), 1009, [layout] { return layout().writePageShown; }},
    };
    spec.clientWidth = 1256;
    spec.clientHeight = 337;
    return spec;
}
