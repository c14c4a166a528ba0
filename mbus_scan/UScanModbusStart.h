#pragma once

#include "shared/Geometry.h"
#include "shared/ProgramContext.h"
#include "shared/WindowBasics.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The start-register dialog of the scan window: asks the first Modbus register of the
// meters a save adds to an existing network file.
class TFScanModbusStart : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFScanModbusStart(ProgramState &state, QWidget *parent = nullptr);

    void Set_Lang() override;
    void Btn_OKClick();

    static const QList<WidgetGeometry> &geometry();

    // The register accepted by the last OK.
    int StartModAdd = 1;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_StartModAdd = nullptr;
    QLineEdit *E_StartModAdd = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

private:
    void createControls(ProgramState &state); // FormCreate's controls
};
