#pragma once

#include "DeviceNetOffsets.h"

#include "shared/DeferredControls.h"
#include "shared/Geometry.h"
#include "shared/TableEditorDialog.h"
#include "shared/WindowBasics.h"

#include <QDialog>

class GridView;
class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;

// The DeviceNet master's network editor, opened by the main window's DeviceNet Network
// button: a grid of up to 64 slaves saved as "DNETM_Net.xml".
class TFDNet : public TableEditorDialog
{
    Q_OBJECT

public:
    explicit TFDNet(QWidget *parent = nullptr);

    void bitbtn1Click() { Btn_OKClick(); }
    bool controllo_dati() { return Controllo_Dati(); }
};

// The offsets editor, opened by the main window's Define Offset button: the slaves of
// the saved network file above, and below, on two pages, the position in the PROFINET
// array and the mnemonic of each input and output byte of the slave selected. Its
// controls are created when it is first shown or one of them is first asked for; the grid
// models exist from the start.
class TFDefOffset : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFDefOffset(QWidget *parent = nullptr);

    void Set_Lang() override;

    DeviceNetOffsets &offsets() { return m_offsets; }

    // Design handlers, public so that tests can reach them.
    void FormShow();
    void ACG_DN_SlavesClick();
    void bitbtn1Click();

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QSplitter> Splitter1{this};
    DeferredControl<QFrame> Panel1{this};
    DeferredControl<QLabel> Label1{this};
    DeferredControl<GridView> ACG_DN_Slaves{this};
    DeferredControl<QFrame> Panel3{this};
    DeferredControl<QLabel> Label2{this};
    DeferredControl<QLabel> Label3{this};
    DeferredControl<QTabWidget> PageControl1{this};
    DeferredControl<QWidget> TabSheet1{this};
    DeferredControl<QWidget> TabSheet2{this};
    DeferredControl<GridView> ACG_ByteIN{this};
    DeferredControl<GridView> ACG_ByteOUT{this};
    DeferredControl<QFrame> P_Button{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};

protected:
    void buildControls() override; // FormCreate's controls
    void showEvent(QShowEvent *event) override;

private:
    // The headers of the grid models, which exist before the grids.
    void setGridHeaderTexts();
    void commitByteEditing();
    // Brings a slave's byte into view: its row in the slave grid, its page, its row.
    void showByte(int slave, DnetDirection direction, int byte);

    DeviceNetOffsets m_offsets;
};

// The places of the offsets editor's controls (client 482 x 610).
QList<WidgetGeometry> defOffsetGeometry();
