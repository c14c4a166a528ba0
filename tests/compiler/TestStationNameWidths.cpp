// Every type's form against the field its compile fills with the station name: the form lets
// a name of the field's width through, and the compile keeps it whole and refuses a longer one.

#include "comm_settings/ParGenFile.h"
#include "comm_settings/ParGenForm.h"
#include "compiler/USaveBincc.h"

#include "shared/ProductTable.h"

#include "CompilerTestSupport.h"

namespace {

class StationNameWidthTest : public CompilerProjectTest
{
protected:
    // Compiles a configuration of the type with its defaults and the station name; the bank
    // files' bytes, or nothing with the compile's message.
    std::optional<QByteArray> compileWithStationName(int type, const QString &name, QString *error)
    {
        openProject(type);
        ParGenValues values;
        EXPECT_NE(loadParGenFile(File_ParGen, values, error), ParGenLoad::Broken);
        values.stationName = name;
        writeProjectFile("ParGen.xml", parGenFileBytes(values, error));
        BankImages images;
        if (!Compile_Project(&images, error))
            return std::nullopt;
        QByteArray bytes;
        for (const BankFile &file : bankFiles(images))
            bytes += file.bytes;
        return bytes;
    }
};

TEST_F(StationNameWidthTest, TheFormsWidthIsTheWidthTheCompileKeeps)
{
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.gatewayName().toStdString());
        const ParGenForm *form = parGenForm(product.type);
        ASSERT_NE(form, nullptr);
        const int width = form->station.nameWidth;
        const QString name = QStringLiteral("st%1").arg(product.type).leftJustified(width, 'w');

        QString error;
        const std::optional<QByteArray> whole = compileWithStationName(product.type, name, &error);
        if (!whole) {
            ADD_FAILURE() << "the form lets through what the compile refuses: "
                          << error.toStdString();
            continue;
        }
        EXPECT_TRUE(whole->contains(name.toLatin1()));

        error.clear();
        EXPECT_FALSE(compileWithStationName(product.type, name + 'w', &error).has_value());
        EXPECT_TRUE(error.contains("PROFINET_NAME_STA")) << error.toStdString();
    }
}

} // namespace
