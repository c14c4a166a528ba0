#pragma once

#include "cli/Command.h"

#include <QStringList>

struct ProductInfo;

#include <memory>
#include <vector>

// The command line of the configurator. main decides, before any application object exists:
// without arguments, or with Qt's own options of the windows only (-style, -session, ...),
// the windows start; anything else runs the command line without a window, where a word
// that is no command and an option that is none of ours are bad use, with a display or
// without: a mistyped option never opens the windows, on which a CI job would wait.

// Every command, in the order the help lists them; the one table that serves both the
// dispatch and the help.
std::vector<std::unique_ptr<Command>> allCommands();

// Whether arguments (the program first) start the windows: there are none, or they are all
// Qt's own options of the windows, as QGuiApplication and QApplication take them (single
// dash, each with its value: "-style Fusion", "-style=Fusion", "-reverse").
bool startsTheWindows(const QStringList &arguments);

// Runs the command line for product's gateway (the build's row; a test hands any row);
// arguments as QCoreApplication::arguments() gives them, the program first. Needs a
// QCoreApplication.
ExitStatus runCommandLine(const QStringList &arguments, const ProductInfo &product);

// "tessaline --help": the usage, the commands with the examples for product's gateway, the
// exit statuses.
QString commandLineHelp(const ProductInfo &product);

// "tessaline --version": the model code and the version of the product type.
QString versionText(const ProductInfo &product);
