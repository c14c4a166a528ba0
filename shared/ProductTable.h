#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// Fixed facts of every gateway variant: identity strings, the firmware version that
// its configuration files name, its hardware code and the main window's steps.

struct ProductInfo
{
    int type;
    const char *mainTitle;    // window title, one trailing blank included
    const char *swCode;       // model code
    const char *swDesc;       // description under the model code
    const char *version;      // firmware version, "d.ddd"
    const char *hardwareCode; // empty for the editions without one of their own
};

// Every product type, in table order (0 to 35, 1018, 2004).
const QList<int> &allProductTypes();

// The row of the product table, or nullptr for a type that does not exist.
const ProductInfo *productInfo(int type);

// Sets Main_Title, SW_Code and SW_Desc to those of Product_Type; a type the table does not
// have leaves them as they are.
void setProductIdentity();

// The steps of the main window, step 1 first; each step lists the object names of
// its buttons, first column first.
QList<QStringList> stepButtons(int type);

// Where one control of the main window stands. A label sizes itself: its geometry
// then has width and height 0.
struct ControlPlacement
{
    QString name;
    QRect geometry;
    bool visible;
};

struct MainWindowLayout
{
    int steps = 0;
    QList<ControlPlacement> controls; // every control the layout places
    QSize clientSize;

    const ControlPlacement *find(const QString &name) const;
};

// The main window laid out for a product type.
MainWindowLayout mainWindowLayout(int type);

// Every step button of the main window, whether or not a type shows it.
const QStringList &allStepButtonNames();

// Whether the Modbus master polls its slaves over Modbus TCP (types 11 and 19): the main
// window's Set Access button then edits the TCP polls instead of the RTU ones.
bool pollsOverModbusTcp(int type);

// What in "ParGen.xml" enables the main window's SNMP buttons: nothing (they stay as they
// are), the SNMP map type (types 18, 19, 30 and 1018) or the SNMP map (type 21).
enum class SnmpButtonsSource { None, MapType, Map };
SnmpButtonsSource snmpButtonsSource(int type);

// Whether the gateway's SNMP agent converts the values of its objects (their Conversion
// column): the map editors show it and the compiler writes it only for these.
bool snmpConvertsValues(int type);
