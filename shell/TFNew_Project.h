#pragma once

#include "shared/DeferredControls.h"
#include "shared/WindowBasics.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Creates a configuration: a folder in PROJECTS with its "bin" subfolder. Its controls
// are created when it is first shown or one of them is first asked for.
class TFNew_Project : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFNew_Project(QWidget *parent = nullptr);

    void Set_Lang() override;
    void Btn_OKClick();

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QLabel> Label1{this};
    DeferredControl<QLineEdit> E_New_Proj{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};

protected:
    void buildControls() override; // FormCreate's controls
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};
