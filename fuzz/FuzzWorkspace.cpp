// The settings file "Tessaline.xml" at start: read into the globals, then what the start
// does with them (reopen the remembered configuration, the language file it names).
// Whatever the file held, the settings read from it are written and read back the same.

#include "FuzzSupport.h"

#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include <QFile>

namespace {

// Every value the settings file holds.
struct Settings
{
    QString projectName;
    QString ipAddress;
    QString language;
    bool internet;
    bool update;
    bool jumpFieldTables;
    bool doubleClickAutoSize;

    bool operator==(const Settings &) const = default;
};

Settings currentSettings()
{
    return {Project_Name,  Last_IP_Address,          Language_Name,           Enable_Internet,
            Enable_Update, Enable_Jump_Field_Tables, Enable_DblClick_AutoSize};
}

QByteArray settingsFileOnDisk()
{
    QFile file(settingsFilePath());
    requireProperty(file.open(QIODevice::ReadOnly), "the written settings file can be read");
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The program's folder is the fuzz folder: the settings file and its MASTER,
    // PROJECTS and LANGUAGE folders live there.
    initWorkspace(fuzzDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeFuzzFile(QStringLiteral("Tessaline.xml"),
                  QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    readSettingsFile();
    const Settings read = currentSettings();
    QString error;
    requireProperty(writeSettingsFile(&error), "the settings that were read can be written");
    const QByteArray written = settingsFileOnDisk();
    readSettingsFile();
    requireProperty(currentSettings() == read, "written settings read back the same");
    requireProperty(settingsFileBytes() == written, "settings read back write the same bytes");

    reopenLastConfiguration();
    Set_Files();
    installUiTexts(languageTexts(Language_Dir, Language_Name));
    return 0;
}
