#pragma once

#include "UpdateChoices.h"

#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"

#include <QString>
#include <QStringList>

// The external updater of each product type (its row's updater) and what it is given: a
// command line, or the job file "Ethernet_Update.xml" written beside the program.

using UpdaterInfo = UpdaterFacts;

// The hardware model code that the address prompt names.
QString hardwareModelCode(const ProductInfo &product);

// The command line of a command-line updater, one argument per item; it never passes
// through a shell, so blanks and quotes in the paths reach the updater as they are.
QStringList updaterArguments(const UpdaterInfo &updater, const QString &address,
                             const UpdateChoices &choices, const QString &masterDir,
                             const QString &projectDir);

struct UpdateRequest
{
    const ProductInfo *product = nullptr; // none: nothing to update
    QString address; // the checked device address
    UpdateChoices choices;
    QString exeDir;
    QString masterDir;
    QString projectDir;
    QString parGenPath; // "ParGen.xml" of the configuration, for the SNMP map type
};

// The request to update the device at address with configuration, for product's gateway,
// with the updater and the firmware images of workspace.
UpdateRequest openConfigurationUpdate(const ProductInfo &product, const WorkspacePaths &workspace,
                                      const Configuration &configuration, const QString &address,
                                      const UpdateChoices &choices);

// The firmware images, by path, that the update of request has the updater write, as the
// command line or job file names them; none where the firmware is not chosen. False with a
// message where the SNMP map type, which chooses some agents' image, cannot be read.
bool firmwareImagesToWrite(const UpdateRequest &request, QStringList *images, QString *error);

// Those of firmwareImagesToWrite that are no file: an updater handed them would find out only
// at the device.
bool missingFirmwareImages(const UpdateRequest &request, QStringList *missing, QString *error);

struct UpdaterStart
{
    QString program;
    QStringList arguments;
    // Where it starts: the workspace, which holds it and its job file, wherever the program
    // itself was started.
    QString workingDirectory;
    int mapType = 1; // the SNMP map type read on the way (the agents with a map type)
};

// Prepares the updater's input (writes the job file whole where the type uses one)
// and says what to start. False with a message, and nothing to start, when the type
// has no updater, no configuration is open, the updater is missing, "ParGen.xml"
// cannot be read or the job file cannot be written.
bool prepareUpdate(const UpdateRequest &request, UpdaterStart *start, QString *error);
