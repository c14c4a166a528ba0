// Every type's form against the field its compile fills with the station name: the form lets
// a name of the field's width through, and the compile keeps it whole and refuses a longer one.

#include "comm_settings/ParGenFile.h"
#include "comm_settings/ParGenForm.h"
#include "compiler/USaveBincc.h"

#include "shared/ProductTable.h"

#include "CompilerTestSupport.h"
#include "FormRows.h"

namespace {

class StationNameWidthTest : public CompilerProjectTest
{
protected:
    // A configuration of the type with its defaults and the station name.
    void openWithStationName(int type, const QString &name)
    {
        openProject(type);
        ParGenValues values;
        applyParGenDefaultsWithoutFile(values, formOf(type));
        values.stationName = name;
        QString error;
        writeProjectFile("ParGen.xml", parGenFileBytes(values, productRow(type), &error));
    }
};

TEST_F(StationNameWidthTest, TheFormsWidthIsTheWidthTheCompileKeeps)
{
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.gatewayName().toStdString());
        const ParGenForm *form = parGenForm(product);
        ASSERT_NE(form, nullptr);
        const int width = form->station.nameWidth;
        const QString name = QStringLiteral("st%1").arg(product.type).leftJustified(width, 'w');

        // What the form lets through, the compile keeps whole.
        openWithStationName(product.type, name);
        QByteArray bytes;
        for (const QByteArray &file : compile())
            bytes += file;
        EXPECT_TRUE(bytes.contains(name.toLatin1()));

        openWithStationName(product.type, name + 'w');
        EXPECT_TRUE(compileError().contains("PROFINET_NAME_STA"));
    }
}

} // namespace
