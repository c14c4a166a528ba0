#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// What every command does before its work, as the main window does at its start: the
// workspace, the settings file, the language of the messages and the configuration.

// The help's description of CONFIG.
QString configArgumentDescription();

// Starts the workspace (the folder --workspace names, else the executable's) as the main
// window does, without creating any folder in it; a settings or language file that cannot be
// read is named on stderr, and the command goes on with the defaults. False with a message
// when --workspace names no folder.
bool setUpWorkspace(const QCommandLineParser &parser, QString *error);

// Whether CONFIG can name a configuration at all: a path (anything with a "/") or one folder
// name. "", "." and ".." cannot; using them is bad use.
bool isConfigArgument(const QString &config);
// The message that refuses such a CONFIG, in the window's words, naming it.
QString configArgumentError(const QString &config);

// Opens CONFIG: a configuration folder's path (anything with a "/"), or the name of a
// configuration in the workspace's PROJECTS folder. Rebuilds the paths of its files.
// False with a message when there is no such folder.
bool openCommandConfiguration(const QString &config, QString *error);

// The compile and bank-file step of Update Device, into folder: the files are written
// all or none, and a compile that stops writes nothing. *written receives the paths. The
// caller holds the folder's lock.
bool compileIntoFolder(const QString &folder, QStringList *written, QString *error);

// compileIntoFolder under the folder's lock, waiting for another compile or update of the
// same folder to finish first.
bool compileIntoLockedFolder(const QString &folder, QStringList *written, QString *error);
