#include "Updater.h"

#include "UpdateJobFile.h"

#include "shared/AtomicFile.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

#include <QFileInfo>
#include <QList>

namespace {

constexpr UpdaterInput jobFile = UpdaterInput::JobFile;
constexpr UpdaterInput bankFile = UpdaterInput::BankFile;
constexpr UpdaterInput binFolder = UpdaterInput::BinFolder;

const UpdaterInfo updaters[] = {
    {0, "Ethernet_Update.exe", jobFile, nullptr},
    {1, "TCP_PnDnetM_Update.exe", bankFile, "simPnDnetM.sim"},
    {2, "TCP_PnDnetS_Update.exe", bankFile, "simPnDnetS.sim"},
    {3, "TCP_PnPbusS_Update.exe", bankFile, "simPnPbusS.sim"},
    {4, "Ethernet_Update.exe", jobFile, nullptr},
    {5, "TCP_PnModS_Update.exe", bankFile, "simPnModS.sim"},
    {6, "Ethernet_Update.exe", jobFile, nullptr},
    {7, "TCP_PnNmea_Update.exe", binFolder, "simPnNmea.sim"},
    {8, "Ethernet_Update.exe", jobFile, nullptr},
    {9, "Ethernet_Update.exe", jobFile, nullptr},
    {10, "Ethernet_Update.exe", jobFile, nullptr},
    {11, "Ethernet_Update.exe", jobFile, nullptr},
    {12, "Ethernet_Update.exe", jobFile, nullptr},
    {13, "Ethernet_Update.exe", jobFile, nullptr},
    {14, "TCP_PnSaeB_Update.exe", binFolder, "simPnSaeB.sim"},
    {15, "Ethernet_Update.exe", jobFile, nullptr},
    {16, "Ethernet_Update.exe", jobFile, nullptr},
    {17, "Ethernet_Update.exe", jobFile, nullptr},
    {18, "Ethernet_Update.exe", jobFile, nullptr},
    {19, "Ethernet_Update.exe", jobFile, nullptr},
    {20, "Ethernet_Update.exe", jobFile, nullptr},
    {21, "Ethernet_Update.exe", jobFile, nullptr},
    {22, "TCP_DmxPn_Update.exe", bankFile, "simDmxPn.sim"},
    {23, "TCP_PbusSSnmp_Update.exe", bankFile, "simPbusSSnmp.sim"},
    {24, "TCP_PnCopenB_Update.exe", binFolder, "simPnCopenB.sim"},
    {25, "Ethernet_Update.exe", jobFile, nullptr},
    {26, "Ethernet_Update.exe", jobFile, nullptr},
    {27, "Ethernet_Update.exe", jobFile, nullptr},
    {28, "Ethernet_Update.exe", jobFile, nullptr},
    {29, "Ethernet_Update.exe", jobFile, nullptr},
    {30, "Ethernet_Update.exe", jobFile, nullptr},
    {31, "Ethernet_Update.exe", jobFile, nullptr},
    {32, "Ethernet_Update.exe", jobFile, nullptr},
    {33, "Ethernet_Update.exe", jobFile, nullptr},
    {34, "Ethernet_Update.exe", jobFile, nullptr},
    {35, "Ethernet_Update.exe", jobFile, nullptr},
    {1018, "Ethernet_Update_ZV.exe", jobFile, nullptr},
    {2004, "Ethernet_Update_QRM.exe", jobFile, nullptr},
};

QString token(bool on, const char *onToken)
{
    return on ? QLatin1String(onToken) : QStringLiteral("NO");
}

// Whether the type's firmware image depends on the SNMP map type of the configuration.
bool readsMapType(int productType)
{
    switch (productType) {
    case 16:
    case 17:
    case 18:
    case 19:
    case 30:
    case 1018:
        return true;
    default:
        return false;
    }
}

} // namespace

const UpdaterInfo *updaterInfo(int productType)
{
    for (const UpdaterInfo &updater : updaters) {
        if (updater.type == productType)
            return &updater;
    }
    return nullptr;
}

QString hardwareModelCode(int productType)
{
    const ProductInfo *info = productInfo(productType);
    if (!info)
        return QString();
    // The editions have no hardware code of their own and go by their model name.
    return QLatin1String(*info->hardwareCode ? info->hardwareCode : info->swCode);
}

QStringList updaterArguments(const UpdaterInfo &updater, const QString &address,
                             const UpdateChoices &choices, const QString &masterDir,
                             const QString &projectDir)
{
    QStringList arguments{address,
                          QStringLiteral("2007"),
                          token(choices.firmware, "FW"),
                          token(choices.readFirmware, "FR"),
                          token(choices.configuration, "PW"),
                          token(choices.readConfiguration, "PR")};
    arguments.append(masterDir + QLatin1Char('/') + QLatin1String(updater.firmwareImage));
    switch (updater.input) {
    case UpdaterInput::BankFile:
        arguments.append(projectDir + QStringLiteral("/bin/bank.bin"));
        break;
    case UpdaterInput::BinFolder:
        arguments.append(projectDir + QStringLiteral("/bin"));
        break;
    case UpdaterInput::JobFile:
        return QStringList();
    }
    return arguments;
}

UpdateRequest openConfigurationUpdate(const QString &address, const UpdateChoices &choices)
{
    UpdateRequest request;
    request.productType = Product_Type;
    request.address = address;
    request.choices = choices;
    request.exeDir = Exe_Dir;
    request.masterDir = Master_Dir;
    request.projectDir = Project_Dir;
    request.parGenPath = File_ParGen;
    return request;
}

bool prepareUpdate(const UpdateRequest &request, UpdaterStart *start, QString *error)
{
    const UpdaterInfo *updater = updaterInfo(request.productType);
    if (!updater) {
        *error = QStringLiteral("Product type %1 has no updater").arg(request.productType);
        return false;
    }
    // Without a configuration the bank paths would point at the file system's root.
    if (request.projectDir.isEmpty()) {
        *error = QStringLiteral("Error! Project not Valid");
        return false;
    }
    const QString program = request.exeDir + QLatin1Char('/') + QLatin1String(updater->program);
    if (!QFileInfo(program).isFile()) {
        *error = QStringLiteral("Cannot start %1: the program does not exist").arg(program);
        return false;
    }

    UpdaterStart prepared;
    prepared.program = program;
    switch (updater->input) {
    case UpdaterInput::BankFile:
    case UpdaterInput::BinFolder:
        prepared.arguments = updaterArguments(*updater, request.address, request.choices,
                                              request.masterDir, request.projectDir);
        break;
    case UpdaterInput::JobFile: {
        if (readsMapType(request.productType)
            && !Get_Map_Type_ModMSnmp(request.productType, request.parGenPath, &prepared.mapType, error))
            return false;
        JobFileInput input;
        input.productType = request.productType;
        input.address = request.address;
        input.choices = request.choices;
        input.masterDir = request.masterDir;
        input.projectDir = request.projectDir;
        input.mapType = prepared.mapType;
        // A folder name XML cannot hold would cut the job file short.
        const QByteArray bytes = jobFileBytes(input);
        if (bytes.isEmpty()) {
            if (error)
                *error = QStringLiteral("The update job cannot name these folders: %1").arg(jobFilePath(request.exeDir));
            return false;
        }
        if (!writeFileWhole(jobFilePath(request.exeDir), bytes, error))
            return false;
        break;
    }
    }
    *start = prepared;
    return true;
}
