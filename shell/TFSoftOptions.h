#pragma once

#include "shared/WindowBasics.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TFTessalineFirmWare;
struct ProgramState;

// "Software Options": the language of the user interface, the connection to the
// maker's server with the version check, the table conveniences and, for the
// Modbus-master PROFINET variants, the advanced functions.
class TFSoftOptions : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    // OK stores the choices in the state's settings; the main window writes the file.
    explicit TFSoftOptions(ProgramState &state, QWidget *parent = nullptr);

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

    QWidget *P_Title = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QWidget *P_Button = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QTabWidget *PC_Options = nullptr;
    QWidget *TS_Language = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    QList<QLabel *> I_L; // I_L1 to I_L6
    QList<QLabel *> L_L; // L_L1 to L_L6
    QLabel *L_Page_Lang = nullptr;
    QPushButton *Btn_Prev = nullptr;
    QPushButton *Btn_Next = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    QPushButton *Btn_Check_Update = nullptr;
    QLabel *LL_Check_Update = nullptr;
    QWidget *TS_AdvanceFunctions = nullptr;
    QPushButton *Btn_Advance_Functions = nullptr;
    QWidget *TS_Soft_Settings = nullptr;
    QCheckBox *CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox *CB_DoubleClick_Auto_Size = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    void FormShow();
    void setTabCaption(QWidget *page, const QString &caption);
    void setCheckBoxText(QCheckBox *box, const QString &text);

    ProgramState &m_state;
    TFTessalineFirmWare *m_mainWindow = nullptr;
    QDialog *m_advanceFunctions = nullptr;
};
