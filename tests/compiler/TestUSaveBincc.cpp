/*
 * Checks the way from a configuration to bank files on disk. Compile_Project fills a BankImages
 * from a product row and a configuration, bankFiles lists the resulting names and bytes, and
 * Write_Bank_Files puts them into the project's bin folder. The order matters: images whose
 * compile stopped are refused by the write. Both calls report failure by returning false and
 * setting an error text, and the failure tests then look at the disk to see that earlier content
 * is still there.
 */
#include "compiler/USaveBincc.h"

#include "shared/ProductTable.h"

#include "CompilerTestSupport.h"
#include "ProductTypes.h"

#include <QFileInfo>

namespace {

struct ExpectedFile
{
    const char *name;
    // A negative size means that only the name is compared.
    int size;
};

struct ExpectedBankFiles
{
    int type;
    // In the order in which bankFiles returns them, since the test compares the two lists index by
    // index.
    QList<ExpectedFile> files;
};

// The bank files of every product type, as it compiles a configuration without any file.
const QList<ExpectedBankFiles> bankFilesWithoutConfiguration = {
    {0, {{"bank1.bin", 2048}, {"bank2.bin", 0}, {"bank3.bin", 2048}}},
    {1, {{"bank.bin", 16384}}},
    {2, {{"bank.bin", 2048}}},
    {3, {{"bank.bin", 2048}}},
    {4, {{"bank.bin", 2048}, {"bank1.bin", 2048}, {"bank2.bin", 0}}},
    {5, {{"bank.bin", 2048}}},
    {6, {{"bank1.bin", 2048}, {"bank2.bin", 32768}, {"bank3.bin", 2048}}},
    {7, {{"bank1.bin", 2048}, {"bank2.bin", 32768}}},
    {8, {{"bank1.bin", 2560}, {"bank2.bin", 57344}, {"bank3.bin", 2048}, {"bank4.bin", 57856}}},
    {9, {{"bank.bin", 2048}, {"bank_K64.bin", 2048}}},
    {10, {{"bank.bin", 2057}, {"bank1.bin", 2048}, {"bank2.bin", 9}, {"bank3.bin", 0}}},
    {11, {{"bank1.bin", 2048}, {"bank2.bin", 30720}, {"bank3.bin", 2048}}},
    {12, {{"bank.bin", 2048}, {"bank1.bin", 2048}}},
    {13, {{"bank.bin", 2048}, {"bank1.bin", 2048}}},
    {14, {{"bank1.bin", 2048}, {"bank2.bin", 32768}}},
    {15, {{"bank1.bin", 26624}, {"bank2.bin", 0}}},
    {16, {{"bank.bin", 26624}}},
    {17,
     {{"bank.bin", 26624}, {"bank1.bin", 2048}, {"bank1_K64.bin", 2048}, {"bank2_K64.bin", 24576}}},
    {18, {{"bank.bin", 26624}, {"bank1.bin", 2048}, {"bank2.bin", 24576}}},
    {19, {{"bank.bin", 57344}}},
    {20, {{"bank.bin", 26624}}},
    {21, {{"bank.bin", 2057}, {"bank1.bin", 2048}, {"bank2.bin", 9}, {"bank3.bin", 0}}},
    {22, {{"bank.bin", 2560}}},
    {23, {{"bank.bin", 2048}}},
    {24, {{"bank1.bin", 2048}, {"bank2.bin", 57344}}},
    {25, {{"bank.bin", 2048}}},
    {26, {{"bank.bin", 2048}}},
    {27, {{"bank1.bin", 2048}, {"bank2.bin", 0}}},
    {28, {{"bank1.bin", 2048}, {"bank2.bin", 32768}}},
    {29, {{"bank1.bin", 2048}, {"bank2.bin", 512}}},
    {30, {{"bank.bin", 26624}}},
    {31, {{"bank.bin", 2048}}},
    {32, {{"bank1.bin", 26624}, {"bank2.bin", 32768}}},
    {33, {{"bank1.bin", 27136}, {"bank2.bin", 57344}}},
    {34, {{"bank1.bin", 26624}, {"bank2.bin", 0}}},
    {35, {{"bank.bin", 2048}, {"bank1.bin", 2048}, {"bank2.bin", 24576}}},
    {1018, {{"bank.bin", 26624}, {"bank1.bin", 2048}, {"bank2.bin", 24576}}},
    {2004, {{"bank.bin", 2048}, {"bank1.bin", 2048}, {"bank2.bin", 0}}},
};

class SaveBinTest : public CompilerProjectTest
{
protected:
    // What "Update Device" does before the update dialog: compile, then write.
    bool update(QString *error)
    {
        BankImages images;
        // The write runs only after a successful compile, so the error text belongs to whichever
        // step failed first.
        return Compile_Project(product(), configuration(), &images, error) &&
               Write_Bank_Files(images, configuration(), error);
    }

    QStringList binFiles() const
    {
        // Lists plain files only, sorted by name. A folder that carries a bank file's name does
        // not appear.
        return QDir(projectDir() + QStringLiteral("/bin")).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(SaveBinTest, BankFileNamesAndSizesOfEveryProductType)
{
    // The loop below walks the product rows, so a listed type without a row would never be looked
    // at there.
    for (const ExpectedBankFiles &expected : bankFilesWithoutConfiguration)
        EXPECT_NE(productInfo(expected.type), nullptr) << expected.type;
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.type);
        // The listing at the end of the loop must match exactly, so each type needs a project
        // without the bin files of the type before it.
        openProject(product.type);
        BankImages images;
        QString error;
        ASSERT_TRUE(Compile_Project(product, configuration(), &images, &error))
            << error.toStdString();
        // The files of the type's memory map, in its order, with the sizes listed above for
        // the types listed there.
        QList<ExpectedFile> expectedFiles;
        // Types missing from the table above still get their names and order checked, with -1 to
        // skip the size.
        for (const BankFileSource &source : bankFileSources(product))
            expectedFiles.append({source.fileName, -1});
        for (const ExpectedBankFiles &expected : bankFilesWithoutConfiguration) {
            if (expected.type == product.type)
                expectedFiles = expected.files;
        }
        const QList<BankFile> files = bankFiles(images);
        // Fatal, because the loop below indexes both lists with the same i.
        ASSERT_EQ(files.size(), expectedFiles.size());
        QStringList names;
        for (int i = 0; i < files.size(); ++i) {
            const ExpectedFile &file = expectedFiles[i];
            EXPECT_EQ(files[i].fileName, QLatin1String(file.name));
            if (file.size >= 0)
                EXPECT_EQ(files[i].bytes.size(), file.size) << file.name;
            names.append(QLatin1String(file.name));
        }
        ASSERT_TRUE(Write_Bank_Files(images, configuration(), &error)) << error.toStdString();
        // QFileInfo reports size 0 for a missing file too, so for an empty one, such as bank2.bin
        // of type 0, only the listing below proves that it was written.
        for (const BankFile &file : files)
            EXPECT_EQ(QFileInfo(binFile(file.fileName)).size(), file.bytes.size());
        // binFiles() sorts by name, while the names were gathered in memory map order.
        names.sort();
        EXPECT_EQ(binFiles(), names);
    }
}

TEST_F(SaveBinTest, WritesTheCompiledBytesIntoANewBinFolderAndAgainIdentically)
{
    copyFixture("nmea2000_rows");
    // The fixture must come without the folder, or the test would not show that the write creates
    // it.
    ASSERT_FALSE(QFileInfo::exists(projectDir() + "/bin"));
    BankImages images;
    QString error;
    ASSERT_TRUE(Compile_Project(product(), configuration(), &images, &error))
        << error.toStdString();
    const QList<BankFile> files = bankFiles(images);
    ASSERT_TRUE(Write_Bank_Files(images, configuration(), &error)) << error.toStdString();
    for (const BankFile &file : files)
        EXPECT_EQ(readAll(binFile(file.fileName)), file.bytes) << file.fileName.toStdString();

    const QByteArray bank1 = readAll(binFile("bank1.bin"));
    const QByteArray bank2 = readAll(binFile("bank2.bin"));
    // This second update meets existing files: it has to replace them with the same bytes and
    // leave no further file in the folder.
    ASSERT_TRUE(update(&error)) << error.toStdString();
    EXPECT_EQ(readAll(binFile("bank1.bin")), bank1);
    EXPECT_EQ(readAll(binFile("bank2.bin")), bank2);
    EXPECT_EQ(binFiles(), QStringList({"bank1.bin", "bank2.bin"}));
}

TEST_F(SaveBinTest, StoppedCompileLeavesTheBinFolderUntouched)
{
    copyFixture("nmea2000_rows");
    QString error;
    // A complete update first, so that there are bank files the stopped compile could damage.
    ASSERT_TRUE(update(&error)) << error.toStdString();
    const QByteArray bank1 = readAll(binFile("bank1.bin"));
    const QByteArray bank2 = readAll(binFile("bank2.bin"));

    // A changed configuration whose second transmit row has no Priority.
    QByteArray parGen = readAll(projectFile("ParGen.xml"));
    // With the rest of the configuration unchanged, a bank file rewritten by mistake could hold
    // the same bytes as before and go unnoticed.
    parGen.replace("<NMEA2000_BAUDRATE>6<", "<NMEA2000_BAUDRATE>2<");
    writeProjectFile("ParGen.xml", parGen);
    QByteArray rows = readAll(projectFile("NMEA_Send_Frames.xml"));
    // Removes the attribute from each row that starts with Priority 3; rows with another priority
    // keep theirs.
    rows.replace(R"(<row Priority="3" )", "<row ");
    writeProjectFile("NMEA_Send_Frames.xml", rows);

    BankImages images;
    EXPECT_FALSE(Compile_Project(product(), configuration(), &images, &error));
    EXPECT_TRUE(error.contains("Priority")) << error.toStdString();
    // The images of a stopped compile are never written.
    QString writeError;
    // Uses its own error string, so the text checked next comes from the write and not from the
    // compile before it.
    EXPECT_FALSE(Write_Bank_Files(images, configuration(), &writeError));
    EXPECT_FALSE(writeError.isEmpty());
    EXPECT_EQ(readAll(binFile("bank1.bin")), bank1);
    EXPECT_EQ(readAll(binFile("bank2.bin")), bank2);
    EXPECT_EQ(binFiles(), QStringList({"bank1.bin", "bank2.bin"}));
}

TEST_F(SaveBinTest, BinFolderThatCannotBeCreatedIsReported)
{
    // A file where the folder should be: even root cannot write through it.
    writeProjectFile("bin", "not a folder");
    QString error;
    EXPECT_FALSE(update(&error));
    // The folder's path in the message shows that the compile went through and the write was what
    // failed.
    EXPECT_TRUE(error.contains(projectDir() + "/bin")) << error.toStdString();
    EXPECT_EQ(readAll(projectFile("bin")), QByteArray("not a folder"));
}

TEST_F(SaveBinTest, OneFileThatCannotBeReplacedReplacesNone)
{
    copyFixture("nmea2000_default");
    // A folder in the place of bank2.bin cannot be replaced by a file, while bank1.bin can. A
    // writer that replaced the files one after the other would already have changed bank1.bin when
    // it reached the folder.
    ASSERT_TRUE(QDir().mkpath(projectDir() + "/bin/bank2.bin"));
    ASSERT_TRUE(writeAll(binFile("bank1.bin"), "old bank 1"));
    QString error;
    EXPECT_FALSE(update(&error));
    EXPECT_TRUE(error.contains("bank2.bin")) << error.toStdString();
    EXPECT_EQ(readAll(binFile("bank1.bin")), QByteArray("old bank 1"));
    EXPECT_TRUE(QFileInfo(binFile("bank2.bin")).isDir());
    // The bank2.bin folder is not a plain file and so is not listed; anything besides bank1.bin
    // would be a leftover of the failed write.
    EXPECT_EQ(binFiles(), QStringList({"bank1.bin"})) << "no temporary file left behind";
}

TEST_F(SaveBinTest, EveryTypeWhoseDriverIsCompleteCompilesAndAnyOtherWritesNothing)
{
    QList<int> compiled;
    for (const int type : allProductTypes()) {
        SCOPED_TRACE(type);
        openProject(type);
        BankImages images;
        QString error;
        // A type that compiles is only recorded. The rest of the loop body holds a refused type to
        // the exact message, to empty images and to an untouched bin folder.
        if (Compile_Project(product(), configuration(), &images, &error)) {
            compiled.append(type);
            continue;
        }
        const QString model = QLatin1String(productRow(type).swCode);
        EXPECT_EQ(error, QStringLiteral("Compiling for the gateway %1 (product type %2) is not "
                                        "available yet.")
                             .arg(model)
                             .arg(type));
        EXPECT_TRUE(bankFiles(images).isEmpty());
        // The bank files of an earlier update stay as they were.
        ASSERT_TRUE(QDir().mkpath(projectDir() + "/bin"));
        // Gives the refused write something to destroy: a file replaced, removed or added would
        // show in the two checks at the end.
        ASSERT_TRUE(writeAll(binFile("bank.bin"), "earlier update"));
        QString writeError;
        EXPECT_FALSE(Write_Bank_Files(images, configuration(), &writeError));
        EXPECT_FALSE(writeError.isEmpty());
        EXPECT_EQ(binFiles(), QStringList({"bank.bin"}));
        EXPECT_EQ(readAll(binFile("bank.bin")), QByteArray("earlier update"));
    }
    // The types whose driver is complete: every product type. A type whose driver were not
    // complete would be refused as the loop above checks.
    EXPECT_EQ(compiled, allProductTypes());
}

// A type without its rows would otherwise compile the defaults, or report an update it
// never wrote.
TEST_F(SaveBinTest, ProductTypeWithoutItsRowsIsRefusedByName)
{
    // A product row whose type no other table knows: no form, no driver, no bank files.
    ProductInfo row = productRows().constFirst();
    // Changes a copy, so the product table itself keeps its row.
    row.type = noSuchProductType;
    openProject(row);
    const QString gateway = row.gatewayName();
    BankImages images;
    QString error;
    EXPECT_FALSE(Compile_Project(product(), configuration(), &images, &error));
    // The missing form is reported, not the missing driver, so the form is looked up first.
    EXPECT_EQ(error, "The gateway " + gateway + " has no communication settings.");
    EXPECT_TRUE(bankFiles(images).isEmpty());

    // Images that claim a compile of such a type still write nothing.
    BankImages compiled(&row);
    // Gets past the check for a stopped compile, so that the refusal has to come from the missing
    // bank file list.
    compiled.setCompiled(true);
    // Drops the compile's message, so the next comparison sees only what the write reports.
    error.clear();
    EXPECT_FALSE(Write_Bank_Files(compiled, configuration(), &error));
    EXPECT_EQ(error, "The gateway " + gateway + " has no bank files.");
    // The refusal comes before the folder is created, not just before the files are written.
    EXPECT_FALSE(QFileInfo::exists(projectDir() + "/bin"));
}

TEST_F(SaveBinTest, NoOpenConfigurationIsRefused)
{
    BankImages images;
    QString error;
    // The images have to be complete here; otherwise the write would refuse them for the stopped
    // compile and the test would say nothing about the configuration.
    ASSERT_TRUE(Compile_Project(product(), configuration(), &images, &error))
        << error.toStdString();
    EXPECT_FALSE(
        Write_Bank_Files(images, configurationAt(&product(), QString(), QString()), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
