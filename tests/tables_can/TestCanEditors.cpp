// The windows of the CAN frame tables, the CAN byte maps and the DeviceNet network and
// offsets, driven as a user drives them.

#include "EditorDriving.h"
#include "tables_can/CanByteMapDialogs.h"
#include "tables_can/CanEditors.h"
#include "tables_can/CanFrameTables.h"
#include "tables_can/DeviceNetEditors.h"
#include "tables_can/DeviceNetTables.h"

#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "FamilyRows.h"
#include "ProductTypes.h"
#include "TableWindowTest.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using MessageBoxes::Answer;

// The CAN gateway whose firmware the expected files name.
const ProductInfo &canRow()
{
    return rowWritingVersion(ProductFamily::Can, "1.114");
}

// The DeviceNet tests expect saved files to end with SW_VERSION = 1.102, so the row found here
// must be one whose tables write that version.
const ProductInfo &deviceNetRow()
{
    return firstRowWith(ProductFamily::DeviceNetMaster);
}

// Each test gets a program state opened on the CAN gateway. A test for another product calls
// openOn again before it builds its window, because the windows take the product and its file
// paths from that state.
class CanEditorsTest : public TableWindowTest
{
protected:
    void SetUp() override
    {
        TableWindowTest::SetUp();
        openOn(canRow());
    }
    // Shows a window and makes it the active one, so that its edit boxes take and lose
    // the focus as they do for a user.
    static void openActive(QWidget &window)
    {
        // Qt gives keyboard focus only to widgets of the active window, so hasFocus and the checks
        // made on leaving a box mean nothing until activation has finished. A failed ASSERT here
        // returns from this helper only; the calling test goes on and reports its own failures
        // after it.
        showEditor(window);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, generousWaitMs));
    }

    // Types into an edit box and leaves it for another one.
    static void typeAndLeave(QLineEdit *edit, const QString &text, QWidget *next)
    {
        // With a mouse reason a QLineEdit does not select its text by itself, so selectAll is
        // needed for the typed text to replace the old value instead of joining it.
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Moving the focus away is what sets off the box's own check. The focus need not stay on
        // the next box: a refused value pulls it back to this one.
        next->setFocus(Qt::MouseFocusReason);
    }
};

// Builds each of the three grid windows unshown and compares its frame, row count, headers and
// column kinds with the expected ones. The send table's two drop-down lists are read separately,
// since the kinds string tells only that a column has a list and not what is in it.
TEST_F(CanEditorsTest, GridEditorsAreBuiltFromTheirTables)
{
    struct Case
    {
        // Takes the state as an argument so that a window is made only when the loop reaches its
        // case. The caller owns the returned pointer.
        std::function<TableEditorDialog *(ProgramState &)> create;
        const char *objectName;
        QSize size;
        int firstText;
        int rows;
        QStringList headers;
        // One letter for each column, in the order of the headers. In NTDTTT, the D in third place
        // belongs to Type; in NTTTCCT, the two C letters belong to the two reset columns.
        const char *kinds;
    };
    const Case cases[] = {
        {[](ProgramState &state) { return new TFCAN_Rec_Frames(state); },
         "FCAN_Rec_Frames",
         {759, 337},
         296,
         500,
         {"N°", "Cob-ID", "Type", "Dimension", "TimeOut", "Mnemonic"},
         "NTDTTT"},
        {[](ProgramState &state) { return new TFCAN_Send_Frame(state); },
         "FCAN_Send_Frame",
         {759, 337},
         315,
         500,
         {"N°", "Cob-ID", "Type", "Dimension", "Send Frame Type", "Timer Send", "Mnemonic"},
         "NTDTDTT"},
        {[](ProgramState &state) { return new TFDNet(state); },
         "FDNet",
         {784, 337},
         546,
         64,
         {"N", "ID", "N BYTE IN", "N BYTE OUT", "Reset on DeviceNet", "Reset on PROFINET",
          "MNEMONIC"},
         "NTTTCCT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.objectName);
        // Owning the window here deletes it at the end of each turn, before the next one is
        // created.
        std::unique_ptr<TableEditorDialog> editor(c.create(state));
        expectEditorFrame(*editor, c.objectName, c.size, c.firstText);
        EXPECT_EQ(editor->gridModel().rowCount(), c.rows);
        EXPECT_EQ(columnHeaders(editor->gridModel()), c.headers);
        EXPECT_EQ(columnKinds(editor->gridModel()), c.kinds);
        expectColumnsFit(*editor->sga, c.size.width());
    }
    TFCAN_Send_Frame send(state);
    EXPECT_EQ(send.gridModel().column(CanSendColumn::Type).choices,
              QStringList({"2.0A (11 bits)", "2.0B (29 bits)"}));
    EXPECT_EQ(send.gridModel().column(CanSendColumn::Send_Type).choices,
              QStringList({"On Data Change", "On Timer"}));
}

// Types one good and one bad row, has OK refuse them, corrects the bad one and reads the file that
// the second OK writes.
TEST_F(CanEditorsTest, FramesTypedCheckedAndSaved)
{
    TFCAN_Rec_Frames editor(state);
    showEditor(editor);
    using namespace CanReceiveColumn;
    typeIntoCell(*editor.sga, 0, Cob_Id, "0x123");
    // The type is set in the model and not typed, as this column is a drop-down list. The
    // identifier rule depends on it: row 1 is a 29-bit frame, row 2 an 11-bit one.
    editor.gridModel().setCell(0, Type, canType29Bits());
    typeIntoCell(*editor.sga, 0, Dimension, "8");
    typeIntoCell(*editor.sga, 0, TimeOut, "500");
    // 2048 is 0x800, one above the 11-bit limit of 0x7FF. The other cells of the row are valid, so
    // the identifier is the one thing that OK can object to.
    typeIntoCell(*editor.sga, 1, Cob_Id, "2048");
    editor.gridModel().setCell(1, Type, canType11Bits());
    typeIntoCell(*editor.sga, 1, Dimension, "1");
    typeIntoCell(*editor.sga, 1, TimeOut, "0");
    clickButton(editor, "Btn_OK");
    // Taking the texts also empties the list, so each later call sees only what was shown since
    // this one. Messages count rows from 1, so grid row 1 is named row 2.
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error row 2!! CAN Cob-Id must be between 0x000 and 0x7FF"});
    EXPECT_TRUE(editor.isVisible());
    // A refused OK must leave the disk alone. The file did not exist before, so its absence proves
    // that nothing was written, not even the valid first row.
    EXPECT_FALSE(QFileInfo::exists(configuration().File_CAN_Rec_Frames));

    // 2047 is 0x7FF, the highest identifier that 11 bits allow.
    typeIntoCell(*editor.sga, 1, Cob_Id, "2047");
    // The delete question names whatever row is current.
    editor.sga->setCurrentIndex(editor.gridModel().index(2, Cob_Id));
    // Grid row 2 is the third row, hence number 3 in the question. It is empty, so the two typed
    // rows reach the file whether or not it is deleted.
    clickButton(editor, "Btn_DelRow");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Are you sure to delete the Row number 3"});
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_FALSE(editor.isVisible());
    // Identifiers are saved as typed, one in hexadecimal and one in decimal. Of the 500 grid rows
    // only the two before the first empty identifier are written, and the row number column is
    // left out. The x in the raw string delimiter is needed because the text holds a bracket
    // followed by a quote, which would end a plain raw string.
    EXPECT_EQ(
        readAll(configuration().File_CAN_Rec_Frames),
        QByteArray(
            "<PROFINET_to_Receive_CAN><Receive_Frames>"
            R"x(<row Cob_Id="0x123" Type="2.0B (29 bits)" Dimension="8" TimeOut="500" Mnemonic=""/>)x"
            R"x(<row Cob_Id="2047" Type="2.0A (11 bits)" Dimension="1" TimeOut="0" Mnemonic=""/>)x"
            "</Receive_Frames></PROFINET_to_Receive_CAN>\r\n"
            "<!--SW_VERSION = 1.114-->\r\n"));
}

// Loads a row without reset attributes, has its ID refused on OK, then corrects it and checks that
// the saved row carries both attributes.
TEST_F(CanEditorsTest, DeviceNetNetworkLoadsResetFlagsAndChecksIds)
{
    // Must come before the file is written and the window is built, as both use the paths and
    // product of the state opened last.
    openOn(deviceNetRow());
    ASSERT_TRUE(
        writeAll(configuration().File_DNETM_Net,
                 R"(<DNET_Net><row ID="64" NB_IN="1" NB_OUT="2" Mnemonic="m"/></DNET_Net>)"));
    TFDNet editor(state);
    showEditor(editor);
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    // The two reset attributes are missing from the file, yet the load raises no message and fills
    // both cells with N. The ID 64 is loaded as it stands too, because the range is checked on OK
    // and not on load. rowCells leaves out the row number, so six cells are compared against seven
    // columns.
    EXPECT_EQ(editor.gridModel().rowCells(0), QStringList({"64", "1", "2", "N", "N", "m"}));
    clickButton(editor, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{"Error in row 1!! ID must be 0 or 63"});
    typeIntoCell(*editor.sga, 0, DeviceNetColumn::ID, "63");
    // Only one of the two boxes is ticked, so the saved Y and N show that the flags are not mixed
    // up.
    tickCell(*editor.sga, 0, DeviceNetColumn::Reset_PROFINET);
    clickButton(editor, "Btn_OK");
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(readAll(configuration().File_DNETM_Net),
              QByteArray(R"(<DNET_Net><row ID="63" NB_IN="1" NB_OUT="2" Reset_DeviceNet="N" )"
                         R"(Reset_PROFINET="Y" Mnemonic="m"/></DNET_Net>)"
                         "\r\n<!--SW_VERSION = 1.102-->\r\n"));
}

// Builds a receive table with one frame for each length given, numbered from $101. The list 3, 8,
// 2 gives $101 with 3 bytes, $102 with 8 and $103 with 2. Keep to nine frames at most: the tenth
// would become $1010, which is above the 11-bit limit.
QByteArray receiveFrames(const QList<QByteArray> &dimensions)
{
    QByteArray xml = "<PROFINET_to_Receive_CAN><Receive_Frames>";
    for (int i = 0; i < dimensions.size(); ++i)
        xml += "<row Cob_Id=\"$10" + QByteArray::number(i + 1) +
               "\" Type=\"2.0A (11 bits)\" Dimension=\"" + dimensions[i] +
               "\" TimeOut=\"0\" Mnemonic=\"\"/>";
    return xml + "</Receive_Frames></PROFINET_to_Receive_CAN>";
}

// Opens both byte map windows for every product type that has the CAN family and checks the fixed
// texts, of which only the network name after each box depends on the product.
TEST_F(CanEditorsTest, ByteMapWindowsAndTheirTexts)
{
    struct Case
    {
        std::function<CanByteMapDialog *(ProgramState &)> create;
        const char *objectName;
        const char *caption;
    };
    const Case cases[] = {
        {[](ProgramState &state) { return new TF_Rec_Info(state); }, "F_Rec_Info",
         "Receive CAN Frames Info"},
        {[](ProgramState &state) { return new TF_Sen_Info(state); }, "F_Sen_Info",
         "Send CAN Frames Info"},
    };
    const QList<int> types =
        productTypesWhere([](const ProductInfo &row) { return row.has(ProductFamily::Can); });
    for (const int type : types) {
        const ProductInfo &row = productRow(type);
        // The state is moved to this product before the dialogs are created, since the product
        // code and the network name they show come from it.
        openOn(row);
        // The bytes go to the image of the network beside the CAN side.
        const char *after = row.joinsToSnmpAgent(ProductFamily::Can) ? "of SNMP" : "of PROFINET";
        for (const Case &c : cases) {
            SCOPED_TRACE(QString("%1 type %2").arg(c.objectName).arg(type).toStdString());
            std::unique_ptr<CanByteMapDialog> dialog(c.create(state));
            EXPECT_EQ(dialog->objectName(), c.objectName);
            EXPECT_EQ(dialog->size(), QSize(654, 508));
            EXPECT_TRUE(applyGeometry(dialog.get(), canByteMapGeometry()).isEmpty());
            EXPECT_EQ(dialog->windowTitle(), c.caption);
            EXPECT_EQ(dialog->L_SW_Code->text(), QLatin1String(row.swCode));
            EXPECT_EQ(dialog->ST_Title_Cob->text(), "COB ID");
            // The widgets are found by number. Byte 1 uses StaticText3, StaticText4, Label19 and
            // Edit1; byte 8 uses StaticText17, StaticText18, Label26 and Edit8. The two static
            // texts of a byte alternate, hence the factor 2.
            for (int k = 1; k <= 8; ++k) {
                EXPECT_EQ(
                    dialog->findChild<QLabel *>(QString("StaticText%1").arg(1 + 2 * k))->text(),
                    QString("Byte %1 of frame CAN go to byte").arg(k));
                EXPECT_EQ(
                    dialog->findChild<QLabel *>(QString("StaticText%1").arg(2 + 2 * k))->text(),
                    after);
                EXPECT_EQ(dialog->findChild<QLabel *>(QString("Label%1").arg(18 + k))->text(),
                          "Not in use");
                EXPECT_NE(dialog->findChild<QLineEdit *>(QString("Edit%1").arg(k)), nullptr);
            }
        }
    }
}

// Follows the receive map through the checks made on leaving a box, the change from one frame to
// another and the check across frames made on OK, and ends with the saved file.
TEST_F(CanEditorsTest, ByteMapEditsCheckedAndSaved)
{
    // The receive map is bounded by the network's output size, so 200 bytes allow the positions 0
    // to 199.
    ASSERT_TRUE(writeAll(configuration().File_ParGen,
                         "<Par_Gen><PROFINET_NB_OUT>200</PROFINET_NB_OUT></Par_Gen>"));
    ASSERT_TRUE(writeAll(configuration().File_CAN_Rec_Frames, receiveFrames({"3", "8", "2"})));
    // The map is shorter than the frame table: it has one row for three frames, and that row stops
    // at B4. This loads without a message, because the first frame has only 3 bytes and its B1 to
    // B3 are present.
    ASSERT_TRUE(writeAll(configuration().File_CAN_Rec_Info, "<Receive_Frames_Info>"
                                                            R"(<row B1="0" B2="1" B3="2" B4="3"/>)"
                                                            "</Receive_Frames_Info>"));
    TF_Rec_Info dialog(state);
    openActive(dialog);
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    ASSERT_EQ(dialog.ListBox1->count(), 3);
    EXPECT_EQ(dialog.ListBox1->item(2)->text(), "$103");
    EXPECT_EQ(dialog.ListBox1->currentRow(), 0);
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        // k counts bytes from 1 while the arrays start at 0. The first frame has 3 bytes, so
        // panels 0 to 2 are enabled and the other five show the not-in-use label.
        EXPECT_EQ(dialog.Panel[k - 1]->isEnabled(), k <= 3);
        EXPECT_EQ(dialog.NotInUse[k - 1]->isVisible(), k > 3);
    }
    EXPECT_EQ(dialog.Edit[2]->text(), "2");
    // The file gives 3 for B4, but the fourth byte lies beyond the frame's length of 3, so its
    // stored position is dropped and the box reads none.
    EXPECT_EQ(dialog.Edit[3]->text(), "none");

    // 200 is outside an image of 200 bytes: refused when the box is left, old value back.
    typeAndLeave(dialog.Edit[0], "200", dialog.Edit[1]);
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error Byte 1!! Value have to be between 0 to 199 or none"});
    EXPECT_EQ(dialog.Edit[0]->text(), "0");
    EXPECT_TRUE(dialog.Edit[0]->hasFocus());
    // 199 is the last byte of the image and is accepted. The word none is accepted in capitals as
    // well and is saved like any other unused byte.
    typeAndLeave(dialog.Edit[0], "199", dialog.Edit[1]);
    typeAndLeave(dialog.Edit[1], "NONE", dialog.Edit[2]);
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());

    // The third frame's first byte takes the first frame's third position.
    dialog.ListBox1->setCurrentRow(2);
    EXPECT_EQ(dialog.Panel[1]->isEnabled(), true);
    EXPECT_EQ(dialog.Panel[2]->isEnabled(), false);
    // 2 is inside the image, so leaving the box raises nothing. The clash with $101, whose third
    // byte also goes to 2, is found only on OK, when all frames are compared. The message names
    // the later frame first.
    typeAndLeave(dialog.Edit[0], "2", dialog.Edit[1]);
    clickButton(dialog, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error!! The Byte 2 is used in COB ID $103 in Byte 1 and in COB ID $101 "
                          "in Byte 3"});
    EXPECT_TRUE(dialog.isVisible());

    // What is typed when OK is clicked counts, without leaving the box first.
    dialog.Edit[0]->setText("$A");
    clickButton(dialog, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_FALSE(dialog.isVisible());
    // An unused byte is stored as 65535. The text starts after the row tag's name, so that it can
    // follow the tag in the expected bytes.
    const char *none8 = R"( B1="65535" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" )"
                        R"(B7="65535" B8="65535"/>)";
    // Every frame gets a full row of eight attributes, whatever its length. The second frame had
    // no row in the old map and was never edited, so all of its bytes are unused. B4 of the first
    // frame goes from 3 to 65535 because it lies past the frame's end.
    EXPECT_EQ(readAll(configuration().File_CAN_Rec_Info),
              QByteArray("<Receive_Frames_Info>"
                         R"(<row B1="199" B2="65535" B3="2" B4="65535" B5="65535" B6="65535" )"
                         R"(B7="65535" B8="65535"/>)"
                         "<row" +
                         QByteArray(none8) +
                         R"(<row B1="10" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" )"
                         R"(B7="65535" B8="65535"/>)"
                         "</Receive_Frames_Info>\r\n<!--SW_VERSION = 1.114-->\r\n"));
}

// A bad position that came from the file, in a frame that is not selected, has to be caught on OK,
// and the window must lead the user to it.
TEST_F(CanEditorsTest, ByteMapPositionOutsideTheImageIsRefusedOnOk)
{
    // The send map is bounded by the network's input size, so 100 bytes allow the positions 0 to
    // 99.
    ASSERT_TRUE(writeAll(configuration().File_ParGen,
                         "<Par_Gen><PROFINET_NB_IN>100</PROFINET_NB_IN></Par_Gen>"));
    // The byte map needs only the identifier and the length of each frame, so the other attributes
    // are left out.
    const QByteArray frames = "<PROFINET_to_Send_CAN><Send_Frames>"
                              R"(<row Cob_Id="1" Dimension="1"/><row Cob_Id="2" Dimension="2"/>)"
                              "</Send_Frames></PROFINET_to_Send_CAN>";
    ASSERT_TRUE(writeAll(configuration().File_CAN_Send_Frames, frames));
    // 60000 sits in the second frame while the first is selected at the start. No box is left
    // before OK, so only the check on OK can find it.
    const QByteArray map =
        R"(<Send_Frames_Info><row B1="5"/><row B1="6" B2="60000"/></Send_Frames_Info>)";
    ASSERT_TRUE(writeAll(configuration().File_CAN_Send_Info, map));
    TF_Sen_Info dialog(state);
    openActive(dialog);
    EXPECT_EQ(dialog.ListBox1->currentRow(), 0);
    clickButton(dialog, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error Byte 2!! Value have to be between 0 to 99 or none"});
    EXPECT_TRUE(dialog.isVisible());
    // The check selects the offending frame and puts the focus in the offending box. The bad text
    // stays there to be corrected, unlike a value refused on leaving a box, which is put back.
    EXPECT_EQ(dialog.ListBox1->currentRow(), 1);
    EXPECT_EQ(dialog.Edit[1]->text(), "60000");
    EXPECT_TRUE(dialog.Edit[1]->hasFocus());
    // Compared byte for byte with the map written above, so even a rewrite with the same values
    // but another layout or an added version comment would fail.
    EXPECT_EQ(readAll(configuration().File_CAN_Send_Info), map);

    typeAndLeave(dialog.Edit[1], "none", dialog.Edit[0]);
    clickButton(dialog, "Btn_OK");
    EXPECT_FALSE(dialog.isVisible());

    // Without frames every byte is disabled and OK writes a map without rows.
    QFile::remove(configuration().File_CAN_Send_Frames);
    // The same dialog object is shown again and finds the frames gone, so the files are read each
    // time the window is shown and not only when it is built.
    openActive(dialog);
    EXPECT_EQ(dialog.ListBox1->count(), 0);
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(dialog.Panel[k]->isEnabled());
    clickButton(dialog, "Btn_OK");
    EXPECT_EQ(readAll(configuration().File_CAN_Send_Info),
              QByteArray("<Send_Frames_Info/>\r\n<!--SW_VERSION = 1.114-->\r\n"));
}

// The second frame has 2 bytes but its map row has no B2, which stops the load. From then on the
// window holds only part of the map, so OK must not simply write over the file.
TEST_F(CanEditorsTest, ByteMapLoadThatStoppedAsksBeforeReplacingTheMap)
{
    ASSERT_TRUE(writeAll(configuration().File_CAN_Rec_Frames, receiveFrames({"2", "2"})));
    const QByteArray map =
        R"(<Receive_Frames_Info><row B1="1" B2="2"/><row B1="3"/></Receive_Frames_Info>)";
    ASSERT_TRUE(writeAll(configuration().File_CAN_Rec_Info, map));
    TF_Rec_Info dialog(state);
    openActive(dialog);
    const QStringList shown = MessageBoxes::takeShownTexts();
    // The size is asserted first because calling first on an empty list is not allowed.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("\"B2\"")) << shown.first().toStdString();
    clickButton(dialog, "Btn_OK");
    // OK brings up one more message instead of saving. The window stays open afterwards and the
    // file keeps its old bytes.
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(readAll(configuration().File_CAN_Rec_Info), map);
}

// Builds one slave row for the network file. The mnemonic repeats the ID, so netRow(9, 0, 2) is
// called Slave 9 and can be recognised in the slave grid.
QByteArray netRow(int id, int in, int out)
{
    return "<row ID=\"" + QByteArray::number(id) + "\" NB_IN=\"" + QByteArray::number(in) +
           "\" NB_OUT=\"" + QByteArray::number(out) +
           "\" Reset_DeviceNet=\"N\" Reset_PROFINET=\"N\" Mnemonic=\"Slave " +
           QByteArray::number(id) + "\"/>";
}

// Checks the captions of the offsets window and that its grids follow the table options, without
// showing the window.
TEST_F(CanEditorsTest, OffsetsWindow)
{
    openOn(deviceNetRow());
    // Each interface text becomes its own number, so a caption shows which text it was taken from
    // in any language. This has to come before the dialog is built, as the captions are already
    // set while the window is still unshown. Label3 shows the joining: text 568, the fixed word
    // None in quotes, then text 569.
    setEveryUiText([](int n, const QString &) { return QString("#%1").arg(n); });
    TFDefOffset dialog(state);
    EXPECT_EQ(dialog.objectName(), "FDefOffset");
    EXPECT_EQ(dialog.size(), QSize(482, 610));
    EXPECT_TRUE(applyGeometry(&dialog, defOffsetGeometry()).isEmpty());
    EXPECT_EQ(dialog.windowTitle(), "#562");
    EXPECT_EQ(dialog.Label3->text(), "#568 \"None\" #569");
    EXPECT_EQ(dialog.PageControl1->tabText(0), "#570");
    EXPECT_EQ(dialog.PageControl1->tabText(1), "#571");
    EXPECT_EQ(columnHeaders(dialog.offsets().slaveGrid()),
              QStringList({"", "#572", "#573", "#574", "#575"}));
    EXPECT_EQ(columnHeaders(dialog.offsets().byteGrid(DnetDirection::In)),
              QStringList({"#576", "#577", "#578"}));
    EXPECT_EQ(columnHeaders(dialog.offsets().byteGrid(DnetDirection::Out)),
              QStringList({"#579", "#580", "#581"}));
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);

    // The grids follow the run's table options as they are at each key and click.
    for (const bool on : {true, false}) {
        state.context.settings.Enable_Jump_Field_Tables = on;
        state.context.settings.Enable_DblClick_AutoSize = !on;
        for (const GridView *grid : {dialog.ACG_DN_Slaves, dialog.ACG_ByteIN, dialog.ACG_ByteOUT}) {
            EXPECT_EQ(grid->jumpsOnEnter(), on) << grid->objectName().toStdString();
            EXPECT_EQ(grid->autoSizesOnDoubleClick(), !on) << grid->objectName().toStdString();
        }
    }
}

// Edits the offsets of two slaves in turn, has OK refuse an output position used by both, saves
// after a correction and finally cancels a further edit.
TEST_F(CanEditorsTest, OffsetsEditedPerSlaveCheckedAndSaved)
{
    openOn(deviceNetRow());
    // The slave with ID 3 has 2 input bytes and 1 output byte; the one with ID 9 has no input and
    // 2 outputs. The byte grids therefore change their row counts when the selection moves.
    ASSERT_TRUE(writeAll(configuration().File_DNETM_Net,
                         "<DNET_Net>" + netRow(3, 2, 1) + netRow(9, 0, 2) + "</DNET_Net>"));
    TFDefOffset dialog(state);
    openActive(dialog);
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_TRUE(dialog.ACG_DN_Slaves->isColumnHidden(0));
    EXPECT_EQ(dialog.offsets().slaveGrid().rowCells(1), QStringList({"9", "0", "2", "Slave 9"}));
    // Both references stay usable for the whole test, as selecting another slave refills these
    // same two models.
    GridModel &in = dialog.offsets().byteGrid(DnetDirection::In);
    GridModel &out = dialog.offsets().byteGrid(DnetDirection::Out);
    ASSERT_EQ(in.rowCount(), 2);
    EXPECT_EQ(in.cell(1, 0), "1"); // bytes are numbered from 0
    EXPECT_EQ(in.column(DnetByteColumn::Offset).choices.size(), 1439);
    out.setCell(0, DnetByteColumn::Offset, "7");
    typeIntoCell(*dialog.ACG_ByteIN, 0, DnetByteColumn::Mnemonic, "speed");

    // Clicking the second slave keeps the first one's edits.
    QTest::mouseClick(dialog.ACG_DN_Slaves->viewport(), Qt::LeftButton, {},
                      dialog.ACG_DN_Slaves->cellRect(1, DnetSlaveColumn::ID).center());
    // The index now names the slave just selected, counted from 0, so 1 is the slave with ID 9.
    EXPECT_EQ(dialog.offsets().Slave_Before_Select(), 1);
    EXPECT_EQ(in.rowCount(), 0);
    ASSERT_EQ(out.rowCount(), 2);
    // Position 7 was already given to byte 0 of slave 3, which is no longer on display. The check
    // must compare against the kept edits as well as the visible grid.
    out.setCell(1, DnetByteColumn::Offset, "7");
    // The input page is chosen so that page 1 found after OK can only have been brought up by the
    // check.
    clickTab(*dialog.PageControl1, 0);
    clickButton(dialog, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error in ByteOUT! The same byte of EtherNet/IP is used in two bytes "
                          "DeviceNet\n\r(First ID = 3 Byte = 0, Second ID = 9 Byte = 1)"});
    EXPECT_TRUE(dialog.isVisible());
    // The second use is brought into view.
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 1);
    EXPECT_EQ(dialog.ACG_ByteOUT->currentRow(), 1);
    EXPECT_FALSE(QFileInfo::exists(configuration().File_DNETM_DefOff));

    out.setCell(1, DnetByteColumn::Offset, "8");
    clickButton(dialog, "Btn_OK");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());
    EXPECT_FALSE(dialog.isVisible());
    // Slave 3's edits are saved though slave 9 was on display at OK. None may occur many times
    // without counting as a clash, and a direction without bytes is written as an empty element.
    EXPECT_EQ(
        readAll(configuration().File_DNETM_DefOff),
        QByteArray("<Define_Offset><Nodo_DNET><ByteIN>"
                   R"(<row Offset="None" Mnemonic="speed"/><row Offset="None" Mnemonic=""/>)"
                   R"(</ByteIN><ByteOUT><row Offset="7" Mnemonic=""/></ByteOUT></Nodo_DNET>)"
                   "<Nodo_DNET><ByteIN/><ByteOUT>"
                   R"(<row Offset="None" Mnemonic=""/><row Offset="8" Mnemonic=""/>)"
                   "</ByteOUT></Nodo_DNET></Define_Offset>\r\n<!--SW_VERSION = 1.102-->\r\n"));

    // Shown again, the page chosen last stays; Cancel keeps the file.
    openActive(dialog);
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 1);
    // Unlike the page, the slave selection starts again at the first one, so the output grid shows
    // slave 3 with its saved 7.
    EXPECT_EQ(dialog.offsets().Slave_Before_Select(), 0);
    EXPECT_EQ(out.cell(0, DnetByteColumn::Offset), "7");
    out.setCell(0, DnetByteColumn::Offset, "None");
    // Read before Cancel so that the two contents can be compared. The edit just made would turn
    // the 7 into None if it were written.
    const QByteArray saved = readAll(configuration().File_DNETM_DefOff);
    clickButton(dialog, "Btn_Cancel");
    EXPECT_EQ(readAll(configuration().File_DNETM_DefOff), saved);
}

} // namespace
