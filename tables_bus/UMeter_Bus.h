#pragma once

#include "tables_bus/MBusNetworkEditor.h"
#include "tables_bus/MBusNetworkSave.h"

#include "shared/DeferredControls.h"
#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QDialog>
#include <QList>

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
// MBusNetworkEditor; this window mirrors each accepted edit in its tree. Its controls are
// created when it is first shown or one of them is first asked for.
class TFMeter_Bus : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFMeter_Bus(QWidget *parent = nullptr);
    ~TFMeter_Bus() override;

    // The dialogs this window opens, created at start like it.
    void setDialogs(TFNewIDNode *newIdNode, TFSNMP_Trap_Access_MBus *snmpObjects);

    void Set_Lang() override;
    void FormShow();

    const MBusNetworkEditor &editor() const { return m_editor; }
    const MBusEditorSettings &settings() const { return m_settings; }

    // The variable page laid out for a node listing (0 by type, 1 by position).
    void Sposta_Oggetti_Var(quint8 Var_type);

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QLabel> L_MBus_NumByte{this};
    DeferredControl<QTreeWidget> TW{this};
    DeferredControl<QTabWidget> AdvPageControl1{this};
    DeferredControl<QWidget> AdvTabSheet1{this};
    DeferredControl<QWidget> AdvTabSheet2{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};
    DeferredControl<QPushButton> Btn_ImportNet{this};
    DeferredControl<QPushButton> Btn_Export_Map{this};
    DeferredControl<QPushButton> Btn_SNMP{this};
    DeferredControl<QMenu> PM_CopyPaste{this};
    DeferredControl<QAction> CopyVariable1{this};
    DeferredControl<QAction> PasteVariable1{this};
    DeferredControl<QAction> CopyNode1{this};
    DeferredControl<QAction> PasteNode1{this};
    DeferredControl<QAction> DeleteItems1{this};

    // Node page.
    DeferredControl<QCheckBox> CB_Enable_Node{this};
    DeferredControl<QLabel> Label2{this};
    DeferredControl<QLineEdit> E_New_Node_Desc{this};
    DeferredControl<QRadioButton> RB_ID_Primary{this};
    DeferredControl<QLineEdit> E_New_Node_ID_Pri{this};
    DeferredControl<QRadioButton> RB_ID_Secondary{this};
    DeferredControl<QLineEdit> E_New_Node_ID_Sec{this};
    DeferredControl<QCheckBox> CB_Node_State{this};
    DeferredControl<QCheckBox> CB_Ident_Num{this};
    DeferredControl<QLabel> Label17{this};
    DeferredControl<QComboBox> CB_Swap_IN{this};
    DeferredControl<QCheckBox> CB_BCDtoINT_IN{this};
    DeferredControl<QCheckBox> CB_SND_NKE{this};
    DeferredControl<QCheckBox> CB_Reset_App{this};
    DeferredControl<QLabel> Label5{this};
    DeferredControl<QComboBox> CB_Var_Type{this};
    DeferredControl<QLabel> Label1{this};
    DeferredControl<QComboBox> CB_Cut_After{this};
    DeferredControl<QLabel> Label15{this};
    DeferredControl<QPushButton> btn_Add_Node{this};

    // Variable page.
    DeferredControl<QCheckBox> CB_Var_En{this};
    DeferredControl<QLabel> Label3{this};
    DeferredControl<QLineEdit> E_New_Var_Desc{this};
    DeferredControl<QLabel> Label4{this};
    DeferredControl<QComboBox> CB_Var_ToD{this};
    DeferredControl<QLabel> Label14{this};
    DeferredControl<QLineEdit> E_VIF_ASCII{this};
    DeferredControl<QLabel> Label6{this};
    DeferredControl<QComboBox> CB_Var_FF{this};
    DeferredControl<QLabel> Label7{this};
    DeferredControl<QComboBox> CB_Var_Dim{this};
    DeferredControl<QLabel> Label13{this};
    DeferredControl<QLineEdit> E_Length{this};
    DeferredControl<QLabel> Label9{this};
    DeferredControl<QComboBox> CB_Var_Unit{this};
    DeferredControl<QCheckBox> CB_Scale{this};
    DeferredControl<QLabel> Label10{this};
    DeferredControl<QLineEdit> E_Sto_Num{this};
    DeferredControl<QLabel> Label11{this};
    DeferredControl<QLineEdit> E_Tariff{this};
    DeferredControl<QLabel> Label12{this};
    DeferredControl<QComboBox> CB_VIFE{this};
    DeferredControl<QCheckBox> CB_BCDtoINT{this};
    DeferredControl<QCheckBox> CB_SWAP{this};
    DeferredControl<QCheckBox> CB_TP_MR{this};
    DeferredControl<QCheckBox> CB_ForceInt32{this};
    DeferredControl<QCheckBox> CB_Float{this};
    DeferredControl<QLabel> L_PostOpe{this};
    DeferredControl<QComboBox> CB_PostOpe{this};
    DeferredControl<QLabel> Label8{this};
    DeferredControl<QLineEdit> E_Position{this};
    DeferredControl<QPushButton> btn_Add_Var{this};

    static const QList<WidgetGeometry> &geometry();

protected:
    void buildControls() override; // FormCreate's controls
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createNodePage();
    void createVariablePage();
    void TWClick();
    void Aggiorna_Label();
    void Aggiorna_Label_Num_Byte();
    void CB_Var_ToDChange();
    void CB_Var_DimChange();
    void btn_Add_NodeClick();
    void btn_Add_VarClick();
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

    MBusNetworkEditor m_editor;
    MBusEditorSettings m_settings;
    // The last load ended early: saving replaces what it did not read.
    bool m_loadIncomplete = false;
    QTreeWidgetItem *NODE_ORIG = nullptr;
    TFNewIDNode *m_newIdNode = nullptr;
    TFSNMP_Trap_Access_MBus *m_snmpObjects = nullptr;
};

// The text of a node's tree item: "ID ", its address, " - ", its description.
QString nodeItemCaption(const TNodo &node);
