#pragma once

#include "shared/DeferredControls.h"
#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Composes the name of the GSDML file: the fixed prefix of the product type, what the
// user types, and the date the program was started. Created once at program start as
// "FProfinetFileName"; the caller reads Name_File_XML after OK. Its controls are created
// when it is first shown or one of them is first asked for.
class TFProfinetFileName : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    // today: the date the suffix shows for the rest of the run.
    explicit TFProfinetFileName(QWidget *parent = nullptr,
                                const QDate &today = QDate::currentDate());

    void Set_Lang() override;

    // The composed file name, without folder; set by OK.
    QString Name_File_XML;

    DeferredControl<QFrame> P_Title{this};
    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QLabel> L_Select_Name{this};
    DeferredControl<QLabel> L_FixPart_1{this};
    DeferredControl<QLabel> L_XML_Fix1{this};
    DeferredControl<QLabel> L_UsedPart{this};
    DeferredControl<QLineEdit> E_XML_User{this};
    DeferredControl<QLabel> L_FixPart_2{this};
    DeferredControl<QLabel> L_XML_Fix2{this};
    DeferredControl<QFrame> P_Button{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};

protected:
    void buildControls() override; // FormCreate's controls
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void Btn_OKClick();

    QDate m_today;
};

// The client size and the places of the dialog's controls for a product type.
struct ProfinetFileNameLayout
{
    int clientWidth;
    int clientHeight;
    QList<WidgetGeometry> geometry;
};
ProfinetFileNameLayout profinetFileNameLayout(int productType);

// Shown when the user part cannot be part of a file name.
QString profinetUserPartError();
