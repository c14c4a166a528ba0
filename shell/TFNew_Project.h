#pragma once

#include "shared/WindowBasics.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
struct ProgramState;

// Creates a configuration: a folder in PROJECTS with its "bin" subfolder. The main window
// opens it once the dialog is accepted.
class TFNew_Project : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFNew_Project(ProgramState &state, QWidget *parent = nullptr);

    void Set_Lang() override;
    void Btn_OKClick();

    QString Name_Conf; // the name of the configuration created; empty until one is

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *E_New_Proj = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    void FormShow();

    ProgramState &m_state;
};
