/*
 * Drives the PROFINET file-name dialog and the export behind it, and checks both what is shown and
 * what reaches the disk. The dialog tests build a form with a fixed date, fill in the user part,
 * press a button and read back Name_File_XML. The export tests queue a file name for the save
 * dialog and answers for the message boxes, call the export, then collect the shown texts and look
 * at the files. The queues have to be filled before the call, since the export asks for them while
 * it runs.
 */
#include "export/CreateProfinetXml.h"
#include "export/GsdmlFileName.h"
#include "export/GsdmlTemplates.h"
#include "export/UProfinetFileName.h"
#include "export/UProfinetXML.h"

#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "ProgramStates.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using MessageBoxes::Answer;

// A fixed date keeps the expected names stable: 15 December 2026 becomes the ending
// "-20261215.xml".
const QDate december15(2026, 12, 15);

class ProfinetFileNameTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The expected names with "PnNmea" below belong to type 7; a test that needs another row
        // calls useType again before it builds a form or exports.
        useType(7);
    }

    // A run of the program on the row of type, its workspace in the test's folder and the
    // configuration "Plant" open.
    void useType(int type)
    {
        m_state = stateOn(type, m_dir.path(), "Plant");
        // mkpath also succeeds when the folder is already there, so useType can run several times
        // in one test.
        ASSERT_TRUE(QDir().mkpath(m_state.configuration.Project_Dir));
    }

    // Valid only after useType has filled the state, because the context's product pointer is
    // dereferenced unchecked.
    const ProductInfo &product() const { return *m_state.context.product; }

    void createProfinetXml(const QString &name)
    {
        Create_PROFINET_XML(nullptr, product(), m_state.configuration, name);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Removed with all it holds when the fixture ends, so no test sees the files of another.
    QTemporaryDir m_dir;
    ProgramState m_state;
};

// Looks the widget up by object name at any depth. A missing one gives a null rectangle, which
// equals none of the expected ones, so the test fails with a readable difference instead of
// crashing.
QRect geometryOf(const QWidget &form, const char *name)
{
    const auto *widget = form.findChild<QWidget *>(QLatin1String(name));
    return widget ? widget->geometry() : QRect();
}

TEST_F(ProfinetFileNameTest, LayoutOfTheNarrowAndTheWideForm)
{
    struct Case
    {
        int type;
        int width;
        int right; // left of the user part
    };
    for (const Case &c : {Case{7, 540, 179}, Case{0, 540, 179}, Case{25, 550, 189},
                          Case{26, 550, 189}, Case{29, 550, 189}}) {
        SCOPED_TRACE(c.type);
        // The state has to be on the row before the form is built from it.
        useType(c.type);
        TFProfinetFileName form(m_state, nullptr, december15);
        EXPECT_EQ(applyGeometry(&form, profinetFileNameLayout(productRow(c.type)).geometry),
                  QStringList());
        EXPECT_EQ(form.size(), QSize(c.width, 205));
        EXPECT_EQ(geometryOf(form, "P_Title"), QRect(0, 0, c.width, 69));
        // The panel fills the form's last 40 pixels, 165 to 205. The buttons' own positions are
        // relative to the panel, so further down they are compared with a rectangle that starts at
        // 0, 0.
        EXPECT_EQ(geometryOf(form, "P_Button"), QRect(0, 165, c.width, 40));
        EXPECT_EQ(geometryOf(form, "E_XML_User"), QRect(c.right, 127, 267, 21));
        EXPECT_EQ(form.L_UsedPart->x(), c.right);
        EXPECT_EQ(form.L_XML_Fix1->x(), 16);
        EXPECT_EQ(form.L_FixPart_1->x(), 16);
        // The edit box is 267 wide, so the second fixed part starts one free pixel after it: on
        // the narrow form the box covers 179 to 445 and the label begins at 447.
        EXPECT_EQ(form.L_XML_Fix2->x(), c.right + 268);
        EXPECT_EQ(form.L_FixPart_2->x(), c.right + 268);
        EXPECT_EQ(form.L_XML_Fix1->text(), gsdmlFileNamePrefix(productRow(c.type)));
        // The whole prefix shows in front of the edit box.
        EXPECT_LT(form.L_XML_Fix1->geometry().right(), form.E_XML_User->x());
        // Both buttons inside the bottom panel.
        EXPECT_TRUE(QRect(0, 0, c.width, 40).contains(form.Btn_OK->geometry()));
        EXPECT_TRUE(QRect(0, 0, c.width, 40).contains(form.Btn_Cancel->geometry()));
    }
}

TEST_F(ProfinetFileNameTest, TextsComeFromTheTextTable)
{
    // A date with a one-digit month and day shows the padding with zeros in "-20270305.xml".
    TFProfinetFileName form(m_state, nullptr, QDate(2027, 3, 5));
    EXPECT_EQ(form.objectName(), "FProfinetFileName");
    EXPECT_EQ(form.windowTitle(), "PROFINET XML File Name");
    EXPECT_EQ(form.L_SW_Code->text(), "CFG-PnNmea");
    EXPECT_EQ(form.L_SW_Desc->text(), "Create the PROFINET XML GSD File");
    EXPECT_EQ(form.L_Select_Name->text(), "Select the PROFINET XML File Name");
    EXPECT_EQ(form.L_FixPart_1->text(), "Fixed Part");
    EXPECT_EQ(form.L_UsedPart->text(), "User Part");
    EXPECT_EQ(form.L_FixPart_2->text(), "Fixed Part");
    EXPECT_EQ(form.Btn_OK->text(), "OK");
    EXPECT_EQ(form.Btn_Cancel->text(), "Cancel");
    EXPECT_EQ(form.L_XML_Fix1->text(), "GSDML-V2.31-Korvan-GW-PnNmea");
    EXPECT_EQ(form.L_XML_Fix2->text(), "-20270305.xml");
    EXPECT_EQ(form.E_XML_User->text(), "");

    // The table is changed after the form was built; Set_Lang then has to carry the new texts into
    // the existing widgets.
    setUiText(190, "Nome del file");
    setUiText(195, "Annulla");
    form.Set_Lang();
    EXPECT_EQ(form.L_Select_Name->text(), "Nome del file");
    EXPECT_EQ(form.Btn_Cancel->text(), "Annulla");
}

// Blank text counts as no user part. Otherwise an underscore joins it to the prefix unless the
// text already begins with one, and blanks are not trimmed: " plant" gives "_ plant".
TEST_F(ProfinetFileNameTest, OkComposesTheName)
{
    struct Case
    {
        const char *typed;
        const char *expected;
    };
    TFProfinetFileName form(m_state, nullptr, december15);
    for (const Case &c : {Case{"", "GSDML-V2.31-Korvan-GW-PnNmea-20261215.xml"},
                          Case{"   ", "GSDML-V2.31-Korvan-GW-PnNmea-20261215.xml"},
                          Case{"plant", "GSDML-V2.31-Korvan-GW-PnNmea_plant-20261215.xml"},
                          Case{"_plant", "GSDML-V2.31-Korvan-GW-PnNmea_plant-20261215.xml"},
                          Case{" plant", "GSDML-V2.31-Korvan-GW-PnNmea_ plant-20261215.xml"}}) {
        SCOPED_TRACE(c.typed);
        form.open();
        // The box keeps its text after OK and keyClicks types into what is there, so the rounds
        // would mix without this.
        form.E_XML_User->clear();
        QTest::keyClicks(form.E_XML_User, c.typed);
        QTest::mouseClick(form.Btn_OK, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.Name_File_XML, c.expected);
        // The user part stays for the next export.
        EXPECT_EQ(form.E_XML_User->text(), c.typed);
    }
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

TEST_F(ProfinetFileNameTest, UserPartThatLeavesTheFolderIsRefused)
{
    TFProfinetFileName form(m_state, nullptr, december15);
    // Both kinds of slash are refused, and so is ".." alone, which holds no separator.
    for (const char *typed : {"a/b", "..\\up", ".."}) {
        SCOPED_TRACE(typed);
        form.open();
        form.E_XML_User->setText(typed);
        QTest::mouseClick(form.Btn_OK, Qt::LeftButton);
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList({profinetUserPartError()}));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Name_File_XML, "");
        // The refused OK left the form open, so it is closed here before the next round opens it
        // again.
        form.reject();
    }
}

TEST_F(ProfinetFileNameTest, CancelKeepsTheLastName)
{
    TFProfinetFileName form(m_state, nullptr, december15);
    // A name set beforehand shows that Cancel neither clears nor replaces it.
    form.Name_File_XML = "earlier.xml";
    form.open();
    form.E_XML_User->setText("new");
    QTest::mouseClick(form.Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.Name_File_XML, "earlier.xml");
}

// The name that OK composes for type 7 on december15 without a user part; passed directly, it lets
// a test export without the name dialog.
const QString exportName = "GSDML-V2.31-Korvan-GW-PnNmea-20261215.xml";

TEST_F(ProfinetFileNameTest, CancelInTheSaveDialogWritesNothing)
{
    createProfinetXml(exportName);
    // No file name was queued, which the save dialog takes as Cancel. The recorded folder proves
    // that the dialog was reached.
    EXPECT_EQ(FileDialogs::lastDirectory(), m_state.configuration.Project_Dir);
    EXPECT_FALSE(QFileInfo::exists(path(exportName)));
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

TEST_F(ProfinetFileNameTest, OnlyTheFolderOfTheChosenFileCounts)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("elsewhere"));
    // The chosen name "typed.xml" is dropped: only its folder is combined with the export's own
    // name.
    FileDialogs::queueFileName(path("elsewhere/typed.xml"));
    createProfinetXml(exportName);
    EXPECT_TRUE(QFileInfo::exists(path("elsewhere/" + exportName)));
    EXPECT_FALSE(QFileInfo::exists(path("elsewhere/typed.xml")));
    // The export says where the file went, in full.
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"The GSDML file was written to\n" + path("elsewhere/" + exportName)});
}

TEST_F(ProfinetFileNameTest, ReplacingAFileIsAskedFirst)
{
    const QByteArray old = "<old/>";
    ASSERT_TRUE(writeAll(path(exportName), old));

    FileDialogs::queueFileName(path(exportName));
    createProfinetXml(exportName);
    // Without a queued answer the question does not count as Yes, so the old bytes stay.
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList({"File already exists! Do you want to overwrite the file?"}));
    EXPECT_EQ(readAll(path(exportName)), old);

    FileDialogs::queueFileName(path(exportName));
    MessageBoxes::queueAnswer(Answer::Yes);
    createProfinetXml(exportName);
    // The question comes first, then the message that names the written file.
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 2);
    GsdmlValues values;
    QString error;
    // The expected document is built from freshly read values, which makes the comparison byte for
    // byte.
    ASSERT_TRUE(Read_GSDML_Sizes(product(), m_state.configuration, &values, &error));
    EXPECT_EQ(readAll(path(exportName)), gsdmlDocument(*gsdmlProduct(productRow(7)), values));
}

TEST_F(ProfinetFileNameTest, TypeWithoutADocumentWritesNothingAndSaysSo)
{
    useType(16);
    const QByteArray old = "<old/>";
    ASSERT_TRUE(writeAll(path(exportName), old));
    FileDialogs::queueFileName(path(exportName));
    // The overwrite question comes before the refusal, so it needs a Yes for the export to get
    // that far.
    MessageBoxes::queueAnswer(Answer::Yes);
    createProfinetXml(exportName);
    EXPECT_EQ(readAll(path(exportName)), old);
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 2); // the question, then the refusal
    EXPECT_TRUE(shown.at(1).contains("CFG-ModSSnmp (product type 16)"))
        << shown.at(1).toStdString();
}

TEST_F(ProfinetFileNameTest, ReadErrorIsShownAndWritesNothing)
{
    // The empty TP_NByte is the fault here: a send row for NMEA 2000 must give its count.
    ASSERT_TRUE(writeAll(
        m_state.configuration.File_NMEA_Send_Frames,
        R"(<Receive_NMEA_2000><row Priority="2" PGN="1" SA="0" TP_NByte=""/></Receive_NMEA_2000>)"));
    FileDialogs::queueFileName(path(exportName));
    createProfinetXml(exportName);
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("NMEA_Send_Frames.xml")) << shown[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(exportName)));
}

TEST_F(ProfinetFileNameTest, NameWithAFolderIsRefusedBeforeAnything)
{
    createProfinetXml("../" + exportName);
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList({profinetUserPartError()}));
    // An empty folder means that the save dialog was never opened.
    EXPECT_EQ(FileDialogs::lastDirectory(), "");
}

// The main window's button: the file-name dialog, then the export with its name.
TEST_F(ProfinetFileNameTest, ProfinetXmlRunsDialogThenExport)
{
    TFProfinetFileName form(m_state, nullptr, december15);

    // Cancel in the name dialog: no save dialog.
    QTimer::singleShot(0, &form, [&form] { QTest::mouseClick(form.Btn_Cancel, Qt::LeftButton); });
    // The call stays in the dialog's event loop until a button is pressed, so the click is
    // scheduled beforehand; the zero timer fires once that loop runs.
    PROFINET_XML(nullptr, product(), m_state.configuration, form);
    EXPECT_EQ(FileDialogs::lastDirectory(), "");

    QTimer::singleShot(0, &form, [&form] {
        form.E_XML_User->setText("plant");
        QTest::mouseClick(form.Btn_OK, Qt::LeftButton);
    });
    const QString expected = "GSDML-V2.31-Korvan-GW-PnNmea_plant-20261215.xml";
    // Both dialogs are prepared before the call: the timer serves the name dialog, this entry the
    // save dialog after it.
    FileDialogs::queueFileName(path(expected));
    PROFINET_XML(nullptr, product(), m_state.configuration, form);
    EXPECT_TRUE(QFileInfo::exists(path(expected)));
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"The GSDML file was written to\n" + path(expected)});
}

} // namespace
