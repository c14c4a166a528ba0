/*
 * Updates a device from the command line, from the configuration to the end of the updater. The
 * run first refuses what can be refused cheaply: options, address, configuration, missing firmware
 * images. It then takes the update lock, compiles the bank files, checks that the device answers,
 * prepares the updater's start and waits for it. That order matters: the lock covers the compile
 * as well as the updater, and no updater starts unless the device was found. The paths written are
 * collected on the way and printed only when the updater exits with status 0.
 */
#include "Update.h"

#include "CommandSetup.h"
#include "Output.h"

#include "comm_settings/ParGenProductType.h"
#include "compiler/USaveBincc.h"

#include "device/DeviceAddress.h"
#include "device/UpdateJobFile.h"
#include "device/UpdateLock.h"
#include "device/Updater.h"

#include "shared/StartProgram.h"
#include "shared/ULanguage.h"

#include <QCommandLineParser>

namespace {

// Ties a --no-... option to the choice it switches off. The constructor and run both walk the
// table of these, so a new row is offered and obeyed without further code.
struct ChoiceOption
{
    // A reference, not a copy: the options are defined further down and are not yet constructed
    // when the table is set up. Binding to them is fine then, copying them would not be.
    const QCommandLineOption &option;
    // Names the member, not an object; run applies it to its own UpdateChoices.
    bool UpdateChoices::*choice;
};

const ChoiceOption choiceOptions[] = {
    {Update::NoFirmwareOption, &UpdateChoices::firmware},
    {Update::NoReadFirmwareOption, &UpdateChoices::readFirmware},
    {Update::NoConfigurationOption, &UpdateChoices::configuration},
    {Update::NoReadConfigurationOption, &UpdateChoices::readConfiguration},
};

} // namespace

const QCommandLineOption Update::AddressOption(QStringLiteral("address"),
                                               QStringLiteral("The device's IPv4 address."),
                                               QStringLiteral("A.B.C.D"));
const QCommandLineOption Update::NoFirmwareOption(
    QStringLiteral("no-firmware"), QStringLiteral("Does not write the firmware image."));
const QCommandLineOption Update::NoReadFirmwareOption(
    QStringLiteral("no-read-firmware"), QStringLiteral("Does not read the firmware image back."));
const QCommandLineOption Update::NoConfigurationOption(
    QStringLiteral("no-configuration"), QStringLiteral("Does not write the bank files."));
const QCommandLineOption Update::NoReadConfigurationOption(
    QStringLiteral("no-read-configuration"), QStringLiteral("Does not read the bank files back."));

// The wait limit starts at the updater's normal one; setWaitLimit can change it before run.
Update::Update()
    : m_waitLimit(updaterWaitLimit)
{
    name = QStringLiteral("update");
    description = QStringLiteral("Updates a device as Update Device does, without the dialog: "
                                 "compiles, checks that the device answers, runs the updater.");
    positionalArguments = {{QStringLiteral("CONFIG"), configArgumentDescription(), QString()}};
    options = {AddressOption};
    for (const ChoiceOption &choice : choiceOptions)
        options.append(choice.option);
    options.append(WorkspaceOption);
    notes = {
        QStringLiteral(
            "The bank files go into the configuration's \"bin\" folder. The updater is the "
            "one the update dialog starts, from the workspace, with the same command line "
            "or job file \"Ethernet_Update.xml\"; it is waited for at most 150 s and never "
            "stopped, and what it prints goes to stderr. A device that does not answer an ICMP "
            "echo gets no updater, nor does a firmware image missing from MASTER (unless "
            "--no-firmware is given). The paths written are printed once the updater has "
            "succeeded."),
        QStringLiteral(
            "One update at a time runs in a workspace, and one at a time of a configuration: "
            "give each device its own --workspace to update devices side by side."),
    };
    examples = {
        QStringLiteral("%1 update Plant1 --address 192.168.2.205 --no-read-firmware")
            .arg(QLatin1String(programName)),
    };
}

ExitStatus Update::run(const QCommandLineParser &parser, const ProductInfo &product)
{
    // The parser takes --address as an option like the others, so that it is required has to be
    // enforced here.
    if (!parser.isSet(AddressOption))
        return badUse(QStringLiteral("Missing option --address."));
    UpdateChoices choices;
    bool anything = false;
    for (const ChoiceOption &choice : choiceOptions) {
        // The options are negative and the choices positive, hence the negation: with
        // --no-firmware alone, firmware becomes false and the other three true.
        choices.*choice.choice = !parser.isSet(choice.option);
        anything = anything || choices.*choice.choice;
    }
    if (!anything)
        return badUse(QStringLiteral("Nothing to do: the four --no-... options leave the updater "
                                     "nothing to write or read."));
    QString error;
    // The texts first: a wrong address or name is refused with the dialog's words.
    const std::optional<ProgramContext> context = setUpWorkspace(parser, product, &error);
    if (!context)
        return failed(error);
    const QString address = parser.value(AddressOption);
    // Only for an address that cannot be one: the dialog's words, with what was given.
    const auto refuseAddress = [this, &address] {
        return badUse(QStringLiteral("%1 (\"%2\")").arg(uiText(84), shownArgument(address)));
    };
    // Valid_IP also splits the address, and the four parts are what the device check takes later
    // on.
    QString ip1, ip2, ip3, ip4;
    if (!Valid_IP(address, &ip1, &ip2, &ip3, &ip4))
        return refuseAddress();
    const QStringList octets{ip1, ip2, ip3, ip4};
    const QString config = parser.positionalArguments().constFirst();
    if (!isConfigArgument(config))
        return badUse(configArgumentError(config));
    const std::optional<Configuration> configuration =
        openCommandConfiguration(*context, config, &error);
    // Another gateway's configuration is refused as such before its firmware is looked for.
    if (!configuration || !checkParGenProductType(configuration->File_ParGen,
                                                  configuration->Project_Name, product, &error))
        return failed(error);

    const WorkspacePaths &workspace = context->workspace;
    // The dereference of deviceAddress counts on Valid_IP having accepted the same four parts
    // above.
    const UpdateRequest request = openConfigurationUpdate(
        product, workspace, *configuration, dottedAddress(*deviceAddress(octets)), choices);
    // An updater handed a firmware image that is not there fails only at the device: the
    // images are named before anything is compiled or sent.
    QStringList missing;
    // A false return means that the look itself failed, with the reason in error; images that are
    // not there come back in the list instead.
    if (!missingFirmwareImages(request, &missing, &error))
        return failed(error);
    if (!missing.isEmpty()) {
        // Names every missing image in one message, a line each, so that one run is enough to
        // learn what has to be copied.
        QStringList lines;
        for (const QString &image : missing)
            lines.append(QStringLiteral("Missing firmware image: %1").arg(image));
        lines.append(QStringLiteral("Copy the firmware images into %1, or give --no-firmware to "
                                    "update without writing the firmware.")
                         .arg(workspace.Master_Dir));
        return failed(lines.join(QLatin1Char('\n')));
    }
    if (!mayBecomeFolder(bankFolder(*configuration), &error))
        return failed(error);
    // Held until the updater has ended.
    UpdateLock lock;
    // Taken before the compile, so that a second update of this workspace or configuration cannot
    // change the bank files between their writing and the updater's use of them.
    if (!lock.lock(product, workspace, *configuration, &error))
        return failed(error);
    QStringList written;
    if (!compileIntoFolder(product, *configuration, bankFolder(*configuration), &written, &error))
        return failed(error);

    // The bank files are already written by now: a device that does not answer still leaves the
    // new set in the folder, but its paths are not printed.
    switch (checkDevice(m_seams, octets, &error)) {
    case CheckState::Found:
        break;
    case CheckState::NotFound:
        // A script updating a fleet reads which device was not there.
        return failed(QStringLiteral("%1 (%2)").arg(uiText(85), octets.join(QLatin1Char('.'))));
    case CheckState::InvalidAddress:
        return refuseAddress();
    case CheckState::Idle:
    case CheckState::Running:
    case CheckState::Failed:
        // The address is sound; the system's reason says why nothing reached it ("Network is
        // unreachable"), or why nothing could be sent at all.
        return failed(error);
    }

    UpdaterStart start;
    if (!prepareUpdate(request, &start, &error))
        return failed(error);
    // Where the product's updater works from a job file, that file is a result too and is listed
    // after the bank files.
    if (jobWriterOf(product) != JobWriter::None)
        written.append(jobFilePath(workspace.Exe_Dir));
    // The updater holds the locks on until it ends, however this run ends.
    const ProgramRun run = Start_Program(start.program, start.arguments, m_waitLimit, {},
                                         lock.descriptors(), start.workingDirectory);
    switch (run.outcome) {
    case ProgramOutcome::Exited:
        // Exiting is not enough: any status but 0 counts as a failed update.
        if (run.exitStatus != 0)
            return failed(QStringLiteral("%1 ended with exit status %2.")
                              .arg(start.program)
                              .arg(run.exitStatus));
        // Printed only now: a script that reads them may take the device as written.
        for (const QString &path : written)
            Output::printResult(path);
        return ExitStatus::Done;
    case ProgramOutcome::Signalled:
        return failed(QStringLiteral("%1 was ended by a signal.").arg(start.program));
    case ProgramOutcome::EndedUnseen:
        return failed(
            QStringLiteral("%1 has ended, but whether it succeeded cannot be told.").arg(start.program));
    // Passing the limit ends only the waiting, not the updater. Dividing by 1000.0 keeps fractions
    // of a second: 150000 ms reads as 150, 1500 ms as 1.5.
    case ProgramOutcome::TimedOut:
        return failed(QStringLiteral("%1 has not ended within %2 s; it runs on by itself.")
                          .arg(start.program)
                          .arg(m_waitLimit.count() / 1000.0));
    // Leaves the switch for the return below, where run.error says why the program could not be
    // started.
    case ProgramOutcome::NotStarted:
        break;
    }
    return failed(run.error);
}
