#pragma once

#include "shared/WindowBasics.h"

#include <QDialog>

class QLabel;
class QPushButton;
struct ProgramState;

// What the New and Open dialogs share: the title panel of the run's product, the line
// above the entry (Label1), OK and Cancel, and five consecutive UI_Texts from firstText on
// (the window title, the description, Label1, OK, Cancel). Each dialog adds its entry
// between Label1 and the buttons, places the controls and reads what was chosen.
class ConfigurationDialog : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    void Set_Lang() override;

    QString Name_Conf; // the configuration created or chosen; empty until there is one

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    ConfigurationDialog(ProgramState &state, const QString &objectName, int clientWidth,
                        int clientHeight, int firstText, QWidget *parent);

    // The window look, the title panel (its model code at codePointSize) and Label1: the
    // controls before the entry, in tab order.
    void createHeader(int codePointSize);
    // OK, the default button, and Cancel, which rejects: the controls after the entry.
    void createButtons();

    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;

    ProgramState &m_state;

private:
    int m_firstText;
};
