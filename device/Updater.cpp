/*
 * Prepares the start of the external updater program without running it. openConfigurationUpdate
 * gathers the paths and choices into an UpdateRequest, missingFirmwareImages tells which images
 * are absent from disk, and prepareUpdate yields the program, its folder and its arguments.
 * Products differ in how they are fed: some updaters take everything on the command line, others
 * read a job file that prepareUpdate writes first. For the latter the SNMP map type has to be
 * known before the images can be named.
 */
#include "Updater.h"

#include "UpdateJobFile.h"

#include "shared/AtomicFile.h"
#include "shared/ProductTable.h"

#include <QFileInfo>
#include <QList>

namespace {

// A choice that is off still fills its place with NO, so the arguments behind it do not shift.
QString token(bool on, const char *onToken)
{
    return on ? QLatin1String(onToken) : QStringLiteral("NO");
}

// Whether the type's firmware image depends on the SNMP map type of the configuration.
bool readsMapType(const ProductInfo &product)
{
    if (!product.snmpAgent)
        return false;
    // DynamicOnly counts as well, although Get_Map_Type_ModMSnmp answers 1 for it without reading
    // the configuration.
    switch (product.snmpAgent->map) {
    case SnmpMapChoice::MapType:
    case SnmpMapChoice::DynamicOnly:
        return true;
    case SnmpMapChoice::Dynamic:
    case SnmpMapChoice::MapElement:
        return false;
    }
    return false;
}

} // namespace

// An empty hardware code is recognised by its first character, so hardwareCode must point to a
// string and not be null.
QString hardwareModelCode(const ProductInfo &product)
{
    // The editions have no hardware code of their own and go by their model name.
    return QLatin1String(*product.hardwareCode ? product.hardwareCode : product.swCode);
}

// The order is address, port, four choices, firmware image, bank source. With only the firmware
// switched off the choices read NO, FR, PW, PR, and the image path is passed all the same.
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
    // Such an updater gets its input from the file, so the arguments gathered so far are dropped.
    case UpdaterInput::JobFile:
        return QStringList();
    }
    return arguments;
}

// Only copies values and checks nothing. The request keeps a pointer to product, which therefore
// has to outlive it.
UpdateRequest openConfigurationUpdate(const ProductInfo &product, const WorkspacePaths &workspace,
                                      const Configuration &configuration, const QString &address,
                                      const UpdateChoices &choices)
{
    UpdateRequest request;
    request.product = &product;
    request.address = address;
    request.choices = choices;
    request.exeDir = workspace.Exe_Dir;
    request.masterDir = workspace.Master_Dir;
    request.projectDir = configuration.Project_Dir;
    request.parGenPath = configuration.File_ParGen;
    return request;
}

// Names the images by path without looking at the disk. The list is emptied first, so after a
// failure it is empty and holds nothing from an earlier call.
bool firmwareImagesToWrite(const UpdateRequest &request, QStringList *images, QString *error)
{
    images->clear();
    if (!request.product || !request.choices.firmware)
        return true;
    const ProductInfo &product = *request.product;
    const UpdaterInfo *updater = &product.updater;
    switch (updater->input) {
    case UpdaterInput::BankFile:
    case UpdaterInput::BinFolder:
        images->append(request.masterDir + QLatin1Char('/') + QLatin1String(updater->firmwareImage));
        return true;
    case UpdaterInput::JobFile:
        break;
    }
    // The address is left out, as the list of images does not depend on it. mapType keeps its
    // default of 1 for products that do not read one.
    JobFileInput input;
    input.product = &product;
    input.choices = request.choices;
    input.masterDir = request.masterDir;
    input.projectDir = request.projectDir;
    if (readsMapType(product) &&
        !Get_Map_Type_ModMSnmp(product, request.parGenPath, &input.mapType, error))
        return false;
    *images = jobFirmwareFiles(input);
    return true;
}

bool missingFirmwareImages(const UpdateRequest &request, QStringList *missing, QString *error)
{
    QStringList images;
    if (!firmwareImagesToWrite(request, &images, error))
        return false;
    // Cleared only once the images are known; after a failure the caller's list is unchanged.
    missing->clear();
    for (const QString &image : images) {
        // A path that occurs twice among the images is reported once.
        if (!QFileInfo(image).isFile() && !missing->contains(image))
            missing->append(image);
    }
    return true;
}

// The checks come first and the job file is written last, so a refused request leaves an existing
// job file as it was. *start is assigned only on success. Absent firmware images are not noticed
// here; missingFirmwareImages has to be asked for that.
bool prepareUpdate(const UpdateRequest &request, UpdaterStart *start, QString *error)
{
    if (!request.product) {
        *error = QStringLiteral("No gateway to update");
        return false;
    }
    const ProductInfo &product = *request.product;
    const UpdaterInfo *updater = &product.updater;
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
    prepared.workingDirectory = request.exeDir;
    switch (updater->input) {
    case UpdaterInput::BankFile:
    case UpdaterInput::BinFolder:
        prepared.arguments = updaterArguments(*updater, request.address, request.choices,
                                              request.masterDir, request.projectDir);
        break;
    case UpdaterInput::JobFile: {
        // A gateway fed by a job file without a job row would start its updater on nothing.
        if (jobWriterOf(product) == JobWriter::None) {
            *error = QStringLiteral("No update job is known for the gateway %1.")
                         .arg(product.gatewayName());
            return false;
        }
        // Stored in the prepared start too, so the caller can see which map type the job was built
        // for.
        if (readsMapType(product) &&
            !Get_Map_Type_ModMSnmp(product, request.parGenPath, &prepared.mapType, error))
            return false;
        JobFileInput input;
        input.product = &product;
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
        // All updates of a workspace share this one path, so the caller needs to hold the
        // UpdateLock by now and until the updater has ended.
        if (!writeFileWhole(jobFilePath(request.exeDir), bytes, error))
            return false;
        break;
    }
    }
    *start = prepared;
    return true;
}
