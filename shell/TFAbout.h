#pragma once

#include "shared/DeferredControls.h"

#include <QDialog>

class QLabel;
class QPushButton;

// Which product this build is for: description, model code, firmware version and
// manual, under the maker's logo or the edition's own. Its captions are fixed
// English; it follows no language change. Its controls, and the logos they decode, are
// created when it is first shown or one of them is first asked for.
class TFAbout : public DeferredWindow<QDialog>
{
    Q_OBJECT

public:
    explicit TFAbout(QWidget *parent = nullptr);

    void Label4Click();

    DeferredControl<QLabel> Image2{this}; // the maker's logo
    DeferredControl<QLabel> I_ZV{this};   // the Zelvanto edition's logo
    DeferredControl<QLabel> I_QRM{this};  // the Quorrim edition's logo
    DeferredControl<QLabel> Label1{this};
    DeferredControl<QLabel> Label2{this};
    DeferredControl<QLabel> Label6{this};
    DeferredControl<QLabel> Label9{this};
    DeferredControl<QLabel> Label3{this};
    DeferredControl<QLabel> Label10{this};
    DeferredControl<QLabel> Label8{this};
    DeferredControl<QLabel> Label12{this};
    DeferredControl<QLabel> Label4{this}; // the maker's web address
    DeferredControl<QPushButton> LbButton1{this};

protected:
    void buildControls() override; // FormCreate's controls
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};
