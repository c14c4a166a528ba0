#pragma once

#include "shared/Geometry.h"
#include "shared/ProgramContext.h"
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
// the dialog modally and after OK copies the rows back.
class TFSNMP_Trap_Access_MBus : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFSNMP_Trap_Access_MBus(ProgramState &state, QWidget *parent = nullptr);
    ~TFSNMP_Trap_Access_MBus() override;

    void Set_Lang() override;

    // The grid's data columns 1 to 13 of each row (see MBusSnmpObjects.h).
    void setRows(const QList<QStringList> &rows);
    QList<QStringList> rows() const;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    GridView *ACG_SNMP_Read = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

    static const QList<WidgetGeometry> &geometry();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls(ProgramState &state); // FormCreate's controls
    void Hide_Columns();
    bool Controllo_dati();
    void Btn_OKClick();

    GridModel *m_grid;
    bool m_changed = false; // a cell typed since setRows
};
