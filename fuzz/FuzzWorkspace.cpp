// The settings file "Tessaline.xml" at start: read into the settings, then what the start
// does with them (reopen the remembered configuration, the language file it names).
// Whatever the file held, the settings read from it are written and read back the same.

#include "FuzzSupport.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include <QFile>

namespace {

QByteArray settingsFileOnDisk(const WorkspacePaths &workspace)
{
    QFile file(settingsFilePath(workspace));
    requireProperty(file.open(QIODevice::ReadOnly), "the written settings file can be read");
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The program's folder is the fuzz folder: the settings file and its MASTER,
    // PROJECTS and LANGUAGE folders live there.
    writeFuzzFile(QStringLiteral("Tessaline.xml"),
                  QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const ProgramContext context =
        startWorkspace(fuzzDir(), productRows().first(), WorkspaceFolders::Create).context;
    const ProgramSettings read =
        readSettings(settingsFilePath(context.workspace)).value_or(defaultSettings());
    QString error;
    requireProperty(writeSettingsFile(context.workspace, read, &error),
                    "the settings that were read can be written");
    const QByteArray written = settingsFileOnDisk(context.workspace);
    const std::optional<ProgramSettings> again = readSettings(settingsFilePath(context.workspace));
    requireProperty(again.has_value(), "written settings can be read");
    requireProperty(*again == read, "written settings read back the same");
    requireProperty(settingsFileBytes(*again) == written, "settings read back write the same bytes");

    reopenedConfiguration(context);
    return 0;
}
