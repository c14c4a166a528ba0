// The settings file "Tessaline.xml" at start: read into the globals, then what the start
// does with them (reopen the remembered configuration, the language file it names).

#include "FuzzSupport.h"

#include "shared/ULanguage.h"
#include "shared/Workspace.h"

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
    reopenLastConfiguration();
    Set_Files();
    Load_Language();
    (void)settingsFileBytes();
    return 0;
}
