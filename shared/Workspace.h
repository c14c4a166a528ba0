#pragma once

#include "ProgramContext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The folders beside the program, the settings file "Tessaline.xml" and the paths of
// the open configuration's files.

// True when name can stand as one folder or file name: not empty, not "." or "..",
// without "/" or "\" and without control characters. Names typed by the user or
// remembered in the settings file pass here before they become part of a path.
bool isValidNameComponent(const QString &name);

// Sets Exe_Dir to exeDir and the MASTER, PROJECTS and LANGUAGE folders beside it,
// creating each one that is missing (a folder that cannot be created is ignored).
void initWorkspace(const QString &exeDir);

// Sets the same paths as initWorkspace and creates nothing: a command run from a script
// reads the workspace but leaves no folders behind in it.
void setWorkspacePaths(const QString &exeDir);

QString settingsFilePath();
// The settings file "Tessaline.xml" of a workspace.
QString settingsFilePath(const WorkspacePaths &workspace);

// Writes the settings file of the workspace whole. Returns false with a message on failure.
bool writeSettingsFile(const WorkspacePaths &workspace, const ProgramSettings &settings,
                       QString *error);

// The configuration the settings remember, open when its name is a valid folder name and
// that folder exists in PROJECTS; otherwise none is open, and its name is kept.
Configuration reopenedConfiguration(const ProgramContext &context);

// Reads the settings file into the globals. Every value that is missing or unreadable
// takes its default; a file that is not well-formed XML counts as missing, and *problem
// (when given) then says why it could not be read. Project_Name is cleared first, and
// Project_Dir too when there is no file.
void readSettingsFile(QString *problem = nullptr);

enum class WorkspaceFolders {
    Create, // the windows: MASTER, PROJECTS and LANGUAGE are made where missing
    Leave,  // a command: it leaves no folders behind in the workspace
};

struct WorkspaceStart
{
    ProgramContext context;
    // A settings file or a language file that could not be read, one message each: the
    // defaults stand in for it.
    QStringList problems;
};

// The start of the workspace that the main window and every command share: the context of
// the product's row (the build's, or any row in a test) with the paths of the workspace at
// exeDir, the settings file and the texts of the language the settings name. A settings file
// or a language file that cannot be read leaves the defaults in place and says so among the
// problems.
WorkspaceStart startWorkspace(const QString &exeDir, const ProductInfo &product,
                              WorkspaceFolders folders);

// The settings file at path; none when there is no file or it cannot be read (*problem,
// when given, then says why if it exists).
std::optional<ProgramSettings> readSettings(const QString &path, QString *problem = nullptr);

// The settings file as written: no declaration, no comment, no indentation.
QByteArray settingsFileBytes(const ProgramSettings &settings);
QByteArray settingsFileBytes();

// Writes the settings file whole. Returns false with a message on failure.
bool writeSettingsFile(QString *error);

// Opens the remembered configuration when its name is a valid folder name and the
// folder exists; otherwise no configuration is open. Project_Name is kept either way.
void reopenLastConfiguration();

// Opens the configuration named name (an existing folder in PROJECTS), or none when
// name is empty. Rebuilds the file paths.
Configuration openConfiguration(const QString &name);

// Opens the configuration folder at path, inside PROJECTS or anywhere else: its name is
// the folder's. Rebuilds the file paths.
Configuration openConfigurationFolder(const QString &path);

// The bridge to the globals, which goes with them. stateInGlobals: the context and the open
// configuration as the globals hold them, for the windows that are handed a ProgramState
// while others still change the globals. putStateInGlobals: the state's product type,
// settings, workspace and configuration into the globals, so that the windows that still read them
// see what the state holds.
ProgramState stateInGlobals();
void putStateInGlobals(const ProgramState &state);

// Rebuilds the paths of the configuration files that the product type uses; every
// path is empty while no configuration is open.
void Set_Files();
