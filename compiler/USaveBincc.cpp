/*
 * Compiles a configuration into bank images and writes them out as the gateway's bank files.
 * Compile_Project checks the product type, runs its driver on local images and marks them compiled
 * only when the driver returns. That mark is what bankFiles and writeBankFiles test before they
 * hand out bytes, so a compile has to succeed before anything is written. File names, order and
 * sizes come from the product's memory map, and the folder is then replaced as one set.
 */
#include "USaveBincc.h"

#include "CompileDrivers.h"
#include "CompileError.h"
#include "CompileState.h"
#include "MemoryMaps.h"
#include "ParameterBlocks.h"

#include "comm_settings/ParGenForm.h"
#include "comm_settings/ParGenProductType.h"

#include "shared/AtomicFile.h"
#include "shared/FolderSet.h"
#include "shared/ProductTable.h"

#include <QDir>
#include <QFileInfo>

bool Compile_Project(const ProductInfo &product, const Configuration &configuration,
                     BankImages *out, QString *error)
{
    // The driver works on this local object, and *out receives it only after success. Each failing
    // return puts fresh images into *out instead, so results of an earlier compile do not survive
    // there.
    BankImages images(&product);
    // Bank files laid out for another gateway must never reach this one.
    if (!checkParGenProductType(configuration.File_ParGen, configuration.Project_Name, product,
                                error)) {
        *out = BankImages(&product);
        return false;
    }
    // Without its form the type reads no communication settings: its bank files would hold
    // the defaults, whatever the configuration says.
    if (!parGenForm(product)) {
        *out = BankImages(&product);
        if (error)
            *error = QStringLiteral("The gateway %1 has no communication settings.")
                         .arg(product.gatewayName());
        return false;
    }
    const CompileDriverRow *row = compileDriverRow(product);
    // A type without a driver or without bank files would compile nothing and succeed.
    if (!row || bankFileSources(product).isEmpty()) {
        *out = BankImages(&product);
        if (error)
            *error = (row ? QStringLiteral("The gateway %1 has no bank files.")
                          : QStringLiteral("The gateway %1 has no compile driver."))
                         .arg(product.gatewayName());
        return false;
    }
    if (row->status != DriverStatus::Complete) {
        *out = BankImages(&product);
        if (error)
            *error = QStringLiteral("Compiling for the gateway %1 is not available yet.")
                         .arg(product.gatewayName());
        return false;
    }
    try {
        // A driver reports a failure by throwing CompileError, which skips setCompiled and leaves
        // the partly filled images behind. Other exception types are not caught here and pass on
        // to the caller with *out unchanged.
        CompileState state(product, configuration, images);
        row->driver(state);
        images.setCompiled(true);
    } catch (const CompileError &e) {
        *out = BankImages(&product);
        if (error)
            *error = e.message();
        return false;
    }
    *out = std::move(images);
    return true;
}

QList<BankFileSource> bankFileSources(const ProductInfo &product)
{
    // The updater looks for the bank files by these names.
    const MemoryMap *map = memoryMap(product);
    return map ? map->files : QList<BankFileSource>();
}

QList<BankFile> bankFiles(const BankImages &in)
{
    QList<BankFile> files;
    if (!in.isCompiled() || !in.product())
        return files;
    for (const BankFileSource &source : bankFileSources(*in.product())) {
        const BankImage &image = in.image(source.image);
        // A fixed size takes precedence over the length the image has reached: with fixedSize 4096
        // and an image length of 100, 4096 bytes are requested. With fixedSize 0 the file is as
        // long as the image.
        const qsizetype count = source.fixedSize > 0 ? source.fixedSize : image.length();
        files.append({QLatin1String(source.fileName), image.bytes(count)});
    }
    return files;
}

QString bankFolder(const Configuration &configuration)
{
    return configuration.isOpen() ? configuration.Project_Dir + QStringLiteral("/bin") : QString();
}

bool Write_Bank_Files(const BankImages &in, const Configuration &configuration, QString *error)
{
    return writeBankFiles(in, bankFolder(configuration), nullptr, error);
}

bool writeBankFiles(const BankImages &in, const QString &folder, QStringList *written,
                    QString *error)
{
    // A failed compile leaves half-filled images: never let them reach the gateway.
    if (!in.isCompiled()) {
        if (error)
            *error = QStringLiteral("The configuration has not been compiled.");
        return false;
    }
    // This comes after the compiled test because bankFiles also returns an empty list for
    // uncompiled images, and the message would then blame the gateway.
    const QList<BankFile> files = bankFiles(in);
    if (files.isEmpty()) {
        if (error)
            *error = QStringLiteral("The gateway %1 has no bank files.")
                         .arg(in.product() ? in.product()->gatewayName() : QString());
        return false;
    }
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("No configuration is open.");
        return false;
    }
    // Only the parent is made here: for a folder "/p/bin" that is "/p". The folder itself is left
    // to replaceFolderWhole.
    if (!makeFolder(QFileInfo(folder).path(), error))
        return false;
    QList<std::pair<QString, QByteArray>> set;
    for (const BankFile &file : files)
        set.append({file.fileName, file.bytes});
    // The names of all product types are passed, not just this one's, because the folder may still
    // hold the set of another type, and those files have to count as bank files too.
    if (!replaceFolderWhole(folder, set, allBankFileNames(), error))
        return false;
    // Paths are reported only once the whole set is in place. They are appended, so entries the
    // caller already had in the list stay.
    if (written) {
        for (const BankFile &file : files)
            written->append(folder + QLatin1Char('/') + file.fileName);
    }
    return true;
}

QStringList allBankFileNames()
{
    QStringList names;
    for (const MemoryMap &map : memoryMaps()) {
        for (const BankFileSource &source : map.files) {
            const QString name = QLatin1String(source.fileName);
            // Memory maps can share a file name; each name is kept once, at its first position.
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

// The name list has to be the one writeBankFiles passes on, so that both agree on which files
// belong to the set.
bool recoverBankFolder(const QString &folder, QString *error)
{
    return recoverFolderSet(folder, allBankFileNames(), error);
}
