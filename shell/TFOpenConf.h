#pragma once

#include "shared/DeferredControls.h"
#include "shared/WindowBasics.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// Lists the configurations in PROJECTS and lets the user choose one. Its controls are
// created when it is first shown or one of them is first asked for.
class TFOpenConf : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFOpenConf(QWidget *parent = nullptr);

    void Set_Lang() override;
    void Load_Existing_Configuration();
    int Search_Open_Conf(const QString &snc) const;
    void ListBox1Click();

    QStringList SL;   // folder names found
    QString Name_Conf; // the chosen name; empty until an entry is chosen

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QLabel> Label1{this};
    DeferredControl<QListWidget> ListBox1{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};

protected:
    void buildControls() override; // FormCreate's controls
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};
