// The M-Bus network editor driven as a user drives it: the tree, the two pages, the menu,
// the new-node dialog, import, export, OK and Cancel.

#include "compiler/CompileError.h"
#include "compiler/CompileMBus.h"
#include "tables_bus/MBusNetworkFile.h"
#include "tables_bus/MBusNetworkSave.h"
#include "tables_bus/UMeter_Bus.h"
#include "tables_bus/UNewIDNode.h"
#include "tables_bus/USNMP_Trap_Access_MBus.h"

#include "shared/FileDialogs.h"
#include "shared/GridModel.h"
#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "EditorDriving.h"
#include "GlobalsFixture.h"
#include "ModalHelper.h"
#include "PlantState.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives the M-Bus editor window through simulated clicks, keys and menu actions and compares the
// tree, the pages, the message boxes and the files on disk. MeterBusTest builds the program state
// in a temporary folder; open writes a network file there, creates the editor with its two dialogs
// and shows it, and showing is what loads the file. Answers for message boxes and names for file
// dialogs are queued before the action that asks for them, and modal dialogs are driven by a
// callback set up beforehand.
QString fixture(const char *name)
{
    return testDataDir("tables_bus") + QLatin1Char('/') + QLatin1String(name);
}

// The first node goes by its primary address 5, the second by its secondary address 7, as
// Node_ID_Type 1 says. Each also carries the address not in use, 1 in both cases, which the
// captions and the duplicate checks leave aside. The variable has a post operation and a float
// conversion so that a paste can be seen to drop them.
const QByteArray twoNodes =
    "<M-Bus_Network><Nodo ID_Primary=\"5\" ID_Secondary=\"1\" Descrizione=\"first\">"
    "<Variabile Enable=\"1\" Desc=\"v\" Type=\"0\" Fun_Field=\"0\" Dim=\"1\" Post_Operation=\"4\" "
    "Conv_Float=\"1\"/></Nodo>"
    "<Nodo ID_Primary=\"1\" ID_Secondary=\"7\" Node_ID_Type=\"1\" Descrizione=\"second\"/>"
    "</M-Bus_Network>";

// Holds one program state and the three windows built on it. Several tests open the editor more
// than once, and each open replaces the windows but keeps the folder, so files written earlier are
// still there.
class MeterBusTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The state is made here already, with the first M-Bus type, so that a test can write the
        // parameter file to state.configuration before it calls open. The later useType gives the
        // same paths, and the editor then finds that file.
        ASSERT_TRUE(m_dir.isValid());
        useType(productTypesWhere([](const ProductInfo &p) {
                    return p.has(ProductFamily::MBus);
                }).first());
    }

    // The run's state on the row of type, in the same configuration folder for every type.
    void useType(int type)
    {
        // The windows are built on this object and read it again at each showing, so a test can
        // also change state.configuration under an editor that already exists.
        state = plantState(type, m_dir.path());
        Load_Default_Texts();
    }

    void TearDown() override
    {
        // The editor goes first because setDialogs gave it plain pointers to the two dialogs; the
        // dialogs must outlive it.
        m_editor.reset();
        m_newId.reset();
        m_snmp.reset();
    }

    // The windows as the program creates them, shown with the network file given.
    TFMeter_Bus &open(int type, const QByteArray &network = {})
    {
        useType(type);
        if (!network.isEmpty()) {
            // EXPECT and not ASSERT, since ASSERT returns without a value and this function
            // returns a reference. With an empty network nothing is written, and the editor meets
            // whatever file the folder already holds.
            EXPECT_TRUE(writeAll(state.configuration.File_M_Bus, network));
        }
        // On a second call this assignment destroys the former editor before the dialogs it points
        // to are replaced. The new one gets its dialogs through setDialogs, which must come before
        // a test uses paste or the SNMP button.
        m_editor = std::make_unique<TFMeter_Bus>(state);
        m_newId = std::make_unique<TFNewIDNode>(state);
        m_snmp = std::make_unique<TFSNMP_Trap_Access_MBus>(state);
        m_editor->setDialogs(m_newId.get(), m_snmp.get());
        showEditor(*m_editor);
        return *m_editor;
    }

    void reopen()
    {
        // Hiding does not go through Cancel or OK, so nothing is asked and nothing saved; the next
        // showing loads the file again.
        m_editor->hide();
        showEditor(*m_editor);
    }

    TFMeter_Bus &editor() { return *m_editor; }

    // The gateway with the PROFINET side.
    static int profinetType()
    {
        // The first M-Bus type without an SNMP agent. Tests use it where the output size or the
        // meter table matters but the exact type does not.
        return productTypesWhere([](const ProductInfo &p) {
                   return p.has(ProductFamily::MBus) && !mbusWithSnmpAgent(p);
               })
            .first();
    }

    QTreeWidgetItem *item(int node = -1, int variable = -1)
    {
        // The tree has one root, the nodes are its children and the variables are theirs, in the
        // order of nodes() and Var_List. The item is looked up at each call, so ask again after an
        // action that may rebuild the tree.
        QTreeWidgetItem *root = editor().TW->topLevelItem(0);
        if (node < 0)
            return root;
        QTreeWidgetItem *n = root->child(node);
        return variable < 0 ? n : n->child(variable);
    }

    // Clicks an item of the tree; nullptr clicks below the items, selecting nothing.
    void select(QTreeWidgetItem *target)
    {
        QTreeWidget *tree = editor().TW;
        if (target) {
            // Scrolled into view first: the click goes to the centre of the item's rectangle in
            // the viewport, and a rectangle outside it would not hit the item.
            tree->scrollToItem(target);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(target).center());
        } else {
            // No click is sent in this case. The current item and the selection are cleared
            // directly, and both are needed because Qt keeps them apart.
            tree->setCurrentItem(nullptr);
            tree->clearSelection();
        }
    }

    static void type(QLineEdit *edit, const QString &text)
    {
        // Keys replace the selected text, so the old content goes with the first one. An empty
        // text needs the Delete key, because keyClicks with no characters would leave the old
        // content standing. Unlike setText, keys make QLineEdit emit textEdited, as real typing
        // does.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    QStringList captions(QTreeWidgetItem *parent)
    {
        // Direct children only, in tree order; for the root these are the nodes, for a node its
        // variables.
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out.append(parent->child(i)->text(0));
        return out;
    }

    // Members are destroyed in reverse order, so the folder is removed last and the state outlives
    // the windows built on it.
    QTemporaryDir m_dir;
    ProgramState state;
    std::unique_ptr<TFMeter_Bus> m_editor;
    std::unique_ptr<TFNewIDNode> m_newId;
    std::unique_ptr<TFSNMP_Trap_Access_MBus> m_snmp;
};

TEST_F(MeterBusTest, EveryPlacedControlExists)
{
    open(10);
    TFNewIDNode newId(state);
    TFSNMP_Trap_Access_MBus snmp(state);
    // Their controls exist from their first showing.
    newId.show();
    snmp.show();
    // Each window publishes a static list of its placed controls; a control counts as present when
    // a child widget has the listed name as its object name. The failure text gives that name.
    for (const auto &[window, geometry] :
         {std::pair<QWidget *, const QList<WidgetGeometry> *>{&editor(), &TFMeter_Bus::geometry()},
          {&newId, &TFNewIDNode::geometry()},
          {&snmp, &TFSNMP_Trap_Access_MBus::geometry()}}) {
        for (const WidgetGeometry &g : *geometry)
            EXPECT_NE(window->findChild<QWidget *>(QLatin1String(g.name)), nullptr) << g.name;
    }
    EXPECT_EQ(editor().contentsRect().size(), QSize(780, 650));
    EXPECT_EQ(newId.contentsRect().size(), QSize(265, 195));
    EXPECT_EQ(snmp.contentsRect().size(), QSize(1256, 337));
}

TEST_F(MeterBusTest, SelectionFillsThePages)
{
    // The first node goes by primary address 5 and has two variables; the second is a disabled
    // node with secondary address 99999999. Selecting a variable, each node and the root in turn
    // shows what the pages take from the item and what they reset.
    TFMeter_Bus &w = open(10, readAll(fixture("network_type10.xml")));
    EXPECT_EQ(captions(item()), QStringList({"ID 5 - Heat meter", "ID 99999999 - Spare"}));
    EXPECT_EQ(captions(item(0)), QStringList({"VAR - Energy", "VAR - Flow & \"return\""}));
    EXPECT_EQ(w.L_MBus_NumByte->text(), "Bytes Used : 10");

    // With a variable selected its button modifies, while the node button adds. The node page
    // still shows the variable's own node.
    select(item(0, 1));
    EXPECT_EQ(w.btn_Add_Node->text(), "ADD NODE");
    EXPECT_EQ(w.btn_Add_Var->text(), "MODIFY VARIABLE");
    EXPECT_EQ(w.AdvPageControl1->currentWidget(), w.AdvTabSheet2);
    EXPECT_EQ(w.E_New_Var_Desc->text(), "Flow & \"return\"");
    // 2147483648 is 2 to the power 31, one more than a signed 32-bit number holds, so the storage
    // number must stay unsigned from the file to the page.
    EXPECT_EQ(w.E_Sto_Num->text(), "2147483648");
    EXPECT_EQ(w.CB_VIFE->currentIndex(), 125);
    EXPECT_TRUE(w.E_VIF_ASCII->isEnabled());
    EXPECT_TRUE(w.E_Length->isEnabled());
    EXPECT_EQ(w.E_New_Node_Desc->text(), "Heat meter");

    // Moving from the variable to its node must clear what the variable left behind: the index
    // 125, the storage number and the enabled ASCII field all go back to the values for a new
    // variable.
    select(item(0));
    EXPECT_EQ(w.btn_Add_Node->text(), "MODIFY NODE");
    EXPECT_EQ(w.btn_Add_Var->text(), "ADD VARIABLE");
    EXPECT_EQ(w.AdvPageControl1->currentWidget(), w.AdvTabSheet1);
    // The variable page is ready for a new variable.
    EXPECT_EQ(w.E_New_Var_Desc->text(), "");
    EXPECT_EQ(w.E_Position->text(), "1");
    EXPECT_EQ(w.E_Sto_Num->text(), "0");
    EXPECT_TRUE(w.CB_Var_En->isChecked());
    EXPECT_EQ(w.CB_VIFE->currentIndex(), 0);
    EXPECT_FALSE(w.E_VIF_ASCII->isEnabled());

    select(item(1));
    EXPECT_TRUE(w.RB_ID_Secondary->isChecked());
    EXPECT_EQ(w.E_New_Node_ID_Sec->text(), "99999999");
    EXPECT_EQ(w.CB_Cut_After->currentText(), "250");
    EXPECT_FALSE(w.CB_Enable_Node->isChecked());

    // The root stands for a new node, so the disabled state shown for the second node must not
    // stay on the page.
    select(item());
    EXPECT_EQ(w.btn_Add_Node->text(), "ADD NODE");
    EXPECT_EQ(w.btn_Add_Var->text(), "ADD VARIABLE");
    EXPECT_TRUE(w.CB_Enable_Node->isChecked());
    EXPECT_FALSE(w.CB_Node_State->isChecked());
}

// One attempt on the node page. The captions are the whole tree expected afterwards, so a refused
// attempt lists the two nodes unchanged.
struct NodeCase
{
    const char *name;
    int selectNode; // -1: the root
    // Which address is ticked. Both address fields are typed in every case, since the one not
    // ticked must hold a number as well.
    bool secondary;
    const char *primary;
    const char *secondaryText;
    QString message; // empty: accepted
    QStringList captions;
};

TEST_F(MeterBusTest, NodesAddedAndModified)
{
    const QStringList before = {"ID 5 - first", "ID 7 - second"};
    // The first case shows that a node is not compared with itself. The last one types $0A, read
    // as hexadecimal 10, and leaves 1 in the secondary field: the first node has secondary 1 too,
    // but that address is not in use, so nothing clashes.
    const NodeCase cases[] = {
        {"a modified node keeps its own address",
         0,
         false,
         "5",
         "1",
         "",
         {"ID 5 - renamed", "ID 7 - second"}},
        // The message names the node that has the address.
        {"a modified node may not take another's", 0, false, "7", "1",
         uiText(789) + "(ID 7 - second)", before},
        {"an added node may not take a primary address", -1, false, "5", "1",
         uiText(789) + "(ID 5 - first)", before},
        {"nor a secondary one, whatever its kind", -1, false, "7", "1",
         uiText(789) + "(ID 7 - second)", before},
        {"primary address beyond 255", -1, false, "256", "1", uiText(787), before},
        {"secondary address beyond eight digits", -1, true, "1", "100000000", uiText(788), before},
        {"the address not ticked must be a number too", -1, true, "abc", "8",
         "'abc' is not a valid integer value.", before},
        {"a new node goes last",
         -1,
         false,
         "$0A",
         "1",
         "",
         {"ID 5 - first", "ID 7 - second", "ID 10 - renamed"}},
    };
    for (const NodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor on the same two nodes for each case, so that an accepted change does not
        // reach the next one.
        TFMeter_Bus &w = open(10, twoNodes);
        select(c.selectNode < 0 ? item() : item(c.selectNode));
        clickTab(*w.AdvPageControl1, 0);
        (c.secondary ? w.RB_ID_Secondary : w.RB_ID_Primary)->click();
        type(w.E_New_Node_ID_Pri, c.primary);
        type(w.E_New_Node_ID_Sec, c.secondaryText);
        type(w.E_New_Node_Desc, "renamed");
        clickButton(w, "btn_Add_Node");
        // Taking the texts also empties the record, so the next case sees only its own messages. A
        // test that expects none still compares with the empty list.
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(captions(item()), c.captions);
        // A refusal must leave the change mark off as well, or Cancel would ask about a change
        // that never happened.
        EXPECT_EQ(w.editor().Is_Change, c.message.isEmpty());
        EXPECT_EQ(w.editor().nodes().size(), c.captions.size());
    }
}

TEST_F(MeterBusTest, VariableChecks)
{
    // The cases sit on both sides of each limit: 4294967295 is the largest 32-bit number, 1048575
    // the largest of 20 bits, and one more is refused in each field. Length 192 is refused with
    // dimension 7 and accepted with dimension 1.
    const struct
    {
        const char *name;
        const char *storage;
        const char *tariff;
        int dimension;
        const char *length;
        const char *position;
        QString message;
        // Compared just for accepted cases; the refused ones leave 0 here.
        quint32 stored;
    } cases[] = {
        {"largest storage number", "4294967295", "1048575", 0, "0", "100", "", 4294967295u},
        {"storage number in hexadecimal", "$FFFFFFFF", "0", 0, "0", "1", "", 4294967295u},
        {"storage number beyond 32 bits", "4294967296", "0", 0, "0", "1", uiText(783), 0},
        {"tariff beyond 20 bits", "0", "1048576", 0, "0", "1", uiText(784), 0},
        {"length beyond 191 for variable length", "0", "0", 7, "192", "1", uiText(785), 0},
        {"length unchecked for another dimension", "7", "0", 1, "192", "1", "", 7},
        {"position 0", "0", "0", 0, "0", "0", uiText(786), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFMeter_Bus &w = open(10, twoNodes);
        // The second node has no variables, so an accepted one is found at index 0 and a refused
        // one leaves the list empty.
        select(item(1));
        clickTab(*w.AdvPageControl1, 1);
        type(w.E_New_Var_Desc, "added");
        w.CB_Var_Dim->setCurrentIndex(c.dimension);
        type(w.E_Sto_Num, c.storage);
        type(w.E_Tariff, c.tariff);
        type(w.E_Length, c.length);
        w.E_Position->setText(c.position); // hidden for a node listed by type
        clickButton(w, "btn_Add_Var");
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  c.message.isEmpty() ? QStringList() : QStringList{c.message});
        const QList<TVariabile> &vars = w.editor().nodes().at(1).Var_List;
        // ASSERT, because the lines below read the first variable and its tree item.
        ASSERT_EQ(vars.size(), c.message.isEmpty() ? 1 : 0);
        EXPECT_EQ(item(1)->childCount(), vars.size());
        if (!vars.isEmpty()) {
            EXPECT_EQ(vars[0].Storage_Number, c.stored);
            EXPECT_EQ(item(1, 0)->text(0), "VAR - added");
        }
    }

    // A selected variable is modified in place.
    TFMeter_Bus &w = open(10, twoNodes);
    // Selecting a variable brings its page to the front, so no tab is clicked here. It is the
    // network's sole variable, which makes the byte count after the change, 8, the size of
    // dimension 3 alone.
    select(item(0, 0));
    type(w.E_New_Var_Desc, "changed");
    w.CB_Var_Dim->setCurrentIndex(3);
    clickButton(w, "btn_Add_Var");
    EXPECT_EQ(item(0, 0)->text(0), "VAR - changed");
    EXPECT_EQ(w.editor().nodes().at(0).Var_List.at(0).Dimension, 3);
    EXPECT_EQ(w.L_MBus_NumByte->text(), "Bytes Used : 8");
}

TEST_F(MeterBusTest, CopyAndPaste)
{
    TFMeter_Bus &w = open(21, twoNodes);
    // The items are taken once from the open tree. That works because a refused copy changes
    // neither the tree nor the network.
    const struct
    {
        QTreeWidgetItem *selected;
        QAction *action;
        int message;
    } refusals[] = {
        {item(0), w.CopyVariable1, 793},
        {nullptr, w.CopyVariable1, 794},
        {nullptr, w.CopyNode1, 795},
    };
    for (const auto &r : refusals) {
        select(r.selected);
        r.action->trigger();
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(r.message)})
            << r.action->objectName().toStdString();
    }
    // Refused copies must not leave anything to paste.
    EXPECT_FALSE(w.PasteVariable1->isEnabled());

    select(item(0, 0));
    w.CopyVariable1->trigger();
    EXPECT_TRUE(w.PasteVariable1->isEnabled());
    select(nullptr);
    w.PasteVariable1->trigger();
    // Paste stays enabled without a selection, and it is the action itself that refuses when no
    // node is there to take the variable.
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(797)});
    select(item(1));
    w.PasteVariable1->trigger();
    const TVariabile &pasted = w.editor().nodes().at(1).Var_List.at(0);
    // The source has post operation 4 and float conversion 1. On type 21 the pasted variable ends
    // with neither, while dimension and description stay. The reference points into the editor's
    // node list, so it must not be used after the reload below.
    EXPECT_EQ(pasted.Post_Operation, 0);
    EXPECT_FALSE(pasted.Conv_Float);
    EXPECT_EQ(pasted.Dimension, 1);
    EXPECT_EQ(item(1, 0)->text(0), "VAR - v");
    EXPECT_TRUE(w.editor().Is_Change);

    // The copies outlive the window's load.
    reopen();
    EXPECT_TRUE(w.PasteVariable1->isEnabled());
    // No node was copied, and copying a variable does not enable pasting a node.
    EXPECT_FALSE(w.PasteNode1->isEnabled());
}

TEST_F(MeterBusTest, PastedNodeTakesTheAddressOfTheNewIdDialog)
{
    TFMeter_Bus &w = open(10, "<M-Bus_Network><Nodo ID_Primary=\"5\" Descrizione=\"A\">"
                              "<Variabile Enable=\"1\" Desc=\"v\" Type=\"0\" Fun_Field=\"0\" "
                              "Dim=\"0\"/></Nodo></M-Bus_Network>");
    select(item(0));
    w.CopyNode1->trigger();
    EXPECT_TRUE(w.PasteNode1->isEnabled());

    // Secondary 5 passes beside primary 5.
    WhenModalOpens paste([this](QWidget *) {
        EXPECT_TRUE(m_newId->RB_ID_Primary->isChecked());
        EXPECT_EQ(m_newId->E_New_Node_ID_Pri->text(), "5");
        m_newId->RB_ID_Secondary->click();
        type(m_newId->E_New_Node_ID_Sec, "5");
        clickButton(*m_newId, "Btn_OK");
    });
    w.PasteNode1->trigger();
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    // The captions are equal because they show the address without its kind; Node_ID_Type tells
    // the two nodes apart.
    EXPECT_EQ(captions(item()), QStringList({"ID 5 - A", "ID 5 - A"}));
    EXPECT_EQ(captions(item(1)), QStringList({"VAR - v"}));
    EXPECT_EQ(w.editor().nodes().at(1).Node_ID_Type, 1);

    // Another secondary 5 is refused and the dialog stays open for a new address.
    QStringList seen;
    // One opening of the dialog takes three attempts: a taken address, a text that is no number,
    // and a free address that closes it. The messages are collected inside the callback, since the
    // box must be read between the attempts.
    WhenModalOpens again([this, &seen](QWidget *) {
        m_newId->RB_ID_Secondary->click();
        type(m_newId->E_New_Node_ID_Sec, "5");
        clickButton(*m_newId, "Btn_OK");
        seen = MessageBoxes::takeShownTexts();
        EXPECT_TRUE(m_newId->isVisible());
        type(m_newId->E_New_Node_ID_Sec, "x");
        clickButton(*m_newId, "Btn_OK");
        seen += MessageBoxes::takeShownTexts();
        EXPECT_TRUE(m_newId->isVisible());
        type(m_newId->E_New_Node_ID_Sec, "6");
        clickButton(*m_newId, "Btn_OK");
    });
    w.PasteNode1->trigger();
    // For text that is no number the dialog shows uiText(808), whereas the node page names the
    // text itself in its message.
    EXPECT_EQ(seen, QStringList({uiText(789) + "(ID 5 - A)", uiText(808)}));
    EXPECT_EQ(captions(item()).last(), "ID 6 - A");
    // Three nodes with one variable of dimension 0 each count 1 byte apiece.
    EXPECT_EQ(w.L_MBus_NumByte->text(), "Bytes Used : 3");
}

TEST_F(MeterBusTest, Delete)
{
    TFMeter_Bus &w = open(10, twoNodes);
    select(item(0, 0));
    w.DeleteItems1->trigger();
    // No answer was queued, and an unanswered question counts as a refusal: the variable stays.
    // The other tests rely on this wherever they expect a question and no effect.
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(792)});
    EXPECT_EQ(item(0)->childCount(), 1);

    select(item(0));
    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    w.DeleteItems1->trigger();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(791)});
    EXPECT_EQ(captions(item()), QStringList{"ID 7 - second"});
    EXPECT_EQ(w.editor().nodes().size(), 1);
    // What the tree selects now is what the pages show.
    const int shown = w.editor().IND_NODO;
    // The tree may or may not select the remaining node after the deletion. If it does, the page
    // must show that node and not the deleted one; if not, there is nothing to compare.
    EXPECT_EQ(shown >= 0 ? w.E_New_Node_Desc->text() : QString("second"), "second");

    select(item());
    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    // Deleting at the root removes the nodes but keeps the root item. The byte count of the empty
    // network shows 1, not 0.
    w.DeleteItems1->trigger();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(790)});
    EXPECT_EQ(w.TW->topLevelItemCount(), 1);
    EXPECT_EQ(item()->childCount(), 0);
    EXPECT_EQ(w.L_MBus_NumByte->text(), "Bytes Used : 1");
}

TEST_F(MeterBusTest, CancelAsksOnlyAfterChanges)
{
    TFMeter_Bus &w = open(10, twoNodes);
    clickButton(w, "Btn_Cancel");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

    showEditor(w);
    select(item(0));
    type(w.E_New_Node_Desc, "edited");
    clickButton(w, "btn_Add_Node");
    // Unanswered, so the window stays open and the applied change is kept.
    clickButton(w, "Btn_Cancel");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(798)});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(item(0)->text(0), "ID 5 - edited");

    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    // Escape takes the same way out as Cancel and asks the same question. With Yes the change is
    // dropped, which shows at the next showing, when the file is loaded anew.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    showEditor(w);
    EXPECT_EQ(item(0)->text(0), "ID 5 - first");
}

TEST_F(MeterBusTest, OkSavesWithTheAutomaticOutputSize)
{
    // With the automatic count on, OK writes the counted bytes over PROFINET_NB_OUT. The 9 is a
    // wrong value on purpose, so the 3 read back must come from saving. The whole file is
    // compared, to show that the rest of it is left as it was.
    ASSERT_TRUE(writeAll(state.configuration.File_ParGen,
                         "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
                         "<PROFINET_NB_OUT>9</PROFINET_NB_OUT></Par_Gen>"));
    TFMeter_Bus &w = open(10, twoNodes);
    select(item(0));
    w.CB_Node_State->click();
    clickButton(w, "btn_Add_Node");
    clickButton(w, "Btn_OK");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(readAll(state.configuration.File_ParGen),
              "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
              "<PROFINET_NB_OUT>3</PROFINET_NB_OUT></Par_Gen>");
    // Read back from disk and compared with the nodes in memory, so a property lost in writing or
    // reading would show.
    const MBusNetworkLoad saved = loadMBusNetwork(state.configuration.File_M_Bus, productRow(10));
    EXPECT_EQ(saved.nodes, w.editor().nodes());
    EXPECT_EQ(saved.nodes.at(0).Node_State, 1);
}

// The editor is made once at start; each showing loads the network of the configuration
// open then, and OK saves into that one only.
TEST_F(MeterBusTest, EachShowingLoadsTheConfigurationOpenThen)
{
    TFMeter_Bus &w = open(10, twoNodes);
    EXPECT_EQ(captions(item()), QStringList({"ID 5 - first", "ID 7 - second"}));
    w.hide();

    // A copy, since the next line replaces the configuration and the old paths are needed at the
    // end.
    const Configuration plant = state.configuration;
    state.configuration = state.context.configurationNamed("Harbour");
    // The second configuration needs its folder before files can be written there. Its network
    // counts 10 bytes, and the 9 must become 10 in this parameter file.
    ASSERT_TRUE(QDir().mkpath(state.configuration.Project_Dir));
    ASSERT_TRUE(writeAll(state.configuration.File_M_Bus, readAll(fixture("network_type10.xml"))));
    ASSERT_TRUE(writeAll(state.configuration.File_ParGen,
                         "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
                         "<PROFINET_NB_OUT>9</PROFINET_NB_OUT></Par_Gen>"));
    showEditor(w);
    EXPECT_EQ(captions(item()), QStringList({"ID 5 - Heat meter", "ID 99999999 - Spare"}));
    clickButton(w, "Btn_OK");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_EQ(readAll(state.configuration.File_ParGen),
              "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
              "<PROFINET_NB_OUT>10</PROFINET_NB_OUT></Par_Gen>");
    // The first configuration keeps its network byte for byte, and no parameter file appears
    // there, which a path remembered from the first showing would have caused.
    EXPECT_EQ(readAll(plant.File_M_Bus), twoNodes);
    EXPECT_FALSE(QFile::exists(plant.File_ParGen));
}

TEST_F(MeterBusTest, IncompleteLoadIsNotSavedUnasked)
{
    // The second node lacks its description. The message counts nodes from 1 and names it node 2;
    // the first is still loaded, with address 1 because the file gives none.
    const QByteArray broken = "<M-Bus_Network><Nodo Descrizione=\"A\"/><Nodo/></M-Bus_Network>";
    TFMeter_Bus &w = open(10, broken);
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Error in " + state.configuration.File_M_Bus +
                          ", node 2: the attribute Descrizione is missing."});
    EXPECT_EQ(captions(item()), QStringList{"ID 1 - A"});
    // Saving now would replace the file with one node fewer, so OK asks first. Unanswered, it
    // leaves both the window and the file as they were.
    clickButton(w, "Btn_OK");
    EXPECT_EQ(
        MessageBoxes::takeShownTexts(),
        QStringList{incompleteLoadQuestion(state.configuration.File_M_Bus, LoadedContent::Rows)});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(readAll(state.configuration.File_M_Bus), broken);
}

TEST_F(MeterBusTest, ImportReplacesTheNetworkOnlyWithAValidOne)
{
    TFMeter_Bus &w = open(10, twoNodes);
    const QString malformed = m_dir.filePath("malformed.xml");
    // The elements are never closed, so reading fails. The message must name the chosen file, and
    // the network must stay untouched without any question.
    ASSERT_TRUE(writeAll(malformed, "<M-Bus_Network><Nodo Descrizione=\"x\">"));
    FileDialogs::queueFileName(malformed);
    clickButton(w, "Btn_ImportNet");
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(malformed)) << shown.first().toStdString();
    EXPECT_EQ(readAll(state.configuration.File_M_Bus), twoNodes);
    EXPECT_EQ(FileDialogs::lastDirectory(), state.configuration.Project_Dir);

    // A readable file leads to the question whether to replace the network; without an answer
    // nothing is replaced.
    FileDialogs::queueFileName(fixture("network_type10.xml"));
    clickButton(w, "Btn_ImportNet");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(799)});
    EXPECT_EQ(readAll(state.configuration.File_M_Bus), twoNodes);

    FileDialogs::queueFileName(fixture("network_type10.xml"));
    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    clickButton(w, "Btn_ImportNet");
    EXPECT_EQ(readAll(state.configuration.File_M_Bus), readAll(fixture("network_type10.xml")));
    EXPECT_EQ(captions(item()).first(), "ID 5 - Heat meter");
    // Import writes the network file at once, without waiting for OK. Editor and file then agree,
    // so no change is marked.
    EXPECT_FALSE(w.editor().Is_Change);
}

TEST_F(MeterBusTest, CsvExport)
{
    TFMeter_Bus &w = open(10, readAll(fixture("network_csv.xml")));
    // The ending .csv is added when the name holds none. It is looked for without regard to case
    // and need not stand at the end: map.CSV.txt is kept as it is.
    const struct
    {
        const char *chosen;
        const char *written;
    } names[] = {{"map", "map.csv"}, {"map.CSV.txt", "map.CSV.txt"}, {"b.Csv", "b.Csv"}};
    for (const auto &n : names) {
        SCOPED_TRACE(n.chosen);
        FileDialogs::queueFileName(m_dir.filePath(n.chosen));
        clickButton(w, "Btn_Export_Map");
        EXPECT_EQ(readAll(m_dir.filePath(n.written)), readAll(fixture("network_csv.csv")));
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  QStringList{"The M-Bus address map was written to\n" + m_dir.filePath(n.written)});
    }
    // A folder where the file should be: the error is shown, the window stays.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken.csv"));
    FileDialogs::queueFileName(m_dir.filePath("taken.csv"));
    clickButton(w, "Btn_Export_Map");
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MeterBusTest, VariablePageLayout)
{
    // Asks whether the control would show if its page did. Selecting a node brings the node page
    // to the front, so isVisible would be false for every control of the variable page.
    const auto top = [](QWidget *w) { return w->isVisibleTo(w->parentWidget()) ? w->y() : -1; };
    struct Layout
    {
        const char *name;
        int type;
        const char *snmpMap;
        // The value of Var_List_Type: 0 lists the node's variables by type, 1 by position. Just
        // the second kind shows the position field.
        int listing;
        // Top edges in pixels, -1 for a hidden control. Rows close up over hidden ones, and the
        // button stands 23 below the last row: 392 gives 415, and with the position row at 248 it
        // is at 271.
        int scale, storage, bcd, floatBox, postOperation, position, button;
    };
    const Layout layouts[] = {
        {"type 10 by type", 10, "", 0, 200, 224, 296, -1, 392, -1, 415},
        {"type 10 by position", 10, "", 1, 104, -1, 128, -1, 224, 248, 271},
        {"type 21 fixed map by type", 21, "FIXED", 0, -1, 200, -1, -1, 272, -1, 295},
        {"type 21 fixed map by position", 21, "FIXED", 1, -1, -1, -1, -1, 104, 128, 151},
        {"type 21 variable map by type", 21, "VARIABLE", 0, -1, 200, 272, 368, 392, -1, 415},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.name);
        // Written before open, because the map decides the layout when the editor is shown. A new
        // editor for each case keeps one layout from shifting the next.
        ASSERT_TRUE(
            writeAll(state.configuration.File_ParGen,
                     QByteArray("<Par_Gen><SNMP_MAP>") + l.snmpMap + "</SNMP_MAP></Par_Gen>"));
        TFMeter_Bus &w = open(l.type, QByteArray("<M-Bus_Network><Nodo Descrizione=\"n\" "
                                                 "Var_List_Type=\"") +
                                          QByteArray::number(l.listing) + "\"/></M-Bus_Network>");
        select(item(0));
        EXPECT_EQ(top(w.CB_Scale), l.scale);
        EXPECT_EQ(top(w.E_Sto_Num), l.storage);
        EXPECT_EQ(top(w.CB_BCDtoINT), l.bcd);
        EXPECT_EQ(top(w.CB_Float), l.floatBox);
        EXPECT_EQ(top(w.CB_PostOpe), l.postOperation);
        EXPECT_EQ(top(w.E_Position), l.position);
        EXPECT_EQ(top(w.btn_Add_Var), l.button);
        EXPECT_EQ(w.Btn_SNMP->isVisible(), QByteArray(l.snmpMap) == "FIXED");
    }
}

TEST_F(MeterBusTest, SnmpObjectsEditedInTheNetwork)
{
    ASSERT_TRUE(
        writeAll(state.configuration.File_ParGen, "<Par_Gen><SNMP_MAP>FIXED</SNMP_MAP></Par_Gen>"));
    TFMeter_Bus &w = open(21, readAll(fixture("network_type21.xml")));
    GridView *grid = m_snmp->ACG_SNMP_Read;
    // The grid has a row for the node's state, one for its identification number and one for its
    // variable. Column 11 is the description; grid columns agree with the column constants,
    // without the 1 subtracted for plain rows.
    WhenModalOpens edit([this, grid](QWidget *) {
        GridModel *model = grid->gridModel();
        ASSERT_EQ(model->rowCount(), 3);
        EXPECT_EQ(model->cell(0, 3), "ID Pri : 7 - Water");
        EXPECT_EQ(model->cell(1, 4), "Identification Number");
        EXPECT_EQ(model->cell(2, 11), "volume");
        EXPECT_TRUE(grid->isColumnHidden(1));
        EXPECT_TRUE(grid->isColumnHidden(7));
        // Both descriptions become tank1, so the first OK is refused and the dialog stays open.
        // The second, with tank2, closes it and copies the rows back into the network.
        typeIntoCell(*grid, 2, 11, "tank1");
        typeIntoCell(*grid, 1, 11, "tank1");
        clickButton(*m_snmp, "Btn_OK");
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(1938)});
        typeIntoCell(*grid, 1, 11, "tank2");
        clickButton(*m_snmp, "Btn_OK");
    });
    clickButton(w, "Btn_SNMP");
    EXPECT_EQ(w.editor().nodes().at(0).Var_List.at(0).Var.Desc, "tank1");
    EXPECT_EQ(w.editor().nodes().at(0).IN.Desc, "tank2");
    // The edit counts as a change.
    clickButton(w, "Btn_Cancel");
    // Left unanswered, so the editor stays open and the dialog can be opened again below.
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(798)});

    // Cancel in the dialog leaves the network as it was.
    WhenModalOpens cancel([this, grid](QWidget *) {
        typeIntoCell(*grid, 0, 11, "other");
        clickButton(*m_snmp, "Btn_Cancel");
    });
    clickButton(w, "Btn_SNMP");
    EXPECT_EQ(w.editor().nodes().at(0).NS.Desc, "waterState");
}

// ---------------------------------------------------------------------------------------
// No edit of a page is lost unseen.

TEST_F(MeterBusTest, APageEditIsAppliedWhenTheSelectionMoves)
{
    // Each case edits one item without pressing its button, then selects the other node. The move
    // alone must apply the edit, update the caption and set the change mark. The second caption
    // stays the same because the node state is not part of it.
    const struct
    {
        const char *name;
        int node, variable; // the item edited
        std::function<void(TFMeter_Bus &)> edit;
        std::function<bool(const MBusNodes &)> applied;
        QString caption; // of the item edited afterwards
    } cases[] = {
        {"a node's description", 0, -1, [](TFMeter_Bus &w) { type(w.E_New_Node_Desc, "renamed"); },
         [](const MBusNodes &n) { return n.at(0).Description == "renamed"; }, "ID 5 - renamed"},
        {"a node's check box", 1, -1, [](TFMeter_Bus &w) { w.CB_Node_State->click(); },
         [](const MBusNodes &n) { return n.at(1).Node_State == 1; }, "ID 7 - second"},
        {"a variable's description", 0, 0, [](TFMeter_Bus &w) { type(w.E_New_Var_Desc, "volume"); },
         [](const MBusNodes &n) { return n.at(0).Var_List.at(0).Description == "volume"; },
         "VAR - volume"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The type has no SNMP agent and no parameter file is written, so the pages show their
        // usual controls.
        TFMeter_Bus &w = open(profinetType(), twoNodes);
        select(item(c.node, c.variable));
        c.edit(w);
        EXPECT_TRUE(w.editsPending());
        // Goes to the node that was not edited, so the selection really changes in each case.
        select(item(c.node == 0 ? 1 : 0));
        EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
        EXPECT_TRUE(c.applied(w.editor().nodes()));
        EXPECT_EQ(item(c.node, c.variable)->text(0), c.caption);
        EXPECT_TRUE(w.editor().Is_Change);
        EXPECT_FALSE(w.editsPending());
    }
}

TEST_F(MeterBusTest, ARefusedPageEditKeepsItsItemSelected)
{
    TFMeter_Bus &w = open(profinetType(), twoNodes);
    select(item(0));
    type(w.E_New_Node_Desc, "renamed");
    type(w.E_New_Node_ID_Pri, "7"); // the second node's address
    select(item(1));
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(789) + "(ID 7 - second)"});
    // The click had already moved the selection, so a refusal has to bring it back to the first
    // node, where the typed values still stand.
    EXPECT_EQ(w.TW->currentItem(), item(0));
    EXPECT_EQ(w.E_New_Node_Desc->text(), "renamed");
    EXPECT_EQ(w.E_New_Node_ID_Pri->text(), "7");
    // The new description was valid, but nothing of a refused page is applied, not even its valid
    // part.
    EXPECT_EQ(w.editor().nodes().at(0).Description, "first");

    // Mended, the edit goes with the next move.
    type(w.E_New_Node_ID_Pri, "6");
    select(item(1));
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_EQ(item(0)->text(0), "ID 6 - renamed");
    EXPECT_EQ(w.E_New_Node_Desc->text(), "second");
}

TEST_F(MeterBusTest, CancelAndOkSeeAPageEditNotApplied)
{
    TFMeter_Bus &w = open(profinetType(), twoNodes);
    select(item(0));
    type(w.E_New_Node_Desc, "renamed");
    // The edit is not applied, so the change mark is still off. The questions below therefore come
    // from the pending edit and not from the mark.
    ASSERT_FALSE(w.editor().Is_Change);

    // Cancel and Escape ask as for any change; No keeps the page as typed.
    clickButton(w, "Btn_Cancel");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(798)});
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(798)});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.E_New_Node_Desc->text(), "renamed");

    // OK saves what the page shows.
    clickButton(w, "Btn_OK");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_FALSE(w.isVisible());
    // Read from disk, since the point is that OK applied the page before it wrote the file.
    const MBusNetworkLoad saved = loadMBusNetwork(state.configuration.File_M_Bus, productRow(profinetType()));
    EXPECT_EQ(saved.nodes.at(0).Description, "renamed");
}

// A node or variable typed for ADD NODE or ADD VARIABLE and not added is dropped only when
// the user says so.
TEST_F(MeterBusTest, WhatWasTypedAndNotAddedGoesOnlyWhenTheUserSaysSo)
{
    // Takes the text numbers of the page's caption and of its button. The page caption is trimmed
    // because the question shows it without surrounding blanks.
    const auto question = [](int page, int button) {
        return QStringLiteral("The page \"%1\" holds what was typed and not added with %2. "
                              "Discard it?")
            .arg(uiText(page).trimmed(), uiText(button));
    };
    TFMeter_Bus &w = open(profinetType(), twoNodes);
    select(item());
    type(w.E_New_Node_Desc, "new meter");
    // Address 9 is free and the input is valid, so the question below comes from leaving a new
    // node behind, not from a refused value. Unlike an edit of an existing node, a new one is not
    // applied by moving on.
    type(w.E_New_Node_ID_Pri, "9");

    // Enter keeps it, with the root selected.
    select(item(0));
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{question(748, 763)});
    EXPECT_EQ(w.TW->currentItem(), item());
    EXPECT_EQ(w.E_New_Node_Desc->text(), "new meter");
    // Cancel asks too.
    clickButton(w, "Btn_Cancel");
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{uiText(798)});
    EXPECT_TRUE(w.isVisible());

    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    // Yes drops the typed node: the selection moves, the page shows the first node and the network
    // still has two.
    select(item(0));
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{question(748, 763)});
    EXPECT_EQ(w.E_New_Node_Desc->text(), "first");
    EXPECT_EQ(w.editor().nodes().size(), 2);
    EXPECT_FALSE(w.editsPending());

    // A variable typed for the selected node: OK asks before it is left out.
    clickTab(*w.AdvPageControl1, 1);
    type(w.E_New_Var_Desc, "flow");
    clickButton(w, "Btn_OK");
    // Unanswered, so OK stops before it writes anything.
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{question(749, 781)});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(readAll(state.configuration.File_M_Bus), twoNodes);
    // Added, it is no longer asked about.
    clickButton(w, "btn_Add_Var");
    EXPECT_FALSE(w.editsPending());
    clickButton(w, "Btn_OK");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_FALSE(w.isVisible());
    // The variable was added at the end of the first node's list, after the one the file already
    // had.
    EXPECT_EQ(loadMBusNetwork(state.configuration.File_M_Bus, productRow(profinetType()))
                  .nodes.at(0)
                  .Var_List.last()
                  .Description,
              "flow");
}

// ---------------------------------------------------------------------------------------
// Every limit the compile enforces shows before it.

// One meter whose values count bytes in all (variable-length values of at most 191 bytes).
MBusNodes networkCounting(int bytes)
{
    TNodo node;
    node.Description = QStringLiteral("meter");
    // Full values of 191 bytes and a last one with the rest. For 1440 bytes that is seven full
    // values, 1337 bytes, and one of 103; for 0 bytes the meter has no value.
    for (int left = bytes; left > 0; left -= 191) {
        TVariabile v;
        v.Description = QStringLiteral("value");
        v.Dimension = mbusVariableLengthDimension;
        v.Length = qMin(left, 191);
        node.Var_List.append(v);
    }
    return {node};
}

bool markedOver(const QLabel *label)
{
    // Any clear red will do, so a change of shade does not break the tests.
    const QColor text = label->palette().color(QPalette::WindowText);
    return text.red() > 150 && text.green() < 80 && text.blue() < 80;
}

TEST_F(MeterBusTest, TheOutputSizeShowsAndOkHoldsToIt)
{
    const int agentType = productTypesWhere([](const ProductInfo &p) {
                              return p.has(ProductFamily::MBus) && mbusWithSnmpAgent(p);
                          }).first();
    // Each limit is taken at or just past its edge. Passing a size set by hand is warned of and
    // still saved; passing the automatic count or the agent's area keeps the window open and the
    // file unwritten.
    const struct
    {
        const char *name;
        int type;
        const char *parGen;
        int bytes;
        QString limit;
        bool over;
        QString message; // empty: none
        bool saved;
    } cases[] = {
        {"within the size set by hand", profinetType(), "<PROFINET_NB_OUT>100</PROFINET_NB_OUT>",
         100, "Limit : 100 bytes (Set Communication)", false, "", true},
        {"past the size set by hand: warned, saved", profinetType(),
         "<PROFINET_NB_OUT>100</PROFINET_NB_OUT>", 101, "Limit : 100 bytes (Set Communication)",
         true, uiText(860) + " (100)", true},
        {"past the automatic count's largest output", profinetType(),
         "<PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>", 1440,
         "Limit : 1439 bytes (automatic count)", true, uiText(809), false},
        {"no limit in single-slave mode", profinetType(), "<Working_mode>1</Working_mode>", 1440,
         "No limit in single-slave mode", false, "", true},
        {"past the agent's data area", agentType, "", 1025, "Limit : 1024 bytes (SNMP agent)", true,
         uiText(936) + "1024", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(state.configuration.File_ParGen,
                             QByteArray("<Par_Gen>") + c.parGen + "</Par_Gen>"));
        QString error;
        TFMeter_Bus &w = open(c.type, mbusNetworkBytes(networkCounting(c.bytes), productRow(c.type), &error));
        EXPECT_EQ(w.L_MBus_NumByte->text(), uiText(810) + QString::number(c.bytes));
        EXPECT_EQ(w.L_MBus_Limit->text(), c.limit);
        EXPECT_EQ(markedOver(w.L_MBus_NumByte), c.over);
        EXPECT_EQ(markedOver(w.L_MBus_Limit), c.over);
        EXPECT_FALSE(markedOver(w.L_MBus_DataArea));
        // A change shows at once.
        select(item(0, 0));
        // Length 0 takes the first value out of the count, which brings each case within its
        // limit: 1440 less 191 is 1249, below 1439. The original length then brings the mark back.
        type(w.E_Length, "0");
        clickButton(w, "btn_Add_Var");
        EXPECT_FALSE(markedOver(w.L_MBus_NumByte));
        type(w.E_Length, QString::number(qMin(c.bytes, 191)));
        clickButton(w, "btn_Add_Var");
        EXPECT_EQ(markedOver(w.L_MBus_NumByte), c.over);

        // Read just before OK; a refused save must leave exactly these bytes.
        const QByteArray before = readAll(state.configuration.File_M_Bus);
        clickButton(w, "Btn_OK");
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(w.isVisible(), !c.saved);
        if (!c.saved)
            EXPECT_EQ(readAll(state.configuration.File_M_Bus), before);
    }
}

// Meters of secondary addresses from 12000000 on, each with perMeter values of valueBytes
// bytes.
MBusNodes meters(int count, int perMeter, int valueBytes)
{
    MBusNodes nodes;
    for (int m = 0; m < count; ++m) {
        TNodo node;
        node.Description = QStringLiteral("meter %1").arg(m);
        node.Node_ID_Type = 1;
        // Addresses rise with the index, so the meter at index 3 has 12000003, the number expected
        // in the data area message.
        node.Node_ID_Secondary = 12000000 + m;
        for (int v = 0; v < perMeter; ++v) {
            TVariabile value;
            value.Description = QStringLiteral("value %1").arg(v);
            value.Dimension = mbusVariableLengthDimension;
            value.Length = valueBytes;
            node.Var_List.append(value);
        }
        nodes.append(node);
    }
    return nodes;
}

TEST_F(MeterBusTest, TheMeterTableShowsWhereTheCompileWouldStop)
{
    MBusNodes longUnit = meters(2, 1, 4);
    longUnit[1].Var_List[0].Type_Of_Data = mbusVifAsciiType;
    longUnit[1].Var_List[0].VIF_ASCII = QString(256, QLatin1Char('m'));
    MBusNodes manyMeters = meters(256, 1, 1);
    // A meter without an enabled value is not compiled and leaves room for another.
    MBusNodes disabledLeaveRoom = meters(257, 1, 1);
    disabledLeaveRoom[3].Var_List[0].Enable = false;
    disabledLeaveRoom[9].Enable = false;
    // Sets the editor's forecast against the compile of the same file, for cases on both sides of
    // each limit.
    const struct
    {
        const char *name;
        MBusNodes nodes;
        QString dataArea;
        // With a stop node set, variable -1 means that the stop concerns the whole meter. Each
        // stop node here is above 0, so node 0 can serve as the unmarked one when the colours are
        // compared.
        int stopNode, stopVariable; // -1: the compile takes it
        QString why;
    } cases[] = {
        // Four meters of 86 values of 191 bytes: the fourth ends at byte 65704.
        {"past the data area", meters(4, 86, 191),
         "Data area : 65704 of 65536 bytes, 4 of 255 meters", 3, -1,
         "meter 12000003 (number 4 in the order compiled) ends at byte 65704 of the data area, "
         "which holds at most 65536 bytes. Disable or delete variables or meters until the "
         "data area holds at most 65536 bytes."},
        {"at the data area's end", meters(4, 86, 190),
         "Data area : 65360 of 65536 bytes, 4 of 255 meters", -1, -1, ""},
        {"more meters than the table counts", manyMeters,
         "Data area : 255 of 65536 bytes, 255 of 255 meters", 255, -1,
         "the meter table holds at most 255 meters. Disable or delete meters, or their "
         "variables, until at most 255 meters have an enabled variable."},
        {"meters not compiled do not count", disabledLeaveRoom,
         "Data area : 255 of 65536 bytes, 255 of 255 meters", -1, -1, ""},
        {"a unit text longer than its byte counts", longUnit,
         "Data area : 4 of 65536 bytes, 1 of 255 meters", 1, 0,
         "the unit text VIF_ASCII holds 256 characters; the meter table holds at most 255. "
         "Shorten the VIF ASCII String to at most 255 characters."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const QByteArray file = mbusNetworkBytes(c.nodes, productRow(profinetType()), &error);
        TFMeter_Bus &w = open(profinetType(), file);
        EXPECT_EQ(w.L_MBus_DataArea->text(), c.dataArea);
        EXPECT_EQ(markedOver(w.L_MBus_DataArea), c.stopNode >= 0);
        EXPECT_EQ(w.tableCheck().stopNode, c.stopNode);
        if (c.stopNode >= 0)
            EXPECT_NE(item(c.stopNode)->foreground(0), item(0)->foreground(0));

        // The compile's own words, from the same file.
        QString compileStop;
        // The compile gets the same product row as the editor; with another layout the two could
        // stop at different places.
        MBusCompile::Layout layout;
        layout.withSnmpAgent = mbusWithSnmpAgent(productRow(profinetType()));
        try {
            MBusCompile::dataAddresses(
                MBusCompile::readMBusNodes(state.configuration.File_M_Bus, layout), layout,
                state.configuration.File_M_Bus, nullptr);
        } catch (const CompileError &e) {
            compileStop = e.message();
        }
        // Comes before the comparison of wording below: an empty compile message would be found in
        // any text and prove nothing.
        EXPECT_EQ(compileStop.isEmpty(), c.stopNode < 0) << compileStop.toStdString();

        // Beyond the output size set by hand, which is only warned of.
        clickButton(w, "Btn_OK");
        const QStringList shown = MessageBoxes::takeShownTexts();
        // No parameter file is written in this test, and the size that applies is 1439. 65360
        // bytes exceed it and bring the warning, 255 do not; either way the network is saved.
        if (c.stopNode < 0) {
            EXPECT_EQ(shown, Calcola_Byte_Usati(c.nodes) > 1439
                                 ? QStringList{uiText(860) + " (1439)"}
                                 : QStringList());
            EXPECT_FALSE(w.isVisible());
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        const TNodo &node = c.nodes.at(c.stopNode);
        QString place = "node \"" + nodeItemCaption(node) + "\"";
        if (c.stopVariable >= 0)
            place += ", variable \"" + node.Var_List.at(c.stopVariable).Description + "\"";
        EXPECT_EQ(shown.first(),
                  "Error!! Update Device would stop the compile at " + place + ": " + c.why);
        // What the compile says after the place, the editor says before it.
        EXPECT_TRUE(shown.first().contains(compileStop.section(QStringLiteral(": "), 1)))
            << compileStop.toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(readAll(state.configuration.File_M_Bus), file);
        // The refused OK also selects the place to mend: the variable when the stop names one,
        // otherwise its node.
        QTreeWidgetItem *stop = item(c.stopNode, c.stopVariable);
        EXPECT_EQ(w.TW->currentItem(), stop);
    }
}

} // namespace
