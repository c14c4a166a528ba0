#pragma once

#include "shared/DeferredControls.h"
#include "shared/WindowBasics.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TFTessalineFirmWare;

// "Software Options": the language of the user interface, the connection to the
// maker's server with the version check, the table conveniences and, for the
// Modbus-master PROFINET variants, the advanced functions. Its controls are created when
// it is first shown or one of them is first asked for.
class TFSoftOptions : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFSoftOptions(QWidget *parent = nullptr);

    // A language change reaches every window through the main window, and OK sets its
    // update timer; without it only this dialog changes. advanceFunctions may be absent.
    void setShellWindows(TFTessalineFirmWare *mainWindow, QDialog *advanceFunctions);

    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void Update_CheckBox();
    void Set_Lang() override;
    bool Check_Version();
    int Conv_Version(const QString &Ver_str);

    // Handlers; the slot counts from 1 (1 to 3 the left column, 4 to 6 the right).
    void LangClick(int slot);
    void Btn_NextClick(QObject *sender);
    void CB_En_ConClick();
    void Btn_OKClick();
    void Btn_Advance_FunctionsClick();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &link);

    int Show_Page = 1;            // the language page shown, from 1
    QStringList SL_Languages;     // language file names with ".lng", sorted
    QString Language_In_Use;      // the language chosen in the dialog, without ".lng"

    DeferredControl<QWidget> P_Title{this};
    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QWidget> P_Button{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};
    DeferredControl<QTabWidget> PC_Options{this};
    DeferredControl<QWidget> TS_Language{this};
    DeferredControl<QLabel> L_Sel_Lang{this};
    DeferredControlList<QLabel> I_L{this}; // I_L1 to I_L6
    DeferredControlList<QLabel> L_L{this}; // L_L1 to L_L6
    DeferredControl<QLabel> L_Page_Lang{this};
    DeferredControl<QPushButton> Btn_Prev{this};
    DeferredControl<QPushButton> Btn_Next{this};
    DeferredControl<QWidget> TS_Con_Options{this};
    DeferredControl<QCheckBox> CB_En_Con{this};
    DeferredControl<QCheckBox> CB_Update{this};
    DeferredControl<QPushButton> Btn_Check_Update{this};
    DeferredControl<QLabel> LL_Check_Update{this};
    DeferredControl<QWidget> TS_AdvanceFunctions{this};
    DeferredControl<QPushButton> Btn_Advance_Functions{this};
    DeferredControl<QWidget> TS_Soft_Settings{this};
    DeferredControl<QCheckBox> CB_Soft_Set_Jump_Table{this};
    DeferredControl<QCheckBox> CB_DoubleClick_Auto_Size{this};

protected:
    void buildControls() override; // FormCreate's controls
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void setTabCaption(QWidget *page, const QString &caption);
    void setCheckBoxText(QCheckBox *box, const QString &text);

    TFTessalineFirmWare *m_mainWindow = nullptr;
    QDialog *m_advanceFunctions = nullptr;
};
