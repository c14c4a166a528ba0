#include "Workspace.h"

#include "AtomicFile.h"
#include "ProductTable.h"
#include "RegularFile.h"
#include "ULanguage.h"
#include "XmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

const QString settingsFileName = QStringLiteral("Tessaline.xml");
const QString defaultIpAddress = QStringLiteral("192.168.2.205");
const QString defaultLanguage = QStringLiteral("English");

// Group and value elements of the settings file, in the order they are written.
struct SettingsFlag
{
    const char *element;
    bool *value;
};

const SettingsFlag settingsFlags[] = {
    {"enable_internet", &Enable_Internet},
    {"enable_update", &Enable_Update},
    {"enable_jump_field_tables", &Enable_Jump_Field_Tables},
    {"Double_Click_Auto_Size", &Enable_DblClick_AutoSize},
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

void takeDefaults()
{
    Project_Name.clear();
    Last_IP_Address = defaultIpAddress;
    Language_Name = defaultLanguage;
    for (const SettingsFlag &flag : settingsFlags)
        *flag.value = false;
}

// The configuration files, each with the family of the side whose tables it holds (none:
// every type's).
struct ProjectFile
{
    QString *path;
    const char *fileName;
    std::optional<ProductFamily> family;
};

const QList<ProjectFile> &projectFiles()
{
    using enum ProductFamily;
    static const QList<ProjectFile> files = {
        {&File_ParGen, "ParGen.xml", std::nullopt},
        {&File_SNMP_Trap, "SNMP_Trap.xml", std::nullopt},
        {&File_CAN_Rec_Frames, "CAN_Rec_Frames.xml", Can},
        {&File_CAN_Send_Frames, "CAN_Send_Frames.xml", Can},
        {&File_CAN_Rec_Info, "CAN_Rec_Info.xml", Can},
        {&File_CAN_Send_Info, "CAN_Send_Info.xml", Can},
        {&File_DNETM_Net, "DNETM_Net.xml", DeviceNetMaster},
        {&File_DNETM_DefOff, "DNETM_DefOff.xml", DeviceNetMaster},
        {&File_ModbusM_SetAccess, "ModbusM_SetAccess.xml", ModbusMaster},
        {&File_J1939_Rec_Frames, "J1939_Rec_Frames.xml", J1939},
        {&File_J1939_Send_Frames, "J1939_Send_Frames.xml", J1939},
        {&File_NMEA_Rec_Frames, "NMEA_Rec_Frames.xml", Nmea2000},
        {&File_NMEA_Send_Frames, "NMEA_Send_Frames.xml", Nmea2000},
        {&File_SDO_Server_CANopen, "SDO_Server_CANopen.xml", Canopen},
        {&File_SDO_Client_CANopen, "SDO_Client_CANopen.xml", Canopen},
        {&File_PDO_CANopen, "PDO_CANopen.xml", Canopen},
        {&File_ReStart_CANopen, "ReStart_CANopen.xml", Canopen},
        {&File_NodeGuard, "NodeGuard.xml", Canopen},
        {&File_M_Bus, "M_Bus.xml", MBus},
        {&File_ModbusTCPM_SetAccess, "ModbusTCPM_SetAccess.xml", ModbusTcpMaster},
        {&File_DMX_Default_Values, "DMX_Default_Values.xml", Dmx},
    };
    return files;
}

QString projectPath(const QString &fileName)
{
    return Project_Dir.isEmpty() ? QString() : Project_Dir + QLatin1Char('/') + fileName;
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
    Exe_Dir = exeDir;
    Master_Dir = Exe_Dir + QStringLiteral("/MASTER");
    Projects_Dir = Exe_Dir + QStringLiteral("/PROJECTS");
    Language_Dir = Exe_Dir + QStringLiteral("/LANGUAGE");
}

QString settingsFilePath()
{
    return Exe_Dir + QLatin1Char('/') + settingsFileName;
}

void readSettingsFile(QString *problem)
{
    takeDefaults();
    SettingsReader settings;
    if (!pathExists(settingsFilePath()) ||
        !readXmlFile(settingsFilePath(), settings, problem)) {
        Project_Dir.clear();
        return;
    }
    Project_Name = settings.valueText("lastproj", "projectname", QString());
    Last_IP_Address = settings.valueText("lastipadd", "ipaddress", defaultIpAddress);
    Language_Name = settings.valueText("lastlang", "language", defaultLanguage);
    for (const SettingsFlag &flag : settingsFlags)
        *flag.value =
            settings.valueText("lastinternet", flag.element, QString()) == QLatin1String("1");
}

QByteArray settingsFileBytes()
{
    XmlFileWriter writer;
    QXmlStreamWriter &xml = writer.stream();
    xml.writeStartElement(QStringLiteral("Conf_Settings"));
    xml.writeStartElement(QStringLiteral("lastproj"));
    writeValueElement(xml, QStringLiteral("projectname"), Project_Name);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lastipadd"));
    writeValueElement(xml, QStringLiteral("ipaddress"), Last_IP_Address);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lastlang"));
    writeValueElement(xml, QStringLiteral("language"), Language_Name);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lastinternet"));
    for (const SettingsFlag &flag : settingsFlags)
        xml.writeTextElement(QLatin1String(flag.element),
                             *flag.value ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeEndElement();
    return writer.finish();
}

bool writeSettingsFile(QString *error)
{
    const QByteArray bytes = settingsFileBytes();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("The settings could not be put into XML: %1")
                         .arg(settingsFilePath());
        return false;
    }
    return writeFileWhole(settingsFilePath(), bytes, error);
}

void reopenLastConfiguration()
{
    const QString dir = Projects_Dir + QLatin1Char('/') + Project_Name;
    if (isValidNameComponent(Project_Name) && QFileInfo(dir).isDir())
        Project_Dir = dir;
    else
        Project_Dir.clear();
}

void openConfiguration(const QString &name)
{
    Project_Name = name;
    if (name.isEmpty())
        Project_Dir.clear();
    else
        Project_Dir = Projects_Dir + QLatin1Char('/') + name;
    Set_Files();
}

void openConfigurationFolder(const QString &path)
{
    Project_Dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Project_Name = QFileInfo(Project_Dir).fileName();
    Set_Files();
}

namespace {

// A reader's message ("Cannot read PATH: reason") as a sentence that another can follow.
QString asSentence(const QString &message)
{
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

} // namespace

QStringList startWorkspace(const QString &exeDir, WorkspaceFolders folders)
{
    switch (folders) {
    case WorkspaceFolders::Create:
        initWorkspace(exeDir);
        break;
    case WorkspaceFolders::Leave:
        setWorkspacePaths(exeDir);
        break;
    }
    QStringList problems;
    QString problem;
    readSettingsFile(&problem);
    if (!problem.isEmpty())
        problems.append(asSentence(problem) + QStringLiteral(" The default settings are used."));
    setProductIdentity();
    problem.clear();
    Load_Language(&problem);
    if (!problem.isEmpty())
        problems.append(asSentence(problem) + QStringLiteral(" The texts are in English."));
    return problems;
}

void Set_Files()
{
    for (const ProjectFile &file : projectFiles()) {
        const ProductInfo *product = productInfo(Product_Type);
        const bool used = !file.family || (product && product->has(*file.family));
        *file.path = used ? projectPath(QLatin1String(file.fileName)) : QString();
    }
}
