#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

class QCommandLineParser;

// What every command does before its work, as the main window does at its start: the
// workspace, the settings file, the language of the messages and the configuration.

// --workspace DIR: the folder that stands in for the executable's for the whole run.
QCommandLineOption workspaceOption();

// The help's description of CONFIG.
QString configArgumentDescription();

// Sets the workspace (the folder --workspace names, else the executable's) without
// creating any folder in it, reads its settings file "Tessaline.xml" and loads the
// language that file names, and sets the product's identity strings. False with a
// message when --workspace names no folder.
bool setUpWorkspace(const QCommandLineParser &parser, QString *error);

// Opens CONFIG: a configuration folder's path (anything with a "/"), or the name of a
// configuration in the workspace's PROJECTS folder, which must stand as one folder name.
// Rebuilds the paths of its files. False with a message when there is no such folder.
bool openCommandConfiguration(const QString &config, QString *error);

// The compile and bank-file step of Update Device, into folder: the files are written
// all or none, and a compile that stops writes nothing. *written receives the paths. The
// caller holds the folder's lock.
bool compileIntoFolder(const QString &folder, QStringList *written, QString *error);

// compileIntoFolder under the folder's lock, waiting for another compile or update of the
// same folder to finish first.
bool compileIntoLockedFolder(const QString &folder, QStringList *written, QString *error);
