#pragma once

#include "shared/DeferredControls.h"
#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class GridModel;
class GridView;
class QLabel;
class QPushButton;

// The trap settings of the SNMP objects of an M-Bus network (product type 21, objects not
// mapped through the SNMP object tables). Created once at start
// ("FSNMP_Trap_Access_MBus"); the network editor fills the grid from its network, shows
// the dialog modally and after OK copies the rows back. Its grid and buttons are created
// when it is first shown or one of them is first asked for; the grid's model exists from
// the start.
class TFSNMP_Trap_Access_MBus : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFSNMP_Trap_Access_MBus(QWidget *parent = nullptr);
    ~TFSNMP_Trap_Access_MBus() override;

    void Set_Lang() override;

    // The grid's data columns 1 to 13 of each row (see MBusSnmpObjects.h).
    void setRows(const QList<QStringList> &rows);
    QList<QStringList> rows() const;

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<GridView> ACG_SNMP_Read{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};

    static const QList<WidgetGeometry> &geometry();

protected:
    void buildControls() override; // FormCreate's controls

private:
    void Hide_Columns();
    bool Controllo_dati();
    void Btn_OKClick();

    GridModel *m_grid;
};
