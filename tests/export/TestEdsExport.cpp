#include "export/CreateEdsFile.h"

#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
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
        Product_Type = 24;
        File_PDO_CANopen = m_dir.filePath("PDO_CANopen.xml");
        File_SDO_Server_CANopen = m_dir.filePath("SDO_Server_CANopen.xml");
    }

    QTemporaryDir m_dir;
};

TEST_F(EdsExportTest, ReplacingAFileIsAskedFirst)
{
    const QString path = m_dir.filePath("gateway.eds");
    Write_EDS_File(nullptr, path);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_TRUE(readAll(path).startsWith("[FileInfo]\r\nFileName=PROFINET_CANopen.eds\r\n"));

    ASSERT_TRUE(writeAll(path, "made by hand"));
    Write_EDS_File(nullptr, path);
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList({"File already exists! Do you want to overwrite the file?"}));
    EXPECT_EQ(readAll(path), QByteArray("made by hand"));

    MessageBoxes::queueAnswer(Answer::Yes);
    Write_EDS_File(nullptr, path);
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    EXPECT_TRUE(readAll(path).startsWith("[FileInfo]"));
}

TEST_F(EdsExportTest, ARefusedTableIsShownAndTheOldFileStays)
{
    const QString path = m_dir.filePath("gateway.eds");
    ASSERT_TRUE(writeAll(path, "old"));
    ASSERT_TRUE(writeAll(File_SDO_Server_CANopen, "<EtherNetIP_to_SDO_CANopen><SDO_Read/>"
                                                  "</EtherNetIP_to_SDO_CANopen>"));
    MessageBoxes::queueAnswer(Answer::Yes);
    Write_EDS_File(nullptr, path);
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(1).contains("\"SDO_Write\"")) << shown.at(1).toStdString();
    EXPECT_EQ(readAll(path), QByteArray("old"));
}

} // namespace
