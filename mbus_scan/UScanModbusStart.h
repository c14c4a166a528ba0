#pragma once

#include "shared/DeferredControls.h"
#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The start-register dialog of the scan window: asks the first Modbus register of the
// meters a save adds to an existing network file. Its controls are created when it is
// first shown or one of them is first asked for.
class TFScanModbusStart : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFScanModbusStart(QWidget *parent = nullptr);

    void Set_Lang() override;
    void Btn_OKClick();

    static const QList<WidgetGeometry> &geometry();

    // The register accepted by the last OK.
    int StartModAdd = 1;

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QLabel> L_StartModAdd{this};
    DeferredControl<QLineEdit> E_StartModAdd{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};

protected:
    void buildControls() override; // FormCreate's controls
};
