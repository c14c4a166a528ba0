/*
 * Checks what the EDS export does to a file on disk and which messages it shows on the way. Each
 * test exports into a temporary folder, then compares both the shown texts and the bytes of the
 * file. Questions and answers pass through MessageBoxes, so an answer has to be queued before the
 * export that asks for it, and the shown texts are taken afterwards.
 */
#include "export/CreateEdsFile.h"

#include "shared/Configuration.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using MessageBoxes::Answer;

class EdsExportTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Load_Default_Texts();
        m_configuration = configurationAt(&m_product, "Plant", m_dir.path());
    }

    void exportTo(const QString &path)
    {
        Write_EDS_File(nullptr, m_product, m_configuration, path);
    }

    QTemporaryDir m_dir;
    const ProductInfo &m_product = productRow(24);
    Configuration m_configuration;
};

TEST_F(EdsExportTest, ReplacingAFileIsAskedFirst)
{
    const QString path = m_dir.filePath("gateway.eds");
    exportTo(path);
    // Where the file went, in full.
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{"The EDS file was written to\n" + path});
    EXPECT_TRUE(readAll(path).startsWith("[FileInfo]\r\nFileName=PROFINET_CANopen.eds\r\n"));

    ASSERT_TRUE(writeAll(path, "made by hand"));
    // No answer is queued for this export, and the unanswered question has to count as a refusal:
    // the text written by hand stays.
    exportTo(path);
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList({"File already exists! Do you want to overwrite the file?"}));
    EXPECT_EQ(readAll(path), QByteArray("made by hand"));

    MessageBoxes::queueAnswer(Answer::Yes);
    exportTo(path);
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 2);
    EXPECT_TRUE(readAll(path).startsWith("[FileInfo]"));
}

TEST_F(EdsExportTest, ARefusedTableIsShownAndTheOldFileStays)
{
    const QString path = m_dir.filePath("gateway.eds");
    ASSERT_TRUE(writeAll(path, "old"));
    ASSERT_TRUE(writeAll(m_configuration.File_SDO_Server_CANopen,
                         "<EtherNetIP_to_SDO_CANopen><SDO_Read/></EtherNetIP_to_SDO_CANopen>"));
    // The Yes gets past the overwrite question, so the second text is the one about the table.
    // Agreeing to overwrite must not cost the old file when the table is refused.
    MessageBoxes::queueAnswer(Answer::Yes);
    exportTo(path);
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(1).contains("\"SDO_Write\"")) << shown.at(1).toStdString();
    EXPECT_EQ(readAll(path), QByteArray("old"));
}

} // namespace
