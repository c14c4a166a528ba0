#pragma once


#include <QDialog>

class QLabel;
class QPushButton;
struct ProgramState;

// Which product this build is for: description, model code, firmware version and
// manual, under the maker's logo or the edition's own. Its captions are fixed
// English; it follows no language change.
class TFAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFAbout(ProgramState &state, QWidget *parent = nullptr);

    void Label4Click();

    QLabel *Image2 = nullptr; // the maker's logo
    QLabel *I_ZV = nullptr;   // the Zelvanto edition's logo
    QLabel *I_QRM = nullptr;  // the Quorrim edition's logo
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label4 = nullptr; // the maker's web address
    QPushButton *LbButton1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    void FormShow();

    ProgramState &m_state;
};
