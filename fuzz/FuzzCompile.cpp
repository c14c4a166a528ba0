/*
 * Compiles the configuration that a fuzz target has laid out in fuzzDir() and demands that the
 * outcome keeps a set of properties. compileAndCheckBankFiles fills the "bin" folder with
 * placeholder files, compiles, writes the bank files and compares the folder with the images in
 * memory. After a success, checkSizes measures each file against a compile of the same product
 * type without any configuration. The input files must be in place before the call.
 */
#include "FuzzCompile.h"

#include "FuzzSupport.h"

#include "compiler/USaveBincc.h"
#include "shared/ProductTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdio>

namespace {

QString binDir()
{
    return fuzzDir() + QStringLiteral("/bin");
}

// Everything in the "bin" folder, temporary files included, by name.
QMap<QString, QByteArray> binFolder()
{
    QMap<QString, QByteArray> files;
    const QDir dir(binDir());
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // Subfolders are listed as well; one cannot be opened as a file, so it breaks the property
        // below instead of going unnoticed.
        QFile file(dir.filePath(name));
        requireProperty(file.open(QIODevice::ReadOnly), "the bin folder holds only files");
        files.insert(name, file.readAll());
    }
    return files;
}

// The bank files of a product type compiled from a configuration without any file, by
// name: what the type's files hold when no table has a row.
const QMap<QString, qsizetype> &sizesWithoutConfiguration(const ProductInfo &product)
{
    // Kept for the life of the process, so each product type is compiled without a configuration
    // once and not for every input. The returned reference points into this map.
    static QMap<int, QMap<QString, qsizetype>> known;
    const auto found = known.constFind(product.type);
    if (found != known.cend())
        return *found;
    // A folder that does not exist: every file of the configuration is missing.
    const Configuration none = configurationAt(&product, QStringLiteral("no-configuration"),
                                               fuzzDir() + QStringLiteral("/no-configuration"));
    BankImages images;
    QString error;
    requireProperty(Compile_Project(product, none, &images, &error),
                    "a configuration without any file compiles");
    QMap<QString, qsizetype> sizes;
    for (const BankFile &file : bankFiles(images))
        sizes.insert(file.fileName, file.bytes.size());
    return *known.insert(product.type, sizes);
}

// Null means that the caller has not declared the image as growing, and checkSizes then accepts no
// change of size.
const GrowingImage *growingImage(const QList<GrowingImage> &growing, ImageId image)
{
    for (const GrowingImage &candidate : growing) {
        if (candidate.image == image)
            return &candidate;
    }
    return nullptr;
}

void checkSizes(const ProductInfo &product, const QMap<QString, QByteArray> &written,
                const QList<GrowingImage> &growing)
{
    const QMap<QString, qsizetype> &bare = sizesWithoutConfiguration(product);
    for (const BankFileSource &source : bankFileSources(product)) {
        const qsizetype size = written.value(QLatin1String(source.fileName)).size();
        // The -1 keeps an unknown name apart from an empty file: for an image that does not grow,
        // a size of 0 would give a growth of 1 and fail.
        const qsizetype sizeWithout = bare.value(QLatin1String(source.fileName), -1);
        // Says which file broke a property, for the report.
        const auto require = [&](bool holds, const char *property) {
            if (!holds)
                std::fprintf(stderr,
                             "product type %d, %s: %lld bytes, %lld without any "
                             "configuration, fixed size %d\n",
                             product.type, source.fileName, static_cast<long long>(size),
                             static_cast<long long>(sizeWithout), source.fixedSize);
            // The sizes are printed first because requireProperty is given nothing but the text of
            // the property.
            requireProperty(holds, property);
        };
        if (source.fixedSize > 0) {
            require(size == source.fixedSize,
                    "a bank file with a fixed size in the table has that size");
            continue;
        }
        // With 100 bytes bare, records of 16 bytes and at most 4 of them, 116 and 164 pass; 108 is
        // no whole record and 180 is one too many. The test for a negative growth is needed
        // because -16 % 16 is 0 too.
        const qsizetype grown = size - sizeWithout;
        if (const GrowingImage *image = growingImage(growing, source.image)) {
            require(grown >= 0 && grown % image->recordSize == 0 &&
                        grown <= qsizetype(image->maxRecords) * image->recordSize,
                    "a bank file of a growing image grows by whole records, no more than the "
                    "image takes");
        } else {
            require(grown == 0, "a bank file whose tables are written whole has the size it "
                                "has without any configuration");
        }
    }
}

} // namespace

// The configuration takes the last part of the folder's path as its name and the folder itself as
// its place.
Configuration fuzzConfiguration(const ProductInfo &product)
{
    return configurationAt(&product, QFileInfo(fuzzDir()).fileName(), fuzzDir());
}

void compileAndCheckBankFiles(const ProductInfo &product, const QList<GrowingImage> &growing)
{
    const Configuration configuration = fuzzConfiguration(product);
    const QList<BankFileSource> sources = bankFileSources(product);
    // The folder outlives a run, and files left from another product type would count as extra
    // files in the comparison below.
    QDir(binDir()).removeRecursively();
    requireProperty(QDir().mkpath(binDir()), "the bin folder can be made");
    for (const BankFileSource &source : sources) {
        // The placeholder differs from compiled content, so a file wrongly kept or wrongly
        // replaced shows up. The file object closes at the end of each pass, which puts the bytes
        // on disk before binFolder reads them.
        QFile file(binDir() + QLatin1Char('/') + QLatin1String(source.fileName));
        requireProperty(file.open(QIODevice::WriteOnly) && file.write("earlier update") > 0,
                        "the bank files of an earlier update can be made");
    }
    const QMap<QString, QByteArray> earlier = binFolder();

    BankImages images;
    QString error;
    const bool compiled = Compile_Project(product, configuration, &images, &error);
    QString writeError;
    // Called even after a failed compile, since refusing such images is one of the properties
    // checked.
    const bool written = Write_Bank_Files(images, configuration, &writeError);
    if (!compiled) {
        requireProperty(!error.isEmpty(), "a failed compile says why");
        requireProperty(!written && !writeError.isEmpty(),
                        "the bank files of a failed compile are refused with a message");
        requireProperty(binFolder() == earlier,
                        "a failed compile writes no bank file and replaces none");
        return;
    }
    requireProperty(written, "the bank files of a successful compile are written");

    QMap<QString, QByteArray> expected;
    const QList<BankFile> files = bankFiles(images);
    // Must hold before the loop, which pairs files and table names by position.
    requireProperty(files.size() == sources.size(),
                    "a compile yields one bank file per name in its type's row");
    // The names come from the product's row, not from the compiled files, so a file written under
    // another name makes the folder differ.
    for (qsizetype i = 0; i < files.size(); ++i)
        expected.insert(QLatin1String(sources.at(i).fileName), files.at(i).bytes);
    const QMap<QString, QByteArray> folder = binFolder();
    requireProperty(folder == expected, "the bin folder holds exactly the bank files named in "
                                        "the type's row, with the compiled bytes");
    // Runs last, when the folder is known to hold the compiled bytes, so a wrong size here comes
    // from the compile and not from the writing.
    checkSizes(product, folder, growing);
}
