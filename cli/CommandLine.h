#pragma once

#include "cli/Command.h"

#include <QStringList>

struct ProductInfo;

#include <memory>
#include <vector>

// The command line of the configurator. main decides, before any application object exists:
// where the first argument is a word (a command, or an unknown one: bad use), --help, --version
// or --workspace, it runs the command line without a window; otherwise (no arguments, or
// Qt's own options such as -style and -session) the windows start.

// Every command, in the order the help lists them; the one table that serves both the
// dispatch and the help.
std::vector<std::unique_ptr<Command>> allCommands();

// Whether the first argument hands the arguments to the command line: any argument but an
// option the command line does not know.
bool isCommandLine(const QString &first);

// Runs the command line for product's gateway (the build's row; a test hands any row);
// arguments as QCoreApplication::arguments() gives them, the program first. Needs a
// QCoreApplication.
ExitStatus runCommandLine(const QStringList &arguments, const ProductInfo &product);

// "tessaline --help": the usage, the commands with their examples, the exit statuses.
QString commandLineHelp();

// "tessaline --version": the model code and the version of the product type.
QString versionText(const ProductInfo &product);
