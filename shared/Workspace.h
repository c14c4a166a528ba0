#pragma once

#include "ProgramContext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The folders beside the program, the settings file "Tessaline.xml" and the configuration
// the settings remember.

// True when name can stand as one folder or file name: not empty, not "." or "..",
// without "/" or "\" and without control characters. Names typed by the user or
// remembered in the settings file pass here before they become part of a path.
bool isValidNameComponent(const QString &name);

enum class WorkspaceFolders {
    Create, // the windows: MASTER, PROJECTS and LANGUAGE are made where missing
    Leave,  // a command: it leaves no folders behind in the workspace
};

struct WorkspaceStart
{
    ProgramContext context;
    // The settings came from the settings file; false: there was none, or it could not be
    // read, and they are the defaults.
    bool settingsFromFile = false;
    // A settings file or a language file that could not be read, one message each: the
    // defaults stand in for it.
    QStringList problems;
};

// The start of the workspace that the main window and every command share: the context of
// the product's row (the build's, or any row in a test) with the paths of the workspace at
// exeDir, the settings file and the texts of the language the settings name, installed for
// uiText(). A settings file or a language file that cannot be read leaves the defaults in
// place and says so among the problems.
WorkspaceStart startWorkspace(const QString &exeDir, const ProductInfo &product,
                              WorkspaceFolders folders);

// The settings file "Tessaline.xml" of a workspace.
QString settingsFilePath(const WorkspacePaths &workspace);

// The settings file at path; none when there is no file or it cannot be read (*problem,
// when given, then says why if it exists). Every value that is missing or unreadable takes
// its default.
std::optional<ProgramSettings> readSettings(const QString &path, QString *problem = nullptr);

// The settings file as written: no declaration, no comment, no indentation.
QByteArray settingsFileBytes(const ProgramSettings &settings);

// Writes the settings file of the workspace whole. Returns false with a message on failure.
bool writeSettingsFile(const WorkspacePaths &workspace, const ProgramSettings &settings,
                       QString *error);

// The configuration the settings remember, open when its name is a valid folder name and
// that folder exists in PROJECTS; otherwise none is open, and its name is kept.
Configuration reopenedConfiguration(const ProgramContext &context);
