#pragma once

#include "shared/ProgramContext.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// What every command does before its work, as the main window does at its start: the
// workspace, the settings file, the language of the messages and the configuration.

// The help's description of CONFIG.
QString configArgumentDescription();

// Starts the workspace (the folder --workspace names, else the executable's) on product's
// row as the main window does, without creating any folder in it, and returns the run's
// context; a settings or language file that cannot be read is named on stderr, and the
// command goes on with the defaults. None, with a message, when --workspace names no folder.
std::optional<ProgramContext> setUpWorkspace(const QCommandLineParser &parser,
                                             const ProductInfo &product, QString *error);

// Whether CONFIG can name a configuration at all: a path (anything with a "/") or one folder
// name. "", "." and ".." cannot; using them is bad use.
bool isConfigArgument(const QString &config);
// The message that refuses such a CONFIG, in the window's words, naming it.
QString configArgumentError(const QString &config);

// The configuration CONFIG names in context: a configuration folder's path (anything with a
// "/"), or the name of a configuration in the workspace's PROJECTS folder, with the paths of
// the files of the context's product; its name is CONFIG as given, which messages show. The
// settings file's configuration plays no part: a command opens the one it is given. None,
// with a message, when there is no such folder.
std::optional<Configuration> openCommandConfiguration(const ProgramContext &context,
                                                      const QString &config, QString *error);

// Whether folder is a folder, or can be made one: its nearest part that exists is a folder.
// False with "PART is a FIFO, not a folder." where a node of another kind stands in the way,
// named as what it is; a link that leads nowhere is left to the write, which names it.
bool mayBecomeFolder(const QString &folder, QString *error);

// The folders that writing into folder makes: the parts of its path that are missing,
// deepest first. A run that fails removes them again (removeFoldersMade).
QStringList missingFolders(const QString &folder);

// Removes the folders of missingFolders that are still empty, deepest first: one that
// another run has put something into stays.
void removeFoldersMade(const QStringList &folders);

// The compile and bank-file step of Update Device for product's gateway, into folder: the
// files are written all or none, and a compile that stops writes nothing. *written receives
// the paths. The caller holds the folder's lock.
bool compileIntoFolder(const ProductInfo &product, const Configuration &configuration,
                       const QString &folder, QStringList *written, QString *error);

// compileIntoFolder under the folder's lock, waiting for another compile or update of the
// same folder to finish first.
bool compileIntoLockedFolder(const ProductInfo &product, const Configuration &configuration,
                             const QString &folder, QStringList *written, QString *error);
