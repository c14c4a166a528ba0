// Every XML configuration file of the suite (the fixtures of tests/*/data and the fuzz
// seeds that hold one file) loaded and saved through every editor that reads its form,
// under every product type whose main window opens that editor: the bytes each save
// writes, and what the load and the save say, stay what the program wrote before its XML
// readers were rewritten, but for what was changed on purpose since (a row of
// "SNMP_Trap.xml" without Enable loads unticked, as the compile leaves it out). The
// expectations in data/round_trip were written by that program: with
// TESSALINE_WRITE_ROUND_TRIP_GOLDEN=<folder> the test writes what it captures into the
// folder instead of comparing, and scripts/round-trip-expectations.sh builds a version of
// this test that the program of that time can take (one from before the editors were
// handed the run's state) against it to do so.

#include "comm_settings/ParGenFile.h"
#include "mbus_scan/MBusScanWriters.h"
#include "shared/Errors.h"
#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"
#include "shared/SharedRoutines.h"
#include "shared/TableEditorCore.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"
#include "tables_bus/DmxDefaultValues.h"
#include "tables_bus/MBusNetworkFile.h"
#include "tables_bus/MBusNetworkSave.h"
#include "tables_bus/ModbusPollTables.h"
#include "tables_bus/SnmpTrapTables.h"
#include "tables_can/CanByteMaps.h"
#include "tables_can/CanFrameTables.h"
#include "tables_can/CanopenTables.h"
#include "tables_can/DeviceNetOffsets.h"
#include "tables_can/DeviceNetTables.h"
#include "tables_can/PgnTables.h"

#include "FormRows.h"
#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

const char goldenVariable[] = "TESSALINE_WRITE_ROUND_TRIP_GOLDEN";
const QString parGenRoot = QStringLiteral("Par_Gen");

// A file written beyond this size is expected as its digest, so that the expectations
// stay a set of small files.
constexpr qsizetype largestKeptWhole = 64 * 1024;
const QString digestSuffix = QStringLiteral(".sha256");

QByteArray digestText(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + ' ' +
           QByteArray::number(bytes.size()) + " bytes\n";
}

QString topDir()
{
    return QDir::cleanPath(QStringLiteral(TESSALINE_TEST_DATA_ROOT "/.."));
}

QString goldenDir()
{
    return testDataDir("program") + QStringLiteral("/round_trip");
}

// One configuration file of the suite as an editor gets it.
struct Fixture
{
    QString name; // from the repository's top: "tests/tables_can/data/PDO_CANopen.xml"
    QString path;
    QByteArray bytes;
    QString root;            // name of the document element; empty when none starts
    QStringList parGenTypes; // a Par_Gen file: the product types whose elements it shares most
    QString sameAs;          // an earlier fixture of the same bytes, which stands for this one
};

// A fuzz seed holds one configuration file when no "--8<--" line splits off a second;
// the targets that take a product type or a table from the first byte have it before
// the file.
std::optional<QByteArray> seedFile(const QByteArray &seed)
{
    if (seed.contains("--8<--"))
        return std::nullopt;
    if (seed.startsWith('<') || seed.startsWith("\xEF\xBB\xBF") || seed.startsWith("\xFF\xFE") ||
        seed.startsWith("\xFE\xFF"))
        return seed;
    if (seed.size() > 1 && seed.at(1) == '<')
        return seed.mid(1);
    if (seed.trimmed().startsWith('<'))
        return seed;
    return std::nullopt;
}

// The document element's name and its children's names, as far as the file is
// well-formed.
void readForm(const QByteArray &bytes, QString *root, QSet<QString> *children)
{
    QXmlStreamReader reader(bytes);
    int depth = -1;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 0)
                *root = reader.name().toString();
            else if (depth == 1)
                children->insert(reader.name().toString());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
}

QStringList filesUnder(const QString &dir, const QStringList &patterns)
{
    QStringList files;
    QDirIterator it(dir, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    std::sort(files.begin(), files.end());
    return files;
}

QString typeText(int type)
{
    return type < 0 ? QStringLiteral("-") : QString::number(type);
}

// The product types whose "ParGen.xml" elements are closest to those under the root:
// the most shared for the fewest unshared (ties all); none when it shares no element with
// any type.
QStringList parGenTypesOf(const QSet<QString> &elements)
{
    QStringList best;
    qsizetype bestShared = 0;
    qsizetype bestUnion = 1;
    for (const ProductInfo &row : productRows()) {
        const int type = row.type;
        const QStringList names = parGenElementNames(formOf(type));
        qsizetype shared = 0;
        for (const QString &name : names)
            shared += elements.contains(name) ? 1 : 0;
        const qsizetype all = elements.size() + names.size() - shared;
        if (shared == 0)
            continue;
        // shared / all against bestShared / bestUnion, without rounding.
        const qsizetype order = shared * bestUnion - bestShared * all;
        if (order > 0) {
            bestShared = shared;
            bestUnion = all;
            best.clear();
        }
        if (order >= 0)
            best.append(typeText(type));
    }
    return best;
}

const QList<Fixture> &fixtures()
{
    static const QList<Fixture> list = [] {
        const QDir top(topDir());
        QList<Fixture> found;
        QHash<QByteArray, QString> firstOfBytes;
        const auto add = [&](const QString &path, const QByteArray &bytes) {
            Fixture fixture;
            fixture.path = path;
            fixture.name = top.relativeFilePath(path);
            fixture.bytes = bytes;
            QSet<QString> children;
            readForm(bytes, &fixture.root, &children);
            if (fixture.root == parGenRoot)
                fixture.parGenTypes = parGenTypesOf(children);
            fixture.sameAs = firstOfBytes.value(bytes);
            if (fixture.sameAs.isEmpty())
                firstOfBytes.insert(bytes, fixture.name);
            found.append(fixture);
        };
        const QString golden = QDir::cleanPath(goldenDir()) + QLatin1Char('/');
        const QStringList subsystems =
            QDir(top.filePath(QStringLiteral("tests")))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &subsystem : subsystems) {
            const QString data = top.filePath(QStringLiteral("tests/%1/data").arg(subsystem));
            for (const QString &path : filesUnder(data, {QStringLiteral("*.xml")})) {
                if (!path.startsWith(golden))
                    add(path, readAll(path));
            }
        }
        for (const QString &path : filesUnder(top.filePath(QStringLiteral("fuzz/corpus")), {})) {
            const std::optional<QByteArray> file = seedFile(readAll(path));
            QString root;
            QSet<QString> children;
            if (file)
                readForm(*file, &root, &children);
            if (!root.isEmpty())
                add(path, *file);
        }
        return found;
    }();
    return list;
}

const Fixture *fixtureAt(const QString &path)
{
    for (const Fixture &fixture : fixtures()) {
        if (fixture.path == path)
            return &fixture;
    }
    return nullptr;
}

// A file an editor reads, by its name in the configuration folder and its document
// element. A fixture of a matched form is a case of the editor; the other files (the
// limits in "ParGen.xml") only come from beside a fixture, as its configuration holds
// them.
struct Slot
{
    QString fileName;
    QString root;
    bool matched = true;
};

struct Outcome
{
    QString load;
    QString save;
};

struct Editor
{
    QString name;
    // The main window's button that opens it; empty: none (the file's product types).
    QString button;
    // Where it saves in a configuration; empty for a product type without the file.
    std::function<QString(const Configuration &)> savedPath;
    QList<Slot> files; // the file it saves first
    // Loads and saves as the editor's OK does, in the run's state.
    std::function<Outcome(const ProgramState &)> run;
    bool anyType = false; // the same for every product type
};

QString loadText(bool fileFound, bool complete, const QString &message)
{
    QString text = !fileFound ? QStringLiteral("no file")
                   : complete ? QStringLiteral("complete")
                              : QStringLiteral("incomplete");
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

QString loadText(const TableLoadResult &result)
{
    return loadText(result.fileFound, result.complete, result.message);
}

QString saveText(bool saved, const QString &error)
{
    return saved ? QStringLiteral("saved") : QStringLiteral("refused: ") + error;
}

Slot parGenBeside()
{
    return {QStringLiteral("ParGen.xml"), parGenRoot, false};
}

// A state to ask a spec what does not depend on the run: its file and its root element.
const ProgramState &anyState()
{
    static const ProgramState state{.context = {.product = &productRows().first()},
                                    .configuration = {}};
    return state;
}

// An editor's spec, made for the run that opens it.
using SpecMaker = std::function<TableEditorSpec(const ProgramState &state)>;

Editor tableEditor(const char *name, const char *button, const char *fileName, SpecMaker make,
                   bool parGenMatched = false)
{
    Slot parGen = parGenBeside();
    parGen.matched = parGenMatched;
    return {
        .name = QLatin1String(name),
        .button = QLatin1String(button),
        .savedPath =
            [make](const Configuration &configuration) {
                return configuration.*make(anyState()).path;
            },
        .files = {{QLatin1String(fileName), make(anyState()).file.rootElement}, parGen},
        .run =
            [make](const ProgramState &state) {
                const TableEditorSpec spec = make(state);
                const ProductInfo &product = *state.context.product;
                const QString path = state.configuration.*spec.path;
                TableEditorCore core(spec.file, product);
                const TableLoadResult load = core.load(path);
                QString error;
                const bool saved = core.save(path, spec.version(product), &error);
                return Outcome{loadText(load), saveText(saved, error)};
            },
    };
}

Editor byteMapEditor(CanMapSide side)
{
    const bool receive = side == CanMapSide::Receive;
    const QString Configuration::*file =
        receive ? &Configuration::File_CAN_Rec_Info : &Configuration::File_CAN_Send_Info;
    const auto path = [file](const Configuration &configuration) { return configuration.*file; };
    const CanFrameTable frames = receive ? CanFrameTable::Receive : CanFrameTable::Send;
    return {
        .name = receive ? QStringLiteral("can_rec_info") : QStringLiteral("can_send_info"),
        .button =
            receive ? QStringLiteral("Btn_CAN_Rec_Info") : QStringLiteral("Btn_CAN_Send_Info"),
        .savedPath = path,
        .files =
            {
                {receive ? QStringLiteral("CAN_Rec_Info.xml") : QStringLiteral("CAN_Send_Info.xml"),
                 receive ? QStringLiteral("Receive_Frames_Info")
                         : QStringLiteral("Send_Frames_Info")},
                // The frames decide the map's rows and their lengths.
                {receive ? QStringLiteral("CAN_Rec_Frames.xml")
                         : QStringLiteral("CAN_Send_Frames.xml"),
                 canFrameEditorSpec(frames).file.rootElement},
                parGenBeside(),
            },
        .run =
            [side, path](const ProgramState &state) {
                CanByteMap map(side);
                const CanMapLoadResult load = map.load(*state.context.product, state.configuration);
                QString error;
                const bool saved = map.save(path(state.configuration),
                                            canTableVersion(*state.context.product), &error);
                return Outcome{loadText(true, load.complete, load.message), saveText(saved, error)};
            },
    };
}

Editor deviceNetOffsetsEditor()
{
    return {
        .name = QStringLiteral("dnet_offsets"),
        .button = QStringLiteral("Btn_DNet_Offset"),
        .savedPath =
            [](const Configuration &configuration) { return configuration.File_DNETM_DefOff; },
        .files =
            {
                {QStringLiteral("DNETM_DefOff.xml"), QStringLiteral("Define_Offset")},
                // The slaves and their byte counts shape the offsets file.
                {QStringLiteral("DNETM_Net.xml"), deviceNetNetworkSpec().file.rootElement},
                parGenBeside(),
            },
        .run =
            [](const ProgramState &state) {
                DeviceNetOffsets offsets;
                const TableLoadResult load = offsets.load(state.configuration);
                offsets.Save_Data_ByteIN_ByteOUT();
                QString error;
                const bool saved =
                    offsets.save(state.configuration.File_DNETM_DefOff, deviceNetVersion(), &error);
                return Outcome{loadText(load), saveText(saved, error)};
            },
    };
}

Editor mbusNetworkEditor()
{
    // With the automatic output size, the save writes "ParGen.xml" as well.
    Slot parGen = parGenBeside();
    parGen.matched = true;
    return {
        .name = QStringLiteral("mbus_network"),
        .button = QStringLiteral("Btn_MBus"),
        .savedPath = [](const Configuration &configuration) { return configuration.File_M_Bus; },
        .files = {{QStringLiteral("M_Bus.xml"), QLatin1String(MBusXml::rootElement)}, parGen},
        .run =
            [](const ProgramState &state) {
                const ProductInfo &product = *state.context.product;
                const Configuration &c = state.configuration;
                QString settingsError;
                const MBusEditorSettings settings =
                    readMBusEditorSettings(product, c.File_ParGen, &settingsError);
                const MBusNetworkLoad load = loadMBusNetwork(c.File_M_Bus, product);
                QString text = loadText(load.fileFound, load.complete, load.message);
                if (!settingsError.isEmpty())
                    text += QStringLiteral("; settings: ") + settingsError;
                QString error;
                const bool saved =
                    saveMBusNetwork(load.nodes, product, settings, Calcola_Byte_Usati(load.nodes),
                                    c.File_M_Bus, c.File_ParGen, &error);
                return Outcome{text, saveText(saved, error)};
            },
    };
}

// One meter of a wired scan, with one value.
TSlave_MBus scannedMeter()
{
    TVariable_MBus value;
    value.dimension = 4;
    value.function_fild = 0;
    value.type_data = 3;
    value.nbyte = 4;
    value.VIF = 0x13;
    value.DIF = QStringLiteral("$04");
    value.Description = QStringLiteral("Volume");
    value.Desc_Type_Data = QStringLiteral("Volume");
    value.ValueStr = QStringLiteral("10000");
    TSlave_MBus meter;
    meter.Primary_Addresss = 9;
    meter.Secondary_Addresss = QStringLiteral("12345678");
    meter.description = QStringLiteral("Water");
    meter.List_Var = {value};
    return meter;
}

// The scan window adds the meters it found to the network file there.
Editor mbusScanEditor()
{
    return {
        .name = QStringLiteral("mbus_scan_added"),
        .savedPath = [](const Configuration &configuration) { return configuration.File_M_Bus; },
        .files = {{QStringLiteral("M_Bus.xml"), QLatin1String(MBusXml::rootElement)}},
        .run =
            [](const ProgramState &state) {
                TSaveConfXML options;
                options.Append = 1;
                options.XML_Code_Dev = ScanDecode_Device_Code(*state.context.product);
                options.File_Name = state.configuration.File_M_Bus;
                try {
                    const bool saved = Save_XML_Conf_Wired({scannedMeter()}, options, false);
                    return Outcome{QStringLiteral("-"), saved ? QStringLiteral("saved")
                                                              : QStringLiteral("nothing saved")};
                } catch (const TessalineError &error) {
                    return Outcome{QStringLiteral("-"),
                                   QStringLiteral("refused: ") + error.message()};
                }
            },
    };
}

Editor parGenEditor()
{
    return {
        .name = QStringLiteral("par_gen"),
        .button = QStringLiteral("Btn_Prm_Gen"),
        .savedPath = [](const Configuration &configuration) { return configuration.File_ParGen; },
        .files = {{QStringLiteral("ParGen.xml"), parGenRoot}},
        .run =
            [](const ProgramState &state) {
                const QString &path = state.configuration.File_ParGen;
                ParGenValues values;
                QString error;
                const ParGenLoad load =
                    loadParGenFile(path, values, *parGenForm(*state.context.product), &error);
                QString text = load == ParGenLoad::Loaded   ? QStringLiteral("loaded")
                               : load == ParGenLoad::NoFile ? QStringLiteral("no file")
                                                            : QStringLiteral("broken");
                if (!error.isEmpty())
                    text += QStringLiteral(": ") + error;
                QString saveError;
                const bool saved = saveParGenFile(path, values, *state.context.product, &saveError);
                return Outcome{text, saveText(saved, saveError)};
            },
    };
}

// The settings file beside the program.
Editor settingsEditor()
{
    return {
        .name = QStringLiteral("settings"),
        // Beside the program, which is where the configuration is in each case.
        .savedPath =
            [](const Configuration &configuration) {
                return configuration.Project_Dir + QStringLiteral("/Tessaline.xml");
            },
        .files = {{QStringLiteral("Tessaline.xml"), QStringLiteral("Conf_Settings")}},
        .run =
            [](const ProgramState &state) {
                const QString path = settingsFilePath(state.context.workspace);
                const ProgramSettings settings = readSettings(path).value_or(defaultSettings());
                QString error;
                const bool saved = writeSettingsFile(state.context.workspace, settings, &error);
                return Outcome{QStringLiteral("-"), saveText(saved, error)};
            },
        .anyType = true,
    };
}

template <typename Table> SpecMaker specOf(TableEditorSpec (*make)(Table), Table table)
{
    return [make, table](const ProgramState &) { return make(table); };
}

const QList<Editor> &editors()
{
    static const QList<Editor> list = [] {
        const auto canopenLimited = [](CanopenTable table) {
            return [table](const ProgramState &state) {
                return canopenEditorSpec(table, state.configuration,
                                         std::make_shared<PositionLimits>());
            };
        };
        const auto canopen = [](CanopenTable table) {
            return [table](const ProgramState &state) {
                return canopenEditorSpec(table, state.configuration);
            };
        };
        const auto polls = [](ModbusPollFile file) {
            return [file](const ProgramState &state) {
                const ProductInfo &product = *state.context.product;
                return modbusPollEditorSpec(
                    file, product, state.configuration,
                    std::make_shared<ModbusPollEditorState>(initialPollEditorState(file, product)));
            };
        };
        return QList<Editor>{
            tableEditor("can_rec_frames", "Btn_CAN_Rec_Frame", "CAN_Rec_Frames.xml",
                        specOf(canFrameEditorSpec, CanFrameTable::Receive)),
            tableEditor("can_send_frames", "Btn_CAN_Send_Frame", "CAN_Send_Frames.xml",
                        specOf(canFrameEditorSpec, CanFrameTable::Send)),
            byteMapEditor(CanMapSide::Receive),
            byteMapEditor(CanMapSide::Send),
            tableEditor("dnet_network", "Btn_DNet_Net", "DNETM_Net.xml",
                        [](const ProgramState &) { return deviceNetNetworkSpec(); }),
            deviceNetOffsetsEditor(),
            tableEditor("modbus_rtu_polls", "Btn_ModM_SetAccess", "ModbusM_SetAccess.xml",
                        polls(ModbusPollFile::Rtu)),
            tableEditor("modbus_tcp_polls", "Btn_ModM_SetAccess", "ModbusTCPM_SetAccess.xml",
                        polls(ModbusPollFile::Tcp)),
            tableEditor("j1939_receive", "Btn_J1939_Rec_Frame", "J1939_Rec_Frames.xml",
                        specOf(pgnEditorSpec, PgnTable::ReceiveJ1939)),
            tableEditor("j1939_transmit", "Btn_J1939_Send_Frame", "J1939_Send_Frames.xml",
                        specOf(pgnEditorSpec, PgnTable::TransmitJ1939)),
            tableEditor("nmea_receive", "Btn_NMEA_Rec_Frame", "NMEA_Rec_Frames.xml",
                        specOf(pgnEditorSpec, PgnTable::ReceiveNMEA)),
            tableEditor("nmea_transmit", "Btn_NMEA_Send_Frame", "NMEA_Send_Frames.xml",
                        specOf(pgnEditorSpec, PgnTable::TransmitNMEA)),
            tableEditor("sdo_server", "Btn_SDO_Server_CANopen", "SDO_Server_CANopen.xml",
                        canopenLimited(CanopenTable::SdoServer)),
            tableEditor("sdo_client", "Btn_SDO_Client_CANopen", "SDO_Client_CANopen.xml",
                        canopenLimited(CanopenTable::SdoClient)),
            tableEditor("pdo", "Btn_PDO_CANopen", "PDO_CANopen.xml",
                        canopenLimited(CanopenTable::Pdo)),
            tableEditor("restart", "Btn_ReStart_Devices_CANopen", "ReStart_CANopen.xml",
                        canopen(CanopenTable::ReStart)),
            tableEditor("node_guard", "Btn_NodeGuard_CANopen", "NodeGuard.xml",
                        canopen(CanopenTable::NodeGuard)),
            // The channel count of "ParGen.xml" is the number of rows written.
            tableEditor(
                "dmx_default_values", "Btn_DMX_Default", "DMX_Default_Values.xml",
                [](const ProgramState &state) { return dmxEditorSpec(state.configuration); },
                true),
            tableEditor("snmp_trap", "Btn_SNMP_Trap", "SNMP_Trap.xml",
                        [](const ProgramState &state) {
                            return snmpTrapEditorSpec(*state.context.product, state.configuration,
                                                      std::make_shared<int>(1));
                        }),
            mbusNetworkEditor(),
            mbusScanEditor(),
            parGenEditor(),
            settingsEditor(),
        };
    }();
    return list;
}

// The state of a run of the type with its workspace and its configuration in one folder.
ProgramState roundTripState(const ProductInfo &row, const QString &dir)
{
    ProgramState state;
    state.context.product = &row;
    state.context.workspace = workspaceAt(dir);
    state.context.settings = defaultSettings();
    state.configuration = configurationAt(&row, QStringLiteral("round_trip"), dir);
    return state;
}

// The product types whose main window opens the editor on a file of their configuration.
QStringList editorTypes(const Editor &editor)
{
    if (editor.anyType)
        return {typeText(-1)};
    QStringList types;
    for (const ProductInfo &row : productRows()) {
        const int type = row.type;
        const ProgramState state = roundTripState(row, QStringLiteral("/configuration"));
        if (editor.savedPath(state.configuration).isEmpty())
            continue;
        bool opened = editor.button.isEmpty();
        for (const QStringList &step : stepButtons(productRow(type)))
            opened = opened || step.contains(editor.button);
        if (opened)
            types.append(typeText(type));
    }
    return types;
}

// A fixture in one of an editor's files, with the other files its folder holds for it.
struct Case
{
    const Fixture *fixture = nullptr;
    QString fileName;
    QList<std::pair<QString, const Fixture *>> beside;
    QStringList types;
};

QString fixtureDir(const Fixture &fixture)
{
    return QFileInfo(fixture.path).path();
}

// expectedTypes: by fixture, the product types its expectations hold a case of. They run
// too wherever the editor still opens for them: which types a "ParGen.xml" is nearest to
// changes when a row is added, and a case the expectations hold must not be lost by it.
QList<Case> casesOf(const Editor &editor, const QHash<QString, QStringList> &expectedTypes = {})
{
    const QStringList types = editorTypes(editor);
    QList<Case> cases;
    QSet<QString> inputsSeen;
    for (const Fixture &fixture : fixtures()) {
        if (!fixture.sameAs.isEmpty())
            continue;
        for (const Slot &slot : editor.files) {
            if (!slot.matched || slot.root != fixture.root)
                continue;
            Case c;
            c.fixture = &fixture;
            c.fileName = slot.fileName;
            QStringList inputs{slot.fileName + QLatin1Char('=') + fixture.path};
            for (const Slot &other : editor.files) {
                if (other.fileName == slot.fileName)
                    continue;
                const Fixture *beside =
                    fixtureAt(fixtureDir(fixture) + QLatin1Char('/') + other.fileName);
                if (beside && beside->root == other.root) {
                    c.beside.append({other.fileName, beside});
                    inputs.append(other.fileName + QLatin1Char('=') + beside->path);
                }
            }
            const QStringList expected = expectedTypes.value(fixture.name);
            for (const QString &type : types) {
                if (slot.root != parGenRoot || fixture.parGenTypes.contains(type) ||
                    expected.contains(type))
                    c.types.append(type);
            }
            // A configuration reached from two of its files is one case.
            inputs.sort();
            const QString configuration = inputs.join(QLatin1Char(' '));
            if (c.types.isEmpty() || inputsSeen.contains(configuration))
                continue;
            inputsSeen.insert(configuration);
            cases.append(c);
        }
    }
    return cases;
}

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return text;
}

QString inputsText(const Case &c)
{
    QString text = QStringLiteral("as ") + c.fileName;
    if (!c.beside.isEmpty()) {
        text += QStringLiteral(", beside it");
        for (const auto &[fileName, fixture] : c.beside)
            text += QLatin1Char(' ') + fileName;
    }
    return text;
}

// The fixture's part of a golden file's name: "tables_can.PDO_CANopen",
// "compiler.can_frames.ParGen", "fuzz.FuzzXmlFile.M_Bus".
QString fixtureStem(const Fixture &fixture)
{
    QString stem = fixture.name;
    if (stem.startsWith(QStringLiteral("tests/")))
        stem = stem.mid(6).replace(QStringLiteral("/data/"), QStringLiteral("/"));
    else if (stem.startsWith(QStringLiteral("fuzz/corpus/")))
        stem = QStringLiteral("fuzz/") + stem.mid(12);
    const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
    if (dot > stem.lastIndexOf(QLatin1Char('/')))
        stem.truncate(dot);
    return stem.replace(QLatin1Char('/'), QLatin1Char('.'));
}

// What one load and save did.
struct Capture
{
    QString load;
    QString save;
    std::map<QString, QByteArray> written; // file name -> bytes
};

ino_t inodeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

Capture runCase(const Editor &editor, const Case &c, const QString &type)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    ScopedGlobals globals;
    const ProgramState state = roundTripState(
        type == typeText(-1) ? productRows().first() : *productInfo(type.toInt()), dir.path());
    EXPECT_TRUE(writeAll(dir.filePath(c.fileName), c.fixture->bytes));
    for (const auto &[fileName, fixture] : c.beside)
        EXPECT_TRUE(writeAll(dir.filePath(fileName), fixture->bytes));
    QHash<QString, ino_t> before;
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    for (const QString &file : files)
        before.insert(file, inodeOf(dir.filePath(file)));

    const Outcome outcome = editor.run(state);

    // Every file is written whole, through a new file put in the old one's place.
    Capture run;
    const auto local = [&dir](QString text) {
        return escaped(text.replace(dir.path(), QStringLiteral("<configuration>")));
    };
    run.load = local(outcome.load);
    run.save = local(outcome.save);
    for (const QString &file : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
        if (before.value(file) != inodeOf(dir.filePath(file)))
            run.written.emplace(file, readAll(dir.filePath(file)));
    }
    return run;
}

// One line of an editor's table of cases: the key (fixture, type), then inputs, load,
// save and the written files with the golden file holding each.
struct CaseLine
{
    QString fixture;
    QString type;
    QString inputs;
    QString load;
    QString save;
    std::map<QString, QString> written; // file name -> golden file
};

const QString casesHeader = QStringLiteral("# fixture\ttype\tinputs\tload\tsave\twritten");

QString lineText(const CaseLine &line)
{
    QStringList written;
    for (const auto &[file, golden] : line.written)
        written.append(file + QLatin1Char('=') + golden);
    return QStringList{line.fixture, line.type, line.inputs,
                       line.load,    line.save, written.join(QLatin1Char(' '))}
        .join(QLatin1Char('\t'));
}

std::optional<CaseLine> parseLine(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char('\t'));
    if (fields.size() != 6)
        return std::nullopt;
    CaseLine line{fields[0], fields[1], fields[2], fields[3], fields[4], {}};
    for (const QString &entry : fields[5].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        line.written.emplace(entry.left(eq), entry.mid(eq + 1));
    }
    return line;
}

QStringList textLines(const QString &path)
{
    QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.isEmpty() || line.startsWith('#'); });
    return lines;
}

bool writeText(const QString &path, const QString &header, const QStringList &lines)
{
    return writeAll(path, (QStringList{header} + lines).join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString casesFile(const Editor &editor)
{
    return goldenDir() + QLatin1Char('/') + editor.name + QStringLiteral("/cases.tsv");
}

// The editor's expected cases, by fixture and product type ("fixture\ttype"); a line that
// cannot be read fails the test.
QHash<QString, CaseLine> expectedCasesOf(const Editor &editor)
{
    QHash<QString, CaseLine> cases;
    for (const QString &text : textLines(casesFile(editor))) {
        const std::optional<CaseLine> line = parseLine(text);
        if (!line) {
            ADD_FAILURE() << "cannot read the expected case " << text.toStdString();
            continue;
        }
        cases.insert(line->fixture + QLatin1Char('\t') + line->type, *line);
    }
    return cases;
}

// By fixture, the product types of the expected cases.
QHash<QString, QStringList> typesByFixture(const QHash<QString, CaseLine> &cases)
{
    QHash<QString, QStringList> types;
    for (const CaseLine &line : cases)
        types[line.fixture].append(line.type);
    return types;
}

// The editors that read each fixture, as one of their cases or beside one. Which product
// types run each case is the product table's to say, so that a new row changes no line.
QStringList fixtureTable(bool withExpectedTypes)
{
    QHash<QString, QStringList> readers;
    for (const Editor &editor : editors()) {
        const QHash<QString, QStringList> expectedTypes =
            withExpectedTypes ? typesByFixture(expectedCasesOf(editor))
                              : QHash<QString, QStringList>();
        for (const Case &c : casesOf(editor, expectedTypes)) {
            QList<const Fixture *> read{c.fixture};
            for (const auto &[fileName, fixture] : c.beside)
                read.append(fixture);
            for (const Fixture *fixture : read) {
                if (!readers.value(fixture->name).contains(editor.name))
                    readers[fixture->name].append(editor.name);
            }
        }
    }
    QStringList lines;
    for (const Fixture &fixture : fixtures()) {
        QString readBy = !fixture.sameAs.isEmpty()
                             ? QStringLiteral("same bytes as ") + fixture.sameAs
                         : readers.contains(fixture.name)
                             ? readers.value(fixture.name).join(QStringLiteral(", "))
                             : QStringLiteral("read by no editor");
        if (fixture.root == parGenRoot && fixture.sameAs.isEmpty() && fixture.parGenTypes.isEmpty())
            readBy += QStringLiteral("; shares no element with a product type's ParGen.xml");
        lines.append(QStringList{
            fixture.name, fixture.root.isEmpty() ? QStringLiteral("-") : fixture.root, readBy}
                         .join(QLatin1Char('\t')));
    }
    return lines;
}

const QString fixturesHeader = QStringLiteral("# fixture\troot\tread by");

class RoundTrip : public GlobalsTest
{
protected:
    static void SetUpTestSuite() { Load_Default_Texts(); }

    static QString writeDir() { return qEnvironmentVariable(goldenVariable); }
};

TEST_F(RoundTrip, everyFixtureGoesToTheEditorsOfItsForm)
{
    const QStringList lines = fixtureTable(writeDir().isEmpty());
    if (!writeDir().isEmpty()) {
        QDir().mkpath(writeDir());
        ASSERT_TRUE(writeText(writeDir() + QStringLiteral("/fixtures.tsv"), fixturesHeader, lines));
        return;
    }
    const QStringList expected = textLines(goldenDir() + QStringLiteral("/fixtures.tsv"));
    ASSERT_FALSE(expected.isEmpty());
    // A fixture added since the expectations were written is not held to them; every
    // fixture they name must still go where it went.
    const auto fixtureOf = [](const QString &line) {
        return line.section(QLatin1Char('\t'), 0, 0);
    };
    QSet<QString> expectedFixtures, currentFixtures;
    for (const QString &line : expected)
        expectedFixtures.insert(fixtureOf(line));
    for (const QString &line : lines)
        currentFixtures.insert(fixtureOf(line));
    for (const QString &line : lines) {
        if (expectedFixtures.contains(fixtureOf(line)))
            EXPECT_TRUE(expected.contains(line))
                << "not expected (scripts/round-trip-expectations.sh writes the table anew): "
                << line.toStdString();
    }
    for (const QString &line : expected) {
        if (currentFixtures.contains(fixtureOf(line)))
            EXPECT_TRUE(lines.contains(line)) << "missing: " << line.toStdString();
    }
}

class RoundTripEditor : public RoundTrip, public ::testing::WithParamInterface<int>
{
};

TEST_P(RoundTripEditor, loadAndSaveWriteWhatTheyWroteBefore)
{
    const Editor &editor = editors().at(GetParam());
    QList<CaseLine> lines;
    QList<Capture> runs;
    const QHash<QString, CaseLine> expected =
        writeDir().isEmpty() ? expectedCasesOf(editor) : QHash<QString, CaseLine>();
    ASSERT_FALSE(HasFailure());
    for (const Case &c : casesOf(editor, typesByFixture(expected))) {
        for (const QString &type : c.types) {
            Capture run = runCase(editor, c, type);
            lines.append({c.fixture->name, type, inputsText(c), run.load, run.save, {}});
            runs.append(std::move(run));
        }
    }

    if (!writeDir().isEmpty()) {
        // One golden file per distinct content, named after the first case that wrote it.
        QDir folder(writeDir() + QLatin1Char('/') + editor.name);
        folder.removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        QHash<QByteArray, QString> goldenOfBytes;
        QStringList texts;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Fixture *fixture = fixtureAt(topDir() + QLatin1Char('/') + lines[i].fixture);
            for (const auto &[file, bytes] : runs[i].written) {
                QString golden = goldenOfBytes.value(bytes);
                if (golden.isEmpty()) {
                    golden = fixtureStem(*fixture) + QLatin1Char('.') +
                             (lines[i].type == typeText(-1)
                                  ? QString()
                                  : QLatin1Char('t') + lines[i].type + QLatin1Char('.')) +
                             file;
                    const bool whole = bytes.size() <= largestKeptWhole;
                    if (!whole)
                        golden += digestSuffix;
                    ASSERT_TRUE(
                        writeAll(folder.filePath(golden), whole ? bytes : digestText(bytes)));
                    goldenOfBytes.insert(bytes, golden);
                }
                lines[i].written.emplace(file, golden);
            }
            texts.append(lineText(lines[i]));
        }
        ASSERT_TRUE(writeText(folder.filePath(QStringLiteral("cases.tsv")), casesHeader, texts));
        return;
    }

    const QString folder = goldenDir() + QLatin1Char('/') + editor.name;
    QSet<QString> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CaseLine &line = lines[i];
        const QString key = line.fixture + QLatin1Char('\t') + line.type;
        SCOPED_TRACE(QStringLiteral("%1 as %2 for product type %3")
                         .arg(line.fixture, editor.name, line.type)
                         .toStdString());
        seen.insert(key);
        const auto found = expected.constFind(key);
        // A fixture or a product type added since has none
        // (scripts/round-trip-expectations.sh writes them).
        if (found == expected.constEnd())
            continue;
        EXPECT_EQ(line.inputs, found->inputs);
        EXPECT_EQ(line.load, found->load);
        EXPECT_EQ(line.save, found->save);
        QStringList files, expectedFiles;
        for (const auto &[file, bytes] : runs[i].written)
            files.append(file);
        for (const auto &[file, golden] : found->written)
            expectedFiles.append(file);
        EXPECT_EQ(files, expectedFiles);
        for (const auto &[file, bytes] : runs[i].written) {
            const auto golden = found->written.find(file);
            if (golden == found->written.end())
                continue;
            const QByteArray expectedBytes = readAll(folder + QLatin1Char('/') + golden->second);
            if (golden->second.endsWith(digestSuffix))
                EXPECT_EQ(digestText(bytes), expectedBytes) << file.toStdString();
            else
                EXPECT_EQ(bytes, expectedBytes) << file.toStdString();
        }
    }
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_TRUE(seen.contains(it.key())) << "expected but not run: " << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editors, RoundTripEditor, ::testing::Range(0, int(editors().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return editors().at(info.param).name.toStdString();
                         });

} // namespace
