#pragma once

#include "shared/WindowBasics.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
struct ProgramState;

// Lists the configurations in PROJECTS and lets the user choose one.
class TFOpenConf : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFOpenConf(ProgramState &state, QWidget *parent = nullptr);

    void Set_Lang() override;
    void Load_Existing_Configuration();
    int Search_Open_Conf(const QString &snc) const;
    void ListBox1Click();

    QStringList SL;   // folder names found
    QString Name_Conf; // the chosen name; empty until an entry is chosen

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    void FormShow();

    ProgramState &m_state;
};
