#pragma once

#include "export/GsdmlFileName.h"

#include "shared/Geometry.h"
#include "shared/ProgramContext.h"
#include "shared/SourceDate.h"
#include "shared/WindowBasics.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Composes the name of the GSDML file: the fixed prefix of the run's product type, what
// the user types, and the date the program was started. Created once at program start as
// "FProfinetFileName" on the run's state; the caller reads Name_File_XML after OK.
class TFProfinetFileName : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    // today: the date the suffix shows for the rest of the run.
    explicit TFProfinetFileName(ProgramState &state, QWidget *parent = nullptr,
                                const QDate &today = fileTimeNow().date());

    void Set_Lang() override;

    // The composed file name, without folder; set by OK.
    QString Name_File_XML;

    QFrame *P_Title = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_Select_Name = nullptr;
    QLabel *L_FixPart_1 = nullptr;
    QLabel *L_XML_Fix1 = nullptr;
    QLabel *L_UsedPart = nullptr;
    QLineEdit *E_XML_User = nullptr;
    QLabel *L_FixPart_2 = nullptr;
    QLabel *L_XML_Fix2 = nullptr;
    QFrame *P_Button = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    void FormShow();
    void Btn_OKClick();

    ProgramState &m_state;
    QDate m_today;
};

// The client size and the places of the dialog's controls for a product type.
struct ProfinetFileNameLayout
{
    int clientWidth;
    int clientHeight;
    QList<WidgetGeometry> geometry;
};
ProfinetFileNameLayout profinetFileNameLayout(const ProductInfo &product);
