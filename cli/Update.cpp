#include "Update.h"

#include "CommandSetup.h"
#include "Output.h"

#include "device/DeviceAddress.h"
#include "device/IcmpEcho.h"
#include "device/UpdateJobFile.h"
#include "device/UpdateLock.h"
#include "device/Updater.h"

#include "shared/StartProgram.h"
#include "shared/ULanguage.h"

#include <QCommandLineParser>
#include <QThread>

namespace {

const QString addressName = QStringLiteral("address");

// The four check boxes of the update dialog, all ticked unless the option is given.
struct ChoiceOption
{
    const char *name;
    const char *description;
    bool UpdateChoices::*choice;
};

const ChoiceOption choiceOptions[] = {
    {"no-firmware", "Does not write the firmware image.", &UpdateChoices::firmware},
    {"no-read-firmware", "Does not read the firmware image back.", &UpdateChoices::readFirmware},
    {"no-configuration", "Does not write the bank files.", &UpdateChoices::configuration},
    {"no-read-configuration", "Does not read the bank files back.",
     &UpdateChoices::readConfiguration},
};

} // namespace

Update::Update()
    : m_probeFactory([] { return std::make_unique<IcmpEchoProbe>(); })
    , m_idle([] { QThread::msleep(10); })
    , m_waitLimit(updaterWaitLimit)
{
    name = QStringLiteral("update");
    description = QStringLiteral("Updates a device as Update Device does, without the dialog: "
                                 "compiles, checks that the device answers, runs the updater.");
    positionalArguments = {{QStringLiteral("CONFIG"), configArgumentDescription(), QString()}};
    options = {QCommandLineOption(addressName, QStringLiteral("The device's IPv4 address."),
                                  QStringLiteral("A.B.C.D"))};
    for (const ChoiceOption &option : choiceOptions)
        options.append(
            QCommandLineOption(QLatin1String(option.name), QLatin1String(option.description)));
    options.append(workspaceOption());
    notes = {
        QStringLiteral(
            "The bank files go into the configuration's \"bin\" folder. The updater is the "
            "one the update dialog starts, from the workspace, with the same command line "
            "or job file \"Ethernet_Update.xml\"; it is waited for at most 150 s and never "
            "stopped. A device that does not answer an ICMP echo gets no updater."),
    };
    examples = {
        QStringLiteral("%1 update Plant1 --address 192.168.2.205 --no-read-firmware")
            .arg(QLatin1String(programName)),
    };
}

void Update::setCheckSeams(ProbeFactory probeFactory, ReachabilityCheck::Clock clock,
                           std::function<void()> idle)
{
    m_probeFactory = std::move(probeFactory);
    m_clock = std::move(clock);
    m_idle = std::move(idle);
}

ExitStatus Update::execute(const QStringList &arguments)
{
    ExitStatus status = ExitStatus::Done;
    const auto parser = parse(arguments, &status);
    if (!parser)
        return status;
    if (!parser->isSet(addressName))
        return badUse(QStringLiteral("Missing option --address."));
    QString error;
    // The texts first: a wrong address is refused with the dialog's words.
    if (!setUpWorkspace(*parser, &error))
        return failed(error);
    QString ip1, ip2, ip3, ip4;
    if (!Valid_IP(parser->value(addressName), &ip1, &ip2, &ip3, &ip4))
        return badUse(uiText(84));
    const QStringList octets{ip1, ip2, ip3, ip4};
    UpdateChoices choices;
    for (const ChoiceOption &option : choiceOptions)
        choices.*option.choice = !parser->isSet(QLatin1String(option.name));

    if (!openCommandConfiguration(parser->positionalArguments().constFirst(), &error))
        return failed(error);
    const QString binFolder = Project_Dir + QStringLiteral("/bin");
    // Held until the updater has ended, or this run has given up waiting for it.
    UpdateLock lock;
    if (!lock.lock(Product_Type, Exe_Dir, binFolder, &error))
        return failed(error);
    QStringList written;
    if (!compileIntoFolder(binFolder, &written, &error))
        return failed(error);
    for (const QString &path : written)
        Output::printResult(path);

    std::unique_ptr<EchoProbe> probe = m_probeFactory();
    ReachabilityCheck check(*probe, m_clock ? m_clock : ReachabilityCheck::steadyClock());
    check.start(octets);
    switch (check.run(m_idle)) {
    case CheckState::Found:
        break;
    case CheckState::NotFound:
        return failed(uiText(85));
    case CheckState::Idle:
    case CheckState::Running:
    case CheckState::Failed:
        return failed(uiText(84) + QStringLiteral(": ") + check.errorString());
    }

    UpdaterStart start;
    if (!prepareUpdate(openConfigurationUpdate(dottedAddress(*deviceAddress(octets)), choices),
                       &start, &error))
        return failed(error);
    if (jobWriterOf(Product_Type) != JobWriter::None)
        Output::printResult(jobFilePath(Exe_Dir));
    const ProgramRun run = Start_Program(start.program, start.arguments, 0, m_waitLimit);
    switch (run.outcome) {
    case ProgramOutcome::Finished:
        if (run.exitCode == 0)
            return ExitStatus::Done;
        return failed(run.exitCode > 0
                          ? QStringLiteral("%1 ended with exit status %2.")
                                .arg(start.program)
                                .arg(run.exitCode)
                          : QStringLiteral("%1 was ended by a signal.").arg(start.program));
    case ProgramOutcome::TimedOut:
        return failed(QStringLiteral("%1 has not ended within %2 s; it runs on by itself.")
                          .arg(start.program)
                          .arg(m_waitLimit.count() / 1000.0));
    case ProgramOutcome::NotStarted:
        break;
    }
    return failed(run.error);
}
