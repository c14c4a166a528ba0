#pragma once

#include "comm_settings/ParGenForm.h"
#include "comm_settings/ParGenValues.h"

#include "shared/ProductTable.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The communication-settings dialog as data: every control with its parent and kind, where
// each one stands for the product type and the state of the dialog, and which UI texts
// its captions take. The dialog builds its widgets from this and applies it; tests read it
// without a window.

enum class ParGenControlKind { GroupBox, Label, Edit, List, Check, Radio, Button };

struct ParGenControl
{
    QString name;
    QString parent; // empty: the form itself
    ParGenControlKind kind;
    QString text; // the caption as designed; Set_Lang replaces most of them
};

// Every control of the form, each parent before its children.
const QList<ParGenControl> &parGenControls();

// The eighteen group boxes, in the order the flags are kept.
enum class ParGenBox {
    PROFINET,
    CAN,
    DNET_Master,
    DNET_Slave,
    PROFIBUS_Slave,
    Modbus_Master,
    Modbus_Slave,
    NMEA2000,
    J1939,
    CANopen,
    Serial,
    MBus,
    Modbus_TCP_Master,
    Modbus_TCP_Slave,
    EtherNetIP,
    SNMP,
    DMX,
    Ethernet,
};
constexpr int parGenBoxCount = 18;

QString groupBoxName(ParGenBox box);       // "GB_CAN"
QString collapseButtonName(ParGenBox box); // "Btn_CAN_Collapse"
QString expandButtonName(ParGenBox box);   // "Btn_CAN_Expande"
std::optional<ParGenBox> groupBoxByButton(const QString &buttonName);

// The box flags: true while a box is expanded. Every box starts expanded.
struct ParGenBoxStates
{
    std::array<bool, parGenBoxCount> expanded;

    ParGenBoxStates() { expanded.fill(true); }
    bool isExpanded(ParGenBox box) const { return expanded[size_t(box)]; }
    void setExpanded(ParGenBox box, bool on) { expanded[size_t(box)] = on; }
};

struct ParGenLayout
{
    // Every control of the form: geometry relative to its parent (a label has width and
    // height 0: it sizes itself to its text) and whether it is shown within its parent.
    QList<ControlPlacement> controls;
    QSize clientSize;
    // Controls whose enabled state the layout decides.
    QList<std::pair<QString, bool>> enabled;
    // Captions that the layout gives (control, UI text number).
    QList<std::pair<QString, int>> texts;
    // Names the layout was asked to place that are no control of the form: a fault of the
    // form's tables. Their placing goes nowhere.
    QStringList unknownControls;

    const ControlPlacement *find(const QString &name) const;
};

// Lays out the whole form, the values shown (SNMP version, security level, privacy mode and
// its Hex box, map type) and the box flags. Recomputed from scratch on every call. The
// upper box comes first, then the box of each side that the form lists, one below the
// other.
ParGenLayout parGenLayout(const ParGenValues &values, const ParGenBoxStates &states,
                          const ParGenForm &form);

// Whether the upper box shows the Hex box of the privacy pass phrase for these values.
bool privacyHexShown(const ParGenValues &values, const ParGenForm &form);

// Typing limit of the station name.
int stationNameLimit(const ParGenForm &form);

// What the user may type into a free-text edit: at most limit characters, so that the
// compile takes whatever the edit holds; with lowerCase, typed letters become lower
// case. The other edits take numbers, which the checks before writing keep in range.
struct ParGenTypingLimit
{
    QString edit;
    int limit;
    bool lowerCase = false;
};
// Every free-text edit of the form, shown or not, with its limit for the form and the
// values shown (the privacy pass phrase takes twice as many hexadecimal digits).
QList<ParGenTypingLimit> parGenTypingLimits(const ParGenValues &values, const ParGenForm &form);

// Set_Lang: captions, and hints where hint is set, from UI_Texts by number for the form.
struct ParGenText
{
    QString control; // "FParGen" is the form's own caption
    int text;
    bool hint = false;
};
QList<ParGenText> parGenLangTexts(const ParGenForm &form);

// Lists whose items Set_Lang takes from UI_Texts; selected: the item chosen after filling,
// -1 for none.
struct ParGenLangList
{
    QString list;
    QList<int> items;
    int selected;
};
QList<ParGenLangList> parGenLangLists();

// The octet edits of a group in the order that "." walks them: IP 1 to 4, mask 1 to 4,
// gateway 1 to 4. Every group of the form, whether or not the product type shows it.
QList<QStringList> parGenOctetChains();
