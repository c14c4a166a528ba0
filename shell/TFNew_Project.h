#pragma once

#include "ConfigurationDialog.h"

class QLineEdit;

// Creates a configuration: a folder in PROJECTS with its "bin" subfolder. The main window
// opens it once the dialog is accepted.
class TFNew_Project : public ConfigurationDialog
{
    Q_OBJECT

public:
    explicit TFNew_Project(ProgramState &state, QWidget *parent = nullptr);

    void Btn_OKClick();

    QLineEdit *E_New_Proj = nullptr;

private:
    void createControls(); // FormCreate's controls
    void FormShow() override;
};
