/*
 * Loads and saves the program settings as XML and assembles the context the program starts with.
 * At start the folders come first, then the settings, then the texts, because the language name is
 * taken from the settings. Problems on the way are collected as sentences while defaults stand in,
 * so a start goes on without a readable settings file. Reading and writing share one table of
 * flags, which keeps their element names in step.
 */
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
    // A pointer to member, so one loop can read or write each flag through settings.*flag.value; a
    // new flag needs just a new row.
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
            // With two "lastproj" groups, the second finds its name already seen, and its values
            // are skipped.
            m_groupCounts = !m_groupsSeen.contains(m_group);
            m_groupsSeen.insert(m_group, true);
        } else if (depth == 2 && m_groupCounts) {
            const QString key = m_group + QLatin1Char('/') + name.toString();
            // Indexing creates the entry at once, so an empty element reads as empty text and not
            // as the caller's fallback. The pointer into the hash stays valid because nothing is
            // inserted before endElement clears it.
            m_value = m_values.contains(key) ? nullptr : &m_values[key];
        }
    }
    void text(int depth, QStringView text) override
    {
        // Depths beyond 2 count too, so text in elements nested inside a value is joined to it;
        // text directly inside a group is not.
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
    // Splitting at each carriage return leaves one reference to write between neighbouring parts:
    // "a\rb" gives "a" and "b" and is written as a&#13;b. Text without one is a single part.
    const QList<QStringView> parts = QStringView(text).split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        xml.writeCharacters(parts.at(i).toString());
    }
    xml.writeEndElement();
}

} // namespace

bool isValidNameComponent(const QString &name)
{
    // These names would lead to the parent folder itself or above it when joined to a path.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Both separators are refused on every platform, and so are control characters such as tab
        // and line feed.
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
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
    // Empty bytes mean the XML could not be made; stopping here leaves an existing settings file
    // as it was.
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("The settings could not be put into XML: %1").arg(path);
        return false;
    }
    return writeFileWhole(path, bytes, error);
}

Configuration reopenedConfiguration(const ProgramContext &context)
{
    // The remembered name comes from a file that can be edited by hand, so it is checked before a
    // path is built from it. If its project folder is gone, the name is still kept, but with an
    // empty last argument.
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
    // A missing file returns before the reader runs, so problem stays untouched and a first start
    // reports nothing. An unreadable file returns nullopt too, but with the reader's message.
    if (!pathExists(path) || !readXmlFile(path, file, problem))
        return std::nullopt;
    settings.lastConfiguration = file.valueText("lastproj", "projectname", QString());
    settings.Last_IP_Address =
        file.valueText("lastipadd", "ipaddress", settings.Last_IP_Address);
    settings.Language_Name = file.valueText("lastlang", "language", settings.Language_Name);
    // Unlike the address and language, a flag without an element does not keep its default: only
    // the exact text "1" gives true, and a missing element gives false.
    for (const SettingsFlag &flag : settingsFlags)
        settings.*flag.value =
            file.valueText("lastinternet", flag.element, QString()) == QLatin1String("1");
    return settings;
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
        // mkpath also creates missing parents and succeeds when the folder is already there, so
        // this can run at every start.
        for (const QString &dir : {context.workspace.Master_Dir, context.workspace.Projects_Dir,
                                   context.workspace.Language_Dir})
            QDir().mkpath(dir);
    }
    QString problem;
    const std::optional<ProgramSettings> settings =
        readSettings(context.workspace.Exe_Dir + QLatin1Char('/') + settingsFileName, &problem);
    context.settings = settings.value_or(defaultSettings());
    start.settingsFromFile = settings.has_value();
    // Tests the message, not the missing settings, because an absent file also yields defaults but
    // is no problem to report.
    if (!problem.isEmpty())
        start.problems.append(asSentence(problem) + QStringLiteral(" The default settings are used."));
    // Emptied for reuse; otherwise a settings message could be listed a second time as a language
    // problem.
    problem.clear();
    context.UI_Texts =
        languageTexts(context.workspace.Language_Dir, context.settings.Language_Name, &problem);
    if (!problem.isEmpty())
        start.problems.append(asSentence(problem) + QStringLiteral(" The texts are in English."));
    installUiTexts(context.UI_Texts);
    return start;
}

