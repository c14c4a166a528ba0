#pragma once

#include "shared/DeferredControls.h"
#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QDialog>
#include <QStringList>

class GridModel;
class GridView;
class QCheckBox;
class QLabel;
class QPushButton;

// The per-meter start-address dialog of the scan window: one row per meter of the scan,
// each with the first Modbus register of its values, and whether each meter also gets
// registers for its state and its identification number. Its controls are created when it
// is first shown or one of them is first asked for; the grid's model exists from the start.
class TFModbusStartAdd_SD : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFModbusStartAdd_SD(QWidget *parent = nullptr);

    void Set_Lang() override;
    // OK: every start address must be a number from 1 to 59999.
    bool Check_Data();

    // One row per meter, named by ids, each starting at register 1.
    void setMeters(const QStringList &ids);
    // The start addresses as the grid holds them, one per meter.
    QStringList startAddressCells() const;

    GridModel &grid() { return *m_grid; }

    static const QList<WidgetGeometry> &geometry();

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QCheckBox> CB_En_NodeState{this};
    DeferredControl<QCheckBox> CB_En_IndNum{this};
    DeferredControl<GridView> sga{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};

protected:
    void buildControls() override; // FormCreate's controls

private:
    GridModel *m_grid;
};
