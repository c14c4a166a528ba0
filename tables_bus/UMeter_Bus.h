#pragma once

#include "tables_bus/MBusNetworkEditor.h"
#include "tables_bus/MBusNetworkSave.h"

#include "shared/Geometry.h"
#include "shared/ProgramContext.h"
#include "shared/WindowBasics.h"

#include <QDialog>
#include <QList>
#include <QPalette>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TFNewIDNode;
class TFSNMP_Trap_Access_MBus;

// The M-Bus network editor of product types 10 and 21: the tree of nodes and variables,
// a page for the selected node and one for the selected variable, import, CSV export and,
// for type 21, the SNMP objects. Created once at start ("FMeter_Bus"); every showing
// loads "M_Bus.xml" afresh, OK saves it. The network and its editing live in
// MBusNetworkEditor; this window mirrors each accepted edit in its tree.
class TFMeter_Bus : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    // state: the run's; every showing reads the network of its open configuration.
    explicit TFMeter_Bus(ProgramState &state, QWidget *parent = nullptr);
    ~TFMeter_Bus() override;

    // The dialogs this window opens, created at start like it.
    void setDialogs(TFNewIDNode *newIdNode, TFSNMP_Trap_Access_MBus *snmpObjects);

    void Set_Lang() override;
    void FormShow();

    const MBusNetworkEditor &editor() const { return m_editor; }
    // The network against the limits of the compile, as the labels show it now.
    const MBusTableCheck &tableCheck() const { return m_tableCheck; }
    // Whether a page shows an edit not yet applied: a change of the selected node or
    // variable, or a node or variable typed for ADD NODE or ADD VARIABLE and not added.
    bool editsPending() const;
    const MBusEditorSettings &settings() const { return m_settings; }

    // The variable page laid out for a node listing (0 by type, 1 by position).
    void Sposta_Oggetti_Var(quint8 Var_type);

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_MBus_NumByte = nullptr;
    // Above the byte count: what the compile makes of the network (the data area against
    // its limit, the meters against theirs) and the output size it is held to.
    QLabel *L_MBus_DataArea = nullptr;
    QLabel *L_MBus_Limit = nullptr;
    QTreeWidget *TW = nullptr;
    QTabWidget *AdvPageControl1 = nullptr;
    QWidget *AdvTabSheet1 = nullptr;
    QWidget *AdvTabSheet2 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_ImportNet = nullptr;
    QPushButton *Btn_Export_Map = nullptr;
    QPushButton *Btn_SNMP = nullptr;
    QMenu *PM_CopyPaste = nullptr;
    QAction *CopyVariable1 = nullptr;
    QAction *PasteVariable1 = nullptr;
    QAction *CopyNode1 = nullptr;
    QAction *PasteNode1 = nullptr;
    QAction *DeleteItems1 = nullptr;

    // Node page.
    QCheckBox *CB_Enable_Node = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *E_New_Node_Desc = nullptr;
    QRadioButton *RB_ID_Primary = nullptr;
    QLineEdit *E_New_Node_ID_Pri = nullptr;
    QRadioButton *RB_ID_Secondary = nullptr;
    QLineEdit *E_New_Node_ID_Sec = nullptr;
    QCheckBox *CB_Node_State = nullptr;
    QCheckBox *CB_Ident_Num = nullptr;
    QLabel *Label17 = nullptr;
    QComboBox *CB_Swap_IN = nullptr;
    QCheckBox *CB_BCDtoINT_IN = nullptr;
    QCheckBox *CB_SND_NKE = nullptr;
    QCheckBox *CB_Reset_App = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *CB_Var_Type = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *CB_Cut_After = nullptr;
    QLabel *Label15 = nullptr;
    QPushButton *btn_Add_Node = nullptr;

    // Variable page.
    QCheckBox *CB_Var_En = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *E_New_Var_Desc = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *CB_Var_ToD = nullptr;
    QLabel *Label14 = nullptr;
    QLineEdit *E_VIF_ASCII = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *CB_Var_FF = nullptr;
    QLabel *Label7 = nullptr;
    QComboBox *CB_Var_Dim = nullptr;
    QLabel *Label13 = nullptr;
    QLineEdit *E_Length = nullptr;
    QLabel *Label9 = nullptr;
    QComboBox *CB_Var_Unit = nullptr;
    QCheckBox *CB_Scale = nullptr;
    QLabel *Label10 = nullptr;
    QLineEdit *E_Sto_Num = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *E_Tariff = nullptr;
    QLabel *Label12 = nullptr;
    QComboBox *CB_VIFE = nullptr;
    QCheckBox *CB_BCDtoINT = nullptr;
    QCheckBox *CB_SWAP = nullptr;
    QCheckBox *CB_TP_MR = nullptr;
    QCheckBox *CB_ForceInt32 = nullptr;
    QCheckBox *CB_Float = nullptr;
    QLabel *L_PostOpe = nullptr;
    QComboBox *CB_PostOpe = nullptr;
    QLabel *Label8 = nullptr;
    QLineEdit *E_Position = nullptr;
    QPushButton *btn_Add_Var = nullptr;

    static const QList<WidgetGeometry> &geometry();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    void createNodePage();
    void createVariablePage();
    void TWClick();
    void Aggiorna_Label();
    void Aggiorna_Label_Num_Byte();
    void CB_Var_ToDChange();
    void CB_Var_DimChange();
    void btn_Add_NodeClick();
    void btn_Add_VarClick();
    // What the two buttons do; false after the message of a refused edit.
    bool applyNodePage();
    bool applyVariablePage();
    // Applies the page of the selected node or variable when it shows an edit, and asks
    // before a node or variable typed and not added is dropped; false, after its message,
    // when the edit is refused or the user keeps what was typed.
    bool applyPendingEdits();
    // What the pages show now is what they were filled with (or what was applied).
    void rememberPages();
    void btn_Delete_ItemClick();
    void CopyVariable1Click();
    void PasteVariable1Click();
    void CopyNode1Click();
    void PasteNode1Click();
    void Btn_ImportNetClick();
    void Btn_Export_MapClick();
    void Btn_SNMPClick();
    void LbButton2Click(); // Btn_OK
    void LbButton4Click(); // Btn_Cancel
    // The error of OK on a network that the compile would refuse: where it would stop, why
    // and what to change; the place is then selected in the tree.
    void showCompileStop();

    MBusNodePage nodePageShown() const;
    void showNodePage(const MBusNodePage &page);
    MBusVariablePage variablePageShown() const;
    void showVariablePage(const MBusVariablePage &page);
    void rebuildTree();
    QTreeWidgetItem *nodeItem(int node) const;
    QTreeWidgetItem *addNodeItem(const TNodo &node);
    void addVariableItem(QTreeWidgetItem *nodeItem, const TVariabile &variable);
    void enablePasteItems();
    void showError(const QString &message);
    // Marks the node where the compile would stop (-1: none) in the tree.
    void markStopNode(int node);

    const ProductInfo &product() const { return *m_state.context.product; }

    ProgramState &m_state;
    MBusNetworkEditor m_editor;
    MBusEditorSettings m_settings;
    // The last load ended early: saving replaces what it did not read.
    bool m_loadIncomplete = false;
    MBusTableCheck m_tableCheck;
    // What the pages showed when they were last filled or applied.
    MBusNodePage m_nodePageFilled;
    MBusVariablePage m_variablePageFilled;
    int m_markedNode = -1;
    QPalette m_labelPalette; // the byte labels within their limits
    QTreeWidgetItem *NODE_ORIG = nullptr;
    TFNewIDNode *m_newIdNode = nullptr;
    TFSNMP_Trap_Access_MBus *m_snmpObjects = nullptr;
};
