#pragma once

#include "tables_bus/MBusNetwork.h"

#include <QString>

#include <optional>

// The editing of an M-Bus network as the network editor window does it, without the
// window: the selection, the checks and conversions of its two pages, add, modify,
// delete, copy and paste. Every check and conversion runs before the network changes, so
// a refused edit leaves it as it was; the window then mirrors each accepted edit in its
// tree, whose positions are the indices used here.

// What the node page shows or holds; texts as typed.
struct MBusNodePage
{
    bool enable = true;
    QString description;
    bool secondary = false; // the secondary address is ticked
    QString primaryText = QStringLiteral("1");
    QString secondaryText = QStringLiteral("1");
    bool nodeState = false;
    bool identNum = false;
    int swapIdent = 0;
    bool bcdToIntIn = false;
    bool sndNke = false;
    bool resetApp = false;
    int varListType = 0;
    int cutAfter = 0; // item index of "1" to "250"

    bool operator==(const MBusNodePage &) const = default;
};

// What the variable page shows or holds; a new variable's page is the default one.
struct MBusVariablePage
{
    bool enable = true;
    QString description;
    int typeOfData = 0;
    QString vifAscii;
    int functionField = 0;
    int dimension = 0;
    QString lengthText = QStringLiteral("0");
    int unit = 0;
    bool scale = false;
    QString storageText = QStringLiteral("0");
    QString tariffText = QStringLiteral("0");
    int vife = 0;
    bool bcdToInt = false;
    bool swap = false;
    bool tpModRegs = false;
    bool forceInt32 = false;
    bool convFloat = false;
    int postOperation = 0;
    QString positionText = QStringLiteral("1");

    bool operator==(const MBusVariablePage &) const = default;
};

// The pages showing a node or a variable. A coded field outside its list shows the
// list's first item.
MBusNodePage nodePage(const TNodo &node);
MBusVariablePage variablePage(const TVariabile &variable);

// The message shown when an address edit holds no number.
QString conversionMessage(const QString &text);

// The text of a node's tree item: "ID ", its address, " - ", its description.
QString nodeItemCaption(const TNodo &node);

// Text 789, "Error!! ID Node is already used ", naming the node that has the address.
QString addressUsedMessage(const TNodo &node);

// The node and the variable copied for pasting; they outlive a load, so a copy can be
// pasted into another configuration's network.
struct MBusCopyBuffers
{
    std::optional<TVariabile> Copy_Var;
    std::optional<TNodo> Copy_Node;
};

class MBusNetworkEditor
{
public:
    // A loaded network: nothing selected, not changed. The copy buffers stay.
    void setNetwork(MBusNodes nodes);
    const MBusNodes &nodes() const { return Nodi_List; }
    // The network with the trap settings of the SNMP objects dialog copied in; marks it
    // changed when that changed anything.
    void setSnmpSettings(const MBusNodes &nodes);

    // The selection: node index and variable index, -1 for none; a variable needs its
    // node. Indices outside the network select nothing.
    void select(int node, int variable);
    int IND_NODO = -1;
    int IND_VAR = -1;
    // The node button modifies while a node is selected, the variable button while a
    // variable is.
    bool nodeButtonModifies() const { return IND_NODO >= 0 && IND_VAR < 0; }
    bool variableButtonModifies() const { return IND_VAR >= 0; }

    bool Is_Change = false;
    qint32 byteCount() const { return Calcola_Byte_Usati(Nodi_List); }

    // What an edit did; error is the message of a refused one (nothing changed then).
    enum class Change { None, NodeAdded, NodeModified, VariableAdded, VariableModified };
    struct Result
    {
        Change change = Change::None;
        QString error;
    };

    // btn_Add_NodeClick: modifies the selected node, or adds one at the end.
    Result addOrModifyNode(const MBusNodePage &page);
    // btn_Add_VarClick: modifies the selected variable, or adds one to the selected node
    // (nothing without a node).
    Result addOrModifyVariable(const MBusVariablePage &page);

    // Controllo_Dati_New_Nodo: the ticked address within its range and not used by
    // another node; the message of the first failure, or the empty text.
    QString Controllo_Dati_New_Nodo(const MBusNodePage &page) const;
    // Whether no node other than the one being modified has the address id (of either
    // kind); the index of the first that has it in *user.
    bool Check_Node_ID(qint32 id, int *user = nullptr) const;
    // Whether no node is reached by the address id of kind typeId (0 primary, 1
    // secondary); the index of the first that is in *user.
    bool Check_Node_ID2(qint32 id, int typeId, int *user = nullptr) const;
    // Controllo_Dati_New_Var: storage number, tariff, length (variable length only) and
    // position within their ranges.
    QString Controllo_Dati_New_Var(const MBusVariablePage &page) const;

    // Delete Items. With nothing (or the root) selected every node goes; returns whether
    // the network changed. The caller selects again afterwards.
    bool deleteSelected();

    // Copy and paste; each returns the message of a refusal, or the empty text.
    QString copyVariable();
    QString pasteVariable();
    QString copyNode();
    // The copied node with the addresses of the new-ID dialog, appended at the end.
    // Refused (nothing pasted) when an address is no number or there is no copy.
    QString pasteNode(bool secondary, const QString &primaryText, const QString &secondaryText);
    MBusCopyBuffers &copies() { return m_copies; }
    const MBusCopyBuffers &copies() const { return m_copies; }

private:
    MBusNodes Nodi_List;
    MBusCopyBuffers m_copies;
};
