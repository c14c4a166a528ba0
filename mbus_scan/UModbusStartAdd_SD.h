#pragma once

#include "shared/Geometry.h"
#include "shared/ProgramContext.h"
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
// registers for its state and its identification number.
class TFModbusStartAdd_SD : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFModbusStartAdd_SD(ProgramState &state, QWidget *parent = nullptr);

    void Set_Lang() override;
    // OK: every start address must be a number from 1 to 59999.
    bool Check_Data();

    // One row per meter, named by ids, each starting at register 1.
    void setMeters(const QStringList &ids);
    // The start addresses as the grid holds them, one per meter.
    QStringList startAddressCells() const;

    GridModel &grid() { return *m_grid; }

    static const QList<WidgetGeometry> &geometry();

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QCheckBox *CB_En_NodeState = nullptr;
    QCheckBox *CB_En_IndNum = nullptr;
    GridView *sga = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

private:
    void createControls(ProgramState &state); // FormCreate's controls
    GridModel *m_grid;
};
