#include "USaveBincc.h"

#include "CompileDrivers.h"
#include "CompileError.h"
#include "CompileState.h"
#include "ParameterBlocks.h"

#include "comm_settings/ParGenProductType.h"

#include "shared/AtomicFile.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int block = parameterBlockSize;

struct BankFileRow
{
    int productType;
    QList<BankFileSource> files;
};

// The bank files of every product type. The updater looks for them by these names.
const QList<BankFileRow> &bankFileTable()
{
    using enum ImageId;
    // clang-format off
    static const QList<BankFileRow> table = {
        {0, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}}},
        {1, {{"bank.bin", Bank_Image_0, 0}}},
        {2, {{"bank.bin", Bank_Image_0, block}}},
        {3, {{"bank.bin", Bank_Image_0, 0}}},
        {4, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}}},
        {5, {{"bank.bin", Bank_Image_0, 0}}},
        {6, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}}},
        {7, {{"bank1.bin", Bank_Image_0, block}, {"bank2.bin", Bank_Image_1, 0}}},
        {8, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}, {"bank4.bin", Bank_Image_3, 0}}},
        {9, {{"bank.bin", Bank_Image_0, block}, {"bank_K64.bin", Bank_Image_2, 0}}},
        {10, {{"bank.bin", MBus_Image_0, 0}, {"bank1.bin", MBus_Image_1, 0}, {"bank2.bin", MBus_Image_2, 0}, {"bank3.bin", MBus_Image_3, 0}}},
        {11, {{"bank1.bin", Bank_Image_0, block}, {"bank2.bin", Bank_Image_1, 0}, {"bank3.bin", Bank_Image_2, 0}}},
        {12, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_2, 0}}},
        {13, {{"bank.bin", Bank_Image_0, block}, {"bank1.bin", Bank_Image_1, 0}}},
        {14, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}},
        {15, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}},
        {16, {{"bank.bin", Bank_Image_0, 0}}},
        {17, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_2, 0}, {"bank1_K64.bin", Bank_Image_2, 0}, {"bank2_K64.bin", Bank_Image_3, 0}}},
        {18, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}}},
        {19, {{"bank.bin", Bank_Image_0, 0}}},
        {20, {{"bank.bin", Bank_Image_0, 0}}},
        {21, {{"bank.bin", MBus_Image_0, 0}, {"bank1.bin", MBus_Image_1, 0}, {"bank2.bin", MBus_Image_2, 0}, {"bank3.bin", MBus_Image_3, 0}}},
        {22, {{"bank.bin", Bank_Image_0, 0}}},
        {23, {{"bank.bin", Bank_Image_0, 0}}},
        {24, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}},
        {25, {{"bank.bin", Bank_Image_0, 0}}},
        {26, {{"bank.bin", Bank_Image_0, 0}}},
        {27, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}},
        {28, {{"bank1.bin", Bank_Image_0, block}, {"bank2.bin", Bank_Image_1, 0}}},
        {29, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}},
        {30, {{"bank.bin", Bank_Image_0, 0}}},
        {31, {{"bank.bin", Bank_Image_0, 0}}},
        {32, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}},
        {33, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}},
        {34, {{"bank1.bin", Bank_Image_0, 0}, {"bank2.bin", Bank_Image_1, 0}}},
        {35, {{"bank.bin", Bank_Image_0, block}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}}},
        {1018, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}}},
        {2004, {{"bank.bin", Bank_Image_0, 0}, {"bank1.bin", Bank_Image_1, 0}, {"bank2.bin", Bank_Image_2, 0}}},
    };
    // clang-format on
    return table;
}

} // namespace

bool Compile_Project(BankImages *out, QString *error)
{
    BankImages images(Product_Type);
    // Bank files laid out for another gateway must never reach this one.
    if (!checkOpenConfigurationProductType(error)) {
        *out = BankImages(Product_Type);
        return false;
    }
    const CompileDriverRow *row = compileDriverRow(Product_Type);
    // A type without a driver or without bank files would compile nothing and succeed.
    if (!row || bankFileSources(Product_Type).isEmpty()) {
        *out = BankImages(Product_Type);
        if (error)
            *error = (row ? QStringLiteral("The gateway %1 has no bank files.")
                          : QStringLiteral("The gateway %1 has no compile driver."))
                         .arg(productGatewayName(Product_Type));
        return false;
    }
    if (row->status != DriverStatus::Complete) {
        *out = BankImages(Product_Type);
        if (error)
            *error = QStringLiteral("Compiling for the gateway %1 is not available yet.")
                         .arg(productGatewayName(Product_Type));
        return false;
    }
    try {
        CompileState state(Product_Type, images);
        row->driver(state);
        images.setCompiled(true);
    } catch (const CompileError &e) {
        *out = BankImages(Product_Type);
        if (error)
            *error = e.message();
        return false;
    }
    *out = std::move(images);
    return true;
}

QList<BankFileSource> bankFileSources(int productType)
{
    for (const BankFileRow &row : bankFileTable()) {
        if (row.productType == productType)
            return row.files;
    }
    return {};
}

QList<BankFile> bankFiles(const BankImages &in)
{
    QList<BankFile> files;
    if (!in.isCompiled())
        return files;
    for (const BankFileSource &source : bankFileSources(in.productType())) {
        const BankImage &image = in.image(source.image);
        const qsizetype count = source.fixedSize > 0 ? source.fixedSize : image.length();
        files.append({QLatin1String(source.fileName), image.bytes(count)});
    }
    return files;
}

bool Write_Bank_Files(const BankImages &in, QString *error)
{
    const QString binDir = Project_Dir.isEmpty() ? QString() : Project_Dir + QStringLiteral("/bin");
    return writeBankFiles(in, binDir, nullptr, error);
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
    const QList<BankFile> files = bankFiles(in);
    if (files.isEmpty()) {
        if (error)
            *error = QStringLiteral("The gateway %1 has no bank files.")
                         .arg(productGatewayName(in.productType()));
        return false;
    }
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("No configuration is open.");
        return false;
    }
    if (!makeFolder(QFileInfo(folder).path(), error))
        return false;
    QList<std::pair<QString, QByteArray>> set;
    for (const BankFile &file : files)
        set.append({file.fileName, file.bytes});
    if (!replaceFolderWhole(folder, set, allBankFileNames(), error))
        return false;
    if (written) {
        for (const BankFile &file : files)
            written->append(folder + QLatin1Char('/') + file.fileName);
    }
    return true;
}

QStringList allBankFileNames()
{
    QStringList names;
    for (const BankFileRow &row : bankFileTable()) {
        for (const BankFileSource &source : row.files) {
            const QString name = QLatin1String(source.fileName);
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

void removeBankFolderDebris(const QString &folder)
{
    removeFolderSetDebris(folder, allBankFileNames());
}
