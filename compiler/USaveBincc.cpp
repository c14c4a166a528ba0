#include "USaveBincc.h"

#include "CompileCanDeviceNet.h"
#include "CompileCanopen.h"
#include "CompileError.h"
#include "CompileJ1939Nmea2000.h"
#include "CompileMBus.h"
#include "CompileModbus.h"
#include "CompileProfibusSerial.h"
#include "CompileSmallVariants.h"
#include "CompileState.h"
#include "ParameterBlocks.h"

#include "shared/AtomicFile.h"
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

// Runs the compile driver of the product type; a type without one compiles nothing.
void runDriver(CompileState &state)
{
    switch (state.productType) {
    case 0:
    case 15:
    case 27:
    case 34:
        Compile_CAN(state);
        break;
    case 1:
        Compile_DeviceNet_Master(state);
        break;
    case 2:
        Compile_DeviceNet_Slave(state);
        break;
    case 3:
        Compile_PROFIBUS_Slave(state);
        break;
    case 4:
    case 18:
    case 25:
    case 30:
    case 1018:
    case 2004:
        Compile_Modbus_Master(state);
        break;
    case 5:
    case 16:
    case 26:
        Compile_Modbus_Slave(state);
        break;
    case 6:
    case 14:
    case 32:
        Compile_J1939(state);
        break;
    case 7:
    case 28:
        Compile_NMEA2000(state);
        break;
    case 8:
    case 24:
    case 33:
        Compile_CANopen(state);
        break;
    case 9:
        Compile_Serial(state);
        break;
    case 10:
    case 21:
        Compile_MBus(state);
        break;
    case 11:
    case 19:
        Compile_Modbus_TCP_Master(state);
        break;
    case 12:
    case 17:
        Compile_Modbus_TCP_Slave(state);
        break;
    case 13:
    case 35:
        Compile_EtherNetIP(state);
        break;
    case 20:
        Compile_PROFINET_SNMP(state);
        break;
    case 22:
    case 29:
        Compile_DMX(state);
        break;
    case 23:
        Compile_PROFIBUS_SNMP(state);
        break;
    case 31:
        Compile_Ethernet(state);
        break;
    default:
        break;
    }
}

} // namespace

bool Compile_Project(BankImages *out, QString *error)
{
    BankImages images(Product_Type);
    try {
        CompileState state(Product_Type, images);
        runDriver(state);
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
    // A failed compile leaves half-filled images: never let them reach the gateway.
    if (!in.isCompiled()) {
        if (error)
            *error = QStringLiteral("The configuration has not been compiled.");
        return false;
    }
    const QList<BankFile> files = bankFiles(in);
    if (files.isEmpty())
        return true;
    if (Project_Dir.isEmpty()) {
        if (error)
            *error = QStringLiteral("No configuration is open.");
        return false;
    }
    const QString binDir = Project_Dir + QStringLiteral("/bin");
    if (!QFileInfo(binDir).isDir() && !QDir().mkpath(binDir)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1.").arg(binDir);
        return false;
    }
    QList<std::pair<QString, QByteArray>> targets;
    for (const BankFile &file : files)
        targets.append({binDir + QLatin1Char('/') + file.fileName, file.bytes});
    return writeFilesWhole(targets, error);
}
