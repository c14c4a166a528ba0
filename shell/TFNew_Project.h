#pragma once

#include "shared/WindowBasics.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Creates a configuration: a folder in PROJECTS with its "bin" subfolder.
class TFNew_Project : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFNew_Project(QWidget *parent = nullptr);

    void Set_Lang() override;
    void Btn_OKClick();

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
};
