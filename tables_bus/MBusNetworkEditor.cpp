/*
 * Edits a list of M-Bus nodes and their variables in memory, moving data between stored records
 * and the page values a user sees. nodePage and variablePage turn a record into a page;
 * addOrModifyNode and addOrModifyVariable check a page and turn it back into a record. The
 * selection in IND_NODO and IND_VAR decides whether an edit modifies or adds, so select has to run
 * before an edit and again after a deletion. Copies pass through m_copies, which setNetwork leaves
 * alone, and successful changes set Is_Change.
 */
#include "MBusNetworkEditor.h"

#include "shared/IntText.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

namespace {

// Keeps a list index usable when the stored value is outside the list: 40 in a list of 26 items
// becomes 0. If the page is then accepted, that 0 is what gets stored.
int indexIn(const QStringList &items, qint32 value)
{
    return value >= 0 && value < items.size() ? int(value) : 0;
}

// A text the file cannot keep is refused where it is typed, not when the file is saved.
QString unstorable(const QString &text)
{
    const QString character = firstUnstorableCharacter(text);
    if (character.isEmpty())
        return QString();
    // Passing both texts to one arg call fills the two places in a single pass, so a "%2" typed by
    // the user is shown as typed and not replaced.
    return QStringLiteral("Error!! The text \"%1\" holds a character that the file cannot "
                          "store (%2).")
        .arg(text, character);
}

// The variable's own fields, as a copy takes them: no post operation, no float
// conversion, no SNMP settings.
TVariabile copiedFields(const TVariabile &from)
{
    // Starts from a default record, so a field not listed below falls back to its default. A field
    // added to TVariabile has to be added here too if copies should carry it.
    TVariabile v;
    v.Enable = from.Enable;
    v.Description = from.Description;
    v.Type_Of_Data = from.Type_Of_Data;
    v.Function_Field = from.Function_Field;
    v.Dimension = from.Dimension;
    v.Unita = from.Unita;
    v.Scale = from.Scale;
    v.Storage_Number = from.Storage_Number;
    v.Tariff = from.Tariff;
    v.VIFE = from.VIFE;
    v.BCDtoINT = from.BCDtoINT;
    v.SWAP = from.SWAP;
    v.Length = from.Length;
    v.VIF_ASCII = from.VIF_ASCII;
    v.TP_Mod_Regs = from.TP_Mod_Regs;
    v.ForceInteger32 = from.ForceInteger32;
    v.Position = from.Position;
    return v;
}

} // namespace

// The byte-sized flags count as ticked only when they are exactly 1; any other value shows as
// unticked.
MBusNodePage nodePage(const TNodo &node)
{
    MBusNodePage page;
    page.enable = node.Enable;
    page.description = node.Description;
    page.secondary = node.Node_ID_Type == 1;
    page.primaryText = QString::number(node.Node_ID_Primary);
    page.secondaryText = QString::number(node.Node_ID_Secondary);
    page.nodeState = node.Node_State == 1;
    page.identNum = node.Ident_Num == 1;
    page.swapIdent = indexIn(mbusSwapIdentItems(), node.Swap_Ident);
    page.bcdToIntIn = node.BCDtoINT_IN == 1;
    page.sndNke = node.Send_SNK == 1;
    page.resetApp = node.Reset_App == 1;
    page.varListType = indexIn(mbusVarListTypeItems(), node.Var_List_Type);
    // Cut_After is already an index, so a stored 0 shows "1". Values from 250 to 255 lie past the
    // end of the list and show "1" as well.
    page.cutAfter = indexIn(mbusCutAfterItems(), node.Cut_After);
    return page;
}

MBusVariablePage variablePage(const TVariabile &variable)
{
    MBusVariablePage page;
    page.enable = variable.Enable;
    page.description = variable.Description;
    page.typeOfData = indexIn(mbusTypeOfDataItems(), variable.Type_Of_Data);
    page.vifAscii = variable.VIF_ASCII;
    page.functionField = indexIn(mbusFunctionFieldItems(), variable.Function_Field);
    page.dimension = indexIn(mbusDimensionItems(), variable.Dimension);
    page.lengthText = QString::number(variable.Length);
    page.unit = indexIn(mbusUnitItems(), variable.Unita);
    page.scale = variable.Scale;
    page.storageText = QString::number(variable.Storage_Number);
    page.tariffText = QString::number(variable.Tariff);
    page.vife = indexIn(mbusVifeItems(), variable.VIFE);
    page.bcdToInt = variable.BCDtoINT;
    page.swap = variable.SWAP == 1;
    page.tpModRegs = variable.TP_Mod_Regs;
    page.forceInt32 = variable.ForceInteger32;
    page.convFloat = variable.Conv_Float;
    page.postOperation = indexIn(mbusPostOperationItems(), variable.Post_Operation);
    page.positionText = QString::number(variable.Position);
    return page;
}

QString conversionMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value.").arg(text);
}

// For a node reached by primary address 5 with the description Boiler, this gives "ID 5 - Boiler".
QString nodeItemCaption(const TNodo &node)
{
    return QStringLiteral("ID ") + QString::number(nodeAddress(node)) + QStringLiteral(" - ") +
           node.Description;
}

QString addressUsedMessage(const TNodo &node)
{
    return uiText(789) + QStringLiteral("(") + nodeItemCaption(node) + QStringLiteral(")");
}

void MBusNetworkEditor::setNetwork(MBusNodes nodes)
{
    // The parameter is the editor's own copy, so it can be moved in. The old indices would point
    // into the new list, which is why the selection is cleared with it.
    Nodi_List = std::move(nodes);
    IND_NODO = -1;
    IND_VAR = -1;
    Is_Change = false;
}

void MBusNetworkEditor::setSnmpSettings(const MBusNodes &nodes)
{
    // The comparison covers every field of every node and variable, so confirming the dialog
    // without a change does not mark the network as changed. The selection is kept, so the new
    // list must hold the same nodes and variables in the same order.
    if (nodes == Nodi_List)
        return;
    Nodi_List = nodes;
    Is_Change = true;
}

void MBusNetworkEditor::select(int node, int variable)
{
    if (node < 0 || node >= Nodi_List.size()) {
        IND_NODO = -1;
        IND_VAR = -1;
        return;
    }
    IND_NODO = node;
    // An index that fits no variable still leaves the node selected, which makes the node button
    // modify that node.
    IND_VAR = variable >= 0 && variable < Nodi_List[node].Var_List.size() ? variable : -1;
}

// Only the ticked address is checked for range and for duplicates. The fallback of -1 lies below
// both ranges, so text that is no number gets the same message as a number out of range.
QString MBusNetworkEditor::Controllo_Dati_New_Nodo(const MBusNodePage &page) const
{
    qint32 id;
    if (page.secondary) {
        id = intTextOr(page.secondaryText, -1);
        if (id < 0 || id > mbusSecondaryMax)
            return uiText(788);
    } else {
        id = intTextOr(page.primaryText, -1);
        if (id < 0 || id > mbusPrimaryMax)
            return uiText(787);
    }
    if (int user = -1; !Check_Node_ID(id, &user))
        return addressUsedMessage(Nodi_List.at(user));
    return QString();
}

// Compares the numbers alone, whatever their kind: a node reached by primary address 5 blocks
// secondary address 5 too.
bool MBusNetworkEditor::Check_Node_ID(qint32 id, int *user) const
{
    // The selected node is skipped only while no variable is selected, the same condition as
    // nodeButtonModifies. With a variable selected the node button adds, so the selected node's
    // address counts as taken.
    for (int i = 0; i < Nodi_List.size(); ++i) {
        // A modified node may keep its own address.
        if (i == IND_NODO && IND_VAR == -1)
            continue;
        if (nodeAddress(Nodi_List[i]) == id) {
            if (user)
                *user = i;
            return false;
        }
    }
    return true;
}

// Here the kind has to match too, so primary 5 and secondary 5 do not clash. No node is skipped,
// not even the selected one.
bool MBusNetworkEditor::Check_Node_ID2(qint32 id, int typeId, int *user) const
{
    for (int i = 0; i < Nodi_List.size(); ++i) {
        const TNodo &node = Nodi_List[i];
        if (nodeAddress(node) == id && node.Node_ID_Type == typeId) {
            if (user)
                *user = i;
            return false;
        }
    }
    return true;
}

MBusNetworkEditor::Result MBusNetworkEditor::addOrModifyNode(const MBusNodePage &page)
{
    const bool modify = nodeButtonModifies();
    if (QString error = Controllo_Dati_New_Nodo(page); !error.isEmpty())
        return {Change::None, error};
    // Both addresses are kept, the one not ticked too, so both must be numbers.
    const std::optional<qint32> primary = parseIntText(page.primaryText);
    if (!primary)
        return {Change::None, conversionMessage(page.primaryText)};
    const std::optional<qint32> secondary = parseIntText(page.secondaryText);
    if (!secondary)
        return {Change::None, conversionMessage(page.secondaryText)};
    if (QString error = unstorable(page.description); !error.isEmpty())
        return {Change::None, error};

    // Modifying starts from the stored node, so what the page does not show, namely its variables
    // and the NS and IN trap settings, survives the edit.
    TNodo node = modify ? Nodi_List[IND_NODO] : TNodo();
    node.Enable = page.enable;
    node.Description = page.description;
    node.Node_ID_Type = page.secondary ? 1 : 0;
    node.Node_ID_Primary = *primary;
    node.Node_ID_Secondary = *secondary;
    node.Node_State = page.nodeState ? 1 : 0;
    node.Ident_Num = page.identNum ? 1 : 0;
    node.Swap_Ident = page.swapIdent;
    node.BCDtoINT_IN = page.bcdToIntIn ? 1 : 0;
    node.Send_SNK = page.sndNke ? 1 : 0;
    node.Reset_App = page.resetApp ? 1 : 0;
    // The page indices come from lists of 2 and 250 items, so they fit in a quint8.
    node.Var_List_Type = quint8(page.varListType);
    node.Cut_After = quint8(page.cutAfter);
    Is_Change = true;
    if (modify) {
        Nodi_List[IND_NODO] = node;
        return {Change::NodeModified, {}};
    }
    Nodi_List.append(node);
    return {Change::NodeAdded, {}};
}

QString MBusNetworkEditor::Controllo_Dati_New_Var(const MBusVariablePage &page) const
{
    // Parsed in 64 bits because the upper limit, 4294967295, is the largest quint32 and would not
    // fit a qint32. Text that does not parse becomes -1 and is refused by the range test.
    const qint64 storage = parseInt64Text(page.storageText).value_or(-1);
    if (storage < 0 || storage > 4294967295LL)
        return uiText(783);
    const qint64 tariff = parseInt64Text(page.tariffText).value_or(-1);
    if (tariff < 0 || tariff > 1048575)
        return uiText(784);
    // The length is checked only when the dimension uses it, so leftover text in that field cannot
    // block an edit of a fixed-size value.
    if (page.dimension == mbusVariableLengthDimension) {
        const qint32 length = intTextOr(page.lengthText, -1);
        if (length < 0 || length > 191)
            return uiText(785);
    }
    const qint32 position = intTextOr(page.positionText, -1);
    if (position < 1 || position > 100)
        return uiText(786);
    return QString();
}

MBusNetworkEditor::Result MBusNetworkEditor::addOrModifyVariable(const MBusVariablePage &page)
{
    const bool modify = variableButtonModifies();
    // Without a node there is nothing to attach the variable to; the default Result reports no
    // change and no error.
    if (IND_NODO < 0)
        return {};
    if (QString error = Controllo_Dati_New_Var(page); !error.isEmpty())
        return {Change::None, error};
    for (const QString &text : {page.description, page.vifAscii}) {
        if (QString error = unstorable(text); !error.isEmpty())
            return {Change::None, error};
    }
    // Modifying starts from the stored variable, so its SNMP settings, which the page does not
    // show, are kept.
    TVariabile variable = modify ? Nodi_List[IND_NODO].Var_List[IND_VAR] : TVariabile();
    variable.Enable = page.enable;
    variable.Description = page.description;
    variable.Type_Of_Data = page.typeOfData;
    variable.VIF_ASCII = page.vifAscii;
    variable.Function_Field = page.functionField;
    variable.Dimension = page.dimension;
    // For a fixed-size dimension this text has not been checked, hence the fallback to 0.
    variable.Length = intTextOr(page.lengthText, 0);
    variable.Unita = page.unit;
    variable.Scale = page.scale;
    // Controllo_Dati_New_Var has already refused text that does not parse, so both optionals hold
    // a value here and the casts stay in range.
    variable.Storage_Number = quint32(*parseInt64Text(page.storageText));
    variable.Tariff = qint32(*parseInt64Text(page.tariffText));
    variable.VIFE = quint8(page.vife);
    variable.BCDtoINT = page.bcdToInt;
    variable.SWAP = page.swap ? 1 : 0;
    variable.TP_Mod_Regs = page.tpModRegs;
    variable.ForceInteger32 = page.forceInt32;
    variable.Conv_Float = page.convFloat;
    variable.Post_Operation = quint8(page.postOperation);
    variable.Position = quint8(intTextOr(page.positionText, 1));
    Is_Change = true;
    QList<TVariabile> &list = Nodi_List[IND_NODO].Var_List;
    if (modify) {
        list[IND_VAR] = variable;
        return {Change::VariableModified, {}};
    }
    list.append(variable);
    return {Change::VariableAdded, {}};
}

bool MBusNetworkEditor::deleteSelected()
{
    // With no node selected the whole list is cleared. An already empty list returns false, and
    // Is_Change keeps any earlier true.
    if (IND_NODO < 0) {
        const bool had = !Nodi_List.isEmpty();
        Nodi_List.clear();
        Is_Change = Is_Change || had;
        return had;
    }
    if (IND_VAR < 0)
        Nodi_List.removeAt(IND_NODO);
    else
        Nodi_List[IND_NODO].Var_List.removeAt(IND_VAR);
    // Removing an entry moves the later ones down by one, so the old indices would name a
    // different node or variable.
    IND_NODO = -1;
    IND_VAR = -1;
    Is_Change = true;
    return true;
}

QString MBusNetworkEditor::copyVariable()
{
    if (IND_NODO < 0 || IND_NODO >= Nodi_List.size())
        return uiText(794);
    if (IND_VAR < 0 || IND_VAR >= Nodi_List[IND_NODO].Var_List.size())
        return uiText(793);
    // The buffer holds an independent value, so later edits or deletion of the original do not
    // affect what gets pasted.
    m_copies.Copy_Var = copiedFields(Nodi_List[IND_NODO].Var_List[IND_VAR]);
    return QString();
}

QString MBusNetworkEditor::pasteVariable()
{
    if (!m_copies.Copy_Var)
        return uiText(796);
    if (IND_NODO < 0)
        return uiText(797);
    // Works with either a node or one of its variables selected; the copy goes to the end of that
    // node's list. The buffer is filtered again because copies() lets other code fill it.
    Nodi_List[IND_NODO].Var_List.append(copiedFields(*m_copies.Copy_Var));
    Is_Change = true;
    return QString();
}

QString MBusNetworkEditor::copyNode()
{
    if (IND_NODO < 0 || IND_NODO >= Nodi_List.size())
        return uiText(795);
    const TNodo &from = Nodi_List[IND_NODO];
    // The copy starts from defaults and never receives the NS and IN trap settings; its variables
    // pass through copiedFields, which drops theirs.
    TNodo copy;
    copy.Enable = from.Enable;
    copy.Description = from.Description;
    copy.Node_ID_Primary = from.Node_ID_Primary;
    copy.Node_ID_Secondary = from.Node_ID_Secondary;
    copy.Send_SNK = from.Send_SNK;
    copy.Reset_App = from.Reset_App;
    copy.Node_State = from.Node_State;
    copy.Ident_Num = from.Ident_Num;
    copy.BCDtoINT_IN = from.BCDtoINT_IN;
    copy.Swap_Ident = from.Swap_Ident;
    copy.Node_ID_Type = from.Node_ID_Type;
    copy.Var_List_Type = from.Var_List_Type;
    copy.Cut_After = from.Cut_After;
    for (const TVariabile &variable : from.Var_List)
        copy.Var_List.append(copiedFields(variable));
    m_copies.Copy_Node = copy;
    return QString();
}

QString MBusNetworkEditor::pasteNode(bool secondary, const QString &primaryText,
                                     const QString &secondaryText)
{
    // With nothing copied, the empty text comes back and the network stays unchanged.
    if (!m_copies.Copy_Node)
        return QString();
    const std::optional<qint32> primary = parseIntText(primaryText);
    if (!primary)
        return conversionMessage(primaryText);
    const std::optional<qint32> second = parseIntText(secondaryText);
    if (!second)
        return conversionMessage(secondaryText);
    // Works on a copy of the buffer, so the same node can be pasted again with other addresses.
    // Changing its variables below detaches the shared list and leaves the buffer as it was.
    TNodo node = *m_copies.Copy_Node;
    node.Node_ID_Primary = *primary;
    node.Node_ID_Secondary = *second;
    node.Node_ID_Type = secondary ? 1 : 0;
    for (TVariabile &variable : node.Var_List)
        variable = copiedFields(variable);
    Nodi_List.append(node);
    Is_Change = true;
    return QString();
}
