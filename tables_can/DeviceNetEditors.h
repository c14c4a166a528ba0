#pragma once

#include "DeviceNetOffsets.h"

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
    explicit TFDNet(ProgramState &state, QWidget *parent = nullptr);

    void bitbtn1Click() { Btn_OKClick(); }
    bool controllo_dati() { return Controllo_Dati(); }
};

// The offsets editor, opened by the main window's Define Offset button: the slaves of
// the saved network file above, and below, on two pages, the position in the PROFINET
// array and the mnemonic of each input and output byte of the slave selected. Its files
// are those of the run's open configuration at each showing.
class TFDefOffset : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFDefOffset(ProgramState &state, QWidget *parent = nullptr);

    void Set_Lang() override;

    DeviceNetOffsets &offsets() { return m_offsets; }

    // Design handlers, public so that tests can reach them.
    void FormShow();
    void ACG_DN_SlavesClick();
    void bitbtn1Click();

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QSplitter *Splitter1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    GridView *ACG_DN_Slaves = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    GridView *ACG_ByteIN = nullptr;
    GridView *ACG_ByteOUT = nullptr;
    QFrame *P_Button = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    // The headers of the grid models, which exist before the grids.
    void setGridHeaderTexts();
    void commitByteEditing();
    // Brings a slave's byte into view: its row in the slave grid, its page, its row.
    void showByte(int slave, DnetDirection direction, int byte);

    // Whether an offset or a mnemonic differs from the last load; keeps the shown
    // slave's edits first, as a change of slave does.
    bool isChanged();

    ProgramState &m_state;
    DeviceNetOffsets m_offsets;
    QByteArray m_loadedBytes; // the offsets as the last load left them, as they would be saved
};

// The places of the offsets editor's controls (client 482 x 610).
QList<WidgetGeometry> defOffsetGeometry();
