#include "DmxDefaultValues.h"

#include "comm_settings/DmxChannels.h"
#include "shared/GridColumns.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

#include <algorithm>

int dmxChannelCount(const Configuration &configuration, QString *error)
{
    // Without a file every element reads as missing: "OUT" with 512 channels, as Set
    // Communication starts a new configuration.
    XmlElementTexts parGen;
    const QString &path = configuration.File_ParGen;
    if (!path.isEmpty() && pathExists(path)) {
        QString readError;
        if (!parGen.read(path, &readError)) {
            if (error)
                *error = readError;
            return dmxMaxChannels;
        }
    }
    const DmxChannels channels = readDmxChannels(
        [&parGen](const char *element) { return parGen.text(QLatin1StringView(element)); });
    return std::clamp(channels.count, 0, dmxMaxChannels);
}

QString dmxDefaultValuesVersion(const ProductInfo &product)
{
    return QLatin1String(product.version);
}

TableCheckResult checkDmxDefaultValues(const GridModel &grid)
{
    return checkTableRows(grid, uiText(948), [&grid](int row) -> std::optional<RowRuleFailure> {
        const qint32 value = intTextOr(grid.cell(row, DmxColumn::Default_Value), -1);
        if (value < 0 || value > 255)
            return RowRuleFailure{uiText(949), true};
        return std::nullopt;
    });
}

TableEditorSpec dmxEditorSpec(const Configuration &configuration)
{
    TableEditorSpec spec;
    spec.file.rootElement = QStringLiteral("DMX_Default_Values");
    spec.file.rowElement = QStringLiteral("Row");
    spec.file.loader = TableLoader::Guarded;
    const QList<GridColumn> columns = {
        rowNumberColumn(945, 60),
        startingWith(textColumn(946, "Default_Value", 110, QStringLiteral("0")),
                     QStringLiteral("0")),
        textColumn(947, "Mnemonic", 250),
    };
    TableGridSpec grid{QString(), columns, dmxMaxChannels, noKeyColumn};
    // The grid has one row per channel the configuration has now. The rows of a file
    // saved for more channels still reach the gateway's table at the compile, so the
    // save that drops them asks first.
    grid.rowsBeyondGridMessage = [](const QString &path, int channels) {
        return QStringLiteral("%1 holds more rows than the %2 DMX channels set in Set "
                              "Communication; only the first %2 are shown.")
            .arg(path, QString::number(channels));
    };
    spec.file.grids = {grid};
    // The configuration is read at every load: the open one changes while the editor lives.
    spec.file.beforeLoad = [configuration = &configuration](TableEditorCore &core) {
        QString error;
        const int channels = dmxChannelCount(*configuration, &error);
        if (!error.isEmpty())
            return error;
        core.grid().setRowCount(channels);
        return QString();
    };
    spec.path = &Configuration::File_DMX_Default_Values;
    spec.version = dmxDefaultValuesVersion;
    spec.check = [](const TableEditorCore &core) { return checkDmxDefaultValues(core.grid()); };
    spec.firstText = 941;
    spec.rowButtons = false;
    spec.gridNames = {QStringLiteral("ACG_DMX_Def_Val")};
    spec.clientWidth = 475;
    spec.clientHeight = 337;
    return spec;
}
