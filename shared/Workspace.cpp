#include "Workspace.h"

#include "AtomicFile.h"
#include "ProductTable.h"
#include "ProgramContext.h"
#include "RegularFile.h"
#include "ULanguage.h"
#include "XmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

const QString settingsFileName = QStringLiteral("Tessaline.xml");

// Group and value elements of the settings file, in the order they are written.
struct SettingsFlag
{
    const char *element;
    bool ProgramSettings::*value;
};

const SettingsFlag settingsFlags[] = {
    {"enable_internet", &ProgramSettings::Enable_Internet},
    {"enable_update", &ProgramSettings::Enable_Update},
    {"enable_jump_field_tables", &ProgramSettings::Enable_Jump_Field_Tables},
    {"Double_Click_Auto_Size", &ProgramSettings::Enable_DblClick_AutoSize},
};

// The settings file: value elements inside group elements. For each group the first
// element of its name counts, and in it the first value element of each name; a value's
// text is every text inside it.
class SettingsReader : public XmlFileHandler
{
public:
    void startElement(int depth, QStringView name, const QXmlStreamAttributes &) override
    {
        if (depth == 1) {
            m_group = name.toString();
            m_groupCounts = !m_groupsSeen.contains(m_group);
            m_groupsSeen.insert(m_group, true);
        } else if (depth == 2 && m_groupCounts) {
            const QString key = m_group + QLatin1Char('/') + name.toString();
            m_value = m_values.contains(key) ? nullptr : &m_values[key];
        }
    }
    void text(int depth, QStringView text) override
    {
        if (depth >= 2 && m_value)
            m_value->append(text);
    }
    void endElement(int depth) override
    {
        if (depth == 2)
            m_value = nullptr;
    }

    QString valueText(const char *group, const char *value, const QString &fallback) const
    {
        return m_values.value(QLatin1String(group) + QLatin1Char('/') + QLatin1String(value),
                              fallback);
    }

private:
    QHash<QString, QString> m_values; // "group/value"
    QHash<QString, bool> m_groupsSeen;
    QString m_group;
    bool m_groupCounts = false;
    QString *m_value = nullptr;
};

// Writes a value element whose text reads back unchanged. A carriage return written as
// it stands would read back as a line feed, since XML turns every line end into one: it
// is written as a character reference instead.
void writeValueElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeStartElement(name);
    const QList<QStringView> parts = QStringView(text).split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        xml.writeCharacters(parts.at(i).toString());
    }
    xml.writeEndElement();
}

// The settings as the globals hold them, and back: the windows still read and write these.
ProgramSettings settingsInGlobals()
{
    return {
        .lastConfiguration = Project_Name,
        .Last_IP_Address = Last_IP_Address,
        .Language_Name = Language_Name,
        .Enable_Internet = Enable_Internet,
        .Enable_Update = Enable_Update,
        .Enable_Jump_Field_Tables = Enable_Jump_Field_Tables,
        .Enable_DblClick_AutoSize = Enable_DblClick_AutoSize,
    };
}

void putSettingsInGlobals(const ProgramSettings &settings)
{
    Project_Name = settings.lastConfiguration;
    Last_IP_Address = settings.Last_IP_Address;
    Language_Name = settings.Language_Name;
    Enable_Internet = settings.Enable_Internet;
    Enable_Update = settings.Enable_Update;
    Enable_Jump_Field_Tables = settings.Enable_Jump_Field_Tables;
    Enable_DblClick_AutoSize = settings.Enable_DblClick_AutoSize;
}

void putWorkspaceInGlobals(const WorkspacePaths &workspace)
{
    Exe_Dir = workspace.Exe_Dir;
    Master_Dir = workspace.Master_Dir;
    Projects_Dir = workspace.Projects_Dir;
    Language_Dir = workspace.Language_Dir;
}

void putFilePathsInGlobals(const Configuration &c)
{
    File_ParGen = c.File_ParGen;
    File_CAN_Rec_Frames = c.File_CAN_Rec_Frames;
    File_CAN_Send_Frames = c.File_CAN_Send_Frames;
    File_CAN_Rec_Info = c.File_CAN_Rec_Info;
    File_CAN_Send_Info = c.File_CAN_Send_Info;
    File_DNETM_Net = c.File_DNETM_Net;
    File_DNETM_DefOff = c.File_DNETM_DefOff;
    File_ModbusM_SetAccess = c.File_ModbusM_SetAccess;
    File_J1939_Rec_Frames = c.File_J1939_Rec_Frames;
    File_J1939_Send_Frames = c.File_J1939_Send_Frames;
    File_NMEA_Rec_Frames = c.File_NMEA_Rec_Frames;
    File_NMEA_Send_Frames = c.File_NMEA_Send_Frames;
    File_SDO_Server_CANopen = c.File_SDO_Server_CANopen;
    File_SDO_Client_CANopen = c.File_SDO_Client_CANopen;
    File_PDO_CANopen = c.File_PDO_CANopen;
    File_ReStart_CANopen = c.File_ReStart_CANopen;
    File_NodeGuard = c.File_NodeGuard;
    File_M_Bus = c.File_M_Bus;
    File_ModbusTCPM_SetAccess = c.File_ModbusTCPM_SetAccess;
    File_DMX_Default_Values = c.File_DMX_Default_Values;
    File_SNMP_Trap = c.File_SNMP_Trap;
}

void putConfigurationInGlobals(const Configuration &configuration)
{
    Project_Name = configuration.Project_Name;
    Project_Dir = configuration.Project_Dir;
    putFilePathsInGlobals(configuration);
}

// The context as the globals hold it once the start has filled them.
ProgramContext contextInGlobals()
{
    return {
        .product = productInfo(Product_Type),
        .workspace = {Exe_Dir, Master_Dir, Projects_Dir, Language_Dir},
        .settings = settingsInGlobals(),
        .UI_Texts = installedUiTexts(),
    };
}

} // namespace

bool isValidNameComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void initWorkspace(const QString &exeDir)
{
    setWorkspacePaths(exeDir);
    for (const QString &dir : {Master_Dir, Projects_Dir, Language_Dir})
        QDir().mkpath(dir);
}

void setWorkspacePaths(const QString &exeDir)
{
    putWorkspaceInGlobals(workspaceAt(exeDir));
}

QString settingsFilePath()
{
    return Exe_Dir + QLatin1Char('/') + settingsFileName;
}

QString settingsFilePath(const WorkspacePaths &workspace)
{
    return workspace.Exe_Dir + QLatin1Char('/') + settingsFileName;
}

bool writeSettingsFile(const WorkspacePaths &workspace, const ProgramSettings &settings,
                       QString *error)
{
    const QString path = settingsFilePath(workspace);
    const QByteArray bytes = settingsFileBytes(settings);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("The settings could not be put into XML: %1").arg(path);
        return false;
    }
    return writeFileWhole(path, bytes, error);
}

Configuration reopenedConfiguration(const ProgramContext &context)
{
    const QString &name = context.settings.lastConfiguration;
    if (isValidNameComponent(name)) {
        Configuration remembered = context.configurationNamed(name);
        if (QFileInfo(remembered.Project_Dir).isDir())
            return remembered;
    }
    return configurationAt(context.product, name, QString());
}

std::optional<ProgramSettings> readSettings(const QString &path, QString *problem)
{
    ProgramSettings settings = defaultSettings();
    SettingsReader file;
    if (!pathExists(path) || !readXmlFile(path, file, problem))
        return std::nullopt;
    settings.lastConfiguration = file.valueText("lastproj", "projectname", QString());
    settings.Last_IP_Address =
        file.valueText("lastipadd", "ipaddress", settings.Last_IP_Address);
    settings.Language_Name = file.valueText("lastlang", "language", settings.Language_Name);
    for (const SettingsFlag &flag : settingsFlags)
        settings.*flag.value =
            file.valueText("lastinternet", flag.element, QString()) == QLatin1String("1");
    return settings;
}

void readSettingsFile(QString *problem)
{
    const std::optional<ProgramSettings> settings = readSettings(settingsFilePath(), problem);
    putSettingsInGlobals(settings.value_or(defaultSettings()));
    if (!settings)
        Project_Dir.clear();
}

QByteArray settingsFileBytes()
{
    return settingsFileBytes(settingsInGlobals());
}

QByteArray settingsFileBytes(const ProgramSettings &settings)
{
    XmlFileWriter writer;
    QXmlStreamWriter &xml = writer.stream();
    xml.writeStartElement(QStringLiteral("Conf_Settings"));
    xml.writeStartElement(QStringLiteral("lastproj"));
    writeValueElement(xml, QStringLiteral("projectname"), settings.lastConfiguration);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lastipadd"));
    writeValueElement(xml, QStringLiteral("ipaddress"), settings.Last_IP_Address);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lastlang"));
    writeValueElement(xml, QStringLiteral("language"), settings.Language_Name);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lastinternet"));
    for (const SettingsFlag &flag : settingsFlags)
        xml.writeTextElement(QLatin1String(flag.element),
                             settings.*flag.value ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeEndElement();
    return writer.finish();
}

bool writeSettingsFile(QString *error)
{
    return writeSettingsFile(workspaceAt(Exe_Dir), settingsInGlobals(), error);
}

void reopenLastConfiguration()
{
    const QString dir = Projects_Dir + QLatin1Char('/') + Project_Name;
    if (isValidNameComponent(Project_Name) && QFileInfo(dir).isDir())
        Project_Dir = dir;
    else
        Project_Dir.clear();
}

Configuration openConfiguration(const QString &name)
{
    const QString dir = name.isEmpty() ? QString() : Projects_Dir + QLatin1Char('/') + name;
    const Configuration configuration = configurationAt(productInfo(Product_Type), name, dir);
    putConfigurationInGlobals(configuration);
    return configuration;
}

Configuration openConfigurationFolder(const QString &path)
{
    const QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const Configuration configuration =
        configurationAt(productInfo(Product_Type), QFileInfo(dir).fileName(), dir);
    putConfigurationInGlobals(configuration);
    return configuration;
}

namespace {

// A reader's message ("Cannot read PATH: reason") as a sentence that another can follow.
QString asSentence(const QString &message)
{
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

} // namespace

WorkspaceStart startWorkspace(const QString &exeDir, const ProductInfo &product,
                              WorkspaceFolders folders)
{
    WorkspaceStart start;
    ProgramContext &context = start.context;
    context.product = &product;
    context.workspace = workspaceAt(exeDir);
    if (folders == WorkspaceFolders::Create) {
        for (const QString &dir : {context.workspace.Master_Dir, context.workspace.Projects_Dir,
                                   context.workspace.Language_Dir})
            QDir().mkpath(dir);
    }
    QString problem;
    const std::optional<ProgramSettings> settings =
        readSettings(context.workspace.Exe_Dir + QLatin1Char('/') + settingsFileName, &problem);
    context.settings = settings.value_or(defaultSettings());
    if (!problem.isEmpty())
        start.problems.append(asSentence(problem) + QStringLiteral(" The default settings are used."));
    problem.clear();
    context.UI_Texts =
        languageTexts(context.workspace.Language_Dir, context.settings.Language_Name, &problem);
    if (!problem.isEmpty())
        start.problems.append(asSentence(problem) + QStringLiteral(" The texts are in English."));
    installUiTexts(context.UI_Texts);

    // The windows that still read the globals find the same values there.
    Product_Type = product.type;
    putWorkspaceInGlobals(context.workspace);
    putSettingsInGlobals(context.settings);
    if (!settings)
        Project_Dir.clear();
    setProductIdentity();
    return start;
}

ProgramState stateInGlobals()
{
    ProgramState state{.context = contextInGlobals(), .configuration = {}};
    Configuration &c = state.configuration;
    c.Project_Name = Project_Name;
    c.Project_Dir = Project_Dir;
    c.File_ParGen = File_ParGen;
    c.File_CAN_Rec_Frames = File_CAN_Rec_Frames;
    c.File_CAN_Send_Frames = File_CAN_Send_Frames;
    c.File_CAN_Rec_Info = File_CAN_Rec_Info;
    c.File_CAN_Send_Info = File_CAN_Send_Info;
    c.File_DNETM_Net = File_DNETM_Net;
    c.File_DNETM_DefOff = File_DNETM_DefOff;
    c.File_ModbusM_SetAccess = File_ModbusM_SetAccess;
    c.File_J1939_Rec_Frames = File_J1939_Rec_Frames;
    c.File_J1939_Send_Frames = File_J1939_Send_Frames;
    c.File_NMEA_Rec_Frames = File_NMEA_Rec_Frames;
    c.File_NMEA_Send_Frames = File_NMEA_Send_Frames;
    c.File_SDO_Server_CANopen = File_SDO_Server_CANopen;
    c.File_SDO_Client_CANopen = File_SDO_Client_CANopen;
    c.File_PDO_CANopen = File_PDO_CANopen;
    c.File_ReStart_CANopen = File_ReStart_CANopen;
    c.File_NodeGuard = File_NodeGuard;
    c.File_M_Bus = File_M_Bus;
    c.File_ModbusTCPM_SetAccess = File_ModbusTCPM_SetAccess;
    c.File_DMX_Default_Values = File_DMX_Default_Values;
    c.File_SNMP_Trap = File_SNMP_Trap;
    return state;
}

void putStateInGlobals(const ProgramState &state)
{
    if (state.context.product)
        Product_Type = state.context.product->type;
    putSettingsInGlobals(state.context.settings);
    putWorkspaceInGlobals(state.context.workspace);
    putConfigurationInGlobals(state.configuration);
}

void Set_Files()
{
    putFilePathsInGlobals(configurationAt(productInfo(Product_Type), Project_Name, Project_Dir));
}
